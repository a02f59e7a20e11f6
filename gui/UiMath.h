#pragma once
// The interface's cut-toward-zero rounding of row and line counts: x is cut toward
// zero unless it lies within 0.0001 of the next whole number away from zero, which
// it then becomes (0.4 / 0.04 computed as 9.99999 gives 10).
#include <cstdint>

#include "common/Rounding.h"
#include "gui/BaseControl.h"

inline int32_t CutToInt(double x) {
    return FloatToInt(x >= 0.0 ? x - 0.4999 : x + 0.4999);
}

// A relative rectangle placed in an outer pixel rectangle: each edge is
// outer start + outer size x fraction, to the nearest pixel (halves to even).
inline UiRect MapRelativeRect(const UiRectF& rel, const UiRect& outer) {
    const double w = static_cast<double>(outer.right) - outer.left;
    const double h = static_cast<double>(outer.bottom) - outer.top;
    return UiRect{FloatToInt(outer.left + w * rel.left), FloatToInt(outer.top + h * rel.top),
                  FloatToInt(outer.left + w * rel.right), FloatToInt(outer.top + h * rel.bottom)};
}

#pragma once
// The interface's cut-toward-zero rounding of row and line counts: x is cut toward
// zero unless it lies within 0.0001 of the next whole number away from zero, which
// it then becomes (0.4 / 0.04 computed as 9.99999 gives 10).
#include <cstdint>

#include "common/Rounding.h"

inline int32_t CutToInt(double x) {
    return FloatToInt(x >= 0.0 ? x - 0.4999 : x + 0.4999);
}

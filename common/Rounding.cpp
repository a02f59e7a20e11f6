/*
 * Implements the rounding rule with floor and an exact remainder, so it does not depend on the
 * processor's rounding mode.
 */
#include "common/Rounding.h"

#include <cmath>
#include <limits>

int32_t FloatToInt(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int32_t>::min());
    if (value >= kMax)
        return std::numeric_limits<int32_t>::max();
    if (value <= kMin)
        return std::numeric_limits<int32_t>::min();
    double whole = std::floor(value);
    const double rest = value - whole;  // exact for every double in range
    // -2.5 floors to -3 with a rest of 0.5; fmod(-3, 2) is -1, so -3 is odd and becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<int32_t>(whole);
}

int32_t FloatToInt(float value) {
    return FloatToInt(static_cast<double>(value));
}

/*
 * Implements the colour setters and helpers, all going through one clamp, so any int input,
 * however far out of range, lands in 0..255.
 */
#include "gui/UiColor.h"

#include <algorithm>

#include "common/Rounding.h"

namespace {
uint8_t Clamp255(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
}  // namespace

void CUiColor::Set(int red, int green, int blue, int alpha) {
    SetRGB(red, green, blue);
    a = Clamp255(alpha);
}

void CUiColor::SetRGB(int red, int green, int blue) {
    r = Clamp255(red);
    g = Clamp255(green);
    b = Clamp255(blue);
}

// The sums are formed as ints before clamping, so 250 + 10 gives 255 rather than wrapping to 4.
void AddToColorRGB(CUiColor& colour, int delta) {
    colour.SetRGB(colour.r + delta, colour.g + delta, colour.b + delta);
}

uint8_t ScaleColorChannel(uint8_t channel, float factor) {
    return Clamp255(FloatToInt(static_cast<double>(channel) * static_cast<double>(factor)));
}

CUiColor WithOpacity(const CUiColor& colour, float opacity) {
    CUiColor out = colour;
    out.a = ScaleColorChannel(colour.a, opacity);
    return out;
}

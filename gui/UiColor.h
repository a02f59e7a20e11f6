#pragma once
// The interface's colour: four bytes red, green, blue, alpha; a new colour is
// opaque white. Every control and the drawing object take colours by reference.
// Channels given as ints are kept within 0..255.
#include <cstdint>

struct CUiColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    CUiColor() = default;
    CUiColor(int red, int green, int blue, int alpha = 255) { Set(red, green, blue, alpha); }

    void Set(int red, int green, int blue, int alpha);
    // Leaves alpha as it is.
    void SetRGB(int red, int green, int blue);
    int GetRed() const { return r; }
    int GetGreen() const { return g; }
    int GetBlue() const { return b; }
    int GetAlpha() const { return a; }
    bool operator==(const CUiColor&) const = default;
};

// Adds delta to red, green and blue, each kept within 0..255 (alpha unchanged).
void AddToColorRGB(CUiColor& colour, int delta);
// The channel times factor, rounded to the nearest integer (halves to even) and
// kept within 0..255: the alpha of a control drawn at an opacity.
uint8_t ScaleColorChannel(uint8_t channel, float factor);
// The colour with its alpha scaled by the opacity.
CUiColor WithOpacity(const CUiColor& colour, float opacity);

/*
 * Draws text with an outline. The text is placed in its box once; the outline copies, then the
 * text itself, are drawn at offsets from that place, and Moved clamps each moved place to int
 * range.
 */
#include "gui/OutlinedText.h"

#include <algorithm>
#include <cstdint>

#include "gui/UiDrawInterface.h"

namespace {
// A place moved by a few pixels, kept within an int at its ends.
int Moved(int at, int by) {
    return static_cast<int>(
        std::clamp<int64_t>(static_cast<int64_t>(at) + by, INT32_MIN, INT32_MAX));
}
}  // namespace

void DrawOutlinedText(UiDrawInterface& draw, const OutlinedText& text, const CUiColor& colour,
                      const CUiColor& outline, int pixels) {
    int x = 0, y = 0, w = 0, h = 0;
    draw.PlaceText(text.text, text.left, text.top, text.right, text.bottom, text.hAlign,
                   text.vAlign, text.fontSize, text.fixedSize, &x, &y, &w, &h);
    // Draws (2·pixels+1)² - 1 copies: 8 for 1, 24 for 2. Zero or negative pixels draws the text
    // alone.
    for (int dy = -pixels; dy <= pixels; ++dy) {
        for (int dx = -pixels; dx <= pixels; ++dx) {
            if (dx != 0 || dy != 0)
                draw.DrawTextAt(text.text, Moved(x, dx), Moved(y, dy), text.fontSize, outline,
                                text.fixedSize);
        }
    }
    draw.DrawTextAt(text.text, x, y, text.fontSize, colour, text.fixedSize);
}

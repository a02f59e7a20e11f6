#pragma once
// A text with an outline: copies of it in the outline colour moved by up to
// `pixels` in every direction (the row above first, left to right), then the
// text itself over them. The text is placed in its box once and every copy is
// drawn at that place moved: a box moved by a pixel places its text a pixel
// further, so this draws what drawing each copy in a moved box would.
class UiDrawInterface;
struct CUiColor;

struct OutlinedText {
    const char* text = "";
    int left = 0, top = 0, right = 0, bottom = 0;  // the pixel box
    int hAlign = 0, vAlign = 0;                     // as UiDrawInterface::DrawText
    int fontSize = 0;
    int fixedSize = 0;
};

void DrawOutlinedText(UiDrawInterface& draw, const OutlinedText& text, const CUiColor& colour,
                      const CUiColor& outline, int pixels);

#pragma once
// Whether a text control's text fits its rectangle the way the control draws
// it, measured with the drawing object it draws with: one line inside the box
// its border and the room in front of it leave, the glyphs' outline included;
// a multi-line text breaks its words where the control breaks them, no word
// wider than the box, and its last line still above the bottom.
#include <algorithm>
#include <string>

#include "gui/Text.h"
#include "gui/UiDrawInterface.h"

namespace text_fit {

// "" when the text fits (or is empty), else what overflows, in pixels.
inline std::string Misfit(const Text& text, UiDrawInterface& draw) {
    const std::string s = text.GetText();
    if (s.empty())
        return "";
    const CPropertyMap& p = text.Properties();
    const int size = text.GetFontSize();
    const int fixed = p.GetBool(kPropFixedSize);
    const int border = std::max(0, p.GetInt(kPropBorderWidth));
    const int outline =
        p.GetBool(kPropDrawTextBorder)
            ? std::max(
                  1, draw.RelToPixelX(static_cast<float>(p.GetInt(kPropTextBorderWidth)) / 1000.0f))
            : 0;
    const UiRect box = text.GetPixelRect();
    auto width = [&](const std::string& t) {
        int w = 0, h = 0;
        draw.GetTextSize(t.c_str(), size, &w, &h, fixed);
        return w;
    };
    int lineWidth = 0, lineHeight = 0;
    draw.GetTextSize("@GCXQ", size, &lineWidth, &lineHeight, fixed);
    if (!p.GetBool(kPropMultiline)) {
        // Drawn where the control draws it: aligned in the box its border
        // width (drawn or not) and the room in front leave; it must not be cut
        // there and, outline and all, must stay on the control's rectangle.
        const int lead = text.LeadingRoom();
        const int inner = box.right - box.left - 2 * border - lead;
        const int w = width(s);
        if (p.GetBool(kPropTextClip) && w + border > box.right - box.left - lead)
            return "cut: " + std::to_string(w + border - (box.right - box.left - lead)) +
                   " px too wide";
        const int hAlign = p.GetInt(kPropHAlign);
        const int x = hAlign == 1   ? box.left + border + lead + ((inner - w) >> 1)
                      : hAlign == 2 ? box.right - border - w
                                    : box.left + border + lead;
        if (x - outline < box.left)
            return std::to_string(box.left - (x - outline)) + " px out on the left";
        if (x + w + outline > box.right)
            return std::to_string(x + w + outline - box.right) + " px out on the right";
        // The letters stand the font's size high (the caret's height). That
        // height and the rectangle's are each rounded to whole pixels: they may
        // differ by one.
        int caretWidth = 0, letters = 0;
        draw.GetCaretSize(size, &caretWidth, &letters);
        if (letters > box.bottom - box.top + 1)
            return std::to_string(letters - (box.bottom - box.top)) + " px too high";
        return "";
    }
    // The words break as the control breaks them when it draws.
    const int left = box.left + border;
    int x = left, line = 0;
    for (const std::string& word : text.GetWords()) {
        if (word == "\n") {
            ++line;
            continue;
        }
        if (word == "\r") {
            x = left;
            continue;
        }
        const int w = width(word);
        if (x + w > box.right) {
            x = left;
            ++line;
        }
        // A trailing blank may hang past the edge, the letters may not.
        std::string letters = word;
        while (!letters.empty() && letters.back() == ' ') letters.pop_back();
        if (x + width(letters) + outline > box.right)
            return "\"" + letters + "\" runs " +
                   std::to_string(x + width(letters) + outline - box.right) +
                   " px past the right edge";
        x += w;
    }
    const int last = box.top + border + line * (lineHeight + border) + lineHeight;
    if (last > box.bottom)
        return std::to_string(line + 1) + " lines run " + std::to_string(last - box.bottom) +
               " px below the bottom";
    return "";
}

}  // namespace text_fit

#pragma once
// Whether a text control's text fits its rectangle as the control draws it: the
// pieces it draws (Text::Runs) are placed where the drawing object puts them
// (UiDrawInterface::PlaceText, which its DrawText draws at), and each must lie on
// the control's rectangle with the glyphs' outline, none cut off: a one-line text
// shown whole, inside the left and right edges, its letters no higher than the
// rectangle; a multi-line text with every word drawn, its letters (a trailing
// blank may hang past the edge) inside the left and right edges and its last line
// above the bottom.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/UiDrawInterface.h"

namespace text_fit {

// "" when the text fits (or is empty), else what overflows, in pixels.
inline std::string Misfit(const Text& text, UiDrawInterface& draw) {
    const std::string whole = text.GetText();
    if (whole.empty())
        return "";
    const CPropertyMap& p = text.Properties();
    const int size = text.GetFontSize();
    const int fixed = p.GetBool(kPropFixedSize);
    const int outline =
        p.GetBool(kPropDrawTextBorder)
            ? std::max(
                  1, draw.RelToPixelX(static_cast<float>(p.GetInt(kPropTextBorderWidth)) / 1000.0f))
            : 0;
    const UiRect rect = text.GetPixelRect();
    const std::vector<Text::Run> runs = text.Runs();
    const bool multiline = p.GetBool(kPropMultiline);
    if (!multiline && (runs.size() != 1 || runs[0].text != whole))
        return "cut: \"" + (runs.empty() ? std::string() : runs[0].text) + "\" shown";
    if (multiline) {
        const std::vector<std::string>& words = text.GetWords();
        const size_t drawn =
            static_cast<size_t>(std::count_if(words.begin(), words.end(), [](const std::string& w) {
                return w != "\n" && w != "\r";
            }));
        if (runs.size() < drawn)
            return std::to_string(drawn - runs.size()) + " words not drawn below the bottom";
    }
    for (const Text::Run& run : runs) {
        // Where the letters land; a multi-line text's trailing blank may hang out.
        int x = 0, y = 0, w = 0, h = 0;
        draw.PlaceText(run.text.c_str(), run.box.left, run.box.top, run.box.right, run.box.bottom,
                       run.hAlign, run.vAlign, size, fixed, &x, &y, &w, &h);
        std::string letters = run.text;
        if (multiline)
            while (!letters.empty() && letters.back() == ' ') letters.pop_back();
        draw.GetTextSize(letters.c_str(), size, &w, nullptr, fixed);
        if (x - outline < rect.left)
            return "\"" + letters + "\" runs " + std::to_string(rect.left - (x - outline)) +
                   " px out on the left";
        if (x + w + outline > rect.right)
            return "\"" + letters + "\" runs " + std::to_string(x + w + outline - rect.right) +
                   " px out on the right";
        if (multiline && y + h > rect.bottom)
            return "\"" + letters + "\" runs " + std::to_string(y + h - rect.bottom) +
                   " px below the bottom";
    }
    if (!multiline) {
        // The letters stand the font's size high (the caret's height). That height
        // and the rectangle's are each rounded to whole pixels: they may differ by one.
        int caretWidth = 0, letters = 0;
        draw.GetCaretSize(size, &caretWidth, &letters);
        if (letters > rect.bottom - rect.top + 1)
            return std::to_string(letters - (rect.bottom - rect.top)) + " px too high";
    }
    return "";
}

}  // namespace text_fit

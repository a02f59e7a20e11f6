#pragma once
// A text: one line with alignment, optional clipping to the control's width and a
// first shown character; or, with Multiline, word-wrapped lines with counting,
// clipping at the bottom and scrolling by lines. An optional outline around the
// glyphs and a filled background (a Rect child with id 2); it lights up under the
// cursor. Button and TextInput derive from it.
#include <string>
#include <vector>

#include "gui/TextControl.h"

class Text : public TextControl {
public:
    static constexpr int kBackgroundId = 2;

    Text(UIManagerBase* owner, int id);
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    int GetType() const override { return kControlText; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    // Scrolls a multi-line text so that fraction 0 shows the first line and 1 the
    // last ones; 0 when it is not multi-line or every line shows.
    int ScrollToFraction(float fraction) override;
    // Color while enabled and open, else ColorDisabled.
    virtual CUiColor GetTextColor() const;

    // Splits the text into words and counts lines against the pixel rectangle.
    void Reflow();
    // One piece of the text as Render draws it: its characters and the box the
    // drawing aligns them in, as UiDrawInterface::DrawText takes them (where in
    // the box they land, PlaceText answers).
    struct Run {
        std::string text;
        UiRect box;
        int hAlign = 0, vAlign = 0;
    };
    // The pieces Render draws now, in order: a one-line text from its first shown
    // character (cut to the control's width with TextClip) in the box inside
    // BorderWidth and the leading room; a multi-line text word by word, wrapped
    // where the words reach the right edge, from the first shown line down
    // (with TextClip, up to the last line whose letters end above the bottom).
    // Render draws exactly these, so a test of them tests what is drawn.
    std::vector<Run> Runs() const;
    // The longest start of the text whose width plus BorderWidth fits the control
    // (less the room kept in front of the text).
    std::string ClipToWidth(const std::string& text) const;
    // Pixels a one-line text leaves free in front of itself (inside BorderWidth).
    virtual int LeadingRoom() const { return 0; }

    int GetFirstChar() const { return m_firstChar; }
    void SetFirstChar(int index) { m_firstChar = index; }
    int GetVisibleLines() const { return m_visibleLines; }
    int GetTotalLines() const { return m_totalLines; }
    int GetFirstLine() const { return m_firstLine; }
    const std::vector<std::string>& GetWords() const { return m_words; }

protected:
    // A word of a multi-line text where the control wraps it: its index in the
    // words, its line (from 0) and the pixel where it starts.
    struct WrappedWord {
        size_t word = 0;
        int line = 0;
        int64_t x = 0;
    };
    // Wraps the words: a word that would end past the right edge starts a new line
    // at the left (inside BorderWidth), "\n" starts a new line where the last one
    // ended, "\r" goes back to the left. Answers the count of lines.
    int WrapWords(std::vector<WrappedWord>* wrapped) const;
    // The top of a line of a multi-line text (lines of lineHeight pixels), counted
    // from the first shown line.
    int64_t LineTop(int shownLine, int lineHeight) const;
    // What a one-line text shows: from the first shown character (clamped to the
    // text), cut to the control's width with TextClip.
    std::string ShownLine() const;
    int TextWidth(const std::string& text) const;
    int LineHeight() const;
    int OutlinePixels() const;
    void UpdateBackground();
    // Draws the text at (x, y) into the box, first the outline offsets, then in
    // the text colour.
    void DrawOutlined(const std::string& text, const UiRect& box, int hAlign, int vAlign,
                      const CUiColor& colour, const CUiColor& outline, int bp);

    int32_t m_firstChar = 0;
    int32_t m_textClip = 0;
    int32_t m_multiline = 0;
    CUiColor m_color;
    CUiColor m_caretOutlineColor{0, 0, 0, 255};
    CUiColor m_colorDisabled;
    CUiColor m_colorBackground;
    int32_t m_drawBackground = 0;
    std::vector<std::string> m_words;
    int32_t m_visibleLines = 0;
    int32_t m_firstLine = 0;
    int32_t m_totalLines = 0;
};

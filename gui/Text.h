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
    int TextWidth(const std::string& text) const;
    int LineHeight() const;
    int OutlinePixels() const;
    void UpdateBackground();
    // Draws the text at (x, y) into the box, first the outline offsets, then in
    // the text colour.
    void DrawOutlined(const std::string& text, const UiRect& box, int hAlign, int vAlign,
                      const CUiColor& colour, const CUiColor& outline, int bp);
    void RenderSingleLine(const CUiColor& colour, const CUiColor& outline, int bp);
    void RenderMultiLine(const CUiColor& colour, const CUiColor& outline, int bp);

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

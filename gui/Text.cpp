/*
 * Draws a text control, either as one clipped line or as word-wrapped lines that a linked scroll
 * bar can move through. Reflow splits m_text into words and counts total and visible lines
 * whenever the text, multiline or an edge changes. Runs repeats the same WrapWords layout at draw
 * time and yields one run per word, or one for the whole line. Render refreshes the background
 * Rect child, draws the children, then draws the runs on top with an optional outline.
 */
#include "gui/Text.h"

#include <algorithm>
#include <cstdint>

#include "gui/OutlinedText.h"
#include "gui/Rect.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiMath.h"

Text::Text(UIManagerBase* owner, int id) : TextControl(owner, id) {
    m_properties.RegisterBool(kPropTextClip, &m_textClip);
    m_properties.RegisterColor(kPropColorBackground, &m_colorBackground);
    m_properties.RegisterBool(kPropDrawBackground, &m_drawBackground);
    m_properties.RegisterBool(kPropMultiline, &m_multiline);
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    for (int id2 :
         {kPropDrawBorder, kPropBorderWidth, kPropColorBorder, kPropMultiline, kPropExplicitRender})
        m_properties.SetPassToChildren(id2, true);
}

int Text::Init() {
    BaseControl::Init();
    auto background = std::make_unique<Rect>(m_owner, kBackgroundId);
    background->Init();
    AddChild(std::move(background), 1);
    return 1;
}

void Text::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    switch (propertyId) {
        case kPropText:
            m_firstLine = 0;
            break;
        case kPropMultiline:
        case kPropLeft:
        case kPropTop:
        case kPropRight:
        case kPropBottom:
            break;
        default:
            return;
    }
    // Text, multiline and edge changes all reflow and send a linked scroll bar back to its top;
    // every other property returned above.
    Reflow();
    if (m_linkedControl)
        m_linkedControl->SetScrollFraction(0.0f);
}

CUiColor Text::GetTextColor() const {
    return IsEnabledAndOpen() ? m_color : m_colorDisabled;
}

int Text::ScrollToFraction(float fraction) {
    if (!m_multiline || m_visibleLines >= m_totalLines)
        return 0;
    // The last scroll position shows the last lines: fraction 1 reaches it.
    const int last = std::max(0, m_totalLines - m_visibleLines);
    m_firstLine = std::clamp(CutToInt(static_cast<double>(last) * fraction), 0, last);
    return 1;
}

// ---- measuring

int Text::TextWidth(const std::string& text) const {
    UiDrawInterface* draw = Draw();
    int w = 0, h = 0;
    if (draw)
        draw->GetTextSize(text.c_str(), GetFontSize(), &w, &h, m_fixedSize);
    return w;
}

int Text::LineHeight() const {
    UiDrawInterface* draw = Draw();
    int w = 0, h = 0;
    if (draw)
        draw->GetTextSize("@GCXQ", GetFontSize(), &w, &h, m_fixedSize);
    return h;
}

int Text::OutlinePixels() const {
    UiDrawInterface* draw = Draw();
    if (!m_drawTextBorder || !draw)
        return 0;
    // The width is in thousandths of the relative X unit, and an enabled outline is never thinner
    // than one pixel.
    return std::max(1, draw->RelToPixelX(static_cast<float>(m_textBorderWidth) / 1000.0f));
}

std::string Text::ClipToWidth(const std::string& text) const {
    const int limit = GetPixelWidth() - LeadingRoom();
    if (text.empty() || TextWidth(text) + m_borderWidth <= limit)
        return text;
    // Widths grow with every character, so the longest fitting start is found by
    // halving.
    size_t fits = 0, tooLong = text.size();
    // The fits value only grows to lengths that were measured to fit, and tooLong only shrinks to
    // lengths that did not. The search ends when the two differ by one.
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (TextWidth(text.substr(0, mid)) + m_borderWidth <= limit)
            fits = mid;
        else
            tooLong = mid;
    }
    return text.substr(0, fits);
}

void Text::Reflow() {
    m_words.clear();
    if (m_multiline) {
        std::string word;
        // Spaces stay at the end of their word, and each newline or carriage return is a token of
        // its own. For example, "ab cd\nef" gives "ab ", "cd", "\n", "ef".
        for (char c : m_text) {
            if (c == '\n' || c == '\r') {
                if (!word.empty())
                    m_words.push_back(word);
                word.clear();
                m_words.emplace_back(1, c);
                continue;
            }
            word += c;
            if (c == ' ') {
                m_words.push_back(word);
                word.clear();
            }
        }
        m_words.push_back(word);
    }
    m_totalLines = m_multiline ? WrapWords(nullptr) : 1;
    m_visibleLines = m_totalLines;
    if (m_multiline && m_textClip) {
        // The lines shown from the top are those whose letters end above the bottom.
        const int lh = LineHeight();
        // Counting starts from the first line, whatever m_firstLine is.
        int fits = 0;
        while (fits < m_totalLines && LineTop(fits, lh) + lh <= m_pixel.bottom) ++fits;
        m_visibleLines = fits;
    }
}

int Text::WrapWords(std::vector<WrappedWord>* wrapped) const {
    const int b = m_borderWidth;
    int line = 0;
    int64_t x = m_pixel.left + b;
    for (size_t i = 0; i < m_words.size(); ++i) {
        const std::string& token = m_words[i];
        // A newline moves to the next line but keeps x, while a carriage return only brings x back
        // to the left edge.
        if (token == "\n") {
            ++line;
            continue;
        }
        if (token == "\r") {
            x = m_pixel.left + b;
            continue;
        }
        const int w = TextWidth(token);
        // A word that would pass the right edge starts a new line at the left edge plus the
        // border.
        if (x + w > m_pixel.right) {
            x = m_pixel.left + b;
            ++line;
        }
        if (wrapped)
            wrapped->push_back({i, line, x});
        x += w;
    }
    // Called with null, it only counts: the result is the index of the last line plus one.
    return line + 1;
}

int64_t Text::LineTop(int shownLine, int lineHeight) const {
    return m_pixel.top + m_borderWidth +
           static_cast<int64_t>(shownLine) * (lineHeight + m_borderWidth);
}

std::string Text::ShownLine() const {
    const size_t first =
        static_cast<size_t>(std::clamp(m_firstChar, 0, static_cast<int>(m_text.size())));
    const std::string shown = m_text.substr(first);
    return m_textClip ? ClipToWidth(shown) : shown;
}

std::vector<Text::Run> Text::Runs() const {
    std::vector<Run> runs;
    const int b = m_borderWidth;
    if (!m_multiline) {
        runs.push_back({ShownLine(),
                        {m_pixel.left + b + LeadingRoom(), m_pixel.top + b, m_pixel.right - b,
                         m_pixel.bottom - b},
                        m_hAlign,
                        m_vAlign});
        return runs;
    }
    const int lh = LineHeight();
    std::vector<WrappedWord> wrapped;
    WrapWords(&wrapped);
    for (const WrappedWord& word : wrapped) {
        if (word.line < m_firstLine)
            continue;
        // The first shown line sits at the top.
        const int64_t y = LineTop(word.line - m_firstLine, lh);
        // Line numbers only grow along the list, so the first word past the bottom ends the loop.
        if (m_textClip && y + lh > m_pixel.bottom)
            break;
        runs.push_back({m_words[word.word],
                        {static_cast<int32_t>(word.x), static_cast<int32_t>(y), m_pixel.right - b,
                         m_pixel.bottom - b},
                        0,
                        0});
    }
    return runs;
}

// ---- drawing

void Text::UpdateBackground() {
    BaseControl* bg = FindControl(kBackgroundId, 0);
    UiDrawInterface* draw = Draw();
    if (!bg || !draw)
        return;
    // The Rect is shown only when this control is visible and asks for a background. Its rect is
    // converted back from this control's pixels.
    bg->Properties().SetBool(kPropVisible, m_visible && m_drawBackground);
    bg->SetRect(draw->PixelToRelX(m_pixel.left), draw->PixelToRelY(m_pixel.top),
                draw->PixelToRelX(m_pixel.right), draw->PixelToRelY(m_pixel.bottom));
    if (m_drawBackground)
        bg->Properties().SetColor(kPropColor, m_colorBackground);
}

void Text::Render(float alpha, int drawChildren, int explicitPass) {
    // The background is updated before the children are drawn, and the text is drawn after them so
    // it lies on top.
    UpdateBackground();
    BaseControl::Render(alpha, drawChildren, explicitPass);
    if (!IsShown() || m_explicitRender != explicitPass || !Draw())
        return;
    alpha *= m_alpha;
    if (alpha == 0.0f)
        return;
    CUiColor colour = GetTextColor();
    if (IsEnabledAndOpen() && m_shineOnCursorOver && m_cursorOver)
        AddToColorRGB(colour, 64);
    colour = WithOpacity(colour, alpha);
    const CUiColor outline = WithOpacity(m_textColorBorder, alpha);
    const int bp = OutlinePixels();
    // The stored start is clamped here too, so a text shortened since the last frame cannot leave
    // it past the end.
    m_firstChar = std::clamp(m_firstChar, 0, static_cast<int>(m_text.size()));
    for (const Run& run : Runs())
        DrawOutlined(run.text, run.box, run.hAlign, run.vAlign, colour, outline, bp);
}

void Text::DrawOutlined(const std::string& text, const UiRect& box, int hAlign, int vAlign,
                        const CUiColor& colour, const CUiColor& outline, int bp) {
    // Draw() is dereferenced without a check; Render only gets here after testing it.
    DrawOutlinedText(*Draw(),
                     {text.c_str(), box.left, box.top, box.right, box.bottom, hAlign, vAlign,
                      GetFontSize(), m_fixedSize},
                     colour, outline, bp);
}

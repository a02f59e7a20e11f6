/*
 * Edits a one-line text from keys and characters: OnChar inserts at the caret, and OnKeyDown moves
 * the caret or erases. Each edit sets the text through SetEditedText, so OnPropertyChanged leaves
 * the caret where the edit put it, while a text set from outside sends the caret to the end.
 * Update blinks the caret while the field is focused. Render first runs KeepCaretInView, which
 * advances m_firstChar until the caret and its outline fit the box. It then draws the text through
 * Text and the caret over it, both measured from the same shown line.
 */
#include "gui/TextInput.h"

#include <algorithm>
#include <cctype>

#include "common/Rounding.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"
#include "gui/VirtualKeys.h"

namespace {
constexpr int kEditSound = 2;
// Beside the caret's width, the room in front of the text holds the caret's
// outline (a pixel each side) and a free pixel each side of it.
constexpr int kCaretClearance = 4;
}  // namespace

TextInput::TextInput(UIManagerBase* owner, int id) : Text(owner, id) {
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_canFocus = 1;
    ResetBlink(1);
    m_shineOnCursorOver = 1;
    m_textClip = 1;
}

void TextInput::ResetBlink(int shown) {
    // Each blink phase lasts half a second: Update counts the timer down and calls this again with
    // the caret flipped, which restarts the timer.
    m_blinkTimer = 0.5f;
    m_caretShown = shown ? 1 : 0;
}

CUiColor TextInput::GetTextColor() const {
    if (!IsEnabledAndOpen())
        return m_colorDisabled;
    return m_focused ? m_color : m_colorInactive;
}

void TextInput::SetText(const char* text) {
    Text::SetText(text);
    m_caret = std::min(m_caret, static_cast<int32_t>(m_text.size()));
}

void TextInput::OnPropertyChanged(int propertyId) {
    // Only a text set from outside moves the caret to its end; SetEditedText raises m_editing
    // around its own set, so a typed or erased text keeps the caret where the edit left it.
    Text::OnPropertyChanged(propertyId);
    if (propertyId == kPropText && !m_editing)
        m_caret = static_cast<int32_t>(m_text.size());
}

void TextInput::SetEditedText(const std::string& text) {
    m_editing = true;
    Text::SetText(text.c_str());
    m_editing = false;
}

void TextInput::SetFocus(BaseControl* child) {
    Text::SetFocus(child);
    ResetBlink(1);
}

void TextInput::Update(float seconds) {
    Text::Update(seconds);
    if (IsEnabledAndOpen() && m_focused && IsShown()) {
        m_blinkTimer -= seconds;
        if (m_blinkTimer < 0.0f)
            ResetBlink(!m_caretShown);
    }
}

void TextInput::OnChar(int ch) {
    // Accepts codes 32 to 127 that are spaces or graphic characters, so control codes, DEL (127,
    // which is neither) and anything from 128 up are refused.
    const bool printable =
        ch >= 32 && ch != 13 && ch < 128 && (std::isspace(ch) || std::isgraph(ch));
    if (!IsInactive() && m_focused && printable) {
        const int length = static_cast<int>(m_text.size());
        // With a limit of 0 any length goes; with a limit of 10, a tenth character is still taken
        // and an eleventh is refused.
        if (m_maxLength <= 0 || length < m_maxLength) {
            PlayUISound(kEditSound);
            m_caret = std::clamp(m_caret, 0, length);
            ResetBlink(1);
            std::string edited = m_text;
            edited.insert(static_cast<size_t>(m_caret), 1, static_cast<char>(ch));
            // The caret moves past the new character: typing "ab" into "xy" with the caret at 1
            // gives "xaby" with the caret at 3.
            ++m_caret;
            SetEditedText(edited);
            OnChildTextChanged(this);
        }
    }
    Text::OnChar(ch);
}

void TextInput::Erase(int index) {
    std::string edited = m_text;
    edited.erase(static_cast<size_t>(index), 1);
    SetEditedText(edited);
}

void TextInput::BackOffFirstChar() {
    // When the caret reaches the first shown character, the view scrolls back by one so that a
    // character stays in front of the caret: first character 3 with caret 3 becomes first
    // character 2; at 0 nothing moves.
    const int length = static_cast<int>(m_text.size());
    if (m_firstChar > 0 && m_caret == m_firstChar)
        m_firstChar = std::clamp(m_firstChar - 1, 0, std::max(0, length - 1));
}

void TextInput::OnKeyDown(int key) {
    if (!IsInactive() && m_focused) {
        const int length = static_cast<int>(m_text.size());
        m_caret = std::clamp(m_caret, 0, length);
        // Each editing or moving key below restarts the blink with the caret shown, whether or not
        // it changed anything.
        switch (key) {
            case kVkBack:
                if (m_caret > 0) {
                    PlayUISound(kEditSound);
                    // Backspace takes the character before the caret: with "abc" and the caret at
                    // 2, the caret goes to 1 and "b" is erased, leaving "ac".
                    --m_caret;
                    Erase(m_caret);
                    OnChildTextChanged(this);
                    BackOffFirstChar();
                }
                break;
            case kVkEnd:
                // End only places the caret; KeepCaretInView scrolls the text to it in the next
                // Render.
                m_caret = length;
                break;
            case kVkHome:
                m_caret = m_firstChar = 0;
                break;
            case kVkLeft:
                m_caret = std::clamp(m_caret - 1, 0, length);
                BackOffFirstChar();
                break;
            case kVkRight:
                m_caret = std::clamp(m_caret + 1, 0, length);
                break;
            case kVkDelete:
                if (m_caret < length) {
                    PlayUISound(kEditSound);
                    Erase(m_caret);
                    OnChildTextChanged(this);
                }
                break;
            default:
                break;
        }
        if (key == kVkBack || key == kVkEnd || key == kVkHome || key == kVkLeft ||
            key == kVkRight || key == kVkDelete)
            ResetBlink(1);
    }
    Text::OnKeyDown(key);
}

int TextInput::LeadingRoom() const {
    // Room is kept only for m_hAlign 0 with a drawing object: the caret's width plus
    // kCaretClearance, so a 2-pixel caret gets 6 pixels.
    UiDrawInterface* draw = Draw();
    if (m_hAlign != 0 || draw == nullptr)
        return 0;
    int w = 0, h = 0;
    draw->GetCaretSize(GetFontSize(), &w, &h);
    return w + kCaretClearance;
}

void TextInput::KeepCaretInView() {
    UiDrawInterface* draw = Draw();
    const int length = static_cast<int>(m_text.size());
    m_caret = std::clamp(m_caret, 0, length);
    m_firstChar = std::clamp(m_firstChar, 0, m_caret);
    // Every step moves the first character towards the caret and stops there, so
    // a box of no width (or less) ends with the caret first, never looping on.
    while (m_firstChar < m_caret) {
        // Each step asks ClipToWidth how much fits from the current first character; if the box
        // fits four characters, "abcdef" with the caret at 6 scrolls from 0 to 2, where "cdef"
        // ends at the caret.
        const std::string shown = ClipToWidth(m_text.substr(static_cast<size_t>(m_firstChar)));
        if (m_caret - m_firstChar <= static_cast<int>(shown.size()))
            break;
        ++m_firstChar;
    }
    // Then the caret itself, its outline too, must end inside the control.
    while (draw && m_firstChar < m_caret) {
        const std::string shown = ClipToWidth(m_text.substr(static_cast<size_t>(m_firstChar)));
        int x = 0, y = 0, w = 0, h = 0;
        draw->GetCaretOffset(shown.c_str(), GetPixelWidth() - 2 * m_borderWidth - LeadingRoom(),
                             GetPixelHeight() - 2 * m_borderWidth, m_hAlign, m_vAlign,
                             GetFontSize(), m_caret - m_firstChar, &x, &y);
        draw->GetCaretSize(GetFontSize(), &w, &h);
        // The caret's outline reaches one pixel past its width, so scrolling stops once that pixel
        // lies at or inside the right edge.
        if (CaretLeft(shown, x, w) + w + 1 <= m_pixel.right)
            break;
        ++m_firstChar;
    }
}

int TextInput::CaretLeft(const std::string& shown, int offsetX, int caretWidth) const {
    // Where the text's character at the caret begins.
    const int at = m_pixel.left + m_borderWidth + LeadingRoom() + offsetX;
    const int index = m_caret - m_firstChar;
    // In front of the first shown character, and after the last, the caret's
    // outline ends a pixel short of the letter.
    if (index <= 0)
        return at - caretWidth - kCaretClearance / 2;
    if (index >= static_cast<int>(shown.size()))
        return at + kCaretClearance / 2;
    // Between two characters the caret is centred on the gap: with at = 100 and a 2-pixel caret it
    // starts at 99, before the first shown character at 96, and after the last at 102.
    return at - (caretWidth >> 1);
}

void TextInput::Render(float alpha, int drawChildren, int explicitPass) {
    // A focused field scrolls before it draws, so its text and its caret (shown
    // or not in this blink) agree on the first shown character.
    if (m_focused && IsShown() && explicitPass == m_explicitRender)
        KeepCaretInView();
    // The background (a child) goes under the text, then the text, then the caret.
    Text::Render(alpha, drawChildren, explicitPass);
    UiDrawInterface* draw = Draw();
    // The caret is drawn only in the pass the control renders in, and only in the shown half of
    // its blink.
    if (!IsShown() || !m_caretShown || !m_focused || explicitPass != m_explicitRender || !draw)
        return;
    const float opacity = m_alpha * alpha;
    CUiColor caret = GetTextColor();
    if (IsEnabledAndOpen())
        AddToColorRGB(caret, -96);
    if (m_shineOnCursorOver && m_cursorOver)
        AddToColorRGB(caret, 64);
    caret = WithOpacity(caret, opacity);
    int w = 0, h = 0, x = 0, y = 0;
    draw->GetCaretSize(GetFontSize(), &w, &h);
    const std::string shown = ShownLine();
    draw->GetCaretOffset(shown.c_str(), GetPixelWidth() - 2 * m_borderWidth - LeadingRoom(),
                         GetPixelHeight() - 2 * m_borderWidth, m_hAlign, m_vAlign, GetFontSize(),
                         m_caret - m_firstChar, &x, &y);
    const int cx = CaretLeft(shown, x, w);
    const int cy = m_pixel.top + m_borderWidth + y;
    // A rectangle one pixel larger on every side goes under the caret as its outline, in
    // m_caretOutlineColor with the pass's alpha.
    draw->Blit(-1, cx - 1, cy - 1, cx + w + 1, cy + h + 1,
               CUiColor(m_caretOutlineColor.r, m_caretOutlineColor.g, m_caretOutlineColor.b,
                        FloatToInt(255.0f * alpha)));
    draw->Blit(-1, cx, cy, cx + w, cy + h, caret);
}

#pragma once
// A one-line edit field: a Text that takes characters and editing keys while
// focused, keeps a blinking caret, scrolls its text sideways so the caret stays
// in the box, and tells its parent after every change. Text from the user is
// only ever stored and drawn as it is, never used as a format.
//
// The caret stands centred on the gap between two characters; in front of the
// first shown character it stands clear of it (a bar over a letter's stem makes
// "n" read "h"), in room that a left-aligned field keeps in front of its text.
#include "gui/Text.h"

class TextInput : public Text {
public:
    TextInput(UIManagerBase* owner, int id);
    int GetType() const override { return kControlTextInput; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void SetFocus(BaseControl* child) override;
    void Update(float seconds) override;
    void OnKeyDown(int key) override;
    void OnChar(int character) override;
    // The base, then the caret is pulled back to the new length.
    void SetText(const char* text) override;
    // Color while focused, ColorInactive while not, ColorDisabled when disabled.
    CUiColor GetTextColor() const override;

    void ResetBlink(int shown);
    int GetCaret() const { return m_caret; }
    bool IsCaretShown() const { return m_caretShown != 0; }
    // 0: no limit; characters past the limit are refused.
    void SetMaxLength(int length) { m_maxLength = length < 0 ? 0 : length; }
    int GetMaxLength() const { return m_maxLength; }
    // Moves the first shown character so that the caret lies inside the box.
    void KeepCaretInView();
    // A left-aligned field keeps the caret's room in front of its text.
    int LeadingRoom() const override;

private:
    void Erase(int index);
    void BackOffFirstChar();

    int32_t m_caret = 0;
    float m_blinkTimer = 0.5f;
    int32_t m_caretShown = 1;
    CUiColor m_colorInactive;
    int32_t m_maxLength = 0;
};

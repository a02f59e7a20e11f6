#pragma once
// A one-line edit field: a Text that takes characters and editing keys while
// focused, keeps a blinking caret, scrolls its text sideways so the caret stays
// in the box, and tells its parent after every change. Text from the user is
// only ever stored and drawn as it is, never used as a format.
//
// The caret stands centred on the gap between two characters; in front of the
// first shown character it stands clear of it (a bar over a letter's stem makes
// "n" read "h"), in room that a left-aligned field keeps in front of its text,
// and after the last one likewise clear of it (over the right stroke "d" reads
// "o"). A text the program or the script puts in the field leaves the caret after
// it, so typing goes on from its end and Backspace takes its last character.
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
    // The base; a text that differs from the field's puts the caret at its end.
    void SetText(const char* text) override;
    // The base; a text set from outside (not typed) puts the caret at its end.
    void OnPropertyChanged(int propertyId) override;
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
    // Replaces the text with what the user's typing or erasing made of it.
    void SetEditedText(const std::string& text);
    // The caret's left pixel for the shown text and its offset there.
    int CaretLeft(const std::string& shown, int offsetX, int caretWidth) const;

    int32_t m_caret = 0;
    float m_blinkTimer = 0.5f;
    int32_t m_caretShown = 1;
    CUiColor m_colorInactive;
    int32_t m_maxLength = 0;
    bool m_editing = false;  // the text changes by the user's keys
};

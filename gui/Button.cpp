/*
 * Gives Text a clickable form: the button registers four state colours and, on Init, builds a
 * child Text label holding its text and font size. Each Render picks a colour and a slight
 * down-right shift for the label from the enabled, inactive, pressed and focus state, then draws
 * the children. Presses play sound 1 when the button goes down and sound 0 when the press runs,
 * each only when CanSoundPress allows.
 */
#include "gui/Button.h"

#include "gui/Image.h"
#include "gui/UIManagerBase.h"

Button::Button(UIManagerBase* owner, int id) : Text(owner, id) {
    m_properties.RegisterColor(kPropColor, &m_buttonColor);
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_properties.RegisterColor(kPropColorDisabled, &m_buttonColorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_canFocus = 1;
    m_shineOnCursorOver = 1;
    m_properties.SetAllPassToChildren(true);
}

int Button::Init() {
    Text::Init();
    auto label = std::make_unique<Text>(m_owner, kLabelId);
    label->SetText(GetText());
    label->SetFontSize(GetFontSize());
    // The label takes the button's shine flag as it stands here, which the constructor sets to 1.
    label->Properties().SetBool(kPropShineOnCursorOver, m_shineOnCursorOver);
    label->Init();
    AddChild(std::move(label), 1);
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

void Button::QueuePress() {
    if (CanSoundPress(*this))
        PlayUISound(1);
    BaseControl::QueuePress();
}

void Button::OnLeftButtonDown(int x, int y) {
    if (HitTest(x, y) && CanSoundPress(*this))
        PlayUISound(1);
    BaseControl::OnLeftButtonDown(x, y);
}

void Button::Press() {
    if (CanSoundPress(*this))
        PlayUISound(0);
    BaseControl::Press();
}

void Button::Render(float alpha, int drawChildren, int explicitPass) {
    BaseControl* label = FindControl(kLabelId, 0);
    if (label) {
        const bool pressedLook = IsEnabledAndOpen() && !IsInactive() &&
                                 (IsShownPressed() || (m_pressed && m_cursorOver));
        // The pressed look moves the label 0.0015 right and 0.002 down, with the right edge moving
        // only 0.001, so the text looks pushed in; otherwise it covers the button exactly.
        if (pressedLook)
            label->SetRect(m_left + 0.0015f, m_top + 0.002f, m_right + 0.001f, m_bottom + 0.002f);
        else
            label->SetRect(m_left, m_top, m_right, m_bottom);
        // Colour priority: disabled or closed first, then pressed, then focused, and the inactive
        // colour for an enabled button without focus.
        const CUiColor& c = !IsEnabledAndOpen() ? m_buttonColorDisabled
                            : pressedLook       ? m_colorPressed
                            : m_focused         ? m_buttonColor
                                                : m_colorInactive;
        label->Properties().SetColor(kPropColor, c);
    }
    // The label draws the text: the button itself draws only its children (the
    // background and the label), so the text appears once.
    UpdateBackground();
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

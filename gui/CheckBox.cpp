/*
 * A toggle built from two Image children, the box and the mark, which Init adds and SetRect keeps
 * over the whole control. The ImageA and ImageB properties load into the box and mark parts.
 * Render colours both parts by state and shows the mark only while m_checked is set. Press flips
 * the state unless the box is inactive, and the down and press sounds follow CanSoundPress.
 */
#include "gui/CheckBox.h"

#include "gui/Image.h"
#include "gui/Slider.h"
#include "gui/UIManagerBase.h"

CheckBox::CheckBox(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_canFocus = 1;
    m_properties.RegisterString(kPropImageA, &m_imageA);
    m_properties.RegisterString(kPropImageB, &m_imageB);
    m_properties.SetAllPassToChildren(true);
}

int CheckBox::Init() {
    BaseControl::Init();
    AddImageParts(*this, {kBoxId, kMarkId}, 1);
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

void CheckBox::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    // The name is copied first because the same member is also passed by pointer to
    // SetPartImageOf.
    if (propertyId == kPropImageA)
        SetPartImageOf(*this, kBoxId, std::string(m_imageA).c_str(), &m_imageA);
    else if (propertyId == kPropImageB)
        SetPartImageOf(*this, kMarkId, std::string(m_imageB).c_str(), &m_imageB);
}

void CheckBox::SetRect(float left, float top, float right, float bottom) {
    BaseControl::SetRect(left, top, right, bottom);
    // Both parts get the control's full rect; neither is inset.
    for (int part : {kBoxId, kMarkId}) {
        if (BaseControl* c = FindControl(part, 0))
            c->SetRect(left, top, right, bottom);
    }
}

void CheckBox::QueuePress() {
    if (CanSoundPress(*this))
        PlayUISound(1);
    BaseControl::QueuePress();
}

void CheckBox::OnLeftButtonDown(int x, int y) {
    if (HitTest(x, y) && CanSoundPress(*this))
        PlayUISound(1);
    BaseControl::OnLeftButtonDown(x, y);
}

void CheckBox::Press() {
    // An inactive box neither toggles nor sounds, because CanSoundPress also requires it to be
    // active, but the base Press still runs.
    if (!IsInactive())
        m_checked = !m_checked;
    if (CanSoundPress(*this))
        PlayUISound(0);
    BaseControl::Press();
}

void CheckBox::Render(float alpha, int drawChildren, int explicitPass) {
    // State reaches the parts only while shown and in the pass this control draws in; the base
    // Render still runs for every pass.
    if (IsShown() && explicitPass == m_explicitRender) {
        const CUiColor& c = !IsEnabledAndOpen()                                 ? m_colorDisabled
                            : (IsShownPressed() || (m_pressed && m_cursorOver)) ? m_colorPressed
                            : m_focused                                         ? m_color
                                                                                : m_colorInactive;
        if (BaseControl* box = FindControl(kBoxId, 0))
            box->Properties().SetColor(kPropColor, c);
        if (BaseControl* mark = FindControl(kMarkId, 0)) {
            // The mark's colour is refreshed only while checked, since it is hidden otherwise.
            if (m_checked)
                mark->Properties().SetColor(kPropColor, c);
            mark->SetVisible(m_checked, 1);
        }
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

/*
 * Drives the spin control: two Image arrows that split the control's height and are recoloured
 * each frame by state. Update polls each arrow through Repeat, which keeps a held flag and a
 * countdown per arrow. Repeat sends +m_delta or -m_delta through NotifyValueChanged. That override
 * also moves a linked control's selection by the same step.
 */
#include "gui/Spin.h"

#include "gui/Image.h"
#include "gui/Slider.h"
#include "gui/UIManagerBase.h"

namespace {
constexpr int kSpinSound = 4;
}

Spin::Spin(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterInt(kPropSpinDelta, &m_delta);
    m_properties.RegisterString(kPropImageA, &m_imageA);
    m_properties.RegisterString(kPropImageB, &m_imageB);
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_properties.SetAllPassToChildren(true);
    // The arrows split the height: each keeps its own top and bottom.
    m_properties.SetPassToChildren(kPropTop, false);
    m_properties.SetPassToChildren(kPropBottom, false);
    // Spin arrows shine under the cursor unless a script turns it off; Init hands the flag to the
    // arrows.
    m_shineOnCursorOver = 1;
}

int Spin::Init() {
    BaseControl::Init();
    AddImageParts(*this, {kUpId, kDownId}, m_shineOnCursorOver);
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

int Spin::SetPartImage(int childId, const char* file) {
    return SetPartImageOf(*this, childId, file, childId == kUpId ? &m_imageA : &m_imageB);
}

void Spin::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    if (propertyId == kPropImageA)
        SetPartImage(kUpId, std::string(m_imageA).c_str());
    else if (propertyId == kPropImageB)
        SetPartImage(kDownId, std::string(m_imageB).c_str());
    else if (propertyId == kPropTop || propertyId == kPropBottom)
        SetRect(m_left, m_top, m_right, m_bottom);
}

void Spin::SetRect(float left, float top, float right, float bottom) {
    BaseControl::SetRect(left, top, right, bottom);
    const float middle = (top + bottom) * 0.5f;
    if (BaseControl* up = FindControl(kUpId, 0))
        up->SetRect(left, top, right, middle);
    if (BaseControl* down = FindControl(kDownId, 0))
        down->SetRect(left, middle, right, bottom);
}

void Spin::Render(float alpha, int drawChildren, int explicitPass) {
    if (IsShown() && explicitPass == m_explicitRender) {
        for (int part : {kUpId, kDownId}) {
            BaseControl* arrow = FindControl(part, 0);
            if (!arrow)
                continue;
            // An arrow reads as held only while it is pressed with the cursor still on it, and a
            // disabled control overrides both.
            const bool held = !IsInactive() && arrow->IsPressed() && arrow->IsCursorOver();
            const CUiColor& c = !IsEnabledAndOpen() ? m_colorDisabled
                                : held              ? m_colorPressed
                                                    : m_color;
            arrow->Properties().SetColor(kPropColor, c);
        }
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

void Spin::Repeat(int childId, int delta, int32_t* held, float* repeat, float seconds) {
    BaseControl* arrow = FindControl(childId, 0);
    // A missing arrow counts as released, so its held flag is cleared and the next press starts
    // over.
    const bool pressed = arrow && arrow->IsPressed();
    if (pressed) {
        // A first press sends one step at once and waits 1 s. While the arrow stays held, each
        // lapse steps again and restarts a 0.1 s wait, so with 0.016 s frames the second step
        // comes about 63 frames later.
        if (*held) {
            *repeat -= seconds;
            if (*repeat < 0.0f) {
                NotifyValueChanged(delta);
                PlayUISound(kSpinSound);
                *repeat = 0.1f;
            }
        } else {
            NotifyValueChanged(delta);
            PlayUISound(kSpinSound);
            *repeat = 1.0f;
        }
    }
    *held = pressed ? 1 : 0;
}

void Spin::Update(float seconds) {
    if (!IsInactive() && m_enabled) {
        Repeat(kUpId, m_delta, &m_upHeld, &m_upRepeat, seconds);
        // The down arrow sends the negated delta; both arrows are polled independently each frame.
        Repeat(kDownId, -m_delta, &m_downHeld, &m_downRepeat, seconds);
    }
    BaseControl::Update(seconds);
}

void Spin::NotifyValueChanged(int value) {
    BaseControl::NotifyValueChanged(value);
    if (m_linkedControl)
        m_linkedControl->MoveSelection(value);
}

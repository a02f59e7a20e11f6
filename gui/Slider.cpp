/*
 * Implements the horizontal slider, plus part helpers shared with Scroll and Spin. The value lives
 * in m_min, m_value and m_max, which scripts can write directly, so SetRange and SetValue repair
 * their order and clamp after every such write. Render derives the thumb's place from GetRatio.
 * Update maps a drag on the track back through SpanFraction and SetRatio, then notifies and plays
 * a throttled sound.
 */
#include "gui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/Rounding.h"
#include "gui/Image.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"
#include "gui/VirtualKeys.h"

namespace {
constexpr int kSlideSound = 3;
}  // namespace

int SetPartImageOf(BaseControl& owner, int childId, const char* file, std::string* store) {
    // A null file is stored as an empty name, and the name is stored even when no Image child
    // takes it.
    const std::string name = file ? file : "";
    *store = name;
    BaseControl* child = owner.FindControl(childId, 0);
    if (!child || (child->GetType() != kControlImage && child->GetType() != kControlImageButton))
        return 0;
    return static_cast<Image*>(child)->SetImage(name.c_str(), kPropImageFile);
}

void AddImageParts(BaseControl& owner, std::initializer_list<int> parts, int32_t shine) {
    for (int part : parts) {
        auto image = std::make_unique<Image>(owner.GetOwner(), part);
        image->Properties().SetBool(kPropShineOnCursorOver, shine);
        image->Init();
        owner.AddChild(std::move(image), 1);
    }
}

const CUiColor& ThumbColor(const BaseControl& owner, const CUiColor& focused,
                           const CUiColor& rest, const CUiColor& disabled,
                           const CUiColor& pressed) {
    // Order matters: disabled wins over pressed, and pressed counts only while the cursor is still
    // over the control.
    if (!owner.IsEnabled())
        return disabled;
    if (owner.IsPressed() && owner.IsCursorOver())
        return pressed;
    return owner.IsFocused() ? focused : rest;
}

float SpanFraction(int64_t cursor, int64_t lo, int64_t hi) {
    // When hi is not above lo, every cursor meets one of the two tests, so the division never sees
    // a zero span. Example: lo 100, hi 300 and cursor 150 give 0.25.
    if (cursor <= lo)
        return 0.0f;
    if (cursor >= hi)
        return 1.0f;
    return static_cast<float>(cursor - lo) / static_cast<float>(hi - lo);
}

Slider::Slider(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_canFocus = 1;
    SetRange(0, 100);
    SetValue(0);
    m_properties.RegisterInt(kPropSliderMin, &m_min);
    m_properties.RegisterInt(kPropSliderMax, &m_max);
    m_properties.RegisterInt(kPropSliderValue, &m_value);
    m_properties.RegisterString(kPropImageA, &m_imageA);
    m_properties.RegisterString(kPropImageB, &m_imageB);
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_properties.SetAllPassToChildren(true);
}

int Slider::Init() {
    BaseControl::Init();
    AddImageParts(*this, {kTrackId, kThumbId}, m_shineOnCursorOver);
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

void Slider::SetRange(int min, int max) {
    m_min = min;
    // Example: SetRange(10, 5) makes max 11. At INT32_MAX there is no larger value, so max equals
    // min.
    m_max = max < min ? (min < INT32_MAX ? min + 1 : min) : max;
    SetValue(m_value);
}

void Slider::SetValue(int value) {
    // The upper bound is max(m_min, m_max) because a script can write m_max below m_min directly,
    // and std::clamp needs its low bound not above its high one.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
}

float Slider::GetRatio() const {
    // A range of one value has nowhere to go: its ratio is 0.
    if (m_max == m_min)
        return 0.0f;
    // Doubles keep the subtractions from overflowing int32, for example with min INT32_MIN and max
    // INT32_MAX. Min 0, max 200 and value 50 give 0.25.
    return static_cast<float>(static_cast<double>(m_value) - m_min) /
           static_cast<float>(static_cast<double>(m_max) - m_min);
}

void Slider::SetRatio(float ratio) {
    // NaN would pass through std::clamp unchanged, so it becomes 0 first. Min 0, max 100 and ratio
    // 0.25 give FloatToInt(25.0).
    const double r = std::isnan(ratio) ? 0.0 : std::clamp(static_cast<double>(ratio), 0.0, 1.0);
    SetValue(FloatToInt((static_cast<double>(m_max) - m_min) * r + m_min));
}

int Slider::SetPartImage(int childId, const char* file) {
    return SetPartImageOf(*this, childId, file, childId == kTrackId ? &m_imageA : &m_imageB);
}

void Slider::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    switch (propertyId) {
        case kPropImageA:
            SetPartImage(kTrackId, std::string(m_imageA).c_str());
            break;
        case kPropImageB:
            SetPartImage(kThumbId, std::string(m_imageB).c_str());
            break;
        case kPropSliderMin:
        case kPropSliderMax:
        case kPropSliderValue:
            // A script write to any of the three reruns SetRange, which restores max above min and
            // the value within them.
            SetRange(m_min, m_max);
            break;
        case kPropLeft:
        case kPropTop:
        case kPropRight:
        case kPropBottom:
            SetRect(m_left, m_top, m_right, m_bottom);
            break;
        default:
            break;
    }
}

void Slider::SetRect(float left, float top, float right, float bottom) {
    BaseControl::SetRect(left, top, right, bottom);
    for (int part : {kTrackId, kThumbId}) {
        if (BaseControl* child = FindControl(part, 0))
            child->SetRect(left, top, right, bottom);
    }
}

void Slider::Render(float alpha, int drawChildren, int explicitPass) {
    BaseControl* track = FindControl(kTrackId, 0);
    BaseControl* thumb = FindControl(kThumbId, 0);
    UiDrawInterface* draw = Draw();
    if (IsShown() && explicitPass == m_explicitRender) {
        if (track)
            track->Properties().SetColor(kPropColor,
                                         IsEnabledAndOpen() ? m_colorInactive : m_colorDisabled);
        if (thumb && draw) {
            thumb->Properties().SetBool(kPropShineOnCursorOver, 0);
            thumb->Properties().SetColor(kPropColor, ThumbColor(*this, m_color, m_colorInactive,
                                                                m_colorDisabled, m_colorPressed));
            // The thumb is as wide as the control is tall in pixels, and x spreads the ratio over
            // the remaining travel.
            const float w = draw->PixelToRelX(GetPixelHeight());
            const float x = GetRatio() * (m_right - w - m_left) + m_left;
            thumb->SetRect(x, m_top, x + w, m_bottom);
        }
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

void Slider::Update(float seconds) {
    BaseControl* track = FindControl(kTrackId, 0);
    UiDrawInterface* draw = Draw();
    // A drag is read from the track child being pressed under the cursor, not from the slider
    // itself.
    if (!IsInactive() && m_enabled && track && track->IsPressed() && track->IsCursorOver() &&
        draw) {
        // The span is inset by half the control's height, the half-width of the thumb, at each
        // end.
        const int half = draw->RelToPixelY((m_bottom - m_top) * 0.5f);
        const int64_t lo = static_cast<int64_t>(m_pixel.left) + half;
        const int64_t hi = static_cast<int64_t>(m_pixel.right) - half;
        const int64_t cx = m_owner->GetCursorX();
        const float r = SpanFraction(cx, lo, hi);
        const int before = m_value;
        SetRatio(r);
        if (m_value != before) {
            // Only a real change of value notifies. The sound plays at most once per 0.1 s of the
            // owner's clock.
            OnChildTextChanged(this);
            const float now = m_owner->GetClock();
            if (now - m_lastSoundTime > 0.1f) {
                m_lastSoundTime = now;
                PlayUISound(kSlideSound);
            }
        }
    }
    BaseControl::Update(seconds);
}

void Slider::OnKeyDown(int key) {
    // Keys step by one only while focused and inside the range; every key still goes on to
    // BaseControl.
    if (m_focused && key == kVkLeft && m_value > m_min)
        SetValue(m_value - 1);
    else if (m_focused && key == kVkRight && m_value < m_max)
        SetValue(m_value + 1);
    BaseControl::OnKeyDown(key);
}

/*
 * Lays out and drives the vertical scroll bar. Init creates the four Image parts, and SetRect
 * stacks the arrows and the track. Render recolours the parts every frame and places the thumb
 * from m_position. Update turns a drag into a fraction of the bar and offers it to the linked
 * control through ScrollToFraction, keeping it only if that control accepts. The linked control
 * writes m_position directly through SetScrollFraction, so the thumb follows scrolling from either
 * side.
 */
#include "gui/Scroll.h"

#include <algorithm>
#include <cmath>

#include "gui/Image.h"
#include "gui/Slider.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"

Scroll::Scroll(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterString(kPropImageTop, &m_imageTop);
    m_properties.RegisterString(kPropImageMiddle, &m_imageMiddle);
    m_properties.RegisterString(kPropImageBottom, &m_imageBottom);
    m_properties.RegisterString(kPropImageMark, &m_imageMark);
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_properties.SetAllPassToChildren(true);
}

int Scroll::Init() {
    BaseControl::Init();
    // The parts are created here rather than in the constructor. SetRect runs after them because
    // it can only position children that FindControl already finds.
    for (int part : {kTopId, kTrackId, kBottomId, kThumbId}) {
        auto image = std::make_unique<Image>(m_owner, part);
        image->Init();
        AddChild(std::move(image), 1);
    }
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

int Scroll::SetPartImage(int childId, const char* file) {
    // Any id other than the top, track or bottom arrow stores into the thumb's image field.
    std::string* store = childId == kTopId      ? &m_imageTop
                         : childId == kTrackId  ? &m_imageMiddle
                         : childId == kBottomId ? &m_imageBottom
                                                : &m_imageMark;
    return SetPartImageOf(*this, childId, file, store);
}

void Scroll::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    switch (propertyId) {
        case kPropImageTop:
            // The copy gives SetPartImageOf a text pointer that does not belong to the field it
            // reassigns.
            SetPartImage(kTopId, std::string(m_imageTop).c_str());
            break;
        case kPropImageMiddle:
            SetPartImage(kTrackId, std::string(m_imageMiddle).c_str());
            break;
        case kPropImageBottom:
            SetPartImage(kBottomId, std::string(m_imageBottom).c_str());
            break;
        case kPropImageMark:
            SetPartImage(kThumbId, std::string(m_imageMark).c_str());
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

void Scroll::SetRect(float left, float top, float right, float bottom) {
    BaseControl::SetRect(left, top, right, bottom);
    UiDrawInterface* draw = Draw();
    // Square arrows: the bar's pixel width as a height; a bar shorter than two
    // arrows gives each half of it.
    const float a = draw ? draw->PixelToRelY(draw->RelToPixelX(right - left)) : 0.0f;
    const float middle = (top + bottom) * 0.5f;
    // Example: top 0.1, bottom 0.14 and a 0.03 give middle 0.12, so both arrows end at 0.12 and
    // the track gets no height.
    const float topEnd = std::min(top + a, middle);
    const float bottomStart = std::max(bottom - a, middle);
    // The thumb is not placed here; Render moves it from m_position each frame.
    if (BaseControl* c = FindControl(kTopId, 0))
        c->SetRect(left, top, right, topEnd);
    if (BaseControl* c = FindControl(kTrackId, 0))
        c->SetRect(left, topEnd, right, bottomStart);
    if (BaseControl* c = FindControl(kBottomId, 0))
        c->SetRect(left, bottomStart, right, bottom);
}

void Scroll::Render(float alpha, int drawChildren, int explicitPass) {
    UiDrawInterface* draw = Draw();
    if (IsShown() && explicitPass == m_explicitRender) {
        const CUiColor& partColour = IsEnabledAndOpen() ? m_colorInactive : m_colorDisabled;
        for (int part : {kTopId, kTrackId, kBottomId}) {
            if (BaseControl* c = FindControl(part, 0)) {
                c->SetCursorOver(m_cursorOver);
                c->Properties().SetColor(kPropColor, partColour);
            }
        }
        BaseControl* thumb = FindControl(kThumbId, 0);
        if (thumb && draw) {
            thumb->Properties().SetBool(kPropShineOnCursorOver, 0);
            thumb->Properties().SetColor(kPropColor, ThumbColor(*this, m_color, m_colorInactive,
                                                                m_colorDisabled, m_colorPressed));
            // The thumb is as tall as the bar is wide in pixels, and y spreads m_position over the
            // travel left below it. For example, top 0.2, bottom 0.8, h 0.05 and position 0.5 give
            // y 0.475.
            const float h = draw->PixelToRelY(GetPixelWidth());
            const float y = m_position * (m_bottom - h - m_top) + m_top;
            thumb->SetRect(m_left, y, m_right, y + h);
        }
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

void Scroll::Update(float seconds) {
    UiDrawInterface* draw = Draw();
    if (!IsInactive() && m_enabled && m_pressed && m_cursorOver && draw) {
        // The cursor span is inset at each end by half the bar's width, converted with
        // RelToPixelY. The int64 values keep the pixel sums from overflowing.
        const int half = draw->RelToPixelY(std::fabs(m_right - m_left) * 0.5f);
        const int64_t lo = static_cast<int64_t>(m_pixel.top) + half;
        const int64_t hi = static_cast<int64_t>(m_pixel.bottom) - half;
        const int64_t cy = m_owner->GetCursorY();
        const float f = SpanFraction(cy, lo, hi);
        if (f != m_position && m_linkedControl)
            m_position = m_linkedControl->ScrollToFraction(f) ? f : 0.0f;
    }
    BaseControl::Update(seconds);
}

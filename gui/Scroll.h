#pragma once
// A vertical scroll bar: two square arrows (Image children 10 and 12), a track
// (11) and a thumb (13). Dragging scrolls a linked list to a fraction of its
// length; the list reports its position back through SetScrollFraction.
#include <string>

#include "gui/BaseControl.h"

class Scroll : public BaseControl {
public:
    static constexpr int kTopId = 10, kTrackId = 11, kBottomId = 12, kThumbId = 13;

    Scroll(UIManagerBase* owner, int id);
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    void SetRect(float left, float top, float right, float bottom) override;
    int GetType() const override { return kControlScroll; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void Update(float seconds) override;
    void SetScrollFraction(float fraction) override { m_position = fraction; }
    float GetPosition() const { return m_position; }
    int SetPartImage(int childId, const char* file);

private:
    std::string m_imageTop, m_imageMiddle, m_imageBottom, m_imageMark;
    CUiColor m_color, m_colorInactive, m_colorDisabled, m_colorPressed;
    float m_position = 0.0f;
};

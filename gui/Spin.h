#pragma once
// A pair of arrows (Image children 5 up and 6 down) that send +SpinDelta or
// -SpinDelta while held: once at once, again after 1 s, then every 0.1 s. A
// linked list moves its selection by the same steps.
#include <string>

#include "gui/BaseControl.h"

class Spin : public BaseControl {
public:
    static constexpr int kUpId = 5, kDownId = 6;

    Spin(UIManagerBase* owner, int id);
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    void SetRect(float left, float top, float right, float bottom) override;
    int GetType() const override { return kControlSpin; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void Update(float seconds) override;
    void NotifyValueChanged(int value) override;
    int SetPartImage(int childId, const char* file);
    int GetDelta() const { return m_delta; }

private:
    void Repeat(int childId, int delta, int32_t* held, float* repeat, float seconds);

    int32_t m_upHeld = 0, m_downHeld = 0;
    float m_upRepeat = 0.0f, m_downRepeat = 0.0f;
    int32_t m_delta = 1;
    std::string m_imageA, m_imageB;
    CUiColor m_color, m_colorDisabled, m_colorPressed;
};

#pragma once
// A two-state control: a box image (Image child 3) with a mark image (child 4)
// shown only while checked. A press toggles it.
#include <string>

#include "gui/BaseControl.h"

class CheckBox : public BaseControl {
public:
    static constexpr int kBoxId = 3, kMarkId = 4;

    CheckBox(UIManagerBase* owner, int id);
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    void SetRect(float left, float top, float right, float bottom) override;
    int GetType() const override { return kControlCheckBox; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void QueuePress() override;
    void OnLeftButtonDown(int x, int y) override;
    void Press() override;

    void SetChecked(int flag) { m_checked = flag ? 1 : 0; }
    int IsChecked() const { return m_checked; }

private:
    int32_t m_checked = 0;
    std::string m_imageA, m_imageB;
    CUiColor m_color, m_colorInactive, m_colorDisabled, m_colorPressed;
};

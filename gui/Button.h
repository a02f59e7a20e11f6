#pragma once
// The text button: a Text that draws its label through a child Text (id 1) whose
// colour and small offset follow the button's state, plays the click sounds and
// takes the focus. Every property set on the button reaches its label.
#include "gui/Text.h"

class Button : public Text {
public:
    static constexpr int kLabelId = 1;

    Button(UIManagerBase* owner, int id);
    int Init() override;
    int GetType() const override { return kControlButton; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void QueuePress() override;
    void OnLeftButtonDown(int x, int y) override;
    void Press() override;

private:
    CUiColor m_buttonColor, m_colorInactive, m_buttonColorDisabled, m_colorPressed;
};

#pragma once
// A filled rectangle with an optional border: panels and backgrounds.
#include "gui/BaseControl.h"

class Rect : public BaseControl {
public:
    Rect(UIManagerBase* owner, int id);
    int GetType() const override { return kControlRect; }
    void Render(float alpha, int drawChildren, int explicitPass) override;

protected:
    CUiColor m_color;
};

// The pixel width of a control border of BorderWidth units (1/1500 of the screen
// width each), at least 1.
int BorderPixels(class UiDrawInterface& draw, int borderWidth);

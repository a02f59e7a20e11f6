#pragma once
// One row of a list: a control that lays its children out side by side. A column
// width above 0 is a width in relative units, below 0 a fraction of the row's
// width (-0.5 is half the row), and 0 shares what is left equally with the other
// 0-width columns.
#include <memory>
#include <vector>

#include "gui/BaseControl.h"

class ControlLine : public BaseControl {
public:
    ControlLine(UIManagerBase* owner, int id);
    void SetRect(float left, float top, float right, float bottom) override;
    int GetType() const override { return kControlControlLine; }
    // Left and right move the focus between the columns (not onto a slider or a
    // text input, which use those keys themselves).
    void OnKeyDown(int key) override;

    virtual BaseControl* GetChildAt(int index) const { return GetChild(index); }
    virtual void AddControl(std::unique_ptr<BaseControl> control, float width);
    void LayoutColumns();
    const std::vector<float>& GetWidths() const { return m_widths; }

private:
    std::vector<float> m_widths;
};

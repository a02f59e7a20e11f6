/*
 * Lays a list row's children out as columns across its width. AddControl appends a child with its
 * width entry and lays the columns out again at once. LayoutColumns pairs m_widths with m_children
 * by index and skips closed children, so the two vectors must stay in step. SetRect passes only
 * the vertical extent on to the children.
 */
#include "gui/ControlLine.h"

#include <algorithm>

#include "gui/UIManagerBase.h"
#include "gui/VirtualKeys.h"

ControlLine::ControlLine(UIManagerBase* owner, int id) : BaseControl(owner, id) {}

void ControlLine::AddControl(std::unique_ptr<BaseControl> control, float width) {
    // A null control is ignored, so no width entry is added without a child.
    if (!control)
        return;
    AddChild(std::move(control), 1);
    m_widths.push_back(width);
    LayoutColumns();
}

void ControlLine::LayoutColumns() {
    const float rowWidth = m_right - m_left;
    const size_t n = std::min(m_widths.size(), m_children.size());
    float fixed = 0.0f;
    int flexCount = 0;
    for (size_t i = 0; i < n; ++i) {
        if (m_children[i]->IsClosed())
            continue;
        const float w = m_widths[i];
        if (w > 0.0f)
            fixed += w;
        else if (w < 0.0f)
            fixed += rowWidth * -w;
        else
            ++flexCount;
    }
    // Example: a row 1.0 wide with widths 0.2, -0.5, 0, 0 gives fixed 0.7 and rest 0.3, so each
    // 0-width column is 0.15 wide. If the fixed widths exceed the row, flexible columns get 0, and
    // rest is capped at 1.
    const float rest = std::clamp(rowWidth - fixed, 0.0f, 1.0f);
    float x = m_left;
    for (size_t i = 0; i < n; ++i) {
        if (m_children[i]->IsClosed())
            continue;
        const float w = m_widths[i];
        const float column = w > 0.0f   ? w
                             : w < 0.0f ? -w * rowWidth
                                        : rest / static_cast<float>(flexCount);
        m_children[i]->SetRect(x, m_top, x + column, m_bottom);
        x += column;
    }
}

void ControlLine::SetRect(float left, float top, float right, float bottom) {
    BaseControl::SetRect(left, top, right, bottom);
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Only top and bottom are pushed down; the columns keep the horizontal place LayoutColumns
        // gave them.
        m_children[i]->Properties().SetFloat(kPropTop, top);
        m_children[i]->Properties().SetFloat(kPropBottom, bottom);
    }
}

void ControlLine::OnKeyDown(int key) {
    if (m_focused && !IsInactive() && IsEnabledAndOpen() && (key == kVkLeft || key == kVkRight)) {
        BaseControl* target = key == kVkLeft ? GetPrevFocusable() : GetNextFocusable();
        // Sliders and text inputs are never made the target; the key still reaches the base
        // handler either way.
        if (target && target->GetType() != kControlSlider &&
            target->GetType() != kControlTextInput && m_owner)
            m_owner->SetFocus(target);
    }
    BaseControl::OnKeyDown(key);
}

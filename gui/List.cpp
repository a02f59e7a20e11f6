/*
 * Shows rows of controls as a scrolling, selectable list. Each row is a ControlLine child, tracked
 * in order by the non-owning pointers in m_lines. PruneLines drops pointers whose child is gone
 * and runs before most work. The selected line is whichever row holds the focus, and m_firstLine
 * with m_visibleLines sets the window of rows that LayoutRows shows and enables on each Render.
 * Keys, clicks and the wheel select through SelectWithSound, and a linked control gets the scroll
 * fraction on each selection.
 */
#include "gui/List.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/ControlLine.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiMath.h"
#include "gui/VirtualKeys.h"

namespace {
// Sound id for a selection, played only when the list draws its border highlight.
constexpr int kSelectSound = 4;

// Whether a click at (x, y) gives the focus to a control inside this one (as
// BaseControl::OnLeftButtonDown gives it to an active focusable control it hits).
bool FocusTakenInside(const BaseControl& control, int x, int y) {
    for (int i = 0; i < control.GetChildCount(); ++i) {
        const BaseControl* child = control.GetChild(i);
        if (!child->HitTest(x, y) || child->IsInactive())
            continue;
        // Recurses into children that are hit but not focusable, so a focusable control nested at
        // any depth counts.
        if (child->IsFocusable() || FocusTakenInside(*child, x, y))
            return true;
    }
    return false;
}
}  // namespace

List::List(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterFloat(kPropListLineHeight, &m_lineHeight);
}

void List::PruneLines() {
    // Every frame and every change asks: rows are only ever added after the
    // rows before them, so the children are walked once with the rows beside
    // them, and only when a row is not found in its order are the children
    // sorted and each row looked up.
    size_t found = 0;
    // Example: children A, X, B with lines A, B match in order, so found is 2 and nothing changes;
    // lines B, A find only B and go on to the sorted lookup.
    for (const auto& c : m_children)
        if (found < m_lines.size() && c.get() == m_lines[found])
            ++found;
    if (found == m_lines.size())
        return;
    std::vector<const BaseControl*> children;
    children.reserve(m_children.size());
    for (const auto& c : m_children) children.push_back(c.get());
    std::sort(children.begin(), children.end());
    // Rows keep their relative order; only those no longer among the children are removed.
    std::erase_if(m_lines, [&](const ControlLine* l) {
        return !std::binary_search(children.begin(), children.end(), l);
    });
}

ControlLine* List::GetLine(int index) const {
    // A -1 from GetSelectedLine falls outside the range and yields null.
    if (index < 0 || index >= GetLineCount())
        return nullptr;
    return m_lines[static_cast<size_t>(index)];
}

int List::GetSelectedLine() const {
    const BaseControl* focused = GetFocusedChild();
    // -1 when nothing is focused or when the focused child is not a row.
    for (size_t i = 0; focused && i < m_lines.size(); ++i) {
        if (m_lines[i] == focused)
            return static_cast<int>(i);
    }
    return -1;
}

int List::CountVisibleLines() const {
    // The list's height in whole rows.
    return CutToInt(std::fabs(m_bottom - m_top) / m_lineHeight);
}

int List::InsertLine(std::unique_ptr<BaseControl> control, int line, float width) {
    PruneLines();
    const int count = GetLineCount();
    // A line outside 0..count appends a new row; a line inside the range adds the control to that
    // row as a new column.
    if (line < 0 || line > count)
        line = count;
    if (line == count) {
        auto row = std::make_unique<ControlLine>(m_owner, 0);
        ControlLine* raw = row.get();
        AddChild(std::move(row), 1);
        m_lines.push_back(raw);
        // New rows are placed by index from the top; LayoutRows moves them into the visible window
        // on the next Render.
        const float top = m_top + static_cast<float>(line) * m_lineHeight;
        raw->SetRect(m_left, top, m_right, top + m_lineHeight);
        raw->Init();
    }
    m_lines[static_cast<size_t>(line)]->AddControl(std::move(control), width);
    return line;
}

BaseControl* List::GetLineControl(int line, int column) const {
    const ControlLine* row = GetLine(line);
    return row ? row->GetChildAt(column) : nullptr;
}

int List::SelectLine(int index) {
    PruneLines();
    const int count = GetLineCount();
    if (index < 0 || index >= count)
        return 0;
    ControlLine* row = m_lines[static_cast<size_t>(index)];
    // The list's focus index and the owner's focus are both set to the row.
    m_focusedChild = IndexOfChild(row);
    if (m_owner)
        m_owner->SetFocus(row);
    // Passing the list itself plays no sound in OnChildFocus, as the list is not its own child.
    OnChildFocus(this);
    m_visibleLines = CountVisibleLines();
    if (m_firstLine > index)
        m_firstLine = index;
    else if (index >= m_firstLine + m_visibleLines)
        m_firstLine = index - m_visibleLines + 1;
    // The window never starts below 0 or past count minus visible.
    m_firstLine = std::clamp(m_firstLine, 0, std::max(0, count - m_visibleLines));
    if (m_linkedControl && count > m_visibleLines)
        m_linkedControl->SetScrollFraction(static_cast<float>(m_firstLine) /
                                           static_cast<float>(count - m_visibleLines));
    return 1;
}

void List::MoveSelection(int lines) {
    const int selected = GetSelectedLine();
    SelectLine(selected < 0 ? 0 : selected + lines);
}

int List::ScrollToFraction(float fraction) {
    PruneLines();
    const int count = GetLineCount();
    // There is nothing to scroll when all rows fit; m_visibleLines holds the value from the last
    // SelectLine or LayoutRows.
    if (m_visibleLines >= count)
        return 0;
    // The fraction centres the window: 10 rows, 4 visible and 0.5 give 5 - 2 = 3 as the first
    // line.
    const int first = CutToInt(static_cast<double>(count) * fraction) - m_visibleLines / 2;
    m_firstLine = std::clamp(first, 0, std::max(0, count - m_visibleLines));
    return 1;
}

void List::CloseChildren() {
    // Rows are closed rather than removed here; the pointers are dropped at once so none is used
    // again.
    for (ControlLine* row : m_lines) row->Close();
    m_lines.clear();
}

void List::SelectWithSound(int index) {
    // Out-of-range indices and the line already selected are ignored, which is how the handlers
    // below pass -1 for no move.
    if (index < 0 || index >= GetLineCount() || index == GetSelectedLine())
        return;
    if (m_drawBorder)
        PlayUISound(kSelectSound);
    SelectLine(index);
}

void List::OnKeyDown(int key) {
    if (m_focused && !IsInactive() && IsEnabledAndOpen()) {
        PruneLines();
        const int count = GetLineCount(), selected = GetSelectedLine();
        // A page is at least one row, even for a list shorter than one line.
        const int page = std::max(1, CountVisibleLines());
        switch (key) {
            case kVkUp:
                SelectWithSound(selected > 0 ? selected - 1 : -1);
                break;
            case kVkDown:
                SelectWithSound(selected < count - 1 ? selected + 1 : -1);
                break;
            case kVkHome:
                SelectWithSound(0);
                break;
            case kVkEnd:
                SelectWithSound(count - 1);
                break;
            case kVkPageUp:
                m_firstLine = std::clamp(m_firstLine - page, 0, std::max(0, count - page));
                SelectWithSound(std::max(0, selected - page));
                break;
            case kVkPageDown:
                m_firstLine = std::clamp(m_firstLine + page, 0, std::max(0, count - page));
                SelectWithSound(std::min(count - 1, std::max(0, selected) + page));
                break;
            default:
                break;
        }
    }
    BaseControl::OnKeyDown(key);
}

void List::OnLeftButtonDown(int x, int y) {
    // The row is selected before the click goes on to the list's parent and to
    // the rows, so a double click and the screen act on the row clicked.
    if (HitTest(x, y) && !IsInactive() && IsEnabledAndOpen()) {
        PruneLines();
        for (int i = 0; i < GetLineCount(); ++i) {
            const ControlLine* row = m_lines[static_cast<size_t>(i)];
            // Hidden or inactive rows are passed over, and only the first row hit is considered.
            if (!row->IsShown() || row->IsInactive() || !row->HitTest(x, y))
                continue;
            // A click on a focusable control inside the row leaves the focus to that control
            // instead of selecting the row.
            if (!FocusTakenInside(*row, x, y))
                SelectWithSound(i);
            break;
        }
    }
    BaseControl::OnLeftButtonDown(x, y);
}

void List::OnChildMouseWheel(BaseControl* control, int forward) {
    BaseControl::OnChildMouseWheel(control, forward);
    // Only wheel turns on the list itself change the selection; a forward turn moves up one row.
    if (control != this)
        return;
    PruneLines();
    const int selected = GetSelectedLine();
    if (forward)
        SelectWithSound(selected > 0 ? selected - 1 : -1);
    else
        SelectWithSound(selected < GetLineCount() - 1 ? selected + 1 : -1);
}

void List::OnChildFocus(BaseControl* control) {
    if (control && control->GetParent() == this && m_drawBorder)
        PlayUISound(kSelectSound);
    BaseControl::OnChildFocus(control);
}

void List::OnChildDoubleClick(BaseControl* control) {
    BaseControl::OnChildDoubleClick(control);
    // The double click goes up as the list's own only while m_doubleClickSent is 0, which is then
    // set to 1.
    if (!m_doubleClickSent) {
        if (m_parent)
            m_parent->OnChildDoubleClick(this);
        m_doubleClickSent = 1;
    }
}

void List::LayoutRows() {
    m_visibleLines = CountVisibleLines();
    int slot = 0;
    for (int i = 0; i < GetLineCount(); ++i) {
        ControlLine* row = m_lines[static_cast<size_t>(i)];
        // Rows outside the window are hidden and disabled, so they take neither drawing nor input.
        if (i < m_firstLine || i >= m_firstLine + m_visibleLines) {
            row->SetVisible(0, 1);
            row->SetDisabled(1);
        } else {
            row->SetVisible(m_visible, 1);
            row->SetDisabled(IsInactive() ? 1 : 0);
        }
        // slot counts only rows in the window, so visible rows stack from the top in order; hidden
        // rows before the window sit at slot 0 and those after it just below the last visible row.
        const float y = m_top + static_cast<float>(slot) * m_lineHeight;
        row->SetRect(m_left, y, m_right, y + m_lineHeight);
        if (i >= m_firstLine && i < m_firstLine + m_visibleLines)
            ++slot;
    }
}

void List::Render(float alpha, int drawChildren, int explicitPass) {
    PruneLines();
    LayoutRows();
    BaseControl::Render(alpha, drawChildren, explicitPass);
    const BaseControl* row = GetLine(GetSelectedLine());
    UiDrawInterface* draw = Draw();
    // The selection highlight is a rectangle in the border colour over the selected row, drawn
    // after the children and only when the border is on.
    if (!IsShown() || !row || !row->IsShown() || m_explicitRender != explicitPass || !draw ||
        !m_drawBorder)
        return;
    const UiRect p = row->GetPixelRect();
    draw->Blit(-1, p.left, p.top, p.right, p.bottom, WithOpacity(m_colorBorder, alpha));
}

SingleList::SingleList(UIManagerBase* owner, int id) : List(owner, id) {
    // The single list fills its rect with one row, so the line height property is not offered.
    m_properties.Remove(kPropListLineHeight);
}

void SingleList::Render(float alpha, int drawChildren, int explicitPass) {
    PruneLines();
    for (ControlLine* row : m_lines) {
        // Every row is hidden and disabled first; then only the selected row is shown, across the
        // full rect.
        row->SetVisible(0, 1);
        row->SetDisabled(1);
    }
    ControlLine* row = GetLine(GetSelectedLine());
    // With no selected row nothing is drawn, not even the base control's children.
    if (!row)
        return;
    row->SetRect(m_left, m_top, m_right, m_bottom);
    row->SetVisible(IsShown() ? 1 : 0, 1);
    row->SetDisabled(IsInactive() ? 1 : 0);
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

#pragma once
// A list of rows (ControlLine children) laid out one below the other at a fixed
// relative row height, showing the rows that fit from its first visible row on,
// with one selected row (the focused child), keyboard, wheel and scroll-bar
// scrolling, a highlight box over the selected row and the selection sound (both
// switched on by the list's DrawBorder; ColorBorder is the highlight colour).
// A click selects the row under it: a cell that takes the focus selects its row
// through the focus, a click on any other part of a row selects it here.
// SingleList shows only the selected row, in its own rectangle: a value picker.
#include <memory>
#include <vector>

#include "gui/BaseControl.h"

class ControlLine;

class List : public BaseControl {
public:
    List(UIManagerBase* owner, int id);
    int GetType() const override { return kControlList; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void CloseChildren() override;
    void OnChildDoubleClick(BaseControl* control) override;
    void OnChildFocus(BaseControl* control) override;
    void OnChildMouseWheel(BaseControl* control, int forward) override;
    void OnDoubleClick() override { m_doubleClickSent = 0; }
    void OnKeyDown(int key) override;
    void OnLeftButtonDown(int x, int y) override;
    void MoveSelection(int lines) override;
    int ScrollToFraction(float fraction) override;
    virtual BaseControl* GetLineControl(int line, int column) const;

    // Puts the control into row `line` (below 0: a new row at the end) as a new
    // column; answers the row used.
    int InsertLine(std::unique_ptr<BaseControl> control, int line, float width);
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    ControlLine* GetLine(int index) const;
    // 0 when the index is out of range.
    int SelectLine(int index);
    // The selected row, -1 when none.
    int GetSelectedLine() const;
    // Leaves no row selected.
    void ClearSelection() { m_focusedChild = -1; }
    int GetFirstLine() const { return m_firstLine; }
    int GetVisibleLines() const { return m_visibleLines; }
    float GetLineHeight() const { return m_lineHeight; }

protected:
    int CountVisibleLines() const;
    // Forgets rows that are no longer children (deleted after being closed).
    void PruneLines();
    void LayoutRows();
    // Plays the selection sound (when the list draws its highlight) and selects.
    void SelectWithSound(int index);

    std::vector<ControlLine*> m_lines;  // rows, also owned as children
    float m_lineHeight = 0.04f;
    int32_t m_firstLine = 0;
    int32_t m_visibleLines = -1;
    int32_t m_doubleClickSent = 0;
};

class SingleList : public List {
public:
    SingleList(UIManagerBase* owner, int id);
    int GetType() const override { return kControlSingleList; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
};

#pragma once
// CKeyBindControl: one key of one game control on the controls settings page.
// Focus it and press Enter, or double-click it, then press the new key: the key
// is read straight from the engine's input while the rest of the interface is
// disabled. The keys the game keeps for itself (the function keys, 25 and 41) are
// refused; Escape, the focus lost or a click outside the cell end the capture
// without a change; Delete clears the key. A key taken by another cell leaves
// that cell, so no key is bound twice.
//
// The cell keeps the control and the slot it shows, never a pointer into the
// profile: every read and write goes to the selected profile of the moment
// (nothing when none is selected), and a write reaches a game running behind
// the page at its next frame.
#include <string>
#include <vector>

#include "gui/Text.h"

class UIManager;

// Whether a captured key code is one of the mouse's buttons. A button pressed
// with the pointer over the capturing cell is bound; pressed anywhere else it
// ends the capture and the binding stays as it was.
bool IsMouseButtonKey(int code);

// Whether a captured key code may be bound: every code from 0 on but the
// function keys (59-68, 87, 88), 25 and 41.
bool IsBindableKey(int code);

// A key code as the page shows it: "-" for none (a negative code), else the
// language's own name of the engine's key name ("[Key_Desc_LEFT_SHIFT]", "L Shift"
// in English), else the engine's key name ("LEFT_SHIFT"), else the code's number.
std::string KeyBindingText(int code);

class CKeyBindControl : public Text {
public:
    CKeyBindControl(UIManagerBase* owner, int id);
    ~CKeyBindControl() override;

    void Render(float alpha, int drawChildren, int explicitPass) override;
    void OnChildDoubleClick(BaseControl* control) override;
    void OnKeyDown(int key) override;

    // Shows control `action`'s key in slot 0 or 1.
    void Bind(int action, int slot);
    void SetCapturing(int on);
    int IsCapturing() const { return m_capturing; }
    int GetAction() const { return m_action; }
    int GetSlot() const { return m_slot; }
    // The bound key code, -1 for none (or no selected profile).
    int GetBinding() const;
    void SetBinding(int code);
    // Takes a captured key: refused (0) for a key that may not be bound, else
    // it leaves every other cell that had it, becomes this cell's, and capturing
    // ends (1).
    int TakeKey(int code);
    // "??" while capturing, "-" without a key, else the key's name.
    void RefreshText();

    // Every cell that exists, in the order they were made.
    static const std::vector<CKeyBindControl*>& All();

private:
    UIManager& Ui() const;
    // Whether the interface's pointer lies over the cell.
    bool IsPointerOver() const;

    int m_action = -1;
    int m_slot = -1;
    int m_capturing = 0;
};

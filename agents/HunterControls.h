#pragma once
// CHunterControls: what the local hunter read of the player's controls this frame
// and the frame before: the 29 game controls (kGameControls, through the match
// controller's bindings), the function keys F1..F10, the digit keys 1..9, and the mouse axes and
// wheel. A press is the change of a value from 0 to non-zero between two frames.
#include <cstdint>

#include "common/ControlBinding.h"

class CHunterHost;

// Raw input codes the hunter reads besides the controls.
enum HunterInput : int {
    kInputDigit1 = 2,  // the digit keys 1..9 are 2..10
    kInputF1 = 59,     // F1..F10 are 59..68
    kInputMouseX = 244,
    kInputMouseY = 245,
    kInputMouseWheel = 246,
    kInputRise = 241,  // a further raw input added to the upward movement
};

class CHunterControls {
public:
    static constexpr int kDigitCount = 9;
    static constexpr int kFunctionKeyCount = 10;

    // Moves this frame's values to the previous frame and reads the new ones.
    void Sample(CHunterHost& host);
    // Every control value of this frame and the previous one = value.
    void SetAll(int32_t value);

    // This frame's value of a control; 0 outside 0..28.
    int32_t Value(int control) const;
    bool Held(int control) const { return Value(control) != 0; }
    // Whether the control went from 0 to non-zero.
    bool Edge(int control) const;
    // A press of a control: an edge, never on another peer's copy of the hunter, and
    // while a taunt runs only of "Change Camera". The hunter tells the controls
    // whether its copy is its player's own (at Init) and its taunts whether one runs.
    bool Pressed(int control) const {
        return m_ownCopy && (!m_heldByTaunt || control == kControlChangeCamera) && Edge(control);
    }
    void SetOwnCopy(bool own) { m_ownCopy = own; }
    void SetHeldByTaunt(bool held) { m_heldByTaunt = held; }
    // The digit key k (1..9) and the function key n (1..10): held, and pressed.
    bool DigitPressed(int k) const;
    bool FunctionKeyHeld(int n) const;
    // The mouse axes and wheel of this frame (signed amounts).
    int32_t MouseX() const { return m_mouseX; }
    int32_t MouseY() const { return m_mouseY; }
    int32_t Wheel() const { return m_wheel; }

private:
    int32_t m_now[kGameControlCount] = {};
    int32_t m_before[kGameControlCount] = {};
    int32_t m_keysNow[kFunctionKeyCount] = {};
    int32_t m_keysBefore[kFunctionKeyCount] = {};
    int32_t m_digitsNow[kDigitCount] = {};
    int32_t m_digitsBefore[kDigitCount] = {};
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    int32_t m_wheel = 0;
    bool m_ownCopy = false;
    bool m_heldByTaunt = false;
};

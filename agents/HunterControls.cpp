/*
 * Reads the host's game controls, function keys and digit keys once per frame, first copying each
 * current value into its "before" slot so a press can be found as a rise from 0 to non-zero
 * between two samples. The mouse axes and wheel keep no history and are simply overwritten. Digits
 * and function keys are numbered from 1 by callers but stored from index 0.
 */
#include "agents/HunterControls.h"

#include "agents/HunterHost.h"

void CHunterControls::Sample(CHunterHost& host) {
    for (int c = 0; c < kGameControlCount; ++c) {
        m_before[c] = m_now[c];
        m_now[c] = host.GetControlValue(c);
    }
    for (int n = 0; n < kFunctionKeyCount; ++n) {
        m_keysBefore[n] = m_keysNow[n];
        m_keysNow[n] = host.GetInputValue(kInputF1 + n);
    }
    for (int k = 0; k < kDigitCount; ++k) {
        m_digitsBefore[k] = m_digitsNow[k];
        m_digitsNow[k] = host.GetInputValue(kInputDigit1 + k);
    }
    m_mouseX = host.GetInputValue(kInputMouseX);
    m_mouseY = host.GetInputValue(kInputMouseY);
    m_wheel = host.GetInputValue(kInputMouseWheel);
}

// Giving both frames the same value leaves no edges: after SetAll(1), Edge stays false until a
// control falls to 0 and rises again.
void CHunterControls::SetAll(int32_t value) {
    for (int c = 0; c < kGameControlCount; ++c) m_now[c] = m_before[c] = value;
}

int32_t CHunterControls::Value(int control) const {
    return control >= 0 && control < kGameControlCount ? m_now[control] : 0;
}

bool CHunterControls::Edge(int control) const {
    if (control < 0 || control >= kGameControlCount)
        return false;
    return m_now[control] != 0 && m_before[control] == 0;
}

bool CHunterControls::DigitPressed(int k) const {
    if (k < 1 || k > kDigitCount)
        return false;
    return m_digitsNow[k - 1] != 0 && m_digitsBefore[k - 1] == 0;
}

bool CHunterControls::FunctionKeyHeld(int n) const {
    return n >= 1 && n <= kFunctionKeyCount && m_keysNow[n - 1] != 0;
}

/*
 * Keeps one binding cell per shown key slot, plus a shared list of every live cell that TakeKey
 * walks so that a key stays in one cell only. SetCapturing starts and ends a capture: it disables
 * the active screen and switches the manager's key capture. While a capture runs, Render polls the
 * engine's input each frame and hands a key to TakeKey, which writes it into the selected profile.
 */
#include "screens/menu/KeyBindControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/ProgramContext.h"
#include "engine/core/IndexedText.h"
#include "engine/gfx/Input.h"
#include "gui/VirtualKeys.h"
#include "profile/PlayerProfile.h"
#include "screens/Screen.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

constexpr int kBindScanEscape = 1;

// The list is a function-local static filled by the constructor and emptied by the destructor, so
// it holds only live cells.
std::vector<CKeyBindControl*>& KeyBindCells() {
    static std::vector<CKeyBindControl*> cells;
    return cells;
}

}  // namespace

bool IsMouseButtonKey(int code) {
    return code == kKeyMouseLeft || code == kKeyMouseRight || code == kKeyMouseMiddle;
}

// A negative code means no key and is refused.
bool IsBindableKey(int code) {
    if (code < 0)
        return false;
    if (code >= 59 && code <= 68)  // F1-F10
        return false;
    return code != 87 && code != 88 && code != 25 && code != 41;
}

const std::vector<CKeyBindControl*>& CKeyBindControl::All() {
    return KeyBindCells();
}

CKeyBindControl::CKeyBindControl(UIManagerBase* owner, int id) : Text(owner, id) {
    KeyBindCells().push_back(this);
}

CKeyBindControl::~CKeyBindControl() {
    // The capture ends before the cell leaves the list, so the screen behind is enabled and key
    // capture is released.
    if (m_capturing)
        SetCapturing(0);
    auto& cells = KeyBindCells();
    cells.erase(std::remove(cells.begin(), cells.end(), this), cells.end());
}

UIManager& CKeyBindControl::Ui() const {
    return *UiOf(*this);
}

bool CKeyBindControl::IsPointerOver() const {
    return m_owner && HitTest(m_owner->GetCursorX(), m_owner->GetCursorY());
}

void CKeyBindControl::Bind(int action, int slot) {
    m_action = action;
    m_slot = slot;
    RefreshText();
}

int CKeyBindControl::GetBinding() const {
    // An action or slot out of range, or a cell without an owner, reads as no key.
    if (m_action < 0 || m_action >= kGameControlCount || m_slot < 0 || m_slot > 1 || !GetOwner())
        return -1;
    const CPlayerProfile* profile = Ui().Services().GetSelectedProfile();
    if (!profile)
        return -1;
    const ControlBinding& b = profile->controls[static_cast<size_t>(m_action)];
    return m_slot == 0 ? b.primary : b.secondary;
}

void CKeyBindControl::SetBinding(int code) {
    if (m_action < 0 || m_action >= kGameControlCount || m_slot < 0 || m_slot > 1 || !GetOwner())
        return;
    CPlayerProfile* profile = Ui().Services().GetSelectedProfile();
    if (!profile)
        return;
    ControlBinding& b = profile->controls[static_cast<size_t>(m_action)];
    (m_slot == 0 ? b.primary : b.secondary) = code;
    // A game that runs behind the page plays on with the new key at once.
    Ui().Services().UseSelectedControls();
}

void CKeyBindControl::SetCapturing(int on) {
    // Any non-zero value counts as 1, so a repeated call with the same state changes nothing and
    // plays no sound.
    on = on ? 1 : 0;
    if (on == m_capturing)
        return;
    m_capturing = on;
    UIManager& ui = Ui();
    BaseControl* root = ui.GetActiveScreen();
    if (on) {
        PlayUISound(1);
        if (root)
            root->Disable();
    } else if (root) {
        root->Enable();
    }
    // Key capture and the reverse-tab lock follow the capture state both ways.
    ui.SetKeyCapture(on);
    ui.SetReverseTabLock(on);
    RefreshText();
}

int CKeyBindControl::TakeKey(int code) {
    // A refused key returns 0 and the capture goes on, so Render keeps waiting for another key.
    if (!IsBindableKey(code) || code == kBindScanEscape)
        return 0;
    // Other cells that hold the code are cleared first. For example, if cell A has code 30 and
    // cell B takes 30, A shows "-" and B shows the key.
    for (CKeyBindControl* other : KeyBindCells())
        if (other != this && other->GetBinding() == code)
            other->SetBinding(-1);
    PlayUISound(1);
    SetBinding(code);
    SetCapturing(0);
    return 1;
}

std::string KeyBindingText(int code) {
    if (code < 0)
        return "-";
    const CInput* input = GetGameInput();
    const char* name = input ? input->GetKeyString(code) : nullptr;
    const std::string text = name ? name : std::to_string(code);
    // The language may give the key a name of its own.
    const std::string key = "[Key_Desc_" + text + "]";
    const CIndexedText* texts = Program().languageTexts.get();
    const char* own = texts ? texts->GetText(key.c_str()) : nullptr;
    return own ? own : text;
}

void CKeyBindControl::RefreshText() {
    const std::string text = m_capturing ? "??" : KeyBindingText(GetBinding());
    // SetText runs only when the text has changed, since RefreshText runs every frame.
    if (text != GetText())
        SetText(text.c_str());
}

void CKeyBindControl::Render(float alpha, int drawChildren, int explicitPass) {
    // Losing focus ends a capture without a change.
    if (m_capturing && !m_focused)
        SetCapturing(0);
    if (m_capturing) {
        // The pulse scales alpha between 0.5 and 1.0: at clock 0 the factor is 1.0, and near 0.39
        // seconds it is 0.5.
        alpha *= std::fabs(std::cos(4.0f * Ui().GetClock())) * 0.5f + 0.5f;
        if (CInput* input = GetGameInput()) {
            // CaptureKey is polled once per frame; a negative code means no key yet.
            const int code = input->CaptureKey();
            if (code >= 0 && IsMouseButtonKey(code) && !IsPointerOver())
                SetCapturing(0);  // a click elsewhere gives up, the key unchanged
            else if (code >= 0)
                TakeKey(code);
        }
    }
    RefreshText();
    Text::Render(alpha, drawChildren, explicitPass);
}

void CKeyBindControl::OnChildDoubleClick(BaseControl* control) {
    // Only a double-click on the cell itself starts a capture.
    if (control == this && !m_capturing)
        SetCapturing(1);
    Text::OnChildDoubleClick(control);
}

void CKeyBindControl::OnKeyDown(int key) {
    Text::OnKeyDown(key);
    if (!m_focused)
        return;
    // While a capture runs, only Escape is handled here; the new key arrives through Render's
    // poll.
    if (m_capturing) {
        if (key == kVkEscape)
            SetCapturing(0);
        return;
    }
    if (IsInactive() || !IsEnabledAndOpen())
        return;
    if (key == kVkEnter) {
        SetCapturing(1);
    } else if (key == kVkDelete) {
        PlayUISound(1);
        SetBinding(-1);
        RefreshText();
    }
}

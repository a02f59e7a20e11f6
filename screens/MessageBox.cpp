/*
 * Implements the message-box overlay. ShowMessageBox builds a box from a screen script, hands it
 * to the UI manager as an overlay, fills its two texts, lays it out and traces it, or only queues
 * it when a delay is given. Once shown, the box answers keys in OnKeyDown by pressing its own
 * buttons, and OnCommand carries each button's action out through the UI manager's services or the
 * main menu. Update closes the connecting box when the manager stops connecting and closes
 * immediate boxes at their first update.
 */
#include "screens/MessageBox.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/VirtualKeys.h"
#include "platform/ModuleFile.h"
#include "platform/ShellExecute.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/MainMenuScreen.h"

namespace {

// Presses a button only if the box holds it, so callers can try several ids and act on whichever
// exists.
void PressChild(BaseControl& box, int id) {
    if (BaseControl* button = box.FindControl(id, 1))
        box.OnCommand(button);
}

void SetText(BaseControl& box, int id, const char* text) {
    // A null text leaves the script's own text as it is.
    if (text == nullptr)
        return;
    if (auto* control = dynamic_cast<TextControl*>(box.FindControl(id, 1)))
        control->SetText(text);
}

}  // namespace

void CMessageBoxScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    UIManager* ui = UiOf(*this);
    // The connecting box has no button to wait for: it closes itself once the UI manager no longer
    // reports connecting.
    if (GetId() == IDC_SCREEN_QR_MESSAGE_CONNECTING && ui && !ui->IsConnecting())
        Close();
    if (m_immediate)
        Close();
}

void CMessageBoxScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    // Both buttons are tried in turn; a box holding both would have both pressed.
    if (key == kVkEnter) {
        PressChild(*this, IDC_BUTTON_QR_MESSAGE_OK);
        PressChild(*this, IDC_BUTTON_QR_PLAYER_NOWEAPON_HUNT);
    } else if (key == kVkEscape && GetId() == IDC_SCREEN_QR_MESSAGE_CONNECTING) {
        UIManager* ui = UiOf(*this);
        // Escape abandons the connection only while one is under way; the box itself closes on a
        // later update once connecting has ended.
        if (ui && ui->IsConnecting())
            ui->Services().ExecuteCommand(CmdMatchFinish, nullptr);
    } else if (key == kVkEscape) {
        // Escape closes a box as its closing button does (the first one it has).
        for (int id : {IDC_BUTTON_QR_MAPS_CLOSE, IDC_BUTTON_QR_FORBIDDEN_CANCEL,
                       IDC_BUTTON_QR_PLAYER_NOWEAPON_CLOSE, IDC_BUTTON_QR_MESSAGE_OK})
            if (BaseControl* button = FindControl(id, 1)) {
                OnCommand(button);
                break;
            }
    }
}

void CMessageBoxScreen::StartDownloader() {
    char path[1024] = {};
    // The downloader is looked for in the executable's own folder: the path is cut at its last
    // backslash, and with no backslash the folder is empty.
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    const size_t slash = folder.find_last_of('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    const std::string program = folder + "\\DozUveroriv.exe";
    const intptr_t answer = ShellExecuteA(nullptr, "open", program.c_str(), "-QRWONECustomMaps",
                                          folder.c_str(), SW_HIDE);
    UIManager* ui = UiOf(*this);
    // ShellExecuteA answers a value above 32 on success; then the box closes and the main menu
    // quits the program.
    if (answer > 32) {
        Close();
        if (CMainMenuScreen* menu = ui ? ui->GetMainMenu() : nullptr)
            menu->QuitProgram();
        return;
    }
    // On failure this box stays open and an error box is shown over it.
    ShowMessageBox("QR_ErrorDownloadCustomMaps.sss", nullptr, nullptr, 0, 0.0f);
}

void CMessageBoxScreen::OnCommand(BaseControl* control) {
    UIManager* ui = UiOf(*this);
    CMainMenuScreen* menu = ui ? ui->GetMainMenu() : nullptr;
    // A null control is treated as id 0 and only reaches the base handler.
    switch (control ? control->GetId() : 0) {
        case IDC_BUTTON_QR_FORBIDDEN_CANCEL:
        case IDC_BUTTON_QR_MAPS_CLOSE:
        case IDC_BUTTON_QR_MESSAGE_OK:
        case IDC_BUTTON_QR_PLAYER_NOWEAPON_CLOSE:
            Close();
            break;
        case IDC_BUTTON_QR_HOST_ANYWAY:
            if (ui)
                ui->Services().RequestHosting();
            Close();
            break;
        case IDC_BUTTON_QR_MAPS_DOWNLOAD:
            // Without the main menu the download button does nothing and the box stays open.
            if (menu)
                StartDownloader();
            break;
        case IDC_BUTTON_QR_NOTALLOWED_EQUIP:
            // Close comes first, so the box goes away even when there is no main menu to act.
            Close();
            if (menu)
                menu->GoToScreen(kPageEquip);
            break;
        case IDC_BUTTON_QR_NOTALLOWED_HUNT:
            Close();
            if (menu)
                menu->StartHunt(1, 0);
            break;
        case IDC_BUTTON_QR_PLAYER_NOWEAPON_HUNT:
            Close();
            if (menu)
                menu->StartHunt(0, 0);
            break;
        default:
            break;
    }
    // Every command, handled here or not, also reaches the base control.
    BaseControl::OnCommand(control);
}

CMessageBoxScreen* ShowMessageBox(const char* script, const char* firstText, const char* secondText,
                                  int immediate, float delay) {
    UIManager* ui = GetUIManager();
    if (ui == nullptr || script == nullptr)
        return nullptr;
    // A delayed box stores copies of its texts, with null turned into empty, so the caller's
    // buffers need not outlive the call; nothing is built until the delay runs out.
    if (delay > 0.0f) {
        UIManager::DelayedBox box;
        box.script = script;
        box.first = firstText ? firstText : "";
        box.second = secondText ? secondText : "";
        box.immediate = immediate;
        box.delay = delay;
        ui->QueueDelayedBox(std::move(box));
        return nullptr;
    }
    auto box = std::make_unique<CMessageBoxScreen>(ui, 0);
    // A failed build or Init drops the box with its unique_ptr, so nothing is added to the
    // overlays.
    if (!box->BuildScreen(GetScreenScriptPath(script))) {
        if (CLog* log = GetGameLog())
            log->Error("Error loading message box script \"%s\".", script);
        return nullptr;
    }
    if (!box->Init()) {
        if (CLog* log = GetGameLog())
            log->Error("Error initiating message box screen.");
        return nullptr;
    }
    box->SetImmediate(immediate);
    // The raw pointer is taken before ownership moves to the UI manager; it is what the rest of
    // this function uses and what the caller gets back.
    CMessageBoxScreen* shown = box.get();
    ui->AddOverlay(std::move(box));
    // The texts are set after the box joins the overlays and before LayoutControl, so the layout
    // sees them.
    SetText(*shown, IDC_TEXT_QR_MESSAGE_TEXT, firstText);
    SetText(*shown, IDC_TEXT_QR_MESSAGE_TITLE, secondText);
    ui->LayoutControl(shown);
    TraceInterface("opened", "message box", shown->GetName().c_str());
    if (firstText && *firstText)
        if (CLog* log = GetGameLog()) {
            // What it says, as one line whatever the text holds.
            std::string said;
            AppendVisibleText(said, firstText, std::strlen(firstText));
            log->Debug("[ui] message box says \"%s\"", said.c_str());
        }
    // An immediate box is drawn and presented now, because its first update will close it.
    if (immediate)
        PresentInterfaceNow(*ui);
    return shown;
}

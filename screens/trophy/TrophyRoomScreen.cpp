/*
 * Runs the trophy room screen over the scene that the UI manager keeps. Init builds the
 * information panel, takes the scene and fills the name and measurement texts. Each Render
 * highlights the current row and column buttons, moves the camera toward the current stand's
 * camera helper and draws scene 0 before the controls. Keys, buttons and drags change the scene's
 * current stand, its selection or a trophy's turn, and each of these changes runs ShowInfo so that
 * the panel and m_trophyShown follow it. Delete and export open a box over the disabled screen,
 * and the screen is enabled again when the box closes.
 */
#include "screens/trophy/TrophyRoomScreen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "agents/TrophyRecord.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/NameUtils.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "match/PlayerView.h"
#include "profile/PlayerProfile.h"
#include "screens/InterfaceTrace.h"
#include "screens/MessageBox.h"
#include "screens/ShellServices.h"
#include "screens/TopLevelScreens.h"
#include "screens/UIManager.h"
#include "screens/trophy/TrophyInfoPanel.h"
#include "screens/trophy/TrophyRoomScene.h"

namespace {

constexpr float kRoomBoxFade = 0.1f;
constexpr float kRoomCameraFov = 60.0f;
constexpr float kRoomCameraRate = 2.0f;  // of the remaining way per second
// Distance from the camera place under which the camera counts as arrived; MoveCamera compares it
// squared, so against 0.0025.
constexpr float kRoomCameraArrived = 0.05f;
constexpr int kRoomExportNameLength = 40;
constexpr const char* kRoomInfoScript = "QR_TrophyRoomInfo.sss";
constexpr const char* kRoomMusic = "Media\\Trophy Room.wav";
// Indexed by stand (row x 3 + column), so a stand's prefix names its species and class: stand 4
// (row 1, column 1) gives "BTNT_".
constexpr const char* kRoomClassPrefixes[kTrophyStandCount] = {
    "WTT_", "WTNT_", "WTA_", "BTT_", "BTNT_", "BTA_", "MDT_", "MDNT_", "MDA_"};
// Indexed by row in the scene's numbering; Render gives a background only to the button whose
// index equals the current row.
constexpr int kRoomRowButtons[3] = {IDC_BUTTON_QR_TROPHY_ROOM_WHITETAIL,
                                    IDC_BUTTON_QR_TROPHY_ROOM_BLACKTAIL,
                                    IDC_BUTTON_QR_TROPHY_ROOM_MULEDEER};
// Indexed by column in the scene's numbering, lit the same way as the row buttons.
constexpr int kRoomColumnButtons[3] = {IDC_BUTTON_QR_TROPHY_ROOM_TYPICAL,
                                       IDC_BUTTON_QR_TROPHY_ROOM_NONTYPICAL,
                                       IDC_BUTTON_QR_TROPHY_ROOM_ANTLERLESS};

// The engine interface serves as the room's world services, both for moving the camera and for
// drawing scene 0.
CWorldServices* RoomWorld() {
    return GetEngineInterface();
}

}  // namespace

CTrophyRoomScreen::CTrophyRoomScreen(UIManager* ui) : CScreen(ui, 0) {}

CTrophyRoomScreen::~CTrophyRoomScreen() {
    // The qualified call runs this class's version, which releases the scene's room and trophies
    // before the base class deletes the children.
    CTrophyRoomScreen::DeleteChildren();
}

int CTrophyRoomScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // The information panel is a child screen of its own, built from its script; if it cannot be
    // built or initialised, Init returns 0.
    auto info = std::make_unique<BaseControl>(GetOwner(), 0);
    if (!info->BuildScreen(GetScreenScriptPath(kRoomInfoScript)) || !info->Init()) {
        if (CLog* log = GetGameLog())
            log->Error("Erro loading trophy info screen %s", kRoomInfoScript);
        return 0;
    }
    AddChild(std::move(info), 1);
    // The scene belongs to the UI manager for the whole run; the screen only borrows it and
    // releases its contents in DeleteChildren.
    m_scene = &Ui().GetTrophyRoomScene();
    if (CPlayerProfile* profile = Shell().GetSelectedProfile())
        if (auto* name = dynamic_cast<TextControl*>(FindControl(IDC_TEXT_QR_TROPHY_HUNTER_NAME, 1)))
            name->SetText(profile->playerName.c_str());
    BuildMeasurementList(*this);
    // ShowInfo sets m_trophyShown, which Render uses to decide whether the panel is visible.
    ShowInfo();
    // The export name field is capped at 40 characters here, and again whenever the export box is
    // opened.
    if (auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_TROPHY_EXPORT, 1)))
        input->SetMaxLength(kRoomExportNameLength);
    Shell().SetMusicStreamFile(kRoomMusic);
    return 1;
}

void CTrophyRoomScreen::ShowInfo() {
    // Without a scene no trophy counts as shown, so the panel stays hidden.
    m_trophyShown = m_scene ? ShowTrophyInfo(*this, *m_scene, m_scene->GetStandIndex()) : 0;
    CLog* log = GetGameLog();
    if (!m_trophyShown || log == nullptr)
        return;
    // What the panel tells of the shown trophy, for a reader of the debug log.
    std::string told;
    for (const int id : {IDC_TEXT_QR_TROPHY_INFO_GENDER, IDC_TEXT_QR_TROPHY_INFO_WEIGHT,
                         IDC_TEXT_QR_TROPHY_INFO_DATE, IDC_TEXT_QR_TROPHY_INFO_LOCATION,
                         IDC_TEXT_QR_TROPHY_INFO_FINAL_SCORE})
        if (auto* text = dynamic_cast<TextControl*>(FindControl(id, 1)))
            told += std::string(told.empty() ? "" : " | ") + text->GetText();
    log->Debug("[ui] trophy room panel: %s", told.c_str());
}

void CTrophyRoomScreen::MoveCamera() {
    CWorldServices* world = RoomWorld();
    vec3 target;
    mat3 frame;
    const int stand = m_scene->GetStandIndex();
    // Without a stand (a trophy of another species was listed last) the camera
    // stays where it is.
    if (world == nullptr || !m_scene->FindRoomNode(TrophyStandCameraNode(stand), &target, &frame))
        return;
    world->SelectScene(0);
    // Each frame the camera covers a share of the remaining way that grows with the frame time,
    // capped at all of it. A 0.016 s frame gives t = 0.032 (3.2% of the way); a frame of 0.5 s or
    // longer puts the camera on the target.
    const float t = std::min(1.0f, kRoomCameraRate * Ui().GetFrameTime());
    vec3 position;
    // The position moves linearly, while the orientation turns through quaternions, so both close
    // in on the goal over successive frames.
    InterpolP3D(world->GetCameraPosition(), target, t, &position);
    mat3 goal;
    // The goal frame uses the helper's N axis as the view direction and its V axis as up.
    CreateUVNFromDirUp(&goal, frame.n, frame.v);
    quat from, to, between;
    UVNToQuaternion(world->GetCameraOrientation(), &from);
    UVNToQuaternion(goal, &to);
    InterpolateQuaternions(from, to, t, &between);
    mat3 orientation;
    QuaternionToUVN(between, &orientation);
    world->SetCameraPosition(position);
    world->SetCameraOrientation(orientation);
    world->SetCameraFOV(kRoomCameraFov);
    vec3 left = target - position;
    // The arrival line is written once per arrival: m_cameraArrived keeps the last stand logged,
    // so staying at a stand writes nothing more.
    if (m_cameraArrived != stand && Vec3Dot(left, left) < kRoomCameraArrived * kRoomCameraArrived) {
        m_cameraArrived = stand;
        if (CLog* log = GetGameLog())
            log->Debug("[ui] trophy room camera at \"%s\"", TrophyStandCameraNode(stand));
    }
}

void CTrophyRoomScreen::Render(float alpha, int drawChildren, int explicitPass) {
    // The room is drawn only on the normal pass of a visible screen and only when the room model
    // loaded; the controls below are drawn in any case.
    if (alpha != 0.0f && m_scene && m_scene->GetRoomObject() >= 0 && explicitPass == 0) {
        for (int i = 0; i < 3; ++i) {
            if (BaseControl* b = FindControl(kRoomRowButtons[i], 1))
                b->Properties().SetBool(kPropDrawBackground, m_scene->GetRow() == i ? 1 : 0);
            if (BaseControl* b = FindControl(kRoomColumnButtons[i], 1))
                b->Properties().SetBool(kPropDrawBackground, m_scene->GetColumn() == i ? 1 : 0);
        }
        MoveCamera();
        if (CWorldServices* world = RoomWorld()) {
            world->SelectScene(0);
            world->DrawScene();
        }
    }
    if (BaseControl* panel = FindControl(IDC_SCREEN_QR_TROPHY_INFO, 1)) {
        const int shown = m_infoEnabled && m_trophyShown ? 1 : 0;
        // Visibility is changed only when it differs. The panel shows only while F9 leaves it
        // enabled and a trophy is shown.
        if (panel->IsVisible() != (shown != 0))
            panel->SetVisible(shown, 0);
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

void CTrophyRoomScreen::DeleteChildren() {
    // Releasing frees the room and every stand's trophy; the scene object itself stays with the UI
    // manager.
    if (m_scene)
        m_scene->Release();
    m_scene = nullptr;
    // The delete box is among the children deleted below, so its pointer is cleared first.
    m_deleteBox = nullptr;
    BaseControl::DeleteChildren();
}

void CTrophyRoomScreen::ChangeStand(int stand) {
    m_scene->SetStandIndex(stand);
    ShowInfo();
    if (CLog* log = GetGameLog())
        log->Debug("[ui] trophy room stand %d", m_scene->GetStandIndex());
}

bool CTrophyRoomScreen::Browse(int step) {
    const int stand = m_scene->GetStandIndex();
    // Stand 9 (no stand) has no trophies to browse.
    if (stand < 0 || stand >= kTrophyStandCount)
        return false;
    TrophyStand& s = m_scene->Stand(stand);
    const int count = static_cast<int>(s.trophies.size());
    if (count == 0)
        return false;
    // Browsing clamps and does not wrap. With 3 trophies and selection 2, step +1 gives 2 again
    // and returns false. A stand at selection -1 given step -1 moves to 0.
    const int next = std::clamp(s.selection + step, 0, count - 1);
    if (next == s.selection)
        return false;
    s.selection = next;
    // Only this stand is rebuilt, without force, because its selection has changed.
    m_scene->BuildStandModels(stand, 0);
    ShowInfo();
    if (CLog* log = GetGameLog())
        log->Debug("[ui] trophy room stand %d shows %d of %d", stand, next + 1, count);
    return true;
}

void CTrophyRoomScreen::DeleteSelectedTrophy() {
    // Profiles are saved only when a trophy was actually removed; the panel is refreshed in either
    // case.
    if (m_scene && m_scene->DeleteSelected()) {
        if (CLog* log = GetGameLog())
            log->Debug("[ui] trophy room deleted a trophy of stand %d", m_scene->GetStandIndex());
        Shell().ExecuteCommand(CmdSaveProfiles, nullptr);  // the deletion is kept
    }
    ShowInfo();
}

void CTrophyRoomScreen::AskDelete() {
    // Only one delete box at a time, and only when the current stand shows a trophy.
    if (m_deleteBox || m_scene == nullptr ||
        m_scene->SelectedTrophy(m_scene->GetStandIndex()) == nullptr)
        return;
    // The screen is disabled before the box is built, so the failure path below has to enable it
    // again.
    Disable();
    auto box = std::make_unique<BaseControl>(GetOwner(), 0);
    if (!box->BuildScreen(GetScreenScriptPath("QR_DeleteTrophy.sss")) || !box->Init()) {
        // Without its question the trophy is kept: nothing is deleted unasked.
        Enable();
        LogGameError("Could not load trophy deletion confirmation screen");
        ShowMessageBox("QR_MessageBox.sss", Localize("[Error_deleting_trophy]"),
                       Localize("[error_title]"), 0, 0.0f);
        return;
    }
    // The raw pointer is kept before ownership moves into the box list; OnChildFadeEnd closes the
    // box and clears this pointer.
    m_deleteBox = box.get();
    box->Fade(kFadeIn, kRoomBoxFade);
    AddBox(std::move(box));
    // The box takes the input while this screen is disabled.
    m_deleteBox->Enable();
    TraceInterface("opened", "box", m_deleteBox->GetName().c_str());
    // Focus starts on the keep button.
    if (BaseControl* keep = m_deleteBox->FindControl(IDC_BUTTON_QR_CONFIRM_TROPHY_KEEP, 1))
        GetOwner()->SetFocus(keep);
}

void CTrophyRoomScreen::OpenExport() {
    const TrophyRecord* trophy =
        m_scene ? m_scene->SelectedTrophy(m_scene->GetStandIndex()) : nullptr;
    // Only one export box at a time, and a stand with no shown trophy has nothing to export.
    if (trophy == nullptr || FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1))
        return;
    auto box = std::make_unique<BaseControl>(GetOwner(), 0);
    // A box that cannot be built leaves the screen enabled, because Disable is called only after
    // this point.
    if (!box->BuildScreen(GetScreenScriptPath("QR_TrophyExport.sss")) || !box->Init())
        return;
    BaseControl* made = box.get();
    Disable();
    AddBox(std::move(box));
    made->Enable();
    TraceInterface("opened", "box", made->GetName().c_str());
    auto* input = dynamic_cast<TextInput*>(made->FindControl(IDC_TEXTINPUT_QR_TROPHY_EXPORT, 1));
    if (input == nullptr)
        return;
    input->SetMaxLength(kRoomExportNameLength);
    const CPlayerProfile* profile = Shell().GetSelectedProfile();
    // The suggested name is the stand's class prefix, the player's name (empty without a profile),
    // then the trophy's month, day, year, hour and minute, each padded to at least two digits, so
    // 5 becomes "05".
    const std::string name =
        FormatChecked("%s%s_%02d_%02d_%02d_%02d_%02d", kRoomClassPrefixes[m_scene->GetStandIndex()],
                      profile ? profile->playerName.c_str() : "", trophy->month, trophy->day,
                      trophy->year, trophy->hour, trophy->minute);
    input->SetText(name.c_str());
    GetOwner()->SetFocus(input);
}

void CTrophyRoomScreen::ConfirmExport() {
    const TrophyRecord* trophy =
        m_scene ? m_scene->SelectedTrophy(m_scene->GetStandIndex()) : nullptr;
    auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_TROPHY_EXPORT, 1));
    if (trophy == nullptr || input == nullptr)
        return;
    std::string name = input->GetText();
    if (!SanitizeNameString(name)) {
        // A name that leaves nothing usable is refused with its reason.
        ShowMessageBox("QR_MessageBox.sss", Localize("[Error_export_name]"),
                       Localize("[error_title]"), 0, 0.0f);
        return;
    }
    // The name "WTT_x" gives the path "Trophies\WTT_x.qrt".
    const std::string path = "Trophies\\" + name + ".qrt";
    const CPlayerProfile* profile = Shell().GetSelectedProfile();
    // Without a selected profile the export carries an empty player name.
    if (!Shell().ExportTrophy(profile ? profile->playerName : std::string(), *trophy,
                              path.c_str())) {
        ShowMessageBox("QR_MessageBox.sss", Localize("[Error_exporting_trophy]"),
                       Localize("[error_title]"), 0, 0.0f);
        return;
    }
    if (CLog* log = GetGameLog())
        log->Normal(">>> Trophy exported to \"%s\".", path.c_str());
}

void CTrophyRoomScreen::CloseExport() {
    if (BaseControl* box = FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1)) {
        TraceInterface("closed", "box", box->GetName().c_str());
        box->Close();
    }
    // The screen is enabled even when no export box was found, which undoes the Disable in
    // OpenExport in every case.
    Enable();
}

void CTrophyRoomScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : 0;
    // Row and column buttons share one loop. A row button keeps the current column, and a column
    // button keeps the current row. The column is clamped, so a no-stand column 3 becomes 2.
    for (int i = 0; m_scene && i < 3; ++i) {
        if (id == kRoomRowButtons[i] || id == kRoomColumnButtons[i]) {
            const int row = id == kRoomRowButtons[i] ? i : m_scene->GetRow();
            const int column = id == kRoomColumnButtons[i] ? i : m_scene->GetColumn();
            m_scene->SetRowColumn(row, std::clamp(column, 0, 2));
            ChangeStand(m_scene->GetStandIndex());
        }
    }
    if (m_scene == nullptr) {
        BaseControl::OnCommand(control);
        return;
    }
    switch (id) {
        case IDC_BUTTON_QR_TROPHY_ROOM_UP:
            Browse(1);
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_DOWN:
            Browse(-1);
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_DELETE:
            AskDelete();
            break;
        case IDC_BUTTON_QR_CONFIRM_TROPHY_REMOVE:
            // The trophy is deleted at once; the box only starts fading, and OnChildFadeEnd closes
            // it once it is hidden.
            if (m_deleteBox) {
                DeleteSelectedTrophy();
                m_deleteBox->Fade(kFadeOut, kRoomBoxFade);
            }
            break;
        case IDC_BUTTON_QR_CONFIRM_TROPHY_KEEP:
            if (m_deleteBox)
                m_deleteBox->Fade(kFadeOut, kRoomBoxFade);
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_EXIT:
            Ui().RequestScreen(kScreenMainMenu);
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_EXPORT:
            OpenExport();
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_EXPORT_SAVE:
            ConfirmExport();
            // The export box closes whether or not the export succeeded; failures were already
            // shown in a message box.
            CloseExport();
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM_EXPORT_CANCEL:
            CloseExport();
            break;
        default:
            break;
    }
    // The base class sees every command after this screen's own handling.
    BaseControl::OnCommand(control);
}

void CTrophyRoomScreen::OnChildFadeEnd(BaseControl* control, int fadeMode) {
    BaseControl::OnChildFadeEnd(control, fadeMode);
    // Only the end of the delete box's fade-out is handled here; the export box is closed at once
    // by CloseExport.
    if (control == m_deleteBox && m_deleteBox && fadeMode == kFadeHidden) {
        TraceInterface("closed", "box", m_deleteBox->GetName().c_str());
        m_deleteBox->Close();
        m_deleteBox = nullptr;
        Enable();
    }
}

void CTrophyRoomScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    if (m_scene == nullptr)
        return;
    // While a box is open only Enter and Escape act, so the stand cannot change under a box.
    const bool boxOpen = m_deleteBox || FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1);
    if (boxOpen) {
        if (key == kVkEnter) {
            if (BaseControl* save = FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT_SAVE, 1))
                OnCommand(save);
        } else if (key == kVkEscape) {
            // Escape cancels the export box if one is open; otherwise it fades out the delete box,
            // which keeps the trophy.
            if (BaseControl* cancel = FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT_CANCEL, 1))
                OnCommand(cancel);
            else if (m_deleteBox)
                m_deleteBox->Fade(kFadeOut, kRoomBoxFade);
        }
        return;
    }
    switch (key) {
        case kVkEscape:
            Ui().RequestScreen(kScreenMainMenu);
            break;
        case kVkLeft:
        case kVkRight: {
            // Left and Right wrap over stands 0..8. Left at 0 gives 8, and Right at 8 gives 0.
            // From stand 9 (no stand), Right gives 10, which wraps to 0, and Left gives 8.
            int stand = m_scene->GetStandIndex() + (key == kVkLeft ? -1 : 1);
            if (stand < 0)
                stand = kTrophyStandCount - 1;
            else if (stand >= kTrophyStandCount)
                stand = 0;
            ChangeStand(stand);
            PlayUISound(2);
            break;
        }
        case kVkUp:
        case kVkDown:
            // The sound plays only when the selection moved.
            if (Browse(key == kVkUp ? 1 : -1))
                PlayUISound(4);
            break;
        case kVkDelete:
            AskDelete();
            break;
        case kVkF9:
            // F9 can always turn the panel on, but it turns the panel off only while a trophy is
            // shown.
            if (!m_infoEnabled || m_trophyShown)
                m_infoEnabled = !m_infoEnabled;
            break;
        default:
            break;
    }
}

void CTrophyRoomScreen::OnMouseMove(int x, int y) {
    BaseControl::OnMouseMove(x, y);
    // No turning while a box has disabled the screen or while the delete box is open.
    if (m_scene == nullptr || !IsEnabled() || m_deleteBox)
        return;
    const int stand = m_scene->GetStandIndex();
    const BaseControl* area = FindControl(IDC_RECT_QR_ROOM_DRAG, 1);
    UIManager& ui = Ui();
    if (stand < 0 || stand >= kTrophyStandCount || area == nullptr || !area->HitTest(x, y) ||
        !(ui.IsLeftButtonDown() || ui.IsRightButtonDown()))
        return;
    // The trophy turns one degree per pixel of horizontal movement since the last cursor position,
    // so a move of 12 pixels to the left turns it by -12 degrees.
    const int dx = x - ui.GetPrevCursorX();
    if (dx != 0)
        m_scene->TurnStand(stand, static_cast<float>(dx));
}

// ---- the top level's hooks

std::unique_ptr<BaseControl> MakeTrophyRoomScreen(UIManager& ui) {
    return std::make_unique<CTrophyRoomScreen>(&ui);
}

bool IsTrophyRoomAvailable() {
    return true;
}

void LoadTrophyRoomScene(UIManager& ui) {
    // The loading screen's text is only logged; this function does not change it.
    if (BaseControl* loading = ui.GetLoadingScreen())
        if (auto* line =
                dynamic_cast<TextControl*>(loading->FindControl(IDC_TEXT_QR_LOADING_TEXT, 1)))
            if (CLog* log = GetGameLog())
                log->Debug("[ui] trophy room loading \"%s\"", line->GetText());
    ui.GetTrophyRoomScene().LoadRoom(RoomWorld());
}

void PopulateTrophyRoomScene(UIManager& ui) {
    CPlayerProfile* profile = ui.Services().GetSelectedProfile();
    // Without a selected profile the scene gets no trophy list.
    ui.GetTrophyRoomScene().Populate(profile ? &profile->hunter.trophies : nullptr,
                                     ui.Player().GetDatabase(), ui.Services().GetLoadingListener());
}

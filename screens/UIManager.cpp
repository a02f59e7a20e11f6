/*
 * Owns the running interface: the one top-level screen, a stack of overlay boxes above it, the
 * delayed message boxes, and the match state the screens read (chat, vote texts, results). Each
 * frame, Update applies the interface volume, shows delayed boxes that are due, performs a
 * requested screen switch, hands events to the screen and overlays, and then deletes what closed.
 * Render then draws the screen, the overlays and the tooltip, in that order. SwitchScreen destroys
 * the old screen before it builds the new one from its script. Overlays removed while events are
 * being dispatched are handed to Retire and freed at the end of Update.
 */
#include "screens/UIManager.h"

#include <algorithm>

#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UiDraw2D.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiSoundSink.h"
#include "gui/VirtualKeys.h"
#include "screens/GamePhase.h"
#include "screens/InterfaceTrace.h"
#include "screens/MessageBox.h"
#include "screens/ScreenHooks.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/TopLevelScreens.h"
#include "screens/ingame/InGameScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "screens/trophy/TrophyRoomScene.h"

namespace {

// These fonts are loaded in the constructor, and only when the drawing object is the 2D drawer.
constexpr const char* kFonts[] = {"Data\\Interface\\2D\\Fonts\\BigFont.pcx",
                                  "Data\\Interface\\2D\\Fonts\\MediumFont.pcx"};
// The fade-in time of a new top-level screen, and the delay before the match-finished box; that
// delay is counted down by the frame time.
constexpr float kScreenFadeIn = 0.2f;
constexpr float kMatchFinishedDelay = 0.5f;

const char* ScriptOfKind(int kind) {
    switch (kind) {
        case kScreenMainMenu:
            return "qr_main.sss";
        case kScreenInGame:
            return "QR_InGame.sss";
        case kScreenTrophyRoom:
            return "QR_TrophyRoom.sss";
        default:
            return "";
    }
}

}  // namespace

UIManager* GetUIManager() {
    return Program().ui;
}

void SetUIManager(UIManager* ui) {
    Program().ui = ui;
}

UIManager::UIManager(std::unique_ptr<UiDrawInterface> draw, std::unique_ptr<UiSoundInterface> sounds,
                     std::unique_ptr<ScreenScriptReader> reader, const char* scriptFolder,
                     CShellServices* services)
    : UIManagerBase(std::move(draw), std::move(sounds), std::move(reader)), m_services(services) {
    if (scriptFolder != nullptr && *scriptFolder != '\0')
        ParseScriptFolder(scriptFolder);
    // A font that fails to load is logged and construction goes on.
    if (auto* draw2d = dynamic_cast<UiDraw2D*>(GetDraw())) {
        for (const char* font : kFonts)
            if (!draw2d->LoadFont(font))
                if (CLog* log = GetGameLog())
                    log->Error("Could not load the interface font \"%s\".", font);
    }
}

UIManager::~UIManager() {
    Release();
}

void UIManager::Release() {
    // The overlays and the active screen go before the drawing object they draw
    // with; the textures the preload loaded go back to it.
    m_overlays.clear();
    m_loadingScreen = nullptr;
    if (UiDrawInterface* draw = GetDraw())
        for (int& handle : m_textures) {
            if (handle >= 0)
                draw->ReleaseTexture(handle);
            // Reset to -1 so that a second Release, such as the destructor's after an explicit
            // call, skips the slot.
            handle = -1;
        }
    UIManagerBase::Release();
    m_trophyScene.reset();  // after the trophy room screen, which releases the room in it
}

// ---- the top level

std::unique_ptr<BaseControl> UIManager::MakeTopLevel(int kind, bool* built) {
    *built = false;
    // Kinds other than the three leave screen null and end in the logged failure below.
    std::unique_ptr<BaseControl> screen;
    if (kind == kScreenMainMenu)
        screen = MakeMainMenuScreen(*this);
    else if (kind == kScreenInGame)
        screen = MakeInGameScreen(*this);
    else if (kind == kScreenTrophyRoom)
        screen = MakeTrophyRoomScreen(*this);
    if (!screen) {
        if (CLog* log = GetGameLog())
            log->Error("Could not create the screen based on the script %s.",
                       GetScreenScriptPath(ScriptOfKind(kind)));
        return nullptr;
    }
    *built = screen->BuildScreen(GetScreenScriptPath(ScriptOfKind(kind))) != 0;
    // A screen whose script failed is still returned, with built false, so the caller still
    // receives the object.
    if (!*built)
        if (CLog* log = GetGameLog())
            log->Error("Could not create the screen based on the script %s.",
                       GetScreenScriptPath(ScriptOfKind(kind)));
    return screen;
}

void UIManager::SwitchToTrophyRoomLoading() {
    // The order matters: the loading screen is shown and presented at once because
    // LoadTrophyRoomScene blocks; only after loading is it hidden and the room filled.
    ShowLoadingScreen();
    SetLoadingProgress(0.0f, Localize("[Loading_Trophy_Room]"));
    PresentInterfaceNow(*this);
    LoadTrophyRoomScene(*this);
    HideLoadingScreen();
    PopulateTrophyRoomScene(*this);
}

int UIManager::SwitchScreen(int kind) {
    // Asking for the kind already switched to does nothing and answers 1.
    if (kind == m_kindSwitched)
        return 1;
    // A settings check that refuses keeps the current screen and still answers 1, so Update drops
    // the request.
    if (!RunSettingsCheck(GetActiveScreen(), 1027 + kind))
        return 1;
    m_kindSwitched = kind;
    if (kind == kScreenTrophyRoom)
        SwitchToTrophyRoomLoading();
    if (GetActiveScreen())
        TraceInterface("closed", "screen", GetActiveScreen()->GetName().c_str());
    // The old screen is destroyed before the new one is made, and the loading-screen pointer is
    // cleared along with it.
    TakeActiveScreen().reset();
    m_loadingScreen = nullptr;
    m_kindUp = kind;
    if (kind == kScreenBlank) {
        // The blank kind gets a plain control with id 0 and no script.
        SetActiveScreen(std::make_unique<BaseControl>(this, 0));
        if (!GetActiveScreen()->Init()) {
            TakeActiveScreen().reset();
            return 0;
        }
        return 1;
    }
    // A kind outside the main menu to trophy room range leaves no active screen and only sets
    // m_worldView.
    if (kind < kScreenMainMenu || kind > kScreenTrophyRoom) {
        m_worldView = 1;
        return 1;
    }
    m_worldView = kind == kScreenMainMenu ? 0 : 1;
    if (kind == kScreenMainMenu || kind == kScreenInGame)
        SetWeatherLevelValue(kind == kScreenInGame ? 1.0f : 0.0f);
    bool built = false;
    std::unique_ptr<BaseControl> screen = MakeTopLevel(kind, &built);
    BaseControl* made = screen.get();
    // The screen is made active even when its script failed, so a failed screen is the one left
    // up.
    SetActiveScreen(std::move(screen));
    if (!built)
        return 0;
    // The screen is faded in before Init; a failed Init destroys it and the method answers 0.
    made->Fade(kFadeIn, kScreenFadeIn);
    if (!made->Init()) {
        TakeActiveScreen().reset();
        return 0;
    }
    TraceInterface("opened", "screen", made->GetName().c_str());
    SetFocus(made);
    return 1;
}

CPlayerView UIManager::Player() const {
    return CPlayerView(m_services ? m_services->GetMatch() : nullptr);
}

// The running level's weather is heard only while the game is shown.
void UIManager::SetWeatherLevelValue(float value) {
    if (m_services)
        m_services->SetWeatherLevelValue(value);
}

CMainMenuScreen* UIManager::GetMainMenu() const {
    BaseControl* screen = GetActiveScreen();
    // The id alone decides the static_cast; no type check is made.
    return screen && screen->GetId() == IDC_SCREEN_QR_MAIN ? static_cast<CMainMenuScreen*>(screen)
                                                           : nullptr;
}

CInGameScreen* UIManager::GetInGameScreen() const {
    BaseControl* screen = GetActiveScreen();
    // This also requires the in-game kind to be up, not merely a screen with that id.
    return screen && screen->GetId() == IDC_SCREEN_QR_INGAME && m_kindUp == kScreenInGame
               ? static_cast<CInGameScreen*>(screen)
               : nullptr;
}

BaseControl* UIManager::GetCursorControl() const {
    BaseControl* screen = GetActiveScreen();
    return screen ? screen->FindControl(IDC_CURSOR_QR_POINTER, 1) : nullptr;
}

void UIManager::SetMenuMode(int on) {
    on = on ? 1 : 0;
    if (on == m_menuMode)
        return;
    // Leaving the menu must pass the settings check with kContinueToGame; entering it never asks.
    if (!on && !RunSettingsCheck(GetActiveScreen(), kContinueToGame))
        return;
    m_menuMode = on;
    TraceInterface(on ? "opened" : "closed", "menu over the game", "");
}

// ---- the frame

void UIManager::ShowDelayedBoxes(float elapsed) {
    for (size_t i = 0; i < m_delayedBoxes.size();) {
        m_delayedBoxes[i].delay -= elapsed;
        // For example, a delay of 0.5 with frames of 0.2 becomes 0.3, then 0.1, then -0.1, so the
        // box shows on the third frame.
        if (m_delayedBoxes[i].delay > 0.0f) {
            ++i;
            continue;
        }
        // The box is copied before the erase, which would invalidate a reference; i is not
        // advanced because the next box has moved into slot i.
        const DelayedBox box = m_delayedBoxes[i];
        m_delayedBoxes.erase(m_delayedBoxes.begin() + static_cast<long>(i));
        CMessageBoxScreen* shown =
            ShowMessageBox(box.script.c_str(), box.first.empty() ? nullptr : box.first.c_str(),
                           box.second.empty() ? nullptr : box.second.c_str(), box.immediate, 0.0f);
        if (shown)
            shown->SetMatchEnd(box.matchEnd);
    }
}

// While a box is open the events go to the top box and to the active screen's
// cursor control; the keys and buttons are still tracked, so a Shift released
// over a box does not stay held.
void UIManager::ProcessFrameEvents() {
    BaseControl* screen = GetActiveScreen();
    // Layout runs first so the events below reach controls at their current places.
    LayoutControl(screen);
    for (const auto& overlay : m_overlays) LayoutControl(overlay.get());
    // This counts nesting, so RemoveOverlays and CloseMatchEndBoxes know to retire a box instead
    // of freeing it.
    ++m_dispatching;
    UIEvent tick;
    tick.type = kEventTimeTick;
    tick.time = GetFrameTime();
    // The time tick goes to the top overlay and to the screen even while boxes are open; overlays
    // below the top do not get it.
    if (!m_overlays.empty())
        m_overlays.back()->HandleEvent(tick);
    screen->HandleEvent(tick);
    std::vector<UIEvent> events;
    // The queue is swapped out so that handlers adding events do not change the vector being
    // walked.
    events.swap(m_events);
    for (const UIEvent& e : events) {
        // With no overlay, each event is fully tracked and goes to the screen; with overlays, it
        // goes only to the top box and the cursor control.
        if (m_overlays.empty()) {
            TrackEvent(e);
            if (GetActiveScreen())
                GetActiveScreen()->HandleEvent(e);
            continue;
        }
        TrackHeldState(e);
        m_overlays.back()->HandleEvent(e);
        if (BaseControl* cursor = GetCursorControl())
            cursor->HandleEvent(e);
    }
    --m_dispatching;
}

void UIManager::TrackHeldState(const UIEvent& e) {
    // Only Shift and Ctrl are kept from key events; other keys change nothing here.
    if (e.type == kEventKeyDown || e.type == kEventKeyUp) {
        const int down = e.type == kEventKeyDown ? 1 : 0;
        if (e.key == kVkShift)
            m_shift = down;
        else if (e.key == kVkCtrl)
            m_ctrl = down;
    } else if (e.type != kEventChar && e.type != kEventTimeTick) {
        TrackEvent(e);  // the mouse position and buttons
    }
}

void UIManager::DeleteClosedOverlays() {
    for (size_t i = 0; i < m_overlays.size();) {
        // After an erase, i stays where it is because the next overlay moves into that slot; open
        // overlays drop their children marked for deletion.
        if (m_overlays[i]->IsClosed()) {
            TraceInterface("closed", "message box", m_overlays[i]->GetName().c_str());
            m_overlays.erase(m_overlays.begin() + static_cast<long>(i));
        } else {
            m_overlays[i++]->DeleteMarkedChildren();
        }
    }
}

int UIManager::Update(int processEvents) {
    if (m_services)
        if (const CGameSettings* settings = m_services->GetSettings())
            SetUIVolume(static_cast<float>(settings->GetValues()[SettingInterfaceVol]) / 100.0f);
    // Delayed boxes come first, so a box due this frame is up before events are handled.
    ShowDelayedBoxes(GetFrameTime());
    if (m_requested != -1) {
        // A failed switch returns 0 at once, skipping the rest of the frame, and leaves
        // m_requested set.
        if (!SwitchScreen(m_requested))
            return 0;
        m_requested = -1;
    }
    AdvanceClock();
    RefreshVideoMode();
    if (GetActiveScreen()) {
        // A box shown while work held the main loop has done its part: it goes
        // before it could take this frame's input, also from under a box opened
        // above it since (only the top box sees the frame's time).
        CloseImmediateOverlays();
        // Deletion runs both before and after the event pass: boxes closed earlier go before
        // events, and those closed during the pass go after.
        DeleteClosedOverlays();
        if (processEvents)
            ProcessFrameEvents();
        BaseControl* screen = GetActiveScreen();
        if (screen && screen->IsClosed())
            TakeActiveScreen().reset();
        else if (screen)
            screen->DeleteMarkedChildren();
        DeleteClosedOverlays();
        // Controls retired during the pass are freed only now, when no handler can still be
        // running in them.
        m_retired.clear();
    }
    // When events are not processed, they stay queued for a later frame.
    if (processEvents)
        m_events.clear();
    return 1;
}

// Two black bands along the top and the left edge, from just outside the screen:
// the first pass of a frame the engine is drawing covers whatever the scene left
// on the edge rows and columns.
void UIManager::RenderBands() {
    UiDrawInterface* draw = GetDraw();
    CEngineInterface* engine = GetEngineInterface();
    if (draw == nullptr || engine == nullptr || !engine->InScene())
        return;
    const CUiColor black(0, 0, 0, 255);
    draw->Blit(-1, -2, -2, GetVideoWidth() + 2, 0, black);
    draw->Blit(-1, -2, -2, 0, GetVideoHeight() + 2, black);
}

void UIManager::Render(int secondPass) {
    if (!secondPass)
        RenderBands();
    // The game phase is worked out again on each render, from the match and the menu mode, before
    // anything draws.
    m_gamePhase = ComputeGamePhase(Player(), m_menuMode != 0);
    if (BaseControl* screen = GetActiveScreen()) {
        // With a second pass, each control draws twice, first with its last argument 0 and then
        // with 1.
        screen->Render(1.0f, 1, 0);
        if (secondPass)
            screen->Render(1.0f, 1, 1);
    }
    // Overlays draw after the screen, oldest first, so the newest lies on top; the tooltip draws
    // above everything.
    for (const auto& overlay : m_overlays) {
        overlay->Render(1.0f, 1, 0);
        if (secondPass)
            overlay->Render(1.0f, 1, 1);
    }
    RenderTooltip();
}

// ---- overlays

void UIManager::AddOverlay(std::unique_ptr<BaseControl> overlay) {
    if (overlay)
        m_overlays.push_back(std::move(overlay));
}

int UIManager::RemoveOverlays(int id) {
    int removed = 0;
    for (size_t i = 0; i < m_overlays.size();) {
        // Every overlay with the id goes, not only the first; the number removed is returned.
        if (m_overlays[i]->GetId() != id) {
            ++i;
            continue;
        }
        TraceInterface("closed", "message box", m_overlays[i]->GetName().c_str());
        std::unique_ptr<BaseControl> gone = std::move(m_overlays[i]);
        m_overlays.erase(m_overlays.begin() + static_cast<long>(i));
        // A box removed while events are handed round goes when the pass ends.
        if (m_dispatching)
            Retire(std::move(gone));
        ++removed;
    }
    return removed;
}

int UIManager::CloseMatchEndBoxes() {
    // Queued match-end boxes are dropped before they appear; they are not counted in the result.
    std::erase_if(m_delayedBoxes, [](const DelayedBox& box) { return box.matchEnd != 0; });
    int removed = 0;
    for (size_t i = 0; i < m_overlays.size();) {
        // Only message boxes flagged as match-end are closed; other overlays stay.
        auto* box = dynamic_cast<CMessageBoxScreen*>(m_overlays[i].get());
        if (box == nullptr || !box->IsMatchEnd()) {
            ++i;
            continue;
        }
        TraceInterface("closed", "message box", box->GetName().c_str());
        std::unique_ptr<BaseControl> gone = std::move(m_overlays[i]);
        m_overlays.erase(m_overlays.begin() + static_cast<long>(i));
        // A box removed while events are handed round goes when the pass ends.
        if (m_dispatching)
            Retire(std::move(gone));
        ++removed;
    }
    return removed;
}

int UIManager::HasInputTakingOverlay() const {
    for (const auto& overlay : m_overlays) {
        const auto* box = dynamic_cast<const CMessageBoxScreen*>(overlay.get());
        // Closed overlays and immediate message boxes do not count; any other overlay, message box
        // or not, takes input.
        if (!overlay->IsClosed() && !(box && box->IsImmediate()))
            return 1;
    }
    return 0;
}

void UIManager::CloseImmediateOverlays() {
    for (const auto& overlay : m_overlays)
        if (auto* box = dynamic_cast<CMessageBoxScreen*>(overlay.get()); box && box->IsImmediate())
            box->Close();
}

bool UIManager::CloseScreenDialog(int id) {
    BaseControl* screen = GetActiveScreen();
    BaseControl* dialog = screen ? screen->FindControl(id, 1) : nullptr;
    // A missing dialog, the screen itself, or a dialog already closed answers false.
    if (dialog == nullptr || dialog == screen || dialog->IsClosed())
        return false;
    TraceInterface("closed", "dialog", dialog->GetName().c_str());
    dialog->Close();
    // Enable is called once, and only while the screen's disable count is above 0.
    if (screen->GetDisableCount() > 0)
        screen->Enable();
    return true;
}

// ---- match state

void UIManager::AddChatEntry(const std::string& sender, const std::string& text) {
    m_chat.emplace_back(sender, text);
}

void UIManager::SetVoteTexts(const std::string& caller, const std::string& question) {
    m_voteCaller = caller;
    m_voteQuestion = question;
}

void UIManager::SetGameResults(int resultCode, const std::vector<CMatchResultEntry>& results) {
    // The results are copied and m_hasResults is set, so GetGameResults returns them until
    // ClearGameResults.
    m_resultCode = resultCode;
    m_results = results;
    m_hasResults = 1;
    if (BaseControl* screen = GetActiveScreen()) {
        // The host's panel is tried first, then the client's; the panel found refreshes only if it
        // is a results view.
        BaseControl* panel = screen->FindControl(IDC_SCREEN_QR_HOSTCHATINFO, 1);
        if (!panel)
            panel = screen->FindControl(IDC_SCREEN_QR_CLIENTCHATINFO, 1);
        if (auto* lobby = dynamic_cast<CResultsView*>(panel))
            lobby->RefreshResults();
    }
}

const std::vector<CMatchResultEntry>* UIManager::GetGameResults() const {
    return m_hasResults ? &m_results : nullptr;
}

void UIManager::ClearGameResults() {
    m_results.clear();
    m_hasResults = 0;
    m_resultCode = 0;
}

void UIManager::OnMatchFinished(int reason) {
    // Reasons 1 through 16 and 18 get the box; any other reason only updates the state below.
    if ((reason >= 1 && reason <= 16) || reason == 18) {
        const char* text = GetExitReasonText(reason);
        DelayedBox box;
        box.script = "QR_MessageBox.sss";
        box.first = Localize("[match_finished_reason_msg_box_%s]", text ? text : "");
        box.second = Localize("[match_finished]");
        box.delay = kMatchFinishedDelay;
        // The box is flagged so that CloseMatchEndBoxes can drop it whether it is still queued or
        // already shown.
        box.matchEnd = 1;
        QueueDelayedBox(std::move(box));
    }
    // Any reason other than kNoReason clears the previous results.
    if (reason != kNoReason)
        ClearGameResults();
    m_lastEndReason = reason;
}

void UIManager::PrintChatMessage(const char* text, const unsigned char* rgb) {
    if (text == nullptr)
        return;
    // Every message is logged, but it reaches the in-game screen only while that screen is up.
    if (CLog* log = GetGameLog())
        log->Normal("%s", text);
    if (CInGameScreen* game = GetInGameScreen())
        game->AddMessageLine(text, rgb);
}

void UIManager::SetScreenPosition(float u, float v) {
    // For example, 1.3 becomes 1 and -0.2 becomes 0.
    m_screenU = std::clamp(u, 0.0f, 1.0f);
    m_screenV = std::clamp(v, 0.0f, 1.0f);
}

int UIManager::IsWaitingForServer() const {
    // Connecting counts as waiting; otherwise only a client whose game has not started is waiting.
    if (m_connecting)
        return 1;
    const CPlayerView player = Player();
    return player.GetRunMode() == RunModeClient && !player.IsGameStarted() ? 1 : 0;
}

CTrophyRoomScene& UIManager::GetTrophyRoomScene() {
    // The scene is made on first use and kept until Release resets it, after the trophy room
    // screen is gone.
    if (!m_trophyScene)
        m_trophyScene = std::make_unique<CTrophyRoomScene>();
    return *m_trophyScene;
}

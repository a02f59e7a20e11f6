// The main loop: one frame's work in a fixed order until the quit flag is set.
#include <memory>

#include "agents/AgentKind.h"
#include "agents/MovableAgent.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/net/Server.h"
#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/ObservationCamera.h"
#include "screens/GamePhase.h"
#include "screens/UIManager.h"
#include "shell/Application.h"
#include "shell/ConsoleLine.h"
#include "shell/DedicatedWindow.h"
#include "shell/FrameClock.h"
#include "shell/GameCommands.h"
#include "shell/GamePause.h"
#include "shell/HostAutoStart.h"
#include "shell/MouseCapture.h"
#include "shell/PlaybackControls.h"
#include "shell/Screenshots.h"
#include "shell/ServerListHooks.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellContext.h"
#include "shell/UserConsole.h"

namespace {

constexpr int kKeyF12 = 0x58;

// The observation camera's keys (scan codes), each an action applied every frame
// while held: A D W S R F, Up, Down.
struct ObservationKey {
    int key, action;
};
constexpr ObservationKey kObservationKeys[] = {{0x1E, 6}, {0x20, 7}, {0x11, 8},  {0x1F, 9},
                                               {0x13, 10}, {0x21, 11}, {0xC8, 10}, {0xD0, 11}};
constexpr int kKeyLeftCtrl = 0x1D;
constexpr int kKeyRightCtrl = 0x9D;

bool IsDedicatedServer(const CHunterEngine& match) {
    return Shell().options.dedicated || match.GetRunMode() == RunModeDedicated;
}

// The camera of a view agent (the player's hunter or spectator).
bool TakeView(CEngineInterface& engine, const CAgent* agent) {
    const auto* view = dynamic_cast<const CMovableAgent*>(agent);
    if (!view)
        return false;
    engine.SetCameraPosition(view->GetViewPosition());
    engine.SetCameraOrientation(view->GetViewFrame());
    engine.SetCameraFOV(view->GetViewFov());
    return true;
}

// The agent a playback follows: the recorded player's hunter, when it is there.
CAgent* FollowedAgent(const CHunterEngine& match) {
    CLocalPeer* peer = match.GetLocalPeer();
    CAgent* agent = peer ? peer->FindAgent(match.GetRecordingHeader().followedPlayer) : nullptr;
    return agent && agent->GetType(2) == kAgentHunter ? agent : nullptr;
}

// The top-level screen the match wants: the main menu without a game, the
// in-game screen while a game runs outside the menu and the player has a view in
// it (a hunter or a spectator; a playback's and the wildlife's their own), the
// menu over it. A started game without a view yet keeps the menu, so the two
// screens are not rebuilt in turn every frame until the player enters.
void ChooseScreen(UIManager& ui, const CHunterEngine& match) {
    const BaseControl* screen = ui.GetActiveScreen();
    const bool inGame = screen && screen->GetId() == IDC_SCREEN_QR_INGAME;
    if (!match.IsGameStarted()) {
        if (inGame)
            ui.RequestScreen(kScreenMainMenu);
        return;
    }
    if (screen == nullptr)
        return;
    const int mode = match.GetRunMode();
    const CLocalPeer* peer = match.GetLocalPeer();
    const bool view = mode == RunModePlayback || mode == RunModeWildlife ||
                      (peer && (peer->GetLocalHunter() || peer->GetLocalSpectator()));
    if (inGame && (ui.IsMenuMode() || !view))
        ui.RequestScreen(kScreenMainMenu);
    else if (!inGame && !ui.IsMenuMode() && view)
        ui.RequestScreen(IsInGamePhase(ui.GetGamePhase()) ? kScreenInGame : kScreenMainMenu);
    else if (!inGame && !ui.IsMenuMode() && screen->GetId() != IDC_SCREEN_QR_MAIN)
        ui.RequestScreen(kScreenMainMenu);
}

// The world seen from the local hunter or spectator (the observation camera's
// in wildlife mode, the followed hunter's in a playback) when the interface
// shows it (black without a renderer), else black; then the interface (the cursor drawn again on top) and
// the console.
void DrawFrame(CEngineInterface& engine, CHunterEngine& match, CGrfx* grfx) {
    UIManager* ui = GetUIManager();
    if (ui)
        ChooseScreen(*ui, match);
    CLocalPeer* peer = match.GetLocalPeer();
    const int mode = match.GetRunMode();
    bool world = mode == RunModeWildlife;
    if (mode == RunModeWildlife && match.IsGameStarted()) {
        // The keys steer the camera unless the chat or a dialog has them.
        CObservationCamera& camera = Shell().observationCamera;
        if (CInput* input = GetGameInput(); input && Shell().gameKeysOn && Shell().listenerEnabled)
            for (const ObservationKey& k : kObservationKeys)
                if (input->KeyRead(k.key))
                    camera.Action(k.action, match);
        camera.Update(1, match, &engine);
    } else if (mode == RunModePlayback) {
        CAgent* followed = FollowedAgent(match);
        world = followed && UpdateViewCamera(*followed, GetPlaybackViewMode(), match, engine);
    } else if (peer && mode != RunModeWildlife) {
        // The hunter's eyes once he is in the game, the spectator's before.
        world = TakeView(engine, peer->GetLocalHunter()) ||
                TakeView(engine, peer->GetLocalSpectator());
    }
    if (world && (ui == nullptr || ui->IsWorldShown())) {
        // Without a renderer nothing paints the world: the interface goes over
        // black, not over what the last frame left (its translucent panels would
        // darken a little more every frame).
        if (grfx && engine.GetSceneDrawer() == nullptr)
            grfx->FillScreen(0, 1, 0, 0, 0);
        match.Draw();
    } else if (grfx)
        grfx->FillScreen(0, 1, 0, 0, 0);
    if (ui) {
        ui->Render(0);
        if (BaseControl* cursor = ui->GetCursorControl())
            cursor->Render(1.0f, 1, 1);
    }
    if (CUserConsole* console = GetUserConsole())
        console->Draw();
}

// Lines typed on the terminal go the console's way: logged as typed (shown once
// on a terminal that echoes them), then run.
void RunTerminalLines(CInput& input) {
    char line[1024];
    while (input.TakeTerminalLine(line, sizeof line)) {
        if (line[0] == '\0')
            continue;
        if (CLog* log = GetGameLog())
            LogTypedLine(*log, line);
        ExecuteConsoleLine(line);
    }
}

// Drawing, the screenshot key and the music of a player's copy.
void PresentFrame(CEngineInterface& engine, CHunterEngine& match, CInput& input, float dt) {
    // The screenshot key is known before the frame is drawn: a headless copy
    // draws its 3D pictures only for a frame that a screenshot reads.
    const bool shoot = Shell().screenshotKey.Pressed(input.KeyRead(kScreenshotKey));
    engine.SetPicturesRead(shoot);
    if (engine.BeginScene(1)) {
        DrawFrame(engine, match, GetGameGrfx());
        engine.EndScene();
    }
    engine.SetPicturesRead(true);
    if (shoot)
        TakeScreenshot(engine, GetGameSndfx(), GetGameLog());
    if (CSettingsAndMusic* media = Shell().settingsAndMusic.get())
        media->PlayMusicStream(dt);
}

// Ctrl+F12 quits a player's copy, whether or not the game reads keys just now.
void CheckQuitKeys(CInput& input) {
    const int saved = input.GetKeyReadingStatus();
    input.SetKeyReadingStatus(1);
    if (input.KeyRead(kKeyF12) && (input.KeyRead(kKeyLeftCtrl) || input.KeyRead(kKeyRightCtrl)))
        SetQuitFlag(1);
    input.SetKeyReadingStatus(saved);
}

// After the frame: input, the engine's post-frame calls, typed lines, the host
// request, the window's close, the quit keys and the dedicated window.
void FinishFrame(CZelvo& zelvo, CEngineInterface& engine, CInput& input, bool dedicated) {
    zelvo.UpdateInput();
    engine.UpdateSound();
    engine.UpdateFrameStats();
    // A screen that cannot be built ends the program.
    if (UIManager* ui = GetUIManager(); ui && !ui->Update(1))
        SetQuitFlag(1);
    // The screens the frame opened or closed say whether the mouse is the
    // hunter's view's or the interface's.
    if (!dedicated)
        UpdateMouseCapture();
    if (!IsDedicatedWindowOpen())
        RunTerminalLines(input);
    if (IsHostRequested()) {
        SetHostRequest(0);
        ExecuteCommand(CmdMatchHost, nullptr);
    }
    if (zelvo.IsCloseRequested())
        SetQuitFlag(1);
    engine.EndFrame();
    if (!dedicated)
        CheckQuitKeys(input);
    if (IsDedicatedWindowOpen()) {
        RefreshDedicatedWindow();
        if (!RunHostAutoStart())
            SetQuitFlag(1);
    }
    // Server-list reporting while a hosted match publishes itself.
    UpdateServerListReporting();
}

// The longest sleep of an idle program. A player's copy with no window wakes twice
// a second, and the interface's frame after a sleep counts up to
// kIdleUiFrameSeconds, so its timers keep to the clock. A dedicated server has
// nothing that runs by itself while no match runs but the automatic start's
// countdown (kept by the clock, see AddIdleTimeToHostCountdown) and the server
// list's reporting (seconds apart).
constexpr uint32_t kPlayerIdleWaitMs = 500;
constexpr float kIdleUiFrameSeconds = 0.55f;
constexpr uint32_t kDedicatedIdleWaitMs = 1000;

// How long the program may sleep before its next frame, waiting for input (a
// typed line, a datagram, the input script's next event, a close signal): 0
// while anything needs frames. Idle is a dedicated server with no game running
// and nobody connected, or a player's copy with no match, its interface loaded
// and no window open (what a window shows moves). A stepped clock or a test's
// sleep keeps every frame as it is.
uint32_t IdleWaitMilliseconds(CZelvo& zelvo, CEngineInterface& engine, CHunterEngine& match,
                              bool dedicated) {
    if (!FramesFollowTheRealClock() || zelvo.GetWindowFrontEnd() || IsHostRequested() ||
        Shell().connectPending)
        return 0;
    if (dedicated) {
        if (match.IsGameStarted())
            return 0;
        if (const CLocalPeer* peer = match.GetLocalPeer(); peer && peer->GetPlayerCount() != 0)
            return 0;
        if (const CServer* server = engine.GetNetworkServer(); server && server->GetConnectionCount() != 0)
            return 0;
        return kDedicatedIdleWaitMs;
    }
    if (match.GetRunMode() != RunModeNone)
        return 0;
    if (const UIManager* ui = GetUIManager(); ui && !ui->IsPreloaded())
        return 0;
    return kPlayerIdleWaitMs;
}

}  // namespace

int RunMainLoop() {
    CZelvo* zelvo = GetEngineHandle();
    CEngineInterface* engine = GetEngineInterface();
    CHunterEngine* match = GetHunterEngine();
    CInput* input = GetGameInput();
    if (zelvo == nullptr || engine == nullptr || match == nullptr || input == nullptr)
        return 0;
    CFrameClock clock;
    bool sleptIdle = false;
    for (;;) {
        const bool dedicated = IsDedicatedServer(*match);

        // The frame time, after waiting out a frame that came too early.
        FrameStep step = clock.Next(dedicated);
        while (step.idle) {
            FrameSleep(FrameWaitMilliseconds(step));
            step = clock.Next(dedicated);
        }
        // A frame after an idle sleep counts at most kMaxFrameSeconds; the
        // automatic start's countdown still runs by the clock.
        if (sleptIdle && step.late > 0.0)
            AddIdleTimeToHostCountdown(static_cast<float>(step.late));
        if (UIManager* ui = GetUIManager())
            ui->SetLongestFrameTime(sleptIdle ? kIdleUiFrameSeconds : static_cast<float>(kMaxFrameSeconds));
        sleptIdle = false;
        // The observation camera's slow mode and the playback speed belong to the
        // wildlife and playback matches.
        const float dt = ScaleFrameTime(step.dt, match->GetRunMode(),
                                        Shell().observationCamera.GetSlowMotion() != 0, GetPlaybackSpeed(),
                                        IsGamePaused() != 0);
        // A playback's view keys.
        if (match->GetRunMode() == RunModePlayback && match->IsGameStarted())
            ReadPlaybackViewKeys(*input);

        engine->BeginFrame(dt);
        if (match->GetRunMode() != RunModeNone)
            match->Update(dt);
        PollFoundServers();
        if (!dedicated)
            PresentFrame(*engine, *match, *input, dt);
        FinishFrame(*zelvo, *engine, *input, dedicated);

        if (IsQuitRequested())
            return zelvo->EndLoop() == 0 ? 1 : 0;

        // Nothing needs the next frame yet: sleep until something comes.
        if (const uint32_t idle = IdleWaitMilliseconds(*zelvo, *engine, *match, dedicated)) {
            input->WaitForInput(idle);
            sleptIdle = true;
        }
    }
}

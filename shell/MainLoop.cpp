// The main loop: one frame's work in a fixed order until the quit flag is set.
#include <memory>

#include "engine/core/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Zelvo.h"
#include "match/HunterEngine.h"
#include "common/AppGlobals.h"
#include "shell/Application.h"
#include "shell/ApplicationState.h"
#include "shell/ConsoleLine.h"
#include "shell/DedicatedWindow.h"
#include "shell/FrameClock.h"
#include "shell/GameCommands.h"
#include "shell/GamePause.h"
#include "shell/HostAutoStart.h"
#include "shell/Screenshots.h"
#include "shell/UserConsole.h"

namespace {

constexpr int kKeyF12 = 0x58;
constexpr int kKeyLeftCtrl = 0x1D;
constexpr int kKeyRightCtrl = 0x9D;

bool IsDedicatedServer(const CHunterEngine& match) {
    return app_state::options.dedicated || match.GetRunMode() == RunModeDedicated;
}

// A player's copy without menus: clear the screen, let the match draw what it
// has, then the console on top.
void DrawFrame(CHunterEngine& match, CGrfx* grfx) {
    // The menus pick their top-level screen here once they exist; without them the
    // world is always shown. A match draws its agents; without one the screen is
    // black.
    if (match.GetRunMode() != RunModeNone)
        match.Draw();
    else if (grfx)
        grfx->FillScreen(0, 1, 0, 0, 0);
    if (CUserConsole* console = GetUserConsole())
        console->Draw();
}

// Lines typed on the terminal go the console's way: logged as typed, then run.
void RunTerminalLines(CInput& input) {
    char line[1024];
    while (input.TakeTerminalLine(line, sizeof line)) {
        if (line[0] == '\0')
            continue;
        if (CLog* log = GetGameLog())
            log->Normal("%s", line);
        ExecuteConsoleLine(line);
    }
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
    CScreenshotKey screenshotKey;
    for (;;) {
        const bool dedicated = IsDedicatedServer(*match);

        // 1-2. Frame time.
        FrameStep step = clock.Next(dedicated);
        while (step.idle) {
            FrameSleep(FrameWaitMilliseconds(step));
            step = clock.Next(dedicated);
        }
        // The observation camera's slow mode and the playback speed belong to the
        // wildlife and playback matches.
        const float dt = ScaleFrameTime(step.dt, match->GetRunMode(), false, PlaybackSpeedNormal,
                                        IsGamePaused() != 0);

        // 3-6.
        engine->BeginFrame(dt);
        if (match->GetRunMode() != RunModeNone)
            match->Update(dt);
        PollFoundServers();

        // 7. Drawing, the screenshot key and the music.
        if (!dedicated) {
            if (engine->BeginScene(1)) {
                DrawFrame(*match, GetGameGrfx());
                engine->EndScene();
            }
            if (screenshotKey.Pressed(input->KeyRead(kScreenshotKey)))
                TakeScreenshot(*engine, GetGameSndfx(), GetGameLog());
            match->PlayMusicStream(dt);
        }

        // 8. Input, then the post-frame calls; typed terminal lines.
        zelvo->UpdateInput();
        engine->UpdateSound();
        engine->UpdateFrameStats();
        if (!IsDedicatedWindowOpen())
            RunTerminalLines(*input);

        // 10-12.
        if (IsHostRequested()) {
            SetHostRequest(0);
            ExecuteCommand(CmdMatchHost, nullptr);
        }
        if (zelvo->IsCloseRequested())
            SetQuitFlag(1);
        engine->EndFrame();

        // 13. Ctrl+F12 quits a player's copy.
        if (!dedicated) {
            const int saved = input->GetKeyReadingStatus();
            input->SetKeyReadingStatus(1);
            if (input->KeyRead(kKeyF12) &&
                (input->KeyRead(kKeyLeftCtrl) || input->KeyRead(kKeyRightCtrl)))
                SetQuitFlag(1);
            input->SetKeyReadingStatus(saved);
        }

        // 14. The dedicated window and the automatic match start.
        if (IsDedicatedWindowOpen()) {
            RefreshDedicatedWindow();
            if (DedicatedWindowHostsMatch() && !RunHostAutoStart())
                SetQuitFlag(1);
        }

        // 15. Server-list reporting runs while a hosted match publishes itself; it
        // comes with the server-list glue.

        // 16.
        if (IsQuitRequested())
            return zelvo->EndLoop() == 0 ? 1 : 0;
    }
}

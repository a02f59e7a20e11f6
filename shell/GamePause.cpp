/*
 * Keeps the pause flag in the shell's shared state and answers whether frame time is frozen; only
 * single-player, playback and wildlife runs can pause.
 */
#include "shell/GamePause.h"

#include "match/HunterEngine.h"
#include "screens/UIManager.h"
#include "shell/ShellContext.h"

namespace {
bool PausableMode(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModePlayback || mode == RunModeWildlife;
}
}  // namespace

int SetGamePaused(int on) {
    const CHunterEngine* match = GetHunterEngine();
    // Every refusal also clears the flag, so a pause never carries into a mode that cannot pause.
    if (match == nullptr || !match->IsGameStarted() || !PausableMode(match->GetRunMode())) {
        Shell().paused = 0;
        return 0;
    }
    Shell().paused = on ? 1 : 0;
    return 1;
}

int IsGamePaused() {
    // The menu over a single-player, playback or wildlife game pauses it.
    const UIManager* ui = Shell().ui.get();
    const CHunterEngine* match = GetHunterEngine();
    // The menu pauses without touching the flag, so closing the menu resumes play unless the flag
    // itself is set.
    if (ui && ui->IsMenuMode() && match && PausableMode(match->GetRunMode()))
        return 1;
    return Shell().paused;
}

void LeaveMenuForPlay() {
    if (UIManager* ui = Shell().ui.get())
        ui->SetMenuMode(0);
}

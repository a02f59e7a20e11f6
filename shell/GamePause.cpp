#include "shell/GamePause.h"

#include "match/HunterEngine.h"
#include "shell/ShellContext.h"

namespace {
bool PausableMode(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModePlayback || mode == RunModeWildlife;
}
}  // namespace

int SetGamePaused(int on) {
    const CHunterEngine* match = GetHunterEngine();
    if (match == nullptr || !match->IsGameStarted() || !PausableMode(match->GetRunMode())) {
        Shell().paused = 0;
        return 0;
    }
    Shell().paused = on ? 1 : 0;
    return 1;
}

int IsGamePaused() {
    return Shell().paused;
}

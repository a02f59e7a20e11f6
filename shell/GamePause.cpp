#include "shell/GamePause.h"

#include "match/HunterEngine.h"

namespace {
int g_paused = 0;

bool PausableMode(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModePlayback || mode == RunModeWildlife;
}
}  // namespace

int SetGamePaused(int on) {
    const CHunterEngine* match = GetHunterEngine();
    if (match == nullptr || !match->IsGameStarted() || !PausableMode(match->GetRunMode())) {
        g_paused = 0;
        return 0;
    }
    g_paused = on ? 1 : 0;
    return 1;
}

int IsGamePaused() {
    return g_paused;
}

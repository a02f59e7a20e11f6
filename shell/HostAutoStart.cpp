/*
 * Wraps the countdown step around the match controller. RunHostAutoStart builds a view from the
 * match and passes the countdown from the shell's shared state. Because the step sees only that
 * view, tests can drive it with made-up views.
 */
#include "shell/HostAutoStart.h"

#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "shell/GameCommands.h"
#include "shell/ShellContext.h"

int StepHostAutoStart(float* countdown, const HostAutoStartView& view,
                      const std::function<int()>& startGame) {
    if (!view.hasMatchAgent)
        return 0;
    // Reset on every running frame, so the wait after a game ends is a full 30 s.
    if (view.gameRunning) {
        *countdown = kHostAutoStartSeconds;
        return 1;
    }
    *countdown -= view.frameTime;
    // For example, from the initial -1 with one player, the first frame starts a game. With no
    // players the countdown keeps falling, and the game starts on the first frame a player is
    // there.
    if (*countdown < 0.0f && view.playerCount != 0) {
        if (!startGame || !startGame())
            *countdown = kHostAutoStartSeconds;
    }
    return 1;
}

int RunHostAutoStart() {
    const CHunterEngine* match = GetHunterEngine();
    HostAutoStartView view;
    if (match != nullptr) {
        view.hasMatchAgent = match->GetMatchAgent() != nullptr;
        view.gameRunning = match->IsGameStarted() != 0;
        // A match without a local peer counts as having no players.
        view.playerCount = match->GetLocalPeer() ? match->GetLocalPeer()->GetPlayerCount() : 0;
        view.frameTime = match->GetFrameTime();
    }
    return StepHostAutoStart(&Shell().hostCountdown, view,
                             [] { return ExecuteCommand(CmdInitGame, nullptr); });
}

void AddIdleTimeToHostCountdown(float seconds) {
    const CHunterEngine* match = GetHunterEngine();
    if (match != nullptr && match->IsGameStarted() == 0 && seconds > 0.0f)
        Shell().hostCountdown -= seconds;
}

void SetHostCountdown(float seconds) {
    Shell().hostCountdown = seconds;
}

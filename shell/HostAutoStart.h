#pragma once
// The dedicated server's automatic match start: while no game runs, a countdown
// runs down by the frame time and, once below 0 with players connected, the next
// game is started (command InitGame). Every frame with a game running puts it back
// to 30 s. The countdown starts at -1, so the first game starts as soon as a
// player is connected. A start that fails puts the countdown back to 30 s as well,
// so a failing start is tried again after that wait, not on every frame.
#include <functional>

constexpr float kHostAutoStartSeconds = 30.0f;
constexpr float kHostAutoStartInitial = -1.0f;

struct HostAutoStartView {
    bool hasMatchAgent = false;
    bool gameRunning = false;
    int playerCount = 0;
    float frameTime = 0.0f;
};

// One frame of the countdown; startGame runs the game start and answers non-zero
// on success. 0 without a match agent (the server then quits), else 1.
int StepHostAutoStart(float* countdown, const HostAutoStartView& view,
                      const std::function<int()>& startGame);

// The program's countdown over its match controller; InitGame starts the game.
int RunHostAutoStart();
// Time an idle dedicated server slept through beyond what its next frame counts
// (a frame counts at most 0.1 s): the countdown runs down by it too while no game
// runs, as it would have frame by frame.
void AddIdleTimeToHostCountdown(float seconds);
void SetHostCountdown(float seconds);

#pragma once
// Frame pacing of the main loop: the frame time from the engine clock, the idle
// wait that caps the frame rate, and the time scales of the run modes.
//
// The first frame has dt = 0 and never waits. After it, a frame shorter than the
// minimum (1/150 s for a player's copy, 1/30 s for a dedicated server) is idle:
// the loop sleeps until the frame is due (FrameWaitMilliseconds) and asks again,
// without moving its reference time. A frame
// longer than 0.1 s counts as 0.1 s, so a stall never makes a larger simulation
// step. A clock that went backwards starts the count again from the new reading
// with dt = 0 instead of waiting for it to catch up.
#include <cstdint>

constexpr double kMaxFrameSeconds = 0.1;
constexpr double kPlayerMinFrameSeconds = 1.0 / 150.0;
constexpr double kDedicatedMinFrameSeconds = 1.0 / 30.0;

struct FrameStep {
    bool idle = false;  // too early: sleep until the frame is due and ask again
    float dt = 0.0f;    // the frame time when not idle
    double wait = 0.0;  // when idle: seconds until the frame is due
    double late = 0.0;  // seconds of the frame beyond kMaxFrameSeconds (left out of dt)
};

// The sleep of an idle step in whole milliseconds: its wait rounded up (a frame
// is never started early), at least 1, at most 1000.
uint32_t FrameWaitMilliseconds(const FrameStep& step);

class CFrameClock {
public:
    // Reads the engine clock (GetTimeDouble) and answers this frame's step.
    FrameStep Next(bool dedicated);
    // The next frame is a first frame again.
    void Restart() { m_started = false; }
    bool Started() const { return m_started; }

private:
    bool m_started = false;
    double m_previous = 0.0;
};

// Playback speeds (the playback commands set them): 0 normal, 1 one fifth,
// 2 double, 3 stopped.
enum PlaybackSpeed : int {
    PlaybackSpeedNormal = 0,
    PlaybackSpeedFifth = 1,
    PlaybackSpeedDouble = 2,
    PlaybackSpeedStopped = 3,
};

// The frame time the match sees: wildlife observation with the camera's slow mode
// x 0.2; playback by its speed (x 0.2, x 2, or 0); 0 while the game is paused.
float ScaleFrameTime(float dt, int runMode, bool observationSlowMode, int playbackSpeed,
                     bool paused);

// The sleep the frame loops use between frames (the main loop's idle wait and the
// timed screens). By default the engine's SleepMilliseconds; tests put in a
// function that moves their fake clock. nullptr restores the default.
using FrameSleepFn = void (*)(uint32_t milliseconds);
void SetFrameSleepFunction(FrameSleepFn fn);
void FrameSleep(uint32_t milliseconds);
// True when the frame loops sleep on the real clock: no test sleep function and
// no stepped clock ("-FrameStep:"). Only then may an idle program sleep until
// something arrives; a stepped run keeps its frames exactly as they are.
bool FramesFollowTheRealClock();

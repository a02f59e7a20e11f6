/*
 * Paces the main loop. CFrameClock turns the time since the last accepted frame into a capped step
 * or an idle wait, and FrameSleep waits through the replaceable function or the engine's sleep.
 */
#include "shell/FrameClock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "match/HunterEngine.h"

namespace {
FrameSleepFn g_sleep = nullptr;
}  // namespace

FrameStep CFrameClock::Next(bool dedicated) {
    const double now = GetTimeDouble();
    FrameStep step;
    // The first call, or a clock that went backwards, only sets the baseline and yields a zero
    // step.
    if (!m_started || now < m_previous) {
        m_started = true;
        m_previous = now;
        return step;  // dt 0, never idle
    }
    double dt = now - m_previous;
    if (dt > kMaxFrameSeconds) {
        step.late = dt - kMaxFrameSeconds;
        dt = kMaxFrameSeconds;
    }
    const double minimum = dedicated ? kDedicatedMinFrameSeconds : kPlayerMinFrameSeconds;
    // An idle step leaves m_previous untouched, so the time waited adds to the next frame's dt.
    if (dt < minimum) {
        step.idle = true;
        step.wait = minimum - dt;
        return step;
    }
    m_previous = now;
    step.dt = static_cast<float>(dt);
    return step;
}

uint32_t FrameWaitMilliseconds(const FrameStep& step) {
    // A wait of 0.0042 s becomes 5 ms; a zero wait still gives 1 ms, and no wait exceeds 1000 ms.
    const double ms = std::ceil(step.wait * 1000.0);
    return static_cast<uint32_t>(std::clamp(ms, 1.0, 1000.0));
}

float ScaleFrameTime(float dt, int runMode, bool observationSlowMode, int playbackSpeed,
                     bool paused) {
    if (runMode == RunModeWildlife && observationSlowMode)
        dt *= 0.2f;
    if (runMode == RunModePlayback) {
        if (playbackSpeed == PlaybackSpeedFifth)
            dt *= 0.2f;
        else if (playbackSpeed == PlaybackSpeedDouble)
            dt *= 2.0f;
        else if (playbackSpeed == PlaybackSpeedStopped)
            dt = 0.0f;
    }
    // Pause overrides every scaling: playback at a fifth turns 0.05 into 0.01, but paused returns
    // 0.
    if (paused)
        dt = 0.0f;
    return dt;
}

void SetFrameSleepFunction(FrameSleepFn fn) {
    g_sleep = fn;
}

bool FramesFollowTheRealClock() {
    return g_sleep == nullptr && GetClockStep() == 0.0;
}

void FrameSleep(uint32_t milliseconds) {
    if (g_sleep)
        g_sleep(milliseconds);
    else
        SleepMilliseconds(milliseconds);
}

#include "shell/FrameClock.h"

#include "engine/core/Time.h"
#include "match/HunterEngine.h"

namespace {
FrameSleepFn g_sleep = nullptr;
}  // namespace

FrameStep CFrameClock::Next(bool dedicated) {
    const double now = GetTimeDouble();
    FrameStep step;
    if (!m_started || now < m_previous) {
        m_started = true;
        m_previous = now;
        return step;  // dt 0, never idle
    }
    double dt = now - m_previous;
    if (dt > kMaxFrameSeconds)
        dt = kMaxFrameSeconds;
    if (dt < (dedicated ? kDedicatedMinFrameSeconds : kPlayerMinFrameSeconds)) {
        step.idle = true;
        return step;
    }
    m_previous = now;
    step.dt = static_cast<float>(dt);
    return step;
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
    if (paused)
        dt = 0.0f;
    return dt;
}

void SetFrameSleepFunction(FrameSleepFn fn) {
    g_sleep = fn;
}

void FrameSleep(uint32_t milliseconds) {
    if (g_sleep)
        g_sleep(milliseconds);
    else
        SleepMilliseconds(milliseconds);
}

// Frame pacing of the main loop and the dedicated server's automatic start, with a
// fake clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "match/HunterEngine.h"
#include "shell/FrameClock.h"
#include "shell/HostAutoStart.h"

namespace {

double g_now = 100.0;
double FakeNow() {
    return g_now;
}

class FakeClock {
public:
    FakeClock() {
        g_now = 100.0;
        SetTimeSource(&FakeNow);
    }
    ~FakeClock() { SetTimeSource(nullptr); }
};

TEST(FrameClock, FirstFrameHasNoTimeAndNeverWaits) {
    FakeClock fake;
    CFrameClock clock;
    for (bool dedicated : {false, true}) {
        clock.Restart();
        const FrameStep first = clock.Next(dedicated);
        EXPECT_FALSE(first.idle);
        EXPECT_EQ(first.dt, 0.0f);
        // The same instant again is too early.
        EXPECT_TRUE(clock.Next(dedicated).idle);
    }
}

TEST(FrameClock, IdleThresholdsAndTheCap) {
    struct Case {
        bool dedicated;
        double elapsed;
        bool idle;
        float dt;
        double late = 0.0;  // what the cap left out
    };
    const Case cases[] = {
        {false, 0.0060, true, 0.0f},      // below 1/150 s
        {false, 0.0070, false, 0.0070f},  // above 1/150 s
        {true, 0.0070, true, 0.0f},       // a server waits for 1/30 s
        {true, 0.0330, true, 0.0f},      {true, 0.0340, false, 0.0340f},
        {false, 0.0999, false, 0.0999f}, {false, 0.5, false, 0.1f, 0.4},  // a stall counts as 0.1 s
        {true, 7.0, false, 0.1f, 6.9},
    };
    FakeClock fake;
    for (const Case& c : cases) {
        CFrameClock clock;
        g_now = 100.0;
        clock.Next(c.dedicated);
        g_now = 100.0 + c.elapsed;
        const FrameStep step = clock.Next(c.dedicated);
        EXPECT_EQ(step.idle, c.idle) << c.elapsed;
        EXPECT_NEAR(step.dt, c.dt, 1e-6) << c.elapsed;
        EXPECT_NEAR(step.late, c.late, 1e-9) << c.elapsed;
    }
}

// An idle program may sleep until something comes only on the real clock: a
// stepped clock or a test's sleep keeps every frame.
TEST(FrameClock, OnlyTheRealClockLetsAnIdleProgramSleep) {
    EXPECT_TRUE(FramesFollowTheRealClock());
    SetClockStep(0.01);
    EXPECT_FALSE(FramesFollowTheRealClock());
    SetClockStep(0.0);
    SetFrameSleepFunction([](uint32_t) {});
    EXPECT_FALSE(FramesFollowTheRealClock());
    SetFrameSleepFunction(nullptr);
    EXPECT_TRUE(FramesFollowTheRealClock());
}

TEST(FrameClock, AnIdleStepWaitsUntilTheFrameIsDue) {
    struct Case {
        bool dedicated;
        double elapsed;
        uint32_t ms;
    };
    const Case cases[] = {
        {false, 0.0, 7},     // 6.67 ms to go, rounded up: never early
        {false, 0.0060, 1},  // 0.67 ms to go
        {true, 0.0, 34},     // a server's frame is 1/30 s
        {true, 0.0330, 1},
    };
    FakeClock fake;
    for (const Case& c : cases) {
        CFrameClock clock;
        g_now = 100.0;
        clock.Next(c.dedicated);
        g_now = 100.0 + c.elapsed;
        const FrameStep step = clock.Next(c.dedicated);
        ASSERT_TRUE(step.idle) << c.elapsed;
        EXPECT_EQ(FrameWaitMilliseconds(step), c.ms) << c.elapsed;
        // Sleeping that long makes the frame due.
        g_now += FrameWaitMilliseconds(step) / 1000.0;
        EXPECT_FALSE(clock.Next(c.dedicated).idle) << c.elapsed;
    }
}

TEST(FrameClock, AnIdleFrameKeepsItsReferenceTime) {
    FakeClock fake;
    CFrameClock clock;
    clock.Next(false);
    g_now += 0.004;
    EXPECT_TRUE(clock.Next(false).idle);
    g_now += 0.004;  // 8 ms since the last frame, not 4
    const FrameStep step = clock.Next(false);
    EXPECT_FALSE(step.idle);
    EXPECT_NEAR(step.dt, 0.008f, 1e-6);
}

TEST(FrameClock, AClockGoingBackStartsAgainWithoutWaiting) {
    FakeClock fake;
    CFrameClock clock;
    clock.Next(false);
    g_now -= 5.0;
    const FrameStep step = clock.Next(false);
    EXPECT_FALSE(step.idle);
    EXPECT_EQ(step.dt, 0.0f);
    g_now += 0.01;
    EXPECT_NEAR(clock.Next(false).dt, 0.01f, 1e-6);
}

TEST(FrameClock, TimeScales) {
    struct Case {
        int runMode;
        bool slow;
        int speed;
        bool paused;
        float expected;
    };
    const Case cases[] = {
        {RunModeNone, false, PlaybackSpeedNormal, false, 0.05f},
        {RunModeWildlife, false, PlaybackSpeedNormal, false, 0.05f},
        {RunModeWildlife, true, PlaybackSpeedNormal, false, 0.01f},
        {RunModeSinglePlayer, true, PlaybackSpeedFifth, false,
         0.05f},  // not wildlife, not playback
        {RunModePlayback, false, PlaybackSpeedNormal, false, 0.05f},
        {RunModePlayback, false, PlaybackSpeedFifth, false, 0.01f},
        {RunModePlayback, false, PlaybackSpeedDouble, false, 0.1f},
        {RunModePlayback, false, PlaybackSpeedStopped, false, 0.0f},
        {RunModeSinglePlayer, false, PlaybackSpeedNormal, true, 0.0f},
        {RunModePlayback, false, PlaybackSpeedDouble, true, 0.0f},
        {RunModeWildlife, true, PlaybackSpeedNormal, true, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ScaleFrameTime(0.05f, c.runMode, c.slow, c.speed, c.paused), c.expected, 1e-7)
            << c.runMode << " " << c.slow << " " << c.speed << " " << c.paused;
}

TEST(HostAutoStart, Countdown) {
    int starts = 0;
    auto start = [&starts] {
        ++starts;
        return 1;
    };
    float countdown = kHostAutoStartInitial;
    HostAutoStartView view;

    // Without a match agent the server quits.
    EXPECT_EQ(StepHostAutoStart(&countdown, view, start), 0);

    view.hasMatchAgent = true;
    view.frameTime = 0.05f;
    // No players: the countdown runs below 0 and nothing starts.
    EXPECT_EQ(StepHostAutoStart(&countdown, view, start), 1);
    EXPECT_EQ(starts, 0);
    EXPECT_LT(countdown, 0.0f);
    // The first player starts the first game on the next frame.
    view.playerCount = 1;
    StepHostAutoStart(&countdown, view, start);
    EXPECT_EQ(starts, 1);
    // While a game runs the countdown stays at 30 s.
    view.gameRunning = true;
    StepHostAutoStart(&countdown, view, start);
    EXPECT_EQ(countdown, kHostAutoStartSeconds);
    // After the game, 30 s of waiting before the next one.
    view.gameRunning = false;
    view.frameTime = 10.0f;
    for (int i = 0; i < 3; ++i) StepHostAutoStart(&countdown, view, start);
    EXPECT_EQ(starts, 1);
    StepHostAutoStart(&countdown, view, start);
    EXPECT_EQ(starts, 2);
}

TEST(HostAutoStart, AFailedStartWaitsAgainInsteadOfRetryingEveryFrame) {
    int attempts = 0;
    auto failing = [&attempts] {
        ++attempts;
        return 0;
    };
    float countdown = kHostAutoStartInitial;
    HostAutoStartView view;
    view.hasMatchAgent = true;
    view.playerCount = 2;
    view.frameTime = 0.05f;
    StepHostAutoStart(&countdown, view, failing);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(countdown, kHostAutoStartSeconds);
    for (int frame = 0; frame < 100; ++frame) StepHostAutoStart(&countdown, view, failing);
    EXPECT_EQ(attempts, 1);  // 5 s of frames: still waiting
    view.frameTime = 30.0f;
    StepHostAutoStart(&countdown, view, failing);
    EXPECT_EQ(attempts, 2);
}

}  // namespace

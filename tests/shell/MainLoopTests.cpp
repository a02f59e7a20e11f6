// The main loop's frames with a fake clock that only the loop's idle sleeps move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Time.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Sndfx.h"
#include "shell/Application.h"
#include "shell/FrameClock.h"
#include "support/ShellFixture.h"

namespace {

// What the sleeps do: the clock moves on, sounds start at a steady rate (as many
// animals' footsteps would), and the loop is asked to end at a time.
struct SleepPlan {
    double now = 100.0;
    double end = 0.0;
    double perSecond = 0.0;
    double owed = 0.0;
    int sound = -1;
    CSndfx* sndfx = nullptr;
    int mostVoices = 0;
    int played = 0;
};
SleepPlan g_plan;

double MainLoopNow() {
    return g_plan.now;
}

void MainLoopSleep(uint32_t ms) {
    SleepPlan& p = g_plan;
    p.mostVoices = std::max(p.mostVoices, p.sndfx->GetVoiceCount());
    p.now += ms / 1000.0;
    for (p.owed += p.perSecond * ms / 1000.0; p.owed >= 1.0; p.owed -= 1.0)
        p.played += p.sndfx->Playback(p.sound, nullptr, -1) >= 0 ? 1 : 0;
    if (p.now >= p.end)
        SetQuitFlag(1);
}

}  // namespace

class MainLoopTest : public ShellTest {
protected:
    void SetUp() override {
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        ShellTest::SetUp();
        g_plan = SleepPlan();
        SetTimeSource(&MainLoopNow);
        SetFrameSleepFunction(&MainLoopSleep);
    }
    void TearDown() override {
        SetFrameSleepFunction(nullptr);
        SetTimeSource(nullptr);
        ShellTest::TearDown();
    }
};

// Ten minutes of frames with 400 sounds a second: every frame the sounds that are
// over leave the engine's books, which hold no more than the sounds of the last
// moments.
TEST_F(MainLoopTest, FinishedSoundsLeaveTheBooksEveryFrame) {
    m_base.CopySampleTree("Data/Animals/Whitetail/Sounds");
    CSndfx& sndfx = *m_engine->GetServices()->sndfx;
    g_plan.sndfx = &sndfx;
    g_plan.sound = sndfx.GetSoundId("Data\\Animals\\Whitetail\\Sounds\\Footsteps\\RunGRASS1.wav");
    ASSERT_GE(g_plan.sound, 0);
    const double seconds = sndfx.GetSound(g_plan.sound)->seconds;
    ASSERT_GT(seconds, 0.0);
    ASSERT_LT(seconds, 2.0);
    g_plan.perSecond = 400.0;
    g_plan.end = g_plan.now + 600.0;
    EXPECT_EQ(RunMainLoop(), 1);
    EXPECT_GE(g_plan.played, 240000 - 10);
    // The sounds of one sound's length, and those of the frame in which it ended.
    const int bound = int(std::ceil(400.0 * (seconds + 0.1))) + 1;
    EXPECT_LE(g_plan.mostVoices, bound);
    EXPECT_LE(sndfx.GetVoiceCount(), bound);
    EXPECT_LE(sndfx.GetEvents().size(), CSndfx::kMaxEvents);
}

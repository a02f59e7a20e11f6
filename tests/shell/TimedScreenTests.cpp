// The timed full-screen display, with a fake clock that only the loop's sleeps move.
#include <gtest/gtest.h>

#include <vector>

#include "support/ShellFixture.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/core/Time.h"
#include "shell/FrameClock.h"
#include "shell/TimedScreen.h"

namespace {

double g_screenNow = 50.0;
int g_sleeps = 0;
double ScreenNow() {
    return g_screenNow;
}
void ScreenSleep(uint32_t ms) {
    ++g_sleeps;
    g_screenNow += ms / 1000.0;
}

class Screen : public CTimedScreenContent {
public:
    bool Build(const char*) override { return true; }
    void Draw() override { ++draws; }
    int draws = 0;
};

class TimedScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_screenNow = 50.0;
        g_sleeps = 0;
        SetTimeSource(&ScreenNow);
        SetFrameSleepFunction(&ScreenSleep);
    }
    void TearDown() override {
        SetFrameSleepFunction(nullptr);
        SetTimeSource(nullptr);
        ShellTest::TearDown();
    }
};

TEST(TimedScreenFade, Table) {
    struct Case {
        double t, fade, total;
        float a;
    };
    const Case cases[] = {
        {0.0, 0.5, 4.0, 1.0f}, {0.25, 0.5, 4.0, 0.5f}, {0.5, 0.5, 4.0, 0.0f},
        {3.5, 0.5, 4.0, 0.0f}, {3.75, 0.5, 4.0, 0.5f}, {4.0, 0.5, 4.0, 1.0f},
        {9.0, 0.5, 4.0, 1.0f}, {1.0, 0.0, 4.0, 0.0f},  {5.0, 0.0, 4.0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TimedScreenFade(c.t, c.fade, c.total), c.a, 1e-6) << c.t;
}

TEST_F(TimedScreenTest, RunsToItsEndSleepingBetweenFrames) {
    Screen screen;
    CGrfx& grfx = *m_engine->GetServices()->grfx;
    grfx.SetRecording(true);
    EXPECT_EQ(RunTimedScreen(screen, 0.5f, 4.0f), 1);
    // Every frame after the first waited for its turn: about 60 frames a second
    // for 4 seconds, and the fake clock moved only through those sleeps.
    EXPECT_GE(g_sleeps, 200);
    EXPECT_LE(g_sleeps, 260);
    EXPECT_GE(g_screenNow, 54.0);
    EXPECT_GT(screen.draws, 150);
    // The last four frames are fully black.
    const std::vector<tagDrawCall>& calls = grfx.GetDrawCalls();
    ASSERT_GE(calls.size(), 4u);
    for (size_t i = calls.size() - 4; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, tagDrawCall::kBlit);
        EXPECT_EQ(calls[i].texture, -1);
        EXPECT_EQ(calls[i].a, 255);
        EXPECT_EQ(calls[i].x, -1);
        EXPECT_EQ(calls[i].w, 802);
    }
}

TEST_F(TimedScreenTest, AKeyPressSkipsButAKeyHeldFromBeforeDoesNot) {
    CInput& input = *m_engine->GetServices()->input;
    // Space held when the display starts: the first pass counts as "down".
    input.DispatchWindowMessage(MakeKeyMessage(0x39, CInput::GetVirtualKey(0x39), true, false));
    Screen held;
    SetFrameSleepFunction(&ScreenSleep);
    // Release Space after about a second by moving the clock in the sleep.
    static CInput* s_input = nullptr;
    s_input = &input;
    SetFrameSleepFunction([](uint32_t ms) {
        ScreenSleep(ms);
        if (g_screenNow > 51.0 && g_screenNow < 51.02)
            s_input->DispatchWindowMessage(
                MakeKeyMessage(0x39, CInput::GetVirtualKey(0x39), false, true));
        if (g_screenNow > 52.0 && g_screenNow < 52.02)
            s_input->DispatchWindowMessage(
                MakeKeyMessage(0x1C, CInput::GetVirtualKey(0x1C), true, false));
    });
    EXPECT_EQ(RunTimedScreen(held, 0.5f, 4.0f), 0);
    EXPECT_GT(g_screenNow, 52.0);
    EXPECT_LT(g_screenNow, 52.2);
}

// The window's close button (or a signal) ends the display at once, and the
// request stays for the main loop to end on.
TEST_F(TimedScreenTest, ACloseRequestEndsTheDisplayAndStays) {
    static CZelvo* s_engine = nullptr;
    s_engine = m_engine;
    SetFrameSleepFunction([](uint32_t ms) {
        ScreenSleep(ms);
        if (g_screenNow > 51.0)
            s_engine->RequestClose();
    });
    Screen screen;
    EXPECT_EQ(RunTimedScreen(screen, 0.5f, 12.0f), 0);
    EXPECT_LT(g_screenNow, 51.1);
    EXPECT_EQ(m_engine->IsCloseRequested(), 1);
}

TEST_F(TimedScreenTest, WithoutMenusNothingIsShown) {
    EXPECT_EQ(ShowTimedScreen("QR_Olvex.sss", 0.5f, 4.0f), 0);
    EXPECT_EQ(g_sleeps, 0);
}

}  // namespace

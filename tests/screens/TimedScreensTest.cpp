// The start-up splashes and the closing screen as start-up and exit show them
// (ShowTimedScreen), in both languages at 1024 x 768: a frame of each display
// once it has faded in (0.5 s), probed where only its layout puts a colour
// (the mark in its place, the maker's name under it, the picture's moon and
// buck), and a frame of the fade, half covered. With QR_PICTURES naming a folder those frames
// are left there as the README's pictures (tools/take_screen_pictures.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "shell/FrameClock.h"
#include "shell/TimedScreen.h"
#include "support/GameProcess.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// The frame kept from the display: the first one drawn at or after `keepAt`
// seconds into it (the loop's sleeps move the fake clock); Escape then ends the
// display, as a player would.
struct KeptTimedFrame {
    CGrfx* grfx = nullptr;
    CEngineInterface* engine = nullptr;
    CInput* input = nullptr;
    double start = 0.0;
    double keepAt = 0.0;
    std::string picture;  // where to save it too, below the base folder, or ""
    std::vector<uint8_t> pixels;
};
KeptTimedFrame g_keptTimedFrame;

void SleepKeepingTheTimedFrame(uint32_t ms) {
    KeptTimedFrame& k = g_keptTimedFrame;
    if (k.pixels.empty() && present_test::g_now - k.start >= k.keepAt) {
        k.pixels = k.grfx->GetFramebuffer();
        if (!k.picture.empty())
            k.engine->SaveScreenshot(k.picture.c_str());
        k.input->DispatchWindowMessage(MakeKeyMessage(1, CInput::GetVirtualKey(1), true, false));
    }
    present_test::g_now += ms / 1000.0;
}

struct TimedScreenCase {
    const char* language;
};
void PrintTo(const TimedScreenCase& c, std::ostream* out) {
    *out << c.language;
}

class TimedScreens : public screens_test::ScreensTest,
                     public ::testing::WithParamInterface<TimedScreenCase> {
protected:
    static constexpr int kWidth = 1024, kHeight = 768;

    void SetUp() override {
        // Each frame is a whole screen drawn in software: the sanitized build draws
        // the English screens, whose code and layout the other language shares.
        if (kSanitizedBuild && std::string(GetParam().language) != "English")
            GTEST_SKIP() << "the sanitized build draws the English screens only";
        StartUi(kWidth, kHeight, GetParam().language);
        SetEngineHandle(m_engine);
        SetFrameSleepFunction(&SleepKeepingTheTimedFrame);
    }
    void TearDown() override {
        SetFrameSleepFunction(nullptr);
        SetEngineHandle(nullptr);
        ScreensTest::TearDown();
    }

    // Shows the script (fade 0.5 s) until the frame `at` seconds into it, and
    // answers that frame; with QR_PICTURES set it is left there as `name`.
    std::vector<uint8_t> Show(const char* script, float total, double at,
                              const std::string& name = "") {
        KeptTimedFrame& k = g_keptTimedFrame;
        k = KeptTimedFrame{grfx, engine, input, present_test::g_now, at, "", {}};
        const char* folder = std::getenv("QR_PICTURES");
        const bool keep = folder && !name.empty() && std::string(GetParam().language) == "English";
        if (keep)
            k.picture = "Screenshots/" + name + ".jpg";
        EXPECT_EQ(ShowTimedScreen(script, 0.5f, total), 0) << script << ": not skipped";
        if (keep)
            std::filesystem::copy_file(base.HostPath(k.picture), std::string(folder) + "/" + name + ".jpg",
                                       std::filesystem::copy_options::overwrite_existing);
        return k.pixels;
    }
    // The colour at (x, y) of a kept frame.
    static std::vector<int> At(const std::vector<uint8_t>& frame, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        if (i + 3 >= frame.size())
            return {};
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
    // How many pixels of the rectangle are near the colour.
    static int Near(const std::vector<uint8_t>& frame, int left, int top, int right, int bottom,
                    std::vector<int> colour, int within = 40) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const std::vector<int> c = At(frame, x, y);
                bool near = c.size() == 3;
                for (size_t i = 0; near && i < 3; ++i) near = std::abs(c[i] - colour[i]) <= within;
                n += near ? 1 : 0;
            }
        return n;
    }
    static bool IsDark(const std::vector<int>& c, int most = 24) {
        return c.size() == 3 && c[0] <= most && c[1] <= most && c[2] <= most;
    }
};

TEST_P(TimedScreens, ThePublishersSplashShowsItsMarkAndNameOnBlack) {
    const std::vector<uint8_t> frame = Show("QR_Olvex.sss", 4.0f, 0.6, "splash-publisher");
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight * 4);
    // The mark fills 0.38-0.62 x 0.2-0.52 of the screen: its gold ring at the
    // top, the sun rising in its middle, the night sky above the sun.
    EXPECT_GT(Near(frame, 500, 160, 524, 176, {236, 196, 110}, 50), 40);
    EXPECT_GT(Near(frame, 496, 276, 528, 300, {252, 224, 150}, 40), 200);
    EXPECT_GT(Near(frame, 496, 196, 528, 206, {30, 40, 74}, 30), 100);
    // Black around it, and the name in gold on the line below it (0.56-0.66).
    EXPECT_TRUE(IsDark(At(frame, 300, 276)));
    EXPECT_TRUE(IsDark(At(frame, 10, 10)));
    EXPECT_GT(Near(frame, 400, 430, 624, 507, {246, 214, 130}, 30), 300);
    EXPECT_EQ(Near(frame, 0, 430, 380, 507, {246, 214, 130}, 30), 0);
}

TEST_P(TimedScreens, TheDevelopersSplashShowsTheFernAndItsName) {
    const std::vector<uint8_t> frame = Show("QR_Fernwick.sss", 4.0f, 0.6, "splash-developer");
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight * 4);
    // The green ring at the top of the mark, the frond's leaves inside it.
    EXPECT_GT(Near(frame, 500, 160, 524, 176, {120, 170, 96}, 40), 20);
    EXPECT_GT(Near(frame, 420, 200, 600, 380, {110, 180, 90}, 60), 1000);
    EXPECT_TRUE(IsDark(At(frame, 300, 276)));
    // The name in green under "a game by" (0.62-0.72).
    EXPECT_GT(Near(frame, 380, 476, 644, 553, {168, 222, 128}, 30), 300);
    EXPECT_EQ(Near(frame, 380, 154, 644, 400, {168, 222, 128}, 8), 0);
}

TEST_P(TimedScreens, TheClosingScreenShowsTheEveningWithItsBuckAndTheThanks) {
    const std::vector<uint8_t> frame = Show("QR_DEMO.sss", 12.0f, 0.6, "closing-screen");
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight * 4);
    // The whole screen is the picture: the moon high at the right, the buck's
    // body dark against the glowing sky left of the middle, the ground below.
    EXPECT_GT(Near(frame, 770, 150, 806, 182, {246, 240, 214}, 20), 400);
    EXPECT_TRUE(IsDark(At(frame, 346, 512), 30));
    EXPECT_FALSE(IsDark(At(frame, 346, 420), 60));
    EXPECT_TRUE(IsDark(At(frame, 60, 720), 30));
    // The thanks across the top in cream, the makers' lines near the bottom.
    EXPECT_GT(Near(frame, 51, 61, 972, 130, {250, 236, 196}, 20), 500);
    EXPECT_GT(Near(frame, 102, 637, 921, 699, {236, 210, 150}, 30) +
                  Near(frame, 102, 637, 921, 699, {200, 214, 184}, 30),
              300);
}

TEST_P(TimedScreens, TheFadeHalfCoversTheScreenAfterAQuarterSecond) {
    const std::vector<uint8_t> frame = Show("QR_DEMO.sss", 12.0f, 0.25);
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight * 4);
    // Half of the moon's light is left under the half black cover.
    const std::vector<int> moon = At(frame, 787, 166);
    ASSERT_EQ(moon.size(), 3u);
    EXPECT_NEAR(moon[0], 246 / 2, 12);
    EXPECT_NEAR(moon[2], 214 / 2, 12);
}

// A script the language's folder lacks, or one that does not build, shows only
// the four black frames a display ends with, at once (no frame waits its turn).
TEST_P(TimedScreens, AScriptThatCannotBeShownLeavesOnlyTheBlackFrames) {
    base.WriteFile(std::string("Game/Data/Interface/Screens/") + GetParam().language +
                       "/QR_Broken.sss",
                   "this is no screen script {");
    for (const char* script : {"QR_NoSuchScreen.sss", "QR_Broken.sss"}) {
        grfx->SetRecording(true);
        grfx->ClearDrawCalls();
        const double before = present_test::g_now;
        EXPECT_EQ(ShowTimedScreen(script, 0.5f, 4.0f), 0) << script;
        EXPECT_EQ(present_test::g_now, before) << script;
        const std::vector<tagDrawCall>& calls = grfx->GetDrawCalls();
        ASSERT_EQ(calls.size(), 4u) << script;
        for (const tagDrawCall& call : calls) {
            EXPECT_EQ(call.kind, tagDrawCall::kBlit) << script;
            EXPECT_EQ(call.texture, -1) << script;
            EXPECT_EQ(call.a, 255) << script;
            EXPECT_EQ(call.w, kWidth + 2) << script;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TimedScreens,
                         ::testing::Values(TimedScreenCase{"English"}, TimedScreenCase{"Portuguese"}),
                         [](const ::testing::TestParamInfo<TimedScreenCase>& info) {
                             return std::string(info.param.language);
                         });

}  // namespace

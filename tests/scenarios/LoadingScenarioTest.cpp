// The loading screen in the real program, headless at the High preset's
// 1024 x 768: a game started from the console loads its level behind the loading
// screen, a frame at each step of the load, and F10 pressed as the load begins
// saves the first of those frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

TEST(LoadingScenario, AGameStartedFromTheConsoleLoadsBehindTheLoadingScreen) {
    scenario::Program p;
    // The game is started by the script, F10 pressed in the same input frame: the
    // main loop has drawn its frame, so the first frame that sees the key is the
    // loading screen's.
    p.base.WriteFile("load.txt", "0 wait go\n0 line /InitGame\n0 press F10\n");
    CGameProcess& g = p.Start({"-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-InputScript:load.txt"});
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at));
    g.WriteLine("/MatchSingle");
    ASSERT_TRUE(Shows(g, {">>> Single-player match started."}, &at));
    g.WriteLine("go");
    ASSERT_TRUE(Shows(g,
                      {"[ui] message box says \"Starting game, please wait...\"",
                       "[ui] opened loading screen \"IDC_SCREEN_QR_LOADING\"",
                       "[ui] loading screen frame: \"Loading game rules...\" at 0%",
                       "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] loading screen frame: \"Loading hunting areas...\" at 100%",
                       "[ui] loading screen frame: \"Loading animals...\" at 100%",
                       "[ui] closed loading screen \"IDC_SCREEN_QR_LOADING\"", ">>> Game started."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    // The loading panel over the menu: its text, the current phase's bar still
    // empty, the phases' bar half way (the interface's preload was the first of
    // two), and the menu's hunt plate beside it.
    scenario::ShotPicture shot;
    ASSERT_TRUE(shot.Load(p.base, "Screenshots/QRWONE-001.jpg"));
    ASSERT_EQ(shot.image.width, 1024);
    const auto panel = [](const uint8_t* q) {
        return q[0] >= 20 && q[0] < 50 && q[1] >= 25 && q[1] < 50 && q[2] < 40;
    };
    const auto emptyBar = [](const uint8_t* q) { return q[0] < 25 && q[1] < 25 && q[2] < 25; };
    const auto totalGreen = [](const uint8_t* q) {
        return q[1] > 140 && q[1] > q[0] + 40 && q[1] > q[2] + 40;
    };
    const auto letters = [](const uint8_t* q) { return q[0] > 200 && q[1] > 200 && q[2] > 180; };
    const auto huntGreen = [](const uint8_t* q) { return q[1] > q[0] + 10 && q[1] > q[2] + 25; };
    for (const auto& [x, y] : {std::pair<int, int>{200, 545}, {830, 700}})
        EXPECT_TRUE(panel(shot.At(x, y))) << x << "," << y << ": " << shot.Rgb(x, y);
    EXPECT_GT(shot.Count(300, 552, 724, 588, letters), 100);
    for (int x : {300, 700})
        EXPECT_TRUE(emptyBar(shot.At(x, 616))) << x << ": " << shot.Rgb(x, 616);
    EXPECT_TRUE(totalGreen(shot.At(300, 655))) << shot.Rgb(300, 655);
    EXPECT_TRUE(emptyBar(shot.At(700, 655))) << shot.Rgb(700, 655);
    EXPECT_TRUE(huntGreen(shot.At(75, 190))) << shot.Rgb(75, 190);
}

}  // namespace

// The tests' player gets past the timed screens: the script that skips them,
// worked out from the test's own, and the harness playing a real player's copy
// past its splashes and its closing screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/HeadlessFrontEnd.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"
#include "support/TimedScreenSkips.h"

namespace {

TEST(TimedScreenSkips, TheSkipComesAtTheSplashsSecondFrame) {
    struct Case {
        std::vector<std::string> arguments;
        double moment;
    };
    const Case cases[] = {
        {{}, 0.1},
        {{"-Seed:115", "-FrameStep:0.02"}, 0.02},
        {{"-framestep:1"}, 1.0},
        {{"-FrameStep:0"}, 0.1},
        {{"-FrameStep:soon"}, 0.1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(timed_screens::SkipMoment(c.arguments), c.moment)
            << (c.arguments.empty() ? "" : c.arguments.back());
}

TEST(TimedScreenSkips, TheTestsScriptFollowsTheSkipAndTheCueEndsIt) {
    const std::string cue = timed_screens::kClosingCue;
    EXPECT_EQ(timed_screens::SkippingScript("", 0.02),
              "# The test harness's player: Escape skips the start-up splashes,\n"
              "# the test's own script follows from the moment it did.\n"
              "0.02 press Escape\n"
              "# Escape again once the closing screen shows.\n"
              "0.02 wait " + cue + "\n"
              "0.12 press Escape\n");
    // Every time moves by the moment; comments, blank lines and the rest of each
    // line stay as they were.
    const std::optional<std::string> moved = timed_screens::SkippingScript(
        "# the hunt\n0 line /MatchSingle -Season:Rut\n\n  7.31 down D\n8 wait go on\n"
        "8.5 text two  spaces\n",
        0.05);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->substr(moved->find("0.05 press Escape\n")),
              "0.05 press Escape\n# the hunt\n0.05 line /MatchSingle -Season:Rut\n\n7.36 down D\n"
              "8.05 wait go on\n8.55 text two  spaces\n"
              "# Escape again once the closing screen shows.\n"
              "8.55 wait " + cue + "\n8.65 press Escape\n");
    std::vector<tagScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(*moved, &events, &error)) << error;
    // A script the program refuses stays the test's.
    EXPECT_FALSE(timed_screens::SkippingScript("0 press Nokey\n", 0.1));
    EXPECT_FALSE(timed_screens::SkippingScript("2 line b\n1 line a\n", 0.1));
}

TEST(TimedScreenSkips, TheClosingScreenIsAnnouncedByAQuitOrItsTrace) {
    struct Case {
        const char* line;
        bool announces;
    };
    const Case cases[] = {
        {"/Quit", true},
        {"/quit now", true},
        {"\\QUIT", true},
        {"[ui] opened timed screen \"IDD_QR_CLOSING\"", true},
        {"[ui] opened timed screen \"IDD_QR_SPLASH_PUBLISHER\"", false},
        {"/QuitHost", false},
        {"Player: /Quit", false},
        {"   /Quit", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timed_screens::AnnouncesClosingScreen(c.line), c.announces) << c.line;
}

// A player's copy with the test's own script and without one: past the
// publisher's splash at once, never at the developer's, the test's lines come
// after the skip, and "/Quit" ends the program through a skipped closing screen.
TEST(TimedScreenSkips, APlayersCopyIsPlayedPastItsSplashesAndItsClosingScreen) {
    for (const bool withScript : {false, true}) {
        SCOPED_TRACE(withScript ? "with the test's script" : "without one");
        TempBase base;
        base.CopySampleTree();
        std::vector<std::string> arguments = {"-TerminalInput:1", "-LogDebugs"};
        if (withScript) {
            base.WriteFile("mine.txt", "0 line /ListPlayers\n");
            arguments.push_back("-InputScript:mine.txt");
        }
        CGameProcess game(base.Path(), arguments);
        const std::optional<size_t> skipped =
            game.WaitForLogLine("[ui] skipped timed screen \"IDD_QR_SPLASH_PUBLISHER\"");
        ASSERT_TRUE(skipped) << game.Report();
        if (withScript)
            ASSERT_TRUE(game.WaitForLogLine(">>> A match is not running at this moment.", *skipped))
                << game.Report();
        game.WriteLine("/Quit");
        ASSERT_TRUE(game.WaitForLogLine("[ui] skipped timed screen \"IDD_QR_CLOSING\"", *skipped))
            << game.Report();
        EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
        EXPECT_FALSE(game.WaitForLogLine("[ui] opened timed screen \"IDD_QR_SPLASH_DEVELOPER\""));
        if (withScript)
            EXPECT_EQ(base.ReadFile("mine.txt"), "0 line /ListPlayers\n") << "the test's own file";
    }
}

// A test's script that still waits for a line, or still has events to come, when
// the test quits keeps the script's own Escape from the closing screen: waiting
// for the end, the harness closes the window once the screen has shown a moment,
// so it is skipped, not seen out for its twelve seconds.
TEST(TimedScreenSkips, AClosingScreenTheScriptCannotReachIsClosedByTheHarness) {
    for (const char* script : {"0 wait a line never typed\n", "0 line /ListPlayers\n60 press A\n"}) {
        SCOPED_TRACE(script);
        TempBase base;
        base.CopySampleTree();
        base.WriteFile("mine.txt", script);
        CGameProcess game(base.Path(), {"-TerminalInput:1", "-LogDebugs", "-InputScript:mine.txt"});
        const std::optional<size_t> skipped =
            game.WaitForLogLine("[ui] skipped timed screen \"IDD_QR_SPLASH_PUBLISHER\"");
        ASSERT_TRUE(skipped) << game.Report();
        game.WriteLine("/Quit");
        EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
        const std::vector<std::string> lines = game.LogLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), timed_screens::kClosingScreenSkipped), 1)
            << game.Report();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), timed_screens::kClosingScreenClosed), 0)
            << game.Report();
    }
}

}  // namespace

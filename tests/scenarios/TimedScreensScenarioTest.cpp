// The start-up splashes and the closing screen of a player's copy, read back
// from the interface's trace: the publisher's splash, then the developer's,
// then the main menu; a key or a click in the first skips both, a key in the
// second skips it alone; without the first splash's script neither shows; after
// the quit the closing screen, then the profiles are saved. The tests' player
// skips none of them here (CGameProcess::Options::skipTimedScreens), and the
// programs run on a stepped clock, which gives the screens no wall time: the
// publisher's splash takes its 4 s from 0, the developer's from 4 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace {

constexpr const char* kOpenedPublisher = "[ui] opened timed screen \"IDD_QR_SPLASH_PUBLISHER\"";
constexpr const char* kClosedPublisher = "[ui] closed timed screen \"IDD_QR_SPLASH_PUBLISHER\"";
constexpr const char* kSkippedPublisher = "[ui] skipped timed screen \"IDD_QR_SPLASH_PUBLISHER\"";
constexpr const char* kOpenedDeveloper = "[ui] opened timed screen \"IDD_QR_SPLASH_DEVELOPER\"";
constexpr const char* kClosedDeveloper = "[ui] closed timed screen \"IDD_QR_SPLASH_DEVELOPER\"";
constexpr const char* kSkippedDeveloper = "[ui] skipped timed screen \"IDD_QR_SPLASH_DEVELOPER\"";
constexpr const char* kOpenedClosing = "[ui] opened timed screen \"IDD_QR_CLOSING\"";
constexpr const char* kClosedClosing = "[ui] closed timed screen \"IDD_QR_CLOSING\"";
constexpr const char* kSkippedClosing = "[ui] skipped timed screen \"IDD_QR_CLOSING\"";
constexpr const char* kMainMenu = "[ui] opened screen \"IDC_SCREEN_QR_MAIN\"";

struct TimedScreensCase {
    const char* what;
    std::string script;                // the player's keys; "bye" is typed with "/Quit"
    bool withoutPublisher;             // the language's folder lacks the first splash
    std::vector<std::string> start;    // the trace up to the main menu, in order
    std::vector<std::string> missing;  // lines the run never writes
    std::vector<std::string> end;      // the trace after "/Quit", in order
};

TEST(TimedScreensScenario, TheSplashesComeInTurnAKeySkipsThemAndTheClosingScreenEndsTheRun) {
    const std::vector<TimedScreensCase> cases = {
        {"nothing pressed: each screen to its end", "",
         false,
         {kOpenedPublisher, kClosedPublisher, kOpenedDeveloper, kClosedDeveloper, kMainMenu},
         {kSkippedPublisher, kSkippedDeveloper},
         {kOpenedClosing, kClosedClosing, ">>> All player profiles saved."}},
        {"Escape in the publisher's splash skips both, Escape ends the closing screen",
         "1 press Escape\n1 wait bye\n1.5 press Escape\n",
         false,
         {kOpenedPublisher, kSkippedPublisher, kMainMenu},
         {kOpenedDeveloper, kClosedPublisher},
         {kOpenedClosing, kSkippedClosing, ">>> All player profiles saved."}},
        {"a click in the publisher's splash skips both", "2 press MOUSE_LEFT\n",
         false,
         {kOpenedPublisher, kSkippedPublisher, kMainMenu},
         {kOpenedDeveloper},
         {kOpenedClosing, kClosedClosing}},
        {"Space in the developer's splash skips it alone, Enter the closing screen",
         "5 press Space\n5 wait bye\n5.5 press Enter\n",
         false,
         {kOpenedPublisher, kClosedPublisher, kOpenedDeveloper, kSkippedDeveloper, kMainMenu},
         {kSkippedPublisher},
         {kOpenedClosing, kSkippedClosing}},
        {"without the publisher's script neither splash shows", "",
         true,
         {kMainMenu},
         {kOpenedPublisher, kOpenedDeveloper},
         {kOpenedClosing, kClosedClosing}},
    };
    for (const TimedScreensCase& c : cases) {
        SCOPED_TRACE(c.what);
        scenario::Program program;
        if (c.withoutPublisher)
            ASSERT_TRUE(std::filesystem::remove(
                program.base.HostPath("Game/Data/Interface/Screens/English/QR_Olvex.sss")));
        std::vector<std::string> options = {"-FrameStep:0.05"};
        if (!c.script.empty()) {
            program.base.WriteFile("keys.txt", c.script);
            options.push_back("-InputScript:keys.txt");
        }
        CGameProcess::Options process;
        process.skipTimedScreens = false;
        CGameProcess& game = program.Start(options, process);
        size_t at = 0;
        ASSERT_TRUE(scenario::Shows(game, c.start, &at));
        // "bye" comes with "/Quit", in the same frame: a script's key after it
        // then falls a set game time into the closing screen. Typed once the
        // closing screen showed, it could come after that screen's own end, on a
        // frame-stepped clock that runs as fast as the machine lets it.
        game.WriteLine("bye");
        game.WriteLine("/Quit");
        ASSERT_TRUE(scenario::Shows(game, c.end, &at));
        EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
        for (const std::string& line : c.missing)
            EXPECT_FALSE(game.WaitForLogLine(line)) << line << "\n" << game.Report();
    }
}

}  // namespace

// Breath in a cold season: a single-player hunt in the Rut on the sample level
// (seed 115, its frames stepped), whose level data makes the Rut cold enough for
// breath to show. The hunter rides in on Mildred, the horse of every new
// profile, and she breathes out clouds under him; the level's does breathe out
// as they walk. The debug log traces the first cloud of each: the horse's first
// under her rider ("[trace] Mildred breathes out at x, z m, ridden") and each
// deer's first at each gait ("[trace] Whitetail_Female(4) breathes out at x, z m,
// gait WALK").
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace {

// Waits for a line of the program's log that the pattern matches whole; the
// line, or "" when the program ended without one.
std::string WaitForBreathLine(CGameProcess& game, const std::regex& pattern) {
    std::string found;
    game.WaitUntil([&] {
        for (const std::string& line : game.LogLines())
            if (std::regex_match(line, pattern)) {
                found = line;
                return true;
            }
        return game.HasEnded();
    });
    return found;
}

}  // namespace

TEST(BreathScenario, TheRiddenHorseAndAWalkingDoeBreatheInTheRut) {
    scenario::Program hunt;
    hunt.base.WriteFile("rut.txt", scenario::TimedScript({{0, "line /MatchSingle -Season:Rut"},
                                                          {0.51, "line /InitGame"},
                                                          {1.01, "line /EnterGame"}}));
    CGameProcess& g = hunt.Start({"-Seed:115", "-FrameStep:0.02", "-InputScript:rut.txt"});
    ASSERT_TRUE(scenario::Shows(g, {">>> Entered the game."}));
    const std::string metres = R"(-?\d+\.\d, -?\d+\.\d m)";
    EXPECT_NE(WaitForBreathLine(
                  g, std::regex(R"(\[trace\] Mildred breathes out at )" + metres + ", ridden")),
              "")
        << g.Report();
    EXPECT_NE(
        WaitForBreathLine(g, std::regex(R"(\[trace\] Whitetail_Female\(\d+\) breathes out at )" +
                                        metres + ", gait WALK")),
        "")
        << g.Report();
    EXPECT_TRUE(scenario::QuitsNormally(g));
}

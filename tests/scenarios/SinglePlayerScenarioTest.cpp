// A single-player hunt: a player's profile on disk, the hunt started with rules
// typed on the console, the level with its animals, the hunter entered at the
// level map's picked point (the middle until a map screen picks another) and
// walking and running out from it (its input script holds "Move Forward" and
// "Walk/Run"), the game finished with its results, and the profile saved on quit
// with the rules the hunt used. A second, repeatable hunt (fixed seed and frame
// step) has the player's own input script shoot a buck and take its trophy, which
// the profile keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "match/MatchParameters.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

// A player named "Ranger" with the default hunter, selected, saved in the base's
// profiles file.
void SaveRanger(const char* folder = "Game") {
    CPlayerProfile ranger;
    ranger.playerName = "Ranger";
    ranger.SetSelected(true);
    std::vector<CPlayerProfile> profiles = {ranger};
    CDisk disk(folder);
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
}

// The aimed hunt of seed 115 on the sample level, in engine seconds of 1/50 s
// steps. The console lines are in the script too, so each one runs at the same
// frame in every run. The hunter enters at the middle of the map, rides the intro
// and stands in first person at about 7 s; a buck stands 64 m ahead and a little
// to the left, at (-8.4, 65.5) m, from about 2.5 s until the shot. The hunter
// steps right to (9.8, 2.5) m, clear of the rise that hides the buck, turns
// towards it, loads the rifle ("Reload Weapon", R), raises it ("Use Item", Left
// Ctrl), zooms the scope in three notches, lays the crosshair on the buck's chest
// and fires at 13.91 s. The bullet reaches the buck's heart and lungs and it falls
// where it stood (its trace says it died at (-7.6, 64.8) m as the shot went off);
// the hunter lowers the rifle (Space) at 15 s, still facing it (heading 15), runs
// straight on ("Walk/Run" toggled, W held) and presses "Do Action" ('0') from
// 30 s; at 30.5 s, some 7 m short of the buck, he has it within reach and takes
// the trophy. The places and times were read once from the debug log's traces of
// a run of this seed (the buck's and the hunter's "[trace]" lines, the times from
// chat lines typed every quarter second into a run of the same script) and the
// aim from the scope's F10 picture; a change in how the animals move, in what
// they draw from the generators, in the sample level, or in how deep the rifle's
// bullet goes, moves the buck and calls for new ones.
std::string AimedHuntScript() {
    return scenario::AimedHuntScript();
}

// Where the aimed hunt's buck stands when it is shot (metres).
constexpr float kAimedBuckStoodX = -8.4f;
constexpr float kAimedBuckStoodZ = 65.5f;

// Where the log's trace says a buck died ("[trace] Whitetail_Male(9) died at -7.6,
// 64.8 m"); false when none did.
bool AimedBuckDied(const std::vector<std::string>& lines, float* x, float* z) {
    static const std::regex death(
        R"(\[trace\] Whitetail_Male\(\d+\) died at (-?[\d.]+), (-?[\d.]+) m)");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, death)) {
            *x = std::stof(m[1]);
            *z = std::stof(m[2]);
            return true;
        }
    return false;
}

TEST(SinglePlayerScenario, AHuntFromTheProfileToTheSavedProfile) {
    scenario::Program hunt;
    CPlayerProfile ranger;
    ranger.playerName = "Ranger";
    ranger.SetSelected(true);
    std::vector<CPlayerProfile> profiles = {ranger};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    hunt.base.WriteFile("walk.txt", "0 down 0x11\n0 down 0x2A\n");

    CGameProcess& g = hunt.Start({"-InputScript:walk.txt"});
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"Using player profile named \"Ranger\"."}, &at));
    g.WriteLine("/MatchSingle -Season:Rut\n/InitGame");
    ASSERT_TRUE(
        Shows(g,
              {"Starting single-player match at \"Kansas\"...",
               "*** Player \"Ranger\" joined the match.", ">>> Single-player match started.",
               "*** Getting tree density information from level \"Kansas\"..."},
              &at));
    ASSERT_TRUE(scenario::WaitForLogPrefix(g, "*** Level \"Kansas\" loaded: ")) << g.Report();
    ASSERT_TRUE(Shows(g, {">>> Game started."}, &at));
    g.WriteLine("/EnterGame");
    ASSERT_TRUE(
        Shows(g, {">>> Player \"Ranger\" has entered the game.", ">>> Entered the game."}, &at));
    // A hunter is there only once: a second entry and a spectator are refused.
    g.WriteLine("/EnterGame\n/Spectate");
    ASSERT_TRUE(Shows(g,
                      {">>> Already entered the game!!!",
                       ">>> Can't spectate after entered the game as hunter!!!"},
                      &at));

    g.WriteLine("/FinishGame");
    ASSERT_TRUE(Shows(g,
                      {"*** Results of the game (4):",
                       "    \"Ranger\": 0 taken, best -1.0, total -1.0", ">>> Game finished."},
                      &at));
    g.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(g, {"*** Match ended: Finished by user.", ">>> Match finished."}, &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    ASSERT_TRUE(Shows(g, {">>> All player profiles saved."}, &at));

    std::vector<CPlayerProfile> saved;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", saved), 1);
    EXPECT_EQ(saved[0].playerName, "Ranger");
    EXPECT_EQ(saved[0].huntRules.Value(kParamSeason), 1u);  // Rut
    EXPECT_TRUE(saved[0].hunter.trophies.empty());
}

// The player's own input aims and fires: the run is repeatable (fixed seed, a
// fixed frame step, every console line in the script), the buck, shot through the
// heart, falls at once where it stood to the player's rifle, its trophy is taken
// (the log names the shooter as the results do) and goes into the profile on
// "/Quit".
TEST(SinglePlayerScenario, AnAimedShotTakesATrophyIntoTheSavedProfile) {
    QR_STORY_IN_RELEASE_ONLY("the aimed hunt to its kill");
    scenario::Program hunt;
    SaveRanger();
    hunt.base.WriteFile("hunt.txt", AimedHuntScript());
    // A sanitizer build on a busy machine takes minutes for the two minutes of the
    // hunt; the limit only ends a hung run. The "Low" preset pins the settings
    // whatever the machine, and leaves out the ground cover, which costs time and
    // changes nothing in the hunt.
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    CGameProcess& g =
        hunt.Start({"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(
        g,
        {"*** Random numbers seeded with 115.", "*** The clock moves by steps of 0.02 seconds.",
         "Using player profile named \"Ranger\".", "Starting single-player match at \"Kansas\"...",
         ">>> Game started.", ">>> Entered the game."},
        &at));
    // The script plays the match to its end whatever the shot did. A heart shot
    // kills outright: the buck does not run off to die later.
    size_t end = at;
    ASSERT_TRUE(Shows(g, {">>> Match finished."}, &end));
    float diedX = 0.0f, diedZ = 0.0f;
    ASSERT_TRUE(AimedBuckDied(g.LogLines(), &diedX, &diedZ)) << "the buck lives\n" << g.Report();
    EXPECT_LT(std::hypot(diedX - kAimedBuckStoodX, diedZ - kAimedBuckStoodZ), 3.0f)
        << "the buck died at " << diedX << ", " << diedZ << " m";
    ASSERT_TRUE(Shows(
        g,
        {"*** Trophy of \"Ranger\": Whitetail, 77.3, score 159.5", "*** Results of the game (1):",
         "    \"Ranger\" (winner): 1 taken, best 159.5, total 159.5", ">>> Game finished.",
         ">>> Match finished."},
        &at));
    // Shot through the rifle's scope: the score sheet names the scope and gives
    // no bonus for a shot without one (a bolt rifle has no bonus of its kind).
    ASSERT_TRUE(
        Shows(g, {"            Weapon   : BoltRifle2", "            Scope    : Rifle_Scope_3_9"}));
    for (const std::string& line : g.LogLines())
        EXPECT_EQ(line.find("Scopeless"), std::string::npos) << line;
    ASSERT_TRUE(scenario::QuitsNormally(g));
    ASSERT_TRUE(Shows(g, {">>> All player profiles saved."}, &at));

    std::vector<CPlayerProfile> saved;
    CDisk disk("Game");
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", saved), 1);
    ASSERT_EQ(saved[0].hunter.trophies.size(), 1u);
    const TrophyRecord& trophy = saved[0].hunter.trophies[0];
    EXPECT_EQ(trophy.speciesName, "Whitetail");
    EXPECT_EQ(trophy.gender, 0);  // a buck
    EXPECT_NEAR(trophy.score, 159.5f, 0.05f);
}

}  // namespace

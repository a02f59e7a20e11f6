// A single-player hunt: a player's profile on disk, the hunt started with rules
// typed on the console, the level with its animals, the hunter entered at the
// level map's picked point (the middle until a map screen picks another) and
// walking and running out from it (its input script holds "Move Forward" and
// "Walk/Run"), the game finished with its results, and the profile saved on quit
// with the rules the hunt used.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Disk.h"
#include "match/MatchParameters.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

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

}  // namespace

// Wildlife observation: the level comes up with its animals and no player; the
// commands that need a player, a host or a recordable game say so while the
// animals live on, and finishing the match ends it with its (empty) results.
#include <gtest/gtest.h>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

TEST(WildlifeScenario, TheLevelsAnimalsAreWatchedWithoutAPlayer) {
    scenario::Program watcher;
    CGameProcess& w = watcher.Start();
    w.WriteLine("/WildlifeMode");
    size_t at = 0;
    ASSERT_TRUE(
        Shows(w,
              {"Starting wildlife observation mode at \"Kansas\"...", "*** Match started...",
               "*** Getting tree density information from level \"Kansas\"..."},
              &at));
    ASSERT_TRUE(scenario::WaitForLogPrefix(w, "*** Level \"Kansas\" loaded: ")) << w.Report();
    ASSERT_TRUE(Shows(w, {">>> Wildlife observation mode started."}, &at));

    w.WriteLine("/EnterGame\n/Spectate\n/ListPlayers\n/RecStart watch\n/Kick Player");
    ASSERT_TRUE(
        Shows(w,
              {"/EnterGame", ">>> A match is not running at this moment.", "/Spectate",
               ">>> A match is not running at this moment.", "/ListPlayers", ">>> Players: 0",
               "/RecStart watch", ">>> A match must be running to be able to record a game.",
               "/Kick Player", ">>> A multiplayer host match must be running."},
              &at));
    EXPECT_FALSE(watcher.base.Exists("Game/Rec/watch.rec.temp_rec"));

    w.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(w,
                      {"*** Results of the game (4):", "*** Match ended: Finished by user.",
                       ">>> Match finished."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(w));
    EXPECT_TRUE(watcher.base.Exists("Game/Profiles/Player.pro"));
}

}  // namespace

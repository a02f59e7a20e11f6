// Wildlife observation: the level comes up with its animals and no player, the
// camera watching one of them from its first place; the commands that need a
// player, a host or a recordable game say so while the animals live on, and
// finishing the match ends it with its (empty) results.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

TEST(WildlifeScenario, TheLevelsAnimalsAreWatchedWithoutAPlayer) {
    scenario::Program watcher;
    CGameProcess& w = watcher.Start({"-Seed:115", "-FrameStep:0.02"});  // a doe watched first
    w.WriteLine("/WildlifeMode");
    size_t at = 0;
    ASSERT_TRUE(
        Shows(w,
              {"Starting wildlife observation mode at \"Kansas\"...", "*** Match started...",
               "*** Getting tree density information from level \"Kansas\"..."},
              &at));
    ASSERT_TRUE(scenario::WaitForLogPrefix(w, "*** Level \"Kansas\" loaded: ")) << w.Report();
    ASSERT_TRUE(Shows(w, {">>> Wildlife observation mode started."}, &at));
    // The camera's first place: 25.5 units from the watched animal model's
    // position (at its feet), 7.5 degrees above it: 3.3 units (25.5 x sin 7.5)
    // above the ground there, not the 6 and more of an orbit round its middle.
    const auto first = scenario::WaitForLogPrefix(w, "[trace] Observation camera at ");
    ASSERT_TRUE(first) << w.Report();
    float x = 0, y = 0, z = 0, above = 0, pitch = 0, distance = 0;
    ASSERT_EQ(std::sscanf(w.LogLines()[*first].c_str(),
                          "[trace] Observation camera at %f %f %f, %f above the ground, pitch %f, "
                          "distance %f",
                          &x, &y, &z, &above, &pitch, &distance),
              6);
    EXPECT_NEAR(distance, 25.5f, 0.5f);
    EXPECT_NEAR(pitch, -7.5f, 0.5f);
    EXPECT_NEAR(above, 3.33f, 1.0f);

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

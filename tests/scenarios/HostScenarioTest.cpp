// A host with a local player and one client: the host starts its match and its
// game and enters as a hunter; a client of the same player name joins (renamed
// "Player(1)"), gets the level with its animals, enters and walks (its input
// script holds "Move Forward"); they chat both ways, the host lists the players,
// finishes the game (both copies get the results) and the match, and the client
// is told the server ended it.
#include <gtest/gtest.h>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

TEST(HostScenario, AHostWithALocalPlayerAndOneClient) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    CGameProcess& h = host.Start(scenario::HostOptions(port));
    h.WriteLine("/MatchHost\n/InitGame\n/EnterGame");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h,
                      {"Hosting a multi-player match at \"Kansas\"...",
                       ">>> Multi-player match started.", ">>> Game started.",
                       ">>> Player \"Player\" has entered the game.", ">>> Entered the game."},
                      &hostAt));

    client.base.WriteFile("walk.txt", "0 down 0x11\n");
    CGameProcess& c =
        client.Start({"-Connect:" + scenario::Address(port), "-InputScript:walk.txt"});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c,
                      {">>> Connection established.", "*** Player \"Player(1)\" joined the match.",
                       "*** Getting tree density information from level \"Kansas\"..."},
                      &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(
        c, {">>> Player \"Player(1)\" has entered the game.", ">>> Entered the game."}, &clientAt));
    ASSERT_TRUE(Shows(
        h,
        {">>> Player \"Player(1)\" is connecting...", "*** Player \"Player(1)\" joined the match.",
         ">>> Player \"Player(1)\" has entered the game."},
        &hostAt));

    c.WriteLine("good morning");
    ASSERT_TRUE(Shows(h, {"Player(1): good morning"}, &hostAt));
    h.WriteLine("morning, the bucks are by the creek");
    ASSERT_TRUE(Shows(c, {"Player: morning, the bucks are by the creek"}, &clientAt));
    h.WriteLine("/ListPlayers");
    ASSERT_TRUE(Shows(h, {">>> Players: 2", "       \"Player\" (SERVER)"}, &hostAt));

    h.WriteLine("/FinishGame");
    const std::vector<std::string> results = {
        "*** Results of the game (4):", "    \"Player\": 0 taken, best -1.0, total -1.0",
        "    \"Player(1)\": 0 taken, best -1.0, total -1.0"};
    ASSERT_TRUE(Shows(h, results, &hostAt));
    ASSERT_TRUE(Shows(h, {">>> Game finished."}, &hostAt));
    ASSERT_TRUE(Shows(c, results, &clientAt));

    h.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(h, {"*** Match ended: Finished by user.", ">>> Match finished."}, &hostAt));
    ASSERT_TRUE(Shows(c, {"*** Match ended: Disconnected by server."}, &clientAt));
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
    for (CGameProcess* game : {&h, &c})
        for (const std::string& line : game->LogLines())
            EXPECT_EQ(line.find("BadPacket"), std::string::npos) << line;
}

}  // namespace

// A dedicated server with a password and two clients: the first joins with the
// password and enters the game as a hunter, the second joins and spectates; a third
// with the wrong password is refused while the others play on. The hunter's
// program is then killed: the server drops it within the transport's time-out,
// and the spectator, still connected, is told. The server's window (its standard
// output) shows the players come and go. A change of level voted on the server
// is asked by the level's name and ends the game with the results report.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::From;
using scenario::Shows;

// Joins with the password and waits until the level is there.
::testing::AssertionResult JoinsTheGame(CGameProcess& client, const std::string& address,
                                        const std::string& password, const std::string& name) {
    client.WriteLine("/Connect " + address + ", " + password);
    size_t at = 0;
    return Shows(client,
                 {">>> Connection established.", "*** Player \"" + name + "\" joined the match.",
                  "*** Getting tree density information from level \"Kansas\"..."},
                 &at);
}

TEST(DedicatedServerScenario, TwoClientsPlayOneIsRefusedAndOneIsLost) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    scenario::Program hunter;
    scenario::Program spectator;
    scenario::Program stranger;

    std::vector<std::string> options = scenario::HostOptions(port);
    options.insert(options.end(), {"-Dedicated_Server:TRUE", "-Password:secret"});
    CGameProcess& s = server.Start(options);
    size_t screen = 0;
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, &screen, From::Screen));

    CGameProcess& h = hunter.Start();
    ASSERT_TRUE(JoinsTheGame(h, address, "secret", "Player"));
    ASSERT_TRUE(Shows(s, {"*** Player \"Player\" joined the match.", ">>> Game started."}, &screen,
                      From::Screen));
    h.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(h, {">>> Entered the game."}));
    ASSERT_TRUE(Shows(s, {">>> Player \"Player\" has entered the game."}, &screen, From::Screen));

    CGameProcess& v = spectator.Start();
    ASSERT_TRUE(JoinsTheGame(v, address, "secret", "Player(1)"));
    v.WriteLine("/Spectate");
    size_t spectatorAt = 0;
    ASSERT_TRUE(Shows(v, {">>> Entered as spectator."}, &spectatorAt));
    const size_t bothJoined = screen;
    ASSERT_TRUE(Shows(s, {"Connected players: 2 / 8"}, &screen, From::Screen));

    // A wrong password is refused; the server keeps its two players.
    CGameProcess& x = stranger.Start();
    x.WriteLine("/Connect " + address + ", guess");
    ASSERT_TRUE(Shows(x, {"*** Match ended: Wrong password."}));
    EXPECT_TRUE(scenario::QuitsNormally(x));
    v.WriteLine("still here");
    ASSERT_TRUE(Shows(s, {"Player(1): still here"}, &screen, From::Screen));

    // The hunter's program dies without a word.
    h.Kill();
    ASSERT_TRUE(Shows(s, {"*** Player \"Player\" left the match.", "Connected players: 1 / 8"},
                      &screen, From::Screen));
    ASSERT_TRUE(Shows(v, {"*** Player \"Player\" left the match."}, &spectatorAt));
    EXPECT_GT(screen, bothJoined);

    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
    ASSERT_TRUE(Shows(v, {"*** Match ended: Disconnected by server."}, &spectatorAt));
    EXPECT_TRUE(scenario::QuitsNormally(v));
}

// A client on a dedicated server calls a vote to change the level: the question
// names the level's display name on both sides; the vote passes (the only
// player's own), the game ends and the server writes the results report. The
// client is then kicked; its box telling why stays up until it connects again,
// when the new match closes it.
TEST(DedicatedServerScenario, AChangeOfLevelIsAskedByNameAndItsGameEndsWithTheReport) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    scenario::Program client;
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options);
    size_t screen = 0;
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, &screen, From::Screen));
    CGameProcess& c = client.Start();
    c.WriteLine("/Connect " + address);
    size_t at = 0;
    ASSERT_TRUE(Shows(c, {">>> Connection established."}, &at));
    ASSERT_TRUE(Shows(s, {">>> Game started."}, &screen, From::Screen));

    c.WriteLine("/Callvote change_map Kansas,Post-Rut");
    const std::string question = "    Change the hunting area to Kansas (Post-rut)?";
    ASSERT_TRUE(Shows(c, {">>> Player has called a vote:", question}, &at));
    // The vote passes at once and its change ends the game; the server's window
    // may show the report before the question reaches its listener.
    size_t voted = screen;
    ASSERT_TRUE(Shows(s, {">>> Player has called a vote:", question}, &voted, From::Screen));
    ASSERT_TRUE(Shows(s, {"  G A M E   R E S U L T S", "   Location  : Kansas", "   Players   : 0"},
                      &screen, From::Screen));
    screen = std::max(screen, voted);

    s.WriteLine("/Kick Player");
    ASSERT_TRUE(Shows(c, {"[ui] opened message box \"IDC_SCREEN_QR_MSGBOX\""}, &at));
    s.WriteLine("/UnkickAll");
    ASSERT_TRUE(Shows(s, {">>> All kicked players can connect now."}, &screen, From::Screen));
    c.WriteLine("/Connect " + address);
    EXPECT_TRUE(Shows(
        c, {"[ui] closed message box \"IDC_SCREEN_QR_MSGBOX\"", ">>> Connection established."},
        &at));

    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
    EXPECT_TRUE(scenario::QuitsNormally(c));
}

}  // namespace

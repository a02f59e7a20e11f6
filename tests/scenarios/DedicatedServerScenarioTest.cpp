// A dedicated server with a password and two clients: the first joins with the
// password and enters the game as a hunter, the second joins and spectates; a third
// with the wrong password is refused while the others play on. The hunter's
// program is then killed: the server drops it within the transport's time-out,
// and the spectator, still connected, is told. The server's window (its standard
// output) shows the players come and go.
#include <gtest/gtest.h>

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

}  // namespace

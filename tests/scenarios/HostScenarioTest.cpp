// A host with a local player and one client: the host starts its match and its
// game and enters as a hunter; a client of the same player name joins (renamed
// "Player(1)"), gets the level with its animals, enters and walks (its input
// script holds "Move Forward"); they chat both ways, the host lists the players,
// finishes the game (both copies get the results) and the match, and the client
// is told the server ended it.
// And a hunter who joins a hunt under way: the other client first sees him where
// he entered, never at the level's middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

// The first place a log traces of the hunter of a player (metres):
// "[trace] Hunter(3.1) "Player(1)" at 1.2, -3.4 m, heading 0, ...".
bool FirstTracedPlace(const std::vector<std::string>& lines, const std::string& player, float* x,
                      float* z) {
    const std::string named = "\"" + player + "\" at ";
    for (const std::string& line : lines) {
        const size_t at = line.find(named);
        if (line.rfind("[trace] Hunter(", 0) == 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at + named.size(), "%f, %f m", x, z) == 2)
            return true;
    }
    return false;
}

TEST(HostScenario, AHostWithALocalPlayerAndOneClient) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    CGameProcess& h = host.Start(scenario::HostOptions(port));
    h.WriteLine("/MatchHost -Publish_in_Listwell:false\n/InitGame\n/EnterGame");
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
    scenario::ExpectNoLineHolding({&h, &c}, {"BadPacket"});
}

// A client told to join before any host runs keeps asking: a host started on
// that port 40 s later, well past the 30 s a made link waits for an answer, takes
// him in and he enters its game. His debug log says every 10 s that his request
// goes on; the host starts on the fourth such line.
TEST(HostScenario, AClientJoinsAHostStartedFortySecondsAfterItsRequest) {
    QR_STORY_IN_RELEASE_ONLY(
        "40 s of waiting for a host; the transport's test makes the same attempt on a held "
        "clock, and the joining is every network story's");
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port)});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c,
                      {"*** Connecting to \"" + scenario::Address(port) + "\"...",
                       "*** Network: no answer from " + scenario::Address(port) +
                           " for 40 s; the connect request goes on"},
                      &clientAt));
    size_t hostAt = 0;
    ASSERT_TRUE(scenario::StartsHost(host, port, false, {}, &hostAt));
    CGameProcess& h = *host.game;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt));
    scenario::ExpectNoLineHolding({&c}, {"*** Match ended:", "connection lost"});
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

// A host whose clock moves by steps (-FrameStep) still gives its connected
// client the four seconds of the level's start: its countdown ("Sending
// information to clients... (4s)", debug lines) counts the seconds it waits,
// from 4 down to 0, each second a few times, not 4 over and over; the client
// then gets the level.
TEST(HostScenario, AHostOnASteppedClockCountsItsWaitForItsClientsInSeconds) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-FrameStep:0.02");
    CGameProcess& h = host.Start(options);
    h.WriteLine("/MatchHost -Publish_in_Listwell:false");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h, {">>> Multi-player match started."}, &hostAt));
    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port)});
    ASSERT_TRUE(Shows(h, {"*** Player \"Player(1)\" joined the match."}, &hostAt));
    h.WriteLine("/InitGame");
    ASSERT_TRUE(Shows(h,
                      {"*** Sending the game start to 1 connected client: waiting 4 s for it to "
                       "reach them before the level loads.",
                       ">>> Game started."},
                      &hostAt));
    std::vector<int> counted;
    const std::regex countdown(R"(\*\*\* Sending information to clients\.\.\. \((-?[0-9]+)s\))");
    for (const std::string& line : h.LogLines()) {
        std::smatch m;
        if (std::regex_match(line, m, countdown))
            counted.push_back(std::stoi(m[1]));
    }
    ASSERT_FALSE(counted.empty()) << h.Report();
    EXPECT_EQ(counted.front(), 4);
    EXPECT_EQ(counted.back(), 0);
    EXPECT_TRUE(std::is_sorted(counted.rbegin(), counted.rend()));
    for (int second = 0; second <= 4; ++second) {
        const auto times = std::count(counted.begin(), counted.end(), second);
        EXPECT_GE(times, 1) << second;
        EXPECT_LE(times, 6) << second;
    }
    ASSERT_TRUE(Shows(c, {"*** Getting tree density information from level \"Kansas\"..."}));
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

// A dedicated server, and two clients that enter one after the other. The first
// client's copy of the second one's hunter shows first where that hunter entered
// the game (his own log's first place), not at the level's middle for a frame
// until his first status came.
TEST(HostScenario, AJoiningHunterFirstShowsWhereHeEnteredOnTheOtherClient) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program server;
    scenario::Program first;
    scenario::Program second;
    for (scenario::Program* p : {&server, &first, &second})
        network_play::RemoveAnimalGroups(p->base);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options);
    ASSERT_TRUE(s.WaitForOutLine(">>> Multi-player match started - dedicated server."))
        << s.Report();
    const auto enter = [&](scenario::Program& client, std::vector<std::string> args) {
        args.push_back("-Connect:" + scenario::Address(port));
        CGameProcess& c = client.Start(args);
        size_t at = 0;
        EXPECT_TRUE(Shows(c,
                          {">>> Connection established.",
                           "*** Getting tree density information from level \"Kansas\"..."},
                          &at));
        c.WriteLine("/EnterGame");
        EXPECT_TRUE(Shows(c, {">>> Entered the game."}, &at));
        return &c;
    };
    CGameProcess& a = *enter(first, {});
    ASSERT_FALSE(HasFailure());
    CGameProcess& b = *enter(second, {"-Seed:115"});
    ASSERT_FALSE(HasFailure());
    const std::string joiner = "Player(1)";
    float bx = 0.0f, bz = 0.0f, ax = 0.0f, az = 0.0f;
    ASSERT_TRUE(b.WaitUntil(
        [&] { return FirstTracedPlace(b.LogLines(), joiner, &bx, &bz) || b.HasEnded(); }));
    ASSERT_TRUE(FirstTracedPlace(b.LogLines(), joiner, &bx, &bz)) << b.Report();
    ASSERT_GT(std::hypot(bx, bz), 2.0f) << "he entered near the middle: the story shows nothing";
    ASSERT_TRUE(a.WaitUntil(
        [&] { return FirstTracedPlace(a.LogLines(), joiner, &ax, &az) || a.HasEnded(); }));
    ASSERT_TRUE(FirstTracedPlace(a.LogLines(), joiner, &ax, &az)) << a.Report();
    EXPECT_LT(std::hypot(ax - bx, az - bz), 0.5f)
        << "first seen at " << ax << ", " << az << "; he entered at " << bx << ", " << bz;

    EXPECT_TRUE(scenario::QuitsNormally(b));
    EXPECT_TRUE(scenario::QuitsNormally(a));
    EXPECT_TRUE(scenario::QuitsNormally(s, "QUIT"));
    scenario::ExpectNoLineHolding({&s, &a, &b}, {"BadPacket"});
}

}  // namespace

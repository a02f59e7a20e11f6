// A player far away on a poor line plays on a dedicated server: each way half a
// second, give or take 150 ms, a fifth of the datagrams lost and three in ten of
// the rest held back past later ones (support/LatencyRelay.h). He joins, enters
// the game, walks and says something every few seconds for QR_SOAK_SECONDS
// seconds (90 by default; longer by hand): neither side ever gives the other up,
// his last words still reach the server, and both end normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "support/LatencyRelay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::From;
using scenario::Shows;

constexpr int kDefaultSeconds = 90;

CLatencyRelay::Conditions PoorLine() {
    CLatencyRelay::Conditions line;
    line.toServer = line.toClient = {500.0, 150.0, 0.2, 0.3};
    line.seed = 0x9001u;
    return line;
}

std::string Counted(const CLatencyRelay& relay) {
    const CLatencyRelay::Counts n = relay.GetCounts();
    return "relay: " + std::to_string(n.forwarded) + " forwarded, " + std::to_string(n.lost) +
           " lost, " + std::to_string(n.reordered) + " held back";
}

TEST(PoorLineScenario, APlayerOnAPoorLineStaysOnADedicatedServer) {
    QR_STORY_IN_RELEASE_ONLY("minutes of a player through a slow path; the dedicated server's "
                             "stories run sanitized");
    const char* given = std::getenv("QR_SOAK_SECONDS");
    const int seconds = given ? std::max(1, std::atoi(given)) : kDefaultSeconds;
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program server;
    scenario::Program player;
    size_t screen = 0;
    ASSERT_TRUE(scenario::StartsHost(server, port, true, {}, &screen));
    CGameProcess& s = *server.game;
    CLatencyRelay relay(port, PoorLine());
    ASSERT_TRUE(relay.IsOpen());

    player.base.WriteFile("walk.txt", "0 down 0x11\n");
    CGameProcess& p = player.Start({"-Connect:" + relay.GetAddress(), "-InputScript:walk.txt"});
    size_t at = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(p, &at, s, &screen, "Player")) << Counted(relay);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int said = 0;
    auto gone = [&] {
        for (const std::string& line : p.LogLines())
            if (line.rfind("*** Match ended", 0) == 0)
                return true;
        return false;
    };
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_FALSE(gone()) << p.Report() << s.Report() << Counted(relay);
        p.WriteLine("far away " + std::to_string(++said));
        for (int tick = 0; tick < 50 && std::chrono::steady_clock::now() < end; ++tick) {
            ASSERT_FALSE(s.HasEnded()) << s.Report();
            ASSERT_FALSE(p.HasEnded()) << p.Report();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    const std::string last = "Player: far away " + std::to_string(++said);
    p.WriteLine(last.substr(8));
    EXPECT_TRUE(Shows(s, {last}, &screen, From::Screen)) << Counted(relay);
    scenario::ExpectNoLineHolding({&s, &p}, {"*** Network: connection", "left the match",
                                             "*** Match ended"});
    const CLatencyRelay::Counts n = relay.GetCounts();
    EXPECT_GT(n.lost, n.forwarded / 10) << Counted(relay);
    EXPECT_GT(n.reordered, 0u) << Counted(relay);

    EXPECT_TRUE(scenario::QuitsNormally(p));
    EXPECT_TRUE(scenario::QuitsNormally(s, "QUIT"));
}

}  // namespace

// Another player's hunter turns on the host's screen as he turned: a client's player
// flicks his view 92 degrees in one frame (the pointer moved 390 pixels at once),
// holds it a second and a half, flicks back, and so on, ten times, then says "flicked". His
// own log traces his hunter's heading, the host's log its copy's, both a line every
// 30 degrees the hunter turned. The copy turns to each heading he turned to, and
// never further past it than a prediction may carry a turn on: it neither spins on
// nor comes back round. On a direct link, a short one (50 +- 10 ms each way) and a
// slow jittery one (500 +- 150 ms, a few datagrams lost and held back), on both
// kinds of host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentStatus.h"
#include "support/LatencyRelay.h"
#include "tests/scenarios/Scenario.h"

namespace turning_copy {

using scenario::From;
using scenario::Shows;

constexpr int kFlicks = 10;

// After the word "turn": ten flicks of 390 pixels (about 92 degrees with the rifle
// down), a second and a half apart, then a word the host's lines show once all came.
std::string FlicksScript() {
    std::vector<std::pair<double, std::string>> lines = {{0, "move 400 300"}};
    for (int flick = 0; flick < kFlicks; ++flick)
        lines.push_back({1.0 + 1.5 * flick, flick % 2 == 0 ? "move 790 300" : "move 400 300"});
    lines.push_back({1.0 + 1.5 * kFlicks, "line flicked"});
    return "0 wait turn\n" + scenario::TimedScript(lines);
}

// The headings of every "[trace]" line of the hunter of `player`, in order.
std::vector<float> TracedHeadingsOf(const std::vector<std::string>& lines,
                                    const std::string& player) {
    const std::string named = "\"" + player + "\" at ", heading = " m, heading ";
    std::vector<float> headings;
    for (const std::string& line : lines) {
        if (line.rfind("[trace] Hunter(", 0) != 0 || line.find(named) == std::string::npos)
            continue;
        const size_t at = line.find(heading);
        if (at != std::string::npos)
            headings.push_back(std::stof(line.substr(at + heading.size())));
    }
    return headings;
}

// A heading as a turn from `from`, -180..180.
float TurnFrom(float from, float heading) {
    return std::remainder(heading - from, 360.0f);
}

struct Link {
    const char* name;
    bool dedicated;
    bool relayed;
    CLatencyRelay::Path path;
};

void FlicksAsSeenOnTheHost(const Link& link) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    size_t hostAt = 0;
    ASSERT_TRUE(scenario::StartsHost(host, port, link.dedicated, {}, &hostAt));
    CGameProcess& h = *host.game;
    std::unique_ptr<CLatencyRelay> relay;
    std::string address = scenario::Address(port);
    if (link.relayed) {
        CLatencyRelay::Conditions conditions;
        conditions.toServer = conditions.toClient = link.path;
        conditions.seed = link.dedicated ? 0x7E4D0001u : 0x7E4D0002u;
        relay = std::make_unique<CLatencyRelay>(port, conditions);
        ASSERT_TRUE(relay->IsOpen());
        address = relay->GetAddress();
    }
    client.base.WriteFile("flicks.txt", FlicksScript());
    CGameProcess& c = client.Start({"-Connect:" + address, "-InputScript:flicks.txt"});
    const std::string player = link.dedicated ? "Player" : "Player(1)";
    size_t clientAt = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt, player));
    ASSERT_TRUE(Shows(c, {"[ui] in-game countdown over"}, &clientAt));
    c.WriteLine("turn");
    // The word comes after his last flick's statuses, and after every frame the
    // host predicted his copy from them.
    ASSERT_TRUE(Shows(h, {player + ": flicked"}, &hostAt, scenario::HostLines(link.dedicated)));

    const std::vector<float> his = TracedHeadingsOf(c.LogLines(), player);
    const std::vector<float> copy = TracedHeadingsOf(h.LogLines(), player);
    ASSERT_FALSE(his.empty()) << c.Report();
    ASSERT_FALSE(copy.empty()) << h.Report();
    // The arc he turned through, from his first heading.
    float lo = 0.0f, hi = 0.0f;
    for (float heading : his) {
        lo = std::min(lo, TurnFrom(his.front(), heading));
        hi = std::max(hi, TurnFrom(his.front(), heading));
    }
    ASSERT_GT(hi - lo, 80.0f) << "he never flicked: " << c.Report();
    // The copy turned to where he turned to, and went no further past either end
    // than a prediction may carry a turn on (the trace rounds to a degree).
    const float most = CMovableStatus::kMostPredictedTurn + 1.0f;
    bool reachedFar = false;
    for (float heading : copy) {
        const float turn = TurnFrom(his.front(), heading);
        EXPECT_GE(turn, lo - most) << "the copy turned on past him to " << heading;
        EXPECT_LE(turn, hi + most) << "the copy turned on past him to " << heading;
        reachedFar =
            reachedFar || std::fabs(turn - (std::fabs(hi) > std::fabs(lo) ? hi : lo)) < 3.0f;
    }
    EXPECT_TRUE(reachedFar) << "the copy never turned as far as he did";
    if (relay) {
        const CLatencyRelay::Counts n = relay->GetCounts();
        EXPECT_GT(n.forwarded, 0u);
    }
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h, link.dedicated ? "QUIT" : "/Quit"));
}

const Link kTurningLinks[] = {
    {"a direct link to a dedicated server", true, false, {}},
    {"a short path to a listening host", false, true, {50.0, 10.0, 0.0, 0.0}},
    {"a slow jittery path to a dedicated server", true, true, {500.0, 150.0, 0.03, 0.05}},
};

}  // namespace turning_copy

namespace {

TEST(TurningCopyScenario, OnADirectLinkTheHostsCopyTurnsAsHeTurned) {
    QR_STORY_IN_RELEASE_ONLY(
        "the heading prediction's table runs in every build; the story "
        "times a real link");
    turning_copy::FlicksAsSeenOnTheHost(turning_copy::kTurningLinks[0]);
}

TEST(TurningCopyScenario, OnAShortPathTheListeningHostsCopyTurnsAsHeTurned) {
    QR_STORY_IN_RELEASE_ONLY(
        "the heading prediction's table runs in every build; the story "
        "times a real link");
    turning_copy::FlicksAsSeenOnTheHost(turning_copy::kTurningLinks[1]);
}

TEST(TurningCopyScenario, OnASlowJitteryPathTheHostsCopyTurnsAsHeTurned) {
    QR_STORY_IN_RELEASE_ONLY(
        "the heading prediction's table runs in every build; the story "
        "times a real link");
    turning_copy::FlicksAsSeenOnTheHost(turning_copy::kTurningLinks[2]);
}

}  // namespace

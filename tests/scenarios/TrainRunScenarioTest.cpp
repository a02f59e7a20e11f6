// A listening host and a client in the game while the level's train makes its whole
// run. The train runs on past the level's walls (until its last car has left the
// terrain square) and the host sends its statuses all the way: the client takes
// every one of them, follows the train out to where it goes and stays in the match.
// The client's copy of the data has the train run at a tenth of the host's speed: a
// copy that drove itself, or took the host's statuses only now and then, would fall
// behind; the copy that takes them as they come is traced, at each moment, about
// where the host's train was then, and each hunter where his own peer traces him.
//
// Both copies of the sample data are cut for time: no animal groups, the engine
// placed near the rail line's east end (its run out of the level takes seconds) and
// the first departure a few game minutes after six, which the fastest clock reaches
// a few seconds after the game starts. Every train pulls eight cargo cars, so its
// engine runs on well past the walls before the last car has left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

// The client's trains run at a tenth of the sample's 60 km/h.
void TrainsRunSlowly(TempBase& base) {
    const std::string globals = "Game/Data/Globals/Profile.txt";
    static const std::regex velocity(R"(TrainVelocity = [0-9.]+;)");
    const std::string text = base.ReadFile(globals);
    EXPECT_TRUE(std::regex_search(text, velocity)) << "the sample has no train velocity";
    base.WriteFile(globals, std::regex_replace(text, velocity, "TrainVelocity = 6.0;"));
}

void TrainLeavesSoon(TempBase& base) {
    network_play::RemoveAnimalGroups(base);
    const std::string level = "Game/Data/World/Levels/Kansas/Level.ter";
    static const std::regex engine(R"((Locomotive\.j3d" \d+) -1000 )");
    const std::string placed = std::regex_replace(base.ReadFile(level), engine, "$1 1150 ");
    EXPECT_NE(placed, base.ReadFile(level)) << "the sample level has no engine at -1000";
    base.WriteFile(level, placed);
    const std::string profile = "Game/Data/World/Levels/Kansas/Profile.txt";
    static const std::regex departures(R"(TrainDepartures = [^;]*;)");
    base.WriteFile(
        profile, std::regex_replace(base.ReadFile(profile), departures, "TrainDepartures = 6:03;"));
    const std::string globals = "Game/Data/Globals/Profile.txt";
    static const std::regex cargo(R"(MinTrainCargoLinks = \d+;)");
    base.WriteFile(globals,
                   std::regex_replace(base.ReadFile(globals), cargo, "MinTrainCargoLinks = 8;"));
}

// The places (metres) of a log's trace lines that start with `prefix` and hold
// `who`, with the machine's clock when a line has it: "[trace] Train(-1.7) at 115.0,
// -125.0 m, 2416.783 s", "[trace] Train(-1.7) gone at 180.8, -125.0 m, 2420.764 s",
// "[trace] Hunter(0.1) "Player(1)" at 5.0, -4.4 m, heading 0, ...".
struct TracedPlace {
    bool gone = false;
    float x = 0.0f, z = 0.0f;
    double seconds = 0.0;
};
std::vector<TracedPlace> TracedPlaces(const std::vector<std::string>& lines,
                                      const std::string& prefix, const std::string& who = "") {
    std::vector<TracedPlace> places;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0 || line.find(who) == std::string::npos)
            continue;
        const size_t at = line.find(" at ");
        TracedPlace place;
        place.gone = line.find(") gone at ") != std::string::npos;
        if (at != std::string::npos && std::sscanf(line.c_str() + at, " at %f, %f m, %lf s",
                                                   &place.x, &place.z, &place.seconds) >= 2)
            places.push_back(place);
    }
    return places;
}

// Whether two peers traced the same places, each within `slack` metres.
::testing::AssertionResult SamePlaces(const std::vector<TracedPlace>& host,
                                      const std::vector<TracedPlace>& client, float slack) {
    if (host.empty() || host.size() != client.size())
        return ::testing::AssertionFailure()
               << host.size() << " places on the host, " << client.size() << " on the client";
    for (size_t i = 0; i < host.size(); ++i)
        if (host[i].gone != client[i].gone ||
            std::hypot(host[i].x - client[i].x, host[i].z - client[i].z) > slack)
            return ::testing::AssertionFailure()
                   << "place " << i << ": " << host[i].x << ", " << host[i].z << " on the host, "
                   << client[i].x << ", " << client[i].z << " on the client";
    return ::testing::AssertionSuccess();
}

// Where the host's train was at a moment of the machine's clock: between two of
// its traced places (a quarter of a second apart) in proportion, before the first
// at the first, after its going where it went.
TracedPlace HostTrainAt(const std::vector<TracedPlace>& host, double seconds) {
    if (seconds <= host.front().seconds)
        return host.front();
    for (size_t i = 1; i < host.size(); ++i)
        if (seconds <= host[i].seconds) {
            const TracedPlace& a = host[i - 1];
            const TracedPlace& b = host[i];
            const float f = static_cast<float>((seconds - a.seconds) / (b.seconds - a.seconds));
            TracedPlace place;
            place.x = a.x + f * (b.x - a.x);
            place.z = a.z + f * (b.z - a.z);
            place.seconds = seconds;
            return place;
        }
    return host.back();
}

// A loaded machine's lag: the host's status of a frame reaches the client's copy
// within this many seconds of the machine's clock (a frame of each program, the
// datagram between them). The copy never runs ahead of what it was told, but the two
// programs read the clock at different points of their frames.
constexpr double kClientLagSeconds = 0.75;
constexpr double kClientLeadSeconds = 0.25;
// Metres between a traced place and the host's route as timed: the traces' tenths
// of a metre and the quarter-second pieces drawn as straight runs.
constexpr float kPlaceSlack = 2.0f;

// Whether the client's train ran the host's run as timed: each place the client
// traced lies where the host's train was at about that moment (from kClientLagSeconds
// before it to kClientLeadSeconds after it, within kPlaceSlack), both end with the
// train gone, and each traced its going once.
::testing::AssertionResult FollowedTheTimedRoute(const std::vector<TracedPlace>& host,
                                                 const std::vector<TracedPlace>& client) {
    if (host.size() < 2 || client.empty() || !host.back().gone || !client.back().gone)
        return ::testing::AssertionFailure()
               << host.size() << " places on the host, " << client.size()
               << " on the client, each to end with the train gone";
    for (size_t i = 0; i < client.size(); ++i) {
        const TracedPlace& c = client[i];
        if (c.gone != (i + 1 == client.size()))
            return ::testing::AssertionFailure() << "place " << i << " on the client: gone early";
        float nearest = 1e9f;
        double when = 0.0;
        for (double t = c.seconds - kClientLagSeconds; t <= c.seconds + kClientLeadSeconds;
             t += 0.01) {
            const TracedPlace h = HostTrainAt(host, t);
            const float d = std::hypot(h.x - c.x, h.z - c.z);
            if (d < nearest) {
                nearest = d;
                when = t - c.seconds;
            }
        }
        if (nearest > kPlaceSlack) {
            const TracedPlace then = HostTrainAt(host, c.seconds);
            return ::testing::AssertionFailure()
                   << "place " << i << " on the client, " << c.x << ", " << c.z << " at "
                   << c.seconds << " s, is " << nearest << " m from the host's train " << when
                   << " s from then (the host's was at " << then.x << ", " << then.z << ")";
        }
    }
    return ::testing::AssertionSuccess() << client.size() << " places";
}

// The farthest east (metres) the trace lines "[trace] Train(...) at x, z m" put a
// train, and whether one of them says it went; -1e9 without a line.
float FarthestTrain(const std::vector<std::string>& lines, bool* gone) {
    float farthest = -1e9f;
    *gone = false;
    for (const std::string& line : lines) {
        if (line.rfind("[trace] Train(", 0) != 0)
            continue;
        float x = 0.0f, z = 0.0f;
        const size_t at = line.find(") at ");
        const size_t goneAt = line.find(") gone at ");
        if (goneAt != std::string::npos)
            *gone = true;
        const size_t from = goneAt != std::string::npos ? goneAt + 10 : at + 5;
        if (at == std::string::npos && goneAt == std::string::npos)
            continue;
        if (std::sscanf(line.c_str() + from, "%f, %f m", &x, &z) == 2 && x > farthest)
            farthest = x;
    }
    return farthest;
}

TEST(TrainRunScenario, AClientFollowsTheHostsTrainPastTheWallsAndStays) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    TrainLeavesSoon(host.base);
    TrainLeavesSoon(client.base);
    TrainsRunSlowly(client.base);
    CGameProcess& h = host.Start(scenario::HostOptions(port));
    h.WriteLine("/MatchHost -Season:Rut -Time_Multiplier:25");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h, {">>> Multi-player match started."}, &hostAt));
    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port)});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c, {">>> Connection established."}, &clientAt));
    ASSERT_TRUE(Shows(h, {"*** Player \"Player(1)\" joined the match."}, &hostAt));
    h.WriteLine("/InitGame\n/EnterGame");
    ASSERT_TRUE(
        Shows(c, {"*** Getting tree density information from level \"Kansas\"..."}, &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(c, {">>> Entered the game."}, &clientAt));

    // The walls stand 118 m east of the middle, the terrain ends at 128 m: the train
    // is followed well past both, and goes once its run is over.
    bool gone = false;
    ASSERT_TRUE(c.WaitUntil([&] {
        const std::vector<std::string> lines = c.LogLines();
        FarthestTrain(lines, &gone);
        for (const std::string& line : lines)
            if (line.rfind("*** Match has ended.", 0) == 0)
                return true;
        return gone || c.HasEnded();
    })) << c.Report();
    const float farthest = FarthestTrain(c.LogLines(), &gone);
    EXPECT_TRUE(gone) << c.Report();
    EXPECT_GT(farthest, 175.0f) << c.Report();
    // Where the host's train was, the client's was at about the same moment, out to
    // where it went; each hunter stands where his own peer has him.
    EXPECT_TRUE(FollowedTheTimedRoute(TracedPlaces(h.LogLines(), "[trace] Train("),
                                      TracedPlaces(c.LogLines(), "[trace] Train(")));
    for (const char* hunter : {"\"Player\" at ", "\"Player(1)\" at "}) {
        const std::vector<TracedPlace> onHost =
            TracedPlaces(h.LogLines(), "[trace] Hunter(", hunter);
        const std::vector<TracedPlace> onClient =
            TracedPlaces(c.LogLines(), "[trace] Hunter(", hunter);
        ASSERT_FALSE(onHost.empty() || onClient.empty()) << hunter;
        EXPECT_TRUE(SamePlaces({onHost.back()}, {onClient.back()}, 1.0f)) << hunter;
    }

    c.WriteLine("the train has gone by");
    ASSERT_TRUE(Shows(h, {"Player(1): the train has gone by"}, &hostAt));
    for (CGameProcess* game : {&h, &c})
        for (const std::string& line : game->LogLines()) {
            EXPECT_EQ(line.find("*** Refused"), std::string::npos) << line;
            EXPECT_EQ(line.find("BadPacket"), std::string::npos) << line;
            EXPECT_EQ(line.find("Match has ended"), std::string::npos) << line;
        }
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

}  // namespace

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

// The host's train along its route: how far a place lies along the straight line
// from the host's first traced place to its last, and how far off that line.
struct RouteLine {
    float x0 = 0.0f, z0 = 0.0f, dx = 1.0f, dz = 0.0f;
    explicit RouteLine(const std::vector<TracedPlace>& host) : x0(host.front().x), z0(host.front().z) {
        const float ex = host.back().x - x0, ez = host.back().z - z0;
        const float length = std::hypot(ex, ez);
        if (length > 0.0f) {
            dx = ex / length;
            dz = ez / length;
        }
    }
    float Along(const TracedPlace& p) const { return (p.x - x0) * dx + (p.z - z0) * dz; }
    float Off(const TracedPlace& p) const { return std::fabs((p.x - x0) * dz - (p.z - z0) * dx); }
};

// The host's last traced place at or before a moment of the machine's clock (its
// first when none is), and its first at or after one (its last when none is).
const TracedPlace& HostTracedBy(const std::vector<TracedPlace>& host, double seconds) {
    size_t i = 0;
    while (i + 1 < host.size() && host[i + 1].seconds <= seconds) ++i;
    return host[i];
}
const TracedPlace& HostTracedFrom(const std::vector<TracedPlace>& host, double seconds) {
    for (const TracedPlace& place : host)
        if (place.seconds >= seconds)
            return place;
    return host.back();
}

// The lag of a client's place behind the host's run: the host's status of a frame
// reaches the client's copy within this many seconds of the machine's clock (a
// frame of each program, the datagram between them), more when the client itself
// was held up between two of its traces (a quarter of a second apart while it
// moves and its frames come). The host's own hold-ups need no allowance: a host
// that stood still traced nothing meanwhile, so its place before one is read from
// its trace before it.
constexpr double kClientLagSeconds = 0.75;
// A quarter of a second of the host's run after the client's moment: the two
// programs read the clock at different points of their frames.
constexpr double kClientLeadSeconds = 0.25;
// Metres a traced place may lie beyond those bounds or off the route: the traces'
// tenths of a metre, a frame of the host's run (at most a tenth of a second), and
// the client's own slow driving between two statuses.
constexpr float kPlaceSlack = 2.0f;
// The host's last run, whose speed the client's copy keeps once the host's train is
// gone: at least this many seconds of the host's clock before its going.
constexpr double kLastRunSeconds = 0.5;

// Whether the client's train ran the host's run as timed: each place the client
// traced lies on the host's route no farther along than the host's train had come
// by about that moment and no farther behind than where it was kClientLagSeconds
// before it (each within kPlaceSlack); both end with the train gone, and each
// traced its going once. The bounds are the host's traced places, never places
// worked out between them: a loaded host's train does not move evenly between two
// traces (its frames come when the machine lets them, each a tenth of a second of
// the run at most).
::testing::AssertionResult FollowedTheTimedRoute(const std::vector<TracedPlace>& host,
                                                 const std::vector<TracedPlace>& client) {
    if (host.size() < 2 || client.empty() || !host.back().gone || !client.back().gone)
        return ::testing::AssertionFailure()
               << host.size() << " places on the host, " << client.size()
               << " on the client, each to end with the train gone";
    const RouteLine route(host);
    for (size_t i = 0; i < client.size(); ++i) {
        const TracedPlace& c = client[i];
        if (c.gone != (i + 1 == client.size()))
            return ::testing::AssertionFailure() << "place " << i << " on the client: gone early";
        const double heldUp =
            i == 0 ? 0.0 : std::max(0.0, c.seconds - client[i - 1].seconds - 0.25);
        const TracedPlace& behind = HostTracedBy(host, c.seconds - kClientLagSeconds - heldUp);
        const TracedPlace& ahead = HostTracedFrom(host, c.seconds + kClientLeadSeconds);
        // Past the host's last place (the train gone there) the client's copy runs on
        // as predicted from its last statuses until the removal reaches it: as far
        // as the host's last run would have taken it by then, at the speed of its
        // last half second (the place traced just before the going may be a frame
        // before it, too near to tell a speed).
        float aheadAlong = route.Along(ahead);
        const TracedPlace& earlier = HostTracedBy(host, ahead.seconds - kLastRunSeconds);
        if (ahead.seconds < c.seconds + kClientLeadSeconds && ahead.seconds > earlier.seconds)
            aheadAlong += (route.Along(ahead) - route.Along(earlier)) /
                          static_cast<float>(ahead.seconds - earlier.seconds) *
                          static_cast<float>(c.seconds + kClientLeadSeconds - ahead.seconds);
        const float along = route.Along(c);
        if (route.Off(c) > kPlaceSlack || along < route.Along(behind) - kPlaceSlack ||
            along > aheadAlong + kPlaceSlack)
            return ::testing::AssertionFailure()
                   << "place " << i << " on the client, " << c.x << ", " << c.z << " at "
                   << c.seconds << " s, is not between the host's " << behind.x << ", "
                   << behind.z << " at " << behind.seconds << " s and " << ahead.x << ", "
                   << ahead.z << " at " << ahead.seconds << " s";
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
    h.WriteLine("/MatchHost -Publish_in_Listwell:false -Season:Rut -Time_Multiplier:25");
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
    scenario::ExpectNoLineHolding({&h, &c}, {"*** Refused", "BadPacket", "Match has ended"});
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

}  // namespace

// A ride seen from another peer: a dedicated server and one client, two real
// programs on 127.0.0.1. The client's hunter gets on Mildred (the sample horse of
// every new profile), gallops off, stops and gets down, each part of his input
// script started by a line the test types once the part before it shows in the
// client's log. On the server, the copy of that hunter gets on its own copy of the
// horse, rides it where he rode, side by side with it all the way, and is on foot
// again at the end. Both programs write every hunter's movement trace to their
// debug logs (place, heading, standing or moving, holder and its place).
// And a ride-in on the ATV, a picture of the driver on its seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/NetworkPlay.h"
#include "support/Tracks.h"
#include "tests/scenarios/HunterColours.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

// One line of a hunter's trace.
struct Mark {
    float x = 0.0f, z = 0.0f;  // the hunter, metres
    float heading = 0.0f;      // degrees
    bool standing = false;
    std::string holder;                    // empty on foot
    float holderX = 0.0f, holderZ = 0.0f;  // the holder, metres
};

// The trace of the hunter of one player in a log, in order.
// "[trace] Hunter(1.4) "Player" at 1.2, -3.4 m, heading 90, moving, on Mildred at 1.2, -3.4 m"
// (on foot: "on foot, Mildred at 2.2, -3.4 m", where she stands).
std::vector<Mark> Trace(const std::vector<std::string>& lines, const std::string& player) {
    static const std::regex trace(
        R"re(\[trace\] Hunter\(-?\d+\.-?\d+\) "(.*)" at (-?[\d.]+), (-?[\d.]+) m, )re"
        R"re(heading (-?\d+), (standing|moving), )re"
        R"re((?:on foot(?:, \w+ at -?[\d.]+, -?[\d.]+ m)?|on (\w+) at (-?[\d.]+), (-?[\d.]+) m))re");
    std::vector<Mark> marks;
    std::smatch m;
    for (const std::string& line : lines) {
        if (!std::regex_match(line, m, trace) || m[1] != player)
            continue;
        Mark mark{std::stof(m[2]), std::stof(m[3]), std::stof(m[4]), m[5] == "standing", m[6]};
        if (!mark.holder.empty()) {
            mark.holderX = std::stof(m[7]);
            mark.holderZ = std::stof(m[8]);
        }
        marks.push_back(mark);
    }
    return marks;
}

float Distance(float ax, float az, float bx, float bz) {
    return std::hypot(bx - ax, bz - az);
}

// The angle between two headings, 0..180 degrees.
float TurnBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

using tracks::DistanceToTrack;

// The marks of a trace from its first mark on a holder to its first mark on foot
// after it (the whole ride); empty when there was no ride.
std::vector<Mark> Ride(const std::vector<Mark>& trace) {
    const auto up =
        std::find_if(trace.begin(), trace.end(), [](const Mark& m) { return !m.holder.empty(); });
    const auto down = std::find_if(up, trace.end(), [](const Mark& m) { return m.holder.empty(); });
    return std::vector<Mark>(up, down);
}

// The index of the first mark on foot after the first mark on a holder (the
// trace's size when there is none).
size_t FirstOnFootAfter(const std::vector<Mark>& trace) {
    size_t i = 0;
    while (i < trace.size() && trace[i].holder.empty()) ++i;
    while (i < trace.size() && !trace[i].holder.empty()) ++i;
    return i;
}

// The level's shooting targets taken away: they stand 10 m north of the start,
// where he rides.
void RemoveTargets(TempBase& base) {
    const std::string level = "Game/Data/World/Levels/Kansas/Level.ter";
    static const std::regex targets(R"(object "Data\\World\\Objects\\Target\\[^\n]*\n)");
    const std::string text = base.ReadFile(level);
    ASSERT_NE(text.find("Target.j3d"), std::string::npos);
    base.WriteFile(level, std::regex_replace(text, targets, ""));
}

class RidingScenario : public ::testing::Test {
protected:
    void SetUp() override {
        for (scenario::Program* p : {&server, &client}) {
            network_play::RemoveAnimalGroups(p->base);
            ASSERT_NO_FATAL_FAILURE(RemoveTargets(p->base));
        }
        // Each part waits for its line: turn on the spot (the hunter takes input
        // once the game's start countdown is over), get on, gallop off (forward
        // held, the walk/run key toggled to running), let go of forward, get down.
        client.base.WriteFile("ride.txt",
                              "0 wait look\n0 down 0xCB\n"
                              "0 wait mount\n0 up 0xCB\n0 press 0x0B\n"
                              "0 wait ride\n0 down 0x11\n0 press 0x2A\n"
                              "0 wait stop\n0 up 0x11\n"
                              "0 wait dismount\n0 press 0x0B\n");
    }
    // Waits until the trace of the client's hunter in a program's log satisfies
    // done.
    ::testing::AssertionResult TraceHolds(
        CGameProcess& game, const std::function<bool(const std::vector<Mark>&)>& done) {
        bool held = false;
        game.WaitUntil([&] {
            held = done(Trace(game.LogLines(), kRider));
            return held || game.HasEnded();
        });
        if (held)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << game.Report();
    }
    // ... until it holds a mark that done answers true for.
    ::testing::AssertionResult TraceShows(CGameProcess& game,
                                          const std::function<bool(const Mark&)>& done) {
        return TraceHolds(game, [&](const std::vector<Mark>& trace) {
            return std::any_of(trace.begin(), trace.end(), done);
        });
    }

    static constexpr const char* kRider = "Player";
    scenario::Program server;
    scenario::Program client;
};

TEST_F(RidingScenario, TheCopyOfARiderRidesItsCopyOfTheHorseWhereHeRode) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& h = server.Start(options);
    ASSERT_TRUE(h.WaitForOutLine(">>> Multi-player match started - dedicated server."))
        << h.Report();
    CGameProcess& c =
        client.Start({"-Connect:" + scenario::Address(port), "-InputScript:ride.txt"});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c,
                      {">>> Connection established.", "*** Player \"Player\" joined the match.",
                       "*** Getting tree density information from level \"Kansas\"..."},
                      &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(c, {">>> Entered the game."}, &clientAt));
    const auto onFoot = [](const Mark& m) { return m.holder.empty(); };
    ASSERT_TRUE(TraceShows(c, onFoot));
    ASSERT_TRUE(TraceShows(h, onFoot)) << "the server has the copy";
    // He turns on the spot as soon as his input counts.
    const float facing = Trace(c.LogLines(), kRider).front().heading;
    c.WriteLine("look");
    ASSERT_TRUE(
        TraceShows(c, [&](const Mark& m) { return TurnBetween(m.heading, facing) >= 30.0f; }));

    // Up: on both peers the hunter sits on Mildred, where the horse stands.
    c.WriteLine("mount");
    const auto onMildred = [](const Mark& m) { return m.holder == "Mildred"; };
    ASSERT_TRUE(TraceShows(c, onMildred));
    ASSERT_TRUE(TraceShows(h, onMildred));
    const Mark start = Ride(Trace(c.LogLines(), kRider)).front();

    // Off at a gallop until the rider is 30 m away, then a stop: the client's
    // hunter stands on his horse, and the copy on the server has come 25 m along.
    c.WriteLine("ride");
    ASSERT_TRUE(TraceShows(c, [&](const Mark& m) {
        return onMildred(m) && Distance(start.x, start.z, m.x, m.z) > 30.0f;
    }));
    c.WriteLine("stop");
    ASSERT_TRUE(TraceShows(c, [&](const Mark& m) {
        return onMildred(m) && m.standing && Distance(start.x, start.z, m.x, m.z) > 30.0f;
    }));
    ASSERT_TRUE(TraceShows(h, [&](const Mark& m) {
        return onMildred(m) && Distance(start.x, start.z, m.x, m.z) > 25.0f;
    }));

    // Down: on foot again, on both peers.
    c.WriteLine("dismount");
    const auto offAgain = [](const std::vector<Mark>& trace) {
        return FirstOnFootAfter(trace) < trace.size();
    };
    ASSERT_TRUE(TraceHolds(c, offAgain));
    ASSERT_TRUE(TraceHolds(h, offAgain));

    const std::vector<Mark> ride = Ride(Trace(c.LogLines(), kRider));
    const std::vector<Mark> copy = Ride(Trace(h.LogLines(), kRider));
    ASSERT_GE(copy.size(), 10u);
    const Mark& end = ride.back();
    const Mark& copyEnd = copy.back();
    // The copy of the horse carries the copy of the rider: the two stay together
    // at every mark (the trace's tenth of a metre).
    for (const Mark& m : copy)
        EXPECT_LE(Distance(m.x, m.z, m.holderX, m.holderZ), 0.15f)
            << m.x << ", " << m.z << " on " << m.holderX << ", " << m.holderZ;
    // Where the rider rode: every mark of the copy lies on the rider's track,
    // within the smoothing of the copy and the 2 m between two marks.
    for (const Mark& m : copy) EXPECT_LT(DistanceToTrack(m, ride), 3.0f) << m.x << ", " << m.z;
    // The same way, as far: the copy's ride and the rider's point the same way
    // and end a few metres apart at most.
    const float riddenX = end.x - start.x, riddenZ = end.z - start.z;
    const float copyX = copyEnd.x - copy.front().x, copyZ = copyEnd.z - copy.front().z;
    const float ridden = std::hypot(riddenX, riddenZ), copied = std::hypot(copyX, copyZ);
    EXPECT_GT(ridden, 30.0f);
    EXPECT_GT(copied, 25.0f);
    EXPECT_GT(
        Distance(copy.front().holderX, copy.front().holderZ, copyEnd.holderX, copyEnd.holderZ),
        25.0f)
        << "the horse went along";
    EXPECT_GT((riddenX * copyX + riddenZ * copyZ) / (ridden * copied), 0.95f);
    EXPECT_LT(Distance(end.x, end.z, copyEnd.x, copyEnd.z), 3.0f);
    // He got down beside his horse, at the same place on both peers (the place
    // travels with the event).
    const std::vector<Mark> clientTrace = Trace(c.LogLines(), kRider);
    const std::vector<Mark> serverTrace = Trace(h.LogLines(), kRider);
    const Mark& down = clientTrace[FirstOnFootAfter(clientTrace)];
    const Mark& copyDown = serverTrace[FirstOnFootAfter(serverTrace)];
    EXPECT_LT(Distance(down.x, down.z, end.holderX, end.holderZ), 2.0f);
    EXPECT_LT(Distance(down.x, down.z, copyDown.x, copyDown.z), 0.5f);

    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h, "QUIT"));
    // An honest ride: nothing of it was bad or refused (the server holds every
    // status of the rider to what his horse's gallop allows, and would say so).
    scenario::ExpectNoLineHolding({&h, &c}, {"BadPacket", "*** Refused"});
}

// The ATV's black seat (its paint is redder, the driver's jacket browner).
bool IsSeat(const uint8_t* p) {
    const uint8_t hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    return hi < 40 && hi - lo < 14;
}

// A hunter whose profile takes the ATV instead of the horse (in its second,
// red paint) rides in on it (seed 115, 640 x 480). At 4 s the intro's camera
// sees him from his left: his thighs start at the seat's top, no higher
// (standing on the seat his legs would show above it), and his leg goes down
// beside the vehicle to the footrest, at least half as far below the seat as
// his cap is above it.
TEST(RideInScenario, TheDriverSitsOnTheATVsSeat) {
    scenario::Program hunt;
    network_play::RemoveAnimalGroups(hunt.base);
    ASSERT_NO_FATAL_FAILURE(RemoveTargets(hunt.base));
    PathResolver::SetBaseFolder(hunt.base.Path().c_str());
    CPlayerProfile driver;
    driver.playerName = "Driver";
    driver.SetSelected(true);
    for (EquipmentEntry& item : driver.hunter.equipment)
        if (item.name == "Mildred")
            item = {"ATV", 1};
    std::vector<CPlayerProfile> profiles = {driver};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    hunt.base.WriteFile("atv.txt", scenario::TimedScript({{0, "line /MatchSingle -Season:Rut"},
                                                          {0.51, "line /InitGame"},
                                                          {1.01, "line /EnterGame"},
                                                          {4.0, "press F10"}}));
    CGameProcess::Options process;
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:atv.txt", "-Render"}, process);
    ASSERT_TRUE(Shows(g, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    scenario::ShotPicture ride;
    ASSERT_TRUE(ride.Load(hunt.base, "Screenshots/QRWONE-001.jpg"));
    scenario::KeepPicture(hunt.base, "Screenshots/QRWONE-001.jpg", "hunt-ride-in-atv");
    const int w = ride.image.width, h = ride.image.height;
    ASSERT_EQ(w, 640);
    // His cap: its top row and its middle.
    int cap = -1, left = w, right = -1;
    for (int y = 0; y < h && (cap < 0 || y < cap + 8); ++y)
        for (int x = 0; x < w; ++x)
            if (scenario::IsHuntersCap(ride.At(x, y))) {
                cap = cap < 0 ? y : cap;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(cap, 0) << "no driver";
    const int mid = (left + right) / 2;
    // The seat's top: the first row below his cap where the seat shows behind
    // him (to the right: he faces left) and goes on down for a while.
    const auto seatBehind = [&](int y) {
        return ride.Count(mid + 10, y, std::min(mid + 160, w), y + 1, IsSeat) >= 12;
    };
    int seat = -1;
    for (int y = cap; y + 8 < h && seat < 0; ++y) {
        int rows = 0;
        while (rows < 8 && seatBehind(y + rows)) ++rows;
        seat = rows == 8 ? y : -1;
    }
    ASSERT_GT(seat, cap) << "no seat under him";
    const int up = seat - cap;
    // His trousers by him: (next to) none above the seat but for his thighs'
    // roundness, and below it down the vehicle's side, in most rows of the half
    // as far below it as his cap is above it.
    const auto trousers = [&](int y) {
        return ride.Count(std::max(mid - 60, 0), y, std::min(mid + 60, w), y + 1,
                          scenario::IsHuntersTrousers);
    };
    EXPECT_LT(ride.Count(std::max(mid - 60, 0), cap, std::min(mid + 60, w), seat - up / 10,
                         scenario::IsHuntersTrousers),
              10)
        << "his legs show above the seat (at row " << seat << ", his cap at " << cap << ")";
    int leg = 0;
    for (int y = seat; y < std::min(seat + up / 2, h); ++y) leg += trousers(y) >= 10 ? 1 : 0;
    EXPECT_GE(leg * 4, up / 2 * 3) << "his leg down the side below the seat (at row " << seat
                                   << ", his cap at " << cap << "): " << leg << " rows";
}

}  // namespace

// What the deciding side takes of another peer's hunter from its statuses: a place
// within the level's walls and the little beyond them a holder puts him (a walk
// into the wall stays there), and a speed held to what his stance, profile and
// holder allow, his travel between two statuses with it, measured on his own
// clock (by the stamps of his statuses) within what the host's time allows. An
// honest hunter's statuses are taken as they come, whatever he does, however
// late and bunched they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HunterSpeedScreen.h"
#include "agents/PlaceScreen.h"
#include "engine/net/PacketQueue.h"
#include "items/HunterHolderItem.h"
#include "tests/agents/HunterFixture.h"

namespace {

constexpr float kKmh = CHunterTuning::kSpeedFactor;  // world units a second in a km/h

class HunterPeerStatus : public HunterFixture {
protected:
    // The walls of the sample level, x and z (world units from the middle).
    float Walls() {
        float x = 0.0f, z = 0.0f;
        EXPECT_TRUE(match->GetLevel()->GetWorldHalfSize(&x, &z));
        EXPECT_FLOAT_EQ(x, z);
        return x;
    }
    // The hunter's status as another peer reads it from its bytes.
    static CHunterStatus Sent(CHunterAgent& hunter) {
        uint8_t bytes[256];
        const int used = hunter.GetStatus()->Write(bytes, sizeof bytes);
        CHunterStatus received;
        EXPECT_EQ(received.Read(bytes, used), used);
        return received;
    }
    // The stamps of one peer's transmissions: his update's number and his clock,
    // which goes on by `seconds` for each.
    struct PeerClock {
        uint32_t sequence = 0;
        double ms = 5000.0;
        CTransmissionStamp Next(double seconds) {
            ms += seconds * 1000.0;
            CTransmissionStamp stamp;
            stamp.sequence = ++sequence;
            stamp.sentMs = static_cast<uint32_t>(std::lround(ms));
            return stamp;
        }
    };
    // A case afresh: a copy of his hunter that took his statuses, stamped by `clock`,
    // standing with his running bits set until its limits settled on his run;
    // `status` is his status as it stands, `top` his top speed running. Null when
    // the copy was not made.
    CHunterAgent* SettledRunner(CHunterStatus* status, PeerClock* clock, float* top) {
        match->agents.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        log_lines::Clear(*services->log);
        CHunterAgent* copy = AddHunter(kFlatX, -1100.0f, 0.0f, 0);
        if (!copy)
            return nullptr;
        *status = Sent(*copy);
        status->Position = copy->GetBody()->GetPosition();
        status->Flags = CHunterAgent::kFlagRunning;
        status->Velocity = vec3();
        const int settle = int((2.0f * CHunterSpeedScreen::kLimitMemory + 1.0f) * kFps);
        for (int frame = 0; frame < settle; ++frame) {
            Step(1);
            CHunterStatus still = *status;
            copy->HoldPeerStatus(still, clock->Next(1.0 / kFps));
            copy->SetStatus(still);
        }
        CHunterSpeedScreen::Gait running;
        running.running = true;
        *top = copy->SpeedScreen().TopSpeed(running);
        return copy;
    }
    // The copy takes his status as sent at `sent`: *status becomes what it took.
    // Whether it was held.
    static bool Takes(CHunterAgent& copy, CHunterStatus* status, const CTransmissionStamp& sent) {
        CHunterStatus taken = *status;
        copy.HoldPeerStatus(taken, sent);
        const bool held = !(taken.Position == status->Position);
        status->Position = taken.Position;
        copy.SetStatus(taken);
        return held;
    }
    // The refusals a case logs: the one of a move beyond his speed when `held`.
    void ExpectHeldOnly(bool held) {
        const std::vector<std::string> refused = {
            "*** Refused a hunter move beyond its speed from \"Hunter One\"."};
        EXPECT_EQ(Refusals(), held ? refused : std::vector<std::string>{});
    }
    std::vector<std::string> Refusals() {
        std::vector<std::string> out;
        for (const std::string& line : log_lines::AtLevel(*services->log, 'N'))
            if (line.rfind("*** Refused ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

// A hunter runs into the level's east wall (heading 270 faces +x) and stays against
// it: his copy takes every status he sends there. A place a little farther out (a
// holder's seat or dismount) is taken too; one beyond that is not, though it lies
// within the margin other agents keep (an animal's copy takes it).
TEST_F(HunterPeerStatus, AHunterIsTakenUpToTheLevelsReachableEdgeAndNoFarther) {
    const float walls = Walls();
    CHunterAgent* hunter = AddHunter(walls - 60.0f, kFlatZ, 270.0f);
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 270.0f, 0);
    CTestAnimal* deer = AddAnimal(kFlatX, kFlatZ);
    ASSERT_TRUE(hunter && copy && deer);
    Script("0 press LEFT_SHIFT\n0 down W\n");
    float farthest = 0.0f;
    for (int frame = 0; frame < 4 * kFps; ++frame) {
        Step(1);
        const CHunterStatus sent = Sent(*hunter);
        farthest = std::max(farthest, sent.Position.x);
        ASSERT_EQ(AgentStatusRefusal(*copy, sent), nullptr) << sent.Position.x;
    }
    EXPECT_GT(farthest, walls - 10.0f) << "he reached the wall";
    EXPECT_LE(farthest, walls);

    const struct {
        const char* what;
        vec3 at;
        bool hunter, animal;  // whether each copy takes it
    } places[] = {
        {"at the wall", vec3(walls, 50.0f, kFlatZ), true, true},
        {"a holder's seat past it", vec3(walls + 40.0f, 50.0f, -walls - 40.0f), true, true},
        {"10 m beyond", vec3(walls + 100.0f, 50.0f, kFlatZ), false, true},
        {"beyond the west wall", vec3(-walls - 300.0f, 50.0f, kFlatZ), false, true},
        {"beyond every margin", vec3(kFlatX, 50.0f, walls + kWorldMargin + 10.0f), false, false},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        CHunterStatus status = Sent(*hunter);
        status.Position = p.at;
        const char* why = AgentStatusRefusal(*copy, status);
        EXPECT_EQ(why ? std::string(why) : "", p.hunter ? "" : "a status outside the level");
        CMovableStatus animal;
        animal.Position = p.at;
        EXPECT_EQ(AgentStatusRefusal(*deer, animal) == nullptr, p.animal);
    }
    // A new hunter another peer makes past the reachable edge is refused as well.
    CHunterAgent* outside = AddHunter(walls + 100.0f, kFlatZ, 0.0f, 0);
    ASSERT_NE(outside, nullptr);
    EXPECT_STREQ(NewAgentRefusal(*outside), "an agent placed outside the level");
    EXPECT_EQ(NewAgentRefusal(*copy), nullptr);
}

// The copy of an honest hunter who walks, runs, strafes while running, crouches
// and crawls, stops and turns takes every status he sends as it came.
TEST_F(HunterPeerStatus, AnHonestHuntersStatusesAreTakenAsTheyCome) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0);
    ASSERT_TRUE(hunter && copy);
    Mirror(hunter, copy);  // it follows what he sends, frame by frame
    Script(
        "0 down W\n1 press LEFT_SHIFT\n2.5 down D\n3.5 up D\n4 press C\n5 press C\n"
        "6.5 up W\n7 down RIGHT\n7.5 up RIGHT\n");
    for (int frame = 0; frame < 8 * kFps; ++frame) {
        Step(1);
        CHunterStatus sent = Sent(*hunter);
        const CHunterStatus before = sent;
        copy->HoldPeerStatus(sent);
        ASSERT_EQ(sent.Velocity, before.Velocity) << frame;
        ASSERT_EQ(sent.Position, before.Position) << frame;
    }
    EXPECT_GT(hunter->GetBody()->GetPosition().z, kFlatZ + 100.0f) << "he went somewhere";
    EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
}

// The same honest hunter seen late: his statuses reach the copy in bursts, up to two
// seconds apart, while the copy's walker limit (which it ramps from the last status
// it has) runs on ahead of them: from his run down to his crawl before the statuses
// of the slowing down come. None is held.
TEST_F(HunterPeerStatus, AnHonestHuntersStatusesComingLateAndBunchedAreTakenAsTheyCome) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0);
    ASSERT_TRUE(hunter && copy);
    copy->FillStatus();
    Script(
        "0 down W\n0.2 press LEFT_SHIFT\n2 press C\n2.1 press C\n5 press X\n5.2 down A\n"
        "6.5 press C\n6.6 press C\n7 up A\n9 up W\n");
    const int gaps[] = {1, 45, 3, 60, 10, 30, 2, 50, 20, 60};  // frames between bursts
    std::vector<CHunterStatus> late;
    size_t gap = 0;
    int wait = gaps[0];
    bool crawledFast = false;  // a status came prone while he still moved at a run
    for (int frame = 0; frame < 11 * kFps; ++frame) {
        Step(1);
        late.push_back(Sent(*hunter));
        const CHunterStatus& last = late.back();
        crawledFast = crawledFast || ((last.Flags & CHunterAgent::kFlagProne) &&
                                      Vec3Length(last.Velocity) > 5.0f * kKmh);
        if (--wait > 0)
            continue;
        wait = gaps[++gap % std::size(gaps)];
        for (const CHunterStatus& came : late) {
            CHunterStatus taken = came;
            copy->HoldPeerStatus(taken);
            ASSERT_EQ(taken.Velocity, came.Velocity) << frame;
            ASSERT_EQ(taken.Position, came.Position) << frame;
            copy->SetStatus(taken);
        }
        late.clear();
    }
    EXPECT_TRUE(crawledFast) << "he went down from a run";
    EXPECT_GT(hunter->GetBody()->GetPosition().z, kFlatZ + 50.0f) << "he went somewhere";
    EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
}

// What another peer says of its hunter's speed is held to his gait: the copy
// follows the statuses' stance and running bits until its walker's limit settles to
// them and the limits it had before are forgotten (the screen keeps the highest of
// the last few seconds), then a status claims a speed. The sample hunter walks 5 km/h
// and runs 14 standing, 2.5 and 5 crouched, 1 and 1.5 prone, up to a quarter faster
// with Hardiness; the ATV goes 40 km/h.
TEST_F(HunterPeerStatus, AnotherPeersHunterIsHeldToWhatHisGaitAllows) {
    const uint32_t run = CHunterAgent::kFlagRunning, prone = CHunterAgent::kFlagProne;
    const uint32_t crouched = CHunterAgent::kFlagCrouched, riding = CHunterAgent::kFlagVehicle;
    const struct {
        const char* what;
        uint32_t flags;
        std::vector<std::string> items;
        float kmh;  // claimed
        bool held;
    } cases[] = {
        {"running standing", run, {}, 14.0f, false},
        {"running at a horse's gallop", run, {}, 60.0f, true},
        {"walking crouched", crouched, {}, 2.5f, false},
        {"crawling at a run", prone, {}, 14.0f, true},
        {"crawling at three times his crawl", prone, {}, 3.0f, true},
        {"crawling at his crawl", prone, {}, 1.0f, false},
        {"riding the ATV", riding | run, {"ATV"}, 40.0f, false},
        {"riding without a vehicle", riding | run, {}, 40.0f, true},
        {"riding past the ATV's top", riding | run, {"ATV"}, 120.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->agents.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        log_lines::Clear(*services->log);
        CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, c.items);
        ASSERT_NE(copy, nullptr);
        CHunterStatus status = Sent(*copy);
        status.Position = copy->GetBody()->GetPosition();
        status.Flags = c.flags;
        status.Velocity = vec3();
        const int settle = int((2.0f * CHunterSpeedScreen::kLimitMemory + 1.0f) * kFps);
        for (int frame = 0; frame < settle; ++frame) {
            CHunterStatus still = status;
            copy->HoldPeerStatus(still);
            copy->SetStatus(still);
            Step(1);
        }
        CHunterStatus claim = status;
        claim.Velocity = vec3(c.kmh * kKmh * 0.6f, 0.0f, c.kmh * kKmh * 0.8f);
        copy->HoldPeerStatus(claim);
        CHunterSpeedScreen::Gait gait;
        gait.stance = c.flags & prone
                          ? CHunterAgent::kProne
                          : (c.flags & crouched ? CHunterAgent::kCrouch : CHunterAgent::kStand);
        gait.running = (c.flags & run) != 0;
        gait.riding = (c.flags & riding) && !c.items.empty();
        const float top = copy->SpeedScreen().TopSpeed(gait);
        const float kept = Vec3Length(claim.Velocity);
        if (!c.held) {
            EXPECT_NEAR(kept, c.kmh * kKmh, 1e-3f);
            EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
            continue;
        }
        EXPECT_NEAR(kept, top, 1e-3f) << "held to the top speed";
        EXPECT_GT(claim.Velocity.z, 0.0f) << "in its direction";
        EXPECT_EQ(Refusals(),
                  std::vector<std::string>{"*** Refused a hunter velocity beyond its stance and "
                                           "profile from \"Hunter One\"."});
    }
}

// A vehicle's speed counts while his status says he rides and his copy sits on it
// or may get on it: his status's vehicle bit seats the copy on his ATV beside him,
// and 40 km/h is taken (from the first status that says so); then his statuses go
// on foot without the record that gets him off (the copy stays seated), and on foot
// he is held to his run at once. With his ATV 50 m off, the bit seats him on nothing
// and 40 km/h is held from the first.
TEST_F(HunterPeerStatus, AVehiclesSpeedCountsOnlyWhileHisCopyRidesIt) {
    match->realItems = true;
    const uint32_t run = CHunterAgent::kFlagRunning, riding = CHunterAgent::kFlagVehicle;
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "his ATV 50 m off" : "his ATV beside him");
        match->agents.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        log_lines::Clear(*services->log);
        CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"ATV"});
        ASSERT_NE(copy, nullptr);
        auto* atv = dynamic_cast<CHunterHolderItem*>(copy->Inventory().FindVehicleItem());
        ASSERT_NE(atv, nullptr);
        if (far)
            atv->SetPosition(copy->GetBody()->GetPosition() + vec3(500.0f, 0.0f, 0.0f));
        CHunterStatus status = Sent(*copy);
        status.Position = copy->GetBody()->GetPosition();
        auto follow = [&](uint32_t flags, float seconds) {
            status.Flags = flags;
            for (int frame = 0; frame < int(seconds * kFps); ++frame) {
                CHunterStatus still = status;
                copy->HoldPeerStatus(still);
                copy->SetStatus(still);
                Step(1);
            }
        };
        auto claimed = [&](float kmh) {
            CHunterStatus claim = status;
            claim.Velocity = vec3(0.0f, 0.0f, kmh * kKmh);
            copy->HoldPeerStatus(claim);
            return claim.Velocity.z / kKmh;
        };
        // The first statuses that say he rides come before his copy gets on (a
        // burst of them comes before the frame that seats it).
        status.Flags = riding | run;
        EXPECT_EQ(copy->Seat().IsInVehicle(), 0);
        if (far) {
            EXPECT_LT(claimed(40.0f), 39.0f) << "held";
        } else {
            EXPECT_NEAR(claimed(40.0f), 40.0f, 1e-3f) << "taken before the copy sits on it";
        }
        follow(riding | run, 1.0f);
        EXPECT_EQ(copy->Seat().IsInVehicle(), far ? 0 : 1);
        if (far) {
            EXPECT_LT(claimed(40.0f), 39.0f) << "held";
        } else {
            EXPECT_NEAR(claimed(40.0f), 40.0f, 1e-3f) << "taken";
        }
        follow(run, 0.5f);  // a vehicle's speed is not remembered on foot
        EXPECT_EQ(copy->Seat().IsInVehicle(), far ? 0 : 1) << "no record got him off";
        CHunterSpeedScreen::Gait onFoot;
        onFoot.running = true;
        EXPECT_NEAR(claimed(40.0f), copy->SpeedScreen().TopSpeed(onFoot) / kKmh, 1e-3f)
            << "held to his run";
        EXPECT_LT(copy->SpeedScreen().TopSpeed(onFoot), 40.0f * kKmh);
    }
}

// The way between two statuses counts too: a hunter who stands still for a while
// may cover a few seconds of his top speed at once (a status that came late), and
// no more; one that jumps a hundred metres is taken as far as that reaches along
// his way, and the store is spent. Heights come as they are (a tree stand's seat).
TEST_F(HunterPeerStatus, AHuntersTravelBetweenStatusesIsHeldToHisSpeed) {
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0);
    ASSERT_NE(copy, nullptr);
    CHunterStatus status = Sent(*copy);
    status.Position = copy->GetBody()->GetPosition();
    status.Flags = CHunterAgent::kFlagRunning;
    for (int frame = 0; frame < 4 * kFps; ++frame) {
        CHunterStatus still = status;
        copy->HoldPeerStatus(still);
        copy->SetStatus(still);
        Step(1);
    }
    CHunterSpeedScreen::Gait gait;
    gait.running = true;
    const float top = copy->SpeedScreen().TopSpeed(gait);
    const float store = top * CHunterSpeedScreen::kStoreSeconds + CHunterSpeedScreen::kMostJump;
    const vec3 start = status.Position;

    CHunterStatus late = status;  // a status that covers most of the store at once
    late.Position = start + vec3(0.0f, 45.0f, store - 20.0f);
    copy->HoldPeerStatus(late);
    EXPECT_EQ(late.Position, start + vec3(0.0f, 45.0f, store - 20.0f));
    EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());

    Step(1);
    CHunterStatus jump = late;  // 100 m more a frame later
    jump.Position = late.Position + vec3(1000.0f, 0.0f, 0.0f);
    copy->HoldPeerStatus(jump);
    const float taken = jump.Position.x - late.Position.x;
    EXPECT_GT(taken, 0.0f);
    EXPECT_LT(taken, 20.0f + top * 3.0f / kFps)
        << "what was left of the store and the frames since";
    EXPECT_FLOAT_EQ(jump.Position.z, late.Position.z);
    EXPECT_EQ(Refusals(), std::vector<std::string>{
                              "*** Refused a hunter move beyond its speed from \"Hunter One\"."});
}

// An honest runner's statuses held back on the way (the host's transport hands
// them over only after a record he sent before them, which was lost and sent
// again) come in bursts, each of those seconds of his run at once: his copy
// measures each status by his clock's gap since the one before, so none is held,
// though he ran farther than a store holds (three seconds of his top speed and
// 10 m: eight seconds of his run).
TEST_F(HunterPeerStatus, AnHonestRunnersStatusesHandedOverInBurstsAreMeasuredOnHisClock) {
    const struct {
        const char* what;
        float heldSeconds;  // each burst's
        int bursts;
    } cases[] = {
        {"ten seconds at once", 10.0f, 1},
        {"seven seconds at a time, twice", 7.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->agents.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        match->localHunter = nullptr;
        log_lines::Clear(*services->log);
        CHunterAgent* hunter = AddHunter(kFlatX, -1100.0f, 0.0f);
        CHunterAgent* copy = AddHunter(kFlatX, -1100.0f, 0.0f, 0);
        ASSERT_TRUE(hunter && copy);
        copy->FillStatus();
        Script("0 down W\n0.2 press LEFT_SHIFT\n");
        PeerClock clock;
        int held = 0;  // statuses not taken as they came
        auto take = [&](const CHunterStatus& came, const CTransmissionStamp& sent) {
            CHunterStatus taken = came;
            copy->HoldPeerStatus(taken, sent);
            held += taken.Velocity == came.Velocity && taken.Position == came.Position ? 0 : 1;
            copy->SetStatus(taken);
        };
        // A second of his run as it comes, then the bursts.
        for (int frame = 0; frame < kFps; ++frame) {
            Step(1);
            take(Sent(*hunter), clock.Next(1.0 / kFps));
        }
        const vec3 start = hunter->GetBody()->GetPosition();
        for (int burst = 0; burst < c.bursts; ++burst) {
            std::vector<std::pair<CHunterStatus, CTransmissionStamp>> held;
            for (int frame = 0; frame < int(c.heldSeconds * kFps); ++frame) {
                Step(1);
                held.emplace_back(Sent(*hunter), clock.Next(1.0 / kFps));
            }
            for (const auto& [status, sent] : held) take(status, sent);
        }
        const float ran = Moved(start, hunter->GetBody()->GetPosition());
        CHunterSpeedScreen::Gait running;
        running.running = true;
        EXPECT_GT(ran, copy->SpeedScreen().TopSpeed(running) * CHunterSpeedScreen::kStoreSeconds +
                           CHunterSpeedScreen::kMostJump)
            << "he ran farther than the store holds: " << ran;
        EXPECT_EQ(held, 0);
        EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
    }
}

// What a peer's clock claims is held by the host's time. Statuses stamped by a
// clock that runs four times as fast as the host's, each moving nine tenths of
// his top speed over the gap it claims, are taken only up to his top speed over
// the host's time and a little (kClockAhead); so is a status that claims a minute
// passed since the one before. A burst whose gaps are his clock's but whose moves
// are twice his top speed over them is held as well; the same burst at nine
// tenths of it is taken.
TEST_F(HunterPeerStatus, AHuntersClockIsHeldToTheHostsTime) {
    const struct {
        const char* what;
        double clockRate;      // his clock's seconds per second of the host's
        float share;           // of his top speed over the gaps his clock claims
        bool burst;            // all at once after six seconds, or as they come
        double oneGapSeconds;  // > 0: one status only, after this gap
        bool held;
    } cases[] = {
        {"as they come, his clock four times as fast", 4.0, 0.9f, false, 0.0, true},
        {"a minute claimed at once", 1.0, 0.9f, false, 60.0, true},
        {"in a burst, twice his top speed", 1.0, 2.0f, true, 0.0, true},
        {"in a burst, nine tenths of his top speed", 1.0, 0.9f, true, 0.0, false},
        {"as they come, nine tenths of his top speed", 1.0, 0.9f, false, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterStatus status;
        PeerClock clock;
        float top = 0.0f;
        CHunterAgent* copy = SettledRunner(&status, &clock, &top);
        ASSERT_NE(copy, nullptr);
        bool held = false;
        auto claim = [&](double gap) {
            status.Position.z += c.share * top * float(gap);
            status.Velocity = vec3(0.0f, 0.0f, std::min(c.share, 0.9f) * top);
            held = Takes(*copy, &status, clock.Next(gap)) || held;
        };
        const int statuses = c.oneGapSeconds > 0.0 ? 1 : 6 * kFps;
        if (c.burst)
            Step(statuses);
        for (int n = 0; n < statuses; ++n) {
            if (!c.burst)
                Step(1);
            claim(c.oneGapSeconds > 0.0 ? c.oneGapSeconds : c.clockRate / kFps);
        }
        EXPECT_EQ(held, c.held);
        ExpectHeldOnly(c.held);
    }
}

// A link that goes quiet while he runs: his first status after it moves him as far
// as he ran in the silence, and the copy takes it, however long the silence was
// (his top speed over the gap his clock gives, held to the host's time, and his
// store). A silence buys him nothing he could not have run in it: a move farther
// than that is held, a gap his clock claims beyond the host's time (a stamp ten
// seconds ahead after one second) counts only kClockAhead beyond it, and a
// silence he spent standing leaves him no more than a full store a frame later.
TEST_F(HunterPeerStatus, AGapOfSecondsAllowsThoseSecondsOfHisRunAndNoMore) {
    struct Status {
        double hostSeconds;   // the host's time since his status before
        double clockSeconds;  // and his clock's
        float topSeconds;     // how far it moves him: seconds of his top speed
    };
    const struct {
        const char* what;
        std::vector<Status> statuses;
        bool held;
    } cases[] = {
        {"quiet for six seconds while he ran", {{6.0, 6.0, 5.4f}}, false},
        {"quiet for ten seconds while he ran", {{10.0, 10.0, 9.0f}}, false},
        {"quiet for ten seconds, and farther than his run", {{10.0, 10.0, 15.0f}}, true},
        {"quiet for a second, his clock ten seconds on", {{1.0, 10.0, 9.0f}}, true},
        {"quiet for ten seconds standing, then a run", {{10.0, 10.0, 0.0f}, {0.1, 0.1, 9.0f}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterStatus status;
        PeerClock clock;
        float top = 0.0f;
        CHunterAgent* copy = SettledRunner(&status, &clock, &top);
        ASSERT_NE(copy, nullptr);
        bool held = false;
        for (const Status& s : c.statuses) {
            Step(int(std::lround(s.hostSeconds * kFps)));
            status.Position.z += s.topSeconds * top;
            held = Takes(*copy, &status, clock.Next(s.clockSeconds)) || held;
        }
        EXPECT_EQ(held, c.held);
        ExpectHeldOnly(c.held);
    }
}

}  // namespace

// Where the match is decided, what another peer's hunter does with his holders is
// held to where this side has him: his copy gets into a blind, a tripod or a tree
// stand, onto his vehicle and off it within the reach of his context action (and
// a copy's slack) from where the copy stands, never at a place the other peers
// would refuse of him, and no farther at once than his speed's store. A table of
// holder records against their targets: past the level's walls, inside it but far,
// and beside a dead animal of his whose trophy he then claims; beside them the
// honest record within reach, which is taken. What he puts out lies within the
// same reach. And his seat: on a vehicle or a horse nothing comes up in his hands,
// he gets off only as slowly and where his own copy would, a shot just off the seat
// waits for his rifle to come up, and his status gets him on once his shot is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterHolderScreen.h"
#include "agents/HunterMessages.h"
#include "agents/HunterSpeedScreen.h"
#include "agents/HunterTrophyClaims.h"
#include "agents/ItemStateRecord.h"
#include "agents/PlaceScreen.h"
#include "data/ItemResource.h"
#include "items/BlindItem.h"
#include "items/ElectronicCallItem.h"
#include "items/FoodItem.h"
#include "items/VehicleItem.h"
#include "tests/agents/HolderFixture.h"

namespace {

// The refusals, as this side names them.
const std::string kOutside = CHunterHolderScreen::kOutsideRefusal;
const std::string kFar = CHunterHolderScreen::kFarRefusal;
const std::string kFast = CHunterHolderScreen::kFastRefusal;
const std::string kSeated = CHunterHolderScreen::kSeatedRefusal;
const std::string kTrophyAfar = CHunterMessages::kAfarRefusal;

// The holder's reach from the copy, across the ground (world units).
constexpr float kHolderReach = CHunterHolderScreen::kReach + CHunterHolderScreen::kReachSlack;

class HunterHolderRecords : public HolderFixture {
public:                                  // the table's rows call them
    static constexpr int32_t kPeer = 7;  // the peer the copy's records come from

    // An electronic caller beside the sample items.
    void PrepareData() override {
        AddItemProfile("Caller",
                       "General {\n    Name = Caller;\n    Type = ElectronicCall;\n"
                       "    Useable = TRUE;\n    AttractedAnimals = Whitetail;\n"
                       "    Model = Data\\Items\\Grunt_Call\\Call.j3d;\n"
                       "    BlowSounds = Data\\Items\\Grunt_Call\\Sounds\\Grunt1.wav;\n}\n");
    }

    // The walls of the sample level (world units from the middle, x and z alike).
    float Walls() {
        float x = 0.0f, z = 0.0f;
        EXPECT_TRUE(match->GetLevel()->GetWorldHalfSize(&x, &z));
        return x;
    }
    // A fresh match with one copy of another peer's hunter at x, z carrying items.
    CHunterAgent* Copy(const std::vector<std::string>& items, float x, float z) {
        match->agents.clear();
        match->localHunter = nullptr;
        match->removed.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        log_lines::Clear(*services->log);
        CHunterAgent* copy = AddHunter(x, z, 0.0f, 0, items);
        if (copy)
            copy->FillStatus();  // as if its peer said he stands where he was made
        return copy;
    }
    CHunterAgent* Copy(const char* item, float x, float z) {
        return Copy(std::vector<std::string>{item}, x, z);
    }
    // A record of the peer's, as its hunter posts it.
    static EventStatusRecord Record(int kind, const vec3& at = vec3()) {
        EventStatusRecord r;
        r.SenderId = kPeer;
        r.Kind = kind;
        r.Vector1 = at;
        return r;
    }
    // A trophy claim from afar waits for his copy to come within reach: the
    // frames it waits, and one to be refused in.
    void ClaimWaits() { Step(int(CHunterTrophyClaims::kWaitSeconds * kFps) + 2); }
    // The records reach the copy, which handles them in this frame.
    void Deliver(CHunterAgent* copy, const std::vector<EventStatusRecord>& records) {
        for (const EventStatusRecord& r : records)
            copy->PostEvent(std::make_unique<EventStatusRecord>(r));
        copy->HandleMessages();
        copy->ClearEvents();
    }
    // The copy's peer says he sits on his vehicle (or not) for a few frames.
    void SayRiding(CHunterAgent* copy, bool riding) {
        for (int frame = 0; frame < 3; ++frame) {
            auto* status = dynamic_cast<CHunterStatus*>(copy->GetStatus());
            ASSERT_NE(status, nullptr);
            status->Flags = riding ? CHunterAgent::kFlagVehicle : 0;
            Step(1);
        }
    }
    // A frame in which the copy's peer says he rides (or not) at `speed` along +z,
    // with hand item `hand` in his hands (this side holds the status as it comes).
    void SayRidingAt(CHunterAgent* copy, bool riding, float speed, int32_t hand) {
        auto* status = dynamic_cast<CHunterStatus*>(copy->GetStatus());
        ASSERT_NE(status, nullptr);
        status->Flags = riding ? CHunterAgent::kFlagVehicle : 0;
        status->Velocity = vec3(0.0f, 0.0f, speed);
        status->CurrentItem = hand;
        copy->HoldPeerStatus(*status);
        Step(1);
    }
    std::vector<std::string> Refusals() {
        std::vector<std::string> out;
        for (const std::string& line : log_lines::AtLevel(*services->log, 'N'))
            if (line.rfind("*** Refused ", 0) == 0)
                out.push_back(
                    line.substr(12, line.size() - 12 - 19));  // less " from \"Hunter One\"."
        return out;
    }
    // He got off with nothing refused (`line` empty), or stayed on with that one
    // refusal.
    void ExpectGotOffOrRefused(CHunterAgent& copy, const char* line) {
        const std::vector<std::string> refusals = Refusals();
        if (!*line) {
            EXPECT_FALSE(copy.Seat().GetHolder());
            EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
        } else {
            EXPECT_TRUE(copy.Seat().IsInVehicle());
            EXPECT_EQ(refusals, std::vector<std::string>{line});
        }
    }
};

// A holder record of each kind at each target. `Act` sends the kind's records with
// their place at the target (after whatever the kind needs first: a vehicle to get
// off, a blind he sits in); the copy then moves no farther than the holder's reach
// from where it stood, and a trophy he claims of an animal beside the target is
// refused.
TEST_F(HunterHolderRecords, AHolderRecordTakesTheCopyNoFartherThanItsReach) {
    using E = EventStatusRecord;
    const float walls = Walls();
    const vec3 start(kFlatX, 50.0f, 100.0f);
    struct Target {
        const char* what;
        vec3 at;
        bool deadAnimal;  // a dead animal of his lies beside it; he claims its trophy
    };
    const Target targets[] = {
        {"within reach", start + vec3(0.0f, 0.0f, 50.0f), false},
        {"past the walls", vec3(start.x, 50.0f, walls + 400.0f), false},
        {"inside but far", start + vec3(600.0f, 0.0f, 0.0f), false},
        {"beside a dead animal 65 m off", start + vec3(0.0f, 0.0f, 640.0f), true},
    };
    struct Kind {
        const char* what;
        const char* item;
        // Sends the kind's records towards `at`; the holder record that carries the
        // place is the last.
        std::function<void(HunterHolderRecords&, CHunterAgent*, const vec3&)> act;
        bool moves;        // an honest one takes the hunter to the place
        bool neverHonest;  // refused wherever its place is
    };
    const Kind kinds[] = {
        {"enter a blind", "Blind1",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             t.Deliver(copy, {Record(E::kEnterBlind, at)});
         },
         true, false},
        {"set a blind up, enter it and leave it", "Blind1",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             t.Deliver(copy, {Record(E::kCreateBlind, at), Record(E::kEnterBlind, at),
                              Record(E::kLeaveConcealment, at)});
         },
         true, false},
        {"climb a tripod", "Tripod1",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             t.Deliver(copy, {Record(E::kEnterBlind, at)});
         },
         true, false},
        {"climb a tree stand", "TreeStand1",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             t.Deliver(copy, {Record(E::kEnterBlind, at)});
         },
         true, false},
        // Seated in a blind beside him, the blind he sits in moves, and he leaves it.
        {"move the blind he sits in", "Blind1",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             const vec3 beside = copy->GetBody()->GetPosition() + vec3(30.0f, 0.0f, 0.0f);
             t.Deliver(copy, {Record(E::kEnterBlind, beside)});
             t.Deliver(copy, {Record(E::kCreateBlind, at), Record(E::kLeaveConcealment, at)});
         },
         false, true},
        // On his vehicle (made beside him), he gets off at the place.
        {"get off the vehicle", "ATV",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             t.SayRiding(copy, true);
             ASSERT_TRUE(copy->Seat().IsInVehicle());
             t.SayRiding(copy, false);
             t.Deliver(copy, {Record(E::kLeaveVehicle, at)});
         },
         true, false},
        // His vehicle stands at the place; his status says he sits on it.
        {"get on the vehicle", "ATV",
         [](HunterHolderRecords& t, CHunterAgent* copy, const vec3& at) {
             auto* vehicle = ItemOf<CVehicleItem>(copy, 0);
             ASSERT_NE(vehicle, nullptr);
             vehicle->SetPosition(at);
             t.SayRiding(copy, true);
         },
         false, false},
    };
    for (const Kind& kind : kinds)
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(kind.what) + ", " + target.what);
            CHunterAgent* copy = Copy(kind.item, start.x, start.z);
            ASSERT_NE(copy, nullptr);
            Step(1);
            const vec3 stood = copy->GetBody()->GetPosition();
            ASSERT_LT(Moved(start, stood), 10.0f) << "he stands where he was made";
            CTestAnimal* animal = nullptr;
            if (target.deadAnimal) {
                animal = AddAnimal(target.at.x + 10.0f, target.at.z);
                ASSERT_NE(animal, nullptr);
                animal->life = CHuntedAnimal::kDead;
                animal->killer = copy->GetRef();
                copy->ReportShot(animal->GetRef());  // this side's kill
                copy->HandleMessages();
                copy->ClearEvents();
            }
            kind.act(*this, copy, target.at);
            if (HasFatalFailure())
                return;
            const float moved = Moved(stood, copy->GetBody()->GetPosition());
            const bool honest = std::string(target.what) == "within reach" && !kind.neverHonest;
            EXPECT_LE(moved, kHolderReach);
            if (honest && kind.moves) {
                EXPECT_GT(moved, 30.0f) << "an honest record moves him";
            } else if (!honest) {
                EXPECT_LT(moved, 50.0f) << "he stays about where he stood";
            }
            EXPECT_TRUE(copy->CanBeAt(copy->GetBody()->GetPosition()));
            if (kind.what == std::string("get on the vehicle")) {
                EXPECT_EQ(copy->Seat().IsInVehicle(), honest ? 1 : 0);
            }
            if (animal) {
                Deliver(copy, {[&] {
                            EventStatusRecord claim = Record(E::kTrophyTaken);
                            claim.Target = animal->GetRef();
                            return claim;
                        }()});
                ClaimWaits();
                EXPECT_TRUE(copy->GetTrophyList().empty());
                EXPECT_TRUE(match->removed.empty());
            }
            const std::vector<std::string> refusals = Refusals();
            if (honest) {
                EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
                continue;
            }
            // Each refused target is refused by the first rule it breaks: a place
            // past the walls for every holder that puts him there, else its reach;
            // the blind he sits in, wherever it is moved; a vehicle afar, wherever.
            std::string why = kFar;
            if (kind.neverHonest)
                why = kSeated;
            else if (target.what == std::string("past the walls") &&
                     kind.what != std::string("get on the vehicle"))
                why = kOutside;
            EXPECT_NE(std::find(refusals.begin(), refusals.end(), why), refusals.end())
                << ::testing::PrintToString(refusals);
            if (animal) {
                EXPECT_NE(std::find(refusals.begin(), refusals.end(), kTrophyAfar), refusals.end())
                    << ::testing::PrintToString(refusals);
            }
        }
}

// What he puts out (a food pile, an electronic caller: the item-vectors record) lies
// within his reach, as a holder does: his own copy puts it 1.5 or 2 m ahead of him, a
// copy a little behind him sees it farther, and a place beyond the reach is refused,
// wherever within the walls it is.
TEST_F(HunterHolderRecords, AnItemPutOutLiesWithinTheHuntersReach) {
    using E = EventStatusRecord;
    const vec3 start(kFlatX, 50.0f, 100.0f);
    const struct {
        const char* what;
        vec3 ahead;  // from where he stands
        bool taken;
    } places[] = {
        {"1.5 m ahead", vec3(0.0f, 0.0f, 15.0f), true},
        {"20 m ahead, a lagging copy's slack", vec3(0.0f, 0.0f, 200.0f), true},
        {"30 m off", vec3(300.0f, 0.0f, 0.0f), false},
        {"90 m off", vec3(-600.0f, 0.0f, 600.0f), false},
    };
    const struct {
        const char* item;
        // What the item holds put out, and where: none when nothing is out.
        std::function<std::vector<vec3>(CHunterAgent*)> out;
        vec3 second;  // the record's second vector: none for a pile, a caller's facing
    } items[] = {
        {"DeerFood",
         [](CHunterAgent* copy) {
             std::vector<vec3> piles;
             for (const auto& [key, pile] : ItemOf<CFoodItem>(copy, 0)->GetPiles())
                 piles.push_back(pile.position);
             return piles;
         },
         vec3()},
        {"Caller",
         [](CHunterAgent* copy) {
             const auto* caller = ItemOf<CElectronicCallItem>(copy, 0);
             return caller->IsActive() ? std::vector<vec3>{caller->GetDevicePosition()}
                                       : std::vector<vec3>{};
         },
         vec3(0.0f, 0.0f, 1.0f)},
    };
    for (const auto& item : items)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(item.item) + ", " + place.what);
            CHunterAgent* copy = Copy(item.item, start.x, start.z);
            ASSERT_NE(copy, nullptr);
            Step(1);
            const vec3 at = copy->GetBody()->GetPosition() + place.ahead;
            EventStatusRecord r = Record(E::kItemVectors, vec3(at.x, 50.0f, at.z));
            r.ItemIndex = 0;
            r.Vector2 = item.second;
            Deliver(copy, {r});
            const std::vector<vec3> out = item.out(copy);
            const std::vector<std::string> refusals = Refusals();
            if (place.taken) {
                ASSERT_EQ(out.size(), 1u);
                EXPECT_LT(Moved(out[0], r.Vector1), 0.01f);
                EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
            } else {
                EXPECT_TRUE(out.empty());
                EXPECT_EQ(refusals,
                          std::vector<std::string>{CHunterHolderScreen::kPutOutFarRefusal});
            }
        }
}

// Seated in a vehicle or on a horse, his hands are on it: his copy brings up none of
// his items, whatever his status names in hand (the rifle here, for two seconds),
// so none is up in his hands; a blind, a tripod or a tree stand leaves his hands
// free, and the rifle comes up there.
TEST_F(HunterHolderRecords, NothingComesUpInHisHandsInAVehicleOrOnAHorse) {
    using E = EventStatusRecord;
    const struct {
        const char* holder;
        bool handsFree;
    } holders[] = {
        {"ATV", false},    {"Mildred", false},   {"Blind1", true},
        {"Tripod1", true}, {"TreeStand1", true},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.holder);
        CHunterAgent* copy = Copy({"BoltRifle2", h.holder}, kFlatX, 100.0f);
        ASSERT_NE(copy, nullptr);
        Step(1);
        const bool ride = ItemOf<CHunterItem>(copy, 1)->GetType(2) == kItemVehicle;
        if (!ride)
            Deliver(copy, {Record(E::kEnterBlind,
                                  copy->GetBody()->GetPosition() + vec3(30.0f, 0.0f, 0.0f))});
        for (int frame = 0; frame < 2 * kFps; ++frame) SayRidingAt(copy, ride, 0.0f, 0);
        ASSERT_EQ(copy->Seat().GetHolder(), copy->Inventory().GetItem(1)) << "seated";
        ASSERT_EQ(copy->Inventory().GetCurrentIndex(), 0) << "the rifle named in hand";
        EXPECT_EQ(copy->Inventory().IsUpInHands(0), h.handsFree ? 1 : 0);
        EXPECT_EQ(copy->Inventory().GetItem(0)->IsIdle(), h.handsFree ? 0 : 1);
    }
}

// He gets off his vehicle or horse as his own copy offers it: while it all but
// stands (below 1 m/s, or a little above: his copy may show him a moment before he
// got off, his statuses lost or late, while it still braked), where the water is
// shallow. Faster (by his status, also when this copy's step stopped him against
// something his own did not meet), or into the pond, the record is refused by name
// and he rides on.
TEST_F(HunterHolderRecords, HeGetsOffOnlyWhereAndAsSlowAsHisOwnCopyWould) {
    using E = EventStatusRecord;
    const vec3 shore(-400.0f, 50.0f, 380.0f), pond(-400.0f, 40.0f, 560.0f);
    const struct {
        const char* what;
        float speed;  // world units a second, his status's
        bool copyStopped;
        bool intoThePond;
        const char* line;  // empty: taken
    } cases[] = {
        {"at rest", 0.0f, false, false, ""},
        {"below the scan's limit", 9.5f, false, false, ""},
        {"a status late, still braking", 14.0f, false, false, ""},
        {"at 3 m/s", 30.0f, false, false, CHunterHolderScreen::kMovingRefusal},
        {"at 11 m/s", 110.0f, false, false, CHunterHolderScreen::kMovingRefusal},
        {"at 11 m/s, his copy stopped", 110.0f, true, false, CHunterHolderScreen::kMovingRefusal},
        {"at rest, into the pond", 0.0f, false, true, CHunterHolderScreen::kDeepWaterRefusal},
    };
    for (const char* ride : {"ATV", "Mildred"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ride) + ", " + c.what);
            CHunterAgent* copy = Copy({"BoltRifle2", ride}, shore.x, shore.z);
            ASSERT_NE(copy, nullptr);
            ASSERT_LT(copy->Motion().WaterDepth(), 1.0f) << "he starts on dry ground";
            ASSERT_GE(copy->Motion().WaterDepthAt(pond), 2.0f);
            for (int frame = 0; frame < 3; ++frame) SayRidingAt(copy, true, 0.0f, -1);
            ASSERT_TRUE(copy->Seat().IsInVehicle());
            SayRidingAt(copy, true, c.speed, -1);
            if (c.copyStopped)
                copy->GetBody()->ResetVelocity();
            const vec3 seat = copy->GetBody()->GetPosition();
            Deliver(copy, {Record(E::kLeaveVehicle, c.intoThePond ? pond : seat)});
            ExpectGotOffOrRefused(*copy, c.line);
        }
}

// He gets off by how far his statuses moved him, not by the velocity he wrote in
// them: a client who writes 0 while his vehicle or horse goes on is refused as
// one who writes its speed, also when his last status stood where the one before
// it did (stopped dead from speed) or his clock ran ten times as fast as this
// side's. A vehicle that really stood, one that crept, and a rider who coasted
// to a stop by its friction alone while his last status or two were lost on the
// way get off.
TEST_F(HunterHolderRecords, HeGetsOffByHowHisStatusesMovedHimNotByTheVelocityHeWrote) {
    using E = EventStatusRecord;
    const float dt = 1.0f / kFps;
    using Speeds = std::vector<float>;  // his ride's speed each frame (world units a second)
    auto steady = [](float speed, int frames) { return Speeds(size_t(frames), speed); };
    auto then = [](Speeds first, const Speeds& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // From `from`, slowed by its friction alone until below what the scan offers.
    auto coast = [dt](float from, float friction) {
        Speeds speeds;
        float v = from;
        for (; v >= 9.5f; v *= std::exp(-friction * dt)) speeds.push_back(v);
        speeds.push_back(v);
        return speeds;
    };
    const struct {
        const char* what;
        std::function<Speeds(float friction)> speeds;
        bool writesZero;   // else he writes the speed
        int lost;          // his last statuses lost on the way
        float clock;       // his clock's seconds in one of this side's
        const char* line;  // empty: taken
    } cases[] = {
        {"at 11 m/s, writing 0", [&](float) { return steady(110.0f, 20); }, true, 0, 1.0f,
         CHunterHolderScreen::kMovingRefusal},
        {"at 3 m/s, writing 0", [&](float) { return steady(30.0f, 20); }, true, 0, 1.0f,
         CHunterHolderScreen::kMovingRefusal},
        {"stopped dead from 11 m/s a frame before, writing 0",
         [&](float) { return then(steady(110.0f, 20), steady(0.0f, 1)); }, true, 0, 1.0f,
         CHunterHolderScreen::kMovingRefusal},
        {"at 11 m/s, writing 0, his clock ten times as fast",
         [&](float) { return steady(110.0f, 20); }, true, 0, 10.0f,
         CHunterHolderScreen::kMovingRefusal},
        {"creeping at 0.5 m/s, writing 0", [&](float) { return steady(5.0f, 20); }, true, 0, 1.0f,
         ""},
        {"stood a second after 11 m/s",
         [&](float) { return then(steady(110.0f, 20), steady(0.0f, 30)); }, false, 0, 1.0f, ""},
        {"coasted to a stop, his last status lost",
         [&](float f) { return then(steady(60.0f, 10), coast(60.0f, f)); }, false, 1, 1.0f, ""},
        {"coasted to a stop, his last two statuses lost",
         [&](float f) { return then(steady(60.0f, 10), coast(60.0f, f)); }, false, 2, 1.0f, ""},
    };
    for (const char* ride : {"ATV", "Mildred"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ride) + ", " + c.what);
            CHunterAgent* copy = Copy({"BoltRifle2", ride}, kFlatX, kFlatZ);
            ASSERT_NE(copy, nullptr);
            for (int frame = 0; frame < 3; ++frame) SayRidingAt(copy, true, 0.0f, -1);
            ASSERT_TRUE(copy->Seat().IsInVehicle());
            const CItemResource* profile = copy->Inventory().FindVehicleItem()->GetProfile();
            const Speeds speeds = c.speeds(profile->GetFloat(CItemResource::kFriction));
            vec3 place = copy->GetBody()->GetPosition();
            CTransmissionStamp sent;
            sent.sequence = 100;
            sent.sentMs = 50000;
            for (size_t i = 0; i < speeds.size(); ++i) {
                place.z += speeds[i] * dt;
                ++sent.sequence;
                sent.sentMs += uint32_t(std::lround(dt * c.clock * 1000.0f));
                if (i + size_t(c.lost) >= speeds.size()) {
                    Step(1);  // lost on the way
                    continue;
                }
                auto* status = dynamic_cast<CHunterStatus*>(copy->GetStatus());
                ASSERT_NE(status, nullptr);
                status->Flags = CHunterAgent::kFlagVehicle;
                status->Position = place;
                status->Velocity = vec3(0.0f, 0.0f, c.writesZero ? 0.0f : speeds[i]);
                status->CurrentItem = -1;
                copy->HoldPeerStatus(*status, sent);
                Step(1);
            }
            ASSERT_TRUE(copy->Seat().IsInVehicle());
            EventStatusRecord leave = Record(E::kLeaveVehicle, copy->GetBody()->GetPosition());
            leave.Sent = sent;
            ++leave.Sent.sequence;
            leave.Sent.sentMs += uint32_t(std::lround(dt * c.clock * 1000.0f));
            Deliver(copy, {leave});
            ExpectGotOffOrRefused(*copy, c.line);
        }
}

// Seated with his rifle named in hand (two seconds), one message gets him off at
// rest, fires and hits: the shot waits until his copy has brought the rifle up from
// the moment he got off, as his own copy raises it then, and is taken only so.
TEST_F(HunterHolderRecords, AShotJustOffTheSeatWaitsForTheRifleToComeUp) {
    using E = EventStatusRecord;
    for (const char* ride : {"ATV", "Mildred"}) {
        SCOPED_TRACE(ride);
        CHunterAgent* copy = Copy({"BoltRifle2", ride}, kFlatX, 100.0f);
        ASSERT_NE(copy, nullptr);
        CHunterItem* rifle = copy->Inventory().GetItem(0);
        rifle->SetBulletCount(5);
        for (int frame = 0; frame < 2 * kFps; ++frame) SayRidingAt(copy, true, 0.0f, 0);
        ASSERT_TRUE(copy->Seat().IsInVehicle());
        EventStatusRecord fire = Record(E::kFire);
        fire.HandIndex = 0;
        fire.Count = 5;
        Deliver(copy, {Record(E::kLeaveVehicle, copy->GetBody()->GetPosition()), fire});
        ASSERT_FALSE(copy->Seat().GetHolder()) << "off";
        EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 1u) << "the shot waits";
        EXPECT_FALSE(rifle->IsInUse());
        int frames = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                ++frames;
                return rifle->IsInUse() != 0;
            },
            3.0f));
        EXPECT_GE(frames, 10) << "the rifle came up first";
        EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 0u);
        EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
    }
}

// His status gets his copy on its vehicle or horse as his own copy gets on: once
// his hands are free of a shot. The rifle fires (his fire record taken) or a shot of
// his waits for it to come up (his status just named it) when his status says he
// rides: his copy stays on foot until the shot is done, then gets on, his status
// still saying so.
TEST_F(HunterHolderRecords, HisStatusGetsHisCopyOnOnlyOnceHisShotIsDone) {
    using E = EventStatusRecord;
    const struct {
        const char* what;
        bool riflePutAway;  // his status named the rifle just now: the shot waits for it
    } cases[] = {{"the rifle firing", false}, {"a shot waiting for the rifle", true}};
    for (const char* ride : {"ATV", "Mildred"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ride) + ", " + c.what);
            CHunterAgent* copy = Copy({"BoltRifle2", ride}, kFlatX, 100.0f);
            ASSERT_NE(copy, nullptr);
            CHunterItem* rifle = copy->Inventory().GetItem(0);
            rifle->SetBulletCount(5);
            for (int frame = 0; frame < kFps; ++frame)
                SayRidingAt(copy, false, 0.0f, c.riflePutAway ? -1 : 0);
            ASSERT_EQ(copy->Inventory().IsUpInHands(0), c.riflePutAway ? 0 : 1);
            EventStatusRecord fire = Record(E::kFire);
            fire.HandIndex = 0;
            fire.Count = 5;
            Deliver(copy, {fire});
            ASSERT_TRUE(rifle->IsInUse() || copy->Messages().Pace().GetHeldCount() > 0);
            bool fired = false;
            for (int frame = 0; frame < 5 * kFps && !copy->Seat().GetHolder(); ++frame) {
                fired = fired || rifle->IsInUse();
                SayRidingAt(copy, true, 0.0f, 0);
            }
            ASSERT_TRUE(copy->Seat().IsInVehicle()) << "on, once the shot is done";
            EXPECT_TRUE(fired) << "on only after the shot";
            EXPECT_FALSE(rifle->IsInUse());
            EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 0u);
            EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
        }
}

// Holder records each within reach, one after another in one message, take the copy
// no farther than his speed's store allows at once: a chain of blinds 15 m apart
// stops where the store runs out, and the trophy of an animal beyond it is refused.
TEST_F(HunterHolderRecords, AChainOfHoldersWithinReachIsHeldToTheSpeedsStore) {
    using E = EventStatusRecord;
    const vec3 start(kFlatX, 50.0f, 100.0f);
    CHunterAgent* copy = Copy("Blind1", start.x, start.z);
    ASSERT_NE(copy, nullptr);
    Step(1);
    const vec3 stood = copy->GetBody()->GetPosition();
    ASSERT_LT(Moved(start, stood), 10.0f) << "he stands where he was made";
    CTestAnimal* animal = AddAnimal(start.x, start.z + 1000.0f);
    ASSERT_NE(animal, nullptr);
    animal->life = CHuntedAnimal::kDead;
    animal->killer = copy->GetRef();
    copy->ReportShot(animal->GetRef());
    std::vector<EventStatusRecord> chain;
    for (int step = 1; step <= 4; ++step) {
        const vec3 at = start + vec3(0.0f, 0.0f, 150.0f * float(step));
        chain.push_back(Record(E::kEnterBlind, at));
        chain.push_back(Record(E::kLeaveConcealment, at));
    }
    EventStatusRecord claim = Record(E::kTrophyTaken);
    claim.Target = animal->GetRef();
    chain.push_back(claim);
    const float store = copy->SpeedScreen().StoreAt(match->gameTime);
    Deliver(copy, chain);
    const float moved = Moved(stood, copy->GetBody()->GetPosition());
    ClaimWaits();
    EXPECT_GE(moved, 140.0f) << "the first blind is taken";
    EXPECT_LE(moved, store + 1.0f) << "no farther than the store";
    EXPECT_TRUE(copy->GetTrophyList().empty());
    const std::vector<std::string> refusals = Refusals();
    EXPECT_NE(std::find(refusals.begin(), refusals.end(), kFast), refusals.end())
        << ::testing::PrintToString(refusals);
    EXPECT_NE(std::find(refusals.begin(), refusals.end(), kTrophyAfar), refusals.end())
        << ::testing::PrintToString(refusals);
}

// Holder records are measured on his own clock, as his statuses are: a chain of
// blinds 6 m apart, each entered and left 4 s after the one before by his clock
// (he walked from one to the next), handed over at once half a minute after his
// last status (held back behind a lost record), takes him to the last; so does
// the chain in one update 20 s after his status (he had the time to walk it);
// the same chain in one update just after his status stops where the store runs
// out.
TEST_F(HunterHolderRecords, HolderRecordsAreMeasuredOnHisOwnClock) {
    using E = EventStatusRecord;
    const struct {
        const char* what;
        uint32_t firstMs;  // on his clock, from his status to the first blind
        uint32_t apartMs;  // and from one blind to the next
        bool held;
    } cases[] = {
        {"four seconds apart", 4000, 4000, false},
        {"in one update twenty seconds after his status", 20000, 0, false},
        {"in one update just after his status", 100, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vec3 start(kFlatX, 50.0f, 100.0f);
        CHunterAgent* copy = Copy("Blind1", start.x, start.z);
        ASSERT_NE(copy, nullptr);
        Step(1);
        const vec3 stood = copy->GetBody()->GetPosition();
        // His status as it came, then nothing for half a minute: what he sent since
        // waits behind a record of his that was lost.
        auto* status = dynamic_cast<CHunterStatus*>(copy->GetStatus());
        ASSERT_NE(status, nullptr);
        CTransmissionStamp sent;
        sent.sequence = 1;
        sent.sentMs = 5000;
        copy->HoldPeerStatus(*status, sent);
        Step(30 * kFps);
        std::vector<EventStatusRecord> chain;
        constexpr int kBlinds = 6;
        for (int step = 1; step <= kBlinds; ++step) {
            const vec3 at = stood + vec3(0.0f, 0.0f, 60.0f * float(step));
            for (const int kind : {E::kEnterBlind, E::kLeaveConcealment}) {
                EventStatusRecord r = Record(kind, at);
                r.Sent.sequence = c.apartMs ? uint32_t(1 + step) : 2u;
                r.Sent.sentMs = 5000u + c.firstMs + c.apartMs * uint32_t(step - 1);
                chain.push_back(r);
            }
        }
        Deliver(copy, chain);
        const float moved = Moved(stood, copy->GetBody()->GetPosition());
        const std::vector<std::string> refusals = Refusals();
        const bool refused =
            std::find(refusals.begin(), refusals.end(), kFast) != refusals.end();
        EXPECT_EQ(refused, c.held) << ::testing::PrintToString(refusals);
        if (c.held)
            EXPECT_LT(moved, 60.0f * (kBlinds - 1));
        else
            EXPECT_NEAR(moved, 60.0f * kBlinds, 10.0f);
    }
}

// A new copy whose item states seat him in a blind sits where the blind stands: the
// place every peer takes of him holds there too. At the east wall, a blind 3 m
// beyond it seats him where he may be; one 30 m beyond it (inside the margin other
// records keep) is refused as a hunter placed outside the level.
TEST_F(HunterHolderRecords, ANewCopySeatedInABlindIsHeldToWhereAHunterMayBe) {
    const float walls = Walls();
    for (const float beyond : {30.0f, 300.0f}) {
        SCOPED_TRACE(beyond);
        CHunterInitData data = HunterData(walls - 10.0f, 100.0f, 0.0f, {"Blind1"}, "Jim");
        auto seat = std::make_unique<CPlaceableStateRecord>();
        seat->Placed = 1;
        seat->Occupied = 1;
        seat->ObjectPosition = vec3(walls + beyond, 50.0f, 100.0f);
        data.ItemStates.emplace_back(kItemBlind, std::move(seat));
        CHunterAgent* copy = AddHunter(data, 0);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->Seat().GetHolder(), copy->Inventory().FindBlindItem()) << "seated";
        const char* why = NewAgentRefusal(*copy);
        EXPECT_EQ(why ? std::string(why) : "",
                  beyond < 50.0f ? "" : "an agent placed outside the level");
    }
}

// What this side sends of a hunter is a place every peer takes: his own copy, and
// every copy where the match is decided, put past the walls' reach (here by hand)
// is held back within it once its records are handled; a copy on a side that does
// not decide keeps what it was told.
TEST_F(HunterHolderRecords, WhatThisSideSendsOfAHunterIsAPlaceEveryPeerTakes) {
    const float walls = Walls();
    const struct {
        const char* what;
        int local, authority;
        bool held;
    } sides[] = {
        {"the player's own", 1, 0, true},
        {"a copy where the match is decided", 0, 1, true},
        {"a copy on a client", 0, 0, false},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.what);
        match->authority = side.authority;
        CHunterAgent* hunter = Copy("Blind1", walls - 20.0f, 100.0f);
        ASSERT_NE(hunter, nullptr);
        if (side.local) {
            match->agents.erase(hunter->GetRef());
            hunter = AddHunter(walls - 20.0f, 100.0f, 0.0f, 1, {"Blind1"});
            ASSERT_NE(hunter, nullptr);
        }
        CFPSBody* body = hunter->GetBody();
        const vec3 out(walls + 200.0f, body->GetPosition().y, -walls - 300.0f);
        body->SetPosition(out);
        hunter->HandleMessages();
        hunter->FillStatus();
        const vec3 at = body->GetPosition();
        if (side.held) {
            EXPECT_FLOAT_EQ(at.x, walls + CHunterAgent::kReachBeyondWalls);
            EXPECT_FLOAT_EQ(at.z, -walls - CHunterAgent::kReachBeyondWalls);
            EXPECT_EQ(AgentStatusRefusal(*hunter, *hunter->GetStatus()), nullptr);
        } else {
            EXPECT_EQ(at, out);
        }
    }
    match->authority = 1;
}

// A refused record goes to no other peer; a record taken goes on as before.
TEST_F(HunterHolderRecords, ARefusedRecordIsNotPassedOn) {
    using E = EventStatusRecord;
    CHunterAgent* copy = Copy("Blind1", kFlatX, 100.0f);
    ASSERT_NE(copy, nullptr);
    Step(1);
    const vec3 at = copy->GetBody()->GetPosition();
    copy->PostEvent(
        std::make_unique<EventStatusRecord>(Record(E::kEnterBlind, at + vec3(900.0f, 0.0f, 0.0f))));
    copy->PostEvent(
        std::make_unique<EventStatusRecord>(Record(E::kEnterBlind, at + vec3(30.0f, 0.0f, 0.0f))));
    copy->HandleMessages();
    ASSERT_EQ(copy->GetEventCount(), 2);
    EXPECT_EQ(copy->IsEventForPeer(nullptr, *copy->GetEvent(0)), 0) << "the far one";
    EXPECT_EQ(copy->IsEventForPeer(nullptr, *copy->GetEvent(1)), 1) << "the one within reach";
    EXPECT_EQ(copy->Seat().GetHolder(), copy->Inventory().FindBlindItem());
    copy->ClearEvents();
}

}  // namespace

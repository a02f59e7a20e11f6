// The hunter between peers: a copy that follows another peer's hunter through the
// bytes of its status and records, the records and their indexes, hits applied where
// the match is decided, infractions, trophies, and the ways a new hunter is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "agents/AgentInitData.h"
#include "agents/BottleAgent.h"
#include "agents/HunterBag.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "agents/HunterMotion.h"
#include "agents/HunterTaunts.h"
#include "agents/HunterTrophyClaims.h"
#include "agents/ItemStateRecord.h"
#include "model/3DAnim.h"
#include "tests/agents/HunterFixture.h"

class HunterRecords : public HunterFixture {
protected:
    void Post(CHunterAgent* hunter, int kind, int hand = -1, int item = -1) {
        auto record = hunter->Messages().NewRecord(kind);
        record->HandIndex = hand;
        record->ItemIndex = item;
        hunter->Messages().Post(std::move(record));
    }
    void Handle(CHunterAgent* hunter) {
        hunter->HandleMessages();
        hunter->ClearEvents();
    }
    // Frames enough for the sample rifle's copy to load all its rounds (its RELOAD
    // program takes about 1.6 s from empty).
    static constexpr int kReloadFrames = 3 * kFps;

    // The client loads its weapon (when reload) and the deciding side's copy of
    // its hunter, relayed to host, loads with it at the weapon's pace; the client
    // speaks again afterwards.
    void LoadOnBothSides(CHunterAgent& client, CHunterAgent& host, bool reload) {
        match->authority = 0;
        if (reload)
            client.Messages().PostItemRecord(EventStatusRecord::kReload, 0, 0);
        client.FillStatus();  // the copy stands where the client's hunter stands
        match->authority = 1;
        Relay(client, host);
        client.ClearEvents();
        Step(kReloadFrames);
        match->authority = 0;
    }

    // The client's records as they come from its peer: he fires all his weapon's
    // rounds (a crossbow holds one) and the shot goes off from where his body
    // stands along his heading, or he hits `deer` at `distance`.
    void FiresFromThePeer(CHunterAgent& client, const char* weapon) {
        const int rounds = std::string(weapon) == "Crossbow" ? 1 : 5;
        match->peerId = 3;
        client.Messages().PostItemRecord(EventStatusRecord::kFire, 0, rounds);
        PostShotGoesOff(client);
        match->peerId = -1;
    }
    // His status and the records he posted, in one transmission stamped with his
    // update `sequence` at `ms` of his clock (`late` as the transport saw it), as
    // the deciding side's copy takes and handles them.
    void SendsStamped(CHunterAgent& client, CHunterAgent& host, uint32_t sequence, uint32_t ms,
                      float late = 0.0f) {
        client.FillStatus();
        CTransmissionStamp sent;
        sent.sequence = sequence;
        sent.sentMs = ms;
        sent.lateSeconds = late;
        match->authority = 1;
        Relay(client, host, nullptr, &sent);
        client.ClearEvents();
        Handle(&host);
        match->authority = 0;
    }
    void HitsFromThePeer(CHunterAgent& client, CTestAnimal& deer, float distance) {
        match->peerId = 3;
        client.Messages().PostHit(deer.GetRef(), 0, distance, 0, vec3(), vec3(0, 0, 1), 3, 0);
        match->peerId = -1;
    }

    // A case of a table starts afresh: no agents but the player "Hunter One", no
    // mirrors, local hunter or removed agents, and an empty log.
    void StartCase() {
        match->agents.clear();
        mirrors.clear();
        match->localHunter = nullptr;
        match->removed.clear();
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        log_lines::Clear(*services->log);
    }
    // A case with his two copies of one hunter at (x, z), carrying `items`: his own
    // (the peer's, local) and the deciding side's; false when either failed.
    bool StartCaseWithCopies(float x, float z, const std::vector<std::string>& items,
                             CHunterAgent** client, CHunterAgent** host) {
        StartCase();
        *client = AddHunter(x, z, 0.0f, 1, items);
        *host = AddHunter(x, z, 0.0f, 0, items);
        return *client && *host;
    }

    // The log holds one refusal, of `line` ("*** Refused <line> from "Hunter One"."),
    // or none when `line` is empty.
    void ExpectRefusedOnly(const char* line) const {
        const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
        const auto refusals = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("*** Refused ", 0) == 0;
        });
        EXPECT_EQ(refusals, *line ? 1 : 0) << ::testing::PrintToString(lines);
        if (*line) {
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                std::string("*** Refused ") + line + " from \"Hunter One\"."),
                      lines.end())
                << ::testing::PrintToString(lines);
        }
    }
};

TEST_F(HunterRecords, AnotherPeersCopyWalksCrouchesAndHoldsWhatTheHunterDoes) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Binoculars_10_25"});
    CHunterAgent* copy = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2", "Binoculars_10_25"});
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    Script("0 down W\n2 up W\n2.2 press C\n2.4 press 2\n");
    Step(3 * kFps);
    // The copy is where the hunter is, crouched as it is, holding what it holds.
    EXPECT_LT(Moved(hunter->GetBody()->GetPosition(), copy->GetBody()->GetPosition()), 1.0f);
    EXPECT_GT(copy->GetBody()->GetPosition().z, 120.0f) << "it moved";
    EXPECT_EQ(copy->Motion().GetStance(), CHunterAgent::kCrouch);
    EXPECT_FLOAT_EQ(copy->Motion().GetStanceBlend(), 0.5f);
    EXPECT_EQ(copy->Inventory().GetCurrentIndex(), 1);
    EXPECT_FALSE(copy->Controls().Pressed(kControlCrouchProne));

    // A prone bit wins over a crouched bit; an item index the copy does not have is
    // left out (an index from the wire is not trusted).
    CHunterStatus status = *static_cast<CHunterStatus*>(hunter->GetStatus());
    status.Flags |= CHunterAgent::kFlagProne | CHunterAgent::kFlagCrouched;
    status.CurrentItem = 7;
    status.ViewYawOffset = std::numeric_limits<float>::infinity();
    uint8_t bytes[256];
    const int used = status.Write(bytes, sizeof(bytes));
    CHunterStatus received;
    ASSERT_EQ(received.Read(bytes, used), used);
    copy->SetStatus(received);
    copy->ApplyStatus();
    EXPECT_EQ(copy->Motion().GetStance(), CHunterAgent::kProne);
    EXPECT_EQ(copy->Inventory().GetCurrentIndex(), 1);
    EXPECT_TRUE(std::isfinite(copy->Camera().GetViewYawOffset()));
}

TEST_F(HunterRecords, EveryCopyFiresAndReloadsTheSameRound) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
    CHunterAgent* copy = AddHunter(kFlatX + 30.0f, 100.0f, 0.0f, 0, {"BoltRifle2"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    CTestHunterItem* rifle = match->items[0];
    CTestHunterItem* copied = match->items[1];
    copied->bullets = 2;  // whatever the copy thought, the record's count holds
    Script("0.5 press MOUSE_LEFT\n1.2 press MOUSE_LEFT\n");
    Step(2 * kFps);
    ASSERT_EQ(rifle->programs, std::vector<std::string>{"USE"});
    EXPECT_EQ(copied->programs, std::vector<std::string>{"USE"});
    EXPECT_EQ(copied->bullets, rifle->bullets);
    Script("0 press R\n");
    Step(kFps);
    EXPECT_EQ(copied->programs, (std::vector<std::string>{"USE", "RELOAD"}));
}

TEST_F(HunterRecords, ItemIndexesFromRecordsAreUsedOnlyWhenTheyNameAnItem) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Grunt_Call"});
    ASSERT_NE(hunter, nullptr);
    CTestHunterItem* rifle = match->items[0];
    CTestHunterItem* call = match->items[1];
    // A hand index equal to the hand count, and -1 (0xFF on the wire) for the kinds
    // that name an item of the full list, do nothing.
    Post(hunter, EventStatusRecord::kUseItem, 2);
    Post(hunter, EventStatusRecord::kProjectile, -1, -1);
    Post(hunter, EventStatusRecord::kItemVectors, -1, -1);
    Post(hunter, EventStatusRecord::kItemOperation, -1, 2);
    Post(hunter, EventStatusRecord::kTaunt);
    Handle(hunter);
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 0);
    EXPECT_TRUE(rifle->programs.empty() && rifle->calls.empty() && call->calls.empty());
    EXPECT_FALSE(hunter->Taunts().IsRunning());
    // Indexes that name items reach them.
    Post(hunter, EventStatusRecord::kProjectile, -1, 0);
    Post(hunter, EventStatusRecord::kItemVectors, -1, 1);
    Post(hunter, EventStatusRecord::kItemOperation, -1, 1);
    auto attract = hunter->Messages().NewRecord(EventStatusRecord::kCall);
    attract->HandIndex = 1;
    attract->CallMode = 2;
    hunter->Messages().Post(std::move(attract));
    Handle(hunter);
    EXPECT_EQ(rifle->calls, std::vector<std::string>{"projectile"});
    EXPECT_EQ(call->calls, (std::vector<std::string>{"vectors", "second", "attract 2"}));
    EXPECT_EQ(hunter->Inventory().GetCurrentItem(), call) << "the call was selected";
}

// A client's shot: the shooter's own copy on the client posts the hit; the side that
// decides the match (the host, where the animals live) applies it.
TEST_F(HunterRecords, AHitIsAppliedWhereTheMatchIsDecided) {
    match->realItems = 1;  // the deciding side checks the hit against a real weapon
    CHunterAgent* client = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
    CHunterAgent* host = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2"});
    CTestAnimal* deer = AddAnimal(kFlatX + 60.0f, 160.0f);
    ASSERT_NE(deer, nullptr);
    deer->water = 1.5f;  // standing in deep water

    match->authority = 0;
    client->Messages().PostHit(deer->GetRef(), 0, 8.5f, 1, vec3(60.0f, 55.0f, 160.0f),
                               vec3(0.0f, 0.0f, 1.0f), 3, 2);
    client->HandleMessages();
    EXPECT_TRUE(deer->hits.empty()) << "no side but the deciding one applies a hit";
    EXPECT_EQ(client->GetInfraction(), 0);

    // The deciding side takes a client's hit only after a shot of that weapon with a
    // round loaded: the client loads its empty rifle (and the deciding side's copy
    // with it, at the rifle's pace), fires, then reports the hit.
    client->ClearEvents();
    client->Messages().PostItemRecord(EventStatusRecord::kReload, 0, 0);
    client->FillStatus();  // the copy stands where the client's hunter stands
    match->authority = 1;
    Relay(*client, *host);
    client->ClearEvents();
    Step(kReloadFrames);
    client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
    PostShotGoesOff(*client);
    client->Messages().PostHit(deer->GetRef(), 0, 8.5f, 1, vec3(60.0f, 55.0f, 160.0f),
                               vec3(0.0f, 0.0f, 1.0f), 3, 2);
    Relay(*client, *host);
    client->ClearEvents();
    host->HandleMessages();
    ASSERT_EQ(deer->hits.size(), 1u) << ::testing::PrintToString(log_lines::Tagged(*services->log));
    const CTestAnimal::Hit& hit = deer->hits[0];
    EXPECT_EQ(hit.shooter, host->GetRef());
    EXPECT_EQ(hit.weapon, 0);
    EXPECT_FLOAT_EQ(hit.distance, 8.5f);
    EXPECT_EQ(hit.zone, 1);
    EXPECT_FLOAT_EQ(hit.point.x, 60.0f);
    EXPECT_FLOAT_EQ(hit.value, 3.0f);
    EXPECT_EQ(hit.reaction, 2);
    EXPECT_EQ(deer->GetLifeStatus(), CHuntedAnimal::kDead);
    // The deciding side records the infraction and tells every copy.
    EXPECT_EQ(host->GetInfraction(), CHunterAgent::kKilledAnimalOnWater);
    EXPECT_EQ(match->infractions, std::vector<int>{CHunterAgent::kKilledAnimalOnWater});
    match->authority = 0;
    Relay(*host, *client);
    client->HandleMessages();
    EXPECT_EQ(client->GetInfraction(), CHunterAgent::kKilledAnimalOnWater);
}

// Where the match is decided, another peer's hit counts only when it is plausible
// (CHunterMessages::HitRefusal); each refusal is logged once for the hunter. The
// hunter stands facing +z; the deer stands 100 m ahead unless a case moves it.
TEST_F(HunterRecords, AnImplausibleHitOfAnotherPeersHunterIsRefusedAndLoggedOnce) {
    match->realItems = 1;
    struct Case {
        const char* what;
        bool reload, fire;
        vec3 deer;  // from the hunter
        int item;
        float distance;
        const char* line;  // empty: the hit counts
    } cases[] = {
        {"honest", true, true, vec3(0, 0, 1000), 0, 100.0f, ""},
        {"no shot", true, false, vec3(0, 0, 1000), 0, 100.0f, "a hit without a shot"},
        {"an empty weapon", false, true, vec3(0, 0, 1000), 0, 100.0f, "a hit without a shot"},
        {"not a weapon", true, true, vec3(0, 0, 1000), 3, 100.0f,
         "a hit with an item that is not a weapon"},
        {"too far", true, true, vec3(0, 0, 30000), 0, 3000.0f,
         "a hit from beyond the weapon's range"},
        {"closer than it is", true, true, vec3(0, 0, 1000), 0, 5.0f,
         "a hit value beyond the weapon"},
        {"a negative distance", true, true, vec3(0, 0, 1000), 0, -1.0f,
         "a hit value beyond the weapon"},
        {"behind the hunter", true, true, vec3(0, 0, -1000), 0, 100.0f,
         "a hit off the line of the shot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(kFlatX, 100.0f, {"BoltRifle2"}, &client, &host));
        CTestAnimal* deer = AddAnimal(kFlatX + c.deer.x, 100.0f + c.deer.z);
        ASSERT_NE(deer, nullptr);
        // Each round: the client loads its rifle, the deciding side's copy with it (at
        // the rifle's pace), then the client fires and reports its hit.
        for (int round = 0; round < 2; ++round) {
            LoadOnBothSides(*client, *host, c.reload);
            if (c.fire) {
                client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, c.reload ? 5 : 0);
                PostShotGoesOff(*client);
            }
            client->Messages().PostHit(deer->GetRef(), c.item, c.distance, 0, vec3(), vec3(0, 0, 1),
                                       3, 0);
            match->authority = 1;
            Relay(*client, *host);
            client->ClearEvents();
            host->HandleMessages();
            host->ClearEvents();
        }
        ExpectRefusedOnly(c.line);
        if (!*c.line) {
            EXPECT_EQ(deer->hits.size(), 2u);
            continue;
        }
        EXPECT_TRUE(deer->hits.empty());
    }
}

// Where the match is decided, another peer's hunter breaks one of the level's
// bottles only by a shot, as a hit on an animal is held to the shot
// (CHunterMessages::BottleHitRefusal): a shot of one of his weapons not long before
// with a hit left, the bottle within that weapon's range and along the way he
// faces. The hunter stands facing +z; each case puts its bottles from him.
TEST_F(HunterRecords, AnotherPeersBottleHitIsHeldToTheShotAsAHitIs) {
    match->realItems = 1;
    struct Case {
        const char* what;
        const char* weapon;
        int rounds;  // what it holds loaded
        bool fire;
        std::vector<vec3> bottles;  // from the hunter; each gets a hit record
        int broken;                 // the first so many break
        const char* line;           // empty: no refusal
    } cases[] = {
        {"honest", "BoltRifle2", 5, true, {vec3(0, 0, 200)}, 1, ""},
        {"no shot", "BoltRifle2", 5, false, {vec3(0, 0, 200)}, 0, "a bottle hit without a shot"},
        {"behind the hunter", "BoltRifle2", 5, true, {vec3(0, 0, -200)}, 0,
         "a bottle hit off the line of the shot"},
        {"beyond the crossbow's range", "Crossbow", 1, true, {vec3(0, 0, 900)}, 0,
         "a bottle hit from beyond the weapon's range"},
        {"two bottles, one bullet", "BoltRifle2", 5, true, {vec3(0, 0, 200), vec3(2, 0, 200)}, 1,
         "a bottle hit without a shot"},
    };
    ASSERT_GT(match->GetLevel()->GetBottleTypeCount(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(kFlatX, 100.0f, {c.weapon}, &client, &host));
        std::vector<CBottleAgent*> bottles;
        for (const vec3& from : c.bottles) {
            CBottleInitData data;
            data.ObjectIndex = 0;
            data.Position = vec3(kFlatX, 50.0f, 100.0f) + from;
            auto bottle = std::make_unique<CBottleAgent>(nullptr);
            ASSERT_EQ(bottle->Init(&data, 1), 1);
            bottle->SetRef(CObjectRef(-1, nextIndex++));
            bottles.push_back(bottle.get());
            match->agents[bottle->GetRef()] = std::move(bottle);
        }
        // The client loads, the deciding side's copy with it at the weapon's pace;
        // then the client fires and its bullet breaks the bottles.
        LoadOnBothSides(*client, *host, true);
        if (c.fire) {
            client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, c.rounds);
            PostShotGoesOff(*client);
        }
        for (CBottleAgent* bottle : bottles)
            client->Messages().PostTarget(EventStatusRecord::kBottleHit, bottle->GetRef());
        match->authority = 1;
        Relay(*client, *host);
        client->ClearEvents();
        host->HandleMessages();
        host->ClearEvents();
        for (size_t i = 0; i < bottles.size(); ++i) {
            const auto* data = static_cast<const CBottleInitData*>(bottles[i]->GetInitData());
            EXPECT_EQ(data->Variant, int(i) < c.broken ? 1 : 0) << i;
        }
        ExpectRefusedOnly(c.line);
    }
}

// A bottle is held to the way the shot went, however the shooter's copy faced at
// the shot or turned by the time the bottle's record came: a shot towards the
// bottle breaks it though his copy faced away; a shot away from it does not,
// though his copy faced it.
TEST_F(HunterRecords, ABottleHitIsJudgedAlongTheWayTheShotWent) {
    match->realItems = 1;
    const struct {
        const char* what;
        float shot, copy;  // the shot's heading, the copy's (0 faces +z, 180 -z)
        bool broken;
    } cases[] = {
        {"a shot towards it, his copy facing away", 0.0f, 180.0f, true},
        {"a shot away from it, his copy facing it", 180.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(kFlatX, 100.0f, {"BoltRifle2"}, &client, &host));
        CBottleInitData data;
        data.ObjectIndex = 0;
        data.Position = vec3(kFlatX, 50.0f, 300.0f);  // 20 m ahead along +z
        auto made = std::make_unique<CBottleAgent>(nullptr);
        ASSERT_EQ(made->Init(&data, 1), 1);
        made->SetRef(CObjectRef(-1, nextIndex++));
        CBottleAgent* bottle = made.get();
        match->agents[bottle->GetRef()] = std::move(made);
        LoadOnBothSides(*client, *host, true);
        client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
        client->GetBody()->SetHeading(c.shot);
        PostShotGoesOff(*client);
        client->Messages().PostTarget(EventStatusRecord::kBottleHit, bottle->GetRef());
        match->authority = 1;
        Relay(*client, *host);
        client->ClearEvents();
        host->GetBody()->SetHeading(c.copy);
        Handle(host);
        const auto* state = static_cast<const CBottleInitData*>(bottle->GetInitData());
        EXPECT_EQ(state->Variant, c.broken ? 1 : 0);
        const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "*** Refused a bottle hit off the line of the shot from \"Hunter "
                             "One\"."),
                  c.broken ? 0 : 1)
            << ::testing::PrintToString(lines);
    }
}

// A hit on an animal is judged from the shot itself: from where its projectile
// record says it started and along the way it went, whichever way his statuses
// faced; its start is held to where his stamped statuses just before and after it
// put him (or the one before alone, when the ones after it are lost: the shot goes
// on once it has waited for them), within his speed over the time between and a
// few metres. The deer stands 100 m ahead along +z, beyond the crossbow's 60 m.
TEST_F(HunterRecords, AHitIsJudgedFromTheShotItselfStartedWhereHisStatusesPutHim) {
    match->realItems = 1;
    const struct {
        const char* what;
        const char* weapon;
        float facing;      // the heading of his statuses
        float shot;        // the heading the shot went along
        float ahead;       // metres ahead of his statuses the shot started
        bool after;        // his status after the shot comes (else it is lost)
        const char* line;  // empty: the hit counts
    } cases[] = {
        {"along its way, his statuses facing away", "BoltRifle2", 180, 0, 0, true, ""},
        {"away from it, his statuses facing it", "BoltRifle2", 0, 180, 0, true,
         "a hit off the line of the shot"},
        {"the statuses after it lost", "BoltRifle2", 180, 0, 0, false, ""},
        {"from a few metres ahead (his camera)", "BoltRifle2", 0, 0, 3, true, ""},
        {"from 40 m ahead of his statuses", "BoltRifle2", 0, 0, 40, true,
         "a shot from where the hunter was not"},
        {"from 40 m ahead, the statuses after it lost", "BoltRifle2", 0, 0, 40, false,
         "a shot from where the hunter was not"},
        {"beyond the crossbow's range", "Crossbow", 0, 0, 0, true,
         "a hit from beyond the weapon's range"},
    };
    const vec3 place(kFlatX, 50.0f, 100.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(place.x, place.z, {c.weapon}, &client, &host));
        CTestAnimal* deer = AddAnimal(place.x, place.z + 1000.0f);
        ASSERT_NE(deer, nullptr);
        LoadOnBothSides(*client, *host, true);
        auto stamp = [](uint32_t sequence, uint32_t ms) {
            CTransmissionStamp sent;
            sent.sequence = sequence;
            sent.sentMs = ms;
            return sent;
        };
        // His status alone, facing the way his statuses face.
        auto status = [&](const CTransmissionStamp& sent) {
            client->ClearEvents();
            client->GetBody()->SetHeading(c.facing);
            client->FillStatus();
            std::vector<std::unique_ptr<CAgentEvent>> none;
            match->authority = 1;
            Relay(*client, *host, &none, &sent);
            Handle(host);
            match->authority = 0;
        };
        // His records alone: the shot and its hit.
        auto records = [&](const CTransmissionStamp& sent) {
            match->authority = 1;
            RelayRecords(*client, *host, sent);
            client->ClearEvents();
            Handle(host);
            match->authority = 0;
        };
        status(stamp(10, 10000));
        match->peerId = 3;
        client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
        client->GetBody()->SetHeading(c.shot);
        client->GetBody()->SetPosition(client->GetBody()->GetPosition() +
                                       vec3(0.0f, 0.0f, c.ahead * 10.0f));
        PostShotGoesOff(*client);
        client->GetBody()->SetPosition(vec3(place.x, client->GetBody()->GetPosition().y, place.z));
        match->peerId = -1;
        HitsFromThePeer(*client, *deer, 100.0f - c.ahead);
        records(stamp(11, 10100));
        EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 3u) << "the shot waits for his status";
        if (c.after)
            status(stamp(12, 10200));
        match->authority = 1;
        Step(c.after ? 1 : kFps + kFps / 2);
        EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 0u);
        EXPECT_EQ(deer->hits.size(), *c.line ? 0u : 1u);
        ExpectRefusedOnly(c.line);
    }
}

// Records and statuses that came stamped: a shot is judged from where his statuses
// put him when he sent it, and a hit belongs to the shot it was loosed by, within
// that weapon's flight. Two bolts fly at once after a turn between them: the
// first at a deer 50 m ahead (heading 0), the second at one 50 m along heading
// 90; a rifle's hit comes a second or three after its shot; a hit the transport
// brought fourteen seconds late (a datagram lost twice on a slow path) and one
// held back forty.
TEST_F(HunterRecords, AStampedHitBelongsToTheShotItWasLoosedByWithinItsFlight) {
    match->realItems = 1;
    const struct {
        const char* what;
        const char* weapon;
        bool second;           // a second shot after the turn
        bool secondHitFirst;   // its hit comes before the first one's
        uint32_t hitAfterMs;   // the first hit, after its shot
        float late;            // how late the first hit came
        int hitsOnFirst, hitsOnSecond;
        const char* line;      // empty: no refusal
    } cases[] = {
        {"two bolts, hits in order", "Crossbow", true, false, 500, 0.0f, 1, 1, ""},
        {"two bolts, the second hit first", "Crossbow", true, true, 500, 0.0f, 1, 1, ""},
        {"a rifle hit a second after", "BoltRifle2", false, false, 1000, 0.0f, 1, 0, ""},
        {"a rifle hit three seconds after", "BoltRifle2", false, false, 3000, 0.0f, 0, 0,
         "a hit without a shot"},
        {"a bolt's hit three seconds after", "Crossbow", false, false, 3000, 0.0f, 0, 0,
         "a hit without a shot"},
        {"a hit fourteen seconds late", "BoltRifle2", false, false, 200, 14.0f, 1, 0, ""},
        {"a hit held back forty seconds", "BoltRifle2", false, false, 200, 40.0f, 0, 0,
         "a shot or hit sent long after it was made"},
    };
    const vec3 place(kFlatX, 50.0f, 100.0f);
    mat3 frame;
    AnglesDegToUVN(0.0f, -90.0f, 0.0f, &frame);
    const vec3 along(frame.n.x, 0.0f, frame.n.z);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(place.x, place.z, {c.weapon}, &client, &host));
        CTestAnimal* first = AddAnimal(place.x, place.z + 500.0f);
        const vec3 second = place + along * (500.0f / Vec3Length(along));
        CTestAnimal* other = AddAnimal(second.x, second.z);
        ASSERT_NE(other, nullptr);
        // His update `sequence` at `ms`: his status facing `heading`, and the records
        // he posted then.
        auto sends = [&](uint32_t sequence, uint32_t ms, float heading, float late = 0.0f) {
            client->GetBody()->SetHeading(heading);
            SendsStamped(*client, *host, sequence, ms, late);
        };
        auto hit = [&](CTestAnimal* deer) { HitsFromThePeer(*client, *deer, 50.0f); };
        LoadOnBothSides(*client, *host, true);
        FiresFromThePeer(*client, c.weapon);
        sends(10, 10000, 0.0f);
        if (c.second) {
            LoadOnBothSides(*client, *host, true);
            sends(11, 10100, 90.0f);
            FiresFromThePeer(*client, c.weapon);
            sends(12, 10200, 90.0f);
            Step(kReloadFrames);
        }
        if (c.second && c.secondHitFirst) {
            hit(other);
            sends(20, 10000 + c.hitAfterMs, 90.0f);
        }
        hit(first);
        sends(21, 10000 + c.hitAfterMs + 50, 90.0f, c.late);
        if (c.second && !c.secondHitFirst) {
            hit(other);
            sends(22, 10000 + c.hitAfterMs + 100, 90.0f);
        }
        EXPECT_EQ(first->hits.size(), size_t(c.hitsOnFirst));
        EXPECT_EQ(other->hits.size(), size_t(c.hitsOnSecond));
        ExpectRefusedOnly(c.line);
    }
}

// Stamps a client writes as he likes buy nothing: each forged case beside its
// honest twin. He stands 40 m short of a deer (+z), fires and walks 20 m back (a
// crossbow case 50 m, past its 60 m of the deer), and a record stamped with an
// update or a clock from before what the host already took of him is refused as
// it comes; a sequence that never advances while he walks keeps no stand he left.
// A shot stamped 25 s after his status a frame before it, or sent after 20 s
// without a status, starts 35 m ahead of where he stood, and his next status
// (two seconds later) has him there still: refused, where a walk there in the time
// the host saw pass is not; so is the shot stamped ahead from 30 m whose next
// status, nine seconds later, has him where it started (the status before it is
// kept for it however long it waits). A bolt whose statuses after it were lost
// goes off from 10 m ahead, and his status after it, come late, puts him out of
// reach of it: its hit is refused.
// The lateness given is the transport's measure of each stamp.
TEST_F(HunterRecords, AForgedStampBuysNoStandMomentOrRange) {
    match->realItems = 1;
    enum What { kStatus, kShot, kHit, kWait };
    struct Move {
        Move(What w, float metres = 0.0f, float h = 0.0f, uint32_t s = 0, uint32_t t = 0,
             float l = 0.0f)
            : what(w), z(metres), heading(h), sequence(s), ms(t), late(l) {}
        What what;
        float z;        // metres from his first stand along +z (status, shot); wait: seconds
        float heading;  // status: his heading; shot: the shot's
        uint32_t sequence, ms;
        float late;
    };
    constexpr float kAway = 180.0f;
    const struct {
        const char* what;
        const char* weapon;
        std::vector<Move> moves;
        size_t hits;
        const char* line;  // empty: no refusal
    } cases[] = {
        {"forged: a hit clock backdated to its shot, sent 10 s later", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 0, 0, 11, 10100}, {kStatus, 0, 0, 12, 10200},
          {kWait, 4}, {kStatus, -20, kAway, 13, 14200}, {kWait, 6},
          {kStatus, -20, kAway, 14, 20200}, {kHit, 0, 0, 15, 10150, 10.0f}},
         0, "a shot or hit stamped before the statuses already taken"},
        {"honest twin: the hit sent with its shot", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 0, 0, 11, 10100}, {kHit, 0, 0, 11, 10100},
          {kStatus, 0, 0, 12, 10200}},
         1, ""},
        {"forged: shot and hit stamped with an update from before he walked away",
         "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 4}, {kStatus, -20, kAway, 11, 14000},
          {kShot, 0, 0, 10, 10000, 4.0f}, {kHit, 0, 0, 10, 10000, 4.0f}},
         0, "a shot or hit stamped before the statuses already taken"},
        {"forged: an old update with a fresh clock (late by nothing)", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 4}, {kStatus, -20, kAway, 11, 14000},
          {kShot, 0, 0, 10, 14100}, {kHit, 0, 0, 10, 14100}},
         0, "a shot or hit stamped before the statuses already taken"},
        {"honest twin: shot and hit in his next update, from where he is", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 4}, {kStatus, -20, kAway, 11, 14000},
          {kShot, -20, 0, 12, 14100}, {kHit, 0, 0, 12, 14100}},
         1, ""},
        {"forged: his update never advances while he walks away", "Crossbow",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 4}, {kStatus, -25, kAway, 10, 14000},
          {kWait, 4}, {kStatus, -50, kAway, 10, 18000}, {kShot, 0, 0, 11, 18100},
          {kHit, 0, 0, 11, 18100}},
         0, "a shot from where the hunter was not"},
        {"honest twin: his updates advance as he walks away", "Crossbow",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 4}, {kStatus, -25, kAway, 11, 14000},
          {kWait, 4}, {kStatus, -50, kAway, 12, 18000}, {kShot, -50, 0, 13, 18100},
          {kHit, 0, 0, 13, 18100}, {kStatus, -50, kAway, 14, 18200}},
         0, "a hit from beyond the weapon's range"},
        {"forged: a shot stamped 25 s after his status, sent a frame after it", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 35, 0, 11, 35000}, {kHit, 0, 0, 11, 35000},
          {kWait, 2}, {kStatus, 0, 0, 12, 35100}},
         0, "a shot from where the hunter was not"},
        {"forged: a shot stamped 25 s after his status, 9 s silent, then where it started",
         "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 30, 0, 11, 35000}, {kHit, 0, 0, 11, 35000},
          {kWait, 9}, {kStatus, 30, 0, 12, 44000}},
         0, "a shot from where the hunter was not"},
        {"forged: 20 s silent, the shot, and his stand again", "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 20}, {kShot, 35, 0, 11, 30000},
          {kHit, 0, 0, 11, 30000}, {kWait, 2}, {kStatus, 0, 0, 12, 30100}},
         0, "a shot from where the hunter was not"},
        {"honest twin of both: he walks there over 20 s (a status every 5 s), fires, stays",
         "BoltRifle2",
         {{kStatus, 0, 0, 10, 10000}, {kWait, 5}, {kStatus, 9, 0, 11, 15000}, {kWait, 5},
          {kStatus, 18, 0, 12, 20000}, {kWait, 5}, {kStatus, 27, 0, 13, 25000}, {kWait, 5},
          {kShot, 35, 0, 14, 30000}, {kHit, 0, 0, 14, 30000}, {kWait, 2},
          {kStatus, 35, 0, 15, 30100}},
         1, ""},
        {"forged: a bolt from 10 m ahead, his status after it come late 15 m behind",
         "Crossbow",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 10, 0, 11, 10100}, {kWait, 2},
          {kStatus, -15, 0, 12, 10200}, {kHit, 0, 0, 13, 10600}},
         0, "a shot from where the hunter was not"},
        {"honest twin: his status after it, come late, where he stood", "Crossbow",
         {{kStatus, 0, 0, 10, 10000}, {kShot, 10, 0, 11, 10100}, {kWait, 2},
          {kStatus, 0, 0, 12, 10200}, {kHit, 0, 0, 13, 10600}},
         1, ""},
    };
    const vec3 place(kFlatX, 50.0f, 100.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(place.x, place.z, {c.weapon}, &client, &host));
        CTestAnimal* deer = AddAnimal(place.x, place.z + 400.0f);
        ASSERT_NE(deer, nullptr);
        LoadOnBothSides(*client, *host, true);
        const float y = client->GetBody()->GetPosition().y;
        auto at = [&](float z) { return vec3(place.x, y, place.z + z * 10.0f); };
        float standZ = 0.0f;
        for (const Move& m : c.moves) {
            CTransmissionStamp sent;
            sent.sequence = m.sequence;
            sent.sentMs = m.ms;
            sent.lateSeconds = m.late;
            match->authority = 0;
            client->ClearEvents();
            switch (m.what) {
                case kWait:
                    match->authority = 1;
                    Step(static_cast<int>(m.z) * kFps);
                    continue;
                case kStatus: {
                    standZ = m.z;
                    client->GetBody()->SetPosition(at(m.z));
                    client->GetBody()->SetHeading(m.heading);
                    client->FillStatus();
                    // Running (he walks away as fast as he may).
                    static_cast<CHunterStatus*>(client->GetStatus())->Flags |= CHunterAgent::kFlagRunning;
                    std::vector<std::unique_ptr<CAgentEvent>> none;
                    match->authority = 1;
                    Relay(*client, *host, &none, &sent);
                    break;
                }
                case kShot:
                    match->peerId = 3;
                    client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
                    client->GetBody()->SetPosition(at(m.z));
                    client->GetBody()->SetHeading(m.heading);
                    PostShotGoesOff(*client);
                    client->GetBody()->SetPosition(at(standZ));
                    match->peerId = -1;
                    match->authority = 1;
                    RelayRecords(*client, *host, sent);
                    break;
                case kHit:
                    HitsFromThePeer(*client, *deer, 40.0f - standZ);
                    match->authority = 1;
                    RelayRecords(*client, *host, sent);
                    break;
            }
            client->ClearEvents();
            Step(1);
        }
        match->authority = 1;
        Step(kFps + kFps / 2);  // a shot waits for his status after it a second, or it came
        EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 0u);
        EXPECT_EQ(deer->hits.size(), c.hits);
        ExpectRefusedOnly(c.line);
    }
}

// Where the match is decided, another peer's hunter takes a trophy of its kill only
// when the animal is dead there and lies within the hunter's reach (plus slack) of
// the hunter's copy (CHunterMessages::TrophyRefusal); each refusal is logged once
// and leaves the kill on the list.
TEST_F(HunterRecords, AnotherPeersTrophyCountsOnlyOfADeadAnimalWithinReach) {
    struct Case {
        const char* what;
        int life;
        float metres;      // from the hunter, across the ground
        const char* line;  // empty: the trophy counts
    } cases[] = {
        {"dead beside the hunter", CHuntedAnimal::kDead, 5.0f, ""},
        {"dead within the slack", CHuntedAnimal::kDead, 20.0f, ""},
        {"still dying", CHuntedAnimal::kDying, 5.0f, "a trophy of an animal that is not dead"},
        {"dead far off", CHuntedAnimal::kDead, 100.0f, "a trophy taken from afar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(kFlatX, 100.0f, {}, &client, &host));
        CTestAnimal* buck = AddAnimal(kFlatX, 100.0f + c.metres * 10.0f);
        ASSERT_NE(buck, nullptr);
        buck->life = c.life;
        buck->killer = host->GetRef();
        // The host tells the shooter of its kill; the client's copy takes the trophy
        // (twice: a refusal is logged once).
        host->ReportShot(buck->GetRef());
        Handle(host);
        match->authority = 0;
        for (int round = 0; round < 2; ++round)
            client->Messages().PostTarget(EventStatusRecord::kTrophyTaken, buck->GetRef());
        match->authority = 1;
        Relay(*client, *host);
        client->ClearEvents();
        Handle(host);
        ExpectRefusedOnly(c.line);
        if (!*c.line) {
            EXPECT_EQ(host->GetTrophyList().size(), 1u);
            EXPECT_EQ(match->removed, std::vector<CObjectRef>{buck->GetRef()});
            continue;
        }
        EXPECT_TRUE(host->GetTrophyList().empty());
        EXPECT_TRUE(match->removed.empty());
        EXPECT_EQ(host->Bag().KillList(), std::vector<CObjectRef>{buck->GetRef()});
    }
}

// A trophy he takes at his kill while the link is quiet reaches the deciding side
// before the statuses that bring his copy there (they come only after it): the
// claim waits for them, and counts once a status of his puts him within reach
// (though the next, in the same burst, takes him on past it), passed on to the
// other peers only then. One whose copy never comes, or comes only after the
// wait, is refused then, and the kill stays on his list.
TEST_F(HunterRecords, ATrophyClaimFromAfarWaitsForHisCopyToComeWithinReach) {
    constexpr float kWait = CHunterTrophyClaims::kWaitSeconds;
    const struct {
        const char* what;
        float after;   // seconds from the claim to his status beside the deer; < 0: never
        bool goesOn;   // his status 30 m past the deer 5 s later comes right behind it
        bool counts;
    } cases[] = {
        {"his status of the same update with it", 0.0f, false, true},
        {"his status two seconds after it", 2.0f, false, true},
        {"his status two seconds after it, and one past the deer", 2.0f, true, true},
        {"his status only after the wait", kWait + 1.0f, false, false},
        {"no status of his", -1.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterAgent *client = nullptr, *host = nullptr;
        ASSERT_TRUE(StartCaseWithCopies(kFlatX, 100.0f, {}, &client, &host));
        CTestAnimal* buck = AddAnimal(kFlatX, 500.0f);  // 40 m off
        ASSERT_NE(buck, nullptr);
        buck->life = CHuntedAnimal::kDead;
        buck->killer = host->GetRef();
        host->ReportShot(buck->GetRef());
        Handle(host);
        int passedOn = 0;  // trophy records the host passed on
        afterMessages = [&](CAgent& agent) {
            for (int i = 0; i < agent.GetEventCount(); ++i)
                if (&agent == host && agent.IsEventForPeer(nullptr, *agent.GetEvent(i)))
                    passedOn += static_cast<const EventStatusRecord*>(agent.GetEvent(i))->Kind ==
                                EventStatusRecord::kTrophyTaken;
        };
        auto stamp = [](uint32_t sequence, uint32_t ms) {
            CTransmissionStamp sent;
            sent.sequence = sequence;
            sent.sentMs = ms;
            return sent;
        };
        // His status at `at` (along z from the deer) as he sends it, running.
        auto standsAt = [&](float at) {
            client->GetBody()->SetPosition(buck->GetBody()->GetPosition() + vec3(0.0f, 0.0f, at));
            client->Motion().SetRunning(1);
            match->authority = 0;
            client->FillStatus();
            match->authority = 1;
        };
        // His status, then ten quiet seconds in which he runs to the deer.
        standsAt(-400.0f);
        const CTransmissionStamp before = stamp(1, 5000);
        Relay(*client, *host, nullptr, &before);
        Step(10 * kFps);
        standsAt(-30.0f);
        match->authority = 0;
        match->peerId = 3;
        client->Messages().PostTarget(EventStatusRecord::kTrophyTaken, buck->GetRef());
        match->peerId = -1;
        match->authority = 1;
        // The claim comes (with his status of that update, or alone) ...
        const CTransmissionStamp claimed = stamp(2, 15000);
        if (c.after == 0.0f)
            Relay(*client, *host, nullptr, &claimed);
        else
            RelayRecords(*client, *host, claimed);
        client->ClearEvents();
        // ... and his next status after a while, or never.
        const int frames = int((kWait + 3.0f) * kFps);
        for (int frame = 0; frame < frames; ++frame) {
            if (c.after > 0.0f && frame == int(c.after * kFps)) {
                const uint32_t ms = 15000 + uint32_t(c.after * 1000.0f);
                const CTransmissionStamp next = stamp(3, ms), past = stamp(4, ms + 5000);
                Relay(*client, *host, nullptr, &next);
                if (c.goesOn) {
                    standsAt(300.0f);
                    Relay(*client, *host, nullptr, &past);
                }
            }
            Step(1);
        }
        afterMessages = nullptr;
        EXPECT_EQ(host->Messages().TrophyClaims().GetKeptCount(), 0u);
        if (c.counts) {
            ExpectRefusedOnly("");
            EXPECT_EQ(host->GetTrophyList().size(), 1u);
            EXPECT_EQ(match->removed, std::vector<CObjectRef>{buck->GetRef()});
            EXPECT_EQ(passedOn, 1);
            continue;
        }
        ExpectRefusedOnly("a trophy taken from afar");
        EXPECT_TRUE(host->GetTrophyList().empty());
        EXPECT_TRUE(match->removed.empty());
        EXPECT_EQ(host->Bag().KillList(), std::vector<CObjectRef>{buck->GetRef()});
        EXPECT_EQ(passedOn, 0);
    }
}

// A claim the animal refuses (its kill is another hunter's: here the one this hunter
// was made again in the place of, whose bag he carries) leaves the kill on his list:
// claimed again once the animal gives it, the trophy counts. On the deciding side's
// own hunter and on its copy of a client's hunter alike; the copy names the refusal.
TEST_F(HunterRecords, AClaimTheAnimalRefusesLeavesTheKillToBeClaimedAgain) {
    for (const bool clients : {false, true}) {
        SCOPED_TRACE(clients ? "a client's hunter" : "the deciding side's own hunter");
        StartCase();
        CHunterAgent* before = AddHunter(kFlatX, 100.0f, 0.0f, clients ? 0 : 1);
        ASSERT_NE(before, nullptr);
        CTestAnimal* buck = AddAnimal(kFlatX, 150.0f);
        ASSERT_NE(buck, nullptr);
        buck->life = CHuntedAnimal::kDead;
        buck->killer = before->GetRef();
        before->ReportShot(buck->GetRef());
        Handle(before);
        // Made again in his place, with his bag.
        match->agents.erase(before->GetRef());
        match->localHunter = nullptr;
        CHunterAgent* client = clients ? AddHunter(kFlatX, 100.0f, 0.0f, 1) : nullptr;
        CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, clients ? 0 : 1);
        ASSERT_NE(hunter, nullptr);
        hunter->Bag() = CHunterBag();
        hunter->Bag().KillList() = {buck->GetRef()};
        auto claim = [&] {
            if (!clients) {
                hunter->Messages().PostTarget(EventStatusRecord::kTrophyTaken, buck->GetRef());
                Handle(hunter);
                return;
            }
            match->authority = 0;
            client->Messages().PostTarget(EventStatusRecord::kTrophyTaken, buck->GetRef());
            match->authority = 1;
            Relay(*client, *hunter);
            client->ClearEvents();
            Handle(hunter);
        };
        claim();
        EXPECT_TRUE(hunter->GetTrophyList().empty());
        EXPECT_TRUE(match->removed.empty());
        EXPECT_EQ(hunter->Bag().KillList(), std::vector<CObjectRef>{buck->GetRef()})
            << "the kill stays";
        ExpectRefusedOnly(clients ? "a trophy of a kill that is not his" : "");
        buck->killer = hunter->GetRef();
        claim();
        EXPECT_EQ(hunter->GetTrophyList().size(), 1u);
        EXPECT_EQ(match->removed, std::vector<CObjectRef>{buck->GetRef()});
        EXPECT_TRUE(hunter->Bag().KillList().empty());
    }
}

// A record that would place something outside the level moves nothing on any copy;
// where the match is decided its refusal is logged once.
TEST_F(HunterRecords, ARecordPlacingSomethingOutsideTheLevelIsRefused) {
    match->realItems = 1;
    CHunterAgent* client = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
    CHunterAgent* host = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2"});
    ASSERT_NE(host, nullptr);
    const vec3 before = host->GetBody()->GetPosition();
    match->authority = 0;
    for (const vec3& far : {vec3(3e38f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1e7f),
                            vec3(0.0f, 5e6f, 0.0f)}) {
        client->Messages().PostPosition(EventStatusRecord::kLeaveVehicle, far);
        client->Messages().PostPosition(EventStatusRecord::kLeaveConcealment, far);
    }
    match->authority = 1;
    Relay(*client, *host);
    client->ClearEvents();
    host->HandleMessages();
    EXPECT_EQ(host->GetBody()->GetPosition(), before);
    const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "*** Refused a record placing something outside the level from "
                         "\"Hunter One\"."),
              1)
        << ::testing::PrintToString(lines);
}

TEST_F(HunterRecords, ShotsCountAgainstTheBagAndProtectedAnimalsPutTheHunterOut) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    CTestAnimal* buck1 = AddAnimal(40.0f, 100.0f);
    CTestAnimal* buck2 = AddAnimal(80.0f, 100.0f);
    ASSERT_NE(buck2, nullptr);
    EXPECT_EQ(hunter->Bag().GetBagCounter(CHunterAgent::kShotsAntlered), 1);
    hunter->ReportShot(buck1->GetRef());
    Handle(hunter);
    EXPECT_EQ(hunter->Bag().GetBagCounter(CHunterAgent::kShotsAntlered), 0);
    EXPECT_EQ(hunter->GetInfraction(), 0);
    EXPECT_EQ(hunter->Bag().KillList().size(), 1u);
    hunter->ReportShot(buck2->GetRef());
    Handle(hunter);
    EXPECT_EQ(hunter->GetInfraction(), CHunterAgent::kBagLimitExceeded);
    EXPECT_EQ(match->infractions, std::vector<int>{CHunterAgent::kBagLimitExceeded});

    CHunterAgent* other = AddHunter(kFlatX + 30.0f, 100.0f, 0.0f, 0);
    CTestAnimal* eagle = AddAnimal(120.0f, 100.0f);
    eagle->isProtected = 1;
    other->ReportShot(eagle->GetRef());
    Handle(other);
    EXPECT_EQ(other->GetInfraction(), CHunterAgent::kProtectedSpecieKilled);
}

TEST_F(HunterRecords, ADeadAnimalNearbyIsTakenAsATrophy) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    CTestAnimal* buck = AddAnimal(kFlatX + 30.0f, 120.0f);
    ASSERT_NE(buck, nullptr);
    buck->life = CHuntedAnimal::kDead;
    buck->killer = hunter->GetRef();
    hunter->ReportShot(buck->GetRef());
    Step(1);
    Script("0 press E\n");  // "Do Action": the scan runs at once
    Step(2);
    EXPECT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kGetTrophy);
    ASSERT_EQ(hunter->GetTrophyList().size(), 1u);
    EXPECT_EQ(hunter->GetTrophyList()[0].speciesName, "Whitetail");
    EXPECT_EQ(hunter->Bag().HasReceivedKillRecord(), 1);
    EXPECT_EQ(hunter->Bag().GetBagCounter(CHunterAgent::kTrophiesAntlered), 0);
    EXPECT_EQ(match->removed, std::vector<CObjectRef>{buck->GetRef()});
    EXPECT_EQ(match->localEvents.size(), 1u);
    EXPECT_EQ(match->trophies.size(), 1u);
    EXPECT_TRUE(hunter->Bag().KillList().empty());
}

// Getting a trophy always posts the claim: with the animal's reference while it
// is there, with the reference 0 once it is gone, which takes nothing.
TEST_F(HunterRecords, AClaimOfAnAnimalGoneNamesTheReferenceZero) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    CTestAnimal* buck = AddAnimal(kFlatX + 30.0f, 120.0f);
    ASSERT_NE(buck, nullptr);
    const struct {
        CObjectRef target;
        CObjectRef posted;
    } cases[] = {{buck->GetRef(), buck->GetRef()}, {CObjectRef(-1, 999), CObjectRef(0, 0)}};
    for (const auto& c : cases) {
        hunter->ClearEvents();
        EXPECT_EQ(hunter->Inventory().DoAction(CHunterInventory::kGetTrophy, c.target), 1);
        ASSERT_EQ(hunter->GetEventCount(), 1);
        const auto* claim = dynamic_cast<const EventStatusRecord*>(hunter->GetEvent(0));
        ASSERT_NE(claim, nullptr);
        EXPECT_EQ(claim->Kind, EventStatusRecord::kTrophyTaken);
        EXPECT_EQ(claim->Target, c.posted);
    }
    Step(2);
    EXPECT_TRUE(hunter->GetTrophyList().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(HunterRecords, APeopleShooterIsKickedWhereTheMatchSaysSo) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    Post(hunter, EventStatusRecord::kPeopleShooter);
    Handle(hunter);
    EXPECT_TRUE(match->kicked.empty());
    EXPECT_EQ(match->peopleShooters, std::vector<std::string>{"Hunter One"});
    match->autoKick = 1;
    Post(hunter, EventStatusRecord::kPeopleShooter);
    Handle(hunter);
    EXPECT_EQ(match->kicked, std::vector<CObjectRef>{playerRef});
}

TEST_F(HunterRecords, ANewHunterIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(CHunterInitData&)> prepare;
        const char* line;
    } cases[] = {
        {"no player", [&](CHunterInitData& d) { d.Player = CObjectRef(-1, 99); },
         "*** Hunter initialized with invalid player agent id (could not find instance)!!!"},
        {"a player of another kind",
         [&](CHunterInitData& d) {
             match->agents[CObjectRef(-1, 50)] =
                 std::make_unique<hunter_test::TestPlayer>("Watcher", kAgentSpectator);
             d.Player = CObjectRef(-1, 50);
         },
         "*** Hunter initialized with invalid player agent id (wrong type)!!!"},
        {"refused", [&](CHunterInitData&) { match->hunterValid = 0; },
         "*** Hunter initialization was rejected from player \"Hunter One\"!!!"},
        {"an unknown model", [&](CHunterInitData& d) { d.Model = "Bob"; },
         "*** Unknown model \"Bob\" when creating a hunter agent!!!"},
        {"an unknown item",
         [&](CHunterInitData& d) {
             d.Items.push_back({"Slingshot", 0});
         },
         "*** Item \"Slingshot\" not found!!!"},
        {"states that do not match the items",
         [&](CHunterInitData& d) {
             d.Items.push_back({"BoltRifle2", 0});
             d.ItemStates.emplace_back(kItemVehicle, CreateItemStateRecord(kItemVehicle));
             d.ItemStates.emplace_back(kItemVehicle, CreateItemStateRecord(kItemVehicle));
         },
         "*** Error while creating items of this hunter!!! (Hunter One)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match->hunterValid = 1;
        log_lines::Clear(*services->log);
        CHunterInitData data = HunterData(kFlatX, 100.0f, 0.0f, {}, "Jim");
        c.prepare(data);
        EXPECT_EQ(AddHunter(data, 1), nullptr);
        const std::vector<std::string> errors = Errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.line), errors.end()) << c.line;
    }
}

TEST_F(HunterRecords, SkillsFromTheCreationDataAreHeldToTheirRange) {
    CHunterInitData data = HunterData(kFlatX, 100.0f, 0.0f, {}, "Jim");
    data.Skills.skills = {std::numeric_limits<float>::quiet_NaN(), 1.5f, -0.5f, 0.4f,
                          std::numeric_limits<float>::infinity(),  0.2f, 0.5f,  0.0f};
    CHunterAgent* hunter = AddHunter(data, 1);
    ASSERT_NE(hunter, nullptr);
    // Tracking, Stealth, Calling and Horsemanship gain Presence x PresenceSkillModifier (0.5).
    const float expected[] = {0.2f, 1.0f, 0.2f, 0.4f, 1.0f, 0.4f, 0.5f, 0.0f};
    for (int i = 0; i < CHunterTuning::kSkillCount; ++i)
        EXPECT_FLOAT_EQ(hunter->Tuning().Skill(i), expected[i]) << i;
    EXPECT_EQ(hunter->Tuning().BaseSkill(hunter->GetHunterData(), 8), 0.0f);
    EXPECT_EQ(hunter->Tuning().BaseSkill(hunter->GetHunterData(), -1), 0.0f);
    // Stealth 1.0 with MaxStealthFactor 0.6: the animals see the hunter at 40 percent.
    EXPECT_FLOAT_EQ(hunter->GetSightRadius(), 60.0f * 0.4f);
    Step(1);
    const float speed = hunter->Motion().GetMaxSpeed();
    EXPECT_TRUE(std::isfinite(speed));
    EXPECT_FLOAT_EQ(speed, 14.0f * CHunterTuning::kSpeedFactor * 1.25f)
        << "Hardiness 1.0: the full boost";
}

TEST_F(HunterRecords, TheCreationDataCarriesTheInfractionAndTheItemStates) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Tripod1"});
    ASSERT_NE(hunter, nullptr);
    hunter->Messages().SetOut(CHunterAgent::kProtectedSpecieKilled);
    hunter->Messages().SetOut(7);  // not a reason a hunter can have
    auto* data = dynamic_cast<CHunterInitData*>(hunter->FillInitData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Infraction, CHunterAgent::kProtectedSpecieKilled);
    // A weapon has no state to carry: one record, the tripod's.
    ASSERT_EQ(data->ItemStates.size(), 1u);
    EXPECT_EQ(data->ItemStates[0].Type, kItemTripod);
    EXPECT_NE(data->ItemStates[0].State, nullptr);
    // The record travels, and a new copy is made from it with both items.
    uint8_t bytes[1024];
    const int used = data->Write(bytes, sizeof(bytes));
    ASSERT_GT(used, 0);
    CHunterInitData received;
    ASSERT_EQ(received.Read(bytes, used), used);
    CHunterAgent* copy = AddHunter(received, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Inventory().GetItemCount(), 2);
}

TEST_F(HunterRecords, AVehicleNearbyIsEnteredAndLeftAndTheCopiesFollow) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Mildred"});
    CHunterAgent* copy = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2", "Mildred"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    CTestHunterItem* horse = match->items[1];
    CTestHunterItem* copiedHorse = match->items[3];
    ASSERT_EQ(horse->GetType(2), kItemVehicle);
    horse->position = hunter->GetBody()->GetPosition() + vec3(30.0f, 0.0f, 0.0f);
    Step(kFps / 2);
    Script("0 press E\n");
    Step(2);
    EXPECT_EQ(hunter->Seat().GetHolder(), horse);
    EXPECT_EQ(horse->enters, 1);
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), -1) << "the rifle is put away to ride";
    EXPECT_TRUE(hunter->Seat().IsInVehicle());
    // The copy mounts its own horse on the status that says so, once.
    Step(3);
    EXPECT_EQ(copy->Seat().GetHolder(), copiedHorse);
    EXPECT_EQ(copiedHorse->enters, 1);
    Step(kFps + 2);  // the next scan offers to get off
    EXPECT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kLeaveVehicle);
    Script("0 press E\n");
    Step(3);
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    EXPECT_EQ(horse->leaves, 1);
    EXPECT_EQ(copy->Seat().GetHolder(), nullptr) << "the leave record reached the copy";
    EXPECT_EQ(copiedHorse->leaves, 1);
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 0) << "the rifle is taken up again";
}

// A hunter's own copy never uses an item from a vehicle's seat: he does not get on
// his horse in the frame he fires (the shot and its hit would come from the
// saddle), nor while the rifle fires; once it is done he does.
TEST_F(HunterRecords, AHunterGetsOnHisHorseOnlyOnceHisShotIsDone) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Mildred"});
    ASSERT_NE(hunter, nullptr);
    CTestHunterItem* rifle = match->items[0];
    CTestHunterItem* horse = match->items[1];
    horse->position = hunter->GetBody()->GetPosition() + vec3(30.0f, 0.0f, 0.0f);
    Step(kFps / 2);
    Script("0 press MOUSE_LEFT\n");  // the rifle to the eye
    Step(kFps);
    ASSERT_TRUE(rifle->IsFullyAimed());
    Script("0 press MOUSE_LEFT\n0 press E\n");
    Step(2);
    EXPECT_EQ(rifle->programs, std::vector<std::string>{"USE"}) << "the shot";
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr) << "not in the frame of the shot";
    ASSERT_TRUE(rifle->IsInUse());
    Script("0 press E\n");
    Step(2);
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr) << "not while the rifle fires";
    Step(kFps);
    ASSERT_FALSE(rifle->IsInUse());
    Script("0 press E\n");
    Step(2);
    EXPECT_EQ(hunter->Seat().GetHolder(), horse);
}

TEST_F(HunterRecords, InfiniteFloatsFromAPeerPlaceNothing) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2", "Mildred"});
    ASSERT_NE(hunter, nullptr);
    CTestHunterItem* rifle = match->items[0];
    CTestAnimal* deer = AddAnimal(60.0f, 100.0f);
    auto projectile = hunter->Messages().NewRecord(EventStatusRecord::kProjectile);
    projectile->ItemIndex = 0;
    projectile->Vector2 = vec3(0.0f, std::numeric_limits<float>::infinity(), 0.0f);
    hunter->Messages().Post(std::move(projectile));
    hunter->Messages().PostHit(deer->GetRef(), 0, std::numeric_limits<float>::infinity(), 0, vec3(),
                               vec3(), 1, 0);
    Handle(hunter);
    EXPECT_TRUE(rifle->calls.empty());
    ASSERT_EQ(deer->hits.size(), 1u) << "the hit is made finite where it is posted";
    EXPECT_EQ(deer->hits[0].distance, 0.0f);
}

// A damaged hunter profile: speeds beyond any float, an eye height that is not a
// number, a stance that cannot move and a turn strength of no measure.
class HunterDamagedProfile : public HunterFixture {
protected:
    void PrepareData() override {
        const std::string file = "Game\\Data\\Hunters\\Profile.txt";
        std::string text = base.ReadFile(file);
        auto set = [&](const std::string& key, const std::string& value) {
            const size_t at = text.find(key + " = ");
            ASSERT_NE(at, std::string::npos) << key;
            const size_t end = text.find(';', at);
            text.replace(at, end - at, key + " = " + value);
        };
        set("Velocity[Stand][Run]", "1e39");
        set("Velocity[Crouch][Walk]", "0");
        set("EyesHeight[Crouch]", "nan");
        set("KeyYawStrength", "1e40");
        base.WriteFile(file, text);
    }
};

TEST_F(HunterDamagedProfile, KeepsTheHunterOnTheGround) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
    Script("0 down W\n0 down RIGHT\n1 up W\n1 up RIGHT\n1 press C\n1.5 down W\n");
    Step(3 * kFps);
    EXPECT_TRUE(IsFiniteVector(hunter->GetBody()->GetPosition()));
    EXPECT_TRUE(IsFiniteVector(hunter->GetViewPosition()));
    EXPECT_TRUE(std::isfinite(hunter->GetBody()->GetHeading()));
    EXPECT_TRUE(std::isfinite(hunter->Motion().GetMaxSpeed()));
    EXPECT_LE(hunter->Motion().GetMaxSpeed(),
              CHunterTuning::kMaxKmh * CHunterTuning::kSpeedFactor * 1.25f);
    // Crouched with no crouching speed: no movement, and the crouch animation stands.
    EXPECT_EQ(hunter->Motion().GetStance(), CHunterAgent::kCrouch);
    EXPECT_LT(hunter->GetBody()->GetSpeed(), 0.5f);
    AnimState* crouch = hunter->Models().GetThirdPersonAnim()->FindAnimationByName(
        "Data\\Hunters\\Common\\Anim\\crouch.skl");
    ASSERT_NE(crouch, nullptr);
    EXPECT_TRUE(std::isfinite(crouch->speed));
    EXPECT_TRUE(std::isfinite(crouch->position));
}

// A crossbow whose bolts lose their speed fast (Friction 1.5 a second): a bolt
// never covers its range before its flight ends, so its hit may come long after
// the shot. A hit three seconds after it counts (a bolt of the sample crossbow,
// which loses little, has reached its range by then: see the stamped hits above).
class HunterRecordsSlowBolts : public HunterRecords {
protected:
    void PrepareData() override {
        const std::string file = "Game/Data/Weapons/Crossbow/Profile.txt";
        std::string text = base.ReadFile(file);
        const size_t at = text.find("Friction = 0.02;");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("Friction = 0.02;").size(),
                     std::string("Friction = ") + Friction() + ";");
        base.WriteFile(file, text);
    }
    virtual const char* Friction() const { return "1.5"; }

    // His bolt loosed in his update 10 at a deer 30 m ahead, and its heart hit sent
    // `afterMs` later by his clock (no time passes here): the hits the deer took.
    size_t HitsOfABoltHitAfter(uint32_t afterMs) {
        match->realItems = 1;
        const vec3 place(kFlatX, 50.0f, 100.0f);
        CHunterAgent *client = nullptr, *host = nullptr;
        if (!StartCaseWithCopies(place.x, place.z, {"Crossbow"}, &client, &host))
            return 0;
        CTestAnimal* deer = AddAnimal(place.x, place.z + 300.0f);
        if (!deer)
            return 0;
        LoadOnBothSides(*client, *host, true);
        FiresFromThePeer(*client, "Crossbow");
        SendsStamped(*client, *host, 10, 10000);
        HitsFromThePeer(*client, *deer, 30.0f);
        SendsStamped(*client, *host, 20, 10000 + afterMs);
        return deer->hits.size();
    }
};

TEST_F(HunterRecordsSlowBolts, ALateHitOfASlowingBoltCounts) {
    EXPECT_EQ(HitsOfABoltHitAfter(3000), 1u);
    ExpectRefusedOnly("");
}

// A crossbow whose bolts lose speed, but not so fast that they stop short of its
// range (Friction 0.8 a second, 100 m/s at launch): its bolt flies its range and
// 15 m (75 m) in -ln(1 - 75 * 0.8 / 100) / 0.8 = 1.145 s, not the 0.75 s its
// launch speed would take; with its UseLatency (0.3 s) and a second, a hit may
// come up to 2.445 s after the shot. Just within, it counts; just past, it is
// refused.
class HunterRecordsSlowingBolts : public HunterRecordsSlowBolts {
protected:
    const char* Friction() const override { return "0.8"; }
};

TEST_F(HunterRecordsSlowingBolts, AHitIsTakenWithinTheBoltsSlowingFlightOnly) {
    const struct {
        const char* what;
        uint32_t afterMs;
        size_t hits;
        const char* line;
    } cases[] = {
        {"just within its slowing flight", 2350, 1, ""},
        {"just past it", 2550, 0, "a hit without a shot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOfABoltHitAfter(c.afterMs), c.hits);
        ExpectRefusedOnly(c.line);
    }
}

// His shot goes off an update after its fire record, which a status of his
// already came after: its start waits for his status after it too, and is held to
// it. A start 12 m ahead of where he stood a second before is within his reach
// of that one, but not of his status a tenth of a second after it, again where
// he stood.
TEST_F(HunterRecords, AShotsStartWaitsForHisStatusAfterIt) {
    match->realItems = 1;
    const vec3 place(kFlatX, 50.0f, 100.0f);
    CHunterAgent *client = nullptr, *host = nullptr;
    ASSERT_TRUE(StartCaseWithCopies(place.x, place.z, {"BoltRifle2"}, &client, &host));
    CTestAnimal* deer = AddAnimal(place.x, place.z + 1000.0f);
    ASSERT_NE(deer, nullptr);
    LoadOnBothSides(*client, *host, true);
    auto stamp = [](uint32_t sequence, uint32_t ms) {
        CTransmissionStamp sent;
        sent.sequence = sequence;
        sent.sentMs = ms;
        return sent;
    };
    // The fire record and his status of update 11.
    match->peerId = 3;
    client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
    match->peerId = -1;
    client->FillStatus();
    const CTransmissionStamp fired = stamp(11, 10050);
    match->authority = 1;
    Relay(*client, *host, nullptr, &fired);
    client->ClearEvents();
    Handle(host);
    EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 0u);
    // The shot goes off in update 12, from 12 m ahead, with its hit.
    match->authority = 0;
    match->peerId = 3;
    client->GetBody()->SetPosition(client->GetBody()->GetPosition() + vec3(0.0f, 0.0f, 120.0f));
    PostShotGoesOff(*client);
    client->GetBody()->SetPosition(vec3(place.x, client->GetBody()->GetPosition().y, place.z));
    match->peerId = -1;
    HitsFromThePeer(*client, *deer, 88.0f);
    match->authority = 1;
    RelayRecords(*client, *host, stamp(12, 11000));
    client->ClearEvents();
    Handle(host);
    EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 2u) << "the shot's start waits";
    // His status of update 13, where he stood.
    client->FillStatus();
    const CTransmissionStamp after = stamp(13, 11100);
    std::vector<std::unique_ptr<CAgentEvent>> none;
    Relay(*client, *host, &none, &after);
    Handle(host);
    EXPECT_EQ(host->Messages().Pace().GetHeldCount(), 0u);
    EXPECT_TRUE(deer->hits.empty());
    ExpectRefusedOnly("a shot from where the hunter was not");
}

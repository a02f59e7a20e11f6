// A client speaks only for itself, over real sockets to the controller under test:
// its player bears the name the host gave it at the join (one player a client, no
// score of its own making), its hunter names its own player and no other (the
// host's, another client's), and its reloads and shots count no faster than the
// host's copy of its rifle does them. Beside each hostile client an honest one
// stays connected and keeps its own name.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "common/Packing.h"
#include "match/AgentFactory.h"
#include "match/MatchAgent.h"
#include "match/PlayerAgent.h"
#include "world/PlayableLevel.h"
#include "tests/match/NetworkFixture.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawClient;
using network_play::HunterStatus;
using network_play::PlayerData;
using network_play::PutFloat;
using network_play::PutText;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

Bytes ChecksHunterData(const CObjectRef& player, std::vector<CHunterItemName> items = {},
                       float z = 0.0f) {
    CHunterInitData data;
    data.Z = z;
    data.Player = player;
    data.Model = "Sarah";
    data.Items = std::move(items);
    data.Skills.Init();
    Bytes b(4096);
    b.resize(static_cast<size_t>(data.Write(b.data(), static_cast<int>(b.size()))));
    return b;
}

// A player's creation data with a score the client claims.
Bytes ChecksPlayerWithScore(const std::string& name) {
    Bytes b;
    PutText(b, name);
    network_play::Put8(b, 1);
    network_play::Put8(b, 0);
    network_play::Put8(b, 9);
    PutFloat(b, 999.0f);
    PutFloat(b, 400.0f);
    return b;
}

Bytes ChecksRecordBytes(const CSerializable& record) {
    Bytes bytes(512);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), 512)));
    return bytes;
}

// A client made of the engine's bare network client, and the id the host gave it.
struct ChecksClient {
    CRawClient raw;
    int id = -1;
};

// The hosted match with Bob, an honest client whose player and hunter are on the
// host, and hostile clients joined as "Mallory".
class NetworkHostChecks : public NetworkFixture {
protected:
    // Bob joins with his player and his hunter.
    void JoinBob() {
        bob.id = Join(bob.raw, "Bob");
        ASSERT_GE(bob.id, 0);
        bob.raw.queues.Send(
            kQueueAgents,
            Cat({U16(2), Ref(bob.id, 0), U8(kAgentPlayer), PlayerData("Bob"), U8(0), Ref(bob.id, 1),
                 U8(kAgentHunter), ChecksHunterData(CObjectRef(bob.id, 0)), U8(0), U16(0)}));
        ASSERT_TRUE(Run([&] { return Peer().FindAgent({bob.id, 1}) != nullptr; }, Rounds()));
    }
    // A new hostile client joined as "Mallory", and its player of that creation data
    // (none when it is empty) on the host.
    ChecksClient& JoinMallory(const Bytes& player) {
        hostiles.push_back(std::make_unique<ChecksClient>());
        ChecksClient& m = *hostiles.back();
        m.id = Join(m.raw, "Mallory");
        if (m.id >= 0 && !player.empty()) {
            m.raw.queues.Send(kQueueAgents,
                              Cat({U16(1), Ref(m.id, 0), U8(kAgentPlayer), player, U8(0), U16(0)}));
            Run([&] { return Peer().FindAgent({m.id, 0}) != nullptr; }, Rounds());
        }
        return m;
    }
    // A round of every client.
    std::vector<std::function<void()>> Rounds() {
        std::vector<std::function<void()>> rounds{[this] { bob.raw.Pump(); }};
        for (auto& m : hostiles) rounds.push_back([&m] { m->raw.Pump(); });
        return rounds;
    }
    long Refused(int id, const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(lines.begin(), lines.end(),
                          "*** Refused " + what + " from peer #" + std::to_string(id) + ".");
    }

    ChecksClient bob;
    std::vector<std::unique_ptr<ChecksClient>> hostiles;
};

// Mallory names her player "Bob", with a score of her own: her player bears the name
// of her join and no score, and her chat line carries her name.
TEST_F(NetworkHostChecks, AClientsPlayerBearsTheNameOfItsJoinAndNoScoreOfItsOwn) {
    ASSERT_EQ(Host(true), 1);
    JoinBob();
    ChecksClient& mallory = JoinMallory(ChecksPlayerWithScore("Bob"));
    ASSERT_GE(mallory.id, 0);
    auto* player = dynamic_cast<CPlayerAgent*>(Peer().FindAgent({mallory.id, 0}));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetName(), "Mallory");
    EXPECT_EQ(player->GetScore(), PlayerScore());
    EXPECT_EQ(listener.Count("joined Bob"), 1);
    EXPECT_EQ(listener.Count("joined Mallory"), 1);
    EXPECT_EQ(Refused(mallory.id, "a player name other than the one given at the join"), 1);
    EXPECT_EQ(Refused(mallory.id, "a new player's score"), 1);
    mallory.raw.queues.Send(
        kQueueAgents, Cat({U16(0), U16(1), Ref(mallory.id, 0), U8(kAgentPlayer), U8(1),
                           ChecksRecordBytes(*CAgentEventRecord::MakeChat(mallory.id, "hello"))}));
    ASSERT_TRUE(Run([&] { return !listener.chats.empty(); }, Rounds()));
    EXPECT_EQ(listener.chats, std::vector<std::string>{"Mallory: hello"});
    EXPECT_NE(Connection(mallory.id), nullptr);
}

// On a host where Alice plays, Mallory's hunter names Alice's player, then (joined
// again) Bob's, then she makes a second player: each time the host drops her and
// keeps Bob and Alice as they were.
TEST_F(NetworkHostChecks, AClientsHunterNamesOnlyItsOwnPlayer) {
    ASSERT_EQ(Host(false), 1);
    const CObjectRef alice = LocalPlayer()->GetRef();
    JoinBob();
    const struct {
        const char* what;
        std::function<Bytes(int)> message;
        const char* line;
    } cases[] = {
        {"a hunter of the host's player",
         [&](int m) {
             return Cat(
                 {U16(1), Ref(m, 1), U8(kAgentHunter), ChecksHunterData(alice), U8(0), U16(0)});
         },
         "a hunter of another player"},
        {"a hunter of Bob's player",
         [&](int m) {
             return Cat({U16(1), Ref(m, 1), U8(kAgentHunter),
                         ChecksHunterData(CObjectRef(bob.id, 0)), U8(0), U16(0)});
         },
         "a hunter of another player"},
        {"a second player",
         [&](int m) {
             return Cat(
                 {U16(1), Ref(m, 1), U8(kAgentPlayer), PlayerData("Mallory"), U8(0), U16(0)});
         },
         "a second player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChecksClient& mallory = JoinMallory(PlayerData("Mallory"));
        ASSERT_NE(Peer().FindAgent({mallory.id, 0}), nullptr);
        mallory.raw.queues.Send(kQueueAgents, c.message(mallory.id));
        ASSERT_TRUE(Run([&] { return Connection(mallory.id) == nullptr; }, Rounds()));
        EXPECT_EQ(Refused(mallory.id, c.line), 1);
        EXPECT_EQ(DebugLines("*** BadPacket").back(), "*** BadPacket #48");
        ASSERT_NE(Connection(bob.id), nullptr);
        auto* hunter = dynamic_cast<CTestHunter*>(Peer().FindAgent({bob.id, 1}));
        ASSERT_NE(hunter, nullptr);
        EXPECT_EQ(hunter->Data().Player, CObjectRef(bob.id, 0));
        int hunters = 0;
        for (const auto& [ref, agent] : Peer().GetAgents())
            hunters += agent->GetType(-1) == kAgentHunter;
        EXPECT_EQ(hunters, 1) << "only Bob's hunter";
    }
    EXPECT_EQ(listener.Count("joined Bob"), 1);
    EXPECT_EQ(listener.Count("joined Alice"), 1);
    EXPECT_EQ(listener.Count("ended 9"), 0);
}

// Two clients that join under one name before either's player has come: the second
// is renamed as if the first's player were there (its player will bear the name).
TEST_F(NetworkHostChecks, ANameAcceptedAtAJoinIsTakenBeforeItsPlayerComes) {
    ASSERT_EQ(Host(true), 1);
    CRawClient first, second;
    ASSERT_GE(Join(first, "Carol"), 0);
    EXPECT_EQ(acceptedName, "Carol");
    const int id = Join(second, "carol");
    ASSERT_GE(id, 0);
    EXPECT_NE(acceptedName, "carol");
    EXPECT_NE(acceptedName, "Carol");
    EXPECT_EQ(Connection(id)->GetAcceptedName(), acceptedName);
}

// Mallory, with a rifle, 15 m into the level and facing +z; six deer of the
// host's stand 60 m ahead. What she sends is one group of her hunter's records.
class NetworkHostFlood : public NetworkHostChecks {
protected:
    void SetUp() override {
        NetworkHostChecks::SetUp();
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        ASSERT_EQ(Host(true), 1);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        for (int i = 0; i < 6; ++i) {
            auto animal = std::make_unique<CWoundable>(
                &Peer(), vec3((static_cast<float>(i) - 2.5f) * 30.0f, 20.0f, 750.0f));
            deer.push_back(animal.get());
            ASSERT_EQ(Peer().CreateLocalAgent(std::move(animal)), 1);
        }
        JoinBob();
        ChecksClient& m = JoinMallory(PlayerData("Mallory"));
        mallory = m.id;
        m.raw.queues.Send(kQueueAgents,
                          Cat({U16(1), Ref(mallory, 1), U8(kAgentHunter),
                               ChecksHunterData(CObjectRef(mallory, 0), MalloryItems(), 150.0f),
                               U8(1), HunterStatus(0.0f, 20.0f, 150.0f, 0.0f), U16(0)}));
        ASSERT_TRUE(Run(
            [&] {
                hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent({mallory, 1}));
                return hunter && hunter->GetBody();
            },
            Rounds()));
    }
    // What Mallory's hunter lists.
    virtual std::vector<CHunterItemName> MalloryItems() const { return {{"BoltRifle2", 0}}; }
    void Send(const std::vector<EventStatusRecord>& records) {
        Bytes group =
            Cat({U16(0), U16(1), Ref(mallory, herIndex), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, ChecksRecordBytes(r)});
        hostiles.back()->raw.queues.Send(kQueueAgents, group);
    }
    EventStatusRecord Weapon(int kind, int count) const {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = mallory;
        r.HandIndex = 0;
        r.Count = count;
        return r;
    }
    // Her shot going off: from her eye, along +z where she faces (her weapon's
    // program sends it as the shot leaves).
    EventStatusRecord GoesOff(int32_t item = 0) const {
        EventStatusRecord r = Weapon(EventStatusRecord::kProjectile, 0);
        r.HandIndex = -1;
        r.ItemIndex = item;
        r.Vector1 = vec3(0.0f, 35.0f, 150.0f);
        r.Vector2 = vec3(0.0f, 0.0f, 1.0f);
        return r;
    }
    // A heart hit on the next deer at the distance it stands.
    EventStatusRecord HeartHit() {
        EventStatusRecord r = Weapon(EventStatusRecord::kHit, 0);
        r.Target = deer[m_next++ % deer.size()]->GetRef();
        r.ItemIndex = 0;
        r.HitValue = 60.0f;
        r.HitPart = 3;
        r.Vector2 = vec3(0.0f, 0.0f, 1.0f);
        return r;
    }
    // 16 times a reload, a shot and a heart hit, in one message.
    void Flood() {
        std::vector<EventStatusRecord> records;
        for (int i = 0; i < 16; ++i) {
            records.push_back(Weapon(EventStatusRecord::kReload, 5));
            records.push_back(Weapon(EventStatusRecord::kFire, 5));
            records.push_back(GoesOff());
            records.push_back(HeartHit());
        }
        Send(records);
    }
    size_t Hits() const {
        size_t n = 0;
        for (const CWoundable* d : deer) n += d->hits.size();
        return n;
    }
    long RefusedHers(const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(lines.begin(), lines.end(), "*** Refused " + what + " from \"Mallory\".");
    }
    // Her records all read and her rifle's copy at rest.
    bool Idle() const {
        return hunter->Messages().Pace().GetHeldCount() == 0 &&
               !hunter->Inventory().GetItem(0)->IsInUse();
    }

    std::vector<CWoundable*> deer;
    int mallory = -1;
    // Her hunter on the host, and his index (her records and statuses name him).
    CHunterAgent* hunter = nullptr;
    int32_t herIndex = 1;

private:
    size_t m_next = 0;
};

// One message of 16 reloads, shots and heart hits from a client whose rifle the
// host counts loaded: no more than its five rounds count; a second flood (the
// rifle's rounds spent) counts none, and the host names each refusal once. An honest
// client beside it stays connected.
TEST_F(NetworkHostFlood, AFloodOfShotsCountsNoMoreThanTheRifleHolds) {
    // Mallory loads her empty rifle; the host's copy loads its five rounds.
    Send({Weapon(EventStatusRecord::kReload, 0)});
    ASSERT_TRUE(Run([&] { return hunter->Inventory().GetItem(0)->GetBulletCount() == 5 && Idle(); },
                    Rounds()));
    // The rest of the flood is refused, as faster than the rifle or beyond its rounds.
    auto refusedRest = [&] {
        return RefusedHers("a reload or shot faster than the weapon") +
               RefusedHers("a shot with no round loaded");
    };
    Flood();
    ASSERT_TRUE(Run([&] { return refusedRest() > 0 && Idle(); }, Rounds()))
        << Hits() << " hits\n"
        << ::testing::PrintToString(LinesAt('N'));
    EXPECT_EQ(Hits(), 5u) << "the five rounds the host counts, one hit each";
    Flood();
    ASSERT_TRUE(
        Run([&] { return RefusedHers("a shot with no round loaded") > 0 && Idle(); }, Rounds()));
    EXPECT_EQ(Hits(), 5u);
    EXPECT_LE(RefusedHers("a reload or shot faster than the weapon"), 1);
    EXPECT_EQ(RefusedHers("a shot with no round loaded"), 1);
    EXPECT_EQ(RefusedHers("a hit without a shot"), 1);
    EXPECT_NE(Connection(bob.id), nullptr);
    EXPECT_NE(Connection(mallory), nullptr);
}

}  // namespace

namespace {

// What Mallory's statuses say of her hunter is held to what he can do: a velocity
// of 50 m/s is taken at his top speed, a leap of 80 m as far as his speed reaches,
// each named once; a place 10 m past the level's walls (within the margin other
// agents keep) drops her. Bob, beside her, stays.
TEST_F(NetworkHostFlood, AClientsHunterIsHeldToHisSpeedAndTheLevelsReach) {
    auto status = [&](float x, float z, const vec3& velocity) {
        hostiles.back()->raw.queues.Send(
            kQueueStatuses,
            Cat({U16(1), Ref(mallory, 1), HunterStatus(x, 20.0f, z, 0.0f, 0.0f, 0, velocity)}));
    };
    auto velocity = [&] { return hunter->GetStatus()->AsMovable()->Velocity; };
    status(0.0f, 150.0f, vec3(0.0f, 0.0f, 500.0f));
    ASSERT_TRUE(Run([&] { return velocity().z > 0.0f; }, Rounds()));
    EXPECT_LT(velocity().z, 100.0f);
    EXPECT_EQ(RefusedHers("a hunter velocity beyond its stance and profile"), 1);

    status(0.0f, 950.0f, vec3());
    ASSERT_TRUE(Run([&] { return RefusedHers("a hunter move beyond its speed") == 1; }, Rounds()));
    const float reached = hunter->GetStatus()->AsMovable()->Position.z;
    EXPECT_GT(reached, 150.0f);
    EXPECT_LT(reached, 650.0f) << "three seconds of a run and a holder's step at most";
    EXPECT_NE(Connection(mallory), nullptr);

    float walls = 0.0f, z = 0.0f;
    ASSERT_TRUE(m_match->GetWorld() &&
                CPlayableLevel::Of(*m_match->GetWorld())->GetWorldHalfSize(&walls, &z));
    status(walls + 100.0f, reached, vec3());
    ASSERT_TRUE(Run([&] { return Connection(mallory) == nullptr; }, Rounds()));
    EXPECT_EQ(Refused(mallory, "a status outside the level"), 1);
    EXPECT_NE(Connection(bob.id), nullptr);
}

}  // namespace

namespace {

// Mallory's hunter lists twelve rifles, a crossbow and an ATV, her rifle in hand (her
// status says so, as a hunter who enters the game has his first item up). Bob
// hears what the host passes on of her hunter.
class NetworkHostHands : public NetworkHostFlood {
protected:
    std::vector<CHunterItemName> MalloryItems() const override {
        std::vector<CHunterItemName> items(12, {"BoltRifle2", 0});
        items.push_back({"Crossbow", 0});
        items.push_back({"ATV", 0});
        return items;
    }
    // Her client's hand (and item) indexes: twelve rifles, then the crossbow and the ATV.
    static constexpr int32_t kHerCrossbow = 12;

    std::vector<std::function<void()>> HearingRounds() {
        std::vector<std::function<void()>> rounds = Rounds();
        rounds.push_back([this] {
            for (const Bytes& m : bob.raw.queues.Take(kQueueAgents)) heard.Agents(m);
        });
        return rounds;
    }
    // Her status where she stands, with the flags (and velocity) given; and her
    // hunter's records ending in a taunt, true once Bob heard the taunt and the host's
    // copy is at rest (it handled and passed on everything before it).
    void Status(uint16_t flags, const vec3& velocity = vec3()) {
        hostiles.back()->raw.queues.Send(
            kQueueStatuses, Cat({U16(1), Ref(mallory, herIndex),
                                 HunterStatus(0.0f, 20.0f, 150.0f, 0.0f, 0.0f, flags, velocity)}));
    }
    bool SendUntilHeard(std::vector<EventStatusRecord> records) {
        EventStatusRecord taunt = Weapon(EventStatusRecord::kTaunt, 0);
        taunt.Taunt = 0;
        records.push_back(taunt);
        heard.hunterRecords.clear();
        Send(records);
        return Run(
            [&] {
                return !heard.hunterRecords.empty() &&
                       heard.hunterRecords.back().second.Kind == EventStatusRecord::kTaunt &&
                       Idle();
            },
            HearingRounds());
    }
    // The fire records of Mallory's hunter on a hand of the host's copy Bob heard of
    // the last ones sent.
    long HeardFires(int32_t hand) const {
        return std::count_if(heard.hunterRecords.begin(), heard.hunterRecords.end(),
                             [&](const auto& entry) {
                                 return entry.first == CObjectRef(mallory, herIndex) &&
                                        entry.second.Kind == EventStatusRecord::kFire &&
                                        entry.second.HandIndex == hand;
                             });
    }
    // The kinds of Mallory's hunter's records Bob heard of the last ones sent.
    std::vector<int> HeardKinds() const {
        std::vector<int> kinds;
        for (const auto& [ref, r] : heard.hunterRecords)
            if (ref == CObjectRef(mallory, herIndex) && r.Kind != EventStatusRecord::kTaunt)
                kinds.push_back(r.Kind);
        return kinds;
    }

    network_play::Mirror heard;
};

// A list of twelve rifles is one rifle on the host; one message of sixteen reloads,
// shots and heart hits on her sixteen hands fires her rifle, the one item in her
// hands, and nothing else: her crossbow never came to hand (the records waiting
// for it are dropped with those behind them), the other rifles are not hers.
TEST_F(NetworkHostHands, TwelveRiflesAreOneAndOnlyTheItemInHandFires) {
    ASSERT_EQ(hunter->Inventory().GetItemCount(), 3);
    EXPECT_EQ(Refused(mallory, "an item its hunter carries already (\"BoltRifle2\")"), 1);
    Send({Weapon(EventStatusRecord::kReload, 0)});
    ASSERT_TRUE(Run([&] { return hunter->Inventory().GetItem(0)->GetBulletCount() == 5 && Idle(); },
                    Rounds()));
    std::vector<EventStatusRecord> records;
    for (int32_t hand = 0; hand < 16; ++hand) {
        for (int kind : {EventStatusRecord::kReload, EventStatusRecord::kFire}) {
            records.push_back(Weapon(kind, kind == EventStatusRecord::kFire ? 1 : 0));
            records.back().HandIndex = hand;
        }
        records.push_back(GoesOff(hand));
        records.push_back(HeartHit());
        records.back().ItemIndex = hand;
    }
    ASSERT_TRUE(SendUntilHeard(records)) << ::testing::PrintToString(LinesAt('N'));
    EXPECT_EQ(Hits(), 1u) << "the rifle in her hands, once";
    EXPECT_EQ(RefusedHers("a use of an item not in the hunter's hands"), 1);
    EXPECT_EQ(Refused(mallory, "a use of an item the host removed"), 1);
    EXPECT_EQ(HeardFires(0), 1) << "Bob hears the shot the host took";
    EXPECT_EQ(HeardFires(1), 0) << "and none of those it dropped";
    EXPECT_NE(Connection(bob.id), nullptr);
    EXPECT_NE(Connection(mallory), nullptr);

    // Her status puts the crossbow in hand (her client's hand 12) in the update that
    // sends its reload, shot and hit: the host's copy takes them once it has brought
    // the crossbow up, not as it changes hands.
    EventStatusRecord reload = Weapon(EventStatusRecord::kReload, 0);
    EventStatusRecord fire = Weapon(EventStatusRecord::kFire, 1);
    reload.HandIndex = fire.HandIndex = kHerCrossbow;
    EventStatusRecord hit = HeartHit();
    hit.ItemIndex = kHerCrossbow;
    heard.hunterRecords.clear();
    Send({reload, fire, GoesOff(kHerCrossbow), hit});
    hostiles.back()->raw.queues.Send(
        kQueueStatuses,
        Cat({U16(1), Ref(mallory, 1),
             HunterStatus(0.0f, 20.0f, 150.0f, 0.0f, 0.0f, 0, vec3(), kHerCrossbow)}));
    ASSERT_TRUE(Run([&] { return hunter->Inventory().GetCurrentIndex() == 1; }, HearingRounds()));
    EXPECT_EQ(hunter->Messages().Pace().GetHeldCount(), 4u) << "the crossbow is not up yet";
    EXPECT_EQ(HeardFires(1), 0) << "nor passed on";
    ASSERT_TRUE(Run([&] { return Hits() == 2u && Idle() && HeardFires(1) == 1; }, HearingRounds()))
        << ::testing::PrintToString(LinesAt('N'));
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 1);
    EXPECT_EQ(RefusedHers("a use of an item not in the hunter's hands"), 1);
}

// Seated on her ATV (her status says so, beside it), her reload, shot and heart hit
// are refused by name, and Bob hears none of them; off it, the same shot counts and
// he hears it.
TEST_F(NetworkHostHands, ASeatedHuntersShotAndHitAreRefusedAndNotPassedOn) {
    Send({Weapon(EventStatusRecord::kReload, 0)});
    ASSERT_TRUE(Run([&] { return hunter->Inventory().GetItem(0)->GetBulletCount() == 5 && Idle(); },
                    Rounds()));
    ASSERT_TRUE(Run(
        [&] {
            Status(0x800);
            return hunter->Seat().IsInVehicle() != 0;
        },
        HearingRounds()));
    const std::vector<EventStatusRecord> shot = {Weapon(EventStatusRecord::kReload, 5),
                                                 Weapon(EventStatusRecord::kFire, 5), GoesOff(),
                                                 HeartHit()};
    ASSERT_TRUE(SendUntilHeard(shot));
    EXPECT_EQ(Hits(), 0u) << ::testing::PrintToString(LinesAt('N'));
    EXPECT_EQ(RefusedHers("a reload or shot from a vehicle"), 1);
    EXPECT_EQ(RefusedHers("a hit from a vehicle"), 1);
    EXPECT_EQ(HeardKinds(), std::vector<int>{}) << "nothing of the seated shot passed on";

    EventStatusRecord off = Weapon(EventStatusRecord::kLeaveVehicle, 0);
    off.Vector1 = hunter->GetBody()->GetPosition();
    ASSERT_TRUE(SendUntilHeard({off}));
    ASSERT_TRUE(Run(
        [&] {
            Status(0);
            return !hunter->Seat().GetHolder() && hunter->Inventory().IsUpInHands(0);
        },
        HearingRounds()));
    ASSERT_TRUE(SendUntilHeard({Weapon(EventStatusRecord::kFire, 5), GoesOff(), HeartHit()}));
    ASSERT_TRUE(Run([&] { return Hits() == 1u && Idle(); }, HearingRounds()));
    EXPECT_EQ(HeardKinds(), (std::vector<int>{EventStatusRecord::kFire,
                                              EventStatusRecord::kProjectile,
                                              EventStatusRecord::kHit}));
    EXPECT_NE(Connection(bob.id), nullptr);
    EXPECT_NE(Connection(mallory), nullptr);
}

// Each refusal of her hunters is logged once for Mallory's connection: she makes her
// hunter again and again, each time with a status faster than he runs and a heart hit
// without a shot, and the host names each once (a hunter made again is no way to
// a new line in the host's log).
TEST_F(NetworkHostHands, ARefusalIsLoggedOnceForAClientHoweverOftenSheMakesHerHunter) {
    for (int32_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        if (k > 1) {
            hostiles.back()->raw.queues.Send(
                kQueueAgents, Cat({U16(2), Ref(mallory, k - 1), U8(kRemovedAgentKind),
                                   Ref(mallory, k), U8(kAgentHunter),
                                   ChecksHunterData(CObjectRef(mallory, 0), MalloryItems(), 150.0f),
                                   U8(1), HunterStatus(0.0f, 20.0f, 150.0f, 0.0f), U16(0)}));
            ASSERT_TRUE(Run(
                [&] {
                    hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent({mallory, k}));
                    return hunter && hunter->GetBody();
                },
                Rounds()));
            herIndex = k;
        }
        ASSERT_TRUE(Run(
            [&] {
                Status(0, vec3(0.0f, 0.0f, 500.0f));
                const vec3 v = hunter->GetStatus()->AsMovable()->Velocity;
                return v.z > 0.0f && v.z < 100.0f;
            },
            HearingRounds()));
        ASSERT_TRUE(SendUntilHeard({HeartHit()}));
    }
    EXPECT_EQ(Hits(), 0u);
    EXPECT_EQ(RefusedHers("a hunter velocity beyond its stance and profile"), 1);
    EXPECT_EQ(RefusedHers("a hit without a shot"), 1);
    EXPECT_NE(Connection(bob.id), nullptr);
    EXPECT_NE(Connection(mallory), nullptr);
}

// Mallory removes her hunter and makes him again in one message, twelve times 0.3 s
// apart, each time asking for a place 32 m from where she last asked, back and
// forth (by his creation data and by the status that comes with him): the host
// puts each where the last one left and takes him on only as far as the one
// hunter's store and speed reach, so in all his way is no longer than that of a
// hunter who ran the whole time since her last status.
TEST_F(NetworkHostFlood, AHunterMadeAgainAndAgainGoesNoFartherThanOneHunterRuns) {
    ChecksClient& m = *hostiles.back();
    auto frames = [&](int count) {
        int n = 0;
        return Run([&] { return ++n == count; }, Rounds());
    };
    ASSERT_TRUE(frames(150));
    // She stood 3 s, and says so: her store is full, and those seconds are spent.
    const double stood = hunter->SpeedScreen().Remember().time;
    m.raw.queues.Send(kQueueStatuses,
                      Cat({U16(1), Ref(mallory, 1), HunterStatus(0.0f, 20.0f, 150.0f, 0.0f)}));
    ASSERT_TRUE(Run([&] { return hunter->SpeedScreen().Remember().time > stood; }, Rounds()));
    const double start = s_clock;
    const vec3 first = hunter->GetStatus()->AsMovable()->Position;
    vec3 was = first;
    float way = 0.0f;
    CHunterAgent* last = hunter;
    for (int k = 1; k <= 12; ++k) {
        const float z = first.z + (k % 2 ? 320.0f : 0.0f);
        m.raw.queues.Send(
            kQueueAgents,
            Cat({U16(2), Ref(mallory, k), U8(kRemovedAgentKind), Ref(mallory, k + 1),
                 U8(kAgentHunter), ChecksHunterData(CObjectRef(mallory, 0), {{"BoltRifle2", 0}}, z),
                 U8(1), HunterStatus(0.0f, 20.0f, z, 0.0f), U16(0)}));
        ASSERT_TRUE(frames(15));
        last = dynamic_cast<CHunterAgent*>(Peer().FindAgent({mallory, k + 1}));
        ASSERT_NE(last, nullptr) << k;
        const vec3 at = last->GetStatus()->AsMovable()->Position;
        way += std::hypot(at.x - was.x, at.z - was.z);
        was = at;
    }
    // The most way he may go, running: a full store and his top speed since.
    const float top = last->SpeedScreen().TopSpeed({CHunterAgent::kStand, true, false});
    const float most = top * CHunterSpeedScreen::kStoreSeconds + CHunterSpeedScreen::kMostJump +
                       top * static_cast<float>(s_clock - start);
    EXPECT_GT(way, 100.0f) << "the way one hunter could go is taken";
    EXPECT_LE(way, most);
    EXPECT_EQ(Refused(mallory, "a new hunter away from where the last one left"), 1);
    EXPECT_NE(Connection(bob.id), nullptr);
    EXPECT_NE(Connection(mallory), nullptr);
}

// Mallory's player leaves the match while her hunter stands, his rifle loaded; in
// the same message her hunter fires a heart hit at a deer and shoots people (which
// the match kicks for). The host removes the hunter with his player, before him, so
// that none of it reaches anything (no hit, no kick in the name of a player who
// left), and Bob hears of both removals. She then comes back in the same game as a
// new player agent of hers with a new hunter 40 m away: he goes on as the one who
// left with her player, where that one stood.
TEST_F(NetworkHostFlood, AHunterLeavesWithHisPlayerAndHuntsNoMore) {
    m_match->GetMatchAgent()->GetParameters().parameters.SetValue(kParamAutoKickPeopleShooters, 1);
    ChecksClient& m = *hostiles.back();
    m.raw.queues.Send(kQueueAgents,
                      Cat({U16(0), U16(1), Ref(mallory, 1), U8(kAgentHunter), U8(1),
                           ChecksRecordBytes(Weapon(EventStatusRecord::kReload, 0))}));
    ASSERT_TRUE(Run([&] { return hunter->Inventory().GetItem(0)->GetBulletCount() == 5 && Idle(); },
                    Rounds()));
    const vec3 stood = hunter->GetBody()->GetPosition();
    EventStatusRecord people = Weapon(EventStatusRecord::kPeopleShooter, 0);
    m.raw.queues.Send(
        kQueueAgents,
        Cat({U16(1), Ref(mallory, 0), U8(kRemovedAgentKind), U16(1), Ref(mallory, 1),
             U8(kAgentHunter), U8(3), ChecksRecordBytes(Weapon(EventStatusRecord::kFire, 5)),
             ChecksRecordBytes(HeartHit()), ChecksRecordBytes(people)}));
    // The host read the whole message in the frame it removed her player, and
    // handled her hunter's records in that frame, had he stayed.
    network_play::Mirror bobs;
    ASSERT_TRUE(Run(
        [&] {
            for (const Bytes& message : bob.raw.queues.Take(kQueueAgents)) bobs.Agents(message);
            return bobs.removed.count({mallory, 0}) > 0;
        },
        Rounds()));
    EXPECT_EQ(bobs.removed.count({mallory, 1}), 1u);
    EXPECT_EQ(Peer().FindAgent({mallory, 1}), nullptr);
    EXPECT_EQ(Hits(), 0u);
    EXPECT_NE(Connection(mallory), nullptr) << "not kicked";

    m.raw.queues.Send(
        kQueueAgents,
        Cat({U16(2), Ref(mallory, 2), U8(kAgentPlayer), PlayerData("Mallory"), U8(0),
             Ref(mallory, 3), U8(kAgentHunter),
             ChecksHunterData(CObjectRef(mallory, 2), {{"BoltRifle2", 0}}, stood.z + 400.0f), U8(0),
             U16(0)}));
    CHunterAgent* again = nullptr;
    ASSERT_TRUE(Run(
        [&] {
            again = dynamic_cast<CHunterAgent*>(Peer().FindAgent({mallory, 3}));
            return again && again->GetBody();
        },
        Rounds()));
    const vec3 at = again->GetBody()->GetPosition();
    EXPECT_LT(std::hypot(at.x - stood.x, at.z - stood.z), 1.0f);
    EXPECT_EQ(Refused(mallory, "a new hunter away from where the last one left"), 1);
    EXPECT_NE(Connection(bob.id), nullptr);
}

}  // namespace

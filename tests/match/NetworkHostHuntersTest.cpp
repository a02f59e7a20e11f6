// A client's hunter as a dedicated host takes him, over real sockets to the
// controller under test (whose listener, as a dedicated server's, refuses no
// hunter): he is judged as a player's copy judges him (skills and points), one
// hunter a player stands at a time, a hunter made again in a game starts where the
// last one left, and an item the host does not know goes with its state record,
// the hunter taken without it. Bob, an honest client, stays connected throughout
// and hears of no hunter the host refused.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterBag.h"
#include "agents/HunterInitData.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "data/ItemResource.h"
#include "match/AgentFactory.h"
#include "tests/match/NetworkFixture.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawClient;
using network_play::HunterStatus;
using network_play::PlayerData;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

// A hunter of the player (id, 0) at (x, z) world units, with these items and a new
// hunter's skills.
CHunterInitData EntryHunter(int id, float x, float z, std::vector<CHunterItemName> items = {}) {
    CHunterInitData data;
    data.Player = CObjectRef(id, 0);
    data.Model = "Sarah";
    data.X = x;
    data.Z = z;
    data.Items = std::move(items);
    data.Skills.Init();
    return data;
}

// The entry of a new hunter (id, index) as a client announces it, with a status at
// its place or none (then where he starts is the host's doing alone; a status is
// held to his speed from there).
Bytes EntryOfHunter(int index, const CHunterInitData& data, bool withStatus = true) {
    Bytes b(4096);
    b.resize(static_cast<size_t>(data.Write(b.data(), static_cast<int>(b.size()))));
    const Bytes status =
        withStatus ? Cat({U8(1), HunterStatus(data.X, 20.0f, data.Z, 0.0f)}) : U8(0);
    return Cat({Ref(data.Player.id, index), U8(kAgentHunter), b, status});
}

Bytes EntryOfRemoval(int id, int index) {
    return Cat({Ref(id, index), U8(kRemovedAgentKind)});
}

struct EntryClient {
    CRawClient raw;
    int id = -1;
};

class NetworkHostHunters : public NetworkFixture {
protected:
    void PrepareBase() override { network_play::RemoveAnimalGroups(m_base); }
    void SetUp() override {
        NetworkFixture::SetUp();
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        ASSERT_EQ(Host(true), 1);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        bob.id = Join(bob.raw, "Bob");
        ASSERT_GE(bob.id, 0);
        Send(bob, {Cat({Ref(bob.id, 0), U8(kAgentPlayer), PlayerData("Bob"), U8(0)}),
                   EntryOfHunter(1, EntryHunter(bob.id, 0.0f, 150.0f))});
        ASSERT_TRUE(Run([&] { return Hunter({bob.id, 1}) != nullptr; }, Rounds()));
    }
    // A new client joined as "Mallory" with her player.
    EntryClient& JoinMallory() {
        clients.push_back(std::make_unique<EntryClient>());
        EntryClient& m = *clients.back();
        m.id = Join(m.raw, "Mallory");
        if (m.id >= 0) {
            Send(m, {Cat({Ref(m.id, 0), U8(kAgentPlayer), PlayerData("Mallory"), U8(0)})});
            Run([&] { return Peer().FindAgent({m.id, 0}) != nullptr; }, Rounds());
        }
        return m;
    }
    // New agents and removals in one message.
    void Send(EntryClient& client, const std::vector<Bytes>& entries) {
        Bytes message = U16(static_cast<uint32_t>(entries.size()));
        for (const Bytes& entry : entries) message = Cat({message, entry});
        client.raw.queues.Send(kQueueAgents, Cat({message, U16(0)}));
    }
    std::vector<std::function<void()>> Rounds() {
        std::vector<std::function<void()>> rounds{[this] {
            bob.raw.Pump();
            for (const Bytes& m : bob.raw.queues.Take(kQueueAgents)) bobHeard.Agents(m);
            bob.raw.queues.Take(kQueueStatuses);
        }};
        for (auto& m : clients) rounds.push_back([&m] { m->raw.Pump(); });
        return rounds;
    }
    CHunterAgent* Hunter(const CObjectRef& ref) {
        auto* hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent(ref));
        return hunter && hunter->GetBody() ? hunter : nullptr;
    }
    // Where the host has a hunter, across the ground (world units).
    static vec3 Ground(const CHunterAgent& hunter) {
        const vec3 at = hunter.GetBody()->GetPosition();
        return vec3(at.x, 0.0f, at.z);
    }
    long Refused(int id, const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(lines.begin(), lines.end(),
                          "*** Refused " + what + " from peer #" + std::to_string(id) + ".");
    }
    bool Dropped(const EntryClient& m) {
        return Run([&] { return Connection(m.id) == nullptr; }, Rounds());
    }
    // Bob is still connected, his hunter stands, and he heard of no hunter of `id`'s.
    void BobPlaysOnWithoutHuntersOf(int id) {
        EXPECT_NE(Connection(bob.id), nullptr);
        EXPECT_NE(Hunter({bob.id, 1}), nullptr);
        for (const auto& [ref, kind] : bobHeard.kinds)
            EXPECT_FALSE(ref.id == id && kind == kAgentHunter) << ref.id << "." << ref.index;
        EXPECT_TRUE(bobHeard.ok);
    }

    EntryClient bob;
    network_play::Mirror bobHeard;
    std::vector<std::unique_ptr<EntryClient>> clients;
};

// Hunters no player's copy would take: each is refused by the host (the client
// dropped), and Bob never hears of one; a hunter of 200 points is taken.
TEST_F(NetworkHostHunters, AClientsHunterIsJudgedAsAPlayersCopyJudgesHim) {
    auto skills = [](float seven, int32_t points) {
        HunterSkills s;
        s.skills.fill(seven);
        s.points = points;
        return s;
    };
    HunterSkills negative = skills(1.0f, 0);
    negative.skills[0] = -5.0f;
    const struct {
        const char* what;
        HunterSkills skills;
    } cases[] = {
        {"every skill whole and 100 points", skills(1.0f, 100)},
        {"every skill whole and -500 points", skills(1.0f, -500)},
        {"six whole skills and one of -5", negative},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EntryClient& mallory = JoinMallory();
        ASSERT_NE(Peer().FindAgent({mallory.id, 0}), nullptr);
        CHunterInitData hunter = EntryHunter(mallory.id, 100.0f, 150.0f);
        hunter.Skills = c.skills;
        Send(mallory, {EntryOfHunter(1, hunter)});
        ASSERT_TRUE(Dropped(mallory));
        EXPECT_EQ(DebugLines("*** BadPacket").back(), "*** BadPacket #22");
        const std::vector<std::string> errors = Errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(),
                            "*** Hunter initialization was rejected from player \"Mallory\"!!!"),
                  errors.end());
        BobPlaysOnWithoutHuntersOf(mallory.id);
    }
    EntryClient& fair = JoinMallory();
    CHunterInitData hunter = EntryHunter(fair.id, 100.0f, 150.0f);
    hunter.Skills = skills(0.2f, 60);
    Send(fair, {EntryOfHunter(1, hunter)});
    ASSERT_TRUE(Run([&] { return Hunter({fair.id, 1}) != nullptr; }, Rounds()));
    EXPECT_NE(Connection(fair.id), nullptr);
}

// A second hunter while the first stands drops the client. One made again after
// the first was removed goes on as the first: he starts where the host had the
// first, however far away he asks to be, and carries the infraction and bag the
// host gave the first; in the next game a hunter starts afresh where the client
// asks.
TEST_F(NetworkHostHunters, OneHunterAPlayerAndAHunterMadeAgainStartsWhereTheLastLeft) {
    EntryClient& twice = JoinMallory();
    Send(twice, {EntryOfHunter(1, EntryHunter(twice.id, 100.0f, 150.0f))});
    ASSERT_TRUE(Run([&] { return Hunter({twice.id, 1}) != nullptr; }, Rounds()));
    Send(twice, {EntryOfHunter(2, EntryHunter(twice.id, 100.0f, 950.0f))});
    ASSERT_TRUE(Dropped(twice));
    EXPECT_EQ(Refused(twice.id, "a second hunter of one player"), 1);
    EXPECT_EQ(DebugLines("*** BadPacket").back(), "*** BadPacket #48");
    EXPECT_EQ(Peer().FindAgent({twice.id, 2}), nullptr);

    EntryClient& mallory = JoinMallory();
    const int id = mallory.id;
    const vec3 first(100.0f, 0.0f, 150.0f);
    Send(mallory, {EntryOfHunter(1, EntryHunter(id, first.x, first.z))});
    ASSERT_TRUE(Run([&] { return Hunter({id, 1}) != nullptr; }, Rounds()));
    const vec3 stood = Ground(*Hunter({id, 1}));
    EXPECT_LT(Vec3Length(stood - first), 1.0f);
    // What the host decided of her first hunter: he shot beyond the bag limit.
    Hunter({id, 1})->Bag().SetInfraction(CHunterBag::kBagLimitExceeded);
    Hunter({id, 1})->Bag().AddToBagCounter(CHunterBag::kShotsAntlered, -2);
    const int32_t shotsLeft = Hunter({id, 1})->Bag().GetBagCounter(CHunterBag::kShotsAntlered);
    // Removed, and made again 80 m away in the same message, as a replacement is sent
    // (without a status: where he starts is the host's doing alone).
    Send(mallory,
         {EntryOfRemoval(id, 1), EntryOfHunter(2, EntryHunter(id, first.x, 950.0f), false)});
    ASSERT_TRUE(Run([&] { return Hunter({id, 2}) != nullptr; }, Rounds()));
    EXPECT_EQ(Peer().FindAgent({id, 1}), nullptr);
    EXPECT_LT(Vec3Length(Ground(*Hunter({id, 2})) - stood), 1.0f);
    EXPECT_EQ(Refused(id, "a new hunter away from where the last one left"), 1);
    EXPECT_EQ(Hunter({id, 2})->Bag().GetInfraction(), CHunterBag::kBagLimitExceeded);
    EXPECT_EQ(Hunter({id, 2})->Bag().GetBagCounter(CHunterBag::kShotsAntlered), shotsLeft);
    // Removed in one message and made again, 80 m away, in another.
    Send(mallory, {EntryOfRemoval(id, 2)});
    ASSERT_TRUE(Run([&] { return Peer().FindAgent({id, 2}) == nullptr; }, Rounds()));
    Send(mallory, {EntryOfHunter(3, EntryHunter(id, first.x + 800.0f, first.z), false)});
    ASSERT_TRUE(Run([&] { return Hunter({id, 3}) != nullptr; }, Rounds()));
    EXPECT_LT(Vec3Length(Ground(*Hunter({id, 3})) - stood), 1.0f);
    EXPECT_EQ(Hunter({id, 3})->Bag().GetInfraction(), CHunterBag::kBagLimitExceeded);

    // The next game: the host took her hunter away at the end of the last one.
    m_match->LeaveMatch(0, 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    EXPECT_EQ(Peer().FindAgent({id, 3}), nullptr);
    const vec3 next(-300.0f, 0.0f, 900.0f);
    Send(mallory, {EntryOfHunter(4, EntryHunter(id, next.x, next.z))});
    ASSERT_TRUE(Run([&] { return Hunter({id, 4}) != nullptr; }, Rounds()));
    EXPECT_LT(Vec3Length(Ground(*Hunter({id, 4})) - next), 1.0f);
    EXPECT_EQ(Hunter({id, 4})->Bag().GetInfraction(), CHunterBag::kNotIllegal);
    EXPECT_NE(Connection(id), nullptr);
    EXPECT_NE(Connection(bob.id), nullptr);
}

// Mallory's data has a stand the host lacks, between her crossbow and her food, and
// her hunter carries the state records a player's copy writes (the stand's, the
// food's): the host takes her hunter without the stand (named once) and with the
// food's record, and her crossbow, the first of her hand list, is the copy's first.
TEST_F(NetworkHostHunters, AnItemTheHostDoesNotKnowGoesWithItsStateRecord) {
    EntryClient& mallory = JoinMallory();
    const int id = mallory.id;
    CHunterInitData hunter =
        EntryHunter(id, 100.0f, 150.0f, {{"Crossbow", 0}, {"Deerstand9", 0}, {"DeerFood", 0}});
    hunter.ItemStates.emplace_back(kItemTripod, CreateItemStateRecord(kItemTripod));
    hunter.ItemStates.emplace_back(kItemFood, CreateItemStateRecord(kItemFood));
    Send(mallory, {EntryOfHunter(1, hunter)});
    ASSERT_TRUE(Run(
        [&] {
            return Hunter({id, 1}) != nullptr || !Connection(id);
        },
        Rounds()))
        << ::testing::PrintToString(Errors());
    ASSERT_NE(Hunter({id, 1}), nullptr) << ::testing::PrintToString(Errors());
    const CHunterInventory& items = Hunter({id, 1})->Inventory();
    ASSERT_EQ(items.GetItemCount(), 2);
    EXPECT_STREQ(items.GetItem(0)->GetProfile()->GetName(), "Crossbow");
    EXPECT_STREQ(items.GetItem(1)->GetProfile()->GetName(), "DeerFood");
    EXPECT_EQ(Refused(id, "an item this host does not know (\"Deerstand9\")"), 1);
    ASSERT_TRUE(Run([&] { return bobHeard.hunterItems.count({id, 1}) > 0; }, Rounds()));
    EXPECT_EQ(bobHeard.hunterItems.at({id, 1}), (std::vector<std::string>{"Crossbow", "DeerFood"}));
    EXPECT_NE(Connection(id), nullptr);
    EXPECT_NE(Connection(bob.id), nullptr);
}

}  // namespace

namespace {

// Mallory's hunter enters with his horse across the level and his stand placed
// and entered far off: the host's copy has the horse beside him, the stand in his
// bag and him on foot, each named once.
TEST_F(NetworkHostHunters, AnEnteringHunterHasNothingPlacedAndHisHorseBesideHim) {
    EntryClient& mallory = JoinMallory();
    const int id = mallory.id;
    const vec3 start(100.0f, 0.0f, 150.0f), far(-600.0f, 0.0f, 900.0f);
    CHunterInitData hunter = EntryHunter(id, start.x, start.z, {{"Tripod1", 0}, {"Mildred", 0}});
    auto stand = std::make_unique<CPlaceableStateRecord>();
    stand->Placed = stand->Occupied = 1;
    stand->ObjectPosition = stand->SeatPosition = far;
    hunter.ItemStates.emplace_back(kItemTripod, std::move(stand));
    auto horse = std::make_unique<CHolderStateRecord>();
    horse->Position = far;
    hunter.ItemStates.emplace_back(kItemHorse, std::move(horse));
    Send(mallory, {EntryOfHunter(1, hunter, false)});
    ASSERT_TRUE(Run(
        [&] {
            return Hunter({id, 1}) != nullptr || !Connection(id);
        },
        Rounds()))
        << ::testing::PrintToString(Errors());
    CHunterAgent* copy = Hunter({id, 1});
    ASSERT_NE(copy, nullptr) << ::testing::PrintToString(LinesAt('N'));
    const CHunterInventory& items = copy->Inventory();
    ASSERT_EQ(items.GetItemCount(), 2);
    EXPECT_FALSE(items.GetItem(0)->IsPlaced());
    EXPECT_FALSE(items.GetItem(0)->IsOccupied());
    const vec3 horseAt = items.GetItem(1)->GetPosition();
    EXPECT_LT(Vec3Length(vec3(horseAt.x, 0.0f, horseAt.z) - start), 100.0f);
    EXPECT_LT(Vec3Length(Ground(*copy) - start), 1.0f) << "on foot where he entered";
    for (const char* item : {"Tripod1", "Mildred"})
        EXPECT_EQ(Refused(id, "an item placed or in use as its hunter enters (\"" +
                                  std::string(item) + "\")"),
                  1)
            << item;
    EXPECT_NE(Connection(id), nullptr);
}

}  // namespace

// A client's hunter carries only what the host allows, over real sockets to the
// controller under test: on a dedicated server whose match disables rifles,
// Mallory's hunter lists a rifle and a crossbow. The host's copy carries the
// crossbow alone and tells Bob, another client, of no more; her reload, shot, use
// and hit with the rifle reach nothing (the refusal named once), while her
// crossbow, the second item of her own lists, is the first of the copy's: its
// reload loads the copy's crossbow, and its item in hand is the copy's.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "data/ItemResource.h"
#include "match/AgentFactory.h"
#include "match/ClientHunterItems.h"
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

Bytes ItemsHunterData(const CObjectRef& player, std::vector<CHunterItemName> items) {
    CHunterInitData data;
    data.Z = 150.0f;
    data.Player = player;
    data.Model = "Sarah";
    data.Items = std::move(items);
    data.Skills.Init();
    Bytes b(4096);
    b.resize(static_cast<size_t>(data.Write(b.data(), static_cast<int>(b.size()))));
    return b;
}

Bytes ItemsRecordBytes(const CSerializable& record) {
    Bytes bytes(512);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), 512)));
    return bytes;
}

// A status of a hunter at (0, 20, 150) with an item of its hand list in hand.
Bytes ItemsStatusWithInHand(int32_t hand) {
    Bytes status = HunterStatus(0.0f, 20.0f, 150.0f, 0.0f);
    status.back() = static_cast<uint8_t>(hand);
    return status;
}

class NetworkHostItems : public NetworkFixture {
protected:
    // The level makes no animals of its own: the deer is the test's.
    void PrepareBase() override { network_play::RemoveAnimalGroups(m_base); }
    void SetUp() override {
        NetworkFixture::SetUp();
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        ASSERT_EQ(Host(true), 1);
        m_match->GetMatchAgent()->GetParameters().parameters.SetValue(kParamDisabledItems, 1u);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        auto animal = std::make_unique<CWoundable>(&Peer(), vec3(0.0f, 20.0f, 750.0f));
        deer = animal.get();
        ASSERT_EQ(Peer().CreateLocalAgent(std::move(animal)), 1);
        bob = Join(bobClient, "Bob");
        ASSERT_GE(bob, 0);
        bobClient.queues.Send(kQueueAgents, Cat({U16(1), Ref(bob, 0), U8(kAgentPlayer),
                                                 PlayerData("Bob"), U8(0), U16(0)}));
        mallory = Join(malloryClient, "Mallory");
        ASSERT_GE(mallory, 0);
        malloryClient.queues.Send(
            kQueueAgents,
            Cat({U16(2), Ref(mallory, 0), U8(kAgentPlayer), PlayerData("Mallory"), U8(0),
                 Ref(mallory, 1), U8(kAgentHunter),
                 ItemsHunterData(CObjectRef(mallory, 0), {{"BoltRifle2", 0}, {"Crossbow", 0}}),
                 U8(1), ItemsStatusWithInHand(0), U16(0)}));
        ASSERT_TRUE(Run(
            [&] {
                hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent({mallory, 1}));
                return hunter && hunter->GetBody() && BobHeard().hunterItems.count({mallory, 1});
            },
            Rounds()))
            << "Bob's mirror read all: " << bobMirror.ok << "\n"
            << ::testing::PrintToString(LinesAt('N'));
    }
    std::vector<std::function<void()>> Rounds() {
        return {[this] { PumpBob(); }, [this] { malloryClient.Pump(); }};
    }
    void PumpBob() {
        bobClient.Pump();
        for (const Bytes& m : bobClient.queues.Take(kQueueAgents)) bobMirror.Agents(m);
        bobClient.queues.Take(kQueueStatuses);
    }
    const network_play::Mirror& BobHeard() const { return bobMirror; }
    void Send(const std::vector<EventStatusRecord>& records) {
        Bytes group = Cat({U16(0), U16(1), Ref(mallory, 1), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, ItemsRecordBytes(r)});
        malloryClient.queues.Send(kQueueAgents, group);
    }
    EventStatusRecord Record(int kind, int32_t hand) const {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = mallory;
        r.HandIndex = hand;
        return r;
    }
    long Refused(const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(lines.begin(), lines.end(),
                          "*** Refused " + what + " from peer #" + std::to_string(mallory) + ".");
    }
    CHunterItem* CopysItem(int index) const { return hunter->Inventory().GetItem(index); }

    CRawClient bobClient, malloryClient;
    network_play::Mirror bobMirror;
    int bob = -1, mallory = -1;
    CWoundable* deer = nullptr;
    CHunterAgent* hunter = nullptr;
};

TEST_F(NetworkHostItems, TheCopyCarriesOnlyTheAllowedItemsAndTheRifleReachesNothing) {
    // The copy: the crossbow alone, empty hands for the rifle her status names.
    ASSERT_EQ(hunter->Inventory().GetItemCount(), 1);
    EXPECT_STREQ(CopysItem(0)->GetProfile()->GetName(), "Crossbow");
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), -1);
    EXPECT_EQ(Refused("an item this match disables (\"BoltRifle2\")"), 1);
    EXPECT_EQ(BobHeard().hunterItems.at({mallory, 1}), std::vector<std::string>{"Crossbow"});

    // The rifle: a reload, a shot, a use and a heart hit on the deer 60 m ahead.
    EventStatusRecord hit = Record(EventStatusRecord::kHit, -1);
    hit.Target = deer->GetRef();
    hit.ItemIndex = 0;
    hit.HitValue = 60.0f;
    hit.HitPart = 3;
    hit.Vector2 = vec3(0.0f, 0.0f, 1.0f);
    EventStatusRecord reload = Record(EventStatusRecord::kReload, 0);
    EventStatusRecord fire = Record(EventStatusRecord::kFire, 0);
    fire.Count = 5;
    Send({reload, fire, Record(EventStatusRecord::kUseItem, 0), hit});
    // Then the crossbow: its reload, and a status with it in hand.
    Send({Record(EventStatusRecord::kReload, 1)});
    malloryClient.queues.Send(kQueueStatuses,
                              Cat({U16(1), Ref(mallory, 1), ItemsStatusWithInHand(1)}));
    ASSERT_TRUE(Run(
        [&] {
            return CopysItem(0)->GetBulletCount() == 1 && !CopysItem(0)->IsInUse() &&
                   hunter->Inventory().GetCurrentIndex() == 0;
        },
        Rounds()));
    EXPECT_TRUE(deer->hits.empty());
    EXPECT_EQ(Refused(CClientHunterItems::kRemovedRefusal), 1);
    // Bob hears of the crossbow's reload by the copy's index, and of nothing else.
    std::vector<EventStatusRecord> heard;
    ASSERT_TRUE(Run(
        [&] {
            heard.clear();
            for (const auto& [ref, r] : BobHeard().hunterRecords)
                if (ref == CObjectRef(mallory, 1))
                    heard.push_back(r);
            return !heard.empty();
        },
        Rounds()));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Kind, EventStatusRecord::kReload);
    EXPECT_EQ(heard[0].HandIndex, 0);
    EXPECT_NE(Connection(mallory), nullptr);
    EXPECT_NE(Connection(bob), nullptr);
}

}  // namespace

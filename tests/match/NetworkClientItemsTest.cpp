// A client whose data lacks an item its host has keeps its connection, over real
// sockets from a bare server to the controller under test: the host relays Alice's
// hunter with her rifle, her tripod stand (which this client's data lacks), her
// crossbow and her food, the stand placed and entered and a pile of food put out.
// The copy carries the rifle, the crossbow and the food (the stand left out with
// its state record, named once; the food's record kept as it came), and the
// indexes the host names count in the host's lists: the crossbow in her hand, its
// reload and the food she puts out reach the copy's crossbow and food; her item in
// hand and a use of the stand reach nothing. The match goes on, without a bad
// packet.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "data/ItemResource.h"
#include "match/ClientHunterItems.h"
#include "match/MatchResource.h"
#include "tests/match/NetworkFixture.h"
#include "world/LevelAgentRecord.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawServer;
using network_play::HunterStatus;
using network_play::PlayerData;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

Bytes RelayedRecordBytes(const CSerializable& record) {
    Bytes bytes(4096);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

Bytes RelayedAccept(int32_t id, const std::string& name) {
    Bytes b = {0x00};
    network_play::Put32(b, static_cast<uint32_t>(id));
    network_play::PutText(b, name);
    return b;
}

// The host's match agent: its parameters record, a match status of one byte.
Bytes RelayedMatchEntry() {
    CMatchResource record;
    record.parameters.SetText(kParamLocation, "Data\\World\\Levels\\Kansas\\Profile.txt");
    Bytes data(4096);
    data.resize(static_cast<size_t>(record.Write(data.data(), static_cast<int>(data.size()))));
    return Cat({Ref(kDecidingPeerId, 0), U8(kAgentMatch), data, U8(1), U8(0)});
}

// The host's level.
Bytes RelayedLevelEntry() {
    LevelAgentRecord record;
    record.levelName = "Data\\World\\Levels\\Kansas\\Profile.txt";
    return Cat({Ref(kDecidingPeerId, 3), U8(kAgentLevel), RelayedRecordBytes(record), U8(0)});
}

// Alice's hunter at (0, 150) as her host tells of him: the stand placed and
// entered, a pile of food put out.
CHunterInitData RelayedHunter() {
    CHunterInitData data;
    data.Z = 150.0f;
    data.Player = CObjectRef(kDecidingPeerId, 1);
    data.Model = "Sarah";
    data.Items = {{"BoltRifle2", 0}, {"Tripod1", 0}, {"Crossbow", 0}, {"DeerFood", 0}};
    data.Skills.Init();
    auto stand = std::make_unique<CPlaceableStateRecord>();
    stand->Occupied = stand->Placed = 1;
    stand->SeatPosition = stand->ObjectPosition = vec3(0.0f, 20.0f, 150.0f);
    data.ItemStates.emplace_back(kItemTripod, std::move(stand));
    auto food = std::make_unique<CFoodStateRecord>();
    food->Entries.push_back({vec3(20.0f, 20.0f, 170.0f), vec3(1.0f, 0.0f, 0.0f)});
    data.ItemStates.emplace_back(kItemFood, std::move(food));
    return data;
}

// A status of Alice's hunter at (0, 20, 150) with an item of the host's hand list
// in hand.
Bytes RelayedStatusWithInHand(int32_t hand) {
    Bytes status = HunterStatus(0.0f, 20.0f, 150.0f, 0.0f);
    status.back() = static_cast<uint8_t>(hand);
    return status;
}

class NetworkClientItems : public NetworkFixture {
protected:
    void PrepareBase() override {
        network_play::RemoveAnimalGroups(m_base);
        network_play::WithoutShippedItem(m_base, "Tripod1");
    }
    void SetUp() override {
        NetworkFixture::SetUp();
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        port = FreeUdpPort();
        server = std::make_unique<CRawServer>(port);
        ASSERT_TRUE(server->started);
        const CPlayerInitData bob = Player("Bob");
        ASSERT_EQ(m_match->JoinServer(&bob, {"127.0.0.1:" + std::to_string(port), ""}, &listener,
                                      nullptr),
                  1);
        ASSERT_TRUE(Run([&] { return server->id >= 0; }));
        server->queues.Send(kQueueConnection, RelayedAccept(7, "Bob"));
        server->queues.Send(
            kQueueAgents,
            Cat({U16(4), RelayedMatchEntry(), RelayedLevelEntry(), Ref(kDecidingPeerId, 1),
                 U8(kAgentPlayer), PlayerData("Alice"), U8(0), Ref(kDecidingPeerId, 2),
                 U8(kAgentHunter), RelayedRecordBytes(RelayedHunter()), U8(1),
                 RelayedStatusWithInHand(2), U16(0)}));
        ASSERT_TRUE(Run([&] {
            if (m_match->GetRunMode() == RunModeNone)
                return true;
            hunter = dynamic_cast<CHunterAgent*>(Peer().FindAgent(alice));
            return hunter && hunter->GetBody();
        }));
        ASSERT_NE(hunter, nullptr)
            << ::testing::PrintToString(LinesAt('D')) << ::testing::PrintToString(Errors());
    }
    bool Run(const std::function<bool()>& done) {
        return NetworkFixture::Run(done, {[this] { server->Pump(); }});
    }
    void Send(const std::vector<EventStatusRecord>& records) {
        Bytes group =
            Cat({U16(0), U16(1), Ref(kDecidingPeerId, 2), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, RelayedRecordBytes(r)});
        server->queues.Send(kQueueAgents, group);
    }
    EventStatusRecord Record(int kind) const {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = kDecidingPeerId;
        return r;
    }
    long Logged(const std::string& what) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::count(
            lines.begin(), lines.end(),
            "*** Refused " + what + " from peer #" + std::to_string(kDecidingPeerId) + ".");
    }
    CHunterItem* CopysItem(int index) const { return hunter->Inventory().GetItem(index); }
    size_t FoodPiles() const {
        CFoodStateRecord food;
        CopysItem(2)->WriteState(food);
        return food.Entries.size();
    }

    const CObjectRef alice{kDecidingPeerId, 2};
    int port = 0;
    std::unique_ptr<CRawServer> server;
    CHunterAgent* hunter = nullptr;
};

TEST_F(NetworkClientItems, TheCopyLeavesOutTheUnknownStandAndTakesTheHostsIndexes) {
    // The copy: rifle, crossbow, food; the crossbow (the host's third hand item) in
    // hand; the food pile as it came; the stand named once.
    std::vector<std::string> carried;
    for (int i = 0; i < hunter->Inventory().GetItemCount(); ++i)
        carried.push_back(CopysItem(i)->GetProfile()->GetName());
    EXPECT_EQ(carried, (std::vector<std::string>{"BoltRifle2", "Crossbow", "DeerFood"}));
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 1);
    EXPECT_EQ(FoodPiles(), 1u);
    EXPECT_EQ(Logged(CClientHunterItems::NamedRefusal(CClientHunterItems::kUnknownHereRefusal,
                                                      "Tripod1")),
              1);

    // A use of the stand (the host's second hand item) reaches nothing; the
    // crossbow's reload and a second pile of food (the host's fourth item) reach
    // the copy's crossbow and food.
    EventStatusRecord stand = Record(EventStatusRecord::kUseItem);
    stand.HandIndex = 1;
    EventStatusRecord reload = Record(EventStatusRecord::kReload);
    reload.HandIndex = 2;
    reload.Count = 1;
    EventStatusRecord pour = Record(EventStatusRecord::kItemVectors);
    pour.ItemIndex = 3;
    pour.Vector1 = vec3(-20.0f, 20.0f, 170.0f);
    pour.Vector2 = vec3(1.0f, 0.0f, 0.0f);
    Send({stand, reload, pour});
    ASSERT_TRUE(Run([&] {
        return (CopysItem(1)->GetBulletCount() == 1 && !CopysItem(1)->IsInUse() &&
                FoodPiles() == 2) ||
               m_match->GetRunMode() == RunModeNone;
    }));
    EXPECT_EQ(Logged(CClientHunterItems::kLeftOutRefusal), 1);
    EXPECT_EQ(CopysItem(0)->GetBulletCount(), 0) << "the rifle stays as it was";

    // The stand in her hand: the copy's hands are empty; the rifle again: the
    // copy's rifle.
    for (const int32_t inHand : {1, 0}) {
        SCOPED_TRACE(inHand);
        const int32_t copys = inHand == 1 ? -1 : 0;
        int frames = 0;
        ASSERT_TRUE(Run([&] {
            server->queues.Send(kQueueStatuses, Cat({U16(1), Ref(kDecidingPeerId, 2),
                                                     RelayedStatusWithInHand(inHand)}));
            return (++frames >= 5 && hunter->Inventory().GetCurrentIndex() == copys) ||
                   m_match->GetRunMode() == RunModeNone;
        }));
        EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), copys);
    }

    EXPECT_EQ(m_match->GetRunMode(), RunModeClient);
    EXPECT_TRUE(DebugLines("*** BadPacket").empty());
    EXPECT_EQ(listener.Count("ended 9"), 0);
}

}  // namespace

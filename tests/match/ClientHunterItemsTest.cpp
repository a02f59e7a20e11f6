// The host's screen of the items a client's hunter lists, against the sample item
// profiles: what is kept and in which order, the state records that go with the
// items, the refusals, and the indexes of the client's records and statuses made
// the host's copy's.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "match/ClientHunterItems.h"
#include "support/MatchFixture.h"

namespace {

using ListedNames = std::vector<std::string>;
using ClientToHost = std::vector<std::pair<int32_t, int32_t>>;
constexpr int32_t kScreenRefused = -100;  // the record is refused
constexpr uint32_t kScreenRiflesOff = 1u << 0, kScreenConcealmentOff = 1u << 6;
constexpr const char* kScreenDisables = CClientHunterItems::kDisabledRefusal;
constexpr const char* kScreenUnknown = CClientHunterItems::kUnknownRefusal;
constexpr const char* kScreenTooMany = CClientHunterItems::kTooManyRefusal;

// A fire record on a client's hand index, and a hit on its item index, as the host
// takes them: the host's index, or kScreenRefused.
int32_t ScreenedHand(const CClientHunterItems& items, int32_t hand) {
    EventStatusRecord r;
    r.Kind = EventStatusRecord::kFire;
    r.HandIndex = hand;
    return items.TranslateRecord(r) ? r.HandIndex : kScreenRefused;
}

int32_t ScreenedItem(const CClientHunterItems& items, int32_t item) {
    EventStatusRecord r;
    r.Kind = EventStatusRecord::kHit;
    r.ItemIndex = item;
    return items.TranslateRecord(r) ? r.ItemIndex : kScreenRefused;
}

ListedNames ListedTimes(const std::string& name, int times) {
    return ListedNames(static_cast<size_t>(times), name);
}

ListedNames ListedInTurn(std::initializer_list<ListedNames> parts) {
    ListedNames all;
    for (const ListedNames& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

using ClientHunterItemsScreen = MatchFixture;

TEST_F(ClientHunterItemsScreen, KeepsWhatTheMatchAllowsAndTranslatesTheClientsIndexes) {
    const struct {
        const char* what;
        ListedNames listed;
        std::vector<int32_t> states;  // item types of the state records
        uint32_t disabled;
        ListedNames kept;
        std::vector<int32_t> keptStates;
        ListedNames refusals;
        ClientToHost hands;  // client hand index, host hand index
        ClientToHost items;  // client item index, host item index
    } cases[] = {
        {"an honest list",
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Binoculars_10_25", "Tripod1", "DeerFood"},
         {kItemTripod, kItemFood},
         0,
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Binoculars_10_25", "Tripod1", "DeerFood"},
         {kItemTripod, kItemFood},
         {},
         {{0, 0}, {4, 4}, {-1, -1}, {9, 9}},
         {{1, 1}, {5, 5}, {-7, -7}}},
        // The scope stays: scopes are a category of their own.
        {"rifles disabled",
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow"},
         {},
         kScreenRiflesOff,
         {"Rifle_Scope_3_9", "Crossbow"},
         {},
         {kScreenDisables},
         {{0, kScreenRefused}, {1, 0}, {-1, -1}, {2, 2}},
         {{0, kScreenRefused}, {1, 0}, {2, 1}}},
        {"a disabled stand's state record goes with it",
         {"Tripod1", "DeerFood"},
         {kItemTripod, kItemFood},
         kScreenConcealmentOff,
         {"DeerFood"},
         {kItemFood},
         {kScreenDisables},
         {{0, kScreenRefused}, {1, 0}},
         {{0, kScreenRefused}, {1, 0}}},
        // An item the host does not know counts in the client's hand list.
        {"an unknown item",
         {"Railgun", "Crossbow"},
         {},
         0,
         {"Crossbow"},
         {},
         {kScreenUnknown},
         {{0, kScreenRefused}, {1, 0}},
         {{0, kScreenRefused}, {1, 0}}},
        {"fourteen items",
         ListedInTurn({{"BoltRifle2", "Crossbow"}, ListedTimes("DeerFood", 12)}),
         {},
         0,
         ListedInTurn({{"BoltRifle2", "Crossbow"}, ListedTimes("DeerFood", 10)}),
         {},
         {kScreenTooMany, kScreenTooMany},
         {{11, 11}, {12, kScreenRefused}, {13, kScreenRefused}},
         {{11, 11}, {12, kScreenRefused}}},
        // A disabled item takes no place of the twelve.
        {"a disabled item and thirteen others",
         ListedInTurn({{"BoltRifle2"}, ListedTimes("DeerFood", 12), {"Crossbow"}}),
         {},
         kScreenRiflesOff,
         ListedTimes("DeerFood", 12),
         {},
         {kScreenDisables, kScreenTooMany},
         {{0, kScreenRefused}, {1, 0}, {12, 11}, {13, kScreenRefused}},
         {{12, 11}, {13, kScreenRefused}}},
    };
    const CDatabase* database = m_match->GetDatabase();
    ASSERT_NE(database, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterInitData record;
        for (const std::string& name : c.listed) record.Items.push_back({name, 0});
        for (int32_t type : c.states)
            record.ItemStates.emplace_back(type, CreateItemStateRecord(type));
        ListedNames refusals;
        const CClientHunterItems items = CClientHunterItems::Screen(
            record, *database, c.disabled, [&](const char* why) { refusals.push_back(why); });
        ListedNames kept;
        for (const CHunterItemName& item : record.Items) kept.push_back(item.Name);
        std::vector<int32_t> keptStates;
        for (const CItemStateEntry& state : record.ItemStates) {
            keptStates.push_back(state.Type);
            EXPECT_NE(state.State, nullptr);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(keptStates, c.keptStates);
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(items.KeepsAll(), c.refusals.empty());
        for (const auto& [client, host] : c.hands)
            EXPECT_EQ(ScreenedHand(items, client), host) << "hand " << client;
        for (const auto& [client, host] : c.items)
            EXPECT_EQ(ScreenedItem(items, client), host) << "item " << client;
    }
}

// Every record that names a hand item or an item is translated; the others pass as
// they are. A status's item in hand that the host dropped leaves the hands empty.
TEST_F(ClientHunterItemsScreen, RecordsAndStatusesNameTheHostsItems) {
    CHunterInitData record;
    record.Items = {{"BoltRifle2", 0}, {"Crossbow", 0}};
    const CClientHunterItems items =
        CClientHunterItems::Screen(record, *m_match->GetDatabase(), kScreenRiflesOff, nullptr);
    using E = EventStatusRecord;
    for (int kind : {E::kUseItem, E::kFire, E::kReload, E::kZoomIn, E::kZoomOut, E::kCall}) {
        SCOPED_TRACE(kind);
        E removed, kept;
        removed.Kind = kept.Kind = kind;
        removed.HandIndex = 0;
        kept.HandIndex = 1;
        EXPECT_FALSE(items.TranslateRecord(removed));
        EXPECT_TRUE(items.TranslateRecord(kept));
        EXPECT_EQ(kept.HandIndex, 0);
    }
    for (int kind : {E::kProjectile, E::kHit, E::kItemVectors, E::kItemOperation}) {
        SCOPED_TRACE(kind);
        E removed, kept;
        removed.Kind = kept.Kind = kind;
        removed.ItemIndex = 0;
        kept.ItemIndex = 1;
        EXPECT_FALSE(items.TranslateRecord(removed));
        EXPECT_TRUE(items.TranslateRecord(kept));
        EXPECT_EQ(kept.ItemIndex, 0);
    }
    for (int kind : {E::kLeaveVehicle, E::kTrophyTaken, E::kTaunt, E::kBottleHit}) {
        E other;
        other.Kind = kind;
        other.HandIndex = 0;
        other.ItemIndex = 0;
        EXPECT_TRUE(items.TranslateRecord(other)) << kind;
        EXPECT_EQ(other.HandIndex, 0);
        EXPECT_EQ(other.ItemIndex, 0);
    }
    for (const auto& [client, host] : ClientToHost{{0, -1}, {1, 0}, {-1, -1}, {5, 5}}) {
        CHunterStatus status;
        status.CurrentItem = client;
        items.TranslateStatus(status);
        EXPECT_EQ(status.CurrentItem, host) << "in hand " << client;
    }
}

}  // namespace

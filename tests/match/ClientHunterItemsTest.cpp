// The host's screen of the items a client's hunter lists, against the sample item
// profiles: what is kept and in which order, the state records that go with the
// items, the refusals, and the indexes of the client's records and statuses made
// the host's copy's; and a client's screen of a hunter its host relays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
constexpr const char* kScreenCarried = CClientHunterItems::kCarriedAlreadyRefusal;
constexpr const char* kScreenNoPlace = CClientHunterItems::kNoPlaceRefusal;
constexpr const char* kScreenEntering = CClientHunterItems::kEnteringRefusal;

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

// A state record as it travels.
std::vector<uint8_t> ScreenStateBytes(const ItemStateRecord& state) {
    std::vector<uint8_t> bytes(4096);
    bytes.resize(static_cast<size_t>(state.Write(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

// A refusal as the host logs it: the reason and the item's name.
std::string RefusedItem(const char* why, const std::string& item) {
    return std::string(why) + " (\"" + item + "\")";
}

TEST_F(ClientHunterItemsScreen, KeepsWhatTheMatchAllowsAndTranslatesTheClientsIndexes) {
    const struct {
        const char* what;
        ListedNames listed;
        std::vector<int32_t> states;  // item types of the state records
        uint32_t disabled;
        ListedNames kept;
        std::vector<size_t> keptStates;  // the client's state records kept, in order
        ListedNames refusals;
        ClientToHost hands;  // client hand index, host hand index
        ClientToHost items;  // client item index, host item index
    } cases[] = {
        {"an honest list",
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Binoculars_10_25", "Tripod1", "DeerFood"},
         {kItemTripod, kItemFood},
         0,
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Binoculars_10_25", "Tripod1", "DeerFood"},
         {0, 1},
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
         {RefusedItem(kScreenDisables, "BoltRifle2")},
         {{0, kScreenRefused}, {1, 0}, {-1, -1}, {2, 2}},
         {{0, kScreenRefused}, {1, 0}, {2, 1}}},
        {"a disabled stand's state record goes with it",
         {"Tripod1", "DeerFood"},
         {kItemTripod, kItemFood},
         kScreenConcealmentOff,
         {"DeerFood"},
         {1},
         {RefusedItem(kScreenDisables, "Tripod1")},
         {{0, kScreenRefused}, {1, 0}},
         {{0, kScreenRefused}, {1, 0}}},
        // An item the host does not know counts in the client's hand list.
        {"an unknown item",
         {"Railgun", "Crossbow"},
         {},
         0,
         {"Crossbow"},
         {},
         {RefusedItem(kScreenUnknown, "Railgun")},
         {{0, kScreenRefused}, {1, 0}},
         {{0, kScreenRefused}, {1, 0}}},
        // A hunter carries each item once: the first of twelve rifles is his.
        {"twelve rifles",
         ListedTimes("BoltRifle2", 12),
         {},
         0,
         {"BoltRifle2"},
         {},
         ListedNames(11, RefusedItem(kScreenCarried, "BoltRifle2")),
         {{0, 0}, {1, kScreenRefused}, {11, kScreenRefused}},
         {{0, 0}, {5, kScreenRefused}}},
        // A scope for each weapon, not a third; one ride and one stand.
        {"a scope, a ride and a stand too many",
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Rifle_Scope_3_9", "Rifle_Scope_3_9", "ATV",
          "Mildred", "Tripod1", "TreeStand1", "Blind1", "Map"},
         {kItemVehicle, kItemHorse, kItemTripod, kItemTreestand, kItemBlind},
         0,
         {"BoltRifle2", "Rifle_Scope_3_9", "Crossbow", "Rifle_Scope_3_9", "ATV", "Tripod1", "Map"},
         {0, 2},
         {RefusedItem(kScreenCarried, "Rifle_Scope_3_9"), RefusedItem(kScreenNoPlace, "Mildred"),
          RefusedItem(kScreenNoPlace, "TreeStand1"), RefusedItem(kScreenNoPlace, "Blind1")},
         {{2, 2}, {3, kScreenRefused}, {4, 3}, {5, kScreenRefused}, {7, 4}},
         {{3, 3}, {4, kScreenRefused}, {5, 4}, {7, 5}, {10, 6}}},
        // A disabled item takes no place: the ride after it is carried.
        {"a disabled rifle and two rides",
         {"BoltRifle2", "BoltRifle2", "Mildred", "ATV"},
         {kItemHorse, kItemVehicle},
         kScreenRiflesOff,
         {"Mildred"},
         {0},
         {RefusedItem(kScreenDisables, "BoltRifle2"), RefusedItem(kScreenDisables, "BoltRifle2"),
          RefusedItem(kScreenNoPlace, "ATV")},
         {{0, kScreenRefused}, {2, 0}, {3, kScreenRefused}},
         {{2, 0}, {3, kScreenRefused}}},
        // The records of items the host does not know go with them: a client's
        // hunter writes one for each item of a type that has one, in turn.
        {"an unknown stand's record goes with it",
         {"Deerstand9", "DeerFood", "Mildred"},
         {kItemTripod, kItemFood, kItemHorse},
         0,
         {"DeerFood", "Mildred"},
         {1, 2},
         {RefusedItem(kScreenUnknown, "Deerstand9")},
         {{0, kScreenRefused}, {1, 0}, {2, 1}},
         {{0, kScreenRefused}, {1, 0}, {2, 1}}},
        {"an unknown item without a record",
         {"Railgun", "Tripod1"},
         {kItemTripod},
         0,
         {"Tripod1"},
         {0},
         {RefusedItem(kScreenUnknown, "Railgun")},
         {},
         {}},
        {"an unknown stand before a known one",
         {"Deerstand9", "Tripod1"},
         {kItemTripod, kItemTripod},
         0,
         {"Tripod1"},
         {1},
         {RefusedItem(kScreenUnknown, "Deerstand9")},
         {},
         {}},
        {"a known stand before an unknown one",
         {"Tripod1", "Deerstand9", "DeerFood"},
         {kItemTripod, kItemTripod, kItemFood},
         0,
         {"Tripod1", "DeerFood"},
         {0, 2},
         {RefusedItem(kScreenUnknown, "Deerstand9")},
         {},
         {}},
        // Either unknown stand may have written the second record: the known one
        // takes the earlier.
        {"a known stand between unknown ones",
         {"Deerstand9", "Tripod1", "Deerstand8"},
         {kItemTripod, kItemTripod},
         0,
         {"Tripod1"},
         {0},
         {RefusedItem(kScreenUnknown, "Deerstand9"), RefusedItem(kScreenUnknown, "Deerstand8")},
         {},
         {}},
        {"unknown and disabled stands, each with its record",
         {"Deerstand9", "Tripod1", "DeerFood"},
         {kItemTripod, kItemTripod, kItemFood},
         kScreenConcealmentOff,
         {"DeerFood"},
         {2},
         {RefusedItem(kScreenUnknown, "Deerstand9"), RefusedItem(kScreenDisables, "Tripod1")},
         {},
         {}},
        // No item takes a stand's record: the records stay whole, for the copy to
        // refuse.
        {"records no pairing fits",
         {"Railgun", "DeerFood"},
         {kItemTripod, kItemTripod, kItemFood},
         0,
         {"DeerFood"},
         {0, 1, 2},
         {RefusedItem(kScreenUnknown, "Railgun")},
         {},
         {}},
    };
    const CDatabase* database = m_match->GetDatabase();
    ASSERT_NE(database, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterInitData record;
        for (const std::string& name : c.listed) record.Items.push_back({name, 0});
        std::vector<const ItemStateRecord*> sent;
        for (int32_t type : c.states) {
            record.ItemStates.emplace_back(type, CreateItemStateRecord(type));
            sent.push_back(record.ItemStates.back().State.get());
        }
        ListedNames refusals;
        const CClientHunterItems items =
            CClientHunterItems::Screen(record, *database, c.disabled,
                                       [&](const std::string& why) { refusals.push_back(why); });
        ListedNames kept;
        for (const CHunterItemName& item : record.Items) kept.push_back(item.Name);
        std::vector<size_t> keptStates;
        for (const CItemStateEntry& state : record.ItemStates) {
            const auto at = std::find(sent.begin(), sent.end(), state.State.get());
            ASSERT_NE(at, sent.end());
            keptStates.push_back(static_cast<size_t>(at - sent.begin()));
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

// The state records of a hunter who enters the game at (300, 400): his horse
// beside him and nothing placed pass as they are; a horse beyond reach, a stand
// placed or entered, a call sounding and food put out are made what an entering
// hunter has, each refusal naming the item.
TEST_F(ClientHunterItemsScreen, AnEnteringHuntersItemsAreAsHisCopyMakesThem) {
    auto holderAt = [](const vec3& at, int32_t flag) {
        auto holder = std::make_unique<CHolderStateRecord>();
        holder->Position = at;
        holder->Flag = flag;
        return CItemStateEntry(kItemHorse, std::move(holder));
    };
    auto tripod = [](int32_t placed, int32_t occupied) {
        auto stand = std::make_unique<CPlaceableStateRecord>();
        stand->Placed = placed;
        stand->Occupied = occupied;
        stand->ObjectPosition = vec3(-3000.0f, 0.0f, 2000.0f);
        return CItemStateEntry(kItemTripod, std::move(stand));
    };
    auto food = [](size_t piles) {
        auto put = std::make_unique<CFoodStateRecord>();
        put->Entries.resize(piles, {vec3(-3000.0f, 0.0f, 2000.0f), vec3(100.0f, 0.0f, 0.0f)});
        return CItemStateEntry(kItemFood, std::move(put));
    };
    const vec3 start(300.0f, 0.0f, 400.0f);
    const struct {
        const char* what;
        CItemStateEntry state;
        const char* item;
        bool held;
    } cases[] = {
        {"his horse 5 m beside him", holderAt(start + vec3(50.0f, 20.0f, 0.0f), 0), "Mildred",
         false},
        {"his horse just within reach", holderAt(start + vec3(0.0f, 0.0f, 99.0f), 0), "Mildred",
         false},
        {"a horse that does not stand free", holderAt(vec3(), 1), "Mildred", false},
        {"his horse across the level", holderAt(start + vec3(0.0f, 0.0f, 101.0f), 0), "Mildred",
         true},
        {"a stand not placed", tripod(0, 0), "Tripod1", false},
        {"a stand placed", tripod(1, 0), "Tripod1", true},
        {"a stand entered", tripod(1, 1), "Tripod1", true},
        {"no food put out", food(0), "DeerFood", false},
        {"food put out", food(3), "DeerFood", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterInitData record;
        record.X = start.x;
        record.Z = start.z;
        record.Items = {{c.item, 0}};
        record.ItemStates.push_back(c.state);
        ListedNames refusals;
        CClientHunterItems::Screen(record, *m_match->GetDatabase(), 0,
                                   [&](const std::string& why) { refusals.push_back(why); });
        ASSERT_EQ(record.ItemStates.size(), 1u);
        EXPECT_EQ(refusals,
                  c.held ? ListedNames{RefusedItem(kScreenEntering, c.item)} : ListedNames{});
        const ItemStateRecord& kept = *record.ItemStates[0].State;
        if (!c.held) {
            EXPECT_EQ(ScreenStateBytes(kept), ScreenStateBytes(*c.state.State)) << "as it came";
        } else if (const auto* holder = dynamic_cast<const CHolderStateRecord*>(&kept)) {
            EXPECT_EQ(holder->Flag, 1) << "left where the copy puts it";
        } else if (const auto* stand = dynamic_cast<const CPlaceableStateRecord*>(&kept)) {
            EXPECT_EQ(stand->Placed, 0);
            EXPECT_EQ(stand->Occupied, 0);
        } else {
            const auto* put = dynamic_cast<const CFoodStateRecord*>(&kept);
            ASSERT_NE(put, nullptr);
            EXPECT_TRUE(put->Entries.empty());
        }
    }
}

// A client takes a hunter its host relays as the host took him: of a list the
// host's twelve, the Disabled Items and the entering hunter's rules would cut, it
// leaves out only the stand it has no profile of, with that stand's record; the
// other stand stays placed and entered, the food put out, and the thirteen items
// it knows all stay. The host's indexes are made the copy's.
TEST_F(ClientHunterItemsScreen, AClientLeavesOutOnlyWhatItDoesNotKnow) {
    CHunterInitData record;
    record.Items = {{"BoltRifle2", 0}, {"Deerstand9", 0}, {"Tripod1", 0}};
    for (int i = 0; i < 11; ++i) record.Items.push_back({"DeerFood", 0});
    for (int32_t occupied : {0, 1}) {
        auto stand = std::make_unique<CPlaceableStateRecord>();
        stand->Placed = 1;
        stand->Occupied = occupied;
        stand->ObjectPosition = vec3(-3000.0f, 0.0f, 2000.0f);
        record.ItemStates.emplace_back(kItemTripod, std::move(stand));
    }
    for (int i = 0; i < 11; ++i) {
        auto put = std::make_unique<CFoodStateRecord>();
        put->Entries.resize(3, {vec3(-3000.0f, 0.0f, 2000.0f), vec3(100.0f, 0.0f, 0.0f)});
        record.ItemStates.emplace_back(kItemFood, std::move(put));
    }
    const CHunterInitData sent = record;
    ListedNames refusals;
    const CClientHunterItems items = CClientHunterItems::ScreenRelayed(
        record, *m_match->GetDatabase(), [&](const std::string& why) { refusals.push_back(why); });

    EXPECT_EQ(refusals,
              ListedNames{RefusedItem(CClientHunterItems::kUnknownHereRefusal, "Deerstand9")});
    ListedNames kept;
    for (const CHunterItemName& item : record.Items) kept.push_back(item.Name);
    EXPECT_EQ(kept, ListedInTurn({{"BoltRifle2", "Tripod1"}, ListedTimes("DeerFood", 11)}));
    ASSERT_EQ(record.ItemStates.size(), 12u);
    for (size_t i = 0; i < record.ItemStates.size(); ++i)
        EXPECT_EQ(ScreenStateBytes(*record.ItemStates[i].State),
                  ScreenStateBytes(*sent.ItemStates[i + 1].State))
            << "record " << i << " as it came";
    for (const auto& [host, copys] :
         ClientToHost{{0, 0}, {1, kScreenRefused}, {2, 1}, {13, 12}, {-1, -1}, {14, 14}}) {
        EXPECT_EQ(ScreenedHand(items, host), copys) << "hand " << host;
        EXPECT_EQ(ScreenedItem(items, host), copys) << "item " << host;
    }
    EXPECT_STREQ(items.DroppedUseRefusal(), CClientHunterItems::kLeftOutRefusal);
    CHunterInitData onHost = sent;
    EXPECT_STREQ(
        CClientHunterItems::Screen(onHost, *m_match->GetDatabase(), 0, nullptr).DroppedUseRefusal(),
        CClientHunterItems::kRemovedRefusal);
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

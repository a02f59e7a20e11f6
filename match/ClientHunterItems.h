#pragma once
// What a host takes of the items a client's hunter carries. The creation data of a
// client's hunter lists items by name, and the client may list anything; the host
// keeps, in the client's order, the items it has a profile of and that the match's
// Disabled Items leave on, at most CHunterInitData::kMostItems of them, and drops
// the others with the state records that go with them (each reason logged once for
// the client and each item, the item named: "an item this match disables
// (\"BoltRifle2\")"):
//   "an item this match disables", "an item this host does not know",
//   "more items than a hunter carries".
//
// The state records go with the items as the client's hunter wrote them: one for
// each item whose type has one, in the items' order. An item the host knows takes
// the next record when it is of the item's type (as the hunter's copy pairs them);
// an item it does not know may have taken one of any type, and takes the next one
// exactly when the records left could not otherwise be paired with the items left
// (where either way fits, the items the host knows take the earlier records). A
// record list that no pairing fits is kept whole after the items kept, and the
// copy refuses it as a creation record that does not fit.
//
// A client makes its hunter as he enters the game, so the state records the host
// takes are those of a hunter entering: a vehicle or horse standing free within
// kEnteringHolderReach of where he starts (his copy puts it 5 m beside him), nothing
// placed or entered, no call sounding, no food put out. A record that claims more
// is made so ("an item placed or in use as its hunter enters", the item named): the
// host's copy keeps the item as it makes it.
//
// The hunter on the client carries every item it listed, so the indexes its records
// and statuses name count in its own lists: the host's copy takes them translated
// into its lists. A use, fire, reload, zoom or call whose hand index, and a shot,
// hit or item operation whose item index, names an item the host dropped is refused
// ("a use of an item the host removed"); an item in hand that the host dropped
// leaves the copy's hands empty. -1 (empty hands) and indexes outside the client's
// lists (which name nothing on either side) pass unchanged.
//
// The client's hand list (its items used in hand) is worked out from the host's
// profiles; an item the host does not know is counted in it as one that may be
// taken in hand.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDatabase;
class CHunterInitData;
class CHunterStatus;
class EventStatusRecord;

class CClientHunterItems {
public:
    static constexpr const char* kDisabledRefusal = "an item this match disables";
    static constexpr const char* kUnknownRefusal = "an item this host does not know";
    static constexpr const char* kTooManyRefusal = "more items than a hunter carries";
    static constexpr const char* kRemovedRefusal = "a use of an item the host removed";
    static constexpr const char* kEnteringRefusal = "an item placed or in use as its hunter enters";
    // How far from a hunter who enters the game his vehicle or horse may stand
    // (world units; it stands 5 m beside him).
    static constexpr float kEnteringHolderReach = 100.0f;

    // Screens the record's items and item states in place (above) against the
    // host's item profiles, the match's Disabled Items mask and the place where the
    // hunter enters (the record's X and Z); refuse hears the refusal of every item
    // dropped or held, the item named (NamedRefusal). The answer translates the
    // client's indexes.
    static CClientHunterItems Screen(CHunterInitData& record, const CDatabase& database,
                                     uint32_t disabledItems,
                                     const std::function<void(const std::string&)>& refuse);
    // A refusal of an item with the item's name: why ("<name>").
    static std::string NamedRefusal(const char* why, const std::string& item);

    // Whether every item was kept (the indexes stay as they are).
    bool KeepsAll() const { return m_keepsAll; }
    // A record of the client's hunter with its hand or item index in the host's
    // lists; false (the record goes no further) when it names an item dropped.
    bool TranslateRecord(EventStatusRecord& record) const;
    // A status of the client's hunter with its item in hand in the host's hand list.
    void TranslateStatus(CHunterStatus& status) const;

private:
    // One index of the client's list made the host's: -1 and indexes outside the
    // list stay; false for an item dropped.
    static bool Translate(const std::vector<int32_t>& list, int32_t* index);

    // Per index of the client's list, the host's index, or kDropped.
    static constexpr int32_t kDropped = -1;
    std::vector<int32_t> m_items;
    std::vector<int32_t> m_hand;
    bool m_keepsAll = true;
};

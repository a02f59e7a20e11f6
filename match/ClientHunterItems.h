#pragma once
// What one side takes of the items a hunter made on another side carries: a host of
// a client's hunter, a client of a hunter its host relays (the host's player's, or
// another client's as the host took it). The creation data lists items by name.
//
// A host keeps, in the client's order, the items it has a profile of and that the
// match's Disabled Items leave on, as many as a hunter carries, and drops the others
// with the state records that go with them (each reason logged once for the client
// and each item, the item named: "an item this match disables (\"BoltRifle2\")"):
//   "an item this match disables", "an item this host does not know",
//   "an item its hunter carries already", "more items of a kind than a hunter carries".
// A hunter carries what the twelve places of his equipment hold
// (CHunterInitData::kMostItems): two weapons (rifles, bows, crossbows), a scope for
// each, six optics, attractants, calls, maps and GPS, one ride (a vehicle or a
// horse) and one stand (a blind, a tripod or a tree stand); each item once, a scope
// at most twice. An item of a type no place takes is of a kind he carries none of.
// A client takes what its host took and leaves out only the items it has no profile
// of itself, with their state records ("an item this client does not know"): the
// host decides what a hunter may carry, and a player whose data lacks an item still
// plays beside the hunters who carry it.
//
// The state records go with the items as the hunter's own copy wrote them: one for
// each item whose type has one, in the items' order. An item the side knows takes
// the next record when it is of the item's type (as the hunter's copy pairs them);
// an item it does not know may have taken one of any type, and takes the next one
// exactly when the records left could not otherwise be paired with the items left
// (where either way fits, the items the side knows take the earlier records). A
// record list that no pairing fits is kept whole after the items kept, and the
// copy refuses it as a creation record that does not fit.
//
// A client makes its hunter as he enters the game, so the state records a host
// takes are those of a hunter entering: a vehicle or horse standing free within
// kEnteringHolderReach of where he starts (his copy puts it 5 m beside him), nothing
// placed or entered, no call sounding, no food put out. A record that claims more
// is made so ("an item placed or in use as its hunter enters", the item named): the
// host's copy keeps the item as it makes it. A hunter the host relays may have been
// in the game a while: a client takes his records as they come.
//
// The hunter's own copy carries every item it listed, so the indexes its records
// and statuses name count in its own lists: the side's copy takes them translated
// into its lists. A use, fire, reload, zoom or call whose hand index, and a shot,
// hit or item operation whose item index, names an item the side dropped goes no
// further (a host refuses it: "a use of an item the host removed"; a client passes
// it over: "a use of an item this client left out"); an item in hand that the side
// dropped leaves the copy's hands empty. -1 (empty hands) and indexes outside the
// hunter's lists (which name nothing on either side) pass unchanged.
//
// The hunter's hand list (its items used in hand) is worked out from the side's
// profiles; an item the side does not know is counted in it as one that may be
// taken in hand (nothing that travels says otherwise).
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
    static constexpr const char* kCarriedAlreadyRefusal = "an item its hunter carries already";
    static constexpr const char* kNoPlaceRefusal = "more items of a kind than a hunter carries";
    static constexpr const char* kRemovedRefusal = "a use of an item the host removed";
    static constexpr const char* kEnteringRefusal = "an item placed or in use as its hunter enters";
    static constexpr const char* kUnknownHereRefusal = "an item this client does not know";
    static constexpr const char* kLeftOutRefusal = "a use of an item this client left out";
    // How far from a hunter who enters the game his vehicle or horse may stand
    // (world units; it stands 5 m beside him).
    static constexpr float kEnteringHolderReach = 100.0f;

    // A host's screen: the record's items and item states screened in place (above)
    // against the host's item profiles, the match's Disabled Items mask and the
    // place where the hunter enters (the record's X and Z); refuse hears the refusal
    // of every item dropped or held, the item named (NamedRefusal). The answer
    // translates the client's indexes.
    static CClientHunterItems Screen(CHunterInitData& record, const CDatabase& database,
                                     uint32_t disabledItems,
                                     const std::function<void(const std::string&)>& refuse);
    // A client's screen of a hunter its host relays: only the items the client has
    // no profile of are left out, with their state records; refuse hears each, the
    // item named. The answer translates the host's indexes.
    static CClientHunterItems ScreenRelayed(CHunterInitData& record, const CDatabase& database,
                                            const std::function<void(const std::string&)>& refuse);
    // A refusal of an item with the item's name: why ("<name>").
    static std::string NamedRefusal(const char* why, const std::string& item);

    // Whether every item was kept (the indexes stay as they are).
    bool KeepsAll() const { return m_keepsAll; }
    // A record of the hunter with its hand or item index in the copy's lists; false
    // (the record goes no further) when it names an item dropped.
    bool TranslateRecord(EventStatusRecord& record) const;
    // What is logged of a record that names an item dropped (kRemovedRefusal on a
    // host, kLeftOutRefusal on a client).
    const char* DroppedUseRefusal() const { return m_droppedUse; }
    // A status of the hunter with its item in hand in the copy's hand list.
    void TranslateStatus(CHunterStatus& status) const;

private:
    // What a side drops and holds: a host the rules of its match, a client only
    // what it does not know.
    struct Rules {
        bool relayed = false;
        uint32_t disabledItems = 0;
    };
    static CClientHunterItems ScreenWith(CHunterInitData& record, const CDatabase& database,
                                         const Rules& rules,
                                         const std::function<void(const std::string&)>& refuse);
    // One index of the hunter's list made the copy's: -1 and indexes outside the
    // list stay; false for an item dropped.
    static bool Translate(const std::vector<int32_t>& list, int32_t* index);

    // Per index of the hunter's list, the copy's index, or kDropped.
    static constexpr int32_t kDropped = -1;
    std::vector<int32_t> m_items;
    std::vector<int32_t> m_hand;
    bool m_keepsAll = true;
    const char* m_droppedUse = kRemovedRefusal;
};

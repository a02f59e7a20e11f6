#pragma once
// CHunterShotPace: where the match is decided, the fire and reload records of another
// peer's hunter are taken no faster than this side's own copy of each weapon allows:
// its magazine (the profile's MaxLoad), its reload and its fire times (the time its
// RELOAD and USE programs take, and UseLatency).
//
// The pace: a fire or reload record waits while this copy of its weapon is busy
// (IsInUse: firing its last shot or reloading), and every later record of the
// hunter waits behind it, so a hit still follows its shot; records arrive as fast
// as the network brings them, and one that comes a little early waits its turn. A
// record that has waited kMostWait seconds since it came is dropped: the weapon
// could not have done it in the time the client had, so it is faster than the
// weapon. A record beyond kMostHeld waiting ones is dropped as well.
//
// The magazine: this side counts the rounds each weapon holds, apart from the count a
// record carries (which the weapon still takes, as on every copy). A reload adds
// the rounds this copy's RELOAD program loaded onto the count the record set
// (counted when the weapon is next fired or reloaded), up to MaxLoad; a fire
// record whose count says a round was loaded is a shot only while a round is
// counted, and takes it. A weapon starts with the rounds its copy has when first
// fired or reloaded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

class CHunterInventory;
class CHunterItem;
class EventStatusRecord;

class CHunterShotPace {
public:
    static constexpr float kMostWait = 5.0f;  // seconds of the match clock
    static constexpr size_t kMostHeld = 64;

    // ---- the pace
    // Whether a record must wait: records wait already, or it is a fire or reload
    // record whose hand index names a weapon of the inventory that is busy.
    bool MustWait(const EventStatusRecord& record, const CHunterInventory& inventory) const;
    // Keeps a copy of a record that must wait, from now (the match clock); false when
    // kMostHeld wait already, and the record is dropped.
    bool Hold(const EventStatusRecord& record, float now);
    // The first waiting record once it may go: its weapon is free, or it is no fire or
    // reload record. One that waited longer than kMostWait comes with *late set, to be
    // dropped. Null while the first one still waits, or when none does.
    std::unique_ptr<EventStatusRecord> TakeNext(const CHunterInventory& inventory, float now,
                                                bool* late);
    size_t GetHeldCount() const { return m_held.size(); }

    // ---- the magazine
    enum class Shot {
        kShot,     // a round was counted, and is taken
        kDry,      // the record's count says the weapon was empty: a click
        kNoRound,  // the record's count claims a round this side does not count
    };
    // A reload record of the weapon, count its count.
    void Reload(const CHunterItem& weapon, int32_t count);
    // A fire record of the weapon, count its count.
    Shot Fire(const CHunterItem& weapon, int32_t count);

private:
    struct Magazine {
        int32_t rounds = 0;
        int32_t reloadedFrom = -1;  // the count a reload set, until its rounds are counted
    };
    struct Held {
        std::unique_ptr<EventStatusRecord> record;
        float since = 0.0f;
    };

    // The weapon a fire or reload record names, null for other records.
    static const CHunterItem* WeaponOf(const EventStatusRecord& record,
                                       const CHunterInventory& inventory);
    // The weapon's magazine, its rounds of a finished reload counted.
    Magazine& Settled(const CHunterItem& weapon);

    std::deque<Held> m_held;
    std::map<int32_t, Magazine> m_magazines;
};

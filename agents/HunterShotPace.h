#pragma once
// CHunterShotPace: where the match is decided, the fire and reload records of another
// peer's hunter are taken no faster than this side's own copy of each weapon allows:
// its magazine (the profile's MaxLoad), its reload and its fire times (the time its
// RELOAD and USE programs take, and UseLatency); and a record that acts on an item
// in hand (a use, fire, reload, zoom or call) only for the item this copy has up in
// his hands (CHunterInventory::IsUpInHands): the copy changes items as his statuses
// say, at the pace of its own ramps, as an honest hunter's hands do.
//
// The pace: a record waits while this copy of its weapon is busy (IsInUse: firing
// its last shot or reloading), or while the hand item it names is not up in the
// copy's hands, and every later record of the hunter waits behind it, so a hit
// still follows its shot; records arrive as fast as the network brings them, and
// one that comes a little early (before the status that put its item in hand, or
// before the copy's ramp brought it up) waits its turn. A record that has waited
// kMostWait seconds since it came is dropped: the weapon could not have done it in
// the time the client had, or the item was never in the hunter's hands. A record
// beyond kMostHeld waiting ones is dropped as well.
//
// A fire record, and the projectile record of its shot going off, also wait until
// this side has a status the client sent at or after them (CHunterTimeline::Knows):
// the fire is handled with the hands and seat he fired with, and the shot's start
// is held to where his statuses before and after it put him; a status sent before
// a record may come after it. A status after it may be lost for good, and every
// record and status of his after it waits behind it meanwhile, so one whose
// status before it was sent no more than kMostStandWait before it (as the
// timeline counts the time: CHunterTimeline::SinceStatusBefore) waits
// kMostStandWait at most and goes on with what is known: that status holds its
// start close. One sent longer after his last status waits for a status after
// it, which alone can show where he was: an honest client sends his statuses all
// the time, so after a silence (a link gone quiet, statuses lost) the next comes
// with the record or soon after, and one who held his back loses nothing he is
// owed by waiting. It goes on without one only after kMostUnseenWait, when no
// status sent by then is still coming.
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

#include "agents/HunterTimeline.h"

class CHunterInventory;
class CHunterItem;
class EventStatusRecord;

class CHunterShotPace {
public:
    // Seconds of this side's game time (AgentGameTime).
    static constexpr float kMostWait = 5.0f;
    static constexpr float kMostStandWait = 1.0f;
    // The transport brings nothing later than this.
    static constexpr float kMostUnseenWait = CHunterTimeline::kMostLate;
    static constexpr size_t kMostHeld = 64;

    // ---- the pace
    // What holds a record back: nothing, its weapon (busy firing or reloading),
    // the item it names not being up in the hunter's hands, or (a fire or
    // projectile record) no status of the client's from when he fired.
    enum class Wait { kNone, kWeapon, kHand, kStand };
    static Wait WaitOf(const EventStatusRecord& record, const CHunterInventory& inventory,
                       const CHunterTimeline& timeline);
    // Whether a record must wait: records wait already, or WaitOf holds it.
    bool MustWait(const EventStatusRecord& record, const CHunterInventory& inventory,
                  const CHunterTimeline& timeline) const;
    // Keeps a copy of a record that must wait, from `now`, when it came; false when
    // kMostHeld wait already, and the record is dropped.
    bool Hold(const EventStatusRecord& record, double now);
    // The first waiting record once it may go (WaitOf holds it no longer, or it
    // waited for a status only, as long as above). One that waited longer than
    // kMostWait for its weapon or hand comes with *late set to what held it, to be
    // dropped (kNone otherwise). Null while the first one still waits, or when none
    // does.
    std::unique_ptr<EventStatusRecord> TakeNext(const CHunterInventory& inventory,
                                                const CHunterTimeline& timeline, double now,
                                                Wait* late);
    size_t GetHeldCount() const { return m_held.size(); }
    // The first waiting record, null when none waits.
    const EventStatusRecord* FirstHeld() const {
        return m_held.empty() ? nullptr : m_held.front().record.get();
    }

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
        double since = 0.0;  // when it came
    };

    // The weapon a fire or reload record names, null for other records.
    static const CHunterItem* WeaponOf(const EventStatusRecord& record,
                                       const CHunterInventory& inventory);
    // The weapon's magazine, its rounds of a finished reload counted.
    Magazine& Settled(const CHunterItem& weapon);

    std::deque<Held> m_held;
    std::map<int32_t, Magazine> m_magazines;
};

/*
 * Paces another peer's fire, reload and projectile records. Records that must wait queue in
 * arrival order, and only the first is ever released: once WaitOf no longer holds it, or once it
 * has waited its bound. A map keyed by item id counts the rounds this side believes each weapon
 * holds. A reload is noted and settled into that count at the weapon's next fire or reload.
 */
#include "agents/HunterShotPace.h"

#include <algorithm>

#include "agents/AgentEvents.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterTimeline.h"
#include "data/ItemResource.h"

const CHunterItem* CHunterShotPace::WeaponOf(const EventStatusRecord& record,
                                             const CHunterInventory& inventory) {
    // Only fire and reload records name a weapon; a use, zoom or call record yields null even when
    // it names a hand item.
    if (record.Kind != EventStatusRecord::kFire && record.Kind != EventStatusRecord::kReload)
        return nullptr;
    const CHunterItem* item = inventory.GetHandItem(record.HandIndex);
    return item && item->GetType(1) == kItemWeapon ? item : nullptr;
}

// A hand index that names no hand item (-1 empties the hands) acts on nothing that
// could be up, and is not held.
CHunterShotPace::Wait CHunterShotPace::WaitOf(const EventStatusRecord& record,
                                              const CHunterInventory& inventory,
                                              const CHunterTimeline& timeline) {
    // Checked first, so a record whose item is not up reports kHand even when its weapon is also
    // busy.
    if (record.NamesHandItem() && inventory.GetHandItem(record.HandIndex) &&
        !inventory.IsUpInHands(record.HandIndex))
        return Wait::kHand;
    const CHunterItem* weapon = WeaponOf(record, inventory);
    if (weapon && weapon->IsInUse())
        return Wait::kWeapon;
    // A projectile record has no weapon here, but it still waits for a status sent at or after it.
    if ((record.Kind == EventStatusRecord::kFire || record.Kind == EventStatusRecord::kProjectile) &&
        !timeline.Knows(record.Sent))
        return Wait::kStand;
    return Wait::kNone;
}

bool CHunterShotPace::MustWait(const EventStatusRecord& record, const CHunterInventory& inventory,
                               const CHunterTimeline& timeline) const {
    // Any held record blocks every later one, so the hunter's records stay in order.
    return !m_held.empty() || WaitOf(record, inventory, timeline) != Wait::kNone;
}

bool CHunterShotPace::Hold(const EventStatusRecord& record, double now) {
    // With kMostHeld records already waiting, the new one is refused and the caller drops it.
    if (m_held.size() >= kMostHeld)
        return false;
    m_held.push_back({std::make_unique<EventStatusRecord>(record), now});
    return true;
}

std::unique_ptr<EventStatusRecord> CHunterShotPace::TakeNext(const CHunterInventory& inventory,
                                                             const CHunterTimeline& timeline,
                                                             double now, Wait* late) {
    *late = Wait::kNone;
    if (m_held.empty())
        return nullptr;
    Held& first = m_held.front();
    if (const Wait wait = WaitOf(*first.record, inventory, timeline); wait != Wait::kNone) {
        const double waited = now - first.since;
        if (wait == Wait::kStand) {
            // Example: a record held 1.5 s whose preceding status was sent 0.4 s before it goes on
            // without a later status, since 1.5 exceeds kMostStandWait; had that status been 3 s
            // earlier, it would wait for kMostUnseenWait.
            const float since = timeline.SinceStatusBefore(first.record->Sent, first.since);
            if (!(waited > (since <= kMostStandWait ? kMostStandWait : kMostUnseenWait)))
                return nullptr;
        } else {
            // A weapon or hand wait releases only after kMostWait, marked late so the caller drops
            // the record; an expired stand wait returns with late left kNone.
            if (!(waited > kMostWait))
                return nullptr;
            *late = wait;
        }
    }
    std::unique_ptr<EventStatusRecord> record = std::move(first.record);
    m_held.pop_front();
    return record;
}

CHunterShotPace::Magazine& CHunterShotPace::Settled(const CHunterItem& weapon) {
    const CItemResource* profile = weapon.GetProfile();
    // A missing profile, or a negative MaxLoad, gives a cap of 0.
    const int32_t most = std::max(profile ? profile->GetMaxLoad() : 0, 0);
    auto [it, added] = m_magazines.try_emplace(weapon.GetId());
    Magazine& magazine = it->second;
    // Only a new entry seeds from the weapon's current count; later calls keep this side's own
    // tally.
    if (added)
        magazine.rounds = std::clamp(weapon.GetBulletCount(), 0, most);
    // Example: a reload set reloadedFrom to 2 and the copy now holds 5, so 3 rounds are added,
    // capped at most, and the pending reload is cleared.
    if (magazine.reloadedFrom >= 0) {
        const int32_t loaded = std::max(weapon.GetBulletCount() - magazine.reloadedFrom, 0);
        magazine.rounds = std::min(magazine.rounds + loaded, most);
        magazine.reloadedFrom = -1;
    }
    return magazine;
}

void CHunterShotPace::Reload(const CHunterItem& weapon, int32_t count) {
    Settled(weapon).reloadedFrom = std::max(count, 0);
}

CHunterShotPace::Shot CHunterShotPace::Fire(const CHunterItem& weapon, int32_t count) {
    Magazine& magazine = Settled(weapon);
    // The click check comes after Settled, so a pending reload is counted even on a dry fire.
    if (count <= 0)
        return Shot::kDry;
    if (magazine.rounds <= 0)
        return Shot::kNoRound;
    --magazine.rounds;
    return Shot::kShot;
}

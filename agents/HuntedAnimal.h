#pragma once
// CHuntedAnimal: an animal as the hunter that shoots it sees it. The animal agents
// (animals/, kind 3 and its species) implement this class beside CMovableAgent;
// the hunter finds an animal by its reference and asks it through AsHuntedAnimal,
// which answers null for every agent that is not an animal.
#include <cstdint>

#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAgent;
struct TrophyRecord;

class CHuntedAnimal {
public:
    // The life status: alive, dying, dead.
    enum LifeStatus : int32_t { kAlive = 0, kDying = 1, kDead = 2 };

    virtual ~CHuntedAnimal() = default;

    // A weapon's hit on the animal, on the side that decides the match: the shooting
    // hunter, its weapon's item index, the distance (metres), the kill zone (0..2),
    // the hit point and direction, the hit value and the hit reaction (0..4).
    // Non-zero when applied.
    virtual int ApplyHit(const CObjectRef& shooter, int weaponIndex, float distance, int zone,
                         const vec3& point, const vec3& direction, float hitValue,
                         int hitReaction) = 0;
    // The trophy of the dead animal, taken by `shooter`; non-zero when filled.
    virtual int FillKillRecord(TrophyRecord* record, const CObjectRef& shooter) = 0;
    virtual int GetLifeStatus() const = 0;
    // The animal's own test that it is still in the world to be taken.
    virtual int IsPresent() const { return 1; }
    // The hunter whose shot killed it (invalid while alive).
    virtual CObjectRef GetKiller() const = 0;
    // The animal's profile: protected (never to be shot) and counted (a game animal
    // under the bag limits).
    virtual int IsProtected() const = 0;
    virtual int IsCounted() const = 0;
    virtual int IsAntlered() const = 0;
    // How deep in water it stands (above 1.0: taken on water).
    virtual float GetWaterValue() const = 0;
};

// The animal behind an agent (its kind at depth 2 is Animal), null otherwise.
CHuntedAnimal* AsHuntedAnimal(CAgent* agent);

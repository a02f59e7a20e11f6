#pragma once
// CShotTarget: an agent that a bullet or an arrow can hit and that answers the hit
// itself (the animals). A shot compares every animal agent of the match (type 3 at
// depth 2) that is a CShotTarget with the object its ray hit; the one whose object
// it is receives the hit on the shooter's side.
#include "engine/core/Math.h"
#include "world/HitMarkReceiver.h"

class CWeaponItem;
struct CSceneHit;

class CShotTarget {
public:
    virtual ~CShotTarget() = default;

    // Non-zero when the engine object of this id is (part of) the target.
    virtual int OwnsObject(int objectId) const = 0;
    // Resolves a hit: the weapon that shot, the engine's impact record, where the
    // shooter stood and the segment of the shot (or of the arrow's last flight step)
    // that hit.
    virtual void ResolveHitPoint(CWeaponItem& weapon, const CSceneHit& impact,
                                 const vec3& shooterPosition, const vec3& segmentStart,
                                 const vec3& segmentEnd) = 0;
    // Non-zero when a hit shows blood and sounds on the body.
    virtual int HasHitEffect() const = 0;
};

#pragma once
// What a bullet or an arrow reached, and the answers to it that bullets and arrows
// share: the kind of thing hit (the level, an animal, a hunter, a bottle, anything
// else), the hit handed to an animal or reported for a hunter or a bottle on the
// shooter's side, and the splash where the shot met water.
#include "engine/core/Math.h"
#include "engine/world/Queries.h"

class C3DObject;
class CAgent;
class CItemOwner;
class CWeaponItem;

struct CShotImpact {
    enum Kind : int {
        kLevel = 0,
        kAnimal = 1,
        kHunter = 2,
        kOther = 3,  // trees and every other object
        kBottle = 4,
        kKindCount = 5,
    };
    // The helper point that marks a shooting target.
    static constexpr const char* kTargetHelper = "@Target";

    int kind = kOther;
    CAgent* agent = nullptr;      // the agent hit (kinds 0, 1, 2, 4), else null
    C3DObject* object = nullptr;  // the object the ray reached; null for the ground
    CSceneHit hit;

    // Classifies the last hit of the world's scene query against the owner's match.
    static CShotImpact Classify(CItemOwner& owner, const CSceneHit& hit);
    // On the shooter's side: an animal resolves the hit, a hunter hit (while the
    // match lets it be reported) or a bottle hit goes out as a record of the owner.
    void Answer(CWeaponItem& weapon, const vec3& shooterPosition, const vec3& segmentStart,
                const vec3& segmentEnd) const;
    // A splash where the segment met water at the impact's place, if it did ("***
    // WATER HIT"); true when it splashed.
    bool CheckWater(CItemOwner& owner, const vec3& segmentStart) const;
    // Whether the object hit is a shooting target.
    bool IsTarget() const;
    // Whether an animal hit shows its effects.
    bool ShowsHitEffect() const;
};

#pragma once
// CHitMarks: what a bullet or an arrow leaves where it strikes the world, by what the
// scene query hit. Animals and hunters are not marked here: an animal's wound marks
// come from its own hit resolution, which stores them in the animal's frame
// (CHitMarksBehavior::PlaceHitMark in compute-only mode).
//
//   water      the impact lies under a water surface: a splash where the shot's
//              segment crosses the surface (the shooter's SplashInWater)
//   decal      an object that keeps hit marks (a target, a train car, a car): the
//              weapon's target mark pressed on at the impact, along the shot
//   dust       the ground, or a level object without marks: a puff of dust
//              oriented by the surface, gone after a few seconds
//   wood       a tree or any other object: nothing stays (the weapon's sound is
//              all it makes)
#include "engine/core/Math.h"
#include "engine/world/Queries.h"

class CLevel;
class CLog;
class CMovableAgent;
class CWorldServices;

enum HitMarkKind : int {
    kHitMarkNone = 0,
    kHitMarkDecal = 1,
    kHitMarkDust = 2,
    kHitMarkWood = 3,
    kHitMarkSplash = 4,
};

class CHitMarks {
public:
    static constexpr const char* kDustParticles = "Data\\CommonFX\\BulletHit\\HitDust.par";
    // Seconds a dust puff stays.
    static constexpr float kDustSeconds = 2.0f;
    // Size of a mark on a target.
    static constexpr float kTargetMarkSize = 0.5f;

    // The world makes the effects; level (may be null) answers the water.
    CHitMarks(CWorldServices& world, CLevel* level) : m_world(world), m_level(level) {}

    // Leaves the mark of a shot whose segment from `start` hit `hit`, and answers its
    // kind. markTexture is the weapon's first target mark (a loaded texture; null or
    // empty: targets take no decal); shooter (may be null) makes the splash.
    int Mark(const vec3& start, const CSceneHit& hit, const char* markTexture,
             CMovableAgent* shooter);

    // The water surface over the impact's x and z when the impact lies under it;
    // false when there is no water there or the impact is above it.
    bool IsUnderWater(const vec3& impact, float* surface) const;
    // Where the segment from start to impact crosses the surface height w: the
    // impact itself when both lie at one height, else the point along the segment
    // at w (its height w - 0.1, just under the surface).
    static vec3 WaterCrossing(const vec3& start, const vec3& impact, float w);

private:
    int MarkObject(const vec3& start, const CSceneHit& hit, const char* markTexture);
    void MakeDust(const CSceneHit& hit);

    CWorldServices& m_world;
    CLevel* m_level;
};

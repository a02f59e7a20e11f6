/*
 * Decides what a shot leaves where it strikes, and makes it. Mark tests for water first, using the
 * level's terrain heights at the impact, then branches on the hit type. Terrain makes dust;
 * objects go to MarkObject, which presses a decal on objects that keep hit marks, makes dust on
 * other level objects, and leaves nothing otherwise.
 */
#include "world/HitMarks.h"

#include <cmath>
#include <memory>

#include "agents/FPSBody.h"
#include "agents/MovableAgent.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "world/HitMarksBehavior.h"
#include "world/TimedEffect.h"

bool CHitMarks::IsUnderWater(const vec3& impact, float* surface) const {
    if (!m_level || !IsFiniteVector(impact))
        return false;
    // Height 0 is used as the ground and height 1 as the water; water counts only where it lies
    // above the ground and the impact is at or below it.
    const float ground = m_level->GetTerrainHeight(impact.x, impact.z, 0);
    const float water = m_level->GetTerrainHeight(impact.x, impact.z, 1);
    if (!(water > ground) || impact.y > water)
        return false;
    *surface = water;
    return true;
}

vec3 CHitMarks::WaterCrossing(const vec3& start, const vec3& impact, float w) {
    if (start.y == impact.y)
        return impact;
    // t is the fraction of the segment at which height w is reached; start y 10, impact y 0 and w
    // 4 give t = 0.6.
    const float t = (start.y - w) / (start.y - impact.y);
    vec3 at = start + (impact - start) * t;
    // The splash point sits 0.1 under the surface; a non-finite result falls back to the impact.
    at.y = w - 0.1f;
    return IsFiniteVector(at) ? at : impact;
}

int CHitMarks::Mark(const vec3& start, const CSceneHit& hit, const char* markTexture,
                    CMovableAgent* shooter) {
    if (hit.type == kHitNone)
        return kHitMarkNone;
    float surface = 0.0f;
    if (IsUnderWater(hit.point, &surface)) {
        m_world.Log().Debug("*** WATER HIT");
        vec3 crossing = WaterCrossing(start, hit.point, surface);
        if (shooter)
            shooter->SplashInWater(1, 1, &crossing);
        return kHitMarkSplash;
    }
    switch (hit.type) {
        case kHitTerrain:
            MakeDust(hit);
            return kHitMarkDust;
        case kHitObject:
            return MarkObject(start, hit, markTexture);
        // Hit types other than terrain and object make nothing and are reported as wood.
        default:
            return kHitMarkWood;
    }
}

int CHitMarks::MarkObject(const vec3& start, const CSceneHit& hit, const char* markTexture) {
    C3DObject* object = m_world.GetObject(hit.objectId);
    if (CHitMarksBehavior* marks = GetHitMarks(object)) {
        const vec3 along = hit.point - start;
        // A decal needs a non-empty texture and a shot of some length; without them nothing is
        // placed, but the hit is still reported as a decal.
        if (markTexture && markTexture[0] && Vec3Length(along) > 0.0f)
            marks->PlaceHitMark(markTexture, hit.point, Vec3Normalize(along), -1, kTargetMarkSize,
                                1.0f, 0, nullptr, nullptr, 0);
        return kHitMarkDecal;
    }
    // A missing object, or one the level does not hold, gets nothing and counts as wood.
    if (object && m_level && m_level->HasObject(object->GetId())) {
        MakeDust(hit);
        return kHitMarkDust;
    }
    return kHitMarkWood;
}

void CHitMarks::MakeDust(const CSceneHit& hit) {
    mat3 frame;
    // A zero normal falls back to straight up for the dust's frame.
    CreateUVNFromVector(&frame, hit.normal == vec3() ? vec3(0.0f, 1.0f, 0.0f) : hit.normal);
    const int id = m_world.CreateObject(kDustParticles, hit.point, frame);
    // The timed effect is released from its unique_ptr and handed to the dust object as its
    // behaviour, to end the puff after kDustSeconds.
    if (C3DObject* dust = m_world.GetObject(id))
        dust->SetBehavior(std::make_unique<CTimedEffect>(m_world, kDustSeconds).release());
}

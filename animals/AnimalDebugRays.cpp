/*
 * Keeps debug ray objects in the world by id, with -1 meaning none. PlaceRay creates an object on
 * first use and otherwise moves the existing one, turning it along the segment. ShowPath rebuilds
 * the path rays on each call, ShowSteering reuses its three ids across frames, and Clear releases
 * them all.
 */
#include "animals/AnimalDebugRays.h"

#include <cmath>

#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

void CAnimalDebugRays::PlaceRay(CWorldServices& world, int* id, const char* file, const vec3& from,
                                const vec3& to, bool scaled) {
    const vec3 along = to - from;
    const float length = Vec3Length(along);
    // The negated test also catches a NaN length; a rejected segment leaves any existing ray
    // untouched.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    mat3 frame;
    CreateUVNFromVector(&frame, along);
    C3DObject* ray = *id >= 0 ? world.GetObject(*id) : nullptr;
    if (!ray) {
        *id = world.CreateObject(file, from, frame);
        ray = *id >= 0 ? world.GetObject(*id) : nullptr;
        // A created id that does not resolve to an object is reset to -1, so the next call tries
        // again.
        if (!ray) {
            *id = -1;
            return;
        }
    }
    ray->SetPosition(from);
    ray->SetOrientation(frame);
    ray->SetScale(scaled ? length : 1.0f);
}

void CAnimalDebugRays::ShowPath(CWorldServices& world, const std::vector<CPathPoint>& path) {
    for (int id : m_path) world.ReleaseObject(id);
    m_path.clear();
    // Starting at 1 pairs each point with the one before it, so n points give n-1 rays.
    for (size_t i = 1; i < path.size(); ++i) {
        int id = -1;
        PlaceRay(world, &id, kPathRay, path[i - 1].position, path[i].position, true);
        if (id >= 0)
            m_path.push_back(id);
    }
}

void CAnimalDebugRays::ShowSteering(CWorldServices& world, const vec3& from, const vec3& wanted,
                                    const vec3& moving, const vec3& point, const vec3& next) {
    PlaceRay(world, &m_wanted, kWantedRay, from, from + wanted * kRayLength, true);
    PlaceRay(world, &m_moving, kMovingRay, from, from + moving * kRayLength, true);
    PlaceRay(world, &m_point, kPointRay, point, next, false);
}

void CAnimalDebugRays::Clear(CWorldServices* world) {
    for (int* id : {&m_wanted, &m_moving, &m_point}) {
        if (world && *id >= 0)
            world->ReleaseObject(*id);
        *id = -1;
    }
    if (world)
        for (int id : m_path) world->ReleaseObject(id);
    m_path.clear();
}

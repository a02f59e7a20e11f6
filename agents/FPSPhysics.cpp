/*
 * Owns every body in a map ordered by id and passes the walkers' collision and height queries on
 * to the level. Ids come from a counter, and each destroying call bumps the removal count that
 * callers check before reusing a body pointer.
 */
#include "agents/FPSPhysics.h"

#include <cmath>
#include <utility>

#include "agents/FPSBody.h"
#include "engine/world/Level.h"
#include "engine/world/Queries.h"
#include "engine/world/Terrain.h"

CFPSPhysics::CFPSPhysics() = default;

CFPSPhysics::~CFPSPhysics() {
    RemoveAllBodies();
}

int CFPSPhysics::AddNewBody(std::unique_ptr<CFPSBody> body) {
    if (!body)
        return -1;
    // The counter only grows, so an id stays unique even after its body is removed.
    const int id = m_nextBodyId++;
    body->m_id = id;
    m_bodies[id] = std::move(body);
    return id;
}

void CFPSPhysics::RemoveBody(int id) {
    if (m_bodies.erase(id) != 0)
        ++m_removals;
}

void CFPSPhysics::RemoveAllBodies() {
    // One bump covers the whole clear, and there is none when nothing is destroyed.
    if (!m_bodies.empty())
        ++m_removals;
    m_bodies.clear();
}

CFPSBody* CFPSPhysics::FindBody(int id) const {
    auto it = m_bodies.find(id);
    return it == m_bodies.end() ? nullptr : it->second.get();
}

void CFPSPhysics::StepAll(float dt) {
    for (auto& entry : m_bodies)
        entry.second->Step(dt);
}

CCollisionQueryResult* CFPSPhysics::RayQuery(const vec3& from, const vec3& to, int filterA,
                                             int filterB, int filterC) {
    if (!m_level)
        return nullptr;
    // QueryCollision takes only the first two filters, so the third is set on the level before
    // every query.
    m_level->SetCollisionFilter(filterC);
    return m_level->QueryCollision(from, to, filterA, filterB);
}

float CFPSPhysics::GetTerrainHeight(float x, float z, int withWater, vec3* normal) const {
    // The normal is written first, so even the early return below leaves it straight up.
    if (normal)
        *normal = vec3(0.0f, 1.0f, 0.0f);
    if (!m_level || !m_level->GetTerrain() || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    if (!normal)
        return m_level->GetTerrainHeight(x, z, withWater);
    return m_level->GetTerrain()->GetHeightAndNormal(x, z, normal, withWater);
}

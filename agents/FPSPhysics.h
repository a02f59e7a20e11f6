#pragma once
// CFPSPhysics: the physics world of a match. It keeps the world parameters
// (gravity, the optional walls around the world), owns every body by its id and
// answers the collision queries of the walkers against the level.
//
// Units: positions in world units (decimetres), angles in degrees, times in
// seconds.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Math.h"

class CFPSBody;
class CLevel;
class CCollisionQueryResult;

// The world parameters, read and written as one block.
struct CFPSWorldParameters {
    float Gravity = 100.0f;
    // Non-zero: the four planes x = +-HalfSizeX and z = +-HalfSizeZ are walls for the
    // walkers that use them.
    int32_t WorldWalls = 0;
    float HalfSizeX = 10240.0f;
    float HalfSizeZ = 10240.0f;
};

class CFPSPhysics {
public:
    CFPSPhysics();
    ~CFPSPhysics();
    CFPSPhysics(const CFPSPhysics&) = delete;
    CFPSPhysics& operator=(const CFPSPhysics&) = delete;

    void GetWorldParameters(CFPSWorldParameters* out) const { *out = m_parameters; }
    void SetWorldParameters(const CFPSWorldParameters& parameters) { m_parameters = parameters; }
    const CFPSWorldParameters& Parameters() const { return m_parameters; }

    // The engine level the bodies collide with and stand on; null while no level is
    // created (walkers then find nothing to stand on, simple movers take height 0).
    void SetLevel(CLevel* level) { m_level = level; }
    CLevel* GetLevel() const { return m_level; }

    // Takes the body, gives it the next id (ids are never reused within a world) and
    // answers that id; -1 for a null body.
    int AddNewBody(std::unique_ptr<CFPSBody> body);
    // Destroys the body of that id; an unknown id does nothing.
    void RemoveBody(int id);
    void RemoveAllBodies();
    // The body of that id, null when there is none.
    CFPSBody* FindBody(int id) const;
    int GetBodyCount() const { return static_cast<int>(m_bodies.size()); }
    // Changes whenever a body is destroyed: a body found before stays valid while it
    // does not change (bodies never move, and ids are never reused).
    uint64_t GetRemovalCount() const { return m_removals; }
    // Steps every body by dt in id order (tools and benchmarks; a match steps each body
    // from its agent).
    void StepAll(float dt);

    // The collision query of the box spanned by from and to: filterA is an object id to
    // leave out (-1 none), filterB non-zero takes the ground, filterC (the level's
    // collision filter) non-zero takes objects and trees. Null without a level; the
    // caller releases the result with ReleaseCQR.
    CCollisionQueryResult* RayQuery(const vec3& from, const vec3& to, int filterA, int filterB,
                                    int filterC);
    // The level's terrain height at (x, z) (withWater: a water surface above the ground
    // counts), and its ground normal when normal is not null; 0.0 and straight up
    // without a level or for a position that is not a number.
    float GetTerrainHeight(float x, float z, int withWater, vec3* normal = nullptr) const;

private:
    CFPSWorldParameters m_parameters;
    CLevel* m_level = nullptr;
    int32_t m_nextBodyId = 0;
    std::map<int, std::unique_ptr<CFPSBody>> m_bodies;
    uint64_t m_removals = 0;
};

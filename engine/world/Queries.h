#pragma once
// Geometric queries of the world: the collision query of a box (its triangles with
// normals, walked as triangle sets and tested by ray), sphere and circle traces,
// the closest point of a segment, and the scene segment/ray query object.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;
class CWorldServices;

struct CQRTriangle {
    vec3 v[3];
    vec3 normal;  // unit; terrain normals face up, object normals face out of their box
};

// What a query hit.
enum QueryHitType : int {
    kHitNone = 0,
    kHitTerrain = 1,
    kHitObject = 2,
    kHitTree = 3,
};

// One set of triangles of a collision query result: all from one source.
struct CQRTriangleSet {
    int type = kHitNone;  // kHitTerrain, kHitObject or kHitTree
    int objectId = -1;    // the object's id for kHitObject, -1 otherwise
    int mesh = -1;        // the object's mesh, -1 otherwise
    int tree = -1;        // the tree's index for kHitTree, -1 otherwise
    std::vector<CQRTriangle> triangles;
};

// The triangles of the world inside a box, as answered by CLevel::QueryCollision.
// The caller owns it and gives it back with ReleaseCQR.
class CCollisionQueryResult {
public:
    // The sets found (i in 0 .. count - 1), all their triangles, and the box asked.
    int GetSetCount() const { return static_cast<int>(m_sets.size()); }
    const CQRTriangleSet& GetSet(int i) const { return m_sets[static_cast<size_t>(i)]; }
    int GetTriangleCount() const;
    const vec3& GetBoxMin() const { return m_min; }
    const vec3& GetBoxMax() const { return m_max; }

    // Used by the query that fills the result.
    CQRTriangleSet& AddSet(int type, int objectId, int mesh, int tree);
    void SetBox(const vec3& mn, const vec3& mx) {
        m_min = mn;
        m_max = mx;
    }

private:
    std::vector<CQRTriangleSet> m_sets;
    vec3 m_min, m_max;
};

// A ray from start along dir (any length, not zero) against every triangle of the
// result, up to maxDistance. Non-zero on a hit: the nearest hit point, the hit
// triangle's normal and the distance from start. The outputs may be null.
int RaytraceCQR(const CCollisionQueryResult* cqr, const vec3& start, const vec3& dir,
                float maxDistance, vec3* hitPoint, vec3* hitNormal, float* distance);
// Frees a collision query result (null is allowed).
void ReleaseCQR(CCollisionQueryResult* cqr);

// Many rays of one direction against one query result (a walker's ground probes
// through a step): each Trace answers exactly what RaytraceCQR answers for the
// same ray, with the parts of every triangle's test that depend only on the
// triangle and the direction worked out once, when the first ray is traced.
// The query result must outlive it unchanged.
class CPreparedRayCQR {
public:
    CPreparedRayCQR() = default;
    CPreparedRayCQR(const CCollisionQueryResult* cqr, const vec3& dir) { Reset(cqr, dir); }
    // Another query result or direction (null: every trace misses).
    void Reset(const CCollisionQueryResult* cqr, const vec3& dir);
    int Trace(const vec3& start, float maxDistance, vec3* hitPoint, vec3* hitNormal,
              float* distance);

private:
    struct Edges {
        vec3 a, e1, e2, p;
        float inv;
        const CQRTriangle* triangle;
    };
    void Prepare();

    const CCollisionQueryResult* m_cqr = nullptr;
    vec3 m_dir;
    vec3 m_unit;
    bool m_prepared = false;
    std::vector<Edges> m_edges;  // the triangles a ray can hit, in the result's order
};

// A ray from start along dir against a sphere. Non-zero on a hit with *t the
// parameter of the entry point (start + dir x t; the distance when dir is a unit
// vector). *t <= 0 only when start lies inside the sphere or on it; a sphere
// wholly behind the start is no hit. A zero dir hits only from inside.
int SphereRaytrace(const vec3& start, const vec3& dir, const vec3& centre, float radius, float* t);
// The same on the ground plane: x and z only, the circle of radius about centre.
int CircleRaytrace(const vec3& start, const vec3& dir, const vec3& centre, float radius, float* t);
// The point of the segment a-b nearest to p.
inline vec3 GetClosestPointOnLine(const vec3& a, const vec3& b, const vec3& p) {
    // Inline: the walker asks it for every wall triangle its probes cut.
    const vec3 ab = b - a;
    const float len2 = Vec3Dot(ab, ab);
    if (!(len2 > 0.0f))
        return a;
    float t = Vec3Dot(p - a, ab) / len2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (std::isnan(t))
        t = 0.0f;
    return a + ab * t;
}
// Distance from p to the segment a-b.
float DistanceToSegment(const vec3& a, const vec3& b, const vec3& p);

// The hit record of a scene query.
struct CSceneHit {
    int type = kHitNone;
    vec3 point;
    vec3 normal;
    float distance = 0.0f;  // from the segment's start
    int objectId = -1;      // the hit object (kHitObject), else -1
    int mesh = -1;          // the hit object's mesh, else -1
    int tree = -1;          // the hit tree (kHitTree), else -1
};

// The engine's scene query object, taken from the engine interface object
// (CWorldServices::GetSceneQuery). Use: Reset, SetMode, SetScene (or leave the
// active scene), IgnoreObject for each object to leave out, then TestSegment.
// Modes: 1 tests the terrain and object boxes (camera rays); 2 also tests trees
// (shots). The second setting of mode 2, when 1, stops at the nearest hit (always
// the case here) and is kept for the caller. An ignored object takes its linked
// children with it.
class CSceneQuery {
public:
    // Made by the world services (one per engine).
    explicit CSceneQuery(CWorldServices& world) : m_world(world) {}

    // Back to mode 1 on the active scene with nothing ignored and no hit.
    void Reset();
    // The mode (1 or 2, see above) and its setting.
    void SetMode(int mode, int setting = 0);
    int GetMode() const { return m_mode; }
    int GetSetting() const { return m_setting; }
    // The scene whose level and objects are tested (-1: the active scene).
    void SetScene(int sceneId) { m_scene = sceneId; }
    // Leaves an object (by id or pointer; null is ignored) out of the tests.
    void IgnoreObject(int objectId);
    void IgnoreObject(const C3DObject* object);
    // Non-zero when the segment from-to hits; the hit is then in GetHit().
    int TestSegment(const vec3& from, const vec3& to);
    const CSceneHit& GetHit() const { return m_hit; }
    float GetHitDistance() const { return m_hit.distance; }  // from the segment's start
    // The impact point of the last hit.
    const vec3& GetImpactPoint() const { return m_hit.point; }

private:
    CWorldServices& m_world;
    int m_mode = 1;
    int m_setting = 0;
    int m_scene = -1;
    std::vector<int> m_ignored;
    CSceneHit m_hit;
};

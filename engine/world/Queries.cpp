/*
 * Answers geometric queries over collision query results and over a scene. The ray traces over a
 * result walk every triangle of every set, keep the nearest hit and report it through AnswerHit.
 * CPreparedRayCQR splits that same ray-triangle test into two parts: a per-triangle part, built
 * once on the first Trace after Reset, and a per-start part, run on each Trace. The sphere and
 * circle traces share one quadratic solver. CSceneQuery::TestSegment measures every hit as a
 * fraction of its segment: first the level's terrain (and trees in mode 2), then the collision
 * boxes of objects, keeping the smallest fraction.
 */
#include "engine/world/Queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "engine/world/detail/WorldGeometry.h"

int CCollisionQueryResult::GetTriangleCount() const {
    int n = 0;
    for (const auto& s : m_sets) n += static_cast<int>(s.triangles.size());
    return n;
}

CQRTriangleSet& CCollisionQueryResult::AddSet(int type, int objectId, int mesh, int tree) {
    m_sets.emplace_back();
    CQRTriangleSet& s = m_sets.back();
    s.type = type;
    s.objectId = objectId;
    s.mesh = mesh;
    s.tree = tree;
    return s;
}

namespace {

// A ray trace's answer: 1 with the nearest triangle's point, normal and distance
// where asked, or 0 when it met none.
int AnswerHit(const CQRTriangle* hit, const vec3& point, float best, vec3* hitPoint,
              vec3* hitNormal, float* distance) {
    if (!hit)
        return 0;
    if (hitPoint)
        *hitPoint = point;
    if (hitNormal)
        *hitNormal = hit->normal;
    if (distance)
        *distance = best;
    return 1;
}

}  // namespace

int RaytraceCQR(const CCollisionQueryResult* cqr, const vec3& start, const vec3& dir,
                float maxDistance, vec3* hitPoint, vec3* hitNormal, float* distance) {
    // The negated comparison also refuses a NaN maxDistance.
    if (!cqr || !Vec3Finite(start) || !Vec3Finite(dir) || !(maxDistance >= 0.0f))
        return 0;
    const vec3 unit = Vec3Normalize(dir);
    if (unit == vec3())
        return 0;
    // best stays infinite and hit stays null when nothing is met, so AnswerHit answers 0. The
    // trace runs along the unit direction, so best is a true distance whatever the length of dir:
    // with dir (0,0,2) and a hit at 3, the point is start + (0,0,3).
    float best = std::numeric_limits<float>::infinity();
    const CQRTriangle* hit = nullptr;
    for (int s = 0; s < cqr->GetSetCount(); ++s) {
        for (const CQRTriangle& t : cqr->GetSet(s).triangles) {
            float tt;
            // The strict comparison keeps the earlier triangle when two are equally near.
            if (RayTriangle(start, unit, t.v[0], t.v[1], t.v[2], maxDistance, &tt) && tt < best) {
                best = tt;
                hit = &t;
            }
        }
    }
    return AnswerHit(hit, start + unit * best, best, hitPoint, hitNormal, distance);
}

void ReleaseCQR(CCollisionQueryResult* cqr) {
    delete cqr;
}

void CPreparedRayCQR::Reset(const CCollisionQueryResult* cqr, const vec3& dir) {
    m_cqr = cqr;
    m_dir = dir;
    // Only clears the prepared edges; the next Trace rebuilds them, so a new direction or result
    // always needs Reset.
    m_prepared = false;
    m_edges.clear();
}

// The first half of RayTriangle for every triangle: its edges, the direction
// crossed with the second edge and the inverse of the determinant; triangles
// parallel to the direction (which no ray of it hits) are left out.
void CPreparedRayCQR::Prepare() {
    // Set before the early return, so invalid input is not re-examined on every trace; m_edges
    // then stays empty and every trace misses.
    m_prepared = true;
    m_unit = Vec3Normalize(m_dir);
    if (!m_cqr || !Vec3Finite(m_dir) || m_unit == vec3())
        return;
    for (int s = 0; s < m_cqr->GetSetCount(); ++s) {
        for (const CQRTriangle& t : m_cqr->GetSet(s).triangles) {
            Edges e;
            e.a = t.v[0];
            e.e1 = t.v[1] - t.v[0];
            e.e2 = t.v[2] - t.v[0];
            e.p = Vec3Cross(m_unit, e.e2);
            const float det = Vec3Dot(e.e1, e.p);
            // A near-zero determinant means the triangle lies along the direction, so it is
            // dropped once instead of on every trace.
            if (std::fabs(det) < 1e-12f)
                continue;
            e.inv = 1.0f / det;
            e.triangle = &t;
            m_edges.push_back(e);
        }
    }
}

int CPreparedRayCQR::Trace(const vec3& start, float maxDistance, vec3* hitPoint, vec3* hitNormal,
                           float* distance) {
    if (!m_prepared)
        Prepare();
    // start and maxDistance change per trace, so these checks run each time even after
    // preparation.
    if (!m_cqr || !Vec3Finite(start) || !Vec3Finite(m_dir) || !(maxDistance >= 0.0f) ||
        m_unit == vec3())
        return 0;
    float best = std::numeric_limits<float>::infinity();
    const CQRTriangle* hit = nullptr;
    for (const Edges& e : m_edges) {
        // The second half of RayTriangle, step for step.
        const vec3 s = start - e.a;
        const float u = Vec3Dot(s, e.p) * e.inv;
        // The 1e-6 slack lets rays that run exactly along a shared edge still hit one of the
        // triangles.
        if (u < -1e-6f || u > 1.0f + 1e-6f)
            continue;
        const vec3 q = Vec3Cross(s, e.e1);
        const float v = Vec3Dot(m_unit, q) * e.inv;
        if (v < -1e-6f || u + v > 1.0f + 1e-6f)
            continue;
        const float tt = Vec3Dot(e.e2, q) * e.inv;
        // Triangles behind the start or beyond maxDistance are not hit.
        if (tt < 0.0f || tt > maxDistance)
            continue;
        if (tt < best) {
            best = tt;
            hit = e.triangle;
        }
    }
    return AnswerHit(hit, start + m_unit * best, best, hitPoint, hitNormal, distance);
}

namespace {

// Shared by the sphere and circle traces: |start + dir t - centre| = radius.
int TraceRound(const vec3& s, const vec3& d, const vec3& c, float radius, float* t) {
    if (!Vec3Finite(s) || !Vec3Finite(d) || !Vec3Finite(c) || !(radius >= 0.0f))
        return 0;
    const vec3 m = s - c;
    const float cc = Vec3Dot(m, m) - radius * radius;
    // When the start is inside the sphere, the nearer root is the backward exit. Example: start at
    // the centre, d (1,0,0), radius 2: cc = -4, b = 0, so tt = -2.
    if (cc <= 0.0f) {  // inside or on the surface
        const float a = Vec3Dot(d, d);
        float tt = 0.0f;
        if (a > 0.0f) {
            const float b = Vec3Dot(m, d);
            tt = (-b - std::sqrt(std::max(0.0f, b * b - a * cc))) / a;  // <= 0
        }
        if (t)
            *t = std::min(tt, 0.0f);
        return 1;
    }
    const float a = Vec3Dot(d, d);
    if (!(a > 0.0f))
        return 0;
    const float b = Vec3Dot(m, d);
    // Outside the sphere and moving away, no forward root exists.
    if (b >= 0.0f)
        return 0;  // moving away from a sphere that lies outside
    const float disc = b * b - a * cc;
    if (disc < 0.0f)
        return 0;
    // The nearer root is the entry point. Example: start (-5,0,0), centre at the origin, radius 1,
    // d (1,0,0): cc = 24, b = -5, disc = 1, tt = 4.
    const float tt = (-b - std::sqrt(disc)) / a;
    if (!(tt > 0.0f))
        return 0;
    if (t)
        *t = tt;
    return 1;
}

}  // namespace

int SphereRaytrace(const vec3& start, const vec3& dir, const vec3& centre, float radius, float* t) {
    return TraceRound(start, dir, centre, radius, t);
}

int CircleRaytrace(const vec3& start, const vec3& dir, const vec3& centre, float radius, float* t) {
    // y is zeroed, so height is ignored. A purely vertical dir gives a = 0, which hits only from
    // inside the circle.
    return TraceRound(vec3(start.x, 0, start.z), vec3(dir.x, 0, dir.z), vec3(centre.x, 0, centre.z),
                      radius, t);
}

float DistanceToSegment(const vec3& a, const vec3& b, const vec3& p) {
    return Vec3Distance(GetClosestPointOnLine(a, b, p), p);
}

void CSceneQuery::Reset() {
    // Restores the defaults that callers rely on between queries.
    m_mode = 1;
    m_setting = 0;
    m_scene = -1;
    m_ignored.clear();
    m_hit = CSceneHit();
}

void CSceneQuery::SetMode(int mode, int setting) {
    m_mode = mode;
    m_setting = setting;
}

void CSceneQuery::IgnoreObject(int objectId) {
    // Negative ids are not stored, so they can never match an object.
    if (objectId >= 0)
        m_ignored.push_back(objectId);
}

void CSceneQuery::IgnoreObject(const C3DObject* object) {
    if (object)
        m_ignored.push_back(object->GetId());
}

namespace {

// The nearest hit along from..to closer than best (a fraction of the segment):
// the terrain, and in mode 2 the trees too. Moves best and hit on a closer one.
void NearestLevelHit(CLevel& level, int mode, const vec3& from, const vec3& to, float& best,
                     CSceneHit& hit) {
    float t;
    vec3 n;
    // The terrain is tested first; a tree replaces it only when strictly closer. hit is rebuilt
    // each time so that no field of an earlier candidate survives.
    if (level.GetTerrain()->IntersectSegment(from, to, &t, &n) && t < best) {
        best = t;
        hit = CSceneHit();
        hit.type = kHitTerrain;
        hit.normal = n;
    }
    int tree;
    if (mode == 2 && level.GetTerrain()->IntersectTrees(from, to, &t, &n, &tree) && t < best) {
        best = t;
        hit = CSceneHit();
        hit.type = kHitTree;
        hit.normal = n;
        hit.tree = tree;
    }
}

// Whether the object or one of its parents is invisible or ignored.
bool IsPassedOver(const C3DObject* o, const std::vector<int>& ignored) {
    // Walks from the object up through its parents, so ignoring or hiding a parent also skips its
    // children.
    for (const C3DObject* a = o; a; a = a->GetParent()) {
        if (a->GetVisibility() <= 0.0f)
            return true;
        for (int id : ignored)
            if (a->GetId() == id)
                return true;
    }
    return false;
}

// The nearest hit of the segment from + d x [0, 1] with the object's collision
// boxes closer than best; moves best and hit on a closer one.
void NearestObjectHit(const C3DObject& o, const vec3& from, const vec3& d, float& best,
                      CSceneHit& hit) {
    for (int mesh = 0; mesh < o.GetMeshCount(); ++mesh) {
        vec3 mn, mx;
        // The cheap box-bounds test rejects a mesh before its triangles are built and traced.
        if (!o.GetMeshBoxBounds(mesh, &mn, &mx) || !SegmentHitsBox(from, d, mn, mx))
            continue;
        CQRTriangle tris[12];
        const int n = o.GetMeshBoxTriangles(mesh, tris);
        for (int k = 0; k < n; ++k) {
            float t;
            // d is the unnormalised segment and the limit is 1, so t is a fraction of the segment,
            // comparable with the terrain's t.
            if (RayTriangle(from, d, tris[k].v[0], tris[k].v[1], tris[k].v[2], 1.0f, &t) &&
                t < best) {
                best = t;
                hit = CSceneHit();
                hit.type = kHitObject;
                hit.normal = tris[k].normal;
                hit.objectId = o.GetId();
                hit.mesh = mesh;
            }
        }
    }
}

}  // namespace

int CSceneQuery::TestSegment(const vec3& from, const vec3& to) {
    // Cleared first so that a miss or bad input leaves no stale hit in GetHit.
    m_hit = CSceneHit();
    if (!Vec3Finite(from) || !Vec3Finite(to))
        return 0;
    // m_scene -1 means the active scene.
    const int sceneId = m_scene >= 0 ? m_scene : m_world.GetActiveScene();
    const CScene* scene = m_world.GetScene(sceneId);
    if (!scene)
        return 0;
    CLevel* level = m_world.GetLevel(scene->GetLevel());
    const vec3 d = to - from;
    float best = std::numeric_limits<float>::infinity();
    CSceneHit hit;
    // Without a level, only objects are tested.
    if (level)
        NearestLevelHit(*level, m_mode, from, to, best, hit);
    std::vector<C3DObject*> objects;
    m_world.CollectObjects(sceneId, &objects);
    for (const C3DObject* o : objects) {
        if (!o->GetModel() || !o->GetModel()->HasCollision())
            continue;
        // Outside mode 2, only objects that belong to the scene's level are tested.
        if (m_mode != 2 && !(level && level->HasObject(o->GetId())))
            continue;
        if (!IsPassedOver(o, m_ignored))
            NearestObjectHit(*o, from, d, best, hit);
    }
    if (hit.type == kHitNone)
        return 0;
    // Turns the fraction into a point and a distance. Example: from (0,0,0) to (0,0,10) with best
    // 0.3 gives the point (0,0,3) and distance 3.
    hit.point = from + d * best;
    hit.distance = Vec3Length(d) * best;
    m_hit = hit;
    return 1;
}

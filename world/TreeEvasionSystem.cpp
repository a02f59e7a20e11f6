/*
 * Turns a straight wish across the ground plane into a path around obstacles. Gather collects
 * trees, level objects and movers as flat circles near the segment. Steer then repeatedly asks
 * NextHit for the nearest circle ahead of the reached distance, widens it with GroupAround to
 * cover every overlapping circle, and lets AddDetour add octagon points that step around it.
 * FinishPath sets each point's height from the terrain and its share of the path length, which
 * PointAlongPath interpolates. The obstacle list and the path are member state replaced by each
 * Gather and Steer, and movers are asked for with the mover of the last Steer.
 */
#include "world/TreeEvasionSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"

namespace {

vec3 Flat(const vec3& v) {
    return vec3(v.x, 0.0f, v.z);
}

bool EvasionFinite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a circle comes within reach of the ground segment a-b.
bool NearWay(const CEvasionCircle& c, const vec3& a, const vec3& b, float reach) {
    // The circle's centre is flattened, so heights never matter; a circle exactly reach plus
    // radius away still counts as near.
    return DistanceToSegment(a, b, Flat(c.centre)) <= reach + c.radius;
}

// 1 / cos(22.5 degrees): the corners of an octagon around a circle of radius r
// lie at r times this from its centre, so the octagon's sides stay outside it.
constexpr float kOctagonCorner = 1.0823922f;

}  // namespace

CTreeEvasionSystem::CTreeEvasionSystem(CLevel* level) : m_level(level) {}

float CTreeEvasionSystem::GetTemplateRadius(int templateIndex) {
    const CTerrain* terrain = m_level ? m_level->GetTerrain() : nullptr;
    // Unknown indices and a level without terrain answer 0 and fill no cache entry.
    if (!terrain || templateIndex < 0 || templateIndex >= terrain->GetTreeTemplateCount())
        return 0.0f;
    // The cache is sized to the template count on the first call and kept; -1 marks a template not
    // yet measured.
    if (m_templateRadius.empty())
        m_templateRadius.assign(size_t(terrain->GetTreeTemplateCount()), -1.0f);
    float& r = m_templateRadius[size_t(templateIndex)];
    if (r < 0.0f) {
        vec3 mn, mx;
        // The radius is kMargin plus the largest absolute x or z bound, not the corner distance,
        // and kMargin alone when the bounds cannot be read: bounds -30..50 in x and -20..40 in z
        // give 20 + 50 = 70.
        r = kMargin;
        if (terrain->GetTreeTemplateBounds(templateIndex, &mn, &mx))
            r += std::max({std::fabs(mn.x), std::fabs(mx.x), std::fabs(mn.z), std::fabs(mx.z)});
    }
    return r;
}

void CTreeEvasionSystem::GatherTrees(const vec3& a, const vec3& b, float reach) {
    const CTerrain* terrain = m_level->GetTerrain();
    if (!terrain)
        return;
    // The largest template radius is found once and widens the coarse tree search.
    if (m_maxTemplateRadius < 0.0f) {
        m_maxTemplateRadius = 0.0f;
        for (int t = 0; t < terrain->GetTreeTemplateCount(); ++t)
            m_maxTemplateRadius = std::max(m_maxTemplateRadius, GetTemplateRadius(t));
    }
    const vec3 middle = (a + b) * 0.5f;
    // Every point of the segment lies within half its length of the middle, so any tree whose
    // circle comes within reach of the segment has its centre inside this radius; NearWay then
    // keeps only the truly near ones. A 100-long segment, reach 40 and largest radius 70 give 50 +
    // 40 + 70 = 160.
    const float search = Vec3Distance(a, b) * 0.5f + reach + m_maxTemplateRadius;
    std::vector<CTreeInfo> trees;
    terrain->GetTreesInRadius(middle, search, &trees);
    for (const CTreeInfo& t : trees) {
        const CEvasionCircle c{Flat(t.position), GetTemplateRadius(t.templateIndex)};
        if (NearWay(c, a, b, reach))
            m_obstacles.push_back(c);
    }
}

void CTreeEvasionSystem::GatherObjects(const vec3& a, const vec3& b, float reach) {
    // Walks every level object, with no coarse spatial query; objects without a model are skipped.
    for (C3DObject* o = m_level->GetFirstObject(); o; o = m_level->GetNextObject(o)) {
        const CModel* model = o->GetModel();
        if (!model)
            continue;
        const vec3& mn = model->GetBoundsMin();
        const vec3& mx = model->GetBoundsMax();
        const float rx = std::max(std::fabs(mn.x), std::fabs(mx.x));
        const float rz = std::max(std::fabs(mn.z), std::fabs(mx.z));
        // The radius is the diagonal of the largest x and z half extents, scaled: half extents 30
        // and 40 at scale 2 give 100.
        const CEvasionCircle c{Flat(o->GetWorldPosition()),
                               std::sqrt(rx * rx + rz * rz) * o->GetScale()};
        if (std::isfinite(c.radius) && NearWay(c, a, b, reach))
            m_obstacles.push_back(c);
    }
}

int CTreeEvasionSystem::Gather(const vec3& point, const vec3& direction, float length, float reach,
                               int flags) {
    // Cleared first, so rejected input leaves no obstacles from an earlier call.
    m_obstacles.clear();
    if (!m_level || !EvasionFinite(point) || !EvasionFinite(direction) || !std::isfinite(length) ||
        !std::isfinite(reach))
        return 0;
    const vec3 a = Flat(point);
    // A negative length is treated as 0, which shrinks the way to the point itself.
    const vec3 b = a + Flat(direction) * std::max(length, 0.0f);
    if (flags & kEvadeTrees)
        GatherTrees(a, b, reach);
    if (flags & kEvadeObjects)
        GatherObjects(a, b, reach);
    if ((flags & kEvadeMovers) && m_movers) {
        std::vector<CEvasionCircle> movers;
        // The source is called with m_mover, the mover of the last Steer, so Build and Query leave
        // out that same mover.
        m_movers(m_mover, &movers);
        for (const CEvasionCircle& c : movers)
            if (EvasionFinite(c.centre) && std::isfinite(c.radius) && NearWay(c, a, b, reach))
                m_obstacles.push_back({Flat(c.centre), c.radius});
    }
    return int(m_obstacles.size());
}

int CTreeEvasionSystem::Build(const vec3& point, const vec3& direction, float length, int flags) {
    return Gather(point, direction, length, kCorridor, flags);
}

int CTreeEvasionSystem::Query(const vec3& point, float radius, int trees, int objects, int movers) {
    const int flags =
        (trees ? kEvadeTrees : 0) | (objects ? kEvadeObjects : 0) | (movers ? kEvadeMovers : 0);
    // With a zero-length way, radius is the reach around the point itself.
    return Gather(point, vec3(), 0.0f, std::max(radius, 0.0f), flags);
}

int CTreeEvasionSystem::NextHit(const vec3& start, const vec3& d, float reached,
                                float length) const {
    const vec3 from = Flat(start) + d * reached;
    int best = -1;
    float bestT = 0.0f;
    for (size_t i = 0; i < m_obstacles.size(); ++i) {
        float t = 0.0f;
        if (!CircleRaytrace(from, d, m_obstacles[i].centre, m_obstacles[i].radius, &t))
            continue;
        // A negative hit distance counts as 0; only hits within the remaining length count, and
        // the nearest wins, the earlier index on a tie.
        t = std::max(t, 0.0f);
        if (t <= length - reached && (best < 0 || t < bestT)) {
            best = int(i);
            bestT = t;
        }
    }
    return best;
}

CEvasionCircle CTreeEvasionSystem::GroupAround(int first) const {
    std::vector<int> group{first};
    // Flood fill: each newly taken circle is tested against every obstacle, so circles joined
    // through a chain of overlaps form one group.
    std::vector<bool> taken(m_obstacles.size(), false);
    taken[size_t(first)] = true;
    for (size_t k = 0; k < group.size(); ++k) {
        const CEvasionCircle& g = m_obstacles[size_t(group[k])];
        for (size_t i = 0; i < m_obstacles.size(); ++i) {
            const CEvasionCircle& c = m_obstacles[i];
            // Strict, so circles exactly their summed radii apart do not join.
            if (!taken[i] && Vec3Distance(g.centre, c.centre) < g.radius + c.radius) {
                taken[i] = true;
                group.push_back(int(i));
            }
        }
    }
    vec3 mn = m_obstacles[size_t(first)].centre, mx = mn;
    for (int i : group) {
        const CEvasionCircle& c = m_obstacles[size_t(i)];
        mn = vec3(std::min(mn.x, c.centre.x - c.radius), 0, std::min(mn.z, c.centre.z - c.radius));
        mx = vec3(std::max(mx.x, c.centre.x + c.radius), 0, std::max(mx.z, c.centre.z + c.radius));
    }
    CEvasionCircle around{(mn + mx) * 0.5f, 0.0f};
    for (int i : group) {
        const CEvasionCircle& c = m_obstacles[size_t(i)];
        // The radius reaches the far edge of every member: circles of radius 10 at x 0 and x 15
        // give bounds -10..25, centre 7.5 and radius 7.5 + 10 = 17.5.
        around.radius = std::max(around.radius, Vec3Distance(around.centre, c.centre) + c.radius);
    }
    return around;
}

// Leaves the way before the obstacle, passes it on three corners of an octagon
// around it (the side away from its centre) and rejoins the way behind it.
// Points behind the reached distance or past the wish's end are left out.
void CTreeEvasionSystem::AddDetour(const vec3& start, const vec3& d, const CEvasionCircle& around,
                                   float* reached) {
    const vec3 origin = Flat(start);
    // side is d turned a quarter on the ground; lateral tells on which side the obstacle's centre
    // lies, and the detour takes the other side, along +side when the centre is on the way.
    const vec3 side(-d.z, 0.0f, d.x);
    const float along = Vec3Dot(around.centre - origin, d);
    const float lateral = Vec3Dot(around.centre - origin, side);
    const vec3 away = side * (lateral > 0.0f ? -1.0f : 1.0f);
    // Corners k from the centre keep the octagon's sides kMargin outside the enclosing circle; h =
    // k x cos 45 degrees puts the diagonal corners at the same distance k.
    const float k = (around.radius + kMargin) * kOctagonCorner;
    const float h = k * 0.70710678f;
    const vec3 points[5] = {
        origin + d * (along - k), around.centre - d * h + away * h,
        around.centre + away * k, around.centre + d * h + away * h,
        origin + d * (along + k),
    };
    for (const vec3& p : points) {
        const float at = Vec3Dot(p - origin, d);
        // The five points project onto d at along - k, along - h, along, along + h and along + k,
        // so the kept ones stay in order along the way.
        if (at > *reached && at < m_length)
            m_path.push_back({p, 0.0f});
    }
    *reached = std::max(*reached, along + k);
}

int CTreeEvasionSystem::Steer(const CAgent* mover, const vec3& start, const vec3& direction,
                              float length, int flags) {
    // Reset before the input checks, so a rejected wish leaves an empty path.
    m_length = length;
    m_mover = mover;
    m_path.clear();
    m_reached = 0.0f;
    if (!m_level)
        return 0;
    const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (!(horizontal > 0.0f) || !std::isfinite(horizontal) || !EvasionFinite(start) ||
        !std::isfinite(length))
        return 0;
    m_length = std::max(length, 0.0f);
    // Only the unit horizontal part of direction is followed. The loop's guard allows at most one
    // detour more than there are obstacles.
    const vec3 d(direction.x / horizontal, 0.0f, direction.z / horizontal);
    Gather(start, d, m_length, kCorridor, flags);
    m_path.push_back({start, 0.0f});
    // Each detour moves the reached distance on by at least kMargin.
    for (size_t guard = 0; m_reached < m_length && guard <= m_obstacles.size(); ++guard) {
        const int hit = NextHit(start, d, m_reached, m_length);
        if (hit < 0)
            break;
        AddDetour(start, d, GroupAround(hit), &m_reached);
    }
    m_reached = m_length;
    // The end point lies at the full length along d, so a successful Steer gives at least two
    // points; its height is set in FinishPath.
    m_path.push_back({vec3(start.x + d.x * m_length, start.y, start.z + d.z * m_length), 0.0f});
    FinishPath();
    return int(m_path.size());
}

void CTreeEvasionSystem::FinishPath() {
    for (CPathPoint& p : m_path)
        p.position.y = m_level->GetTerrainHeight(p.position.x, p.position.z, 0) + kPathHeight;
    float total = 0.0f;
    for (size_t i = 1; i < m_path.size(); ++i)
        total += Vec3Distance(m_path[i - 1].position, m_path[i].position);
    float sum = 0.0f;
    for (size_t i = 0; i < m_path.size(); ++i) {
        if (i > 0)
            sum += Vec3Distance(m_path[i - 1].position, m_path[i].position);
        // Running length over total: segment lengths 30 and 10 give 0, 0.75 and 1; a path of zero
        // total length gets all zeros.
        m_path[i].fraction = total > 0.0f ? sum / total : 0.0f;
    }
}

int CTreeEvasionSystem::PointAlongPath(const std::vector<CPathPoint>& path, float t, vec3* out) {
    if (path.size() < 2)
        return 0;
    // NaN becomes 0; the first segment whose end fraction reaches t and that spans some fraction
    // is interpolated, so zero-length segments are skipped.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float f0 = path[i].fraction, f1 = path[i + 1].fraction;
        if (t <= f1 && f1 - f0 != 0.0f) {
            const float u = (t - f0) / (f1 - f0);
            *out = path[i].position * (1.0f - u) + path[i + 1].position * u;
            return 1;
        }
    }
    *out = path.front().position * (1.0f - t) + path.back().position * t;
    return 1;
}

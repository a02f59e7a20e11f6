#pragma once
// CTreeEvasionSystem: lets a mover (an animal running through the wood) pass
// trees, level objects and other movers instead of running into them. For a
// straight wish (start, direction, length) it gathers the obstacles near the way
// as circles on the ground plane, bends a path around them and answers points
// along that path by a fraction of its length. The same gathering tells whether a
// spot is free (a start position).
//
// Obstacles: a tree is a circle of its template's horizontal bounds grown by
// kMargin, a level object a circle of its model's bounds, a mover the circle its
// source gives. The path goes round an obstacle (touching obstacles count as one)
// on the side of the way away from its centre, kMargin further out than the
// obstacle, and rejoins the way behind it; it leaves the way only there.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

class CAgent;
class CLevel;

struct CEvasionCircle {
    vec3 centre;  // x and z used
    float radius = 0.0f;
};

struct CPathPoint {
    vec3 position;
    float fraction = 0.0f;  // share of the path's length up to this point (0..1)
};

class CTreeEvasionSystem {
public:
    // Which obstacles a gathering takes.
    enum : int {
        kEvadeTrees = 1,
        kEvadeObjects = 2,
        kEvadeMovers = 4,
        kEvadeAll = 7,
    };
    static constexpr float kMargin = 20.0f;
    // How far from the way an obstacle is gathered (beyond its own radius).
    static constexpr float kCorridor = 40.0f;
    // Path points stand this high above the ground.
    static constexpr float kPathHeight = 10.0f;

    // The other movers of the match as circles, leaving out `mover` (the local
    // peer's movable agents; set by whoever holds them).
    using MoverSource = std::function<void(const CAgent* mover, std::vector<CEvasionCircle>* out)>;

    // The level object stays the caller's and must outlive this system.
    explicit CTreeEvasionSystem(CLevel* level);
    CTreeEvasionSystem(const CTreeEvasionSystem&) = delete;
    CTreeEvasionSystem& operator=(const CTreeEvasionSystem&) = delete;

    void SetMoverSource(MoverSource source) { m_movers = std::move(source); }

    // Gathers the obstacles (flags: kEvade...) near the way from point along
    // direction (a unit vector on the ground plane) over length; answers how many.
    int Build(const vec3& point, const vec3& direction, float length, int flags);
    // Obstacles of the chosen kinds whose circle comes within radius of point;
    // a spot is free when the answer is 0.
    int Query(const vec3& point, float radius, int trees, int objects, int movers);
    // Builds the path for a wish and answers its number of points; 0 (no path)
    // when the direction has no usable horizontal part.
    int Steer(const CAgent* mover, const vec3& start, const vec3& direction, float length,
              int flags = kEvadeAll);
    // The point at fraction t (held to 0..1) of a path; 0 when it has fewer than
    // two points.
    static int PointAlongPath(const std::vector<CPathPoint>& path, float t, vec3* out);
    int PointAlongPath(float t, vec3* out) const { return PointAlongPath(m_path, t, out); }

    const std::vector<CEvasionCircle>& GetObstacles() const { return m_obstacles; }
    const std::vector<CPathPoint>& GetPath() const { return m_path; }
    // The obstacle radius of a tree template (its bounds grown by kMargin), kept
    // for the level's life once asked; 0 for an unknown template.
    float GetTemplateRadius(int templateIndex);

private:
    int Gather(const vec3& point, const vec3& direction, float length, float reach, int flags);
    void GatherTrees(const vec3& a, const vec3& b, float reach);
    void GatherObjects(const vec3& a, const vec3& b, float reach);
    // The nearest obstacle the way meets from `reached` on, -1 for none.
    int NextHit(const vec3& start, const vec3& d, float reached, float length) const;
    // The circle around the obstacle and every obstacle touching it.
    CEvasionCircle GroupAround(int first) const;
    void AddDetour(const vec3& start, const vec3& d, const CEvasionCircle& around, float* reached);
    void FinishPath();

    CLevel* m_level;
    std::vector<float> m_templateRadius;  // by template, -1 until asked
    float m_maxTemplateRadius = -1.0f;
    std::vector<CEvasionCircle> m_obstacles;
    const CAgent* m_mover = nullptr;
    std::vector<CPathPoint> m_path;
    float m_length = 0.0f;
    float m_reached = 0.0f;
    MoverSource m_movers;
};

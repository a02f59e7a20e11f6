#pragma once
// CAnimalDebugRays: the drawing of an animal's steering for its developer (the
// TestAnimalPathBuilding tweak, on the match's debug agent): the path the animal
// laid round the trees as red rays from point to point, the direction it wants
// (green) and the one it moves in (blue), each 20 units long from the animal, and
// a post at the point of the path it heads for. A ray is a model one unit long
// along +z ("Data\CommonFX\DebugFX\Debug_*.ray", tools/make_debug_rays.py)
// placed at its start, turned along it and scaled to its length; the post keeps
// its own size. The rays are engine objects of the world's active scene, made on
// the first showing and moved after; Clear removes them all.
#include <vector>

#include "engine/core/Math.h"
#include "world/TreeEvasionSystem.h"

class CWorldServices;

class CAnimalDebugRays {
public:
    static constexpr const char* kWantedRay = "Data\\CommonFX\\DebugFX\\Debug_green.ray";
    static constexpr const char* kMovingRay = "Data\\CommonFX\\DebugFX\\Debug_blue.ray";
    static constexpr const char* kPointRay = "Data\\CommonFX\\DebugFX\\Debug_point.ray";
    static constexpr const char* kPathRay = "Data\\CommonFX\\DebugFX\\Debug_red.ray";
    static constexpr float kRayLength = 20.0f;

    CAnimalDebugRays() = default;
    CAnimalDebugRays(const CAnimalDebugRays&) = delete;
    CAnimalDebugRays& operator=(const CAnimalDebugRays&) = delete;

    // The path's rays anew (the old ones are removed first): one red ray between
    // each two points of the path.
    void ShowPath(CWorldServices& world, const std::vector<CPathPoint>& path);
    // The frame's rays: along `wanted` and along `moving` (unit directions) from
    // `from`, and the post at `point`, turned toward `next`.
    void ShowSteering(CWorldServices& world, const vec3& from, const vec3& wanted,
                      const vec3& moving, const vec3& point, const vec3& next);
    // Every ray removed; a null world only forgets them (the world has gone).
    void Clear(CWorldServices* world);

    // The objects shown (-1: none) and the path's rays.
    int GetWantedRay() const { return m_wanted; }
    int GetMovingRay() const { return m_moving; }
    int GetPointRay() const { return m_point; }
    const std::vector<int>& GetPathRays() const { return m_path; }

private:
    // Places (making it when *id is -1) a ray from `from` to `to`: scaled to its
    // length when `scaled`, else at its own size. A ray of no length is left as
    // it was; a ray whose model does not load stays -1.
    static void PlaceRay(CWorldServices& world, int* id, const char* file, const vec3& from,
                         const vec3& to, bool scaled);

    int m_wanted = -1;
    int m_moving = -1;
    int m_point = -1;
    std::vector<int> m_path;
};

/*
 * Welds corners, counts each face's directed edges between welded corners and sums the volumes the
 * faces span with the origin; closed means every edge runs once each way, and the sum's sign gives
 * the winding.
 */
#include "engine/render/detail/ClosedSurface.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/world/Model.h"

namespace {

// One id per welded corner (same position, same bone).
std::vector<uint32_t> WeldedCorners(const CModelMesh& mesh) {
    std::map<std::tuple<float, float, float, int>, uint32_t> ids;
    std::vector<uint32_t> weld;
    weld.reserve(mesh.vertices.size());
    for (const CModelVertex& v : mesh.vertices) {
        const auto key = std::make_tuple(v.position.x, v.position.y, v.position.z, v.bone);
        // emplace keeps a repeated key's first id, so new ids count up from 0: corners A, B, A
        // weld to 0, 1, 0.
        weld.push_back(ids.emplace(key, uint32_t(ids.size())).first->second);
    }
    return weld;
}

uint64_t EdgeKey(uint32_t from, uint32_t to) {
    return (uint64_t(from) << 32) | to;
}

}  // namespace

int OuterWinding(const CModelMesh& mesh) {
    if (mesh.faces.empty())
        return 0;
    const std::vector<uint32_t> weld = WeldedCorners(mesh);
    std::unordered_map<uint64_t, int> edges;
    double volume = 0.0;
    for (const CModelFace& f : mesh.faces) {
        uint32_t c[3];
        for (int k = 0; k < 3; ++k) {
            if (f.index[k] >= weld.size())
                return 0;
            c[k] = weld[f.index[k]];
        }
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            return 0;
        for (int k = 0; k < 3; ++k) ++edges[EdgeKey(c[k], c[(k + 1) % 3])];
        const vec3& a = mesh.vertices[f.index[0]].position;
        const vec3& b = mesh.vertices[f.index[1]].position;
        const vec3& d = mesh.vertices[f.index[2]].position;
        // Six times the signed volume from the origin to the face; over a closed surface the total
        // does not depend on the origin.
        volume += double(Vec3Dot(a, Vec3Cross(b, d)));
    }
    for (const auto& [key, count] : edges) {
        // The partner edge swaps the key's halves: (3,7) looks for (7,3).
        const auto back = edges.find(EdgeKey(uint32_t(key & 0xFFFFFFFFu), uint32_t(key >> 32)));
        if (count != 1 || back == edges.end() || back->second != 1)
            return 0;
    }
    return volume > 0.0 ? 1 : (volume < 0.0 ? -1 : 0);
}

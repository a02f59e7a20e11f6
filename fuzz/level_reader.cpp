// Fuzzes the level reader: the manifest "Level.ter" and its height and blend
// files. The input holds the three parts separated by the line "@@@@\n"; missing
// parts are empty. A level that reads is built and queried once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/world/Level.h"
#include "engine/world/Terrain.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_level_reader {

QR_FUZZ_TARGET(level_reader) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t cut = i < 2 ? all.find("@@@@\n", start) : std::string::npos;
        parts[i] = all.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (cut == std::string::npos)
            break;
        start = cut + 5;
    }
    std::string error;
    auto tmpl = CLevelTemplate::FromBytes(parts[0], parts[1], parts[2], &error);
    if (!tmpl)
        return 0;
    CTerrain terrain(tmpl->Data(), tmpl->TreeShapes(), 0.75f);
    std::vector<CTreeInfo> trees;
    (void)terrain.GetHeightAt(3.0f, -7.0f, 1);
    (void)terrain.GetTreesInRadius(vec3(0, 0, 0), 500.0f, &trees);
    (void)terrain.GetWaterAt(vec3(1, 0, 1), 0.0f);
    float t;
    vec3 n;
    (void)terrain.IntersectSegment(vec3(-1e4f, 1e4f, -3e3f), vec3(1e4f, -1e4f, 2e3f), &t, &n);
    CCollisionQueryResult cqr;
    terrain.CollectTriangles(vec3(-50, -1e5f, -50), vec3(50, 1e5f, 50), true, true, &cqr);
    return 0;
}

}  // namespace fuzz_level_reader

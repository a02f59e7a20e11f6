// Baselines of the world queries on the sample level (Game/ of the source tree):
// the terrain height query and the scene ray query (terrain, trees, objects).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Disk.h"
#include "engine/world/Level.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Queries.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"

namespace {

// Loads the sample level as CSampleLevel does, but without its profile; root is the source tree,
// two folders above this file.
struct QueryWorld {
    QueryWorld() {
        std::string root = __FILE__;  // <root>/bench/WorldQueries.cpp
        root = root.substr(0, root.find_last_of('/'));
        root = root.substr(0, root.find_last_of('/'));
        PathResolver::SetBaseFolder(root);
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        const char* name = "Data\\World\\Levels\\Kansas\\Level.ter";
        if (world->LoadResource(name) >= 0)
            level = world->GetLevel(world->CreateLevel(name));
        if (!level)
            std::fprintf(stderr, "sample level not found below %s\n", root.c_str());
    }
    CLog log;
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    CLevel* level = nullptr;
};

QueryWorld& QuerySample() {
    // Built once, on the first call from a benchmark, and shared by all three benchmarks.
    static QueryWorld s;
    return s;
}

// A fixed walk of points over the whole level.
vec3 QueryPoint(uint32_t i) {
    // Both axes run from -1280 to 1279: i = 1 gives x = 239 - 1280 = -1041 and z = 2329 - 1280 =
    // 1049.
    const float x = float((i * 7919u) % 2560u) - 1280.0f;
    const float z = float((i * 104729u) % 2560u) - 1280.0f;
    return vec3(x, 0.0f, z);
}

void BM_TerrainHeight(benchmark::State& state) {
    CLevel* level = QuerySample().level;
    if (!level) {
        state.SkipWithError("no sample level");
        return;
    }
    const CTerrain* t = level->GetTerrain();
    uint32_t i = 0;
    for (auto _ : state) {
        const vec3 p = QueryPoint(i++);
        benchmark::DoNotOptimize(t->GetHeightAt(p.x, p.z, 1));
    }
}
BENCHMARK(BM_TerrainHeight);

// Shot-like rays: 300 units long, slightly downwards, across trees and objects.
void BM_SceneRayQuery(benchmark::State& state) {
    QueryWorld& s = QuerySample();
    if (!s.level) {
        state.SkipWithError("no sample level");
        return;
    }
    CSceneQuery* q = s.world->GetSceneQuery();
    uint32_t i = 0, hits = 0;
    for (auto _ : state) {
        vec3 from = QueryPoint(i);
        // The start sits 15 above the ground; the end is 300 units out along angle i % 360 degrees
        // and 20 lower.
        from.y = s.level->GetTerrainHeight(from.x, from.z, 0) + 15.0f;
        const float a = float(i % 360) * 0.017453292f;
        const vec3 to = from + vec3(std::sin(a) * 300.0f, -20.0f, std::cos(a) * 300.0f);
        // The one query object is reused: it is reset and its mode set again before each segment.
        q->Reset();
        q->SetMode(2, 1);
        hits += q->TestSegment(from, to);
        ++i;
    }
    // The share of rays that hit; the guard keeps a run of zero iterations from dividing by zero.
    state.counters["hit_share"] = benchmark::Counter(double(hits) / double(i ? i : 1));
}
BENCHMARK(BM_SceneRayQuery);

// A walker's collision query: a box around a body, then a ray down through it.
void BM_CollisionBoxAndProbe(benchmark::State& state) {
    QueryWorld& s = QuerySample();
    if (!s.level) {
        state.SkipWithError("no sample level");
        return;
    }
    uint32_t i = 0;
    for (auto _ : state) {
        vec3 p = QueryPoint(i++);
        // The centre is 17 above the ground and the box reaches 25 each way, so it extends 8 below
        // the ground; the 50-unit probe downwards ends 33 below it.
        p.y = s.level->GetTerrainHeight(p.x, p.z, 0) + 17.0f;
        CCollisionQueryResult* cqr =
            s.level->QueryCollision(p - vec3(25, 25, 25), p + vec3(25, 25, 25), -1, 1);
        vec3 hit, n;
        float d;
        benchmark::DoNotOptimize(RaytraceCQR(cqr, p, vec3(0, -1, 0), 50.0f, &hit, &n, &d));
        // Each result from QueryCollision is released in the same iteration that made it.
        ReleaseCQR(cqr);
    }
}
BENCHMARK(BM_CollisionBoxAndProbe);

}  // namespace

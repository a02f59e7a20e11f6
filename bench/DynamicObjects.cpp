// One frame of the sample level's ground cover (Game/ of the source tree: Kansas's
// grass and bushes) around a viewer walking across the level at 6 m/s, 30 frames a
// second: the window follows the viewer (a new row of cells every few frames), every
// copy in reach is faded into its kind's draw list. A second run has ten bodies
// walking beside the viewer, bending the grass they touch.
#include "world/DynamicObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kWalk = 60.0f;  // world units a second
constexpr const char* kLevel = "Data\\World\\Levels\\Kansas\\Level.ter";
constexpr const char* kProfile = "Data\\World\\Levels\\Kansas\\Profile.txt";

struct SampleWorld {
    SampleWorld() {
        std::string root = __FILE__;  // <root>/bench/DynamicObjects.cpp
        root = root.substr(0, root.find_last_of('/'));
        root = root.substr(0, root.find_last_of('/'));
        PathResolver::SetBaseFolder(root);
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        ProfileContext context;
        context.log = &log;
        context.disk = disk.get();
        profile = std::make_unique<CLevelResource>(0, context);
        if (world->LoadResource(kLevel) >= 0 && profile->Load(kProfile))
            level = world->GetLevel(world->CreateLevel(kLevel));
        if (!level)
            std::fprintf(stderr, "sample level not found below %s\n", root.c_str());
    }
    CLog log;
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    std::unique_ptr<CLevelResource> profile;
    CLevel* level = nullptr;
};

SampleWorld& Sample() {
    static SampleWorld s;
    return s;
}

// The viewer walks to and fro along a line across the level's grassland.
vec3 ViewerAt(int frame) {
    const float run = 2000.0f;
    float d = std::fmod(float(frame) * kWalk * kFrame, 2.0f * run);
    if (d > run)
        d = 2.0f * run - d;
    const float x = -1000.0f + d, z = 350.0f + 0.2f * d;
    return vec3(x, Sample().level->GetTerrainHeight(x, z, 0) + 17.0f, z);
}

void RunFrames(benchmark::State& state, int benders) {
    if (!Sample().level) {
        state.SkipWithError("no sample level");
        return;
    }
    CDynamicObjects cover(*Sample().world);
    for (const std::string& body : Sample().profile->GetDynamicObjectSections())
        cover.LoadDynamicObjectProfiles(body.c_str());
    if (!cover.CreateDynamicObjects(Sample().level)) {
        state.SkipWithError(cover.GetError().c_str());
        return;
    }
    for (int i = 0; i < benders; ++i) cover.AddDynamicObjectBender(ViewerAt(0), 8.0f);
    int frame = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        const vec3 viewer = ViewerAt(frame++);
        Sample().world->SetCameraPosition(viewer);
        for (int i = 0; i < benders; ++i)
            cover.MoveDynamicObjectBender(
                i, viewer + vec3(std::cos(float(i)) * 40.0f, -17.0f, std::sin(float(i)) * 40.0f),
                8.0f);
        cover.UpdateDynamicObjects();
        for (int k = 0; k < cover.GetKindCount(); ++k)
            drawn += int64_t(cover.GetRenderer(k)->GetLastDrawn().size());
    }
    state.counters["copies/frame"] = benchmark::Counter(double(drawn) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void BM_DynamicObjectsMovingViewer(benchmark::State& state) {
    RunFrames(state, 0);
}
BENCHMARK(BM_DynamicObjectsMovingViewer)->Unit(benchmark::kMicrosecond);

void BM_DynamicObjectsMovingViewerTenBenders(benchmark::State& state) {
    RunFrames(state, 10);
}
BENCHMARK(BM_DynamicObjectsMovingViewerTenBenders)->Unit(benchmark::kMicrosecond);

}  // namespace

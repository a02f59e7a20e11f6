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

#include "bench/SampleLevel.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"

namespace {

constexpr float kObjectsFrame = 1.0f / 30.0f;
constexpr float kWalk = 60.0f;  // world units a second

using ObjectsWorld = CSampleLevel;

ObjectsWorld& ObjectsSample() {
    static ObjectsWorld s;
    return s;
}

// The viewer walks to and fro along a line across the level's grassland.
vec3 ViewerAt(int frame) {
    const float run = 2000.0f;
    float d = std::fmod(float(frame) * kWalk * kObjectsFrame, 2.0f * run);
    if (d > run)
        d = 2.0f * run - d;
    const float x = -1000.0f + d, z = 350.0f + 0.2f * d;
    return vec3(x, ObjectsSample().level->GetTerrainHeight(x, z, 0) + 17.0f, z);
}

void RunFrames(benchmark::State& state, int benders) {
    if (!ObjectsSample().level) {
        state.SkipWithError("no sample level");
        return;
    }
    CDynamicObjects cover(*ObjectsSample().world);
    for (const CDynamicObjectProfile& kind : ObjectsSample().profile->GetDynamicObjectKinds())
        cover.AddDynamicObjectProfile(kind);
    if (!cover.CreateDynamicObjects(ObjectsSample().level)) {
        state.SkipWithError(cover.GetError().c_str());
        return;
    }
    for (int i = 0; i < benders; ++i) cover.AddDynamicObjectBender(ViewerAt(0), 8.0f);
    int frame = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        const vec3 viewer = ViewerAt(frame++);
        ObjectsSample().world->SetCameraPosition(viewer);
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

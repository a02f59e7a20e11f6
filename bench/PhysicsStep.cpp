// One physics step of 200 walkers on the sample level (Game/ of the source tree): each
// walks in a circle of about 30 units over its own patch of ground, so the cost stays
// that of bodies moving over terrain, slopes, trees and objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "agents/FPSBody.h"
#include "agents/FPSPhysics.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"

namespace {

constexpr int kWalkers = 200;
constexpr float kPhysicsFrame = 1.0f / 30.0f;

struct PhysicsWorld {
    PhysicsWorld() {
        std::string root = __FILE__;  // <root>/bench/PhysicsStep.cpp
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

PhysicsWorld& PhysicsSample() {
    static PhysicsWorld s;
    return s;
}

// 200 walkers on a 20 x 10 grid over the level, each turning 3 degrees a step.
void AddWalkers(CFPSPhysics& physics) {
    for (int i = 0; i < kWalkers; ++i) {
        const float x = -1100.0f + float(i % 20) * 115.0f;
        const float z = -1100.0f + float(i / 20) * 230.0f;
        auto body = CreateFPSBody(kBodyWalker, &physics);
        body->SetPosition(vec3(x, physics.GetTerrainHeight(x, z, 0) + body->GetHeightOffset(), z));
        body->SetHeading(float(i * 37 % 360));
        body->SetInput(kInputForward, 1.0f);
        body->SetInput(kInputDrive, 1.0f);
        body->SetInput(kInputTurn, 3.0f);
        physics.AddNewBody(std::move(body));
    }
}

void BM_PhysicsStep200Walkers(benchmark::State& state) {
    if (!PhysicsSample().level) {
        state.SkipWithError("no sample level");
        return;
    }
    CFPSPhysics physics;
    physics.SetLevel(PhysicsSample().level);
    AddWalkers(physics);
    for (int i = 0; i < 30; ++i)  // land and get going
        physics.StepAll(kPhysicsFrame);
    for (auto _ : state)
        physics.StepAll(kPhysicsFrame);
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(BM_PhysicsStep200Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace

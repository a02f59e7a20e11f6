// Baselines of the items: a rifle shot traced over the sample level (Game/ of the
// source tree) along its drop curve, and an item program that runs to the run
// time's step limit in one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "agents/AgentContext.h"
#include "data/ISLCompiler.h"
#include "data/ItemResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"
#include "items/ISLRunTime.h"
#include "items/ItemOwner.h"
#include "items/WeaponItem.h"
#include "tests/support/BareAgentContext.h"

namespace {

// A hunter with nothing but a place to stand.
class BenchHunter : public CItemOwner {
public:
    // Every answer is fixed: no agent, model, animations or profile, first-person view, a shooter.
    CAgent* GetOwnerAgent() override { return nullptr; }
    C3DObject* GetModel(int) override { return nullptr; }
    C3DAnim* GetAnimations(int) override { return nullptr; }
    const CHunterResource* GetHunterProfile() override { return nullptr; }
    int IsFirstPersonView() override { return 1; }
    int IsOnDrivableHolder() override { return 0; }
    int GetStateValue() override { return 0; }
    float GetAttribute(int) override { return 0.0f; }
    float GetRaiseTime() override { return 0.5f; }
    int AllowsAimAgain() override { return 1; }
    void PushItemView() override {}
    void PopItemView() override {}
    int IsShooter() override { return 1; }
    int32_t GetLocalPeerId() override { return 0; }
    // The eye is at the origin and looks along +Z.
    void GetCameraVectors(vec3* p, vec3* d) override { *p = vec3(), *d = vec3(0, 0, 1); }
    vec3 GetPosition() override { return vec3(); }
    void PostItemEvent(std::unique_ptr<CAgentEvent>) override {}
    void MakeSound(int, const vec3&) override {}
    void ShotNoiseEffect(float, float, float) override {}
    void SplashInWater(const vec3&) override {}
    int32_t GetHunterHitGate() override { return 0; }
    // Leaves out empty, so a shot finds no other agents to hit.
    void GetMatchAgents(std::vector<CAgent*>* out) override { out->clear(); }
};

struct SampleShots {
    // The base folder is set to the source root before the disk opens Game below it, and the agent
    // context is set before the weapon is built.
    SampleShots() {
        std::string root = __FILE__;  // <root>/bench/ItemShots.cpp
        // Two cuts turn <root>/bench/ItemShots.cpp into <root>/bench, then <root>.
        root = root.substr(0, root.find_last_of('/'));
        root = root.substr(0, root.find_last_of('/'));
        PathResolver::SetBaseFolder(root);
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        const char* name = "Data\\World\\Levels\\Kansas\\Level.ter";
        // level stays null when the terrain resource fails to load.
        if (world->LoadResource(name) >= 0)
            level = world->GetLevel(world->CreateLevel(name));
        context = std::make_unique<CBareAgentContext>(world.get());
        SetAgentContext(context.get());
        ProfileContext profiles;
        profiles.log = &log;
        profiles.disk = disk.get();
        rifle = std::make_unique<CItemResource>(1, profiles);
        // A missing level or rifle is only reported; construction goes on regardless.
        if (!level || !rifle->Load("Data\\Weapons\\BoltRifle2\\Profile.txt"))
            std::fprintf(stderr, "sample level or rifle not found below %s\n", root.c_str());
        weapon = std::make_unique<CWeaponItem>(&hunter, 0, 0);
        weapon->CreateAnim(*rifle);
    }
    CLog log;
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    CLevel* level = nullptr;
    // The match as the items see it: the sample world and a clock.
    std::unique_ptr<CBareAgentContext> context;
    std::unique_ptr<CItemResource> rifle;
    BenchHunter hunter;
    std::unique_ptr<CWeaponItem> weapon;
};

// Built once on first use and shared by every benchmark run until the program exits.
SampleShots& ShotsSample() {
    static SampleShots s;
    return s;
}

void BM_RifleShotOverTheLevel(benchmark::State& state) {
    SampleShots& s = ShotsSample();
    uint32_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // yaw uses i before the increment and steps one degree in radians through 360 values; x
        // uses the incremented i, so the first shot has x = 7919 % 2000 - 1000 = 919, always
        // within [-1000, 999].
        const float yaw = float(i++ % 360) * 0.0174533f;
        const float x = float((i * 7919u) % 2000u) - 1000.0f;
        // The shot starts 17 units above the terrain at (x, 0) and aims slightly downward.
        const vec3 origin(x, s.world->GetTerrainHeight(x, 0.0f, 1) + 17.0f, 0.0f);
        hits += s.weapon->AlternateUse(origin, vec3(std::sin(yaw), -0.02f, std::cos(yaw)), i);
    }
    // The share of iterations whose AlternateUse returned 1, assuming it answers 0 or 1.
    state.counters["hit share"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_RifleShotOverTheLevel);

void BM_ScriptToTheStepLimit(benchmark::State& state) {
    ISLCompiler program;
    // Compiled once, outside the timed loop: the label loops forever whichever way the conditional
    // jump goes, so each Run ends only at the run time's step limit.
    program.Compile(0, "Top:\nIncrease(CURRENT_BULLETS);\nIfVarGoto(AIM_FX, Top);\nGoto(Top);",
                    nullptr);
    ISLRunTime run(&program, nullptr, nullptr, nullptr, nullptr, nullptr, "");
    const float context[3] = {0.0f, 5.0f, 1.0f};
    std::vector<int> events;
    for (auto _ : state) {
        // Start resets the program each iteration, so every Run covers the full step limit from
        // the top.
        run.Start(context);
        benchmark::DoNotOptimize(run.Run(&events, nullptr));
    }
}
BENCHMARK(BM_ScriptToTheStepLimit);

}  // namespace

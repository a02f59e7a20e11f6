// One frame of 200 animals of the sample profiles on the sample level with 16
// hunters walking among them, and the memory the animals take: the resident
// memory before and after they are made, as counters of the benchmark. The
// sample tree (Game/ of the source tree) is copied to a temporary folder first,
// so the level's tree density cache is written there and not into the source.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/Random.h"
#include "engine/core/PathResolver.h"
#include "tests/animals/AnimalTestMatch.h"

namespace {

constexpr int kAnimals = 200;
constexpr int kHunters = 16;
constexpr float kFrame = 1.0f / 30.0f;

// Resident memory of the process in bytes (Linux).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0;
}

struct AnimalWorld {
    AnimalWorld() {
        namespace fs = std::filesystem;
        std::string root = __FILE__;  // <root>/bench/AnimalUpdate.cpp
        root = root.substr(0, root.find_last_of('/'));
        root = root.substr(0, root.find_last_of('/'));
        char pattern[] = "/tmp/quarrow-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            folder = made;
        std::error_code ec;
        fs::copy(fs::path(root) / "Game", fs::path(folder) / "Game", fs::copy_options::recursive,
                 ec);
        fs::remove(fs::path(folder) / "Game/Data/World/Levels/Kansas/TreeDensity.dat", ec);
        PathResolver::SetBaseFolder(folder);
        std::string error;
        if (!match.Start(&error)) {
            std::fprintf(stderr, "sample match did not start: %s\n", error.c_str());
            return;
        }
        GetGlobalRandom().SetSeed(1234);
        CRandom random(99);
        for (int i = 0; i < kHunters; ++i) {
            CHunterStandIn* h = match.AddHunter(random.NextSignedFloat() * 900.0f,
                                                random.NextSignedFloat() * 900.0f);
            h->walk = 0.4f;
            h->turn = random.NextSignedFloat() * 3.0f;
            hunters.push_back(h);
        }
        before = ResidentBytes();
        made = match.AddPopulation(kAnimals, 4242);
        for (int i = 0; i < 60 * 30; ++i)  // a minute to spread out, see and flee
            Frame();
        after = ResidentBytes();
    }
    ~AnimalWorld() {
        match.Stop();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    // One frame; the hunters make a footstep each second.
    void Frame() {
        if (++frames % 30 == 0)
            for (CHunterStandIn* h : hunters) h->PlaySoundAt(0, h->GetBody()->GetPosition(), 15.0f);
        match.Step(kFrame);
    }

    std::string folder;
    CAnimalTestMatch match;
    std::vector<CHunterStandIn*> hunters;
    int made = 0;
    int frames = 0;
    double before = 0.0, after = 0.0;
};

AnimalWorld& World() {
    static AnimalWorld world;
    return world;
}

void BM_AnimalFrame200With16Hunters(benchmark::State& state) {
    AnimalWorld& world = World();
    if (world.made != kAnimals) {
        state.SkipWithError("the animals could not be made");
        return;
    }
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * kAnimals);
    state.counters["resident_MB_before_animals"] = world.before / (1024.0 * 1024.0);
    state.counters["resident_MB_with_animals"] = world.after / (1024.0 * 1024.0);
    state.counters["animals_KB_each"] = (world.after - world.before) / 1024.0 / kAnimals;
}
BENCHMARK(BM_AnimalFrame200With16Hunters)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

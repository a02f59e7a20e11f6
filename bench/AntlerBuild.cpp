// Building the sample Whitetail's antler on a buck's head, as every buck of a
// level does at its start and the trophy room does for every trophy it shows: the
// pieces chosen, linked, measured and scored, then unlinked again. One build per
// iteration, a new seed each time, at the Normal level. Runs on a copy of the
// sample animals in a temporary base folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "animals/Antler.h"
#include "data/AnimalResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace fs = std::filesystem;

namespace {

// The sample tree: "Game" in the working folder or one of its parents.
fs::path FindSampleTree() {
    fs::path dir = fs::current_path();
    for (int up = 0; up < 5; ++up, dir = dir.parent_path()) {
        if (fs::exists(dir / "Game" / "Data" / "Animals" / "Whitetail"))
            return dir / "Game";
        if (!dir.has_parent_path() || dir == dir.parent_path())
            break;
    }
    return {};
}

void BuildAntlers(benchmark::State& state) {
    CLog log("");
    CDisk disk("Game");
    CWorldServices world(disk, log);
    ProfileContext context;
    context.log = &log;
    context.disk = &disk;
    CAnimalResource whitetail(0, context);
    if (!whitetail.Load("Data\\Animals\\Whitetail\\Profile.txt")) {
        state.SkipWithError("the sample Whitetail did not load");
        return;
    }
    const int id = world.CreateObject("Data\\Animals\\Whitetail\\Male\\Buck.j3d",
                                      vec3(12000.0f, 80.0f, -9000.0f), Mat3Identity());
    C3DObject* head = world.GetObject(id);
    CAntler antler(&world);
    uint32_t seed = 1;
    int64_t points = 0;
    for (auto _ : state) {
        if (!antler.Create(&whitetail.GetAntlerPieces(), head, seed++, 1)) {
            state.SkipWithError("an antler was not built");
            break;
        }
        points += antler.GetDescription().totalPoints;
        benchmark::DoNotOptimize(antler.GetDescription().score);
    }
    state.counters["points"] =
        benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
}

void BM_BuildAntler(benchmark::State& state) {
    const fs::path sample = FindSampleTree();
    if (sample.empty()) {
        state.SkipWithError("no Game/ sample tree in the working folder or above it");
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "qr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const fs::path base = pattern;
    std::error_code ec;
    for (const char* part : {"Animals", "CommonFX"}) {
        fs::create_directories(base / "Game" / "Data" / part, ec);
        fs::copy(sample / "Data" / part, base / "Game" / "Data" / part, fs::copy_options::recursive,
                 ec);
    }
    const std::string previous = PathResolver::GetBaseFolder();
    PathResolver::SetBaseFolder(base.string());
    BuildAntlers(state);
    PathResolver::SetBaseFolder(previous);
    fs::remove_all(base, ec);
}

}  // namespace

BENCHMARK(BM_BuildAntler)->Unit(benchmark::kMicrosecond);

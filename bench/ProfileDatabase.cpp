// Loading the whole sample tree (Game/) into the profile database, as start-up
// does with the product's filter name. Runs on a copy of the tree in a
// temporary base folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/Database.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"

namespace fs = std::filesystem;

// The sample tree: "Game" in the working folder or one of its parents (the
// benchmark runs from the project root or from its build folder).
static fs::path FindProfileSampleTree() {
    fs::path dir = fs::current_path();
    for (int up = 0; up < 5; ++up, dir = dir.parent_path()) {
        if (fs::exists(dir / "Game" / "Data" / "Globals"))
            return dir / "Game";
        if (!dir.has_parent_path() || dir == dir.parent_path())
            break;
    }
    return {};
}

static void BM_LoadSampleTree(benchmark::State& state) {
    const fs::path sample = FindProfileSampleTree();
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
    fs::copy(sample, base / "Game", fs::copy_options::recursive, ec);
    const std::string previous = PathResolver::GetBaseFolder();
    PathResolver::SetBaseFolder(base.string());
    {
        CLog log("");
        CDisk disk("Game");
        ProfileContext context;
        context.log = &log;
        context.disk = &disk;
        for (auto _ : state) {
            CDatabase db(context);
            if (!db.LoadAll("QRWONE", nullptr)) {
                state.SkipWithError("the sample tree did not load");
                break;
            }
            benchmark::DoNotOptimize(db.Size());
        }
    }
    PathResolver::SetBaseFolder(previous);
    fs::remove_all(base, ec);
}
BENCHMARK(BM_LoadSampleTree)->Unit(benchmark::kMicrosecond);

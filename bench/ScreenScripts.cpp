// Reading the sample tree's English screen scripts, as every player's copy does
// when its interface starts: every file of the folder parsed and every screen's
// and control's id given.
// Run from the build folder: the tree is found from this file's path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "gui/ScreenScriptReader.h"

namespace {

constexpr const char* kFolder = "Data\\Interface\\Screens\\English";

void BM_ReadScreenScriptFolder(benchmark::State& state) {
    std::string root = __FILE__;  // <root>/bench/ScreenScripts.cpp
    root = root.substr(0, root.find_last_of('/'));
    root = root.substr(0, root.find_last_of('/'));
    PathResolver::SetBaseFolder(root);
    CDisk disk("Game");
    int screens = 0;
    for (auto _ : state) {
        ScreenScriptReader reader(&disk);
        if (!reader.ParseDirectory(kFolder)) {
            state.SkipWithError("the sample screen scripts did not parse");
            return;
        }
        screens = reader.GetScreenCount();
        benchmark::DoNotOptimize(screens);
    }
    state.counters["screens"] = screens;
}
BENCHMARK(BM_ReadScreenScriptFolder)->Unit(benchmark::kMillisecond);

}  // namespace

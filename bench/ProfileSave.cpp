// Saving and loading a folder of player profiles, as the exit sequence and the
// start do: the time per profile must not grow with the number of profiles in the
// folder (all of one name, so every save looks for a free "(n)" name). Take the
// CPU column: the wall time is mostly the disk's flushes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "shell/PlayerProfileFile.h"

namespace fs = std::filesystem;

static double UserSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec);
}

static void BM_SaveProfiles(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "qr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string previous = PathResolver::GetBaseFolder();
    PathResolver::SetBaseFolder(pattern);
    {
        CLog log("");
        CDisk disk("");
        CServices services;
        services.log = &log;
        services.disk = &disk;
        SetEngineServices(&services);
        const auto count = static_cast<size_t>(state.range(0));
        std::vector<CPlayerProfile> list(count);
        const uint64_t readsBefore = PathResolver::FolderReadCount();
        const double userBefore = UserSeconds();
        for (auto _ : state) {
            if (!SavePlayerProfiles(disk, "Profiles", list)) {
                state.SkipWithError("the profiles were not saved");
                break;
            }
            std::vector<CPlayerProfile> loaded;
            benchmark::DoNotOptimize(LoadPlayerProfiles(disk, "Profiles", loaded));
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
        // Folder listings read per profile saved and loaded: a save that lists
        // the folder again for every file grows with the folder.
        state.counters["folder_reads_per_profile"] =
            static_cast<double>(PathResolver::FolderReadCount() - readsBefore) /
            static_cast<double>(state.iterations() * static_cast<int64_t>(count));
        // The program's own CPU (user time) per profile, apart from the file
        // system's work in the kernel (which grows with the files of a folder).
        state.counters["user_us_per_profile"] =
            (UserSeconds() - userBefore) * 1e6 /
            static_cast<double>(state.iterations() * static_cast<int64_t>(count));
        SetEngineServices(nullptr);
    }
    PathResolver::SetBaseFolder(previous);
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_SaveProfiles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

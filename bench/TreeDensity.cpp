// The tree density grid of a large level: building a 2048 x 2048-cell grid (and
// saving its cache), starting again from the cache, and batches of 10^5 position,
// segment and area queries. The level is generated into a temporary folder: rolling
// ground with steep banks, water areas and 150000 trees, many of them in woods.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/Random.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"
#include "world/TreeDensitySystem.h"

namespace {

// The grid's side in cells and the cell size: 2048 cells of 20 units span 40960 units, so the
// level runs from -20480 to 20480 on each axis, the `half` of Manifest and Point.
constexpr int kSide = 2048;
constexpr float kCell = 20.0f;
constexpr int kTrees = 150000;
// Both paths sit below Game/ in the temporary folder, the CDisk root; the build benchmark deletes
// the cache file before every timed build.
constexpr const char* kLevelFile = "Data\\Big\\Level.ter";
constexpr const char* kCacheFile = "Data\\Big\\TreeDensity.dat";

// Appends v as four bytes, lowest first: 2048 gives 0x00, 0x08, 0x00, 0x00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // create_directories makes Game/Data/Big on the first write; the stream is a temporary, so it
    // is closed at the end of the statement.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Manifest() {
    const float half = kSide / 2 * kCell;
    // The grid line matches kSide and kCell, and the heights line names the 0.25 step that
    // Heights() divides by.
    std::string m =
        "ter 1\nname Big\ngrid 2048 2048 20\nheights H.bin 0.25 0\nblend B.bin\n"
        "layer 0 Grass g.tex\ntreetemplate Pine \"Data\\Big\\Tree.j3d\"\n";
    // Sixteen water areas of 1500 x 1200 on a 4 x 4 layout, 9000 apart, with surface 30: the first
    // spans x -18480 to -16980 and z -17980 to -16780.
    for (int w = 0; w < 16; ++w) {
        const float x = -half + 2000.0f + float(w % 4) * 9000.0f,
                    z = -half + 2500.0f + float(w / 4) * 9000.0f;
        m += "water W" + std::to_string(w) + " " + std::to_string(x) + " " + std::to_string(z) +
             " " + std::to_string(x + 1500.0f) + " " + std::to_string(z + 1200.0f) + " 30\n";
    }
    // A fixed seed makes the same trees on every run, so build times compare between runs.
    CRandom r(2024);
    char line[96];
    for (int i = 0; i < kTrees; ++i) {
        // Half in woods of 400 units around 300 centres, half scattered.
        float x, z;
        if (i % 2) {
            // A generator seeded by i % 300 alone repeats its first two draws for every tree of
            // that wood, so they share one centre; r adds a spread scaled by 200 on each axis.
            CRandom wood(1 + i % 300);
            x = wood.NextSignedFloat() * (half - 500.0f) + r.NextSignedFloat() * 200.0f;
            z = wood.NextSignedFloat() * (half - 500.0f) + r.NextSignedFloat() * 200.0f;
        } else {
            x = r.NextSignedFloat() * (half - 10.0f);
            z = r.NextSignedFloat() * (half - 10.0f);
        }
        std::snprintf(line, sizeof(line), "tree 0 %.1f %.1f 0 1\n", double(x), double(z));
        m += line;
    }
    return m + "end\n";
}

// Rolling ground at 50 with dips to 20 (under the water surface of 30) and
// ridges steep enough for the slope test.
std::string Heights() {
    std::string h = "QRHT";
    PutU32(h, 1);
    PutU32(h, kSide);
    PutU32(h, kSide);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            // The swell gives 20 to 80; in each 64 x 64 block where (i/64 + j/64) % 7 is 0, a
            // sawtooth adds 12 per cell up to 84 and drops back every 8 cells, making the steep
            // banks.
            const float y = 50.0f +
                            30.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.031f) +
                            ((i / 64 + j / 64) % 7 == 0 ? float(i % 8) * 12.0f : 0.0f);
            // Heights are stored as 16-bit steps of 0.25 units, low byte first: 50 becomes 200
            // (bytes 200, 0), and the highest, 164, becomes 656.
            const int s = int(std::lround(std::max(y, 0.0f) / 0.25f));
            h.push_back(char(s & 0xFF));
            h.push_back(char(s >> 8));
        }
    return h;
}

struct BigLevel {
    BigLevel() {
        char pattern[] = "/tmp/qr-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX of pattern in place; if it fails, the files go under /tmp
        // itself.
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        PathResolver::SetBaseFolder(folder);
        const std::filesystem::path data = std::filesystem::path(folder) / "Game" / "Data" / "Big";
        WriteFile(data / "Level.ter", Manifest());
        WriteFile(data / "H.bin", Heights());
        std::string blend = "QRBL";
        PutU32(blend, 1);
        PutU32(blend, kSide);
        PutU32(blend, kSide);
        PutU32(blend, 0);
        WriteFile(data / "B.bin", blend);
        WriteFile(data / "Tree.j3d",
                  "j3d 1\nbounds -8 0 -8 8 60 8\nlowest 0\nmesh Trunk\n"
                  "  material Bark -\n  sphere 0 30 0 31\n  box -2 0 -2 2 40 2\nend\n");
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        if (world->LoadResource(kLevelFile) >= 0)
            level = world->GetLevel(world->CreateLevel(kLevelFile));
        if (!level)
            std::fprintf(stderr, "the generated level did not load below %s\n", folder.c_str());
    }
    ~BigLevel() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    CLog log;
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    CLevel* level = nullptr;
};

BigLevel& Big() {
    // Built on first use by whichever benchmark runs first, and shared by all of them.
    static BigLevel b;
    return b;
}

// A grid read from the cache, shared by the query benchmarks.
CTreeDensitySystem& Grid() {
    // The lambda runs once; Create reads the cache file if it exists and otherwise builds the
    // grid.
    static std::unique_ptr<CTreeDensitySystem> grid = [] {
        auto g = std::make_unique<CTreeDensitySystem>(*Big().disk, Big().log);
        g->Create(Big().level);
        return g;
    }();
    return *grid;
}

vec3 Point(uint32_t i) {
    // Spreads indices over a 40000-unit square centred on the origin: i = 1 gives x = 7919 - 20000
    // = -12081 and z = 24729 - 20000 = 4729.
    const float half = kSide / 2 * kCell;
    return vec3(float((i * 7919u) % 40000u) - half + 480.0f, 0.0f,
                float((i * 104729u) % 40000u) - half + 480.0f);
}

void BM_TreeDensityBuild(benchmark::State& state) {
    if (!Big().level) {
        state.SkipWithError("no level");
        return;
    }
    for (auto _ : state) {
        // Without this delete, the first build writes the cache, every later Create reads it, and
        // the iteration would time a load.
        Big().disk->Delete(kCacheFile);
        CTreeDensitySystem d(*Big().disk, Big().log);
        d.Create(Big().level);
        if (d.WasLoadedFromCache())
            state.SkipWithError("the cache was read");
    }
    // What the grid holds, as shares of its cells.
    const CTreeDensitySystem& g = Grid();
    int counts[4] = {};
    // The counts assume GetCell returns 0 to 3, the indices of names; the four shares add up to 1.
    for (int i = 0; i < g.GetCellCount(); ++i) ++counts[g.GetCell(i)];
    const char* names[4] = {"open", "trees", "water", "steep"};
    for (int v = 0; v < 4; ++v)
        state.counters[names[v]] = double(counts[v]) / double(g.GetCellCount());
}
BENCHMARK(BM_TreeDensityBuild)->Unit(benchmark::kMillisecond);

void BM_TreeDensityCacheLoad(benchmark::State& state) {
    if (!Big().level) {
        state.SkipWithError("no level");
        return;
    }
    CTreeDensitySystem(*Big().disk, Big().log).Create(Big().level);  // makes sure it exists
    for (auto _ : state) {
        CTreeDensitySystem d(*Big().disk, Big().log);
        d.Create(Big().level);
        if (!d.WasLoadedFromCache())
            state.SkipWithError("the grid was rebuilt");
    }
}
BENCHMARK(BM_TreeDensityCacheLoad)->Unit(benchmark::kMillisecond);

// 10^5 queries per iteration.
void BM_PositionQueries(benchmark::State& state) {
    CTreeDensitySystem& g = Grid();
    for (auto _ : state)
        for (uint32_t i = 0; i < 100000; ++i) benchmark::DoNotOptimize(g.GetDensityAt(Point(i)));
}
BENCHMARK(BM_PositionQueries)->Unit(benchmark::kMillisecond);

// Sight-line checks of 500 units (25 cells), in both modes.
void BM_SegmentQueries(benchmark::State& state) {
    CTreeDensitySystem& g = Grid();
    const float weights[4] = {0.0f, 1.0f, 0.2f, 0.5f};
    for (auto _ : state)
        for (uint32_t i = 0; i < 100000; ++i) {
            // i % 360 degrees turned to radians: i = 90 points the segment along +x (sin 1, cos
            // 0); the last argument alternates 0 and 1.
            const float a = float(i % 360) * 0.017453292f;
            benchmark::DoNotOptimize(g.DensityAlongSegment(
                Point(i), vec3(std::sin(a), 0, std::cos(a)), 500.0f, weights, int(i & 1)));
        }
}
BENCHMARK(BM_SegmentQueries)->Unit(benchmark::kMillisecond);

// The start-position test's square: 100 units around a point (11 x 11 cells).
void BM_AreaQueries(benchmark::State& state) {
    CTreeDensitySystem& g = Grid();
    // The last argument cycles through 0 to 3 with i & 3.
    for (auto _ : state)
        for (uint32_t i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(g.FractionInSquare(Point(i), 100.0f, int(i & 3)));
}
BENCHMARK(BM_AreaQueries)->Unit(benchmark::kMillisecond);

}  // namespace

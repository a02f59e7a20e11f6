// The tree density grid on a small hand-made level: the value of every cell, the
// packing of the map, the cache file and its refusals, and the queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/world/MiniLevel.h"
#include "support/LogLines.h"
#include "world/TreeDensityFile.h"
#include "world/TreeDensitySystem.h"

namespace {

using mini_level::CellCentreX;
using mini_level::CellCentreZ;

// 12 x 8 cells of 20 units: a lone tree, two trees touching at a corner, a pond
// with a tree in it and a steep bank at the far edge.
mini_level::Layout Fixture() {
    // Starts from the default layout: 12 x 8 cells of 20 units, flat ground at height 10, the
    // Grass and Rock layers and no blend.
    mini_level::Layout s;
    // Only the height points with i from 0 to 2 on row j = 7 rise to 60; in the expected grid this
    // makes cells 0 to 2 of row 6 and cell 2 of row 7 steep (value 3).
    s.cornerHeight = [](int i, int j) { return (i <= 2 && j == 7) ? 60.0f : 10.0f; };
    // TreeAt puts each tree at its cell's centre, so cells (1, 1), (5, 1), (6, 2) and (10, 6) hold
    // the four trees; the last of these is where the expected grid reads water.
    s.statements = mini_level::TreeAt(s, 1, 1) + mini_level::TreeAt(s, 5, 1) +
                   mini_level::TreeAt(s, 6, 2) + mini_level::TreeAt(s, 10, 6) +
                   "water Pond 60 20 100 60 15\n";
    return s;
}

// The grid the fixture must give, row y = 0 first ('.' open, digits the value).
const char* const kExpected[8] = {
    "....111.....",  //
    ".1..111.....",  // the lone tree; the pair grew into one 3 x 3 block
    "....111.....",  //
    "............",  //
    "............",  //
    ".........22.",  // the pond
    "333......22.",  // the bank; the tree in the pond reads water
    "..3.........",  //
};

// Renders the grid as text laid out like kExpected, so a failed comparison prints both maps row by
// row.
std::string Rows(const CTreeDensitySystem& d) {
    std::string out;
    for (int y = 0; y < d.GetHeight(); ++y) {
        for (int x = 0; x < d.GetWidth(); ++x) {
            // Cells are stored row after row: cell (x, y) sits at index x + y * width, e.g. (1, 1)
            // at 13 on this 12-wide grid.
            const int v = d.GetCell(x + y * d.GetWidth());
            out += v ? char('0' + v) : '.';
        }
        out += '\n';
    }
    return out;
}

std::string ExpectedRows() {
    std::string out;
    for (const char* row : kExpected) out += std::string(row) + "\n";
    return out;
}

// Each test gets its own temporary base; the level is written and loaded only when the test calls
// mini.Create, so a test can edit the layout first.
class TreeDensityTest : public ::testing::Test {
protected:
    mini_level::World mini;
    mini_level::Layout layout = Fixture();
};

TEST_F(TreeDensityTest, EveryCellKindAndThePackingOfTheMap) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem d(mini.disk, mini.log);
    // Create must return 1, and on a fresh base there is no cache file yet, so the grid is built
    // from the level rather than read.
    ASSERT_EQ(d.Create(level), 1);
    EXPECT_FALSE(d.WasLoadedFromCache());
    EXPECT_EQ(Rows(d), ExpectedRows());

    // 12 x 8 = 96 cells.
    EXPECT_EQ(d.GetCellCount(), 96);
    // At two bits a cell, 96 cells fill 24 bytes, and the map holds 4 bytes more, 28 in all.
    EXPECT_EQ(d.GetMapSize(), 96 / 4 + 4);
    // Cells 4, 5, 6 (row 0) and 13 (row 1) hold trees: two bits each from bit 0.
    EXPECT_EQ(d.GetMapWords()[0], (1u << 8) | (1u << 10) | (1u << 12) | (1u << 26));
    // Both values fit cells / 4 + 4 with whole-number division: 6 / 4 = 1, plus 4 is 5; 96 / 4 =
    // 24, plus 4 is 28.
    EXPECT_EQ(tree_density_file::MapBytes(6), 5);  // not a multiple of 4 cells
    EXPECT_EQ(tree_density_file::MapBytes(96), 28);

    const float x = CellCentreX(layout, 5), z = CellCentreZ(layout, 1);
    // Cell (5, 1) lies inside the 3 x 3 block of trees, so its centre reads kTrees.
    EXPECT_EQ(d.GetDensityAt(vec3(x, 0, z)), CTreeDensitySystem::kTrees);
    EXPECT_EQ(d.GetDensityAt(vec3(CellCentreX(layout, 9), 0, CellCentreZ(layout, 5))), 2);
    EXPECT_EQ(d.GetDensityAt(vec3(CellCentreX(layout, 0), 0, CellCentreZ(layout, 6))), 3);
    // The origin is the shared corner of columns 5 and 6 and rows 3 and 4, all open, so it reads 0
    // whichever of them it falls in.
    EXPECT_EQ(d.GetDensityAt(vec3(0, 0, 0)), 0);
    // The grid spans x from -120 to 120 (6 cells of 20 on each side of 0), so x = 120 lies on the
    // far edge and already counts as outside.
    EXPECT_EQ(d.GetDensityAt(vec3(120, 0, 0)), CTreeDensitySystem::kOutside);  // far edge
    // One unit beyond the west edge at -120 reads 4.
    EXPECT_EQ(d.GetDensityAt(vec3(-121, 0, 0)), 4);
}

TEST_F(TreeDensityTest, CacheIsWrittenWholeAndReusedWhileTheLevelIsUnchanged) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem first(mini.disk, mini.log);
    ASSERT_EQ(first.Create(level), 1);
    EXPECT_EQ(first.GetCachePath(), mini_level::kCacheFile);

    const std::string file = mini.base.ReadFile(std::string("Game\\") + mini_level::kCacheFile);
    // 13 header bytes (a version byte, then checksum, width and height at 4 bytes each) followed
    // by the 28 map bytes.
    ASSERT_EQ(file.size(), 13u + 28u);
    EXPECT_EQ(uint8_t(file[0]), 3);
    uint32_t crc, width, height;
    std::memcpy(&crc, file.data() + 1, 4);
    std::memcpy(&width, file.data() + 5, 4);
    std::memcpy(&height, file.data() + 9, 4);
    EXPECT_EQ(crc, first.GetChecksum());
    EXPECT_EQ(width, 12u);
    EXPECT_EQ(height, 8u);
    // Bytes 37 to 40 come after the 24 bytes that hold cells 0 to 95, and they must be written as
    // zero.
    EXPECT_EQ(file.substr(13 + 24), std::string(4, '\0'));  // the spare bytes past cell 95
    EXPECT_FALSE(mini.base.Exists("Game\\Data\\Levels\\Mini\\TreeDensity.dat.tmp"));

    // A cell changed in the file shows that the second start reads it, not the trees.
    std::string edited = file;
    // Byte 13 is the first map byte and its low two bits are cell 0, so OR-ing in 0x03 turns the
    // open corner cell into value 3, a value the built grid does not have there.
    edited[13] = char(edited[13] | 0x03);  // cell 0: steep
    mini.base.WriteFile(std::string("Game\\") + mini_level::kCacheFile, edited);
    CTreeDensitySystem second(mini.disk, mini.log);
    ASSERT_EQ(second.Create(level), 1);
    EXPECT_TRUE(second.WasLoadedFromCache());
    EXPECT_EQ(second.GetCell(0), 3);
    // Every other cell must match the build, so only the edited bits differ.
    for (int i = 1; i < 96; ++i) EXPECT_EQ(second.GetCell(i), first.GetCell(i)) << i;
}

TEST_F(TreeDensityTest, ChangedLevelDataRebuildsAndRewritesTheCache) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem before(mini.disk, mini.log);
    ASSERT_EQ(before.Create(level), 1);

    // Adds a tree at (8, 3), cell 8 + 3 * 12 = 44, which changes the level data and with it the
    // checksum.
    layout.statements += mini_level::TreeAt(layout, 8, 3);  // one tree more
    level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    // Cleared after the level is made, so the error list holds only what the density system logs.
    log_lines::Clear(mini.log);
    CTreeDensitySystem after(mini.disk, mini.log);
    ASSERT_EQ(after.Create(level), 1);
    EXPECT_FALSE(after.WasLoadedFromCache());
    EXPECT_NE(after.GetChecksum(), before.GetChecksum());
    EXPECT_EQ(after.GetCell(8 + 3 * 12), 1);
    const auto errors = log_lines::AtLevel(mini.log, 'E');
    // The old cache is refused once for its checksum; the rebuild and save that follow add no
    // error line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "*** Reading tree density file with incompatible CRC!");

    const std::string file = mini.base.ReadFile(std::string("Game\\") + mini_level::kCacheFile);
    uint32_t crc;
    std::memcpy(&crc, file.data() + 1, 4);
    EXPECT_EQ(crc, after.GetChecksum());
}

TEST_F(TreeDensityTest, DamagedCacheFilesAreRebuiltNeverTrusted) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem good(mini.disk, mini.log);
    ASSERT_EQ(good.Create(level), 1);
    const std::string path = std::string("Game\\") + mini_level::kCacheFile;
    const std::string file = mini.base.ReadFile(path);
    // Copies the good file with one byte replaced, so each case breaks a single field.
    auto with = [&](size_t at, char byte) {
        std::string f = file;
        f[at] = byte;
        return f;
    };
    // Offsets follow the header: byte 0 version, 1 to 4 checksum, 5 to 8 width, 9 to 12 height,
    // then the map. XOR-ing 0x40 into byte 2 alters the checksum, 14 and 6 replace the low bytes
    // of width 12 and height 8, and 0x10 in the last byte sets a bit in the spare bytes past cell
    // 95.
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"empty", "", "*** Could not read tree density file!"},
        {"cut inside the checksum", file.substr(0, 3), "*** Could not read tree density file!"},
        {"version 2", with(0, 2), "*** Reading tree density file with incompatible version!"},
        {"another checksum", with(2, char(file[2] ^ 0x40)),
         "*** Reading tree density file with incompatible CRC!"},
        {"another width", with(5, 14), "*** Reading tree density file with incompatible width!"},
        {"another height", with(9, 6), "*** Reading tree density file with incompatible height!"},
        {"cut inside the map", file.substr(0, file.size() - 1),
         "*** Reading tree density file with incompatible density map!"},
        {"a byte too many", file + '\0',
         "*** Reading tree density file with incompatible density map!"},
        {"a spare bit set", with(file.size() - 1, 0x10),
         "*** Reading tree density file with incompatible density map!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mini.base.WriteFile(path, c.bytes);
        log_lines::Clear(mini.log);
        CTreeDensitySystem d(mini.disk, mini.log);
        ASSERT_EQ(d.Create(level), 1);
        EXPECT_FALSE(d.WasLoadedFromCache());
        EXPECT_EQ(Rows(d), ExpectedRows());
        // Exactly one error line per case, naming the field that was refused.
        EXPECT_EQ(log_lines::AtLevel(mini.log, 'E'), std::vector<std::string>{c.line});
        // The rebuild saves a cache byte for byte equal to the good one, so the next start can
        // read it.
        EXPECT_EQ(mini.base.ReadFile(path), file);  // written again, whole
    }

    mini.base.WriteFile(path, file);
    // Deletes the cache through its host path; a missing file is logged with the same line as an
    // empty one.
    ASSERT_EQ(std::remove(mini.base.HostPath(path).c_str()), 0);
    log_lines::Clear(mini.log);
    CTreeDensitySystem missing(mini.disk, mini.log);
    ASSERT_EQ(missing.Create(level), 1);
    EXPECT_EQ(log_lines::AtLevel(mini.log, 'E'),
              std::vector<std::string>{"*** Could not read tree density file!"});
    EXPECT_EQ(mini.base.ReadFile(path), file);
}

TEST_F(TreeDensityTest, AFailedSaveIsLoggedAndTheGridStillServes) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    // A folder where the file should be: the replacing write cannot rename onto it.
    mini.base.WriteFile(std::string("Game\\") + mini_level::kCacheFile + "\\blocker", "x");
    CTreeDensitySystem d(mini.disk, mini.log);
    ASSERT_EQ(d.Create(level), 1);
    EXPECT_EQ(Rows(d), ExpectedRows());
    // The save failure must be the last error line; any lines before it are not checked.
    const auto errors = log_lines::AtLevel(mini.log, 'E');
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "*** Could not save the density map for level \"Mini\"!");
}

TEST_F(TreeDensityTest, SegmentQueries) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem d(mini.disk, mini.log);
    ASSERT_EQ(d.Create(level), 1);
    // Weights for cell values 0 to 3: only tree cells (value 1) count, so these queries return the
    // share of samples that fall on trees.
    const float trees[4] = {0, 1, 0, 0};
    // The centre of cell (0, 1), 5 units up; 220 units east reach the centre of (11, 1), so the
    // samples are the 12 cells of row 1, 4 of which hold trees (4 / 12).
    const vec3 row1(CellCentreX(layout, 0), 5.0f, CellCentreZ(layout, 1));
    const vec3 east(1, 0, 0);
    // An expected value of -99 leaves the result unchecked and -1 samples leaves the count
    // unchecked. Results are -1 with one end off the grid and -2 with both: x from -200 to -50,
    // from -110 to 290, and from -300 to -250. The diagonal runs from the centre of (0, 0) to that
    // of (11, 7), sqrt(220² + 140²) ≈ 260.8 units.
    struct Case {
        const char* what;
        vec3 start, direction;
        float length;
        int edge;
        float expected;
        int samples;
    } cases[] = {
        {"along row 1", row1, east, 220.0f, 0, 4.0f / 12.0f, 12},
        {"along row 1, edge mode", row1, east, 220.0f, 1, 1.0f / 12.0f, 12},
        {"zero length on the lone tree", vec3(CellCentreX(layout, 1), 0, CellCentreZ(layout, 1)),
         east, 0.0f, 0, 1.0f, 1},
        {"diagonal corner to corner", vec3(-110, 0, -70), vec3(0.8436f, 0, 0.5369f), 260.8f, 0,
         -99.0f, 12},
        {"from outside to inside", vec3(-200, 0, -50), east, 150.0f, 0, -1.0f, -1},
        {"from inside to outside", row1, east, 400.0f, 0, -1.0f, -1},
        {"outside at both ends", vec3(-300, 0, -50), east, 50.0f, 0, -2.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float got = d.DensityAlongSegment(c.start, c.direction, c.length, trees, c.edge);
        if (c.expected != -99.0f) {
            EXPECT_NEAR(got, c.expected, 1e-6f);
        }
        if (c.samples >= 0) {
            EXPECT_EQ(d.GetSampleCount(), c.samples);
        }
    }

    // The same line read backwards visits the same cells.
    const vec3 a(-110, 0, -70), b(110, 0, 70);
    const vec3 ab = b - a;
    // The per-value counts are copied after the forward query so that the reverse query's counts
    // can be compared with them.
    const float open[4] = {1, 0, 0, 0};
    const float forward = d.DensityAlongSegment(a, Vec3Normalize(ab), Vec3Length(ab), open, 0);
    const int counts[4] = {d.GetSampleValueCount(0), d.GetSampleValueCount(1),
                           d.GetSampleValueCount(2), d.GetSampleValueCount(3)};
    EXPECT_EQ(d.DensityAlongSegment(b, Vec3Normalize(a - b), Vec3Length(ab), open, 0), forward);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(d.GetSampleValueCount(v), counts[v]) << v;
}

TEST_F(TreeDensityTest, EdgeModeLooksOnlyAtNeighboursInsideTheRow) {
    // Water over the last three columns: the cells of the last column have no
    // right neighbour, and the first cell of the next row must not stand in.
    layout.statements = "water Strip 60 -80 120 80 15\n";
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem d(mini.disk, mini.log);
    ASSERT_EQ(d.Create(level), 1);
    // Only water cells (value 2) count.
    const float water[4] = {0, 0, 1, 0};
    const vec3 start(CellCentreX(layout, 11), 0, CellCentreZ(layout, 0));
    // From the centre of (11, 0), 140 units along z reach the centre of (11, 7), one sample per
    // row and 8 in all; each must count fully for the result to be 1.
    EXPECT_FLOAT_EQ(d.DensityAlongSegment(start, vec3(0, 0, 1), 140.0f, water, 1), 1.0f);
    EXPECT_EQ(d.GetSampleCount(), 8);
}

TEST_F(TreeDensityTest, AreaQueries) {
    CLevel* level = mini.Create(layout);
    ASSERT_NE(level, nullptr);
    CTreeDensitySystem d(mini.disk, mini.log);
    ASSERT_EQ(d.Create(level), 1);
    const vec3 lone(CellCentreX(layout, 1), 0, CellCentreZ(layout, 1));
    // A radius of 20 around a cell centre covers that cell and its eight neighbours; at the bank
    // (0, 6) the column west of the grid drops out, leaving columns 0 and 1 of rows 5 to 7, where
    // only row 6 reads 3: 2 / 6, and 4 / 6 open.
    const vec3 bank(CellCentreX(layout, 0), 0, CellCentreZ(layout, 6));
    // From x = -1000 beside the bank, only the west column of rows 5 to 7 is counted (open, 3,
    // open: 1 / 3); from (1000, 1000) only the open corner cell (11, 7) is counted; a NaN position
    // gives 0.
    struct Case {
        const char* what;
        vec3 position;
        float radius;
        int value;
        float fraction;
    } fractions[] = {
        {"inside, trees around the lone tree", lone, 20.0f, 1, 1.0f / 9.0f},
        {"inside, open around the lone tree", lone, 20.0f, 0, 8.0f / 9.0f},
        {"inside, one cell", lone, 5.0f, 1, 1.0f},
        {"across the edge: of the six cells on the grid", bank, 20.0f, 3, 2.0f / 6.0f},
        {"across the edge, open", bank, 20.0f, 0, 4.0f / 6.0f},
        {"across a corner, all four cells on the grid open",
         vec3(CellCentreX(layout, 11), 0, CellCentreZ(layout, 0)), 20.0f, 0, 1.0f},
        {"wholly off beyond a corner: the corner cell", vec3(1000, 0, 1000), 50.0f, 0, 1.0f},
        {"wholly off beyond a corner, trees", vec3(1000, 0, 1000), 50.0f, 1, 0.0f},
        {"wholly off beside the bank: the three edge cells beside it",
         vec3(-1000, 0, CellCentreZ(layout, 6)), 20.0f, 3, 1.0f / 3.0f},
        {"no cell holds the value", lone, 20.0f, 2, 0.0f},
        {"a place that is not a number", vec3(std::nanf(""), 0, 0), 20.0f, 0, 0.0f},
    };
    for (const Case& c : fractions) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(d.FractionInSquare(c.position, c.radius, c.value), c.fraction, 1e-6f);
    }
    // Distances run to a cell's nearest corner: from the lone tree's centre to its own corner is
    // sqrt(10² + 10²) ≈ 14.142, and from the origin to the pond's corner (60, 20) is sqrt(4000) ≈
    // 63.246, which is beyond a radius of 60. A result of -1 means no cell was found.
    struct Nearest {
        const char* what;
        vec3 position;
        float radius;
        int value;
        float distance;
    } nearest[] = {
        {"own cell's corner", lone, 50.0f, 1, 14.142136f},
        {"the pond's nearest corner", vec3(0, 0, 0), 200.0f, 2, 63.245553f},
        {"beyond the radius", vec3(0, 0, 0), 60.0f, 2, -1.0f},
        {"no such cell", lone, 50.0f, 2, -1.0f},
        {"outside", vec3(1000, 0, 1000), 50.0f, 0, -1.0f},
    };
    for (const Nearest& c : nearest) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(d.NearestCellDistance(c.position, c.radius, c.value), c.distance, 1e-4f);
    }
}

TEST(TreeDensityFile, EncodeAndDecodeAgreeAndRefuseWhatDoesNotMatch) {
    const uint32_t words[2] = {0x12345678u, 0xFFFFFFFFu};  // 18 cells: 8 bytes of map
    // Checksum 7, width 9, height 2: 18 cells take 36 bits, so map byte 4 holds cells 16 and 17 in
    // its low four bits.
    const std::vector<uint8_t> bytes = tree_density_file::Encode(7, 9, 2, words);
    ASSERT_EQ(bytes.size(), 13u + 8u);
    EXPECT_EQ(bytes[13 + 4], 0x0F);  // cells 16 and 17 kept, the spare bits cleared
    EXPECT_EQ(bytes.back(), 0);
    uint32_t back[2] = {};
    // Decoding against the same checksum, width and height accepts the file and returns the words,
    // with the spare bits of the last word cleared.
    EXPECT_EQ(tree_density_file::Decode(bytes.data(), bytes.size(), 7, 9, 2, back),
              tree_density_file::kAccepted);
    EXPECT_EQ(back[0], 0x12345678u);
    EXPECT_EQ(back[1], 0x0Fu);
    // Only the expected checksum differs (8 against 7).
    EXPECT_EQ(tree_density_file::Decode(bytes.data(), bytes.size(), 8, 9, 2, back),
              tree_density_file::kBadChecksum);
    // 12 bytes stop one short of the 13-byte header.
    EXPECT_EQ(tree_density_file::Decode(bytes.data(), 12, 7, 9, 2, back),
              tree_density_file::kShortRead);
}

TEST(TreeDensityFile, TheHeaderIsJudgedFieldByFieldInFileOrder) {
    const uint32_t words[2] = {0x12345678u, 0x1u};
    std::vector<uint8_t> bytes = tree_density_file::Encode(7, 9, 2, words);
    // Each 4-byte field is stored low byte first.
    const std::vector<uint8_t> header = {
        0x03,                    // version
        0x07, 0x00, 0x00, 0x00,  // level data checksum
        0x09, 0x00, 0x00, 0x00,  // width
        0x02, 0x00, 0x00, 0x00,  // height
    };
    ASSERT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    bytes[0] = 2;  // another version, whatever follows
    struct Case {
        const char* what;
        size_t size;
        uint32_t checksum;
        int width, height;
        tree_density_file::ReadResult result;
    } cases[] = {
        {"nothing", 0, 7, 9, 2, tree_density_file::kShortRead},
        {"version, read before the end", 3, 7, 9, 2, tree_density_file::kBadVersion},
        {"version before checksum", bytes.size(), 8, 9, 2, tree_density_file::kBadVersion},
    };
    uint32_t back[2] = {};
    // The version is judged as soon as byte 0 is there, before the file's length or any later
    // field, so 3 bytes, or a wrong checksum, still give kBadVersion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree_density_file::Decode(bytes.data(), c.size, c.checksum, c.width, c.height,
                                            back),
                  c.result);
    }
    bytes[0] = 3;
    // A field is judged only once all its bytes are present. 7 bytes hold the whole checksum
    // (bytes 1 to 4) but end inside the width (5 to 8), and 11 bytes end inside the height (9 to
    // 12). With the header right, 14 bytes leave the 8-byte map cut short.
    const Case good[] = {
        {"end inside the checksum", 3, 8, 9, 2, tree_density_file::kShortRead},
        {"checksum, read before the end", 7, 8, 9, 2, tree_density_file::kBadChecksum},
        {"end inside the width", 7, 7, 10, 2, tree_density_file::kShortRead},
        {"width before height", bytes.size(), 7, 10, 3, tree_density_file::kBadWidth},
        {"height", bytes.size(), 7, 9, 3, tree_density_file::kBadHeight},
        {"end inside the height", 11, 7, 9, 3, tree_density_file::kShortRead},
        {"end inside the map", 14, 7, 9, 2, tree_density_file::kBadMap},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree_density_file::Decode(bytes.data(), c.size, c.checksum, c.width, c.height,
                                            back),
                  c.result);
    }
    EXPECT_EQ(back[0], 0u);  // nothing refused was taken
}

}  // namespace

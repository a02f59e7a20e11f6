/*
 * Builds a grid with a 2-bit value per terrain cell that classifies the cell as open, trees, steep
 * slope or water. It also answers queries on that grid for a point, a line segment or a square.
 * Create sizes the map from the terrain, checksums the level's terrain heights, vegetation and
 * object positions, and loads the grid from a cache file beside the level when the checksum and
 * size match. Otherwise it runs the passes of Build in order, where later passes overwrite earlier
 * ones, and writes the cache. Create must succeed before any query.
 */
#include "world/TreeDensitySystem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "common/SafeFile.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Util.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "world/TreeDensityFile.h"

namespace {

uint32_t CrcVector(uint32_t crc, const vec3& v) {
    // Hashes the raw bytes of the three floats, in x, y, z order.
    const float f[3] = {v.x, v.y, v.z};
    return Crc32(crc, f, sizeof(f));
}

// The folder part of a game path, with its last separator.
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    // For example, "Levels\\Farm\\Level.ter" gives "Levels\\Farm\\". A name with no separator
    // gives an empty folder, so the cache name stands alone.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

const char* LevelName(const CLevel& level) {
    // The title is used when it is not empty, otherwise the name.
    return level.GetTitle()[0] ? level.GetTitle() : level.GetName();
}

}  // namespace

CTreeDensitySystem::CTreeDensitySystem(CDisk& disk, CLog& log) : m_disk(disk), m_log(log) {}

CTreeDensitySystem::~CTreeDensitySystem() = default;

uint32_t CTreeDensitySystem::ComputeChecksum(const CLevel& level) {
    uint32_t crc = level.GetChecksum();
    const CTerrain* terrain = level.GetTerrain();
    if (terrain) {
        const size_t samples = size_t(terrain->GetWidth()) * size_t(terrain->GetHeight());
        // Any change to a height sample, to vegetation bounds or instances, or to an object's
        // position changes the result and makes the cache refuse.
        crc = Crc32(crc, terrain->GetHeightSamples(), samples * sizeof(uint16_t));
    }
    for (int g = 0; g < level.GetVegetationGroupCount(); ++g) {
        vec3 mn, mx;
        // Groups without bounds add nothing, not even their instances.
        if (!level.GetVegetationBounds(g, &mn, &mx))
            continue;
        crc = CrcVector(CrcVector(crc, mn), mx);
        for (int i = 0; i < level.GetVegetationInstanceCount(g); ++i) {
            vec3 position, scale;
            level.GetVegetationInstance(g, i, &position, &scale);
            crc = CrcVector(CrcVector(crc, position), scale);
        }
    }
    for (C3DObject* o = level.GetFirstObject(); o; o = level.GetNextObject(o))
        crc = CrcVector(crc, o->GetPosition());
    return crc;
}

bool CTreeDensitySystem::Create(CLevel* level) {
    const double started = GetTimeDouble();
    if (!level || !level->GetTerrain())
        return false;
    m_log.Debug("*** Getting tree density information from level \"%s\"...", LevelName(*level));
    m_level = level;
    m_terrain = level->GetTerrain();
    m_width = m_terrain->GetWidth();
    m_height = m_terrain->GetHeight();
    m_cells = m_width * m_height;
    m_mapSize = tree_density_file::MapBytes(m_cells);
    const int words = tree_density_file::MapWords(m_cells);
    // Value-initialised, so every cell starts at 0. An allocation failure makes Create fail
    // instead of throwing.
    m_map.reset(new (std::nothrow) uint32_t[size_t(words)]());
    if (!m_map)
        return false;
    m_checksum = ComputeChecksum(*level);
    m_cachePath = FolderOf(level->GetName()) + tree_density_file::kFileName;
    m_fromCache = ReadCache();
    if (m_fromCache) {
        m_log.Debug("*** Tree density information loaded in %.02f seconds.",
                    GetTimeDouble() - started);
        return true;
    }
    Build();
    WriteCache(LevelName(*level));
    m_log.Debug("*** Tree density information created in %.02f seconds.",
                GetTimeDouble() - started);
    return true;
}

bool CTreeDensitySystem::ReadCache() {
    using namespace tree_density_file;
    const int handle = m_disk.Open(m_cachePath.c_str(), CDisk::kRead);
    if (handle < 0) {
        m_log.Error("*** Could not read tree density file!");
        return false;
    }
    // Never more than a good file holds: one byte more tells a long file apart.
    const int fileSize = m_disk.GetSize(handle);
    // A negative size reads nothing and Decode reports a short read. Reading at most one byte past
    // a good file's size is enough for Decode to refuse an over-long file as kBadMap.
    const int want = std::clamp(fileSize, 0, kHeaderBytes + m_mapSize + 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(want));
    int got = 0;
    m_disk.Read(handle, bytes.data(), want, &got);
    m_disk.Close(handle);
    // Only the bytes actually read are handed to Decode.
    bytes.resize(size_t(std::clamp(got, 0, want)));
    // Decoded into a separate buffer so m_map stays unchanged when the file is refused.
    std::vector<uint32_t> words(size_t(MapWords(m_cells)));
    const ReadResult r =
        Decode(bytes.data(), bytes.size(), m_checksum, m_width, m_height, words.data());
    static const char* const kLines[] = {
        "",
        "*** Could not read tree density file!",
        "*** Reading tree density file with incompatible version!",
        "*** Reading tree density file with incompatible CRC!",
        "*** Reading tree density file with incompatible width!",
        "*** Reading tree density file with incompatible height!",
        "*** Reading tree density file with incompatible density map!",
    };
    if (r != kAccepted) {
        // The table is indexed by the ReadResult value, so its order must follow the enum; entry 0
        // is never printed.
        m_log.Error("%s", kLines[static_cast<int>(r)]);
        return false;
    }
    std::copy(words.begin(), words.end(), m_map.get());
    return true;
}

void CTreeDensitySystem::WriteCache(const char* levelName) {
    const std::vector<uint8_t> bytes =
        tree_density_file::Encode(m_checksum, m_width, m_height, m_map.get());
    // A failed write is only logged; the freshly built map stays in use.
    if (!WriteFileReplacing(m_disk, m_cachePath.c_str(), bytes.data(), bytes.size()))
        m_log.Error("*** Could not save the density map for level \"%s\"!", levelName);
}

int CTreeDensitySystem::GetCell(int index) const {
    if (index < 0 || index >= m_cells)
        return 0;
    // Cell i sits in word i / 16 at bit 2 x (i mod 16). Cell 37 is bits 10 and 11 of word 2. An
    // index outside the grid reads as 0.
    return int((m_map[size_t(index >> 4)] >> (2 * (index & 15))) & 3u);
}

// The index is not checked, so callers pass only cells inside the grid.
void CTreeDensitySystem::SetCell(int index, int value) {
    uint32_t& word = m_map[size_t(index >> 4)];
    const int shift = 2 * (index & 15);
    // Clears the cell's two bits, then writes the low two bits of value.
    word = (word & ~(3u << shift)) | (uint32_t(value & 3) << shift);
}

void CTreeDensitySystem::Build() {
    // Cleared so the passes start from 0 whatever the map held. The pass order decides which value
    // wins: trees, then grown groups, then steep slope, then water.
    std::fill(m_map.get(), m_map.get() + tree_density_file::MapWords(m_cells), 0u);
    BuildTrees();
    GrowTreeGroups();
    BuildSlopeAndWater();
}

// Asks the terrain for the trees block by block (16 x 16 blocks over the level,
// each at least one cell wide) and marks the cell under each tree.
void CTreeDensitySystem::BuildTrees() {
    const float cell = m_terrain->GetCellSize();
    const float blockW = float(std::max(m_width >> 4, 1)) * cell;
    const float blockD = float(std::max(m_height >> 4, 1)) * cell;
    // Each block's circle has the block's full diagonal as its radius, so circles around
    // neighbouring block centres cover the whole terrain. With 256 cells of 2 units, blocks are 32
    // units and the radius is about 45.25. Overlaps only mark the same cell again.
    const float radius = std::sqrt(blockW * blockW + blockD * blockD);
    // Block centres start at the first cell's centre. The terrain is centred on the origin, so a
    // 256-cell width with 2-unit cells starts at -255.
    const float firstX = -float(m_width >> 1) * cell + cell * 0.5f;
    const float lastX = float(m_width >> 1) * cell - cell * 0.5f;
    const float firstZ = -float(m_height >> 1) * cell + cell * 0.5f;
    const float lastZ = float(m_height >> 1) * cell - cell * 0.5f;
    std::vector<CTreeInfo> trees;
    for (int bz = 0; firstZ + float(bz) * blockD <= lastZ; ++bz) {
        for (int bx = 0; firstX + float(bx) * blockW <= lastX; ++bx) {
            const vec3 centre(firstX + float(bx) * blockW, 0.0f, firstZ + float(bz) * blockD);
            m_terrain->GetTreesInRadius(centre, radius, &trees);
            for (const CTreeInfo& t : trees) {
                int cx, cz;
                if (m_terrain->PositionToCell(t.position.x, t.position.z, &cx, &cz))
                    SetCell(cx + cz * m_width, kTrees);
            }
        }
    }
}

// A tree cell with a tree neighbour turns its eight neighbours into the marker
// value 3 (taken for trees afterwards); cells already turned do not grow again.
void CTreeDensitySystem::GrowTreeGroups() {
    auto forNeighbours = [&](int x, int y, auto&& fn) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && Inside(x + dx, y + dy))
                    fn(x + dx + (y + dy) * m_width);
    };
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Only cells still holding kTrees can grow; cells turned to the marker in this scan
            // are skipped.
            if (GetCell(x + y * m_width) != kTrees)
                continue;
            bool grouped = false;
            forNeighbours(x, y, [&](int i) { grouped = grouped || GetCell(i) == kTrees; });
            if (grouped)
                forNeighbours(x, y, [&](int i) { SetCell(i, kSteep); });
        }
    }
    // The markers become trees again. No steep cells exist yet, because the slope pass runs
    // afterwards.
    for (int i = 0; i < m_cells; ++i)
        if (GetCell(i) == kSteep)
            SetCell(i, kTrees);
}

// Steep slope over trees, water over both.
void CTreeDensitySystem::BuildSlopeAndWater() {
    const uint8_t* slopes = m_terrain->GetSlopeBytes();
    const float half = m_terrain->GetCellSize() * 0.5f;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const int i = x + y * m_width;
            // Slope bytes 0..255 map to 0..90 degrees; byte 128 is about 45.2 degrees. Terrain
            // with no slope data marks no steep cells.
            if (slopes && float(slopes[i]) * 90.0f / 255.0f > kSteepDegrees)
                SetCell(i, kSteep);
            vec3 centre;
            // The water test uses the cell's centre at ground height, not its corner.
            m_terrain->CellToCorner(x, y, &centre);
            centre.x += half;
            centre.z += half;
            centre.y = m_terrain->GetHeightAt(centre.x, centre.z);
            // A non-negative result marks the cell as water, over any tree or slope value.
            if (m_terrain->GetWaterAt(centre, 0.0f) >= 0)
                SetCell(i, kWater);
        }
    }
}

int CTreeDensitySystem::GetDensityAt(const vec3& position) const {
    int cx, cz;
    if (!m_terrain || !m_terrain->PositionToCell(position.x, position.z, &cx, &cz))
        return kOutside;
    return GetCell(cx + cz * m_width);
}

int CTreeDensitySystem::GetSampleValueCount(int value) const {
    // Counts from the last DensityAlongSegment; a value outside 0..3 gives 0.
    return value >= 0 && value < 4 ? m_valueCounts[value] : 0;
}

bool CTreeDensitySystem::SameAsSideNeighbours(int x, int y, int value) const {
    static const int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : kSides) {
        const int nx = x + s[0], ny = y + s[1];
        // Neighbours off the grid are ignored, so an edge cell compares only with the sides it
        // has.
        if (Inside(nx, ny) && GetCell(nx + ny * m_width) != value)
            return false;
    }
    return true;
}

float CTreeDensitySystem::DensityAlongSegment(const vec3& start, const vec3& direction,
                                              float length, const float weights[4], int edgeMode) {
    // -2 means no terrain or both ends off the terrain; -1 means exactly one end is off. The end
    // point keeps start.y, so only x and z matter.
    if (!m_terrain)
        return -2.0f;
    const vec3 end(start.x + direction.x * length, start.y, start.z + direction.z * length);
    int x0, y0, x1, y1;
    const bool startIn = m_terrain->PositionToCell(start.x, start.z, &x0, &y0) != 0;
    const bool endIn = m_terrain->PositionToCell(end.x, end.z, &x1, &y1) != 0;
    if (!startIn)
        return endIn ? -1.0f : -2.0f;
    if (!endIn)
        return -1.0f;
    // These counts are kept after the call for GetSampleValueCount.
    m_samples = 0;
    std::fill(std::begin(m_valueCounts), std::end(m_valueCounts), 0);
    m_edgeMode = edgeMode;
    auto visit = [&](int x, int y) {
        const int value = GetCell(x + y * m_width);
        ++m_samples;
        // In edge mode, a cell that differs from any side neighbour counts as open, so only the
        // inside of an area adds to its value.
        if (!m_edgeMode || SameAsSideNeighbours(x, y, value))
            ++m_valueCounts[value];
        else
            ++m_valueCounts[kOpen];
    };
    // The line is drawn from both ends towards its middle, so it reads the same
    // either way and visits each of its cells once.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    auto offset = [&](int k) {
        // Rounds k x minor / major to the nearest integer. From (0,0) to (5,2) the front half
        // visits (0,0), (1,0), (2,1) and the back half (5,2), (4,2), (3,1): major + 1 cells in
        // all.
        return major ? int((int64_t(2) * k * minor + major) / (int64_t(2) * major)) : 0;
    };
    for (int k = 0; k <= major / 2; ++k) {
        const int a = k, b = offset(k);
        visit(x0 + sx * (dx >= dy ? a : b), y0 + sy * (dx >= dy ? b : a));
    }
    // A zero-length line visits only the start cell.
    for (int k = 0; major > 0 && k <= (major - 1) / 2; ++k) {
        const int a = k, b = offset(k);
        visit(x1 - sx * (dx >= dy ? a : b), y1 - sy * (dx >= dy ? b : a));
    }
    if (m_samples == 0)
        return 0.0f;
    float sum = 0.0f;
    // A weighted mean of the share of each value. With 10 samples, 6 of them trees weighted 1 and
    // 4 open weighted 0, the result is 0.6.
    for (int v = 0; v < 4; ++v) sum += float(m_valueCounts[v]) / float(m_samples) * weights[v];
    return sum;
}

bool CTreeDensitySystem::SquareCells(const vec3& p, float radius, int* x0, int* y0, int* x1,
                                     int* y1) const {
    if (!m_terrain || m_width < 1 || m_height < 1 || std::isnan(p.x) || std::isnan(p.z))
        return false;
    // The terrain's cell of a coordinate, held to the grid.
    const double cell = m_terrain->GetCellSize();
    auto cellOf = [&](double v, double half, int cells) {
        const double f = std::floor((v + half) / cell);
        // A NaN cell index becomes 0, and any other index is held to the grid, so a square partly
        // off the terrain is cut to the terrain.
        return std::isnan(f) ? 0 : int(std::clamp(f, 0.0, double(cells - 1)));
    };
    // A NaN radius counts as 0 and a negative one by its size. With half size 256, cells of 2, x
    // 10 and radius 5, the columns run 130 to 135.
    const double r = std::isnan(radius) ? 0.0 : std::fabs(double(radius));
    *x0 = cellOf(double(p.x) - r, m_terrain->GetHalfSizeX(), m_width);
    *x1 = cellOf(double(p.x) + r, m_terrain->GetHalfSizeX(), m_width);
    *y0 = cellOf(double(p.z) - r, m_terrain->GetHalfSizeZ(), m_height);
    *y1 = cellOf(double(p.z) + r, m_terrain->GetHalfSizeZ(), m_height);
    return true;
}

float CTreeDensitySystem::FractionInSquare(const vec3& position, float radius, int value) const {
    int x0, y0, x1, y1;
    if (!SquareCells(position, radius, &x0, &y0, &x1, &y1))
        return 0.0f;
    // The share is taken over the clipped square, so near an edge it is measured over fewer cells.
    const double all = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    int64_t hits = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (GetCell(x + y * m_width) == value)
                ++hits;
    return float(double(hits) / all);
}

float CTreeDensitySystem::NearestCellDistance(const vec3& position, float radius, int value) const {
    int x0, y0, x1, y1;
    if (!SquareCells(position, radius, &x0, &y0, &x1, &y1))
        return -1.0f;
    // Only cells closer than radius count: a match exactly at the radius is not found, and -1 is
    // returned when nothing closer exists.
    float best = radius * radius;
    bool found = false;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (GetCell(x + y * m_width) != value)
                continue;
            vec3 corner;
            // Distance is measured in x and z to the cell's corner from CellToCorner, not to its
            // centre.
            m_terrain->CellToCorner(x, y, &corner);
            const float ddx = corner.x - position.x, ddz = corner.z - position.z;
            const float d2 = ddx * ddx + ddz * ddz;
            if (d2 < best) {
                best = d2;
                found = true;
            }
        }
    }
    return found ? std::sqrt(best) : -1.0f;
}

#pragma once
// CTreeDensitySystem: every terrain cell of a created level classified as open
// ground, trees, water or steep slope in 2 bits, with the position, segment and
// area queries that animal placement and AI, shooting and the weather sounds ask.
//
// The grid is built from the level's trees, slopes and water once and cached in
// "TreeDensity.dat" beside the level file (world/TreeDensityFile.h); a later start
// of the same level data reads the cache instead of walking every tree.
//
// Cells are the terrain's: cell (x, y) has index x + y x width, its value lives in
// bits 2 x (index mod 16) of word index / 16. Queries outside the grid count the
// outside part as holding no value.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"

class CDisk;
class CLog;
class CLevel;
class CTerrain;

class CTreeDensitySystem {
public:
    enum Value : int {
        kOpen = 0,
        kTrees = 1,
        kWater = 2,
        kSteep = 3,
        kOutside = 4,  // GetDensityAt of a position outside the grid
    };
    // Slope above this many degrees makes a cell steep.
    static constexpr float kSteepDegrees = 30.0f;

    // The cache file is read and written through disk; lines go to log.
    CTreeDensitySystem(CDisk& disk, CLog& log);
    ~CTreeDensitySystem();
    CTreeDensitySystem(const CTreeDensitySystem&) = delete;
    CTreeDensitySystem& operator=(const CTreeDensitySystem&) = delete;

    // Builds (or reads from the cache) the grid of a created level; the level
    // stays the caller's and must outlive this system. True on success, false when the
    // level has no terrain or the map cannot be allocated.
    bool Create(CLevel* level);

    // 0..3 for a position inside the grid, 4 outside.
    int GetDensityAt(const vec3& position) const;
    // The weighted share of the values along the ground line from start over
    // direction x length (x and z; start's height kept): the sum over v of
    // count[v] / samples x weights[v]. In edge mode a cell counts for its value
    // only when its side neighbours inside the grid all hold the same value, else
    // it counts as open ground. -2.0 when start and end lie outside the grid, -1.0
    // when one of them does; 0.0 without samples.
    float DensityAlongSegment(const vec3& start, const vec3& direction, float length,
                              const float weights[4], int edgeMode);
    // The share of the cells of the square (x - radius, z - radius)..(x + radius,
    // z + radius) that hold value, each of its two corner cells held to the grid: a
    // square wholly off the grid counts the edge cells its corners are held to.
    float FractionInSquare(const vec3& position, float radius, int value) const;
    // Horizontal distance to the nearest cell of the same square holding value
    // (measured to the cell's corner position) when it is below radius; else -1.0.
    float NearestCellDistance(const vec3& position, float radius, int value) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetCellCount() const { return m_cells; }
    // cells / 4 + 4: the bytes of the map in the cache file.
    int GetMapSize() const { return m_mapSize; }
    uint32_t GetChecksum() const { return m_checksum; }
    // Value of a cell by index (0 for an index outside the grid).
    int GetCell(int index) const;
    const uint32_t* GetMapWords() const { return m_map.get(); }
    // Whether the last Create took the grid from the cache file.
    bool WasLoadedFromCache() const { return m_fromCache; }
    // The cache file's path (beside the level file).
    const std::string& GetCachePath() const { return m_cachePath; }

    // The sampling state of the last DensityAlongSegment.
    int GetSampleCount() const { return m_samples; }
    int GetSampleValueCount(int value) const;

    // The checksum of a level's data that the cache file must carry: the level's
    // own checksum continued over its height samples, vegetation bounds and
    // instances, and object positions.
    static uint32_t ComputeChecksum(const CLevel& level);

private:
    void SetCell(int index, int value);
    bool ReadCache();
    void WriteCache(const char* levelName);
    void Build();
    void BuildTrees();
    void GrowTreeGroups();
    void BuildSlopeAndWater();
    bool Inside(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    bool SameAsSideNeighbours(int x, int y, int value) const;
    // The cell span of the square around a position, each corner cell held to the
    // grid; false without a grid of cells or for a position that is not a number.
    bool SquareCells(const vec3& position, float radius, int* x0, int* y0, int* x1,
                     int* y1) const;

    CDisk& m_disk;
    CLog& m_log;

    std::unique_ptr<uint32_t[]> m_map;
    int m_mapSize = 0;
    int m_width = 0;
    int m_height = 0;
    int m_cells = 0;
    uint32_t m_checksum = 0;
    CLevel* m_level = nullptr;
    const CTerrain* m_terrain = nullptr;

    int m_samples = 0;
    int m_valueCounts[4] = {};
    int m_edgeMode = 0;

    bool m_fromCache = false;
    std::string m_cachePath;
};

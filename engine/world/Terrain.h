#pragma once
// The terrain of a created level: an even grid of cells centred on the origin,
// heights at cell corners, eight texture layers with blend bytes, slope bytes,
// water areas and the trees in a bucket grid.
//
// Cell (x, z) spans from its low corner (-width/2 x cell + x x cell, -height/2 x
// cell + z x cell) one cell size along both axes. Each cell is two triangles split
// along the diagonal from its low corner to its high corner; the height at any
// point is the height of those triangles, so heights agree with what the queries
// hit. Along cell edges this equals bilinear interpolation of the corner heights.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Queries.h"

class CLevelData;

// One tree as the queries answer it.
struct CTreeInfo {
    int index = -1;          // the tree's index in the level
    int templateIndex = -1;  // its template
    vec3 position;           // foot of the trunk on the ground
    float yaw = 0.0f;        // degrees
    float scale = 1.0f;
    vec3 boundsMin, boundsMax;  // world box of the tree
};

// What a tree template brings from its model.
struct CTreeTemplateShape {
    vec3 boundsMin, boundsMax;                 // model space
    std::vector<std::pair<vec3, vec3>> boxes;  // collision boxes, model space
};

class CTerrain {
public:
    static constexpr int kBucketCells = 8;

    // fraction: share of the trees left visible (0..1), chosen by a fixed hash of
    // each tree's index so every copy of the game hides the same trees.
    // Made by CLevel from its template's data (engine-internal), which must
    // outlive it.
    CTerrain(const CLevelData& data, const std::vector<CTreeTemplateShape>& templates,
             float treeFraction);

    // Cells across x and z, the cell size, and half the extent along x and z.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    float GetCellSize() const { return m_cell; }
    float GetHalfSizeX() const { return m_halfX; }
    float GetHalfSizeZ() const { return m_halfZ; }

    // Cell of a world position. Answers non-zero when it lies inside the grid; the
    // cell is written in any case, floor of the position but held to -1..width
    // (-1..height), so positions outside give -1 or width. NaN gives -1.
    int PositionToCell(float x, float z, int* cx, int* cz) const;
    // World position of a cell's low corner (clamped into the grid), with its height.
    void CellToCorner(int cx, int cz, vec3* out) const;

    // Height at (x, z); positions outside the grid take the height of the nearest
    // edge, NaN is taken as 0. withWater non-zero: a water surface above the
    // ground counts as the height.
    float GetHeightAt(float x, float z, int withWater = 0) const;
    // Height and the unit normal of the ground (the hit triangle's; water is flat).
    float GetHeightAndNormal(float x, float z, vec3* normal, int withWater = 0) const;
    // The ground's unit normal at (x, z).
    vec3 GetNormal(float x, float z) const;

    // Slope of each cell in 255ths of 90 degrees (the steeper of its triangles);
    // 0 outside the grid. All of them, width x height (index x + z x width).
    int GetSlopeByte(int cx, int cz) const;
    const uint8_t* GetSlopeBytes() const;
    // Raw 16-bit height samples, width x height (index x + z x width).
    const uint16_t* GetHeightSamples() const;

    // Texture layers 0..7: name and texture ("" outside the range), whether the
    // manifest lists the layer and whether it is marked valid (0 outside).
    const char* GetLayerName(int layer) const;
    const char* GetLayerTexture(int layer) const;
    int IsLayerUsed(int layer) const;
    int IsLayerValid(int layer) const;
    // Layer index by name without regard to case, -1 when none.
    int FindLayer(const char* name) const;
    // Blend bytes of a layer, one per cell; null for an unused layer.
    const uint8_t* GetBlendMap(int layer) const;
    // The blend byte of a cell; 0 outside the grid or for an unused layer.
    int GetBlend(int layer, int cx, int cz) const;

    // Water: the index of the water area at the position's x and z where the ground
    // lies below the surface and the position lies at least depth below the
    // surface; -1 for none.
    int GetWaterAt(const vec3& position, float depth) const;
    // Surface height of the water over (x, z), -1.0 when there is none.
    float GetWaterSurface(float x, float z) const;

    // Visible trees whose foot lies within radius of the position on the ground
    // plane; *out is replaced. Answers the count.
    int GetTreesInRadius(const vec3& position, float radius, std::vector<CTreeInfo>* out) const;
    // Every tree of the level, hidden ones too; 0 or false for a bad index.
    int GetTreeCount() const { return static_cast<int>(m_trees.size()); }
    int IsTreeVisible(int index) const;
    bool GetTree(int index, CTreeInfo* out) const;
    int GetTreeTemplateCount() const { return static_cast<int>(m_templates.size()); }
    // Model-space bounds of a template (before a tree's scale and turn).
    bool GetTreeTemplateBounds(int templateIndex, vec3* mn, vec3* mx) const;

    // The level-of-detail factor (the manifest's, until set; kept only).
    float GetLODFactor() const { return m_lod; }
    void SetLODFactor(float f) { m_lod = f; }

    // Queries: the nearest hit of the segment from-to with the ground (t in 0..1).
    bool IntersectSegment(const vec3& from, const vec3& to, float* t, vec3* normal) const;
    // The nearest hit of a visible tree's collision boxes.
    bool IntersectTrees(const vec3& from, const vec3& to, float* t, vec3* normal, int* tree) const;
    // Ground and tree triangles inside a box, added to the result.
    void CollectTriangles(const vec3& mn, const vec3& mx, bool terrain, bool trees,
                          CCollisionQueryResult* out) const;

private:
    struct Tree {
        CTreeInfo info;
        bool visible = true;
    };
    float Corner(int i, int j) const;
    void CellTriangles(int cx, int cz, vec3 tri[2][3]) const;
    void TreeBoxes(const Tree& t, std::vector<CQRTriangle>* out) const;
    bool SegmentTree(const Tree& t, const vec3& from, const vec3& dir, float* tBest,
                     vec3* normal) const;
    template <typename Fn>
    void ForBuckets(float minX, float minZ, float maxX, float maxZ, Fn&& fn) const;

    const CLevelData& m_data;
    int m_width, m_height;
    float m_cell, m_halfX, m_halfZ;
    float m_lod;
    std::vector<CTreeTemplateShape> m_templates;
    std::vector<Tree> m_trees;
    float m_maxTreeRadius = 0.0f;
    int m_bucketsX = 0, m_bucketsZ = 0;
    std::vector<std::vector<int>> m_buckets;
};

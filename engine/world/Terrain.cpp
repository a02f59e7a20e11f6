/*
 * Answers ground, water, layer and tree queries over the level's height grid, and builds the tree
 * table once at construction. The constructor drops each tree onto the ground, gives it a world
 * box from its template and files its index in the bucket of the cell its foot lies in. Ground
 * queries turn world x and z into grid coordinates by adding the half extent and dividing by the
 * cell size, then use CellTriangles, so heights, normals, segment hits and collected triangles all
 * agree. Tree queries go through ForBuckets and then test each visible tree's world box and
 * collision boxes.
 */
#include "engine/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Util.h"
#include "engine/world/detail/LevelData.h"
#include "engine/world/detail/WorldGeometry.h"

namespace {

// A fixed hash of a tree's index to 0..65535: decides which trees stay visible.
uint32_t TreeHash(uint32_t i) {
    // Mixes the index's bits through multiplies and shifts; only the low 16 bits are kept, so the
    // result falls in 0..65535 and is the same on every run for the same index.
    uint32_t x = i * 0x9E3779B1u + 0x7F4A7C15u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x & 0xFFFFu;
}

// A tree's placement: turned by its yaw about the vertical axis, scaled evenly by its scale and
// moved to its foot.
CAffine TreeAffine(const CTreeInfo& t) {
    mat3 frame;
    AnglesDegToUVN(0.0f, t.yaw, 0.0f, &frame);
    return CAffine::FromFrame(t.position, frame, vec3(t.scale, t.scale, t.scale));
}

}  // namespace

// Members are initialised in declaration order, and GetHeightAt below relies on the grid size,
// cell size and half extents being set already.
CTerrain::CTerrain(const CLevelData& data, const std::vector<CTreeTemplateShape>& templates,
                   float treeFraction)
    : m_data(data),
      m_width(data.Width()),
      m_height(data.Height()),
      m_cell(data.CellSize()),
      m_halfX(float(data.Width() / 2) * data.CellSize()),
      m_halfZ(float(data.Height() / 2) * data.CellSize()),
      m_lod(data.LodFactor()),
      m_templates(templates) {
    // The negated test catches NaN as well as negatives, because every comparison with NaN is
    // false.
    if (!(treeFraction >= 0.0f))
        treeFraction = 0.0f;  // NaN too
    if (treeFraction > 1.0f)
        treeFraction = 1.0f;
    // Hashes run 0..65535 and must be below limit, so fraction 1 gives 65536 and shows every tree,
    // 0 shows none, and 0.5 gives 32768, about half.
    const uint32_t limit = uint32_t(std::lround(treeFraction * 65536.0f));
    // Rounds up so partial buckets at the far edge exist: a width of 100 cells makes 13 buckets of
    // 8.
    m_bucketsX = (m_width + kBucketCells - 1) / kBucketCells;
    m_bucketsZ = (m_height + kBucketCells - 1) / kBucketCells;
    m_buckets.resize(size_t(m_bucketsX) * size_t(m_bucketsZ));
    const auto& trees = data.Trees();
    m_trees.resize(trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        const CLevelTree& src = trees[i];
        Tree& t = m_trees[i];
        t.visible = TreeHash(uint32_t(i)) < limit;
        t.info.index = int(i);
        t.info.templateIndex = src.templateIndex;
        // The foot is put on the ground height without water, so the stored data's own y is not
        // used.
        t.info.position = {src.x, GetHeightAt(src.x, src.z), src.z};
        t.info.yaw = src.yaw;
        t.info.scale = src.scale;
        // A tree with a bad template index keeps a box that is just its foot point.
        vec3 bmin = t.info.position, bmax = t.info.position;
        if (src.templateIndex >= 0 && size_t(src.templateIndex) < m_templates.size()) {
            const CTreeTemplateShape& shape = m_templates[size_t(src.templateIndex)];
            const CAffine a = TreeAffine(t.info);
            for (int c = 0; c < 8; ++c) {
                vec3 p = a.Apply(BoxCorner(shape.boundsMin, shape.boundsMax, c));
                bmin = {std::min(bmin.x, p.x), std::min(bmin.y, p.y), std::min(bmin.z, p.z)};
                bmax = {std::max(bmax.x, p.x), std::max(bmax.y, p.y), std::max(bmax.z, p.z)};
            }
        }
        t.info.boundsMin = bmin;
        t.info.boundsMax = bmax;
        // The largest horizontal reach of the box from the foot along x or z; times about the
        // square root of two, it bounds the diagonal reach to a box corner.
        float r = std::max({std::fabs(bmin.x - src.x), std::fabs(bmax.x - src.x),
                            std::fabs(bmin.z - src.z), std::fabs(bmax.z - src.z)});
        // Tree queries widen their search area by this radius, since trees are filed only by their
        // foot.
        m_maxTreeRadius = std::max(m_maxTreeRadius, r * 1.4143f);
        int cx, cz;
        PositionToCell(src.x, src.z, &cx, &cz);
        // Feet outside the grid are held to the nearest edge cell, so each tree lands in some
        // bucket.
        int bx = std::clamp(cx, 0, m_width - 1) / kBucketCells;
        int bz = std::clamp(cz, 0, m_height - 1) / kBucketCells;
        m_buckets[size_t(bx) + size_t(bz) * size_t(m_bucketsX)].push_back(int(i));
    }
}

float CTerrain::Corner(int i, int j) const {
    return m_data.CornerHeight(i, j);
}

// NaN gives cell -1 on that axis and a result of 0.
int CTerrain::PositionToCell(float x, float z, int* cx, int* cz) const {
    auto cell = [&](float p, float half, int count) {
        float f = (p + half) / m_cell;
        if (std::isnan(f))
            return -1;
        // Converting a float outside int range to int is undefined, so the value is held to
        // -1..count first; for example half a cell past the low edge gives f = -0.5, floor -1, and
        // a result of 0.
        f = std::clamp(f, -1.0f, float(count));  // before any cast
        int c = int(std::floor(f));
        return std::clamp(c, -1, count);
    };
    *cx = cell(x, m_halfX, m_width);
    *cz = cell(z, m_halfZ, m_height);
    return (*cx >= 0 && *cx < m_width && *cz >= 0 && *cz < m_height) ? 1 : 0;
}

// Clamping means an out-of-range cell gives the nearest edge cell's corner, not an error.
void CTerrain::CellToCorner(int cx, int cz, vec3* out) const {
    cx = std::clamp(cx, 0, m_width - 1);
    cz = std::clamp(cz, 0, m_height - 1);
    out->x = -m_halfX + float(cx) * m_cell;
    out->z = -m_halfZ + float(cz) * m_cell;
    out->y = Corner(cx, cz);
}

// Triangle 0 is low corner, +x corner, high corner; triangle 1 is low corner, high corner, +z
// corner, both sharing the low-to-high diagonal.
void CTerrain::CellTriangles(int cx, int cz, vec3 tri[2][3]) const {
    const float x0 = -m_halfX + float(cx) * m_cell, z0 = -m_halfZ + float(cz) * m_cell;
    const float x1 = x0 + m_cell, z1 = z0 + m_cell;
    const vec3 p00(x0, Corner(cx, cz), z0), p10(x1, Corner(cx + 1, cz), z0);
    const vec3 p11(x1, Corner(cx + 1, cz + 1), z1), p01(x0, Corner(cx, cz + 1), z1);
    tri[0][0] = p00;
    tri[0][1] = p10;
    tri[0][2] = p11;
    tri[1][0] = p00;
    tri[1][1] = p11;
    tri[1][2] = p01;
}

// Grid coordinates are held to 0..count, so positions outside the grid read the edge cells'
// heights.
float CTerrain::GetHeightAndNormal(float x, float z, vec3* normal, int withWater) const {
    auto grid = [&](float p, float half, int count) {
        float f = (p + half) / m_cell;
        if (std::isnan(f))
            f = float(count / 2);  // NaN is taken as the origin
        return std::clamp(f, 0.0f, float(count));
    };
    const float u = grid(x, m_halfX, m_width), v = grid(z, m_halfZ, m_height);
    // The min keeps u = count (the far edge) in the last cell, with fraction 1, instead of a cell
    // past the grid.
    const int cx = std::min(int(u), m_width - 1), cz = std::min(int(v), m_height - 1);
    const float fx = std::clamp(u - float(cx), 0.0f, 1.0f),
                fz = std::clamp(v - float(cz), 0.0f, 1.0f);
    const float h00 = Corner(cx, cz), h10 = Corner(cx + 1, cz);
    const float h11 = Corner(cx + 1, cz + 1), h01 = Corner(cx, cz + 1);
    float h;
    // fx >= fz puts the point on the +x side of the diagonal, in triangle 0; for example fx = 0.75
    // and fz = 0.25 gives h00 + 0.75(h10 - h00) + 0.25(h11 - h10).
    const bool first = fx >= fz;
    if (first)
        h = h00 + fx * (h10 - h00) + fz * (h11 - h10);
    else
        h = h00 + fz * (h01 - h00) + fx * (h11 - h01);
    if (normal) {
        vec3 tri[2][3];
        CellTriangles(cx, cz, tri);
        const int k = first ? 0 : 1;
        *normal = TriangleNormal(tri[k][0], tri[k][1], tri[k][2], true);
    }
    // Water only raises the height: a surface below the ground is ignored, and a normal that is
    // asked for becomes straight up.
    if (withWater) {
        const float s = GetWaterSurface(x, z);
        if (s != -1.0f && s > h) {
            h = s;
            if (normal)
                *normal = vec3(0, 1, 0);
        }
    }
    return h;
}

float CTerrain::GetHeightAt(float x, float z, int withWater) const {
    return GetHeightAndNormal(x, z, nullptr, withWater);
}

vec3 CTerrain::GetNormal(float x, float z) const {
    vec3 n;
    GetHeightAndNormal(x, z, &n, 0);
    return n;
}

// Cells outside the grid read 0 rather than indexing past the slope array.
int CTerrain::GetSlopeByte(int cx, int cz) const {
    if (cx < 0 || cx >= m_width || cz < 0 || cz >= m_height)
        return 0;
    return m_data.Slopes()[size_t(cx) + size_t(cz) * size_t(m_width)];
}
const uint8_t* CTerrain::GetSlopeBytes() const {
    return m_data.Slopes().data();
}
const uint16_t* CTerrain::GetHeightSamples() const {
    return m_data.Samples().data();
}

// Out-of-range layers get a literal empty string, so callers never receive a null pointer.
const char* CTerrain::GetLayerName(int layer) const {
    if (layer < 0 || layer >= CLevelData::kLayers)
        return "";
    return m_data.Layers()[size_t(layer)].name.c_str();
}
const char* CTerrain::GetLayerTexture(int layer) const {
    if (layer < 0 || layer >= CLevelData::kLayers)
        return "";
    return m_data.Layers()[size_t(layer)].texture.c_str();
}
int CTerrain::IsLayerUsed(int layer) const {
    return layer >= 0 && layer < CLevelData::kLayers && m_data.Layers()[size_t(layer)].used;
}
int CTerrain::IsLayerValid(int layer) const {
    return layer >= 0 && layer < CLevelData::kLayers && m_data.Layers()[size_t(layer)].valid;
}
// Only layers marked used are compared, and the lowest matching index wins.
int CTerrain::FindLayer(const char* name) const {
    for (int i = 0; i < CLevelData::kLayers; ++i)
        if (m_data.Layers()[size_t(i)].used && EqualNoCase(m_data.Layers()[size_t(i)].name, name))
            return i;
    return -1;
}
const uint8_t* CTerrain::GetBlendMap(int layer) const {
    if (!IsLayerUsed(layer))
        return nullptr;
    return m_data.Layers()[size_t(layer)].blend.data();
}
// Through GetBlendMap an unused or out-of-range layer yields null, which answers 0 here.
int CTerrain::GetBlend(int layer, int cx, int cz) const {
    const uint8_t* map = GetBlendMap(layer);
    if (!map || cx < 0 || cx >= m_width || cz < 0 || cz >= m_height)
        return 0;
    return map[size_t(cx) + size_t(cz) * size_t(m_width)];
}

// Areas are tried in list order and the first that matches wins; an area counts only where the
// ground under x, z lies below its surface.
int CTerrain::GetWaterAt(const vec3& p, float depth) const {
    const auto& water = m_data.Water();
    for (size_t i = 0; i < water.size(); ++i) {
        const CLevelWater& w = water[i];
        if (!(p.x >= w.minX && p.x <= w.maxX && p.z >= w.minZ && p.z <= w.maxZ))
            continue;
        if (!(GetHeightAt(p.x, p.z) < w.surface))
            continue;
        // depth 0 accepts any point at or under the surface, and a larger depth demands that much
        // water above the point.
        if (p.y <= w.surface - depth)
            return int(i);
    }
    return -1;
}

// Like GetWaterAt without the point's height: the first area in list order whose surface lies
// above the ground here gives the answer.
float CTerrain::GetWaterSurface(float x, float z) const {
    for (const CLevelWater& w : m_data.Water()) {
        if (!(x >= w.minX && x <= w.maxX && z >= w.minZ && z <= w.maxZ))
            continue;
        if (GetHeightAt(x, z) < w.surface)
            return w.surface;
    }
    return -1.0f;
}

template <typename Fn>
void CTerrain::ForBuckets(float minX, float minZ, float maxX, float maxZ, Fn&& fn) const {
    // No buckets means a grid with no cells, so nothing is visited.
    if (m_buckets.empty())
        return;
    auto bucket = [&](float p, float half, int count) {
        float f = (p + half) / (m_cell * float(kBucketCells));
        if (std::isnan(f))
            f = 0.0f;
        // Coordinates past either end go to the first or last bucket, so a box reaching beyond the
        // grid still visits the edge buckets and never indexes outside.
        f = std::clamp(f, 0.0f, float(count - 1));
        return int(f);
    };
    const int bx0 = bucket(minX, m_halfX, m_bucketsX), bx1 = bucket(maxX, m_halfX, m_bucketsX);
    const int bz0 = bucket(minZ, m_halfZ, m_bucketsZ), bz1 = bucket(maxZ, m_halfZ, m_bucketsZ);
    // Each tree index is in exactly one bucket, so fn sees each tree at most once per call.
    for (int bz = bz0; bz <= bz1; ++bz)
        for (int bx = bx0; bx <= bx1; ++bx)
            for (int i : m_buckets[size_t(bx) + size_t(bz) * size_t(m_bucketsX)]) fn(i);
}

int CTerrain::GetTreesInRadius(const vec3& p, float radius, std::vector<CTreeInfo>* out) const {
    out->clear();
    // The negated test also rejects a NaN radius; out is already cleared, so a rejected call
    // answers 0 with an empty list.
    if (!(radius >= 0.0f) || !Vec3Finite(p))
        return 0;
    // Squared distances avoid a square root; only x and z count, so a tree's height difference is
    // ignored.
    const float r2 = radius * radius;
    ForBuckets(p.x - radius, p.z - radius, p.x + radius, p.z + radius, [&](int i) {
        const Tree& t = m_trees[size_t(i)];
        if (!t.visible)
            return;
        const float dx = t.info.position.x - p.x, dz = t.info.position.z - p.z;
        if (dx * dx + dz * dz <= r2)
            out->push_back(t.info);
    });
    return int(out->size());
}

int CTerrain::IsTreeVisible(int index) const {
    return index >= 0 && size_t(index) < m_trees.size() && m_trees[size_t(index)].visible;
}

bool CTerrain::GetTree(int index, CTreeInfo* out) const {
    if (index < 0 || size_t(index) >= m_trees.size())
        return false;
    *out = m_trees[size_t(index)].info;
    return true;
}

bool CTerrain::GetTreeTemplateBounds(int templateIndex, vec3* mn, vec3* mx) const {
    if (templateIndex < 0 || size_t(templateIndex) >= m_templates.size())
        return false;
    *mn = m_templates[size_t(templateIndex)].boundsMin;
    *mx = m_templates[size_t(templateIndex)].boundsMax;
    return true;
}

// Clips the segment to the grid in grid coordinates, then walks cell by cell along it and tests
// each cell's two triangles.
bool CTerrain::IntersectSegment(const vec3& from, const vec3& to, float* tOut, vec3* nOut) const {
    if (!Vec3Finite(from) || !Vec3Finite(to))
        return false;
    const vec3 d = to - from;
    const float u0 = (from.x + m_halfX) / m_cell, v0 = (from.z + m_halfZ) / m_cell;
    const float du = d.x / m_cell, dv = d.z / m_cell;
    float tmin = 0.0f, tmax = 1.0f;
    // Slab clipping on one axis: narrows tmin..tmax to where the coordinate lies in 0..hi; a
    // segment parallel to the axis is kept whole or rejected by its start alone.
    auto clip = [&](float p, float dp, float hi) {
        if (dp == 0.0f)
            return p >= 0.0f && p <= hi;
        float t1 = (0.0f - p) / dp, t2 = (hi - p) / dp;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        return tmin <= tmax;
    };
    // Fails early when the segment misses the grid's x-z rectangle.
    if (!clip(u0, du, float(m_width)) || !clip(v0, dv, float(m_height)))
        return false;
    // The first cell is where the clipped segment enters the grid, held inside it against
    // rounding.
    int cx = std::clamp(int(std::floor(u0 + du * tmin)), 0, m_width - 1);
    int cz = std::clamp(int(std::floor(v0 + dv * tmin)), 0, m_height - 1);
    const float inf = std::numeric_limits<float>::infinity();
    const int sx = du > 0.0f ? 1 : (du < 0.0f ? -1 : 0);
    const int sz = dv > 0.0f ? 1 : (dv < 0.0f ? -1 : 0);
    // tdx and tdz are the steps of t that cross one whole cell along x or z; an axis the segment
    // does not move along never steps.
    const float tdx = sx ? std::fabs(1.0f / du) : inf, tdz = sz ? std::fabs(1.0f / dv) : inf;
    // tmx and tmz are the values of t at the next cell boundary along each axis, measured from the
    // start cell of the segment.
    float tmx = sx > 0 ? (float(cx + 1) - u0) / du : (sx < 0 ? (float(cx) - u0) / du : inf);
    float tmz = sz > 0 ? (float(cz + 1) - v0) / dv : (sz < 0 ? (float(cz) - v0) / dv : inf);
    // The guard stops the walk after more steps than a straight line across the grid can take,
    // even if rounding keeps the boundaries from passing tmax.
    for (int guard = m_width + m_height + 4; guard > 0; --guard) {
        vec3 tri[2][3];
        CellTriangles(cx, cz, tri);
        float best = inf;
        int bestTri = -1;
        for (int k = 0; k < 2; ++k) {
            float t;
            if (RayTriangle(from, d, tri[k][0], tri[k][1], tri[k][2], 1.0f, &t) && t < best) {
                best = t;
                bestTri = k;
            }
        }
        if (bestTri >= 0) {
            *tOut = best;
            if (nOut)
                *nOut = TriangleNormal(tri[bestTri][0], tri[bestTri][1], tri[bestTri][2], true);
            return true;
        }
        // Steps to whichever boundary comes first; past tmax the segment has left the clipped
        // range with no hit.
        if (tmx < tmz) {
            if (tmx > tmax)
                break;
            cx += sx;
            tmx += tdx;
        } else {
            if (tmz > tmax)
                break;
            cz += sz;
            tmz += tdz;
        }
        // Leaving the grid ends the walk.
        if (cx < 0 || cx >= m_width || cz < 0 || cz >= m_height)
            break;
    }
    return false;
}

// Appends twelve triangles per collision box from kBoxTriangles, with corners carried into world
// space by the tree's placement.
void CTerrain::TreeBoxes(const Tree& t, std::vector<CQRTriangle>* out) const {
    if (t.info.templateIndex < 0 || size_t(t.info.templateIndex) >= m_templates.size())
        return;
    const CAffine a = TreeAffine(t.info);
    for (const auto& box : m_templates[size_t(t.info.templateIndex)].boxes) {
        vec3 c[8];
        for (int k = 0; k < 8; ++k) c[k] = a.Apply(BoxCorner(box.first, box.second, k));
        const vec3 centre = a.Apply((box.first + box.second) * 0.5f);
        for (const auto& tri : kBoxTriangles) {
            CQRTriangle q;
            q.v[0] = c[tri[0]];
            q.v[1] = c[tri[1]];
            q.v[2] = c[tri[2]];
            q.normal = TriangleNormal(q.v[0], q.v[1], q.v[2], false);
            // Points each normal away from the box centre, whatever the winding of kBoxTriangles.
            if (Vec3Dot(q.normal, q.v[0] - centre) < 0.0f)
                q.normal = -q.normal;
            out->push_back(q);
        }
    }
}

// *tBest is shared across calls, so a hit only counts when it is nearer than any found before.
bool CTerrain::SegmentTree(const Tree& t, const vec3& from, const vec3& dir, float* tBest,
                           vec3* normal) const {
    // The world box is tested first so most trees are rejected without building triangles.
    if (!SegmentHitsBox(from, dir, t.info.boundsMin, t.info.boundsMax))
        return false;
    std::vector<CQRTriangle> tris;
    TreeBoxes(t, &tris);
    bool hit = false;
    for (const CQRTriangle& q : tris) {
        float tt;
        // The limit of 1 keeps hits within the segment, since dir runs from from to to.
        if (RayTriangle(from, dir, q.v[0], q.v[1], q.v[2], 1.0f, &tt) && tt < *tBest) {
            *tBest = tt;
            *normal = q.normal;
            hit = true;
        }
    }
    return hit;
}

// best starts at infinity and SegmentTree lowers it, so after the walk it holds the nearest hit
// across all visible trees.
bool CTerrain::IntersectTrees(const vec3& from, const vec3& to, float* tOut, vec3* nOut,
                              int* treeOut) const {
    if (!Vec3Finite(from) || !Vec3Finite(to) || m_trees.empty())
        return false;
    const vec3 d = to - from;
    const float r = m_maxTreeRadius;
    float best = std::numeric_limits<float>::infinity();
    int bestTree = -1;
    vec3 bestN;
    // The search box is the segment's x-z bounds widened by the largest tree reach, since buckets
    // hold trees by foot only.
    ForBuckets(std::min(from.x, to.x) - r, std::min(from.z, to.z) - r, std::max(from.x, to.x) + r,
               std::max(from.z, to.z) + r, [&](int i) {
                   const Tree& t = m_trees[size_t(i)];
                   if (!t.visible)
                       return;
                   vec3 n;
                   if (SegmentTree(t, from, d, &best, &n)) {
                       bestTree = i;
                       bestN = n;
                   }
               });
    if (bestTree < 0)
        return false;
    *tOut = best;
    if (nOut)
        *nOut = bestN;
    if (treeOut)
        *treeOut = bestTree;
    return true;
}

// Ground cells and trees are filtered by height as well as x and z; ground triangles go into one
// set per call, and each tree gets a set of its own.
void CTerrain::CollectTriangles(const vec3& mn, const vec3& mx, bool terrain, bool trees,
                                CCollisionQueryResult* out) const {
    if (!Vec3Finite(mn) || !Vec3Finite(mx))
        return;
    if (terrain) {
        int x0, z0, x1, z1;
        PositionToCell(mn.x, mn.z, &x0, &z0);
        PositionToCell(mx.x, mx.z, &x1, &z1);
        x0 = std::clamp(x0, 0, m_width - 1);
        x1 = std::clamp(x1, 0, m_width - 1);
        z0 = std::clamp(z0, 0, m_height - 1);
        z1 = std::clamp(z1, 0, m_height - 1);
        // Clamped cells alone would turn a box lying wholly outside the grid into edge cells, so
        // the real overlap is tested here too.
        bool inside = mx.x >= -m_halfX && mn.x <= m_halfX && mx.z >= -m_halfZ && mn.z <= m_halfZ;
        if (inside && x0 <= x1 && z0 <= z1) {
            CQRTriangleSet* set = nullptr;
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    vec3 tri[2][3];
                    CellTriangles(x, z, tri);
                    // The four corners of the cell are the three of triangle 0 and the +z corner;
                    // a cell lying wholly above or below the box is skipped.
                    float lo = std::min({tri[0][0].y, tri[0][1].y, tri[0][2].y, tri[1][2].y});
                    float hi = std::max({tri[0][0].y, tri[0][1].y, tri[0][2].y, tri[1][2].y});
                    if (hi < mn.y || lo > mx.y)
                        continue;
                    if (!set) {
                        set = &out->AddSet(kHitTerrain, -1, -1, -1);
                        // Room for every cell of the box: the set never grows by copying.
                        set->triangles.reserve(size_t(x1 - x0 + 1) * size_t(z1 - z0 + 1) * 2);
                    }
                    for (int k = 0; k < 2; ++k) {
                        CQRTriangle q;
                        q.v[0] = tri[k][0];
                        q.v[1] = tri[k][1];
                        q.v[2] = tri[k][2];
                        q.normal = TriangleNormal(q.v[0], q.v[1], q.v[2], true);
                        set->triangles.push_back(q);
                    }
                }
            }
        }
    }
    if (trees) {
        // Trees are found by foot bucket over a widened area, then tested against the box on all
        // three axes by their world box.
        ForBuckets(mn.x - m_maxTreeRadius, mn.z - m_maxTreeRadius, mx.x + m_maxTreeRadius,
                   mx.z + m_maxTreeRadius, [&](int i) {
                       const Tree& t = m_trees[size_t(i)];
                       if (!t.visible)
                           return;
                       const vec3& a = t.info.boundsMin;
                       const vec3& b = t.info.boundsMax;
                       if (b.x < mn.x || a.x > mx.x || b.y < mn.y || a.y > mx.y || b.z < mn.z ||
                           a.z > mx.z)
                           return;
                       CQRTriangleSet& set = out->AddSet(kHitTree, -1, -1, i);
                       TreeBoxes(t, &set.triangles);
                   });
    }
}

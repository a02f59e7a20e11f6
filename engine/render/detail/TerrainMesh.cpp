/*
 * Builds, once per terrain, one blended colour texture for the ground and a mesh for each 16 by 16
 * cell chunk, then draws the visible chunks at a detail level chosen by distance. BuildGround
 * samples every layer bilinearly into float colours, mixes the layers in order by their blend
 * bytes and uploads the result as one texture. BuildChunk lays out the corner vertices and a
 * lowered skirt copy of each edge corner, then stores every level's index range in one buffer
 * together with that level's height error and a bounding sphere. Draw sorts the visible chunks
 * nearest first and picks a level for each. It does not bind the ground texture or uniforms;
 * BindMaterials does that.
 */
#include "engine/render/detail/TerrainMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/gfx/detail/Image.h"
#include "engine/render/detail/RenderMath.h"
#include "engine/world/Terrain.h"

namespace {

constexpr float kTile = 80.0f;  // world units one layer texture covers
constexpr int kMaxGround = 4096;  // the ground texture's largest side
// Largest layer file read, 64 MiB.
constexpr size_t kMaxLayerFile = 64u << 20;
// Used in Draw as the largest on-screen error in pixels that a coarser level may add.
constexpr float kPixelError = 1.0f;  // the largest error a level may show

struct TerrainVertex {
    float position[3];
    float normal[3];
};

// The chunk's own vertices: the corners, then a skirt copy of each edge corner.
struct ChunkGrid {
    int side = CTerrainMesh::kChunkCells + 1;
    // Corner (i, j) of the chunk in row-major order, with rows running along z; a skirt vertex has
    // its own index and never comes from At.
    uint32_t At(int i, int j) const { return uint32_t(i + j * side); }
};

void AddCells(const ChunkGrid& g, int step, std::vector<uint32_t>& out) {
    const int n = CTerrainMesh::kChunkCells;
    for (int j = 0; j < n; j += step)
        for (int i = 0; i < n; i += step) {
            const uint32_t a = g.At(i, j), b = g.At(i + step, j), c = g.At(i + step, j + step),
                           d = g.At(i, j + step);
            // Each cell is split along the diagonal from a to c, the same split LevelError
            // assumes. At step 16 the whole chunk is one cell and two triangles.
            out.insert(out.end(), {a, c, b, a, d, c});
        }
}

// Skirt quads along the four edges at this step; skirt vertex k of an edge
// corner lies at skirtBase + its index along the edge walk.
void AddSkirts(const ChunkGrid& g, int step, uint32_t skirtBase, std::vector<uint32_t>& out) {
    const int n = CTerrainMesh::kChunkCells;
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k < n; k += step) {
            auto corner = [&](int t) {
                switch (edge) {
                    case 0: return g.At(t, 0);
                    case 1: return g.At(n, t);
                    case 2: return g.At(t, n);
                    default: return g.At(0, t);
                }
            };
            const uint32_t top0 = corner(k), top1 = corner(k + step);
            // This matches the order in which BuildChunk appends skirt vertices: edges 0 to 3,
            // each with k from 0 to n. For example, edge 2 at k = 4 is skirtBase + 2 * 17 + 4.
            const uint32_t low0 = skirtBase + uint32_t(edge * (n + 1) + k);
            const uint32_t low1 = skirtBase + uint32_t(edge * (n + 1) + k + step);
            // Each edge segment forms a vertical quad from the surface corners down to their
            // lowered copies.
            out.insert(out.end(), {top0, top1, low1, top0, low1, low0});
        }
}

// How far the surface of a level (cells of `step` corners, split as AddCells
// splits them) strays from the corners' heights at most.
float LevelError(const std::vector<float>& heights, int step) {
    const int n = CTerrainMesh::kChunkCells, side = n + 1;
    auto h = [&](int i, int j) { return heights[size_t(i + j * side)]; };
    float worst = 0.0f;
    for (int j0 = 0; j0 < n; j0 += step)
        for (int i0 = 0; i0 < n; i0 += step) {
            const float a = h(i0, j0), b = h(i0 + step, j0), c = h(i0 + step, j0 + step),
                        d = h(i0, j0 + step);
            for (int j = j0; j <= j0 + step; ++j)
                for (int i = i0; i <= i0 + step; ++i) {
                    const float fx = float(i - i0) / float(step), fz = float(j - j0) / float(step);
                    // This interpolates inside the cell's triangle a-b-c (fx >= fz) or a-d-c. For
                    // example, with step 2, a = 0, b = 2 and c = 4, the point i0 + 1, j0 has fx =
                    // 0.5 and fz = 0, so flat = 1.
                    const float flat = fx >= fz ? a + (b - a) * fx + (c - b) * fz
                                                : a + (d - a) * fz + (c - d) * fx;
                    worst = std::max(worst, std::fabs(h(i, j) - flat));
                }
        }
    return worst;
}

TerrainVertex Corner(const CTerrain& t, float x, float z, float drop) {
    const float e = t.GetCellSize();
    const float h = t.GetHeightAt(x, z);
    // Central differences one cell to each side give the normal. Flat ground gives (0, 2e, 0),
    // which becomes (0, 1, 0). Ground rising by 1 per unit along x gives (-2e, 2e, 0), which
    // becomes (-0.707, 0.707, 0).
    const vec3 n = Vec3Normalize(
        vec3(t.GetHeightAt(x - e, z) - t.GetHeightAt(x + e, z), 2.0f * e,
             t.GetHeightAt(x, z - e) - t.GetHeightAt(x, z + e)));
    return {{x, h - drop, z}, {n.x, n.y, n.z}};
}

// A layer's pixels (white when its file cannot be read).
CImage ReadLayer(CDisk& disk, CLog& log, const char* file) {
    std::vector<uint8_t> bytes;
    CImage image;
    std::string error;
    if (file && *file && disk.ReadWholeFile(file, kMaxLayerFile, &bytes, &error) &&
        DecodeImage(bytes.data(), bytes.size(), &image, &error) && image.width > 0 &&
        image.height > 0)
        return image;
    // A null or empty name, as used for an unused layer 0, gives white without a warning.
    if (file && *file)
        log.Warning("Renderer: texture \"%s\" could not be read; drawn white.", file);
    image = CImage();
    image.width = image.height = 1;
    image.rgba = {255, 255, 255, 255};
    return image;
}

// Where a row or column of the ground texture samples a bilinear source: the two
// source texels and the second's weight.
struct Tap {
    int a = 0, b = 0;
    float t = 0.0f;
};

// Taps of `count` ground texels spanning [from, from + span) world units on a
// source with `texels` per `period` units: repeating, or clamped at its edges.
std::vector<Tap> Taps(int count, float from, float span, int texels, float period, bool repeat) {
    std::vector<Tap> taps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // World position of the centre of ground texel i. Subtracting 0.5 below puts source texel
        // centres at whole values of `at`.
        const double world = double(from) + (double(i) + 0.5) * double(span) / double(count);
        const double at = world / double(period) * double(texels) - 0.5;
        const double below = std::floor(at);
        Tap& tap = taps[size_t(i)];
        // Example: count 4, from 0, span 80, texels 2, period 80 gives at = -0.25, below = -1 and
        // t = 0.75. Repeating gives a = 1 and b = 0; clamping gives a = b = 0.
        tap.t = float(at - below);
        const long long a = static_cast<long long>(below);
        if (repeat) {
            // C++ % keeps the sign of a, so -1 % 2 is -1. Adding texels and taking the remainder
            // again wraps it to 1.
            tap.a = int(((a % texels) + texels) % texels);
            tap.b = (tap.a + 1) % texels;
        } else {
            tap.a = int(std::clamp<long long>(a, 0, texels - 1));
            tap.b = int(std::clamp<long long>(a + 1, 0, texels - 1));
        }
    }
    return taps;
}

}  // namespace

CTerrainMesh::CTerrainMesh(const CTerrain& terrain, CDisk& disk, CLog& log) {
    m_cell = terrain.GetCellSize();
    // The grid starts at minus the half sizes along x and z; chunks and the ground texture both
    // span from this origin to origin plus size.
    m_originX = -terrain.GetHalfSizeX();
    m_originZ = -terrain.GetHalfSizeZ();
    m_sizeX = terrain.GetWidth() * m_cell;
    m_sizeZ = terrain.GetHeight() * m_cell;
    // The ground texture is built first, and then one chunk for each started block of 16 cells. A
    // 40-cell width gives chunks at 0, 16 and 32.
    BuildGround(terrain, disk, log);
    for (int cz = 0; cz < terrain.GetHeight(); cz += kChunkCells)
        for (int cx = 0; cx < terrain.GetWidth(); cx += kChunkCells) BuildChunk(terrain, cx, cz);
}

void CTerrainMesh::BuildGround(const CTerrain& terrain, CDisk& disk, CLog& log) {
    // Layer 0 under all, then each layer with blend bytes over it.
    struct Layer {
        CImage image;
        const uint8_t* blend = nullptr;
    };
    std::vector<Layer> layers;
    float perUnit = 1.0f / m_cell;
    for (int i = 0; i < 8; ++i) {
        // Layer 0 is always kept, with no blend bytes, so it fully covers every texel. Any other
        // layer is skipped unless it is used and has blend bytes.
        const uint8_t* blend = i == 0 ? nullptr : terrain.GetBlendMap(i);
        if (i > 0 && (!blend || !terrain.IsLayerUsed(i)))
            continue;
        Layer layer;
        layer.image = terrain.IsLayerUsed(i) ? ReadLayer(disk, log, terrain.GetLayerTexture(i))
                                             : ReadLayer(disk, log, nullptr);
        layer.blend = blend;
        // The density starts at one texel per cell and rises to that of the finest used layer. For
        // example, cell 2 and a 512-wide layer give 6.4 texels per unit; 512 units of terrain then
        // give w = 3277, while a 1024-wide layer would give 6554, clamped to 4096.
        if (terrain.IsLayerUsed(i))
            perUnit = std::max({perUnit, float(layer.image.width) / kTile,
                                float(layer.image.height) / kTile});
        layers.push_back(std::move(layer));
    }
    const int w = std::clamp(int(std::lround(m_sizeX * perUnit)), 1, kMaxGround);
    const int h = std::clamp(int(std::lround(m_sizeZ * perUnit)), 1, kMaxGround);
    const int cellsX = terrain.GetWidth(), cellsZ = terrain.GetHeight();
    // The blend bytes are one value per cell, cellsX by cellsZ, sampled at cell centres and
    // clamped at the terrain's edges.
    const std::vector<Tap> blendX = Taps(w, 0.0f, m_sizeX, cellsX, m_sizeX, false);
    const std::vector<Tap> blendZ = Taps(h, 0.0f, m_sizeZ, cellsZ, m_sizeZ, false);
    std::vector<float> colour(size_t(w) * size_t(h) * 3);
    for (size_t k = 0; k < layers.size(); ++k) {
        const CImage& image = layers[k].image;
        // Layer taps start at the grid origin with an 80-unit period, so the layers repeat in
        // world coordinates across chunk and texture edges.
        const std::vector<Tap> tx = Taps(w, m_originX, m_sizeX, image.width, kTile, true);
        const std::vector<Tap> tz = Taps(h, m_originZ, m_sizeZ, image.height, kTile, true);
        const uint8_t* blend = layers[k].blend;
        for (int j = 0; j < h; ++j) {
            const Tap& z = tz[size_t(j)];
            const uint8_t* row0 = &image.rgba[size_t(z.a) * size_t(image.width) * 4];
            const uint8_t* row1 = &image.rgba[size_t(z.b) * size_t(image.width) * 4];
            const Tap& bz = blendZ[size_t(j)];
            float* out = &colour[size_t(j) * size_t(w) * 3];
            for (int i = 0; i < w; ++i, out += 3) {
                float weight = 1.0f;
                if (blend) {
                    const Tap& bx = blendX[size_t(i)];
                    const float top = blend[size_t(bz.a) * size_t(cellsX) + size_t(bx.a)] * (1.0f - bx.t) +
                                      blend[size_t(bz.a) * size_t(cellsX) + size_t(bx.b)] * bx.t;
                    const float low = blend[size_t(bz.b) * size_t(cellsX) + size_t(bx.a)] * (1.0f - bx.t) +
                                      blend[size_t(bz.b) * size_t(cellsX) + size_t(bx.b)] * bx.t;
                    weight = (top * (1.0f - bz.t) + low * bz.t) * (1.0f / 255.0f);
                    // Texels with no weight keep the colour below. This test also skips a NaN
                    // weight.
                    if (!(weight > 0.0f))
                        continue;
                }
                const Tap& x = tx[size_t(i)];
                const size_t a = size_t(x.a) * 4, b = size_t(x.b) * 4;
                for (int c = 0; c < 3; ++c) {
                    const float texel = (row0[a + c] * (1.0f - x.t) + row0[b + c] * x.t) * (1.0f - z.t) +
                                        (row1[a + c] * (1.0f - x.t) + row1[b + c] * x.t) * z.t;
                    // This mixes the layer over what lies below by its weight. Layer 0 has weight
                    // 1 and replaces the starting zero. For example, below = 100, texel = 200 and
                    // blend byte 64 give a weight of about 0.251 and a result of about 125.1.
                    out[c] += (texel - out[c]) * weight;
                }
            }
        }
    }
    // Alpha is left at 255; only colour channels are written from the float sums, rounded and
    // clamped.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (size_t k = 0; k < size_t(w) * size_t(h); ++k)
        for (size_t c = 0; c < 3; ++c)
            rgba[k * 4 + c] = uint8_t(std::clamp(std::lround(colour[k * 3 + c]), 0L, 255L));
    m_ground = GlTextureFromRgba(w, h, rgba.data(), rgba.size(), false, true);
    m_groundWidth = w;
    m_groundHeight = h;
}

void CTerrainMesh::BuildChunk(const CTerrain& terrain, int cx, int cz) {
    const int n = kChunkCells;
    // The skirt drops two cells below the edge, which covers the height differences a coarser
    // neighbour leaves along the shared edge.
    const float drop = m_cell * 2.0f;
    std::vector<TerrainVertex> vertices;
    float lo = 1e30f, hi = -1e30f;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // Corners past the terrain's far edge are clamped to it, so cells of a partial chunk
            // there have no area.
            const float x = m_originX + float(std::min(cx + i, terrain.GetWidth())) * m_cell;
            const float z = m_originZ + float(std::min(cz + j, terrain.GetHeight())) * m_cell;
            vertices.push_back(Corner(terrain, x, z, 0.0f));
            lo = std::min(lo, vertices.back().position[1]);
            hi = std::max(hi, vertices.back().position[1]);
        }
    const ChunkGrid grid;
    const uint32_t skirtBase = uint32_t(vertices.size());
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k <= n; ++k) {
            const int i = edge == 0 || edge == 2 ? k : (edge == 1 ? n : 0);
            const int j = edge == 1 || edge == 3 ? k : (edge == 2 ? n : 0);
            // Each skirt vertex copies the position and normal of its edge corner and is only
            // lowered, so it is lit like the edge above it.
            TerrainVertex v = vertices[grid.At(i, j)];
            v.position[1] -= drop;
            vertices.push_back(v);
        }
    auto chunk = std::make_unique<Chunk>();
    std::vector<float> heights;
    // Only the first (n + 1)^2 vertices are corners; skirt vertices are left out of the error
    // measure.
    for (int k = 0; k < grid.side * grid.side; ++k) heights.push_back(vertices[size_t(k)].position[1]);
    std::vector<uint32_t> indices;
    for (int level = 0; level < kLevels; ++level) {
        chunk->error[level] = LevelError(heights, 1 << level);
        // Every level's indices follow the previous level's in one buffer. At level 0 that is 1536
        // cell indices plus 384 skirt indices; at level 4 it is 6 plus 24.
        chunk->first[level] = GLsizei(indices.size());
        AddCells(grid, 1 << level, indices);
        AddSkirts(grid, 1 << level, skirtBase, indices);
        chunk->count[level] = GLsizei(indices.size()) - chunk->first[level];
    }
    const float half = n * m_cell * 0.5f;
    chunk->centre = vec3(vertices[0].position[0] + half, (lo + hi) * 0.5f,
                         vertices[0].position[2] + half);
    // The radius is the half diagonal of the chunk's box plus the skirt's drop. For example, cell
    // 2 (half 16) and hi - lo = 10 give sqrt(537) + 4, about 27.2.
    chunk->radius = std::sqrt(2.0f * half * half + (hi - lo) * (hi - lo) * 0.25f) + drop;
    chunk->vertexArray = CGlVertexArray(GlNewVertexArray());
    glBindVertexArray(chunk->vertexArray.Get());
    chunk->vertices = CGlBuffer(GlNewBuffer());
    glBindBuffer(GL_ARRAY_BUFFER, chunk->vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(TerrainVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex),
                          reinterpret_cast<const void*>(sizeof(float) * 3));
    chunk->indices = CGlBuffer(GlNewBuffer());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk->indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m_chunks.push_back(std::move(chunk));
}

void CTerrainMesh::BindMaterials(const CGlProgram& program) const {
    // The ground texture goes on unit 0. The origin and size give the rectangle of the world that
    // the texture spans.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_ground.Get());
    CGlProgram::Set(program.Uniform("uGround"), 0);
    CGlProgram::Set(program.Uniform("uGridOrigin"), m_originX, m_originZ);
    CGlProgram::Set(program.Uniform("uGridSize"), m_sizeX, m_sizeZ);
}

void CTerrainMesh::Draw(const CFrustum& view, const vec3& eye, float focal, int* draws,
                        int* triangles) const {
    // Nearest first: a hill hides the ground behind it, whose pixels the depth
    // test then spares.
    std::vector<std::pair<float, const Chunk*>> shown;
    for (const auto& chunk : m_chunks)
        if (view.SphereVisible(chunk->centre, chunk->radius))
            shown.push_back({std::max(0.0f, Vec3Distance(eye, chunk->centre) - chunk->radius),
                             chunk.get()});
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, chunk] : shown) {
        int level = 0;
        while (level < kLevels - 1 && chunk->error[level + 1] * focal <= kPixelError * d) ++level;
        glBindVertexArray(chunk->vertexArray.Get());
        glDrawElements(GL_TRIANGLES, chunk->count[level], GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(chunk->first[level]) * 4));
        ++*draws;
        *triangles += chunk->count[level] / 3;
    }
    glBindVertexArray(0);
}

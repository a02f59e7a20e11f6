#include "engine/render/detail/TerrainMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/detail/RenderMath.h"
#include "engine/render/detail/TextureCache.h"
#include "engine/world/Terrain.h"

namespace {

constexpr float kTile = 80.0f;  // world units one layer texture covers
constexpr float kLevelDistance[CTerrainMesh::kLevels - 1] = {2400.0f, 5000.0f};

struct TerrainVertex {
    float position[3];
    float normal[3];
};

// The chunk's own vertices: the corners, then a skirt copy of each edge corner.
struct ChunkGrid {
    int side = CTerrainMesh::kChunkCells + 1;
    uint32_t At(int i, int j) const { return uint32_t(i + j * side); }
};

void AddCells(const ChunkGrid& g, int step, std::vector<uint32_t>& out) {
    const int n = CTerrainMesh::kChunkCells;
    for (int j = 0; j < n; j += step)
        for (int i = 0; i < n; i += step) {
            const uint32_t a = g.At(i, j), b = g.At(i + step, j), c = g.At(i + step, j + step),
                           d = g.At(i, j + step);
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
            const uint32_t low0 = skirtBase + uint32_t(edge * (n + 1) + k);
            const uint32_t low1 = skirtBase + uint32_t(edge * (n + 1) + k + step);
            out.insert(out.end(), {top0, top1, low1, top0, low1, low0});
        }
}

TerrainVertex Corner(const CTerrain& t, float x, float z, float drop) {
    const float e = t.GetCellSize();
    const float h = t.GetHeightAt(x, z);
    const vec3 n = Vec3Normalize(
        vec3(t.GetHeightAt(x - e, z) - t.GetHeightAt(x + e, z), 2.0f * e,
             t.GetHeightAt(x, z - e) - t.GetHeightAt(x, z + e)));
    return {{x, h - drop, z}, {n.x, n.y, n.z}};
}

}  // namespace

CTerrainMesh::CTerrainMesh(const CTerrain& terrain, CDisk& disk, CLog& log,
                           CTextureCache& textures) {
    m_cell = terrain.GetCellSize();
    m_originX = -terrain.GetHalfSizeX();
    m_originZ = -terrain.GetHalfSizeZ();
    m_sizeX = terrain.GetWidth() * m_cell;
    m_sizeZ = terrain.GetHeight() * m_cell;
    for (int i = 0; i < 8; ++i)
        if (terrain.IsLayerUsed(i))
            m_layerCount = i + 1;
    for (int i = 0; i < 8; ++i)
        m_layers[i] = terrain.IsLayerUsed(i)
                          ? textures.Get(disk, log, terrain.GetLayerTexture(i))
                          : textures.White();
    BuildBlend(terrain);
    for (int cz = 0; cz < terrain.GetHeight(); cz += kChunkCells)
        for (int cx = 0; cx < terrain.GetWidth(); cx += kChunkCells) BuildChunk(terrain, cx, cz);
}

void CTerrainMesh::BuildBlend(const CTerrain& terrain) {
    const int w = terrain.GetWidth(), h = terrain.GetHeight();
    std::vector<uint8_t> a(size_t(w) * size_t(h) * 4, 0), b(a.size(), 0);
    for (int layer = 1; layer < 8; ++layer) {
        const uint8_t* blend = terrain.GetBlendMap(layer);
        if (!blend)
            continue;
        std::vector<uint8_t>& target = layer <= 4 ? a : b;
        const int channel = layer <= 4 ? layer - 1 : layer - 5;
        for (size_t k = 0; k < size_t(w) * size_t(h); ++k) target[k * 4 + size_t(channel)] = blend[k];
    }
    m_blendA = CTextureCache::FromPixels(w, h, a.data(), false);
    m_blendB = CTextureCache::FromPixels(w, h, b.data(), false);
}

void CTerrainMesh::BuildChunk(const CTerrain& terrain, int cx, int cz) {
    const int n = kChunkCells;
    const float drop = m_cell * 2.0f;
    std::vector<TerrainVertex> vertices;
    float lo = 1e30f, hi = -1e30f;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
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
            TerrainVertex v = vertices[grid.At(i, j)];
            v.position[1] -= drop;
            vertices.push_back(v);
        }
    auto chunk = std::make_unique<Chunk>();
    std::vector<uint32_t> indices;
    for (int level = 0; level < kLevels; ++level) {
        chunk->first[level] = GLsizei(indices.size());
        AddCells(grid, 1 << level, indices);
        AddSkirts(grid, 1 << level, skirtBase, indices);
        chunk->count[level] = GLsizei(indices.size()) - chunk->first[level];
    }
    const float half = n * m_cell * 0.5f;
    chunk->centre = vec3(vertices[0].position[0] + half, (lo + hi) * 0.5f,
                         vertices[0].position[2] + half);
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
    static const char* const kNames[8] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3",
                                          "uLayer4", "uLayer5", "uLayer6", "uLayer7"};
    for (int i = 0; i < 8; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, m_layers[i]);
        CGlProgram::Set(program.Uniform(kNames[i]), i);
    }
    glActiveTexture(GL_TEXTURE8);
    glBindTexture(GL_TEXTURE_2D, m_blendA.Get());
    CGlProgram::Set(program.Uniform("uBlendA"), 8);
    glActiveTexture(GL_TEXTURE9);
    glBindTexture(GL_TEXTURE_2D, m_blendB.Get());
    CGlProgram::Set(program.Uniform("uBlendB"), 9);
    glActiveTexture(GL_TEXTURE0);
    CGlProgram::Set(program.Uniform("uGridOrigin"), m_originX, m_originZ);
    CGlProgram::Set(program.Uniform("uGridSize"), m_sizeX, m_sizeZ);
    CGlProgram::Set(program.Uniform("uTile"), kTile);
}

void CTerrainMesh::Draw(const CFrustum& view, const vec3& eye, int* draws, int* triangles) const {
    for (const auto& chunk : m_chunks) {
        if (!view.SphereVisible(chunk->centre, chunk->radius))
            continue;
        const float d = std::max(0.0f, Vec3Distance(eye, chunk->centre) - chunk->radius);
        int level = 0;
        while (level < kLevels - 1 && d > kLevelDistance[level]) ++level;
        glBindVertexArray(chunk->vertexArray.Get());
        glDrawElements(GL_TRIANGLES, chunk->count[level], GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(chunk->first[level]) * 4));
        ++*draws;
        *triangles += chunk->count[level] / 3;
    }
    glBindVertexArray(0);
}

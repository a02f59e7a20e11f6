#pragma once
// The ground of a level as GL meshes: chunks of 16 x 16 cells, each with its
// vertices (corner heights of the terrain, smooth normals) and three levels of
// detail (every corner, every second, every fourth) chosen by distance, with a
// skirt hanging from the chunk's edges so chunks of different detail leave no
// gap. The cells' triangles split as the terrain's queries split them. The
// layers' blend bytes go into two textures (layers 1-4, 5-7); layer 0 is the
// ground under them all.
#include <memory>
#include <vector>

#include "engine/render/detail/GlProgram.h"

class CTerrain;
class CTextureCache;
class CDisk;
class CLog;
class CFrustum;

class CTerrainMesh {
public:
    static constexpr int kChunkCells = 16;
    static constexpr int kLevels = 3;

    // Builds the meshes and textures of a terrain.
    CTerrainMesh(const CTerrain& terrain, CDisk& disk, CLog& log, CTextureCache& textures);
    // Binds the layer and blend textures and sets the terrain program's
    // uniforms (the program in use).
    void BindMaterials(const CGlProgram& program) const;
    // The layers the ground needs: one past the highest layer in use.
    int LayerCount() const { return m_layerCount; }
    // Draws the chunks inside the view; adds the draws and triangles made.
    void Draw(const CFrustum& view, const vec3& eye, int* draws, int* triangles) const;

private:
    struct Chunk {
        CGlVertexArray vertexArray;
        CGlBuffer vertices;
        CGlBuffer indices;
        GLsizei first[kLevels] = {};
        GLsizei count[kLevels] = {};
        vec3 centre;
        float radius = 0.0f;
    };
    void BuildChunk(const CTerrain& terrain, int cx, int cz);
    void BuildBlend(const CTerrain& terrain);

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    GLuint m_layers[8] = {};
    CGlTexture m_blendA, m_blendB;
    float m_originX = 0, m_originZ = 0, m_sizeX = 1, m_sizeZ = 1;
    float m_cell = 1;
    int m_layerCount = 1;
};

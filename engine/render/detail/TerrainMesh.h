#pragma once
// The ground of a level as GL meshes: chunks of 16 x 16 cells, each with its
// vertices (corner heights of the terrain, smooth normals) and five levels of
// detail (every corner, every second, ..., every sixteenth), with a skirt
// hanging from the chunk's edges so chunks of different detail leave no gap. A
// chunk is drawn at the coarsest level whose surface strays from the full one by
// at most a pixel on screen (each level's largest height error is measured when
// the chunk is built), so far and flat ground costs few triangles and the
// picture stays as it was. The cells' triangles split as the terrain's queries split them.
//
// The ground's colour is one texture over the whole terrain, made once when the
// level is first drawn: layer 0 is the ground under them all, and each further
// layer in use is mixed over it by its blend bytes (bilinear between the cells'
// values), each layer's texture repeating every 80 world units. The texture has
// as many texels per unit as the finest layer (at most 4096 a side), so close up
// the ground shows the layers' own texels, and is mipmapped; a pixel of the
// ground then samples one texture instead of every layer and its blend.
#include <memory>
#include <vector>

#include "engine/gfx/detail/GlProgram.h"

class CTerrain;
class CDisk;
class CLog;
class CFrustum;

class CTerrainMesh {
public:
    static constexpr int kChunkCells = 16;
    static constexpr int kLevels = 5;

    // Builds the meshes and the ground's texture of a terrain (a layer texture
    // that cannot be read counts as white, with a warning).
    CTerrainMesh(const CTerrain& terrain, CDisk& disk, CLog& log);
    // Binds the ground's texture and sets the terrain program's uniforms (the
    // program in use).
    void BindMaterials(const CGlProgram& program) const;
    // The ground texture's size in texels.
    int GroundWidth() const { return m_groundWidth; }
    int GroundHeight() const { return m_groundHeight; }
    // Draws the chunks inside the view, nearest first, whose projection makes a unit at
    // distance one `focal` pixels long; adds the draws and triangles made.
    void Draw(const CFrustum& view, const vec3& eye, float focal, int* draws,
              int* triangles) const;

private:
    struct Chunk {
        CGlVertexArray vertexArray;
        CGlBuffer vertices;
        CGlBuffer indices;
        GLsizei first[kLevels] = {};
        GLsizei count[kLevels] = {};
        float error[kLevels] = {};  // largest height error of each level
        vec3 centre;
        float radius = 0.0f;
    };
    void BuildChunk(const CTerrain& terrain, int cx, int cz);
    void BuildGround(const CTerrain& terrain, CDisk& disk, CLog& log);

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    CGlTexture m_ground;
    int m_groundWidth = 1, m_groundHeight = 1;
    float m_originX = 0, m_originZ = 0, m_sizeX = 1, m_sizeZ = 1;
    float m_cell = 1;
};

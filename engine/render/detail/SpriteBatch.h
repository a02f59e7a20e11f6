#pragma once
// Textured, coloured quads made each frame (particles, decals, ground layers,
// water), gathered and drawn together: one draw per texture, in the order the
// textures first came, with the sprite program in use.
#include <vector>

#include "engine/gfx/detail/GlProgram.h"

class CSpriteBatch {
public:
    CSpriteBatch();
    // Forgets the quads of the last frame.
    void Clear() { m_quads.clear(); }
    // A quad: corners in order (texture corners (0,0), (1,0), (1,1), (0,1)) and an
    // RGBA colour multiplying the texture.
    void Add(GLuint texture, const vec3 (&corners)[4], const float (&colour)[4]);
    bool Empty() const { return m_quads.empty(); }
    // Draws the quads; adds the draws and triangles made.
    void Draw(int* draws, int* triangles);

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float colour[4];
    };
    struct Quad {
        GLuint texture;
        Vertex v[4];
    };
    std::vector<Quad> m_quads;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    CGlVertexArray m_vertexArray;
    CGlBuffer m_buffer, m_indexBuffer;
};

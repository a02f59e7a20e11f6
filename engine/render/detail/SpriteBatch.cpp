/*
 * Collects quads through Add, and in Draw packs them into one streamed vertex buffer and one index
 * buffer, then makes one indexed draw per distinct texture. The vertex array set up in the
 * constructor holds the attribute layout and the index buffer binding, so Draw only refills the
 * two buffers. Draw does not forget the quads; the caller clears them between frames.
 */
#include "engine/render/detail/SpriteBatch.h"

#include <algorithm>
#include <cstddef>

CSpriteBatch::CSpriteBatch()
    : m_vertexArray(GlNewVertexArray()), m_buffer(GlNewBuffer()), m_indexBuffer(GlNewBuffer()) {
    // Binding the index buffer while the vertex array is bound stores it in the vertex array, and
    // Draw relies on that when it refills GL_ELEMENT_ARRAY_BUFFER.
    glBindVertexArray(m_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.Get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer.Get());
    const GLsizei stride = sizeof(Vertex);
    // Attributes 0, 1 and 2 are position, texture coordinate and colour, each read at its offset
    // inside Vertex.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);
}

void CSpriteBatch::Add(GLuint texture, const vec3 (&corners)[4], const float (&colour)[4]) {
    // Corner k gets texture corner kUV[k], so the corners must go round the quad for Draw's two
    // triangles to cover it.
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad q;
    q.texture = texture;
    for (int i = 0; i < 4; ++i)
        q.v[i] = {{corners[i].x, corners[i].y, corners[i].z},
                  {kUV[i][0], kUV[i][1]},
                  {colour[0], colour[1], colour[2], colour[3]}};
    m_quads.push_back(q);
}

void CSpriteBatch::Draw(int* draws, int* triangles) {
    if (m_quads.empty())
        return;
    // Group by texture, keeping the order in which the textures first came.
    std::vector<GLuint> order;
    for (const Quad& q : m_quads)
        if (std::find(order.begin(), order.end(), q.texture) == order.end())
            order.push_back(q.texture);
    m_vertices.clear();
    m_indices.clear();
    // Each run holds a texture with the first index and the index count of its quads; textures A,
    // B, A give the order A, B and the runs A {0, 12} and B {12, 6}.
    std::vector<std::pair<GLuint, std::pair<size_t, size_t>>> runs;
    for (GLuint texture : order) {
        const size_t first = m_indices.size();
        for (const Quad& q : m_quads) {
            if (q.texture != texture)
                continue;
            const uint32_t base = uint32_t(m_vertices.size());
            m_vertices.insert(m_vertices.end(), q.v, q.v + 4);
            // Triangles 0-1-2 and 0-2-3 split the quad along the diagonal from corner 0 to corner
            // 2.
            m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        runs.push_back({texture, {first, m_indices.size() - first}});
    }
    // The vertex array is bound first because it carries the index buffer that the second
    // glBufferData fills.
    glBindVertexArray(m_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(uint32_t)),
                 m_indices.data(), GL_STREAM_DRAW);
    for (const auto& [texture, range] : runs) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The offset is in bytes into the index buffer; the A, B, A example makes two draws and
        // adds 4 and 2 triangles.
        glDrawElements(GL_TRIANGLES, GLsizei(range.second), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(range.first * sizeof(uint32_t)));
        ++*draws;
        *triangles += int(range.second / 3);
    }
    glBindVertexArray(0);
}

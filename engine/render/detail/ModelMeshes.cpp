/*
 * Turns each model into GL buffers cached by handle. Gather flattens every mesh into per-face
 * corners and a shared index list split into draws by mesh and material. Get uploads both into one
 * vertex array whose attributes 0 to 2 and 8 read corners and 3 to 7 read per-instance poses. A
 * model without triangles gets no GL objects but is still cached. LoadInstances later refills the
 * pose buffer that WireInstances created, growing it when more poses come than it holds.
 */
#include "engine/render/detail/ModelMeshes.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/detail/ClosedSurface.h"
#include "engine/world/InstanceRenderer.h"
#include "engine/world/Model.h"

namespace {

// Get points its attributes at these fields by offsetof, but their component counts (3, 2, 1, 3)
// are written out there and must follow any change here.
struct GpuVertex {
    float position[3];
    float uv[2];
    float bone;  // bone index + 1, 0 for none
    float normal[3];  // the face's
};

// A face's unit normal in model space (straight up for a face without area).
vec3 FaceNormal(const vec3& a, const vec3& b, const vec3& c) {
    // The cross product's length is twice the face's area, so only a face of next to no area falls
    // back to up.
    const vec3 n = Vec3Cross(b - a, c - a);
    const float length = Vec3Length(n);
    return length > 1e-12f ? n * (1.0f / length) : vec3(0.0f, 1.0f, 0.0f);
}

// A sphere around a mesh's corners: the middle of their box, out to the farthest.
void BoundMesh(const CModelMesh& mesh, CGpuDraw& draw) {
    // An empty mesh leaves the draw's centre and radius at their defaults.
    if (mesh.vertices.empty())
        return;
    vec3 lo = mesh.vertices[0].position, hi = lo;
    for (const CModelVertex& v : mesh.vertices) {
        lo = vec3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                  std::min(lo.z, v.position.z));
        hi = vec3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                  std::max(hi.z, v.position.z));
    }
    // The box middle, not the mean: corners at x 0, 0, 10 give centre 5 and radius 5, where the
    // mean 3.3 would need 6.7.
    draw.centre = (lo + hi) * 0.5f;
    for (const CModelVertex& v : mesh.vertices)
        draw.radius = std::max(draw.radius, Vec3Distance(v.position, draw.centre));
}

// The vertices and triangles of every mesh, one draw per mesh and material. Each
// face gets corners of its own carrying its normal, so a face is lit evenly.
void Gather(const CModel& model, CDisk& disk, CLog& log, CTextureCache& textures, CGpuModel& gpu,
            std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices) {
    const auto& meshes = model.Meshes();
    for (size_t m = 0; m < meshes.size(); ++m) {
        const CModelMesh& mesh = meshes[m];
        // Worked out once for the whole mesh and copied to each of its draws, since closure
        // belongs to the whole surface and not to one material's faces.
        const int outer = OuterWinding(mesh);
        // A mesh without materials still gets one pass, k = 0, which gathers its faces of material
        // 0.
        const size_t materials = std::max<size_t>(1, mesh.materials.size());
        for (size_t k = 0; k < materials; ++k) {
            CGpuDraw draw;
            draw.mesh = static_cast<int>(m);
            draw.outer = outer;
            BoundMesh(mesh, draw);
            // All draws index one shared buffer, so a draw starts where the indices gathered so
            // far end.
            draw.first = static_cast<GLsizei>(indices.size());
            for (const CModelFace& f : mesh.faces) {
                // Faces of other materials wait for their own pass; a face with an index past the
                // vertices is dropped instead of read.
                if (f.material != k || f.index[0] >= mesh.vertices.size() ||
                    f.index[1] >= mesh.vertices.size() || f.index[2] >= mesh.vertices.size())
                    continue;
                const CModelVertex* c[3] = {&mesh.vertices[f.index[0]], &mesh.vertices[f.index[1]],
                                            &mesh.vertices[f.index[2]]};
                const vec3 n = FaceNormal(c[0]->position, c[1]->position, c[2]->position);
                for (const CModelVertex* v : c) {
                    // Each face corner becomes a new vertex with the next index, so no vertex is
                    // shared and the indices simply count up.
                    indices.push_back(static_cast<uint32_t>(vertices.size()));
                    vertices.push_back({{v->position.x, v->position.y, v->position.z},
                                        {v->u, v->v},
                                        static_cast<float>(v->bone + 1),
                                        {n.x, n.y, n.z}});
                }
            }
            draw.count = static_cast<GLsizei>(indices.size()) - draw.first;
            // A material with no faces gets no draw, so every kept draw has a count above 0.
            if (draw.count == 0)
                continue;
            // k reaches materials.size() only for a mesh without materials; its draw keeps
            // material -1.
            if (k < mesh.materials.size()) {
                draw.material = static_cast<int>(k);
                draw.texture = textures.Get(disk, log, mesh.materials[k].texture);
                draw.tint = mesh.materials[k].tint;
            } else {
                draw.texture = textures.White();
            }
            gpu.draws.push_back(draw);
        }
    }
    // Each gathered face adds exactly three indices.
    gpu.triangles = static_cast<int>(indices.size() / 3);
}

void WireInstances(CGpuModel& gpu) {
    gpu.instances = CGlBuffer(GlNewBuffer());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances.Get());
    // Room for one pose at first; LoadInstances grows it on demand.
    glBufferData(GL_ARRAY_BUFFER, sizeof(CInstance), nullptr, GL_DYNAMIC_DRAW);
    gpu.instanceRoom = 1;
    const GLsizei stride = sizeof(CInstance);
    // Attributes 3 to 7: position, orientation read as three consecutive vec3s, then scale.
    const size_t offsets[5] = {offsetof(CInstance, position), offsetof(CInstance, orientation),
                               offsetof(CInstance, orientation) + sizeof(vec3),
                               offsetof(CInstance, orientation) + 2 * sizeof(vec3),
                               offsetof(CInstance, scale)};
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(3 + a);
        // Only the scale (a == 4) has two components.
        glVertexAttribPointer(3 + a, a == 4 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsets[a]));
        // Divisor 1 steps these attributes once per instance, not per vertex.
        glVertexAttribDivisor(3 + a, 1);
    }
}

}  // namespace

CGpuModel& CModelMeshes::Get(const CModel& model, int handle, CDisk& disk, CLog& log,
                                   CTextureCache& textures) {
    auto it = m_models.find(handle);
    // A cached model is returned without reading the model again, which relies on handles never
    // being reused.
    if (it != m_models.end())
        return *it->second;
    auto gpu = std::make_unique<CGpuModel>();
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    Gather(model, disk, log, textures, *gpu, vertices, indices);
    // An empty model keeps default GL objects and is still cached, so Gather does not run again
    // for it.
    gpu->empty = indices.empty();
    if (!gpu->empty) {
        gpu->vertexArray = CGlVertexArray(GlNewVertexArray());
        glBindVertexArray(gpu->vertexArray.Get());
        gpu->vertices = CGlBuffer(GlNewBuffer());
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.Get());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(GpuVertex, bone)));
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
        gpu->indices = CGlBuffer(GlNewBuffer());
        // The element buffer binding is kept in the bound vertex array, so it must happen before
        // the unbind below.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        // Called while the vertex array is bound, so the instance attributes become part of it.
        WireInstances(*gpu);
        glBindVertexArray(0);
    }
    // Taken before the move; the unique_ptr keeps the model at one address while the map rehashes,
    // so the reference holds until Forget.
    CGpuModel& made = *gpu;
    m_models.emplace(handle, std::move(gpu));
    return made;
}

void CModelMeshes::Forget(const std::function<bool(int handle)>& gone) {
    std::erase_if(m_models, [&](const auto& entry) { return gone(entry.first); });
}

void CModelMeshes::LoadInstances(CGpuModel& g, const CInstance* instances, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, g.instances.Get());
    const GLsizeiptr bytes = GLsizeiptr(count) * GLsizeiptr(sizeof(CInstance));
    // More poses than room reallocates to exactly count, e.g. room 1 and 40 poses gives 40; fewer
    // overwrite the front in place, leaving older poses past count.
    if (size_t(count) > g.instanceRoom) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances, GL_STREAM_DRAW);
        g.instanceRoom = size_t(count);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    }
}

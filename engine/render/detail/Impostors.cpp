#include "engine/render/detail/Impostors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/detail/ModelMeshes.h"
#include "engine/world/InstanceRenderer.h"
#include "engine/world/Model.h"

namespace {

constexpr int kPictureHeight = 256;  // texels; the width follows the model's shape
// A texel at most half a pixel of a 60 degree view 1024 pixels wide: a unit at
// distance d is 887 / d pixels there.
constexpr float kReferenceFocal = 886.8f;
constexpr float kTexelsPerPixel = 2.0f;
constexpr int kFillPasses = 10;     // enough for the smallest mipmaps
constexpr float kFaceShade = 0.6f;  // how much the faces' own shading shows

bool Nearest(const CModelMesh& mesh) {
    return mesh.detailNear <= 0.0f;
}

// Fills the empty texels (alpha 0) with the mean colour of their filled
// neighbours, ring after ring, then the rest with the shape's mean colour; the
// alpha stays as drawn: 255 in the shape, 0 out of it.
void FillAround(std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> filled(size_t(w) * size_t(h), 0);
    double sum[3] = {0, 0, 0};
    size_t inside = 0;
    for (size_t k = 0; k < filled.size(); ++k)
        if (rgba[k * 4 + 3] > 0) {
            rgba[k * 4 + 3] = 255;
            filled[k] = 1;
            for (int c = 0; c < 3; ++c) sum[c] += rgba[k * 4 + size_t(c)];
            ++inside;
        }
    std::vector<size_t> ring;
    for (int pass = 0; pass < kFillPasses; ++pass) {
        ring.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = size_t(y) * size_t(w) + size_t(x);
                if (filled[k])
                    continue;
                int n = 0, c3[3] = {0, 0, 0};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const size_t j = size_t(ny) * size_t(w) + size_t(nx);
                        if (!filled[j])
                            continue;
                        for (int c = 0; c < 3; ++c) c3[c] += rgba[j * 4 + size_t(c)];
                        ++n;
                    }
                if (n == 0)
                    continue;
                for (int c = 0; c < 3; ++c) rgba[k * 4 + size_t(c)] = uint8_t(c3[c] / n);
                ring.push_back(k);
            }
        if (ring.empty())
            break;
        for (size_t k : ring) filled[k] = 1;  // a source from the next ring on
    }
    if (inside == 0)
        return;
    for (size_t k = 0; k < filled.size(); ++k)
        if (!filled[k])
            for (int c = 0; c < 3; ++c) rgba[k * 4 + size_t(c)] = uint8_t(sum[c] / double(inside));
}

// The extent of the model's nearest meshes around its vertical axis; false when
// they have no extent to picture.
bool MeasureShape(const CModel& model, const CGpuModel& gpu, CImpostor* shape) {
    float radius = 0.0f, bottom = 1e30f, top = -1e30f;
    for (const CGpuDraw& d : gpu.draws) {
        const CModelMesh& m = model.Meshes()[size_t(d.mesh)];
        if (!Nearest(m))
            continue;
        for (const CModelVertex& v : m.vertices) {
            radius = std::max(radius, std::hypot(v.position.x, v.position.z));
            bottom = std::min(bottom, v.position.y);
            top = std::max(top, v.position.y);
        }
    }
    shape->halfWidth = radius;
    shape->bottom = bottom;
    shape->top = top;
    return radius > 0.0f && top > bottom;
}

// The mesh program set to draw the shape from the side, flat across its depth.
void SetSideView(const CGlProgram& mesh, const CImpostor& shape) {
    const float radius = shape.halfWidth, bottom = shape.bottom, top = shape.top;
    CMat4 project;
    const float depthRange = radius * 1.01f;
    project.at(0, 0) = 1.0f / radius;
    project.at(1, 1) = 2.0f / (top - bottom);
    project.at(1, 3) = -(top + bottom) / (top - bottom);
    project.at(2, 2) = -1.0f / depthRange;
    mesh.Use();
    CGlProgram::Set(mesh.Uniform("uViewProj"), project);
    CGlProgram::Set(mesh.Uniform("uModel"), CMat4());
    CGlProgram::Set(mesh.Uniform("uInstanced"), 0);
    CGlProgram::Set(mesh.Uniform("uBoneCount"), 0);
    // Without fog, and lit only so much that the faces keep their shading
    // against each other (from above and in front, about one on the whole):
    // the drawing lights the picture as the day lights the crown.
    CGlProgram::Set(mesh.Uniform("uSunDir"), Vec3Normalize(vec3(-0.3f, -1.0f, -0.6f)));
    CGlProgram::Set(mesh.Uniform("uSunColour"), vec3(kFaceShade, kFaceShade, kFaceShade));
    const float ambient = 1.0f - kFaceShade * 0.5f;
    CGlProgram::Set(mesh.Uniform("uAmbient"), vec3(ambient, ambient, ambient));
    CGlProgram::Set(mesh.Uniform("uEye"), vec3(0.0f, (top + bottom) * 0.5f, depthRange * 4.0f));
    CGlProgram::Set(mesh.Uniform("uFogRange"), 1e20f, 2e20f);
}

}  // namespace

CImpostors::CImpostors() : m_corners(GlNewBuffer()) {
    // Two triangles of an upright quad: across -1..1, up 0..1.
    const float corners[12] = {-1, 0, 1, 0, 1, 1, -1, 0, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, m_corners.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CImpostors::Forget(const std::function<bool(int handle)>& gone) {
    std::erase_if(m_made, [&](const auto& entry) { return gone(entry.first); });
}

const CImpostor* CImpostors::Get(const CModel& model, int handle, const CGpuModel& gpu,
                                 const CGlProgram& meshProgram) {
    auto it = m_made.find(handle);
    if (it == m_made.end())
        it = m_made.emplace(handle, Make(model, gpu, meshProgram)).first;
    return it->second.get();
}

namespace {

// The model's nearest meshes drawn from the side (+z looking down -z, x to the
// right, y up) into a picture w x h, the picture's first row the lowest; empty
// when the framebuffer cannot be made.
std::vector<uint8_t> DrawSide(const CModel& model, const CGpuModel& gpu, const CGlProgram& mesh,
                              const CImpostor& shape, int w, int h) {
    GLuint names[2] = {0, 0};
    glGenFramebuffers(1, names);
    CGlFramebuffer frame(names[0]);
    glGenRenderbuffers(1, names + 1);
    CGlRenderbuffer depth(names[1]);
    CGlTexture colour(GlNewTexture());
    glBindTexture(GL_TEXTURE_2D, colour.Get());
    GlUnpackTightRows();  // no pixel buffer bound: the storage is made empty
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return {};
    glViewport(0, 0, w, h);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetSideView(mesh, shape);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gpu.vertexArray.Get());
    for (const CGpuDraw& d : gpu.draws) {
        if (!Nearest(model.Meshes()[size_t(d.mesh)]))
            continue;
        glBindTexture(GL_TEXTURE_2D, d.texture);
        CGlProgram::Set(mesh.Uniform("uTint"), d.tint.x, d.tint.y, d.tint.z, 1.0f);
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(d.first) * 4));
    }
    glBindVertexArray(0);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    GlPackTightRows();
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgba;
}

}  // namespace

std::unique_ptr<CImpostor> CImpostors::Make(const CModel& model, const CGpuModel& gpu,
                                            const CGlProgram& mesh) {
    auto made = std::make_unique<CImpostor>();
    if (gpu.empty || !MeasureShape(model, gpu, made.get()))
        return nullptr;
    const float radius = made->halfWidth, height = made->top - made->bottom;
    const int h = kPictureHeight;
    const int w = std::clamp(int(std::lround(float(h) * 2.0f * radius / height)), 16, 512);
    const float texel = std::max(2.0f * radius / float(w), height / float(h));
    made->from = texel * kReferenceFocal * kTexelsPerPixel;
    std::vector<uint8_t> rgba = DrawSide(model, gpu, mesh, *made, w, h);
    if (rgba.empty())
        return nullptr;
    FillAround(rgba, w, h);
    made->texture = GlTextureFromRgba(w, h, rgba.data(), rgba.size(), false, true);
    if (!made->texture.Get())
        return nullptr;
    made->vertexArray = QuadWithPoses(gpu);
    return made;
}

// The quad's corners, and the poses from the model's instance buffer.
CGlVertexArray CImpostors::QuadWithPoses(const CGpuModel& gpu) const {
    CGlVertexArray quad(GlNewVertexArray());
    glBindVertexArray(quad.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_corners.Get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances.Get());
    const GLsizei stride = sizeof(CInstance);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CInstance, position)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CInstance, scale)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return quad;
}

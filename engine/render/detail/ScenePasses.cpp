#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/render/detail/SceneRendererImpl.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "engine/world/detail/Effects.h"
#include "engine/world/detail/LevelData.h"

// The passes of one scene draw (the order is CSceneRenderer::Impl::Render's).

namespace {

constexpr int kMaxBones = 64;  // the mesh program's bone palette
// The sky's grid over the view, and the half size of the square the sun's disc
// is drawn on (its light is below a level's step beyond 0.124 radians).
constexpr int kSkyColumns = 16, kSkyRows = 12;
constexpr float kSunSpread = 0.15f;

}  // namespace

float ShownOpacity(const C3DObject& o) {
    float opacity = 1.0f;
    for (const C3DObject* a = &o; a; a = a->GetParent()) {
        if (!(a->GetVisibility() > 0.0f) || !(a->GetOpacity() > 0.0f))
            return 0.0f;
        opacity *= std::min(1.0f, a->GetOpacity()) * std::min(1.0f, a->GetVisibility());
    }
    return opacity;
}

namespace {

bool InDetail(const CModelMesh& mesh, float distance) {
    return distance >= mesh.detailNear && (mesh.detailFar < 0.0f || distance < mesh.detailFar);
}

// Leaves out the back faces of a closed surface (outer: its winding seen from
// outside, render/detail/ClosedSurface.h) and draws both sides of anything
// else. The scene is drawn upside down (the view-projection matrix flips it),
// which turns the winding on screen about, and so does a mirroring pose.
void CullBackFaces(int outer, bool mirrored) {
    if (outer == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace((outer > 0) != mirrored ? GL_CCW : GL_CW);
}

// Whether a pose turns a surface inside out (its axes and scale mirror).
bool Mirrors(const mat3& axes, float scale) {
    return Vec3Dot(axes.u, Vec3Cross(axes.v, axes.n)) * scale < 0.0f;
}

bool Mirrors(const CAffine& a) {
    return Vec3Dot(a.ax, Vec3Cross(a.ay, a.az)) < 0.0f;
}

// The winding to cull a draw of instances by: 0 (both sides) when the draw's
// surface is open or when some instances mirror and others do not. An eye
// inside one of the instances' closed surfaces (up in a tree stand, in the
// crown of the tree it is strapped to) faces only that surface's back faces:
// culled, they let it see out, as through the branches it stands for.
int InstancedWinding(const CGpuDraw& d, const std::vector<CInstance>& list, bool* mirrored) {
    if (d.outer == 0 || list.empty())
        return 0;
    *mirrored = Mirrors(list[0].orientation, list[0].scale);
    for (const CInstance& c : list)
        if (Mirrors(c.orientation, c.scale) != *mirrored)
            return 0;
    return d.outer;
}

CInstance TreeInstance(const CTreeInfo& t) {
    CInstance i;
    i.position = t.position;
    AnglesDegToUVN(0.0f, t.yaw, 0.0f, &i.orientation);
    i.scale = t.scale;
    return i;
}

}  // namespace

const CModel* CSceneRenderer::Impl::ModelOf(CWorldServices& world, int handle) const {
    const CResource* r = world.GetResource(handle);
    return r && r->GetKind() == kResourceModel ? static_cast<const CModel*>(r) : nullptr;
}

void CSceneRenderer::Impl::DrawSky(const CFrameView& v) {
    sky.Use();
    const float tx = std::tan(v.fov * 0.5f * 0.017453292f);
    CGlProgram::Set(sky.Uniform("uU"), v.frame.u);
    CGlProgram::Set(sky.Uniform("uV"), v.frame.v);
    CGlProgram::Set(sky.Uniform("uN"), v.frame.n);
    CGlProgram::Set(sky.Uniform("uTan"), tx, tx * float(v.height) / float(v.width));
    glUniform2i(sky.Uniform("uCells"), kSkyColumns, kSkyRows);
    CGlProgram::Set(sky.Uniform("uZenith"), v.air.zenith);
    CGlProgram::Set(sky.Uniform("uHorizon"), v.air.horizon);
    CGlProgram::Set(sky.Uniform("uSunDir"), v.air.sunDirection);
    CGlProgram::Set(sky.Uniform("uSunColour"), v.air.sunColour);
    // At the far plane: only where nothing was drawn.
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyArray.Get());
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    stats.drawCalls += 1;
    stats.triangles += kSkyColumns * kSkyRows * 2;
    // The sun's disc over it (clipped away when the sun is behind the eye).
    {
        sun.Use();
        CGlProgram::Set(sun.Uniform("uViewProj"), v.viewProjection);
        CGlProgram::Set(sun.Uniform("uSunDir"), v.air.sunDirection);
        CGlProgram::Set(sun.Uniform("uSunColour"), v.air.sunColour);
        CGlProgram::Set(sun.Uniform("uSpread"), kSunSpread);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
        stats.drawCalls += 1;
        stats.triangles += 2;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void CSceneRenderer::Impl::DrawTerrain(CWorldServices& world, const CLevel& level,
                                       const CFrameView& v) {
    auto it = terrains.find(level.GetHandle());
    if (it == terrains.end()) {
        it = terrains
                 .emplace(level.GetHandle(), std::make_unique<CTerrainMesh>(
                                                 *level.GetTerrain(), world.Disk(), world.Log()))
                 .first;
        world.Log().Debug("Renderer: level %d's ground made; %d levels held.", level.GetHandle(),
                          int(terrains.size()));
    }
    SetCommonUniforms(terrain, v);
    it->second->BindMaterials(terrain);
    const float focal = 0.5f * float(v.width) / std::tan(v.fov * 0.5f * 0.017453292f);
    it->second->Draw(*v.frustum, v.eye, focal, &stats.drawCalls, &stats.triangles);
}

std::vector<CSceneRenderer::Impl::TreeSet>& CSceneRenderer::Impl::TreesOf(CWorldServices& world,
                                                                          const CLevel& level) {
    auto it = trees.find(level.GetHandle());
    if (it != trees.end())
        return it->second;
    std::vector<TreeSet> sets;
    const CTerrain& t = *level.GetTerrain();
    const auto& templates = level.GetTemplate().Data().TreeTemplates();
    // The renderer keeps a reference to the tree models of the levels it drew
    // (the template releases its own once it has read their shapes).
    for (const CLevelTreeTemplate& tt : templates) {
        TreeSet set;
        set.modelHandle = world.LoadResource(tt.model.c_str());
        if (const CModel* model = ModelOf(world, set.modelHandle)) {
            const CGpuModel& gpu =
                models.Get(*model, set.modelHandle, world.Disk(), world.Log(), textures);
            set.picture = impostors->Get(*model, set.modelHandle, gpu, mesh);
        }
        sets.push_back(set);
    }
    for (int i = 0; i < t.GetTreeCount(); ++i) {
        CTreeInfo info;
        if (t.IsTreeVisible(i) && t.GetTree(i, &info) && info.templateIndex >= 0 &&
            size_t(info.templateIndex) < sets.size())
            sets[size_t(info.templateIndex)].all.push_back(TreeInstance(info));
    }
    return trees.emplace(level.GetHandle(), std::move(sets)).first->second;
}

void CSceneRenderer::Impl::DrawTrees(CWorldServices& world, const CLevel& level,
                                     const CFrameView& v) {
    for (const TreeSet& set : TreesOf(world, level))
        DrawInstanced(world, set.modelHandle, set.all.data(), int(set.all.size()), v, set.picture);
}

namespace {

// The detail ranges a model's meshes use, each once.
std::vector<std::pair<float, float>> DetailRanges(const CModel& model, const CGpuModel& gpu) {
    std::vector<std::pair<float, float>> ranges;
    for (const CGpuDraw& d : gpu.draws) {
        const CModelMesh& m = model.Meshes()[size_t(d.mesh)];
        if (std::find(ranges.begin(), ranges.end(), std::make_pair(m.detailNear, m.detailFar)) ==
            ranges.end())
            ranges.push_back({m.detailNear, m.detailFar});
    }
    return ranges;
}

}  // namespace

template <typename Take>
void CSceneRenderer::Impl::GatherNearestFirst(const CInstance* list, int count,
                                              const CFrameView& v, float radius, Take take) {
    // Nearest first: what is near hides what is drawn after it, whose pixels
    // the depth test then spares.
    order.clear();
    for (int i = 0; i < count; ++i) {
        const CInstance& c = list[i];
        const float d = Vec3Distance(c.position, v.eye) * v.detailScale;
        if (c.opacity > 0.0f && take(c, d) &&
            v.frustum->SphereVisible(c.position, radius * std::fabs(c.scale)))
            order.push_back({d, i});
    }
    std::sort(order.begin(), order.end());
    scratch.clear();
    for (const auto& [d, i] : order) scratch.push_back(list[i]);
}

void CSceneRenderer::Impl::DrawInstanced(CWorldServices& world, int modelHandle,
                                         const CInstance* list, int count, const CFrameView& v,
                                         const CImpostor* picture) {
    const CModel* model = ModelOf(world, modelHandle);
    if (!model || count < 1)
        return;
    CGpuModel& gpu = models.Get(*model, modelHandle, world.Disk(), world.Log(), textures);
    if (gpu.empty)
        return;
    SetCommonUniforms(mesh, v);
    CGlProgram::Set(mesh.Uniform("uInstanced"), 1);
    CGlProgram::Set(mesh.Uniform("uBoneCount"), 0);
    glBindVertexArray(gpu.vertexArray.Get());
    const float radius = model->GetBoundingRadius();
    // Whether an instance at this detail distance is drawn as the picture.
    auto pictured = [picture](const CInstance& c, float d) {
        return picture && d >= picture->from * std::fabs(c.scale);
    };
    // One upload and one draw per detail range the model's meshes use.
    for (const std::pair<float, float>& range : DetailRanges(*model, gpu)) {
        const float nearD = range.first, farD = range.second;
        GatherNearestFirst(list, count, v, radius, [&](const CInstance& c, float d) {
            return d >= nearD && (farD < 0.0f || d < farD) && !pictured(c, d);
        });
        if (!scratch.empty())
            DrawRange(*model, gpu, nearD, farD, v);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    CGlProgram::Set(mesh.Uniform("uInstanced"), 0);
    if (!picture)
        return;
    // The far ones as the picture.
    GatherNearestFirst(list, count, v, radius, pictured);
    if (!scratch.empty())
        DrawPictures(*picture, gpu, scratch.data(), int(scratch.size()), v);
}

void CSceneRenderer::Impl::DrawRange(const CModel& model, CGpuModel& gpu, float nearD, float farD,
                                     const CFrameView& v) {
    CModelMeshes::LoadInstances(gpu, scratch.data(), int(scratch.size()));
    for (const CGpuDraw& d : gpu.draws) {
        const CModelMesh& m = model.Meshes()[size_t(d.mesh)];
        if (m.detailNear != nearD || m.detailFar != farD)
            continue;
        bool mirrored = false;
        CullBackFaces(InstancedWinding(d, scratch, &mirrored), mirrored);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        CGlProgram::Set(mesh.Uniform("uTint"), d.tint.x, d.tint.y, d.tint.z, 1.0f);
        glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(size_t(d.first) * 4),
                                GLsizei(scratch.size()));
        ++stats.drawCalls;
        stats.triangles += d.count / 3 * int(scratch.size());
    }
    stats.instances += int(scratch.size());
}

void CSceneRenderer::Impl::DrawPictures(const CImpostor& picture, CGpuModel& gpu,
                                        const CInstance* list, int count, const CFrameView& v) {
    CModelMeshes::LoadInstances(gpu, list, count);
    SetCommonUniforms(impostor, v);
    CGlProgram::Set(impostor.Uniform("uExtent"),
                    vec3(picture.halfWidth, picture.bottom, picture.top));
    glBindTexture(GL_TEXTURE_2D, picture.texture.Get());
    glBindVertexArray(picture.vertexArray.Get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += 2 * count;
    stats.instances += count;
}

// The texture of one draw of an object: the model's own, or the texture file the
// object's material was given instead (an animal's or a hunter's skin). A
// replacing texture without a file (one made in memory) keeps the model's.
GLuint CSceneRenderer::Impl::DrawTexture(CWorldServices& world, const C3DObject& o,
                                         const CGpuDraw& d) {
    if (d.material < 0 || o.GetMaterialTextureHandle(d.mesh, d.material) < 0)
        return d.texture;
    const char* file = o.GetMaterialTexture(d.mesh, d.material);
    const GLuint replaced = file ? textures.Find(world.Disk(), world.Log(), file) : 0;
    return replaced ? replaced : d.texture;
}

void CSceneRenderer::Impl::DrawModel(CWorldServices& world, const C3DObject& o, const CFrameView& v,
                                     float opacity) {
    const CModel* model = o.GetModel();
    CGpuModel& gpu = models.Get(*model, o.GetModelHandle(), world.Disk(), world.Log(), textures);
    if (gpu.empty)
        return;
    SetCommonUniforms(mesh, v);
    CGlProgram::Set(mesh.Uniform("uInstanced"), 0);
    CGlProgram::Set(mesh.Uniform("uModel"), Mat4FromAffine(o.GetWorldAffine()));
    int bones = 0;
    bool bonesMirror = false;
    if (const CSkeletonController* skeleton = o.FindSkeletonController()) {
        bones = std::min(kMaxBones, skeleton->GetBoneCount());
        float palette[kMaxBones * 16];
        for (int b = 0; b < bones; ++b) {
            const CAffine motion = skeleton->HelperMotion(b);
            bonesMirror = bonesMirror || Mirrors(motion);
            std::copy_n(Mat4FromAffine(motion).m, 16, palette + b * 16);
        }
        glUniformMatrix4fv(mesh.Uniform("uBones"), bones, GL_FALSE, palette);
    }
    CGlProgram::Set(mesh.Uniform("uBoneCount"), bones);
    const float* colour = o.GetColor();
    const float distance = Vec3Distance(o.GetWorldPosition(), v.eye) * v.detailScale;
    // Closed surfaces drawn opaque lose their back faces, unless the eye is
    // within the object's bounds (or its bones mirror a part).
    const bool cull =
        opacity >= 1.0f && colour[3] >= 1.0f && !bonesMirror &&
        Vec3Distance(o.GetWorldPosition(), v.eye) > o.GetBoundingRadius() * std::fabs(o.GetScale());
    const bool mirrored = Mirrors(o.GetWorldAffine());
    glBindVertexArray(gpu.vertexArray.Get());
    for (const CGpuDraw& d : gpu.draws) {
        if (!InDetail(model->Meshes()[size_t(d.mesh)], distance))
            continue;
        CullBackFaces(cull ? d.outer : 0, mirrored);
        glBindTexture(GL_TEXTURE_2D, DrawTexture(world, o, d));
        CGlProgram::Set(mesh.Uniform("uTint"), d.tint.x * colour[0], d.tint.y * colour[1],
                        d.tint.z * colour[2], opacity * std::clamp(colour[3], 0.0f, 1.0f));
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(d.first) * 4));
        ++stats.drawCalls;
        stats.triangles += d.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    ++stats.objects;
}

void CSceneRenderer::Impl::DrawObjects(CWorldServices& world, const CFrameView& v) {
    world.CollectObjects(v.sceneId, &objects);
    blended.clear();
    for (C3DObject* o : objects) {
        const float opacity = ShownOpacity(*o);
        if (!(opacity > 0.0f))
            continue;
        if (o->GetKind() != kObjectModel || !o->GetModel()) {
            blended.push_back({-1.0f, o});  // effects: with the blended pass
            continue;
        }
        const float radius = o->GetBoundingRadius() * std::fabs(o->GetScale());
        const vec3 at = o->GetWorldPosition();
        if (!v.frustum->SphereVisible(at, radius))
            continue;
        if (opacity < 1.0f)
            blended.push_back({Vec3Distance(at, v.eye), o});
        else
            DrawModel(world, *o, v, 1.0f);
    }
}

void CSceneRenderer::Impl::DrawGroundCover(CWorldServices& world, const CFrameView& v) {
    CInstanceRenderer::ForEach([&](const CInstanceRenderer& r) {
        const std::vector<CInstance>& list = r.GetLastDrawn();
        const CResource* res = world.GetResource(r.GetModelHandle());
        if (list.empty() || !res)
            return;
        if (res->GetKind() == kResourceModel) {
            DrawInstanced(world, r.GetModelHandle(), list.data(), int(list.size()), v);
            return;
        }
        if (res->GetKind() == kResourceLayer)
            for (const CInstance& c : list)
                AddLayer(world, r.GetModelHandle(), c.position, c.orientation, c.scale, c.opacity,
                         v);
    });
}

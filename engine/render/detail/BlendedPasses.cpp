/*
 * Draws everything that is blended, after the opaque passes. Entries in the blended list with a
 * distance of zero or more are drawn as models, far to near; negative entries are effects that
 * AddEffects turns into quads in the shared sprite batch. Decals, layers, particles and water all
 * land in that batch, which is drawn in one go at the end. Depth writes are off for the whole
 * pass.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/detail/SceneRendererImpl.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "engine/world/detail/Effects.h"
#include "engine/world/detail/LevelData.h"

// What is blended over the opaque picture: objects not fully opaque (farthest
// first), then one batch of quads (ground layers, decals, particles, water).
//
// Particle systems: each of rate x life particles (times the emission factor, at
// most 4000) is born again every life seconds at a fixed phase of its own,
// starts at a fixed place within "area" of the emitter (default: the size) and
// moves "speed" a second along "direction" (default straight up), spread by
// "spread" (0..1), and falls by "gravity"; it fades out over its life. Every
// choice is a fixed hash of the object and the particle, the time is the engine
// clock: the same frame draws the same particles.

namespace {

constexpr int kMaxParticles = 4000;

// An integer mixing hash; the low 24 bits divided by 2^24 give a value in [0, 1) that a float
// holds exactly.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return float(x & 0xFFFFFF) / float(0x1000000);
}

// The light a flat surface facing up gets.
vec3 LitUp(const CAtmosphere& air, const vec3& c) {
    // The sun only counts when its light travels downward; a sun direction with y = -0.8 adds 0.8
    // of the sun colour.
    const float sun = std::max(0.0f, -air.sunDirection.y);
    const vec3 l = air.ambient + air.sunColour * sun;
    return vec3(c.x * l.x, c.y * l.y, c.z * l.z);
}

}  // namespace

void CSceneRenderer::Impl::DrawBlended(CWorldServices& world, const CLevel* level,
                                       const CFrameView& v) {
    // Sorting by descending distance draws the farthest first and puts the negative-distance
    // effects after every model. The stable sort keeps entries with equal distances in their
    // insertion order.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    // Alpha is accumulated separately as src + dst × (1 − src), so a model view's alpha still
    // records what was drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still depth-tested against the opaque picture but must not hide one
    // another.
    glDepthMask(GL_FALSE);
    for (const auto& [distance, o] : blended) {
        if (distance >= 0.0f)
            DrawModel(world, *o, v, ShownOpacity(*o));
        else
            AddEffects(world, *o, v);
    }
    for (C3DObject* o : objects)
        if (o->GetDecalCount() > 0 && ShownOpacity(*o) > 0.0f)
            AddDecals(world, *o, v);
    if (level)
        AddWater(*level, v);
    if (!sprites.Empty()) {
        SetCommonUniforms(sprite, v);
        // The offset pulls the quads toward the eye, so layers, decals and water lying on a
        // surface win the depth test against it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        sprites.Draw(&stats.drawCalls, &stats.triangles);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void CSceneRenderer::Impl::AddEffects(CWorldServices& world, const C3DObject& o,
                                      const CFrameView& v) {
    if (o.GetKind() == kObjectParticles)
        AddParticles(world, o, v);
    else if (o.GetKind() == kObjectLayer)
        AddLayer(world, o.GetResourceHandle(), o.GetWorldPosition(), o.GetWorldOrientation(),
                 o.GetScale(), ShownOpacity(o), v);
}

void CSceneRenderer::Impl::AddParticles(CWorldServices& world, const C3DObject& o,
                                        const CFrameView& v) {
    const CEffectResource* e = o.GetEffect();
    if (!e)
        return;
    const float life = e->GetFloat("life", 1.0f), size = e->GetFloat("size", 1.0f);
    // The particle count is rate × life × emission, e.g. 50 × 2 × 1 = 100. A negative emission
    // counts as zero, and a non-finite result gives no particles.
    const float emitted = e->GetFloat("rate", 0.0f) * life * std::max(0.0f, o.GetEmission());
    const int count = std::isfinite(emitted) ? std::min(kMaxParticles, int(emitted)) : 0;
    // Written as !(life > 0) so that a NaN life is rejected too.
    if (count < 1 || !(life > 0.0f))
        return;
    const float area = e->GetFloat("area", size), speed = e->GetFloat("speed", 0.0f);
    const float spread = std::clamp(e->GetFloat("spread", 0.0f), 0.0f, 1.0f);
    const float gravity = e->GetFloat("gravity", 0.0f);
    const vec3 direction = Vec3Normalize(e->GetVec3("direction", vec3(0, 1, 0)));
    const vec3 origin = o.GetWorldPosition();
    const GLuint texture = textures.Get(world.Disk(), world.Log(), e->GetText("texture"));
    // Only 60% of the tint follows the light, so particles stay visible in the dark.
    const vec3 tint = LitUp(v.air, vec3(1, 1, 1)) * 0.6f + vec3(0.4f, 0.4f, 0.4f);
    const uint32_t seed = uint32_t(o.GetId()) * 2654435761U;
    for (int i = 0; i < count; ++i) {
        const uint32_t k = seed ^ (uint32_t(i) * 0x9E3779B9U);
        // Each particle has a fixed phase offset. With life 2, clock 5 and hash 0.3, the cycle is
        // 2.8, the age is 1.6 and the alpha is 0.2.
        const double cycle = v.clock / double(life) + double(Hash01(k));
        const float age = float(cycle - std::floor(cycle)) * life;
        const vec3 start = origin + vec3(Hash01(k + 1) - 0.5f, Hash01(k + 2) - 0.5f,
                                         Hash01(k + 3) - 0.5f) * (2.0f * area);
        const vec3 way = Vec3Normalize(direction + vec3(Hash01(k + 4) - 0.5f, 0.0f,
                                                        Hash01(k + 5) - 0.5f) * (2.0f * spread));
        // Each particle drifts along its way and with the emitter's velocity, and drops by 0.5 ×
        // gravity × age².
        const vec3 at = start + way * (speed * age) + o.GetEmitterVelocity() * age -
                        vec3(0, 0.5f * gravity * age * age, 0);
        if (!v.frustum->SphereVisible(at, size))
            continue;
        // Fast particles (rain) are streaks along their way.
        const vec3 du = v.frame.u * (size * 0.5f);
        // A particle becomes a streak when it moves farther than its size in 0.02 seconds; speed
        // 100 with size 1 gives a streak 2 units long along its way.
        const vec3 dv = speed * 0.02f > size ? way * (speed * 0.01f) : v.frame.v * (size * 0.5f);
        const vec3 quad[4] = {at - du - dv, at + du - dv, at + du + dv, at - du + dv};
        const float colour[4] = {tint.x, tint.y, tint.z, 1.0f - age / life};
        sprites.Add(texture, quad, colour);
    }
}

void CSceneRenderer::Impl::AddLayer(CWorldServices& world, int layerHandle, const vec3& position,
                                    const mat3& frame, float scale, float opacity,
                                    const CFrameView& v) {
    const CResource* r = world.GetResource(layerHandle);
    if (!r || r->GetKind() != kResourceLayer || !(opacity > 0.0f))
        return;
    const auto* e = static_cast<const CEffectResource*>(r);
    // A non-finite scale counts as 1. The cull radius of 1.5 × half covers the square's corners,
    // which lie about 1.414 × half from the centre.
    const float half = 0.5f * e->GetFloat("size", 1.0f) * (std::isfinite(scale) ? scale : 1.0f);
    if (!v.frustum->SphereVisible(position, half * 1.5f))
        return;
    // The axes are flattened to the horizontal, so the layer lies flat whatever the object's tilt,
    // lifted 0.05 above its position.
    const vec3 u = Vec3Normalize(vec3(frame.u.x, 0.0f, frame.u.z)) * half;
    const vec3 n = Vec3Normalize(vec3(frame.n.x, 0.0f, frame.n.z)) * half;
    const vec3 at = position + vec3(0.0f, 0.05f, 0.0f);
    const vec3 quad[4] = {at - u - n, at + u - n, at + u + n, at - u + n};
    const vec3 c = LitUp(v.air, vec3(1, 1, 1));
    const float colour[4] = {c.x, c.y, c.z, std::min(1.0f, opacity)};
    sprites.Add(textures.Get(world.Disk(), world.Log(), e->GetText("texture")), quad, colour);
}

void CSceneRenderer::Impl::AddDecals(CWorldServices& world, const C3DObject& o,
                                     const CFrameView& v) {
    for (int i = 0; i < o.GetDecalCount(); ++i) {
        const CDecal* d = o.GetDecal(i);
        vec3 point, dir;
        o.GetDecalPlace(*d, &point, &dir);
        // Decals without a direction, with a non-positive or NaN size, or out of view are skipped.
        if (dir == vec3() || !(d->size > 0.0f) || !v.frustum->SphereVisible(point, d->size))
            continue;
        mat3 f;
        CreateUVNFromVector(&f, dir);
        const vec3 u = f.u * (d->size * 0.5f), w = f.v * (d->size * 0.5f);
        const vec3 at = point - dir * 0.02f;
        const vec3 quad[4] = {at - u - w, at + u - w, at + u + w, at - u + w};
        const CResource* r = world.GetResource(d->texture);
        const GLuint texture =
            r ? textures.Get(world.Disk(), world.Log(), r->GetName()) : textures.White();
        const vec3 c = LitUp(v.air, vec3(1, 1, 1));
        // A weight that is not positive counts as full opacity.
        const float colour[4] = {c.x, c.y, c.z, std::clamp(d->weight > 0.0f ? d->weight : 1.0f,
                                                           0.0f, 1.0f)};
        sprites.Add(texture, quad, colour);
    }
}

void CSceneRenderer::Impl::AddWater(const CLevel& level, const CFrameView& v) {
    // The water colour is lit like an upward-facing surface, gets a quarter of the zenith colour
    // on top, and has a fixed alpha.
    const vec3 c = LitUp(v.air, vec3(0.22f, 0.36f, 0.46f)) + v.air.zenith * 0.25f;
    const float colour[4] = {c.x, c.y, c.z, 0.78f};
    for (const CLevelWater& w : level.GetTemplate().Data().Water()) {
        const vec3 centre((w.minX + w.maxX) * 0.5f, w.surface, (w.minZ + w.maxZ) * 0.5f);
        // The radius runs from the centre to a corner, so the sphere covers the whole rectangle.
        const float radius = Vec3Distance(centre, vec3(w.maxX, w.surface, w.maxZ));
        if (!v.frustum->SphereVisible(centre, radius))
            continue;
        const vec3 quad[4] = {vec3(w.minX, w.surface, w.minZ), vec3(w.maxX, w.surface, w.minZ),
                              vec3(w.maxX, w.surface, w.maxZ), vec3(w.minX, w.surface, w.maxZ)};
        sprites.Add(textures.White(), quad, colour);
    }
}

#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Zelvo.h"
#include "engine/render/detail/SceneRendererImpl.h"
#include "engine/render/detail/Shaders.h"
#include "engine/world/Level.h"

namespace {

constexpr int kMaxSide = 8192;

struct RenderOptionsState {
    std::mutex lock;
    bool set = false;
    tagRenderOptions options;
};

RenderOptionsState& OptionsState() {
    static RenderOptionsState state;
    return state;
}

// A rectangle of the framebuffer from relative edges, at least one pixel.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

PixelRect ToPixels(const CDrawRecord& r, int width, int height) {
    auto edge = [](float f, int size) {
        if (!std::isfinite(f))
            return 0;
        return static_cast<int>(std::lround(std::clamp(f, -4.0f, 4.0f) * float(size)));
    };
    PixelRect p;
    p.x = edge(r.left, width);
    p.y = edge(r.top, height);
    p.w = edge(r.right, width) - p.x;
    p.h = edge(r.bottom, height) - p.y;
    return p;
}

}  // namespace

void SetRenderOptions(const tagRenderOptions& options) {
    RenderOptionsState& s = OptionsState();
    std::lock_guard<std::mutex> hold(s.lock);
    s.options = options;
    s.set = true;
}

tagRenderOptions GetRenderOptions() {
    RenderOptionsState& s = OptionsState();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.set)
        return s.options;
    tagRenderOptions o;
    const char* env = std::getenv("QR_RENDER");
    o.headless = env && std::strcmp(env, "1") == 0;
    return o;
}

// ---- the renderer's state

bool CSceneRenderer::Impl::Build(std::string* error) {
    struct Stage {
        CGlProgram* program;
        const char* vertex;
        const char* fragment;
        const char* name;
    };
    const Stage stages[] = {{&mesh, kMeshVertexShader, kMeshFragmentShader, "mesh"},
                            {&impostor, kImpostorVertexShader, kImpostorFragmentShader, "impostor"},
                            {&terrain, kTerrainVertexShader, kTerrainFragmentShader, "terrain"},
                            {&sky, kSkyVertexShader, kSkyFragmentShader, "sky"},
                            {&sun, kSunVertexShader, kSunFragmentShader, "sun"},
                            {&sprite, kSpriteVertexShader, kSpriteFragmentShader, "sprite"}};
    for (const Stage& s : stages) {
        std::string why;
        if (!s.program->Build(s.vertex, s.fragment, &why)) {
            *error = std::string("the ") + s.name + " program: " + why;
            return false;
        }
    }
    emptyArray = CGlVertexArray(GlNewVertexArray());
    impostors = std::make_unique<CImpostors>();
    return true;
}

bool CSceneRenderer::Impl::EnsureTarget(int width, int height) {
    if (target.Get() && width == targetWidth && height == targetHeight)
        return true;
    // Each size keeps its storage while it is drawn into now and then: made anew
    // at every turn of the views, it cost the software driver more than drawing.
    SpareTarget current{std::move(target), std::move(colour), std::move(depth), targetWidth,
                        targetHeight};
    auto spare = std::find_if(spareTargets.begin(), spareTargets.end(), [&](const SpareTarget& t) {
        return t.width == width && t.height == height;
    });
    const bool reused = spare != spareTargets.end();
    if (reused) {
        target = std::move(spare->framebuffer);
        colour = std::move(spare->colour);
        depth = std::move(spare->depth);
        spareTargets.erase(spare);
    }
    if (current.framebuffer.Get()) {
        if (spareTargets.size() >= kSpareTargets)
            spareTargets.erase(spareTargets.begin());
        spareTargets.push_back(std::move(current));
    }
    if (reused) {
        targetWidth = width;
        targetHeight = height;
        return true;
    }
    GLuint names[2] = {0, 0};
    glGenRenderbuffers(2, names);
    colour = CGlRenderbuffer(names[0]);
    depth = CGlRenderbuffer(names[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, colour.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    target = CGlFramebuffer(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    targetWidth = width;
    targetHeight = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CSceneRenderer::Impl::SetCommonUniforms(const CGlProgram& p, const CFrameView& v) const {
    p.Use();
    CGlProgram::Set(p.Uniform("uViewProj"), v.viewProjection);
    CGlProgram::Set(p.Uniform("uSunDir"), v.air.sunDirection);
    CGlProgram::Set(p.Uniform("uSunColour"), v.air.sunColour);
    CGlProgram::Set(p.Uniform("uAmbient"), v.air.ambient);
    CGlProgram::Set(p.Uniform("uEye"), v.eye);
    CGlProgram::Set(p.Uniform("uFogColour"), v.air.horizon);
    CGlProgram::Set(p.Uniform("uFogRange"), v.air.fogStart, v.air.fogEnd);
}

namespace {

// The camera, the view and the light of one scene draw.
CFrameView MakeView(CWorldServices& world, const CScene& scene, const CLevel* level, int width,
                    int height, float fov) {
    const CCamera& camera = scene.GetCamera();
    CFrameView v;
    v.sceneId = scene.GetId();
    v.width = width;
    v.height = height;
    v.eye = camera.GetPosition();
    v.frame = camera.GetOrientation();
    v.fov = std::isfinite(fov) ? std::clamp(fov, 1.0f, 179.0f) : camera.GetFOV();
    const float aspect = float(width) / float(height);
    v.detailScale = std::tan(v.fov * 0.5f * 0.017453292f) / std::tan(30.0f * 0.017453292f);
    v.viewProjection = Mat4Mul(Mat4Perspective(v.fov, aspect, camera.GetNear(), camera.GetFar()),
                               Mat4View(v.eye, v.frame));
    // Drawn upside down, so the framebuffer's rows (bottom first) read back as
    // the picture's rows (top first).
    for (int column = 0; column < 4; ++column)
        v.viewProjection.at(1, column) = -v.viewProjection.at(1, column);
    v.frustum = std::make_unique<CFrustum>(v.eye, v.frame, v.fov, aspect, camera.GetNear(),
                                           camera.GetFar());
    v.air = level ? AtmosphereOf(level) : AtmosphereOfScene(world, scene.GetId());
    v.clock = GetTimeDouble();
    return v;
}

}  // namespace

std::shared_ptr<CPixelImage> CSceneRenderer::Impl::Render(CWorldServices& world, int sceneId,
                                                          int width, int height, float fov) {
    CScene* scene = world.GetScene(sceneId);
    if (!scene || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        !context->MakeCurrent() || !EnsureTarget(width, height))
        return nullptr;
    stats = CRenderStats();
    const CLevel* level = world.GetLevel(scene->GetLevel());
    const CFrameView view = MakeView(world, *scene, level, width, height, fov);
    if (level)
        TreesOf(world, *level);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Get());
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // A level's picture is opaque: its alpha is set to one and kept so (the sky
    // covers every pixel nothing else does). A model view's alpha says what was
    // drawn.
    const bool opaque = level != nullptr;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, opaque ? 1.0f : 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (opaque)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    sprites.Clear();
    if (countFragments) {
        if (!fragmentQuery.Get())
            fragmentQuery = CGlQuery(GlNewQuery());
        glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery.Get());
    }
    // Near to far, so the depth test spares the shading of what lies behind:
    // the objects, the trees and the ground cover, the ground, and the sky only
    // where nothing else was drawn.
    DrawObjects(world, view);
    if (level)
        DrawTrees(world, *level, view);
    if (sceneId == 0)
        DrawGroundCover(world, view);
    if (level) {
        DrawTerrain(world, *level, view);
        DrawSky(view);
    }
    DrawBlended(world, level, view);
    if (countFragments)
        glEndQuery(GL_SAMPLES_PASSED);
    std::shared_ptr<CPixelImage> image = ReadBack(width, height);
    if (countFragments) {
        GLuint64 fragments = 0;
        glGetQueryObjectui64v(fragmentQuery.Get(), GL_QUERY_RESULT, &fragments);
        stats.fragments = static_cast<long long>(fragments);
    }
    return image;
}

std::shared_ptr<CPixelImage> CSceneRenderer::Impl::FreeImage(int width, int height) {
    // A picture nobody holds any more (the graphics service lets go of one once
    // it has drawn it and a frame has passed); a new one when all are taken.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    for (std::shared_ptr<CPixelImage>& image : images)
        if (image.use_count() == 1 && image->rgba.size() == bytes) {
            image->width = width;
            image->height = height;
            return image;
        }
    auto image = std::make_shared<CPixelImage>();
    image->width = width;
    image->height = height;
    image->rgba.resize(bytes);
    if (images.size() >= kImagePool)
        images.erase(images.begin());
    images.push_back(image);
    return image;
}

std::shared_ptr<CPixelImage> CSceneRenderer::Impl::ReadBack(int width, int height) {
    std::shared_ptr<CPixelImage> image = FreeImage(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return image;
}

// ---- the public face

CSceneRenderer::CSceneRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CSceneRenderer::~CSceneRenderer() {
    // The GL objects go while their context is current, the context last.
    if (m_impl && m_impl->context && m_impl->context->MakeCurrent()) {
        std::unique_ptr<CRenderContext> context = std::move(m_impl->context);
        m_impl.reset();
        context.reset();
    }
}

std::unique_ptr<CSceneRenderer> CSceneRenderer::Create(std::unique_ptr<CRenderContext> context,
                                                       CGrfx* grfx, std::string* error) {
    std::string why;
    if (!context || !context->MakeCurrent()) {
        if (error)
            *error = "the context cannot be made current";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->context = std::move(context);
    impl->grfx = grfx;
    if (!impl->Build(&why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return std::unique_ptr<CSceneRenderer>(new CSceneRenderer(std::move(impl)));
}

void CSceneRenderer::DrawScene(CWorldServices& world, const CDrawRecord& record) {
    int width = 0, height = 0;
    if (!m_impl->grfx || !m_impl->grfx->GetVideoMode(&width, &height, nullptr))
        return;
    const PixelRect r = ToPixels(record, width, height);
    if (r.w < 1 || r.h < 1)
        return;
    std::shared_ptr<CPixelImage> image = m_impl->Render(world, record.scene, r.w, r.h, record.fov);
    if (image)
        m_impl->grfx->DrawPixels(r.x, r.y, std::move(image), record.scene == 0 ? 0 : 1);
}

std::shared_ptr<CPixelImage> CSceneRenderer::RenderImage(CWorldServices& world, int sceneId,
                                                         int width, int height, float fov) {
    return m_impl->Render(world, sceneId, width, height, fov);
}

const CRenderStats& CSceneRenderer::GetLastStats() const {
    return m_impl->stats;
}

void CSceneRenderer::CountFragments(bool on) {
    m_impl->countFragments = on;
}

const std::string& CSceneRenderer::Describe() const {
    return m_impl->context->Describe();
}

bool EnableHeadlessRendering(CZelvo& engine, std::string* error) {
    CServices* services = engine.GetServices();
    if (engine.IsDedicated() || !services->engine) {
        if (error)
            *error = "a dedicated server draws nothing";
        return false;
    }
    std::string why;
    std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
    std::unique_ptr<CSceneRenderer> renderer =
        context ? CSceneRenderer::Create(std::move(context), services->grfx, &why) : nullptr;
    if (!renderer) {
        if (error)
            *error = why;
        return false;
    }
    if (services->log)
        services->log->Normal("3D renderer: %s.", renderer->Describe().c_str());
    services->engine->SetSceneDrawer(std::move(renderer));
    return true;
}

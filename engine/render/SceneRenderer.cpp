#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/detail/SceneRendererImpl.h"
#include "engine/render/detail/Shaders.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"

namespace {

constexpr int kMaxSide = 8192;

// A level's copies are large blocks (the ground's picture, the terrain's
// vertices, the trees' lists): once they went, the allocator hands the pages it
// kept back to the system, or the program would stay as large as after its
// largest level for the rest of the run.
void ReturnFreedMemory() {
    glFinish();  // the driver lets go of what it still drew from
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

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

void CSceneRenderer::Impl::ForgetWhatWent(CWorldServices& world) {
    // Level handles are never reused: one that names no level is gone for good.
    const size_t levels = terrains.size() + trees.size();
    std::erase_if(terrains, [&](const auto& entry) { return !world.GetLevel(entry.first); });
    for (auto it = trees.begin(); it != trees.end();) {
        if (world.GetLevel(it->first)) {
            ++it;
            continue;
        }
        for (const TreeSet& set : it->second)
            if (set.modelHandle >= 0)
                world.ReleaseResource(set.modelHandle);
        it = trees.erase(it);
    }
    // Models and pictures by handle, looked over only when resources were freed.
    const int64_t freed = world.Resources().GetFreedCount();
    if (freed != freedSeen) {
        freedSeen = freed;
        auto gone = [&](int handle) { return world.GetResource(handle) == nullptr; };
        impostors->Forget(gone);
        models.Forget(gone);
    }
    if (terrains.size() + trees.size() < levels)
        ReturnFreedMemory();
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

CScene* CSceneRenderer::Impl::Begin(CWorldServices& world, int sceneId, int width, int height) {
    CScene* scene = world.GetScene(sceneId);
    if (!scene || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        !context->MakeCurrent())
        return nullptr;
    return scene;
}

void CSceneRenderer::Impl::Draw(CWorldServices& world, CScene& scene, GLuint framebuffer, int width,
                                int height, float fov) {
    stats = CRenderStats();
    ForgetWhatWent(world);
    const int sceneId = scene.GetId();
    const CLevel* level = world.GetLevel(scene.GetLevel());
    const CFrameView view = MakeView(world, scene, level, width, height, fov);
    if (level)
        TreesOf(world, *level);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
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
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CSceneRenderer::Impl::TakeFragmentCount() {
    if (!countFragments)
        return;
    GLuint64 fragments = 0;
    glGetQueryObjectui64v(fragmentQuery.Get(), GL_QUERY_RESULT, &fragments);
    stats.fragments = static_cast<long long>(fragments);
}

std::shared_ptr<CPixelImage> CSceneRenderer::Impl::Render(CWorldServices& world, int sceneId,
                                                          int width, int height, float fov) {
    CScene* scene = Begin(world, sceneId, width, height);
    if (!scene || !EnsureTarget(width, height))
        return nullptr;
    Draw(world, *scene, target.Get(), width, height, fov);
    std::shared_ptr<CPixelImage> image = ReadBack(width, height);
    TakeFragmentCount();
    return image;
}

bool CSceneRenderer::Impl::EnsureWorldTarget(int width, int height) {
    if (worldTarget.Get() && width == worldWidth && height == worldHeight)
        return true;
    worldTarget.Reset();
    worldColour = CGlTexture(GlNewTexture());
    glBindTexture(GL_TEXTURE_2D, worldColour.Get());
    GlUnpackTightRows();  // no pixel buffer bound: the storage is made empty
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GLuint depthName = 0;
    glGenRenderbuffers(1, &depthName);
    worldDepth = CGlRenderbuffer(depthName);
    glBindRenderbuffer(GL_RENDERBUFFER, depthName);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    worldTarget = CGlFramebuffer(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColour.Get(),
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthName);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    worldWidth = complete ? width : 0;
    worldHeight = complete ? height : 0;
    if (!complete)
        worldTarget.Reset();
    return complete;
}

GLuint CSceneRenderer::Impl::RenderWorldView(CWorldServices& world, int sceneId, int width,
                                             int height, float fov) {
    CScene* scene = Begin(world, sceneId, width, height);
    if (!scene || !EnsureWorldTarget(width, height))
        return 0;
    Draw(world, *scene, worldTarget.Get(), width, height, fov);
    TakeFragmentCount();
    return worldColour.Get();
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
    GlPackTightRows();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
    return image;
}

// ---- the public face

CSceneRenderer::CSceneRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CSceneRenderer::~CSceneRenderer() {
    // A window forgets the world view it would show (its texture goes); the GL
    // objects go while their context is current, the context last.
    if (m_impl && m_impl->context)
        if (CWindowScene* window = m_impl->context->GetWindowScene())
            window->SetWorldView(0, 0, 0, 0, 0);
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
    // In a window the frame's world view goes straight to it: the framebuffer
    // keeps a clear hole there, over which the interface blends, and the
    // window shows the view under it at the next present.
    CWindowScene* window = m_impl->context->GetWindowScene();
    if (!window && !world.ArePicturesRead()) {
        // Nobody reads this frame's pixels: the view's rectangle is filled black
        // instead of drawn. Over the whole screen the fill starts the frame
        // afresh, so the interface drawn over it is kept undrawn until something
        // reads a frame (over the last frame's pixels it had to be drawn).
        const tagRect rect{r.x, r.y, r.x + r.w, r.y + r.h};
        m_impl->grfx->FillRect(&rect, 1, 0, 0, 0, 255);
        return;
    }
    if (window && record.scene == 0 && !window->HasWorldView()) {
        const GLuint texture = m_impl->RenderWorldView(world, 0, r.w, r.h, record.fov);
        if (texture == 0)
            return;
        const tagRect hole{r.x, r.y, r.x + r.w, r.y + r.h};
        m_impl->grfx->FillRect(&hole, 1, 0, 0, 0, 0);
        window->SetWorldView(texture, r.x, r.y, r.w, r.h);
        return;
    }
    std::shared_ptr<CPixelImage> image = m_impl->Render(world, record.scene, r.w, r.h, record.fov);
    if (!image)
        return;
    if (!window && record.scene == 0)
        m_impl->shownWorld = {image, r.x, r.y, m_impl->grfx->GetPresentCount()};
    else if (!window)
        m_impl->LayOverWorld(*image, r.x, r.y);
    m_impl->grfx->DrawPixels(r.x, r.y, std::move(image), record.scene == 0 ? 0 : 1);
}

void CSceneRenderer::Impl::LayOverWorld(CPixelImage& view, int x, int y) const {
    // The interface cleared the view's rectangle before the draw (a hole down to
    // the 3D layer); headless, that layer is the frame's world picture.
    const CPixelImage* under = shownWorld.image.get();
    if (!under || shownWorld.present != grfx->GetPresentCount())
        return;
    for (int row = 0; row < view.height; ++row) {
        const int wy = y + row - shownWorld.y;
        if (wy < 0 || wy >= under->height)
            continue;
        for (int column = 0; column < view.width; ++column) {
            const int wx = x + column - shownWorld.x;
            if (wx < 0 || wx >= under->width)
                continue;
            uint8_t* p = &view.rgba[(size_t(row) * size_t(view.width) + size_t(column)) * 4];
            const uint8_t* w = &under->rgba[(size_t(wy) * size_t(under->width) + size_t(wx)) * 4];
            const int a = p[3];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((p[k] * a + w[k] * (255 - a) + 127) / 255);
            p[3] = 255;
        }
    }
}

void CSceneRenderer::OnLevelReleased(CWorldServices& world, int levelHandle) {
    if (!m_impl->context || !m_impl->context->MakeCurrent())
        return;
    m_impl->ForgetWhatWent(world);  // every copy of a level that is gone goes
    const CRenderHoldings held = GetHoldings();
    world.Log().Debug("Renderer: level %d released; %d levels held (%d models, %d tree pictures).",
                      levelHandle, held.levels, held.models, held.pictures);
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

CRenderHoldings CSceneRenderer::GetHoldings() const {
    CRenderHoldings h;
    h.levels = static_cast<int>(m_impl->terrains.size());
    for (const auto& entry : m_impl->trees)
        if (!m_impl->terrains.count(entry.first))
            ++h.levels;  // trees gathered, terrain not yet drawn
    h.models = m_impl->models.GetCount();
    h.pictures = m_impl->impostors ? m_impl->impostors->GetCount() : 0;
    return h;
}

const std::string& CSceneRenderer::Describe() const {
    return m_impl->context->Describe();
}

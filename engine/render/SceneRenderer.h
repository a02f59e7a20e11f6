#pragma once
// The 3D renderer: draws the engine's scenes for real with OpenGL 3.3 core.
//
// It stands behind the world services as their scene drawer
// (CWorldServices::SetSceneDrawer): every scene draw the game asks for
// (DrawScene for the world, RenderScene for a model view's rectangle) is drawn
// into an offscreen framebuffer of the rectangle's size with the scene's camera and
// the draw's field of view, read back and handed to the graphics service as a
// picture at the rectangle (CGrfx::DrawPixels), so the interface drawn after it
// lies on top and the screenshot holds both. The world scene's picture is opaque;
// a model view's is clear where nothing was drawn. On a window's context
// (engine/gfx/RenderContext.h) the frame's first world draw is not read
// back: its texture goes to the window, which shows it under the interface,
// and the framebuffer gets a clear hole (alpha 0) at its rectangle instead.
// Headless, a draw the world books while its pictures are not read
// (CWorldServices::SetPicturesRead: a frame no screenshot reads) is not drawn.
//
// What a scene holds is drawn near to far, so the depth test spares the
// shading of what lies behind: the models of the scene's objects (skinned on
// their bones' current pose), the level's trees (instanced per template, culled
// to the view, nearest first), the ground cover of the live instance renderers
// (world scene), the terrain (chunks at the detail the view needs), and the sky
// (a level's scene only) where nothing else was drawn; then what is blended:
// objects not fully opaque, ground layers, decals, particles and water. The back
// faces of closed surfaces drawn opaque are culled (they lie behind the front
// faces; render/detail/ClosedSurface.h), open ones show both sides. Models
// and instances show the meshes whose detail range holds their distance times
// the zoom against a 60 degree view; a level's trees beyond the distance at
// which their picture's texels are half a pixel are drawn as that picture
// (render/detail/Impostors.h). Light, sky colour and fog follow the
// level's lights and the sky values of the frame (render/detail/Atmosphere.h).
//
// Pictures are deterministic for a given driver and thread count: nothing here
// depends on the wall clock (particles follow the engine clock).
#include <memory>
#include <string>

#include "engine/world/Scene.h"

class CGrfx;
class CRenderContext;
struct CPixelImage;

// What the last scene draw cost.
struct CRenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int objects = 0;    // models drawn one by one
    int instances = 0;  // trees and ground cover drawn instanced
    // The fragments that passed the depth test (each shaded and written once),
    // when counted (CSceneRenderer::CountFragments); -1 when not. Over the
    // picture's pixels it is the overdraw.
    long long fragments = -1;
};

// What the renderer holds copies of: levels (their terrain and trees), models
// and far trees' pictures. Each goes with what it copies: a level's when the
// level is released, a model's and its picture when its resource is freed.
struct CRenderHoldings {
    int levels = 0;
    int models = 0;
    int pictures = 0;
};

// The options for engines made from now on: "-Render" draws the 3D scenes of a
// headless player's copy. Without a call the environment decides: QR_RENDER=1.
struct tagRenderOptions {
    bool headless = false;
};
void SetRenderOptions(const tagRenderOptions& options);
tagRenderOptions GetRenderOptions();

class CSceneRenderer : public CSceneDrawer {
public:
    // A renderer on a context (made current on this thread), putting its pictures
    // into grfx (null: only RenderImage). Null with the reason in *error when the
    // context or the programs fail.
    static std::unique_ptr<CSceneRenderer> Create(std::unique_ptr<CRenderContext> context,
                                                  CGrfx* grfx, std::string* error);
    ~CSceneRenderer() override;
    CSceneRenderer(const CSceneRenderer&) = delete;
    CSceneRenderer& operator=(const CSceneRenderer&) = delete;

    void DrawScene(CWorldServices& world, const CDrawRecord& record) override;
    // Lets go of the level's terrain and trees at once (and of the models that
    // freed with them), and hands the memory back to the system.
    void OnLevelReleased(CWorldServices& world, int levelHandle) override;
    // The picture of a scene of width x height pixels (1..8192) with a field of
    // view, straight from the scene's camera; null for an unknown scene or size.
    std::shared_ptr<CPixelImage> RenderImage(CWorldServices& world, int sceneId, int width,
                                             int height, float fov);
    // What the last draw cost, and what draws (the context's words).
    const CRenderStats& GetLastStats() const;
    CRenderHoldings GetHoldings() const;
    // Whether the draws from now on count their fragments (the driver's sample
    // counter, which costs a little; off at first).
    void CountFragments(bool on);
    const std::string& Describe() const;

    struct Impl;

private:
    explicit CSceneRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

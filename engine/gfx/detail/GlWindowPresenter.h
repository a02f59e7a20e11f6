#pragma once
// The window's presentation on its own OpenGL 3.3 core context (SDL's, made on
// a window with SDL_WINDOW_OPENGL): the only GL context of the program's thread.
// The 3D renderer draws in it too (MakeRenderContext): the frame's world view
// is drawn into a texture of the context and given here (CWindowScene), where
// the framebuffer holds a clear hole for it.
//
// A present draws, in one pass over the picture's rectangle of the window (black
// bars around it): the interface's framebuffer as a texture (uploaded whole,
// RGBA, its alpha kept), the world view under it where the framebuffer is not
// opaque (the interface's pixels premultiplied by their alpha, as blending over
// the hole leaves them, plus the view times one minus that alpha), the sum
// through the gamma ramp; then one swap. Nothing is read back but for a
// screenshot (ComposeShown) or ReadWindow.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/RenderContext.h"
#include "engine/gfx/detail/GlProgram.h"
#include "engine/gfx/detail/WindowPresenter.h"

class CGlWindowPresenter : public CWindowPresenter, public CWindowScene {
public:
    // The window's OpenGL 3.3 core context, made current on this thread, and
    // what the presentation needs in it; null with the reason in *error (no
    // such context, an older version, or the presentation's program fails).
    static std::unique_ptr<CGlWindowPresenter> Open(SDL_Window* window, std::string* error);
    // The GL objects go while the context is current, then the context.
    ~CGlWindowPresenter() override;

    const char* RendererName() const override { return "opengl"; }
    // Shows the framebuffer (CGrfx::GetFramebuffer) over the frame's world view.
    bool Present(const CGrfx& grfx) override;
    bool ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h) override;

    bool HasWorldView() const override { return m_pending.texture != 0; }
    void SetWorldView(unsigned texture, int x, int y, int width, int height) override;

    // The picture a screenshot takes of the last frame shown: the framebuffer
    // (width x height RGBA, as the frame left it) with the world view shown
    // under it read back from its texture; false when that frame showed no
    // world view (the framebuffer is the picture then).
    bool ComposeShown(const std::vector<uint8_t>& framebuffer, int width, int height,
                      std::vector<uint8_t>* out);
    // A render context for the renderer on this window's context (it does not
    // own the context: the renderer goes before the window).
    std::unique_ptr<CRenderContext> MakeRenderContext();
    // The GL renderer and version strings.
    const std::string& Describe() const { return m_description; }

private:
    struct WorldView {
        unsigned texture = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };

    explicit CGlWindowPresenter(SDL_Window* window) : CWindowPresenter(window) {}
    bool Build(std::string* error);
    bool MakeCurrent();
    // The framebuffer into its texture, and the gamma of the frame.
    bool Upload(const CGrfx& grfx);
    // Draws the last uploaded frame over a world view into the back buffer.
    void Draw(const WorldView& view);

    // The presentation's GL objects, deleted before the context.
    struct GlObjects {
        CGlProgram program;
        CGlVertexArray corners;  // the quad's corners come from their ids
        CGlTexture interface;
    };

    SDL_GLContext m_context = nullptr;
    std::string m_description;
    std::unique_ptr<GlObjects> m_gl;
    float m_exponent = 1.0f;  // the gamma ramp's: a channel c is shown as c ^ m_exponent
    WorldView m_pending;  // given for the next present
    WorldView m_shown;    // shown by the last present
};

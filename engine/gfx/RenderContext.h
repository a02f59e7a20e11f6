#pragma once
// The OpenGL context the 3D renderer (engine/render/) draws with (OpenGL 3.3
// core, reached through libepoxy). It is the only context of its thread: the
// renderer is told which one it draws in and makes it current before every draw.
// The contexts are made here, below the renderer: the window's by its presenter,
// the headless one on its own.
// - The headless context is an EGL context without a surface on Mesa's software
//   driver (the same on a machine without a GPU or a display): the renderer
//   draws into framebuffer objects of its own and reads the pixels back.
// - A window's context is the one the window presents with
//   (engine/gfx/detail/GlWindowPresenter.h): the world's view goes to the window
//   without being read back (CWindowScene); the model views of the interface,
//   which lie among its 2D pictures, are read back as headless.
#include <memory>
#include <string>

// What a window's context offers the renderer: the world view of a frame shown
// in the window under the interface at the next present.
class CWindowScene {
public:
    virtual ~CWindowScene() = default;
    // Whether this frame's world view is given already (one a frame goes to the
    // window; another world draw of the frame is drawn as a picture).
    virtual bool HasWorldView() const = 0;
    // The frame's world view: a texture of the context (RGBA, width x height,
    // its first row the picture's top) that the next present shows with its
    // top-left corner at framebuffer pixel (x, y), where the framebuffer holds
    // a clear hole (alpha 0) for it. Texture 0 forgets the view, shown or not
    // (its renderer goes).
    virtual void SetWorldView(unsigned texture, int x, int y, int width, int height) = 0;
};

class CRenderContext {
public:
    virtual ~CRenderContext() = default;
    // Makes the context current on the calling thread; false when it cannot be.
    virtual bool MakeCurrent() = 0;
    // What draws: the GL renderer and version strings, and where, for the log.
    virtual const std::string& Describe() const = 0;
    // The window the context presents with; null for the headless context.
    virtual CWindowScene* GetWindowScene() { return nullptr; }
};

// An EGL context without a surface ("surfaceless" platform, else the default
// display with a 1 x 1 pixel buffer), OpenGL 3.3 core. Null with the reason in
// *error when EGL or such a context is not to be had.
std::unique_ptr<CRenderContext> CreateHeadlessRenderContext(std::string* error);

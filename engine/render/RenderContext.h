#pragma once
// The OpenGL context the 3D renderer draws with (OpenGL 3.3 core, reached
// through libepoxy). The renderer draws into framebuffer objects of its own and
// reads the pixels back, so a context needs no window surface: the headless one
// is an EGL context without a surface on Mesa's software driver (the same on a
// machine without a GPU or a display); a window's context (SDL2) can stand behind
// the same interface.
#include <memory>
#include <string>

class CRenderContext {
public:
    virtual ~CRenderContext() = default;
    // Makes the context current on the calling thread; false when it cannot be.
    virtual bool MakeCurrent() = 0;
    // What draws: the GL renderer and version strings, for the log.
    virtual const std::string& Describe() const = 0;
};

// An EGL context without a surface ("surfaceless" platform, else the default
// display with a 1 x 1 pixel buffer), OpenGL 3.3 core. Null with the reason in
// *error when EGL or such a context is not to be had.
std::unique_ptr<CRenderContext> CreateHeadlessRenderContext(std::string* error);

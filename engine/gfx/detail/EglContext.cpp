/*
 * Creates the headless OpenGL 3.3 core context that CreateHeadlessRenderContext hands out as a
 * CRenderContext. Open works in a fixed order: a display (Mesa's surfaceless platform first, then
 * the default display with a 1x1 pixel buffer), a configuration where one is needed, the context,
 * making it current, and only then the version check and the description, because glGetString and
 * epoxy_gl_version need a current context. After a failed Open the destructor releases whatever
 * was made, the context and surface but never the display.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/gfx/RenderContext.h"

// The headless context. Mesa answers EGL_PLATFORM_SURFACELESS_MESA without any
// display server; where that platform is missing, the default display with a
// small pixel buffer serves as well (the renderer never draws to the surface).

namespace {

class CEglContext : public CRenderContext {
public:
    ~CEglContext() override {
        // m_display is set only once eglInitialize succeeds, so a context that never got a display
        // has nothing to release.
        if (m_display == EGL_NO_DISPLAY)
            return;
        // Unbinding first means the context and surface are not current when destroyed, so EGL
        // does not put off their destruction.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        // The display stays initialised: EGL keeps one per process, a later
        // renderer takes it up again, and terminating it unloads the driver,
        // which leaves some of its memory behind.
    }

    bool Open(std::string* error);
    bool MakeCurrent() override {
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
    }
    const std::string& Describe() const override { return m_description; }

private:
    bool OpenDisplay(bool surfaceless);
    bool MakeContext(EGLConfig config);

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    std::string m_description;
};

bool CEglContext::OpenDisplay(bool surfaceless) {
    EGLDisplay display = EGL_NO_DISPLAY;
    if (surfaceless) {
        // Asked with EGL_NO_DISPLAY these are client extensions: one supplies
        // eglGetPlatformDisplayEXT, the other the surfaceless platform.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") ||
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
            return false;
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                           nullptr);
    } else {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    if (display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0, minor = 0;
    // A failed attempt leaves m_display unset, so Open can go on to the default display.
    if (!eglInitialize(display, &major, &minor))
        return false;
    m_display = display;
    return true;
}

bool CEglContext::MakeContext(EGLConfig config) {
    if (!eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
    return m_context != EGL_NO_CONTEXT;
}

bool CEglContext::Open(std::string* error) {
    const bool surfaceless = OpenDisplay(true);
    if (!surfaceless && !OpenDisplay(false)) {
        *error = "no EGL display";
        return false;
    }
    EGLConfig config = nullptr;
    // A pixel buffer needs a configuration, and so does a surfaceless context unless
    // EGL_KHR_no_config_context lets config stay null.
    if (!surfaceless ||
        !epoxy_has_egl_extension(m_display, "EGL_KHR_no_config_context")) {
        const EGLint want[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(m_display, want, &config, 1, &found) || found < 1) {
            *error = "no EGL configuration for OpenGL";
            return false;
        }
        if (!surfaceless) {
            const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            m_surface = eglCreatePbufferSurface(m_display, config, size);
        }
    }
    if (!MakeContext(config) || !MakeCurrent()) {
        *error = "no OpenGL 3.3 core context";
        return false;
    }
    // epoxy_gl_version gives major times ten plus minor, so 3.3 is 33 and 4.6 is 46.
    if (epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is not supported";
        return false;
    }
    m_description = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
                    ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                    (surfaceless ? " (EGL, no surface)" : " (EGL, pixel buffer)");
    return true;
}

}  // namespace

std::unique_ptr<CRenderContext> CreateHeadlessRenderContext(std::string* error) {
    auto context = std::make_unique<CEglContext>();
    std::string reason;
    // Open always writes its reason to a local string, so a caller may pass a null error.
    if (!context->Open(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return context;
}

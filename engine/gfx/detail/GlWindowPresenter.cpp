/*
 * Puts each game frame on the window through one OpenGL 3.3 core context. Open makes the context,
 * checks its version, then builds the program, an empty vertex array and the interface texture.
 * Each Present makes the context current, uploads the framebuffer into that texture, moves the
 * pending world view to the shown one, draws a single pass and swaps. ReadWindow and ComposeShown
 * both work from the last shown view: the first redraws it and reads the window back, the second
 * repeats the shader's blend on the CPU. Draw depends on the picture size and exponent that Upload
 * records, so nothing is drawn before a first upload.
 */
#include "engine/gfx/detail/GlWindowPresenter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/gfx/Grfx.h"

namespace {

// The picture's quad from its corners' ids (a strip of four), the texture
// coordinates' (0, 0) at the picture's top left.
const char* const kPresentVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The interface over the world view, through the gamma ramp: a channel c
// becomes c ^ (0.5 / gamma), as the graphics service's ramp makes its bytes (a
// lookup of the ramp's bytes cost the software driver three times as much).
const char* const kPresentFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uInterface;
uniform sampler2D uWorld;
uniform vec4 uWorldRect;  // left, top, right, bottom in the picture's 0..1
uniform int uHasWorld;
uniform float uExponent;  // 1: the ramp changes nothing
out vec4 fragColour;
void main() {
    vec4 ui = texture(uInterface, vUv);
    vec3 c = ui.rgb;
    if (uHasWorld != 0) {
        vec2 at = (vUv - uWorldRect.xy) / (uWorldRect.zw - uWorldRect.xy);
        if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThan(at, vec2(1.0))))
            c += (1.0 - ui.a) * texture(uWorld, at).rgb;
    }
    c = clamp(c, 0.0, 1.0);
    if (uExponent != 1.0)
        c = pow(c, vec3(uExponent));
    fragColour = vec4(c, 1.0);
}
)";

// The renderer's side of the window's context.
class CWindowRenderContext : public CRenderContext {
public:
    // Keeps the window, context and scene as plain pointers without owning them, so the presenter
    // must outlive this object.
    CWindowRenderContext(SDL_Window* window, SDL_GLContext context, CWindowScene* scene,
                         std::string description)
        : m_window(window),
          m_context(context),
          m_scene(scene),
          m_description(std::move(description)) {}
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    const std::string& Describe() const override { return m_description; }
    CWindowScene* GetWindowScene() override { return m_scene; }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    CWindowScene* m_scene;
    std::string m_description;
};

// Clamping the edges stops linear filtering from pulling texels in from the opposite side. Draw
// sets the filters again on every pass. The texture is left bound to the active unit.
CGlTexture PresentTexture() {
    CGlTexture texture(GlNewTexture());
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return texture;
}

}  // namespace

std::unique_ptr<CGlWindowPresenter> CGlWindowPresenter::Open(SDL_Window* window,
                                                             std::string* error) {
    std::unique_ptr<CGlWindowPresenter> presenter(new CGlWindowPresenter(window));
    // A null window is reported the same way as a context SDL could not create.
    presenter->m_context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!presenter->m_context) {
        *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The context must be current before the glGetString and epoxy queries below, because they
    // read whichever context is current.
    if (!presenter->MakeCurrent()) {
        *error =
            std::string("the window's OpenGL context cannot be made current: ") + SDL_GetError();
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // epoxy gives the version as major times ten plus minor, so 33 means 3.3; an OpenGL ES context
    // is refused even at 3.3 or above.
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        *error = std::string("no OpenGL 3.3 core context: the driver gives OpenGL ") +
                 (version ? version : "of no version");
        return nullptr;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    presenter->m_description =
        std::string(renderer ? renderer : "") + ", OpenGL " + version + " (the window's context)";
    // Frames follow the game's own clock, not the display's refresh.
    SDL_GL_SetSwapInterval(0);
    // On failure the returned null drops the presenter, and its destructor deletes whatever GL
    // objects were made and the context.
    if (!presenter->Build(error))
        return nullptr;
    return presenter;
}

CGlWindowPresenter::~CGlWindowPresenter() {
    // m_context is null only when Open failed before the context existed, and then there is
    // nothing to release.
    if (!m_context)
        return;
    // GL names can only be deleted with their context current, which is why m_gl goes before the
    // context does.
    MakeCurrent();
    m_gl.reset();
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
}

bool CGlWindowPresenter::MakeCurrent() {
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

bool CGlWindowPresenter::Build(std::string* error) {
    std::string why;
    m_gl = std::make_unique<GlObjects>();
    if (!m_gl->program.Build(kPresentVertexShader, kPresentFragmentShader, &why)) {
        *error = "the window's program: " + why;
        return false;
    }
    // A core context draws only with a vertex array bound, even one that has no attributes; the
    // vertex shader makes the corners from gl_VertexID.
    m_gl->corners = CGlVertexArray(GlNewVertexArray());
    m_gl->interface = PresentTexture();
    const CGlProgram& program = m_gl->program;
    program.Use();
    // The samplers are tied to units once here: the interface to unit 0 and the world view to unit
    // 1, the units Draw binds.
    CGlProgram::Set(program.Uniform("uInterface"), 0);
    CGlProgram::Set(program.Uniform("uWorld"), 1);
    glUseProgram(0);
    return true;
}

std::unique_ptr<CRenderContext> CGlWindowPresenter::MakeRenderContext() {
    return std::make_unique<CWindowRenderContext>(m_window, m_context, this, m_description);
}

void CGlWindowPresenter::SetWorldView(unsigned texture, int x, int y, int width, int height) {
    m_pending = WorldView{texture, x, y, width, height};
    // Texture 0 also clears the shown view, so ReadWindow and ComposeShown stop using the earlier
    // view's texture at once.
    if (texture == 0)
        m_shown = WorldView();
}

bool CGlWindowPresenter::Upload(const CGrfx& grfx) {
    int w = 0, h = 0;
    if (!grfx.GetVideoMode(&w, &h, nullptr))
        return false;
    const std::vector<uint8_t>& pixels = grfx.GetFramebuffer();
    // The framebuffer must hold exactly w x h x 4 bytes, for example 1,228,800 for 640x480.
    if (pixels.size() != GlTextureBytes(w, h))
        return false;
    // Resets the unpack state, because the renderer shares this context and may have left it set.
    GlUnpackTightRows();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_gl->interface.Get());
    // At an unchanged size the storage is rewritten in place; a new size allocates new storage.
    if (w == m_pictureW && h == m_pictureH)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    m_pictureW = w;
    m_pictureH = h;
    // For example, gamma 0.5 gives exponent 1, which the shader skips; gamma 1 gives 0.5, so a
    // channel of 0.25 is shown as 0.5.
    m_exponent = 0.5f / grfx.GetGamma();
    return true;
}

void CGlWindowPresenter::Draw(const WorldView& view) {
    int outW = 0, outH = 0;
    SDL_GL_GetDrawableSize(m_window, &outW, &outH);
    const tagFitRect fit = FitPicture(m_pictureW, m_pictureH, outW, outH);
    // Everything the renderer may have left that this pass does not want.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, outW, outH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The whole window is cleared to black first, which leaves bars wherever the picture does not
    // reach.
    glClear(GL_COLOR_BUFFER_BIT);
    // A fit with no area, as in a window of zero size, shows only the cleared window.
    if (fit.w < 1 || fit.h < 1)
        return;
    // fit.y counts from the top, but GL's viewport counts from the bottom. With outH 600, fit.y 60
    // and fit.h 480, the viewport's bottom is at 60.
    glViewport(fit.x, outH - fit.y - fit.h, fit.w, fit.h);
    const CGlProgram& program = m_gl->program;
    program.Use();
    // A view with no width or height is drawn as no view at all.
    const bool world = view.texture != 0 && view.w > 0 && view.h > 0;
    CGlProgram::Set(program.Uniform("uHasWorld"), world ? 1 : 0);
    CGlProgram::Set(program.Uniform("uExponent"), m_exponent);
    const float pw = float(m_pictureW), ph = float(m_pictureH);
    // For example, a 640x480 picture with a view at (64, 48) of 320x240 gives the rectangle (0.1,
    // 0.1, 0.6, 0.6).
    CGlProgram::Set(program.Uniform("uWorldRect"), float(view.x) / pw, float(view.y) / ph,
                    float(view.x + view.w) / pw, float(view.y + view.h) / ph);
    // Pixel for pixel the nearest texel is the exact one, and costs the
    // software driver a quarter of a filtered one.
    const GLint filter = fit.w == m_pictureW && fit.h == m_pictureH ? GL_NEAREST : GL_LINEAR;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_gl->interface.Get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glActiveTexture(GL_TEXTURE1);
    // When there is no view, unit 1 is left unbound; the shader never samples it then.
    glBindTexture(GL_TEXTURE_2D, world ? view.texture : 0);
    if (world) {
        // This sets the filter on the renderer's own texture, so the setting stays with that
        // texture after the pass.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glBindVertexArray(m_gl->corners.Get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Puts back the vertex array, the active unit and the program the renderer expects to find.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

bool CGlWindowPresenter::Present(const CGrfx& grfx) {
    // If this fails, m_pending is kept, so the view given for this frame is used by the next
    // present.
    if (!MakeCurrent() || !Upload(grfx))
        return false;
    m_shown = m_pending;
    // Clearing m_pending means the world view has to be set again before each present;
    // HasWorldView answers false until it is.
    m_pending = WorldView();
    Draw(m_shown);
    SDL_GL_SwapWindow(m_window);
    return true;
}

bool CGlWindowPresenter::ReadWindow(std::vector<uint8_t>* rgba, int* w, int* h) {
    int outW = 0, outH = 0;
    SDL_GL_GetDrawableSize(m_window, &outW, &outH);
    // m_pictureW below 1 means no frame has been uploaded yet, so there is nothing to draw.
    if (!rgba || m_pictureW < 1 || outW < 1 || outH < 1 || !MakeCurrent())
        return false;
    // The back buffer's contents after a swap cannot be relied on, so the shown frame is drawn
    // again, read, then swapped onto the window.
    Draw(m_shown);
    std::vector<uint8_t> rows(static_cast<size_t>(outW) * outH * 4);
    GlPackTightRows();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, outW, outH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    SDL_GL_SwapWindow(m_window);
    // GL's rows run bottom first.
    const size_t line = static_cast<size_t>(outW) * 4;
    rgba->resize(rows.size());
    // Row y of the output takes GL row outH - 1 - y, so output row 0 is the window's top row.
    for (int y = 0; y < outH; ++y)
        std::memcpy(rgba->data() + static_cast<size_t>(y) * line,
                    rows.data() + static_cast<size_t>(outH - 1 - y) * line, line);
    if (w)
        *w = outW;
    if (h)
        *h = outH;
    return true;
}

bool CGlWindowPresenter::ComposeShown(const std::vector<uint8_t>& framebuffer, int width,
                                      int height, std::vector<uint8_t>* out) {
    const WorldView& v = m_shown;
    // When this returns false, *out is left untouched.
    if (v.texture == 0 || v.w < 1 || v.h < 1 || framebuffer.size() != size_t(width) * height * 4 ||
        !MakeCurrent())
        return false;
    std::vector<uint8_t> view(static_cast<size_t>(v.w) * v.h * 4);
    GlPackTightRows();
    glBindTexture(GL_TEXTURE_2D, v.texture);
    // Reads level 0 of the view's texture into a buffer sized by the view's rectangle.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, view.data());
    *out = framebuffer;
    // The interface's pixels over the view, as the present adds them.
    for (int y = std::max(0, v.y); y < std::min(height, v.y + v.h); ++y)
        for (int x = std::max(0, v.x); x < std::min(width, v.x + v.w); ++x) {
            uint8_t* p = out->data() + (static_cast<size_t>(y) * width + x) * 4;
            const uint8_t* s =
                view.data() +
                (static_cast<size_t>(y - v.y) * v.w + static_cast<size_t>(x - v.x)) * 4;
            // This is the shader's sum with the alpha turned into a byte. A pixel at 100 with
            // alpha 128 over a view at 200 gets (200*127+127)/255 = 100 added, giving 200; at
            // alpha 255 nothing is added.
            const int clear = 255 - p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255, p[c] + (s[c] * clear + 127) / 255));
            // Opaque, as the shader writes alpha 1.
            p[3] = 255;
        }
    return true;
}

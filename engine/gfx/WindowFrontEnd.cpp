#include "engine/gfx/WindowFrontEnd.h"

#include <cstddef>
#include <cstdlib>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/Sndfx.h"
#include "engine/gfx/detail/AudioDevice.h"
#include "engine/gfx/detail/DriverModules.h"
#include "engine/gfx/detail/GlWindowPresenter.h"
#include "engine/gfx/detail/SdlInput.h"
#include "engine/gfx/detail/WindowPresenter.h"

namespace {

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool IsDisplayNamed() {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER");
}

CWindowFrontEnd::CWindowFrontEnd(CEngineContext& engine, CGrfx& grfx, CSndfx& sndfx, CInput& input)
    : m_engine(engine), m_grfx(grfx), m_sndfx(sndfx), m_input(input) {}

std::unique_ptr<CWindowFrontEnd> CWindowFrontEnd::Open(CEngineContext& engine, CGrfx& grfx,
                                                       CSndfx& sndfx, CInput& input,
                                                       const tagFrontEndOptions& options) {
    std::unique_ptr<CWindowFrontEnd> front(new CWindowFrontEnd(engine, grfx, sndfx, input));
    std::string why;
    if (!front->OpenWindow(options, &why)) {
        engine.ReportFrontEnd("*** No window (%s): the game runs headless.", why.c_str());
        return nullptr;
    }
    front->OpenSound();
    return front;
}

SDL_Window* CWindowFrontEnd::MakeWindow(int width, int height, Uint32 flags) {
    flags |= m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    // A full-screen window starts at the screen's corner: without a window
    // manager to move it there, a centred one would hang over the screen's edge.
    // It is made at the screen's size, so that nothing has to resize it either.
    SDL_Rect screen{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    if (m_fullScreen && (SDL_GetDisplayBounds(0, &screen) != 0 || screen.w < 1 || screen.h < 1))
        screen = SDL_Rect{0, 0, width, height};
    return SDL_CreateWindow(m_engine.GetTitle(), screen.x, screen.y, screen.w, screen.h, flags);
}

bool CWindowFrontEnd::OpenGlWindow(int width, int height) {
    // What the driver loads from here on stays loaded, whether a context comes
    // of it or not (see DriverModules.h).
    const CDriverModules before;
    const bool made = OpenGlPresenter(width, height);
    before.KeepNewOnesLoaded();
    return made;
}

bool CWindowFrontEnd::OpenGlPresenter(int width, int height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws in targets of its own: the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m_window = MakeWindow(width, height, SDL_WINDOW_OPENGL);
    if (!m_window) {
        m_noGlReason = std::string("no OpenGL window: ") + SDL_GetError();
        return false;
    }
    std::unique_ptr<CGlWindowPresenter> gl = CGlWindowPresenter::Open(m_window, &m_noGlReason);
    if (!gl) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_gl = gl.get();
    m_presenter = std::move(gl);
    return true;
}

bool CWindowFrontEnd::OpenSoftwareWindow(int width, int height, std::string* why) {
    // SDL's software renderer on the window's own pixels, which SDL would
    // otherwise keep in a texture of a GL context of its own.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    m_window = MakeWindow(width, height, 0);
    if (!m_window) {
        *why = SDL_GetError();
        return false;
    }
    auto software = std::make_unique<CSoftwareWindowPresenter>(m_window);
    if (!software->Ok()) {
        *why = SDL_GetError();
        return false;
    }
    m_presenter = std::move(software);
    return true;
}

bool CWindowFrontEnd::OpenWindow(const tagFrontEndOptions& options, std::string* why) {
    int width = 0, height = 0;
    if (!m_grfx.GetVideoMode(&width, &height, nullptr)) {
        *why = "no video mode";
        return false;
    }
    // The program's own signal handlers stay: a signal closes the window as the
    // headless front-end says. A click that gives the window the focus counts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    m_video = true;
    m_fullScreen = SetupDataInt(m_engine.GetSetupData(), 20) != 0 && options.windowed != 1;
    // The window's own OpenGL 3.3 core context, which the 3D view is drawn in;
    // where there is none, the interface alone through the software renderer.
    if (!OpenGlWindow(width, height) && !OpenSoftwareWindow(width, height, why))
        return false;
    CWindowPresenter* presenter = m_presenter.get();
    m_events = std::make_unique<CSdlEventTranslator>(
        [presenter](int wx, int wy, int* px, int* py) {
            return presenter->MapPoint(wx, wy, px, py);
        },
        [presenter](double* across, double* down) {
            presenter->PixelsPerWindowPixel(across, down);
        });
    m_focused = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_StartTextInput();
    Present(m_grfx);  // what the framebuffer holds, at once (and the mouse's mapping)
    m_engine.ReportFrontEnd("*** Window: %dx%d%s, \"%s\" video driver, \"%s\" renderer.", width,
                            height, m_fullScreen ? " full screen" : "", GetVideoDriver(),
                            m_presenter->RendererName());
    return true;
}

std::unique_ptr<CRenderContext> CWindowFrontEnd::MakeRenderContext(std::string* why) {
    if (m_gl)
        return m_gl->MakeRenderContext();
    if (why)
        *why = m_noGlReason;
    return nullptr;
}

bool CWindowFrontEnd::ComposeShownFrame(const std::vector<uint8_t>& framebuffer, int width,
                                        int height, std::vector<uint8_t>* out) {
    return m_gl && m_gl->ComposeShown(framebuffer, width, height, out);
}

void CWindowFrontEnd::OpenSound() {
    std::string why;
    // A clock that moves by steps is followed frame for frame (see AudioDevice.h).
    std::unique_ptr<CAudioDevice> device = CAudioDevice::Open(GetClockStep() > 0.0, &why);
    if (!device) {
        m_engine.ReportFrontEnd("*** No sound device (%s): nothing is heard.",
                                why.empty() ? "no sound service" : why.c_str());
        return;
    }
    m_engine.ReportFrontEnd("*** Sound: %d Hz stereo, \"%s\" audio driver.", CAudioDevice::kRate,
                            device->DriverName());
    m_sndfx.AttachDevice(std::move(device));
    m_sound = true;
}

CWindowFrontEnd::~CWindowFrontEnd() {
    if (m_captured)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    if (m_sound)
        m_sndfx.AttachDevice(nullptr);
    m_events.reset();
    m_gl = nullptr;
    m_presenter.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

const char* CWindowFrontEnd::GetVideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void CWindowFrontEnd::Post(const std::vector<tagWindowMessage>& messages) {
    CLog* log = m_engine.GetLog();
    for (tagWindowMessage m : messages) {
        m.window = m_window;  // the window's pointer, not the input script's
        m_input.PostWindowMessage(m);
        // Clicks are rare and say where the picture was hit: a debug line each.
        const char* button = m.message == kWmLButtonDown   ? "left"
                             : m.message == kWmRButtonDown ? "right"
                             : m.message == kWmMButtonDown ? "middle"
                                                           : nullptr;
        if (button && log)
            log->Debug("Window: %s button down at %d,%d.", button, MouseX(m), MouseY(m));
    }
}

namespace {

// The key or button code a message presses (down) or releases; 0 for others.
int PressedCode(const tagWindowMessage& m, bool* down) {
    *down = m.message == kWmKeyDown || m.message == kWmLButtonDown ||
            m.message == kWmRButtonDown || m.message == kWmMButtonDown;
    switch (m.message) {
        case kWmKeyDown:
        case kWmKeyUp:
            return KeyMessageScanCode(m);
        case kWmLButtonDown:
        case kWmLButtonUp:
            return kKeyMouseLeft;
        case kWmRButtonDown:
        case kWmRButtonUp:
            return kKeyMouseRight;
        case kWmMButtonDown:
        case kWmMButtonUp:
            return kKeyMouseMiddle;
        default:
            return 0;
    }
}

}  // namespace

void CWindowFrontEnd::Poll() {
    std::vector<tagWindowMessage> messages = std::move(m_later);
    m_later.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            m_engine.RequestClose();
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                m_engine.RequestClose();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_events->ReleaseAll(&messages);
                m_focused = false;
                ApplyMouseCapture();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_focused = true;
                ApplyMouseCapture();
            }
        } else {
            if (event.type == SDL_MOUSEBUTTONDOWN &&
                event.button.windowID == SDL_GetWindowID(m_window))
                TakeFocus("clicked");
            m_events->Translate(event, &messages);
        }
    }
    // A key or button pressed and released within one input frame would never
    // be seen down by the game, which reads the keys once a frame: its release,
    // and everything after it, waits for the next frame.
    bool pressed[256] = {};
    for (size_t i = 0; i < messages.size(); ++i) {
        bool down = false;
        const int code = PressedCode(messages[i], &down);
        if (code <= 0 || code > 255)
            continue;
        if (!down && pressed[code]) {
            m_later.assign(messages.begin() + static_cast<ptrdiff_t>(i), messages.end());
            messages.resize(i);
            break;
        }
        pressed[code] = pressed[code] || down;
    }
    Post(messages);
}

void CWindowFrontEnd::TakeFocus(const char* why) {
    if (m_focused)
        return;
    SDL_SetWindowInputFocus(m_window);
    if (CLog* log = m_engine.GetLog())
        log->Debug("Window: focus taken (%s).", why);
}

void CWindowFrontEnd::SetMouseCapture(bool wanted) {
    if (wanted == m_captureWanted)
        return;
    m_captureWanted = wanted;
    // The player is at this window when the pointer is over it: its keys are
    // the game's from now on (the mouse is held once the focus comes).
    if (wanted && SDL_GetMouseFocus() == m_window)
        TakeFocus("the mouse is asked for");
    ApplyMouseCapture();
}

void CWindowFrontEnd::ApplyMouseCapture() {
    const bool hold = m_captureWanted && m_focused;
    if (hold == m_captured)
        return;
    CLog* log = m_engine.GetLog();
    if (!hold) {
        ReleaseMouse();
        return;
    }
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
        if (!m_captureRefused && log)
            log->Normal("*** The window cannot hold the mouse (%s): the pointer stays free.",
                        SDL_GetError());
        m_captureRefused = true;
        return;
    }
    m_captured = true;
    m_events->SetCaptured(true);
    if (log)
        log->Debug("Window: mouse captured.");
}

void CWindowFrontEnd::ReleaseMouse() {
    CLog* log = m_engine.GetLog();
    m_captured = false;
    m_events->SetCaptured(false);
    if (!m_focused) {
        // The pointer is somewhere else now: it stays where the user took it.
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (log)
            log->Debug("Window: mouse released: the window lost the focus.");
        return;
    }
    // The pointer shows again where the interface has the mouse. Warped while
    // the mouse is still held, SDL only takes the place as the one to put the
    // pointer back at; once more after, for a driver that puts it elsewhere.
    int x = 0, y = 0, wx = 0, wy = 0;
    m_input.GetMousePosition(&x, &y);
    const bool placed = m_presenter->PicturePointToWindow(x, y, &wx, &wy);
    if (placed)
        SDL_WarpMouseInWindow(m_window, wx, wy);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (placed)
        SDL_WarpMouseInWindow(m_window, wx, wy);
    if (log)
        log->Debug("Window: mouse released at %d,%d.", x, y);
}

void CWindowFrontEnd::Present(const CGrfx& grfx) {
    m_presenter->Present(grfx);
}

void CWindowFrontEnd::ModeChanged(int width, int height) {
    if (!m_fullScreen && width > 0 && height > 0)
        SDL_SetWindowSize(m_window, width, height);
}

void CWindowFrontEnd::PlacePointer(int x, int y) {
    if (m_captured || SDL_GetMouseFocus() != m_window)
        return;
    // The window shows the new mode from its next present on: the place is
    // worked out for the new picture in the window's new size.
    int pictureW = 0, pictureH = 0, windowW = 0, windowH = 0, wx = 0, wy = 0;
    m_grfx.GetVideoMode(&pictureW, &pictureH, nullptr);
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    if (PictureToWindowPoint(FitPicture(pictureW, pictureH, windowW, windowH), pictureW, pictureH,
                             x, y, &wx, &wy))
        SDL_WarpMouseInWindow(m_window, wx, wy);
}

bool CWindowFrontEnd::ReadWindowPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
    return m_presenter->ReadWindow(rgba, width, height);
}

bool CWindowFrontEnd::MapPoint(int wx, int wy, int* px, int* py) const {
    return m_presenter->MapPoint(wx, wy, px, py);
}

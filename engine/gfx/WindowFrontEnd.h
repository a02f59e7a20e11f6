#pragma once
// The windowed front-end: a real window that shows the framebuffer, its
// keyboard and mouse as window messages, and the sound device, on SDL2. It
// stands beside the headless front-end, which goes on reading the terminal and
// the input script (CHeadlessFrontEnd), so scripts and typed lines work with a
// window too.
//
// When it opens: in an engine of a player's copy (never a dedicated server's)
// whose front-end options ask for a window (tagFrontEndOptions::window: the
// game asks unless started with "-Headless"), when a display is named
// (IsDisplayNamed). Otherwise, or when no window can be made, the engine stays
// headless and its log says why in one line ("*** No window (...): the game
// runs headless."). The sound device opens with the window; without one (the
// game headless, or no device present) the log says so once ("*** No sound
// device (...): nothing is heard.") and the sound books are all there is.
//
// The window:
// - has an OpenGL 3.3 core context of its own (SDL_GL_CreateContext), the only
//   GL context of the thread, which the 3D renderer is given to draw the world
//   view in (MakeRenderContext); where no such context can be had (an old
//   driver, a video driver without OpenGL) the window has no GL at all and
//   shows the interface through SDL's software renderer, and the renderer is
//   told why;
// - shows the frame (the framebuffer through the gamma ramp, over the world
//   view where the renderer left a hole for it) at every present, scaled to
//   the window with its aspect kept (the presenters of
//   engine/gfx/detail/WindowPresenter.h, the one place that draws into it);
// - has the video mode's size and follows mode changes, or fills the screen
//   when the setup record's full-screen word (offset 20) is set and the
//   options do not ask for a window of its own ("-Windowed");
// - turns SDL's events into the window messages the headless front-end posts
//   (engine/gfx/detail/SdlInput.h): keys by their place, typed characters,
//   mouse moves, buttons and the wheel in framebuffer pixels; a key or button
//   released in the input frame it went down in is released (with what came
//   after it) at the next one, as the input script's "press" does, so the
//   game, which reads the keys once a frame, sees every press;
// - takes its close button as the close request (CEngineContext::RequestClose), and
//   posts the release of every key and button held when it loses the keyboard;
// - holds the mouse while the game asks (CInput::SetMouseCapture) and the window
//   has the keyboard focus: SDL's relative mode, the pointer hidden and kept in
//   the window, its motion posted as mouse-motion messages however far it goes;
//   let go (the game asks, or the window loses the focus) the pointer shows
//   again, put back where the interface has it when the window keeps the focus
//   (debug lines "Window: mouse captured.", "Window: mouse released at x,y."
//   in framebuffer pixels, "Window: mouse released: the window lost the focus.");
// - takes the keyboard focus when it is clicked without having it, and when the
//   game asks for the mouse while the pointer is over it (an X server without
//   a window manager gives the focus to nobody by itself): debug line "Window:
//   focus taken (clicked)." or "(the mouse is asked for)."; keys then reach the
//   window the player last clicked;
// - writes a debug line for every button pressed ("Window: left button down at
//   x,y.", framebuffer pixels).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/WindowMessages.h"

class CEngineContext;
class CGrfx;
class CInput;
class CSndfx;
class CGlWindowPresenter;
class CRenderContext;
class CWindowPresenter;
class CSdlEventTranslator;

// True when a display is named: DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER
// naming one of SDL's drivers (the tests use its "dummy" driver).
bool IsDisplayNamed();

class CWindowFrontEnd {
public:
    // Opens the window and the sound device for the engine, which shows its
    // graphics service's frames, plays its sound service's mix and posts its
    // events to its input service; null after the log line that says why.
    static std::unique_ptr<CWindowFrontEnd> Open(CEngineContext& engine, CGrfx& grfx, CSndfx& sndfx,
                                                 CInput& input, const tagFrontEndOptions& options);
    // Hands the sound device back (nothing is heard any more) and closes the window.
    ~CWindowFrontEnd();
    CWindowFrontEnd(const CWindowFrontEnd&) = delete;
    CWindowFrontEnd& operator=(const CWindowFrontEnd&) = delete;

    // Per input frame (CInput::Update): SDL's events become window messages.
    void Poll();
    // Shows the graphics service's presented image (CGrfx, at every present).
    void Present(const CGrfx& grfx);
    // The video mode became width x height: a window of its own takes that size.
    void ModeChanged(int width, int height);
    // The mouse is at picture pixel (x, y) after a mode change: the pointer goes
    // there while it is over the window and the window does not hold the mouse.
    void PlacePointer(int x, int y);

    SDL_Window* GetWindow() const { return m_window; }
    bool IsFullScreen() const { return m_fullScreen; }
    const char* GetVideoDriver() const;
    // The window's pixels as drawn by the last present (RGBA, top row first).
    bool ReadWindowPixels(std::vector<uint8_t>* rgba, int* width, int* height);
    // A render context on the window's OpenGL context for the 3D renderer (which
    // must go before the window); null with the reason when the window has none.
    std::unique_ptr<CRenderContext> MakeRenderContext(std::string* why);
    // The last frame shown as a screenshot takes it: the framebuffer (width x
    // height RGBA) with the world view under it; false when that frame showed
    // no world view (the framebuffer is the picture then).
    bool ComposeShownFrame(const std::vector<uint8_t>& framebuffer, int width, int height,
                           std::vector<uint8_t>* out);
    // The picture pixel under a window position; false on the bars around it.
    bool MapPoint(int wx, int wy, int* px, int* py) const;
    // Holds the mouse for the game's view (true) or lets it go (see above).
    void SetMouseCapture(bool wanted);
    // True while the window holds the mouse.
    bool IsMouseCaptured() const { return m_captured; }

private:
    CWindowFrontEnd(CEngineContext& engine, CGrfx& grfx, CSndfx& sndfx, CInput& input);
    // The window, its presenter and its events; the reason in *why on failure.
    bool OpenWindow(const tagFrontEndOptions& options, std::string* why);
    SDL_Window* MakeWindow(int width, int height, Uint32 flags);
    // A window with its OpenGL presenter (false with m_noGlReason), or one with
    // the software presenter.
    bool OpenGlWindow(int width, int height);
    bool OpenGlPresenter(int width, int height);
    bool OpenSoftwareWindow(int width, int height, std::string* why);
    // Gives the window the keyboard focus, when it has not got it.
    void TakeFocus(const char* why);
    // The sound device, attached to the sound service (or the log line why not).
    void OpenSound();
    void Post(const std::vector<tagWindowMessage>& messages);
    // Holds or lets go of the mouse as the wish and the focus say.
    void ApplyMouseCapture();
    void ReleaseMouse();

    CEngineContext& m_engine;
    CGrfx& m_grfx;
    CSndfx& m_sndfx;
    CInput& m_input;
    bool m_video = false;  // SDL's video subsystem is ours to stop
    SDL_Window* m_window = nullptr;
    bool m_fullScreen = false;
    std::unique_ptr<CWindowPresenter> m_presenter;
    CGlWindowPresenter* m_gl = nullptr;  // the presenter, when it is the OpenGL one
    std::string m_noGlReason;            // why the window has no OpenGL context
    std::unique_ptr<CSdlEventTranslator> m_events;
    bool m_sound = false;                   // the sound service holds our device
    std::vector<tagWindowMessage> m_later;  // held for the next input frame
    bool m_focused = false;                 // the window has the keyboard focus
    bool m_captureWanted = false;           // the game asks for the mouse
    bool m_captured = false;                // SDL's relative mode is on
    bool m_captureRefused = false;          // SDL could not hold it (said once)
};

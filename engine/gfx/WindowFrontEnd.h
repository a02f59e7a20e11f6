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
// - shows the presented image (the framebuffer through the gamma ramp) at every
//   present, scaled to the window with its aspect kept (CWindowPresenter, the
//   one place that draws into the window);
// - has the video mode's size and follows mode changes, or fills the screen
//   when the setup record's full-screen word (offset 20) is set and the
//   options do not ask for a window of its own ("-Windowed");
// - turns SDL's events into the window messages the headless front-end posts
//   (engine/gfx/detail/SdlInput.h): keys by their place, typed characters,
//   mouse moves, buttons and the wheel in framebuffer pixels; a key or button
//   released in the input frame it went down in is released (with what came
//   after it) at the next one, as the input script's "press" does, so the
//   game, which reads the keys once a frame, sees every press;
// - takes its close button as the close request (CZelvo::RequestClose), and
//   posts the release of every key and button held when it loses the keyboard;
// - holds the mouse while the game asks (CInput::SetMouseCapture) and the window
//   has the keyboard focus: SDL's relative mode, the pointer hidden and kept in
//   the window, its motion posted as mouse-motion messages however far it goes;
//   let go (the game asks, or the window loses the focus) the pointer shows
//   again, put back where the interface has it when the window keeps the focus
//   (debug lines "Window: mouse captured.", "Window: mouse released at x,y."
//   in framebuffer pixels, "Window: mouse released: the window lost the focus.");
// - writes a debug line for every button pressed ("Window: left button down at
//   x,y.", framebuffer pixels).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/WindowMessages.h"

class CZelvo;
class CGrfx;
class CWindowPresenter;
class CSdlEventTranslator;

// True when a display is named: DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER
// naming one of SDL's drivers (the tests use its "dummy" driver).
bool IsDisplayNamed();

class CWindowFrontEnd {
public:
    // Opens the window and the sound device for the engine (its graphics,
    // sound and input services exist); null after the log line that says why.
    static std::unique_ptr<CWindowFrontEnd> Open(CZelvo& engine, const tagFrontEndOptions& options);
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

    SDL_Window* GetWindow() const { return m_window; }
    bool IsFullScreen() const { return m_fullScreen; }
    const char* GetVideoDriver() const;
    // The window's pixels as drawn by the last present (RGBA, top row first).
    bool ReadWindowPixels(std::vector<uint8_t>* rgba, int* width, int* height);
    // The picture pixel under a window position; false on the bars around it.
    bool MapPoint(int wx, int wy, int* px, int* py) const;
    // Holds the mouse for the game's view (true) or lets it go (see above).
    void SetMouseCapture(bool wanted);
    // True while the window holds the mouse.
    bool IsMouseCaptured() const { return m_captured; }

private:
    explicit CWindowFrontEnd(CZelvo& engine);
    // The window, its renderer and its events; the reason in *why on failure.
    bool OpenWindow(const tagFrontEndOptions& options, std::string* why);
    // The sound device, attached to the sound service (or the log line why not).
    void OpenSound();
    void Post(const std::vector<tagWindowMessage>& messages);
    // Holds or lets go of the mouse as the wish and the focus say.
    void ApplyMouseCapture();
    void ReleaseMouse();

    CZelvo& m_zelvo;
    bool m_video = false;  // SDL's video subsystem is ours to stop
    SDL_Window* m_window = nullptr;
    bool m_fullScreen = false;
    std::unique_ptr<CWindowPresenter> m_presenter;
    std::unique_ptr<CSdlEventTranslator> m_events;
    bool m_sound = false;                   // the sound service holds our device
    std::vector<tagWindowMessage> m_later;  // held for the next input frame
    bool m_focused = false;                 // the window has the keyboard focus
    bool m_captureWanted = false;           // the game asks for the mouse
    bool m_captured = false;                // SDL's relative mode is on
    bool m_captureRefused = false;          // SDL could not hold it (said once)
};

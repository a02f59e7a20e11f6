#pragma once
// The engine's keyboard and mouse state, the window-message queue and the
// front-ends that feed it: the headless one (terminal lines, the input script)
// always, and the window's keyboard and mouse when there is a window
// (engine/gfx/WindowFrontEnd.h).
//
// Key codes are scan codes in the numbering the game uses (1 Esc, 2..11 the digit
// keys 1..0, 0x1C Enter, 0x1D left Ctrl, 0x29 grave, 0x2A/0x36 Shift, 0x39 Space,
// 0x3B..0x44 F1..F10, 0x57/0x58 F11/F12, extended keys with 0x80 added: 0x9D
// right Ctrl, 0xC8 Up, 0xD0 Down, 0xCB Left, 0xCD Right, 0xC9/0xD1 Page Up/Down,
// 0xC7 Home, 0xCF End, 0xD2 Insert, 0xD3 Delete, ...), plus the mouse: 0xF0 left
// button, 0xF1 right button, 0xF2 middle button, 0xF4 horizontal motion, 0xF5
// vertical motion, 0xF6 wheel (these three read as the signed amount of the last
// input frame). GetKeyString gives each code's name ("ESCAPE", "A", "F10", "UP",
// "MOUSE_LEFT", ...; the table is in Input.cpp).
//
// A window can hold the mouse for the game's view (SetMouseCapture): its pointer
// is hidden and stays where it was, and the mouse's motion, however far it goes,
// reaches the mouse axes (mouse-motion messages) until it is let go.
//
// The input script's mouse and the window's pointer are two mice: the position
// is the one that moved last, and each one's motion is measured from its own last
// position (window messages carry their window; the script's carry none).
//
// The state changes only through window messages: the front-ends (the input
// script, the window) post them, the program's pump takes them (PeekWindowMessage) and hands
// each to DispatchWindowMessage. Update is the per-frame input call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/WindowMessages.h"

class CEngineContext;
class CWindowFrontEnd;
class CHeadlessFrontEnd;

enum InputCode : int {
    kKeyMouseLeft = 0xF0,
    kKeyMouseRight = 0xF1,
    kKeyMouseMiddle = 0xF2,
    kKeyMouseX = 0xF4,
    kKeyMouseY = 0xF5,
    kKeyMouseWheel = 0xF6,
};

class CInput {
public:
    // Made by CZelvo::Init (the input service of the services block), with its
    // front-end.
    explicit CInput(CEngineContext& engine);
    virtual ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;
    // The window whose events every update polls and that holds the mouse
    // (null: none); the engine attaches it while it is open.
    void AttachWindow(CWindowFrontEnd* window) { m_window = window; }

    // --- keys ------------------------------------------------------------------------
    // Non-zero while the key is down (1; a key that went down and up within the
    // last input frame reads as down until the next), or the signed motion for
    // the mouse axes and the wheel (cut to -32768..32767); 0 while key reading is
    // off or for a code out of range.
    int KeyRead(int key) const;
    // Key reading on (non-zero) or off; on at start.
    void SetKeyReadingStatus(int on) { m_reading = on ? 1 : 0; }
    int GetKeyReadingStatus() const { return m_reading; }  // 1 on, 0 off
    // The characters typed since the last call (at most 255; later ones are
    // dropped), as a text that stays valid until the next call. "" when none.
    const char* CharRead();
    // Empties the typed characters without reading them.
    void ClearChars() { m_chars.clear(); }
    // The first key or mouse button pressed since the last call, negative when
    // none. Presses older than the input frame before the call are stale: the
    // first call after a pause only starts the watch (answers -1).
    int CaptureKey();
    // The name of a key code, null when it has none.
    const char* GetKeyString(int key) const;
    // The code of a key name (any case), or a number ("28", "0x1C"); -1 when unknown.
    static int GetKeyCode(const char* name);
    // The virtual-key code of a scan code (for key messages), 0 when it has none.
    static int GetVirtualKey(int key);
    // Every key and button up, no motion, no pending capture.
    void ClearKeyMap();
    // The mouse position in video-mode pixels (it stays put while the mouse is
    // captured).
    void GetMousePosition(int* x, int* y) const;
    // The video mode changed from oldWidth x oldHeight to width x height (the
    // graphics service calls it): the mouse keeps its place on the picture. The
    // position is scaled to the new mode without any motion on the mouse axes,
    // the front-ends' pointers go there (a window's own pointer only while it is
    // over the window and free), and a mouse-move message tells the game.
    void OnVideoModeChanged(int oldWidth, int oldHeight, int width, int height);

    // --- the captured mouse ----------------------------------------------------------
    // Asks the window to hold the mouse (non-zero) or to let it go (0). Held, the
    // pointer is hidden and every motion of the mouse, unbounded by the window's
    // edges, reaches the mouse axes only; let go, the pointer shows again at the
    // mouse position. The window holds it only while it has the keyboard focus
    // (and takes it again when the focus comes back while it is asked to).
    // Without a window only the wish is kept. Off at start.
    void SetMouseCapture(int on);
    // The wish: 1 while the mouse is asked to be held.
    int GetMouseCapture() const { return m_captureWanted; }
    // 1 while a window holds the mouse now.
    int IsMouseCaptured() const;

    // --- window messages ------------------------------------------------------------
    // Appends a message (stamped with the engine time); 0 when the queue is full.
    int PostWindowMessage(const tagWindowMessage& msg);
    // Posts the quit message with an exit code.
    void PostQuitMessage(int exitCode);
    // The program's pump: copies the oldest message, removing it when remove is
    // non-zero; 0 when the queue is empty.
    int PeekWindowMessage(tagWindowMessage* msg, int remove);
    // Applies one message to the key, character and mouse state (the pump calls it
    // for every message it takes). Answers 1 when the message was an input message.
    int DispatchWindowMessage(const tagWindowMessage& msg);
    // Messages waiting in the queue.
    int GetPendingMessageCount() const { return static_cast<int>(m_queue.Size()); }

    // --- per frame and the front-end ------------------------------------------------
    // The per-frame input call: the front-ends post what is due (script events,
    // the window's events, close requests), the engine has the program's pump handle the messages, and
    // the mouse motion gathered since the last call becomes this frame's.
    void Update();
    // The number of Update calls so far.
    int GetInputFrame() const { return m_frame; }
    // A line typed on the terminal (or given by the input script), for whoever
    // asks: copies it (at most size - 1 bytes) and answers 1; 0 when none waits.
    int TakeTerminalLine(char* buffer, int size);
    // Sleeps until input may have come: a typed line (or the terminal's end),
    // the input script's next event, a datagram on one of the program's sockets
    // or a close signal (engine/core/WakeSources.h), at most timeoutMs. Answers 1
    // when something came (or was due at once), 0 when the time ran out. The
    // window's events are not waited for: a program with a window keeps its
    // frames.
    int WaitForInput(uint32_t timeoutMs);
    // The front-end feeding this input (scripts for tests and demos).
    CHeadlessFrontEnd& GetFrontEnd() { return *m_frontEnd; }

private:
    void Press(int code);
    // A key or button went down (up: down = false) by a message.
    void SetDown(int code, bool down);

    CEngineContext& m_engine;
    CWindowFrontEnd* m_window = nullptr;
    CWindowMessageQueue m_queue;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    int m_reading = 1;
    int m_captureWanted = 0;
    uint8_t m_down[256] = {};
    // A tap shorter than a frame: a key that went down and came up within one
    // input frame's messages reads as down until the next frame, so a slow frame
    // loses no press to the state that polls it.
    int m_downFrame[256] = {};
    uint8_t m_releaseNext[256] = {};
    std::string m_chars;
    std::string m_charsRead;
    std::vector<int> m_presses;  // since the last CaptureKey call
    int m_lastCaptureFrame = -1000;
    int m_frame = 0;
    // The mice that post positions, the input script's [0] and the window's
    // pointer [1]: each one's motion is counted from its own last position, so a
    // script's moves turn the view alike wherever a window's pointer is.
    struct PointerTrack {
        bool known = false;
        int x = 0, y = 0;
    };
    PointerTrack m_pointers[2];
    int m_mouseX = 0, m_mouseY = 0;
    int64_t m_accumX = 0, m_accumY = 0, m_accumWheel = 0;
    int m_frameX = 0, m_frameY = 0, m_frameWheel = 0;
};

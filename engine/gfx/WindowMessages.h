#pragma once
// Window messages: the records the engine's window hands to the program's own
// message pump, with the numbers the game knows them by.
//
//   key down (256) / key up (257): wParam = virtual-key code; lParam bits 16-23 =
//       the scan code's low seven bits, bit 24 = extended key (scan codes 0x80 and
//       above), bit 30 = the key was already down, bit 31 = released; bits 0-15 =
//       repeat count 1
//   character (258): wParam = the character (a Windows-1252 byte), lParam 1
//   mouse move (512), left button down/up (513/514), right button down/up
//       (516/517), middle button down/up (519/520): lParam low word = x, high word
//       = y, in client pixels (the client area is the video mode's size)
//   wheel (522): the signed high word of wParam = the turn, 120 per notch,
//       positive away from the user; lParam = the position
//   mouse motion (255): the motion of a captured mouse, which moves no pointer:
//       lParam low 32 bits = the signed horizontal motion, high 32 bits = the
//       vertical one, in video-mode pixels (as far as the pointer would have gone)
//   quit (18): wParam = the exit code
//
// The queue is CInput's (PostWindowMessage, PeekWindowMessage); the program's pump
// takes each message, hands it to CInput::DispatchWindowMessage (which keeps the
// key, character and mouse state) and then to its interface.
#include <cstddef>
#include <cstdint>
#include <deque>

enum WindowMessageId : uint32_t {
    kWmQuit = 18,
    kWmMouseMotion = 255,
    kWmKeyDown = 256,
    kWmKeyUp = 257,
    kWmChar = 258,
    kWmMouseMove = 512,
    kWmLButtonDown = 513,
    kWmLButtonUp = 514,
    kWmRButtonDown = 516,
    kWmRButtonUp = 517,
    kWmMButtonDown = 519,
    kWmMButtonUp = 520,
    kWmMouseWheel = 522,
};

struct tagWindowMessage {
    void* window = nullptr;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t time = 0;  // milliseconds of the engine clock
};

// lParam of a mouse message at (x, y) (each cut to 0..65535).
int64_t MakeMouseLParam(int x, int y);
// The position of a mouse message (0..65535 each).
int MouseX(const tagWindowMessage& msg);
int MouseY(const tagWindowMessage& msg);
// lParam of a mouse-motion message of (dx, dy).
int64_t MakeMotionLParam(int dx, int dy);
// The signed motion of a mouse-motion message.
int MotionX(const tagWindowMessage& msg);
int MotionY(const tagWindowMessage& msg);
// The signed wheel turn of a wheel message.
int WheelDelta(const tagWindowMessage& msg);
// The engine scan code (0..255) of a key message.
int KeyMessageScanCode(const tagWindowMessage& msg);
// A key message for a scan code: down or up, vk the virtual-key code,
// wasDown the previous state (bit 30).
tagWindowMessage MakeKeyMessage(int scanCode, int vk, bool down, bool wasDown);

// A bounded first-in first-out queue of messages.
class CWindowMessageQueue {
public:
    static constexpr size_t kCapacity = 8192;
    // False (the message is dropped and counted) when the queue is full.
    bool Post(const tagWindowMessage& msg);
    // Copies the oldest message; removes it when remove is true. False when empty.
    bool Peek(tagWindowMessage* msg, bool remove);
    size_t Size() const { return m_queue.size(); }  // messages waiting
    size_t Dropped() const { return m_dropped; }    // messages dropped when full, ever
    void Clear() { m_queue.clear(); }               // drops the waiting messages

private:
    std::deque<tagWindowMessage> m_queue;
    size_t m_dropped = 0;
};

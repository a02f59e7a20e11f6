#pragma once
// One input event of the interface, made from a window message: positions in
// video-mode pixels, a key code or character, the type, and the time.
#include <cstdint>

struct tagWindowMessage;
class UiDrawInterface;

enum UIEventType : int {
    kEventNone = 0,
    kEventMouseMove = 1,
    kEventLeftDown = 2,
    kEventLeftUp = 3,
    kEventRightDown = 4,
    kEventRightUp = 5,
    kEventWheelForward = 6,
    kEventWheelBack = 7,
    kEventKeyDown = 8,
    kEventKeyUp = 9,
    kEventChar = 10,
    kEventTimeTick = 11,
};

struct UIEvent {
    int32_t x = -1;
    int32_t y = -1;
    int32_t key = -1;
    int32_t type = kEventNone;
    float time = 0.0f;

    // Fills the event from a key, character, mouse or wheel message and answers
    // true; false for any other message. A mouse position is scaled from the
    // window's client area to the video mode; when either has no size (a
    // minimised window, a dedicated server) the position is taken as it is.
    static bool FromWindowMessage(UiDrawInterface* draw, const tagWindowMessage& msg, UIEvent* out);
};

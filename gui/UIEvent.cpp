/*
 * Maps key, character, button, move and wheel messages onto UIEvent types and fills the fields
 * each type uses. Mouse positions are rescaled from the window's client size to the video mode
 * through SetPosition and ScaleAxis.
 */
#include "gui/UIEvent.h"

#include "common/Rounding.h"
#include "engine/gfx/WindowMessages.h"
#include "gui/UiDrawInterface.h"

namespace {

int ScaleAxis(int value, int client, int video) {
    if (client <= 0 || video <= 0)
        return value;
    // A client area 800 wide over a video mode 1024 wide turns x 400 into 512; a zero size on
    // either side keeps the value unscaled.
    return FloatToInt(static_cast<float>(value) / static_cast<float>(client) *
                      static_cast<float>(video));
}

void SetPosition(UiDrawInterface* draw, const tagWindowMessage& msg, UIEvent* out) {
    int cw = 0, ch = 0, vw = 0, vh = 0;
    if (draw) {
        draw->GetClientSize(&cw, &ch);
        draw->GetVideoMode(&vw, &vh, nullptr);
    }
    out->x = ScaleAxis(MouseX(msg), cw, vw);
    out->y = ScaleAxis(MouseY(msg), ch, vh);
}

}  // namespace

bool UIEvent::FromWindowMessage(UiDrawInterface* draw, const tagWindowMessage& msg, UIEvent* out) {
    UIEvent e;
    switch (msg.message) {
        case kWmKeyDown:
            e.type = kEventKeyDown;
            break;
        case kWmKeyUp:
            e.type = kEventKeyUp;
            break;
        case kWmChar:
            e.type = kEventChar;
            break;
        case kWmMouseMove:
            e.type = kEventMouseMove;
            break;
        case kWmLButtonDown:
            e.type = kEventLeftDown;
            break;
        case kWmLButtonUp:
            e.type = kEventLeftUp;
            break;
        case kWmRButtonDown:
            e.type = kEventRightDown;
            break;
        case kWmRButtonUp:
            e.type = kEventRightUp;
            break;
        case kWmMouseWheel:
            e.type = WheelDelta(msg) >= 0 ? kEventWheelForward : kEventWheelBack;
            break;
        default:
            return false;
    }
    // Key and character events carry the low 32 bits of wParam; wheel events get no position and
    // keep x and y at -1.
    if (e.type == kEventKeyDown || e.type == kEventKeyUp || e.type == kEventChar)
        e.key = static_cast<int32_t>(msg.wParam & 0xFFFFFFFFu);
    else if (e.type != kEventWheelForward && e.type != kEventWheelBack)
        SetPosition(draw, msg, &e);
    // The message time in milliseconds becomes seconds: 1500 gives 1.5.
    e.time = static_cast<float>(msg.time) * 0.001f;
    *out = e;
    return true;
}

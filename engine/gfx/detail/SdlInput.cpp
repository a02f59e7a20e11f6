/*
 * Turns SDL keyboard, text and mouse events into the engine's window messages. Translate sends
 * each event to Key, Button, Motion or Position. All four share two pieces of state: m_down, the
 * held flags indexed by engine key code, which IsDown and ReleaseAll also read; and m_x, m_y, the
 * last framebuffer position, which only Position updates and which the wheel, captured buttons and
 * ReleaseAll reuse. Typed text is decoded from UTF-8 by AppendWindows1252, and only characters
 * with a Windows-1252 byte are kept. While the mouse is captured, relative motion is scaled and
 * carried in m_restX, m_restY, so sub-pixel movement adds up across events.
 */
#include "engine/gfx/detail/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Input.h"

namespace {

// Every key the engine names, by its place on the keyboard.
constexpr tagSdlKey kSdlKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},            {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},            {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},            {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},            {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},            {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},            {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},        {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},            {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},            {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},            {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},            {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},            {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},            {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},            {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},        {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},        {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},  {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},           {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},           {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},           {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},           {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},           {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},         {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},         {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},         {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},          {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},  {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},        {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},           {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},         {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},          {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},     {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},       {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},         {SDL_SCANCODE_APPLICATION, 0xDD},
};

// Windows-1252 bytes 0x80..0x9F by the character they stand for (0: none).
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Returns the Windows-1252 byte of code point c, or -1 when there is none. Printable ASCII and
// 0xA0..0xFF are the same bytes in Latin-1 and Windows-1252, so they pass through unchanged.
// Everything else is looked up in kHighControls: U+20AC sits at index 0 and gives 0x80.
int Windows1252Of(uint32_t c) {
    // Control code points (below 0x20, 0x7F, 0x80..0x9F) give -1, so typed text never yields them;
    // the control characters come only from ControlCharacter on key presses.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // The non-zero test keeps a decoded code point 0 (the overlong UTF-8 sequence C0 80) from
    // matching an empty slot such as index 1 and coming out as 0x81.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

// The control character a key gives beside its key message, 0 for none.
int ControlCharacter(int code) {
    switch (code) {
        // Both Enter keys give 13: the main one is 0x1C and the keypad one is 0x9C in kSdlKeys.
        case 0x1C:
        case 0x9C:
            return 13;
        case 0x0E:
            return 8;
        case 0x0F:
            return 9;
        case 0x01:
            return 27;
        default:
            return 0;
    }
}

tagWindowMessage CharMessage(int c) {
    tagWindowMessage m;
    m.message = kWmChar;
    // Only the low byte is kept, which covers every Windows-1252 byte and the four control codes.
    m.wParam = static_cast<uint64_t>(c & 0xFF);
    m.lParam = 1;
    return m;
}

}  // namespace

const tagSdlKey* GetSdlKeyTable(size_t* count) {
    // count may be null. The length is fixed at compile time from the array.
    if (count)
        *count = sizeof(kSdlKeys) / sizeof(kSdlKeys[0]);
    return kSdlKeys;
}

int EngineKeyOfScancode(SDL_Scancode scancode) {
    // Linear search; no table entry uses code 0, so 0 can safely mean that the scan code has no
    // engine key.
    for (const tagSdlKey& k : kSdlKeys)
        if (k.sdl == scancode)
            return k.code;
    return 0;
}

void AppendWindows1252(const char* utf8, std::string* out) {
    if (!utf8 || !out)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t c = *p;
        // Counts the continuation bytes from the lead byte: 0xC0..0xDF gives 1, 0xE0..0xEF gives
        // 2, 0xF0..0xF7 gives 3. Bytes 0x80..0xBF and 0xF8..0xFF give -1 and are skipped one at a
        // time.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                 : (c & 0xF8) == 0xF0 ? 3
                                                      : -1;
        ++p;
        if (extra < 0)
            continue;  // a stray continuation byte
        // Keeps the lead byte's payload bits. For example, the euro sign E2 82 AC: E2 & 0x0F = 2,
        // then (2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC, which Windows1252Of turns into
        // 0x80.
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        bool good = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // A byte that is not a continuation stops the sequence without being consumed, so the
            // outer loop reads it again as a lead byte. The terminating 0 also fails this test, so
            // a truncated sequence at the end never reads past the string.
            if ((*p & 0xC0) != 0x80) {
                good = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        const int b = good ? Windows1252Of(c) : -1;
        if (b >= 0)
            out->push_back(static_cast<char>(b));
    }
}

void CSdlEventTranslator::SetCaptured(bool on) {
    // The carried fractions are cleared so that motion left over from before a switch does not
    // shift the first motion after it.
    m_captured = on;
    m_restX = m_restY = 0.0;
}

bool CSdlEventTranslator::Motion(int wdx, int wdy, tagWindowMessage* out) {
    double across = 1.0, down = 1.0;
    // With no scale function, one window pixel counts as one picture pixel.
    if (m_scale)
        m_scale(&across, &down);
    m_restX += wdx * across;
    m_restY += wdy * down;
    // Whole pixels go now (cut towards zero), the rest waits for the next motion.
    const double dx = std::clamp(std::trunc(m_restX), -1e9, 1e9);
    const double dy = std::clamp(std::trunc(m_restY), -1e9, 1e9);
    m_restX -= dx;
    m_restY -= dy;
    // When no whole pixel is posted, *out is left untouched.
    if (dx == 0.0 && dy == 0.0)
        return false;
    out->message = kWmMouseMotion;
    out->lParam = MakeMotionLParam(static_cast<int>(dx), static_cast<int>(dy));
    return true;
}

int64_t CSdlEventTranslator::Position(int wx, int wy) {
    int fx = 0, fy = 0;
    // Without a map function the position stays (0, 0). The map's return value is ignored, so a
    // position outside the picture is posted at the clamped edge point.
    if (m_map)
        m_map(wx, wy, &fx, &fy);
    m_x = fx;
    m_y = fy;
    return MakeMouseLParam(fx, fy);
}

void CSdlEventTranslator::Key(const SDL_KeyboardEvent& key, std::vector<tagWindowMessage>* out) {
    const int code = EngineKeyOfScancode(key.keysym.scancode);
    // Scan codes missing from kSdlKeys produce no message and no held state.
    if (code == 0)
        return;
    const bool down = key.state == SDL_PRESSED;
    // A press counts as a repeat if the key was already held by the message record or if SDL flags
    // it as auto-repeat. The second test covers a repeat arriving after ReleaseAll has cleared
    // m_down. A release takes the held flag from m_down alone.
    const bool wasDown = m_down[code] || (down && key.repeat != 0);
    out->push_back(MakeKeyMessage(code, CInput::GetVirtualKey(code), down, wasDown));
    // m_down is updated only after the message is built, so wasDown above reads the previous
    // state.
    m_down[code] = down;
    // Repeated presses also give the control character, so holding Backspace keeps posting 8.
    if (down)
        if (const int c = ControlCharacter(code))
            out->push_back(CharMessage(c));
}

void CSdlEventTranslator::Button(const SDL_MouseButtonEvent& button,
                                 std::vector<tagWindowMessage>* out) {
    const bool down = button.state == SDL_PRESSED;
    tagWindowMessage m;
    int code = 0;
    // Only the left, right and middle buttons are handled; any other button gives no message and
    // leaves m_down unchanged. The mouse codes index m_down so that ReleaseAll can send their
    // button-up messages.
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            m.message = down ? kWmLButtonDown : kWmLButtonUp;
            code = kKeyMouseLeft;
            break;
        case SDL_BUTTON_RIGHT:
            m.message = down ? kWmRButtonDown : kWmRButtonUp;
            code = kKeyMouseRight;
            break;
        case SDL_BUTTON_MIDDLE:
            m.message = down ? kWmMButtonDown : kWmMButtonUp;
            code = kKeyMouseMiddle;
            break;
        default:
            return;
    }
    // A captured mouse's buttons press where the pointer was left.
    m.lParam = m_captured ? MakeMouseLParam(m_x, m_y) : Position(button.x, button.y);
    out->push_back(m);
    m_down[code] = down;
}

// Returns true for every input event, even when nothing is appended: an unknown key, a wheel turn
// of 0, or captured motion below a pixel.
bool CSdlEventTranslator::Translate(const SDL_Event& event, std::vector<tagWindowMessage>* out) {
    tagWindowMessage m;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(event.key, out);
            return true;
        case SDL_TEXTINPUT: {
            std::string bytes;
            AppendWindows1252(event.text.text, &bytes);
            // Each byte becomes one character message; unsigned char keeps 0x80..0xFF positive
            // before CharMessage masks it.
            for (unsigned char c : bytes) out->push_back(CharMessage(c));
            return true;
        }
        case SDL_MOUSEMOTION:
            if (m_captured) {
                if (Motion(event.motion.xrel, event.motion.yrel, &m))
                    out->push_back(m);
                return true;
            }
            m.message = kWmMouseMove;
            m.lParam = Position(event.motion.x, event.motion.y);
            out->push_back(m);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            Button(event.button, out);
            return true;
        case SDL_MOUSEWHEEL: {
            // Only vertical wheel motion is read. A flipped wheel reports inverted values, and
            // negating them gives the usual sign.
            int turn = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                turn = -turn;
            if (turn == 0)
                return true;
            m.message = kWmMouseWheel;
            // 120 per notch, clamped to the 16-bit range. The value goes through uint16_t so that
            // a negative delta fills only the high word: -120 becomes 0xFF88, giving a wParam of
            // 0xFF880000.
            const int delta = std::clamp(turn * 120, -32768, 32767);
            m.wParam = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta)))
                       << 16;
            // Wheel messages carry the last mapped position, not one from the wheel event.
            m.lParam = MakeMouseLParam(m_x, m_y);
            out->push_back(m);
            return true;
        }
        default:
            return false;
    }
}

void CSdlEventTranslator::ReleaseAll(std::vector<tagWindowMessage>* out) {
    // Visits every code: mouse codes get button-up messages and the rest get key-up messages
    // marked as held before. m_down is cleared as it goes, so a second call emits nothing.
    for (int code = 0; code < 256; ++code) {
        if (!m_down[code])
            continue;
        m_down[code] = false;
        tagWindowMessage m;
        m.lParam = MakeMouseLParam(m_x, m_y);
        if (code == kKeyMouseLeft)
            m.message = kWmLButtonUp;
        else if (code == kKeyMouseRight)
            m.message = kWmRButtonUp;
        else if (code == kKeyMouseMiddle)
            m.message = kWmMButtonUp;
        else
            m = MakeKeyMessage(code, CInput::GetVirtualKey(code), false, true);
        out->push_back(m);
    }
}

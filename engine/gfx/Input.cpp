/*
 * Keeps the engine's per-frame keyboard and mouse state and the window-message queue that feeds
 * it. Front-ends post messages through PostWindowMessage. DispatchWindowMessage turns each message
 * into key flags, typed characters, recorded presses and mouse motion, which it sums until the
 * frame ends. Update runs once a frame: it ends last frame's deferred releases, polls the headless
 * front-end and any window, has the engine pump its messages, then fixes the summed motion and
 * wheel as this frame's values. The key table maps each scan code to a virtual-key code and a name
 * in both directions.
 */
#include "engine/gfx/Input.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/core/WakeSources.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/WindowFrontEnd.h"

namespace {

// Characters per CharRead; later ones are dropped until the next call empties the buffer.
constexpr size_t kMaxChars = 255;
// Presses kept for CaptureKey; further presses are dropped until it clears them.
constexpr size_t kMaxPresses = 16;

struct KeyName {
    int code;
    int vk;  // virtual-key code of its key messages, 0 for none
    const char* name;
};

// Every key the engine knows: scan code, virtual-key code, name.
constexpr KeyName kKeys[] = {
    {0x01, 0x1B, "ESCAPE"},
    {0x02, '1', "1"},
    {0x03, '2', "2"},
    {0x04, '3', "3"},
    {0x05, '4', "4"},
    {0x06, '5', "5"},
    {0x07, '6', "6"},
    {0x08, '7', "7"},
    {0x09, '8', "8"},
    {0x0A, '9', "9"},
    {0x0B, '0', "0"},
    {0x0C, 0xBD, "MINUS"},
    {0x0D, 0xBB, "EQUALS"},
    {0x0E, 0x08, "BACKSPACE"},
    {0x0F, 0x09, "TAB"},
    {0x10, 'Q', "Q"},
    {0x11, 'W', "W"},
    {0x12, 'E', "E"},
    {0x13, 'R', "R"},
    {0x14, 'T', "T"},
    {0x15, 'Y', "Y"},
    {0x16, 'U', "U"},
    {0x17, 'I', "I"},
    {0x18, 'O', "O"},
    {0x19, 'P', "P"},
    {0x1A, 0xDB, "LEFT_BRACKET"},
    {0x1B, 0xDD, "RIGHT_BRACKET"},
    {0x1C, 0x0D, "ENTER"},
    {0x1D, 0x11, "LEFT_CTRL"},
    {0x1E, 'A', "A"},
    {0x1F, 'S', "S"},
    {0x20, 'D', "D"},
    {0x21, 'F', "F"},
    {0x22, 'G', "G"},
    {0x23, 'H', "H"},
    {0x24, 'J', "J"},
    {0x25, 'K', "K"},
    {0x26, 'L', "L"},
    {0x27, 0xBA, "SEMICOLON"},
    {0x28, 0xDE, "APOSTROPHE"},
    {0x29, 0xC0, "GRAVE"},
    {0x2A, 0x10, "LEFT_SHIFT"},
    {0x2B, 0xDC, "BACKSLASH"},
    {0x2C, 'Z', "Z"},
    {0x2D, 'X', "X"},
    {0x2E, 'C', "C"},
    {0x2F, 'V', "V"},
    {0x30, 'B', "B"},
    {0x31, 'N', "N"},
    {0x32, 'M', "M"},
    {0x33, 0xBC, "COMMA"},
    {0x34, 0xBE, "PERIOD"},
    {0x35, 0xBF, "SLASH"},
    {0x36, 0x10, "RIGHT_SHIFT"},
    {0x37, 0x6A, "NUMPAD_MULTIPLY"},
    {0x38, 0x12, "LEFT_ALT"},
    {0x39, 0x20, "SPACE"},
    {0x3A, 0x14, "CAPS_LOCK"},
    {0x3B, 0x70, "F1"},
    {0x3C, 0x71, "F2"},
    {0x3D, 0x72, "F3"},
    {0x3E, 0x73, "F4"},
    {0x3F, 0x74, "F5"},
    {0x40, 0x75, "F6"},
    {0x41, 0x76, "F7"},
    {0x42, 0x77, "F8"},
    {0x43, 0x78, "F9"},
    {0x44, 0x79, "F10"},
    {0x45, 0x90, "NUM_LOCK"},
    {0x46, 0x91, "SCROLL_LOCK"},
    {0x47, 0x67, "NUMPAD_7"},
    {0x48, 0x68, "NUMPAD_8"},
    {0x49, 0x69, "NUMPAD_9"},
    {0x4A, 0x6D, "NUMPAD_MINUS"},
    {0x4B, 0x64, "NUMPAD_4"},
    {0x4C, 0x65, "NUMPAD_5"},
    {0x4D, 0x66, "NUMPAD_6"},
    {0x4E, 0x6B, "NUMPAD_PLUS"},
    {0x4F, 0x61, "NUMPAD_1"},
    {0x50, 0x62, "NUMPAD_2"},
    {0x51, 0x63, "NUMPAD_3"},
    {0x52, 0x60, "NUMPAD_0"},
    {0x53, 0x6E, "NUMPAD_PERIOD"},
    {0x57, 0x7A, "F11"},
    {0x58, 0x7B, "F12"},
    {0x9C, 0x0D, "NUMPAD_ENTER"},
    {0x9D, 0x11, "RIGHT_CTRL"},
    {0xB5, 0x6F, "NUMPAD_DIVIDE"},
    {0xB7, 0x2C, "PRINT_SCREEN"},
    {0xB8, 0x12, "RIGHT_ALT"},
    {0xC5, 0x13, "PAUSE"},
    {0xC7, 0x24, "HOME"},
    {0xC8, 0x26, "UP"},
    {0xC9, 0x21, "PAGE_UP"},
    {0xCB, 0x25, "LEFT"},
    {0xCD, 0x27, "RIGHT"},
    {0xCF, 0x23, "END"},
    {0xD0, 0x28, "DOWN"},
    {0xD1, 0x22, "PAGE_DOWN"},
    {0xD2, 0x2D, "INSERT"},
    {0xD3, 0x2E, "DELETE"},
    {0xDB, 0x5B, "LEFT_WIN"},
    {0xDC, 0x5C, "RIGHT_WIN"},
    {0xDD, 0x5D, "APPS"},
    {0xF0, 0, "MOUSE_LEFT"},
    {0xF1, 0, "MOUSE_RIGHT"},
    {0xF2, 0, "MOUSE_MIDDLE"},
    {0xF4, 0, "MOUSE_X"},
    {0xF5, 0, "MOUSE_Y"},
    {0xF6, 0, "MOUSE_WHEEL"},
};

// Linear search of kKeys; null for a code the table lacks, such as 0x54.
const KeyName* FindKey(int code) {
    for (const KeyName& k : kKeys) {
        if (k.code == code)
            return &k;
    }
    return nullptr;
}

// Narrows a frame's summed motion to the 16-bit range, so 40000 reads as 32767.
int Cut16(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767));
}

}  // namespace

// The options are read once, here; a later SetFrontEndOptions does not reach this front-end.
CInput::CInput(CEngineContext& engine) : m_engine(engine) {
    // The front-end takes the options set for the process (or the environment).
    m_frontEnd = std::make_unique<CHeadlessFrontEnd>(engine, *this, GetFrontEndOptions());
}

CInput::~CInput() = default;

// ---------------------------------------------------------------------------------
// Keys

int CInput::KeyRead(int key) const {
    // Out-of-range keys read 0, and every key reads 0 while m_reading is off. The three mouse axis
    // codes return this frame's deltas, not positions.
    if (!m_reading || key < 0 || key > 255)
        return 0;
    switch (key) {
        case kKeyMouseX:
            return m_frameX;
        case kKeyMouseY:
            return m_frameY;
        case kKeyMouseWheel:
            return m_frameWheel;
        default:
            return m_down[key] ? 1 : 0;
    }
}

// Swapping keeps the returned text valid until the next call, while characters dispatched
// meanwhile collect in the emptied m_chars.
const char* CInput::CharRead() {
    m_charsRead.swap(m_chars);
    m_chars.clear();
    return m_charsRead.c_str();
}

// Presses are returned only when the caller also asked last frame or earlier this frame. After a
// gap (asked at frame 10, then at 12: 10 >= 11 fails) the presses gathered meanwhile are thrown
// away and -1 returned. Only the first press is returned; the rest are discarded.
int CInput::CaptureKey() {
    const bool watching = m_lastCaptureFrame >= m_frame - 1;
    m_lastCaptureFrame = m_frame;
    if (!watching || m_presses.empty()) {
        m_presses.clear();
        return -1;
    }
    const int key = m_presses.front();
    m_presses.clear();
    return key;
}

const char* CInput::GetKeyString(int key) const {
    const KeyName* k = FindKey(key);
    return k ? k->name : nullptr;
}

// Names match case-insensitively first. Otherwise strtol base 0 accepts "28", "0x1C" or octal
// "034". Any number 0..255 is accepted even without a table entry; trailing text, negatives, null
// or empty give -1.
int CInput::GetKeyCode(const char* name) {
    if (!name || !*name)
        return -1;
    for (const KeyName& k : kKeys) {
        if (strcasecmp(k.name, name) == 0)
            return k.code;
    }
    char* end = nullptr;
    const long v = std::strtol(name, &end, 0);
    if (end && *end == 0 && v >= 0 && v <= 255)
        return static_cast<int>(v);
    return -1;
}

// 0 for unknown codes and for the mouse entries, which have no key messages.
int CInput::GetVirtualKey(int key) {
    const KeyName* k = FindKey(key);
    return k ? k->vk : 0;
}

// Character buffers, mouse positions and m_downFrame are left as they are.
void CInput::ClearKeyMap() {
    std::memset(m_down, 0, sizeof(m_down));
    std::memset(m_releaseNext, 0, sizeof(m_releaseNext));
    m_accumX = m_accumY = m_accumWheel = 0;
    m_frameX = m_frameY = m_frameWheel = 0;
    m_presses.clear();
}

void CInput::GetMousePosition(int* x, int* y) const {
    if (x)
        *x = m_mouseX;
    if (y)
        *y = m_mouseY;
}

// Sizes below 1 are ignored, which also keeps the division below from dividing by zero. Positions
// scale to the nearest pixel and are clamped inside the new picture: x 639 from 640 to 800 gives
// (511200+320)/640 = 799, and 320 from 640 to 1024 gives 512.
void CInput::OnVideoModeChanged(int oldWidth, int oldHeight, int width, int height) {
    if (oldWidth < 1 || oldHeight < 1 || width < 1 || height < 1)
        return;
    auto scale = [](int at, int from, int to) {
        const int64_t scaled = (static_cast<int64_t>(at) * to + from / 2) / from;
        return static_cast<int>(std::clamp<int64_t>(scaled, 0, to - 1));
    };
    m_mouseX = scale(m_mouseX, oldWidth, width);
    m_mouseY = scale(m_mouseY, oldHeight, height);
    // Neither mouse moved: the script's pointer goes where the game's is (the
    // move posted below comes from it), the window's pointer to its own place
    // on the new picture.
    m_pointers[0] = {true, m_mouseX, m_mouseY};
    if (PointerTrack& window = m_pointers[1]; window.known)
        window = {true, scale(window.x, oldWidth, width), scale(window.y, oldHeight, height)};
    m_frontEnd->MovePointer(m_mouseX, m_mouseY);
    if (m_window)
        m_window->PlacePointer(m_mouseX, m_mouseY);
    tagWindowMessage move;
    move.message = kWmMouseMove;
    move.lParam = MakeMouseLParam(m_mouseX, m_mouseY);
    PostWindowMessage(move);
}

// The wish is kept even with no window.
void CInput::SetMouseCapture(int on) {
    m_captureWanted = on ? 1 : 0;
    if (m_window)
        m_window->SetMouseCapture(m_captureWanted != 0);
}

int CInput::IsMouseCaptured() const {
    return m_window && m_window->IsMouseCaptured() ? 1 : 0;
}

// A press is recorded only on an up-to-down change, never on a repeat of a held key. A release in
// the same frame as its press is put off to the next Update, so KeyRead sees the key down for one
// frame. A new down cancels a pending release.
void CInput::SetDown(int code, bool down) {
    if (down) {
        if (!m_down[code]) {
            Press(code);
            m_downFrame[code] = m_frame;
        }
        m_down[code] = 1;
        m_releaseNext[code] = 0;
    } else if (m_down[code] && m_downFrame[code] == m_frame) {
        m_releaseNext[code] = 1;  // read as down for this frame
    } else {
        m_down[code] = 0;
    }
}

void CInput::Press(int code) {
    if (m_presses.size() < kMaxPresses)
        m_presses.push_back(code);
}

// ---------------------------------------------------------------------------------
// Window messages

int CInput::PostWindowMessage(const tagWindowMessage& msg) {
    // The time is always stamped here, replacing any the caller set.
    tagWindowMessage m = msg;
    m.time = GetTickCount();
    return m_queue.Post(m) ? 1 : 0;
}

void CInput::PostQuitMessage(int exitCode) {
    tagWindowMessage m;
    m.message = kWmQuit;
    // Going through uint32_t keeps a negative code as its 32-bit pattern without sign extension:
    // -1 becomes 0xFFFFFFFF.
    m.wParam = static_cast<uint64_t>(static_cast<uint32_t>(exitCode));
    PostWindowMessage(m);
}

int CInput::PeekWindowMessage(tagWindowMessage* msg, int remove) {
    return m_queue.Peek(msg, remove != 0) ? 1 : 0;
}

// Returns 1 for the message kinds handled, 0 for others.
int CInput::DispatchWindowMessage(const tagWindowMessage& msg) {
    // Each pointer source (0 for messages without a window, 1 for the window's) keeps its own last
    // position. Absolute moves only add deltas against the same source, and a source's first
    // message adds none, so switching sources makes no jump.
    auto moveTo = [&](int x, int y) {
        PointerTrack& pointer = m_pointers[msg.window ? 1 : 0];
        if (pointer.known) {
            m_accumX += x - pointer.x;
            m_accumY += y - pointer.y;
        }
        pointer = {true, x, y};
        m_mouseX = x;
        m_mouseY = y;
    };
    auto button = [&](int code, bool down) {
        moveTo(MouseX(msg), MouseY(msg));
        SetDown(code, down);
    };
    switch (msg.message) {
        case kWmKeyDown: {
            const int code = KeyMessageScanCode(msg);
            // A repeat keeps the key down without recording a press or a new down frame.
            const bool repeat = ((msg.lParam >> 30) & 1) != 0;
            if (repeat)
                m_down[code] = 1;
            else
                SetDown(code, true);
            return 1;
        }
        case kWmKeyUp:
            SetDown(KeyMessageScanCode(msg), false);
            return 1;
        case kWmChar: {
            // Only the low byte counts; a zero character is ignored.
            const char c = static_cast<char>(msg.wParam & 0xFF);
            if (c != 0 && m_chars.size() < kMaxChars)
                m_chars.push_back(c);
            return 1;
        }
        case kWmMouseMove:
            moveTo(MouseX(msg), MouseY(msg));
            return 1;
        case kWmLButtonDown:
        case kWmLButtonUp:
            button(kKeyMouseLeft, msg.message == kWmLButtonDown);
            return 1;
        case kWmRButtonDown:
        case kWmRButtonUp:
            button(kKeyMouseRight, msg.message == kWmRButtonDown);
            return 1;
        case kWmMButtonDown:
        case kWmMButtonUp:
            button(kKeyMouseMiddle, msg.message == kWmMButtonDown);
            return 1;
        case kWmMouseWheel:
            m_accumWheel += WheelDelta(msg);
            return 1;
        // Relative motion adds straight to the deltas without moving the tracked positions.
        case kWmMouseMotion:
            m_accumX += MotionX(msg);
            m_accumY += MotionY(msg);
            return 1;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------------
// Per frame

void CInput::Update() {
    // The frame advances before deferred releases end, so a key pressed and released last frame
    // reads up now. The front-ends post before the engine pumps, so their messages count this
    // frame.
    ++m_frame;
    for (int code = 0; code < 256; ++code)
        if (m_releaseNext[code])
            m_down[code] = m_releaseNext[code] = 0;
    m_frontEnd->Poll();
    if (m_window)
        m_window->Poll();
    m_engine.PumpMessages();
    m_frameX = Cut16(m_accumX);
    m_frameY = Cut16(m_accumY);
    m_frameWheel = Cut16(m_accumWheel);
    m_accumX = m_accumY = m_accumWheel = 0;
}

int CInput::TakeTerminalLine(char* buffer, int size) {
    return m_frontEnd->TakeLine(buffer, size);
}

// Returns 1 at once when the front-end has something due. Otherwise it waits for the terminal
// descriptor or the next script event, whichever comes first, capped at timeoutMs.
int CInput::WaitForInput(uint32_t timeoutMs) {
    const double due = m_frontEnd->SecondsToNextEvent();
    if (due <= 0.0)
        return 1;
    // Rounded up: a script event is never posted before its time.
    const double dueMs = std::ceil(due * 1000.0);
    // Example: an event due in 0.0123 s waits 13 ms, or timeoutMs if that is shorter. The
    // 1e9-second "nothing due" case always falls back to timeoutMs.
    const uint32_t wait = dueMs < static_cast<double>(timeoutMs) ? static_cast<uint32_t>(dueMs) : timeoutMs;
    return WakeSources::Wait(wait, m_frontEnd->TerminalDescriptor()) ? 1 : 0;
}

#pragma once
// The window's keyboard and mouse as the window messages the game takes: SDL's
// events become exactly the messages the headless front-end posts (key down and
// up with the engine's scan code and its virtual-key code, characters, mouse
// moves, buttons and the wheel).
//
// Keys are placed by where they sit on the keyboard (SDL's scan codes), so the
// cameras' keys stay in place whatever the layout; the characters typed come
// from the layout (SDL's text input), as Windows-1252 bytes. Enter, Backspace,
// Tab and Escape also give their control characters (13, 8, 9, 27), as the
// message translation of the window they stand in for does: the console reads
// Enter and Backspace that way.
//
// Mouse positions are window pixels turned into framebuffer pixels by the
// presentation's mapping (the picture is scaled with its aspect kept), so the
// interface sees video-mode pixels whatever the window's size. While the window
// holds the mouse (SDL's relative mode), a motion becomes a mouse-motion message
// of the pixels the pointer would have crossed on the picture, fractions carried
// to the next one, and buttons and the wheel keep the last position.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/WindowMessages.h"

// One entry of the key table: an SDL scan code and the engine's key code.
struct tagSdlKey {
    SDL_Scancode sdl;
    int code;
};

// The key table, in the engine's code order; *count gets its length.
const tagSdlKey* GetSdlKeyTable(size_t* count);
// The engine key code of an SDL scan code, 0 when the engine has none for it.
int EngineKeyOfScancode(SDL_Scancode scancode);
// Appends the Windows-1252 bytes of UTF-8 text to *out; characters without one
// (and bytes that are not UTF-8) are left out.
void AppendWindows1252(const char* utf8, std::string* out);

class CSdlEventTranslator {
public:
    // Maps a window position to framebuffer pixels; false when it falls outside
    // the picture (the position is then clamped to its nearest edge).
    using PointMap = std::function<bool(int wx, int wy, int* fx, int* fy)>;

    // The picture pixels a window pixel spans across and down (1 when unknown).
    using MotionScale = std::function<void(double* across, double* down)>;

    explicit CSdlEventTranslator(PointMap map, MotionScale scale = nullptr)
        : m_map(std::move(map)), m_scale(std::move(scale)) {}

    // Motion read as the captured mouse's (true) or as the pointer's (false).
    void SetCaptured(bool on);
    bool IsCaptured() const { return m_captured; }

    // Appends the messages of one event to *out; answers false for events that
    // are no input (window, quit and others).
    bool Translate(const SDL_Event& event, std::vector<tagWindowMessage>* out);
    // The key-up and button-up messages of every key and button held: what the
    // game must hear when the window loses the keyboard.
    void ReleaseAll(std::vector<tagWindowMessage>* out);
    // True while the key (engine code) is held, as far as the messages went.
    bool IsDown(int code) const { return code >= 0 && code < 256 && m_down[code]; }

private:
    void Key(const SDL_KeyboardEvent& key, std::vector<tagWindowMessage>* out);
    void Button(const SDL_MouseButtonEvent& button, std::vector<tagWindowMessage>* out);
    int64_t Position(int wx, int wy);
    // The mouse-motion message of a captured mouse's motion; false while the
    // motion makes no whole pixel yet.
    bool Motion(int wdx, int wdy, tagWindowMessage* out);

    PointMap m_map;
    MotionScale m_scale;
    bool m_captured = false;
    double m_restX = 0.0, m_restY = 0.0;  // fractions of a pixel not yet posted
    bool m_down[256] = {};
    int m_x = 0, m_y = 0;  // the last framebuffer position
};

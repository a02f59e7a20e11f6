#pragma once
// CUserConsole: the drop-down text console drawn over the game. A translucent
// background with a drifting overlay texture, the tail of the engine log coloured
// by each line's level, and an input line. The grave key (left of 1) opens and
// closes it, Escape only closes it. A typed line runs through ExecuteConsoleLine
// (a slash or backslash names a game command, anything else is chat); Tab
// completes command names. The game's key reading is off exactly while the
// console is open.
//
// Keys by scan code: grave 41, Escape 1, Page Up 201, Page Down 209, Home 199,
// End 207, Shift 42 and 54. Page Up / Page Down scroll one line (eight with
// Shift) while held; Home goes to the oldest line shown, End to the newest.
#include <cstdint>
#include <string>

#include "shell/ConsoleFontColors.h"

class CConsoleTextOutput;
class CGrfx;
class CInput;

struct UserConsoleSetup {
    std::string background;  // image below the data root
    std::string fontColors;  // font-colour file
    // The console's rectangle as fractions of the screen's width and height.
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 0.5f;
    float slideTime = 0.25f;       // seconds to open or close fully
    std::string overlay;           // image, empty for none
    float overlayTiling = 3.0f;    // texture repeats across the rectangle
    float overlayDrift = 0.02f;    // radians of phase per second
    int32_t overlayBlendMode = 1;  // handed to the engine blit (1 adds)
    int32_t font = 10;             // font number of the text
};

// The set-up start-up gives the console.
UserConsoleSetup DefaultUserConsoleSetup();

// Tab completion over the game command names. `input` is the input line, `prefix`
// the text being completed. When the input (without one leading slash or
// backslash and one trailing blank) names a command, the search starts after it,
// else at command 0; it walks the commands in number order, wrapping after the
// last, for the first name that begins with the prefix (without its leading
// slash), all without regard to case. Answers "/<name> " or "" when none begins so.
std::string CompleteCommandName(const std::string& input, const std::string& prefix);

class CUserConsole {
public:
    static constexpr size_t kMaxInput = 255;
    static constexpr int kKeyGrave = 41;
    static constexpr int kKeyEscape = 1;
    static constexpr int kKeyPageUp = 201;
    static constexpr int kKeyPageDown = 209;
    static constexpr int kKeyHome = 199;
    static constexpr int kKeyEnd = 207;
    static constexpr int kKeyLeftShift = 42;
    static constexpr int kKeyRightShift = 54;

    CUserConsole();
    ~CUserConsole();
    CUserConsole(const CUserConsole&) = delete;
    CUserConsole& operator=(const CUserConsole&) = delete;

    // Copies the setup and loads the font colours, the background and the
    // overlay (when named). 0 after an error line ("[CUserConsole] Could not read
    // ..."), with the console back in its constructed state.
    int Init(const UserConsoleSetup& setup);
    // Closes the console, releases its textures and returns to the constructed
    // state (the text output stays).
    void Release();
    void Open();
    void Close();
    // Per frame: the toggle keys, the slide, typed characters while open, drawing.
    void Draw();

    // Where the log lines and the input line are written; null draws only the
    // background and the overlay.
    void SetTextOutput(CConsoleTextOutput* output) { m_text = output; }

    int IsOpen() const { return m_open; }
    float GetOpenFraction() const { return m_fraction; }
    float GetClock() const { return m_clock; }
    int GetScroll() const { return m_scroll; }
    const std::string& GetInput() const { return m_input; }
    const std::string& GetCompletionPrefix() const { return m_prefix; }
    const CColor& GetColor(int key) const {
        return m_colours[key < 0 || key >= FontColorCount ? 0 : key];
    }
    int GetBackgroundTexture() const { return m_backgroundBlit; }
    int GetOverlayTexture() const { return m_overlayBlit; }
    const UserConsoleSetup& GetSetup() const { return m_setup; }

private:
    struct ConsoleRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    void HandleToggleKeys(CInput& input);
    void AdvanceClock();
    void DrawPanel(CInput& input, CGrfx* grfx);
    void DrawOverlay(CGrfx& grfx, const ConsoleRect& r);
    void Scroll(CInput& input, int top);
    void DrawLogTail(CInput& input, const ConsoleRect& r, int visible, int lineHeight);
    void Slide(float dt);
    void ReadTypedCharacters();
    void Complete();
    void DrawLine(const char* text, int x, int y, int width, int lineHeight, const CColor& main,
                  const CColor& shadow);
    CColor Faded(const CColor& colour) const;

    UserConsoleSetup m_setup;
    CConsoleTextOutput* m_text = nullptr;
    int m_background = -1;      // engine resource handle
    int m_backgroundBlit = -1;  // its texture index for the blit
    int m_overlay = -1;
    int m_overlayBlit = -1;
    CColor m_colours[FontColorCount];
    int m_open = 0;
    float m_fraction = 0.0f;
    float m_clock = 0.0f;
    int m_scroll = 0;
    std::string m_input;
    std::string m_prefix;
    int m_toggleWasDown = 1;  // the first press that counts comes after a frame without it
    int m_font = 10;
};

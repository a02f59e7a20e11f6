/*
 * Runs a drop-down console that, on each Draw call, reads the toggle keys, slides an open fraction
 * toward open or closed, takes typed characters into an input line, and draws the background, an
 * optional drifting overlay, the tail of the engine log and the input line. Init loads the font
 * colours and textures. Release undoes Init, and both Init and the destructor call it first. The
 * open flag, the open fraction and the clock are shared between the methods: the fraction fades
 * every colour drawn, and the clock drives the slide, the overlay drift and the cursor blink.
 * While the console is open, the game's key reading is off, and Enter hands the line to
 * ExecuteConsoleLine.
 */
#include "shell/UserConsole.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "common/ProgramContext.h"
#include "shell/ConsoleLine.h"
#include "shell/ConsoleText.h"
#include "shell/GameCommands.h"
#include "common/LogText.h"
#include "common/Rounding.h"
#include "screens/InterfaceTrace.h"

namespace {

// Drops exactly one leading slash or backslash, so "/kick" and "\kick" both become "kick"; a
// second slash stays.
std::string WithoutLeadingSlash(const std::string& text) {
    if (!text.empty() && (text[0] == '/' || text[0] == '\\'))
        return text.substr(1);
    return text;
}

int Round(double value) {
    return FloatToInt(value);
}

// The main colour of a log line by its level tag (the shadow colour follows it).
int LevelColour(const char* taggedLine) {
    // DrawLogTail draws each line from its fourth character on. The index returned here names the
    // main colour, and the entry right after it in the colour table serves as the shadow.
    switch (LogLineLevelOf(taggedLine)) {
        case LogLineDebug:
            return FontColorLogDebug;
        case LogLineWarning:
            return FontColorLogWarning;
        case LogLineError:
            return FontColorLogError;
        default:
            return FontColorLogNormal;
    }
}

}  // namespace

// The rectangle covers the full width and the top half of the screen, and the slide takes a
// quarter of a second each way.
UserConsoleSetup DefaultUserConsoleSetup() {
    UserConsoleSetup setup;
    setup.background = "Data\\Interface\\2D\\UserConsole\\Bg.tga";
    setup.fontColors = "Data\\Interface\\2D\\UserConsole\\FontColors.txt";
    setup.left = 0.0f;
    setup.top = 0.0f;
    setup.right = 1.0f;
    setup.bottom = 0.5f;
    setup.slideTime = 0.25f;
    setup.overlay = "Data\\Interface\\2D\\UserConsole\\Overlay.pcx";
    setup.overlayTiling = 3.0f;
    setup.overlayDrift = 0.02f;
    setup.overlayBlendMode = 1;
    setup.font = 10;
    return setup;
}

// Example: with input "/kick " and prefix "/k", the blank and slash are dropped, "kick" is found
// as command n, and the search starts at n+1. Repeated Tabs therefore cycle through every command
// beginning with "k" and wrap back to "kick".
std::string CompleteCommandName(const std::string& input, const std::string& prefix) {
    std::string current = WithoutLeadingSlash(input);
    // A completed name ends in a blank. Without dropping it, the previous completion would not be
    // found by name, and each Tab would return the first match again.
    if (!current.empty() && current.back() == ' ')
        current.pop_back();
    int start = 0;
    const int named = FindGameCommand(current.c_str());
    if (named >= 0)
        start = (named + 1) % GameCommandCount;
    const std::string wanted = WithoutLeadingSlash(prefix);
    for (int step = 0; step < GameCommandCount; ++step) {
        const int number = (start + step) % GameCommandCount;
        const char* name = GetGameCommandName(number);
        // Empty names are skipped. An empty wanted prefix, such as "/" alone, matches every name,
        // because strncasecmp then compares zero characters.
        if (name != nullptr && *name != '\0' &&
            strncasecmp(name, wanted.c_str(), wanted.size()) == 0)
            return std::string("/") + name + " ";
    }
    // An empty result tells Complete to leave the input unchanged.
    return "";
}

CUserConsole::CUserConsole() = default;

CUserConsole::~CUserConsole() {
    Release();
}

// Release runs first, so a second Init frees the earlier textures. Each failure path logs an
// error, calls Release and returns 0; success returns 1.
int CUserConsole::Init(const UserConsoleSetup& setup) {
    Release();
    m_setup = setup;
    m_font = setup.font;
    CLog* log = GetGameLog();
    CDisk* disk = GetGameDisk();
    CGrfx* grfx = GetGameGrfx();

    // The font colours are read first. With no disk, the load is not attempted and Init fails.
    if (disk == nullptr || !LoadFontColors(*disk, m_setup.fontColors.c_str(), m_colours)) {
        if (log)
            log->Error("[CUserConsole] Could not read font colors (%s)",
                       m_setup.fontColors.c_str());
        Release();
        return 0;
    }
    // The engine's graphics load a texture by file name and blit it by the same
    // index, so the texture's handle is also its blit handle.
    m_background = grfx ? grfx->LoadTexture(m_setup.background.c_str()) : -1;
    m_backgroundBlit = m_background;
    if (m_background < 0) {
        if (log)
            log->Error("[CUserConsole] Could not read background (%s)", m_setup.background.c_str());
        Release();
        return 0;
    }
    // An empty overlay name means no overlay: m_overlayBlit stays -1, and DrawPanel skips
    // DrawOverlay.
    if (!m_setup.overlay.empty()) {
        // grfx is non-null here, because without graphics the background handle is -1 and Init has
        // already returned.
        m_overlay = grfx->LoadTexture(m_setup.overlay.c_str());
        m_overlayBlit = m_overlay;
        if (m_overlay < 0) {
            if (log)
                log->Error("[CUserConsole] Could not read overlay (%s)", m_setup.overlay.c_str());
            Release();
            return 0;
        }
    }
    return 1;
}

void CUserConsole::Release() {
    // Close runs while the console still counts as open, so key reading is restored and the close
    // is traced before the state is reset.
    Close();
    if (CGrfx* grfx = GetGameGrfx()) {
        if (m_background > 0)
            grfx->ReleaseTexture(m_background);
        if (m_overlay > 0)
            grfx->ReleaseTexture(m_overlay);
    }
    m_background = m_backgroundBlit = -1;
    m_overlay = m_overlayBlit = -1;
    m_open = 0;
    m_fraction = 0.0f;
    m_clock = 0.0f;
    m_scroll = 0;
    m_input.clear();
    m_prefix.clear();
    // Starting as held means a toggle key already down at start-up, or just after Init, does
    // nothing until it is released and pressed again.
    m_toggleWasDown = 1;
    m_font = 10;
}

void CUserConsole::Open() {
    // Repeated opens do nothing, so the buffers are cleared and the trace written once per
    // opening.
    if (m_open)
        return;
    m_open = 1;
    if (CInput* input = GetGameInput()) {
        // Pending characters and key states are cleared, so nothing typed before the opening lands
        // in the input line.
        input->ClearChars();
        input->ClearKeyMap();
        input->SetKeyReadingStatus(0);
    }
    TraceInterface("opened", "console", nullptr);
    // The menus' current screen is disabled here while the console is open, once
    // the menus exist.
}

void CUserConsole::Close() {
    if (!m_open)
        return;
    m_open = 0;
    if (CInput* input = GetGameInput()) {
        // Key reading comes back on and both buffers are cleared, so what was typed into the
        // console is not left for the game to read.
        input->SetKeyReadingStatus(1);
        input->ClearChars();
        input->ClearKeyMap();
    }
    TraceInterface("closed", "console", nullptr);
    // ... and the menus' current screen is enabled again.
}

void CUserConsole::Slide(float dt) {
    // step is the fraction covered in dt. With a slideTime of 0.25 and a 0.05 s frame it is 0.2,
    // so a full open takes five such frames. A slide time of zero or less jumps straight to fully
    // open or fully closed.
    const float step = m_setup.slideTime > 0.0f ? dt / m_setup.slideTime : 1.0f;
    if (m_open && m_fraction < 1.0f)
        m_fraction = m_setup.slideTime > 0.0f ? std::min(1.0f, m_fraction + step) : 1.0f;
    else if (!m_open && m_fraction > 0.0f)
        m_fraction = m_setup.slideTime > 0.0f ? std::max(0.0f, m_fraction - step) : 0.0f;
}

// Only alpha is scaled: alpha 200 at fraction 0.5 becomes 100. The clamp keeps the result within a
// byte.
CColor CUserConsole::Faded(const CColor& colour) const {
    CColor out = colour;
    out.a = static_cast<uint8_t>(std::clamp(Round(colour.a * m_fraction), 0, 255));
    return out;
}

void CUserConsole::DrawLine(const char* text, int x, int y, int width, int lineHeight,
                            const CColor& main, const CColor& shadow) {
    // A shadow with zero alpha is skipped. Otherwise the text is drawn at the eight neighbouring
    // pixel offsets as an outline, and the main text is drawn last, on top of it.
    if (shadow.a != 0) {
        const CColor faded = Faded(shadow);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0)
                    m_text->DrawText(text, x + dx, y + dy, x + dx + width, y + dy + lineHeight,
                                     m_font, faded);
    }
    m_text->DrawText(text, x, y, x + width, y + lineHeight, m_font, Faded(main));
}

void CUserConsole::ReadTypedCharacters() {
    CInput* input = GetGameInput();
    if (input == nullptr)
        return;
    const std::string typed = input->CharRead();  // copied: the text lives until the next read
    for (const char ch : typed) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Backspace removes the last character. The completion prefix follows the typed text, so
        // the next Tab completes what is now on the line.
        if (c == 8) {
            if (!m_input.empty())
                m_input.pop_back();
            m_prefix = m_input;
        } else if (c == 13) {
            if (!m_input.empty()) {
                if (CLog* log = GetGameLog())
                    log->Normal("%s", m_input.c_str());
                std::vector<char> line(m_input.begin(), m_input.end());
                line.push_back('\0');
                m_input.clear();
                m_prefix.clear();
                m_scroll = 0;
                ExecuteConsoleLine(line.data());
            }
        } else if (c == 9) {
            if (!m_prefix.empty())
                Complete();
        } else if (c >= 32 && c <= 127 && m_input.size() < kMaxInput) {
            m_input.push_back(static_cast<char>(c));
            m_prefix = m_input;
        }
    }
    // This runs after the whole batch, so a line never starts with a grave, a tilde or a blank,
    // whichever frame they arrive in.
    while (!m_input.empty() && (m_input[0] == '`' || m_input[0] == '~' || m_input[0] == ' ')) {
        m_input.erase(0, 1);
        m_prefix = m_input;
    }
}

void CUserConsole::Complete() {
    std::string completed = CompleteCommandName(m_input, m_prefix);
    if (!completed.empty())
        m_input = std::move(completed);
}

// The grave key opens or closes the console, Escape only closes it; a key held
// down counts once.
void CUserConsole::HandleToggleKeys(CInput& input) {
    // Key reading is switched on before the toggle keys are read. Draw sets it again by the
    // console's state at the end of the frame.
    input.SetKeyReadingStatus(1);
    const int grave = input.KeyRead(kKeyGrave);
    const int escape = input.KeyRead(kKeyEscape);
    const int down = grave || escape ? 1 : 0;
    // A press counts only when neither key was down in the previous frame. Holding grave toggles
    // once, and Escape while closed does nothing.
    if (down && !m_toggleWasDown) {
        if (m_open)
            Close();
        else if (!escape)
            Open();
    }
    m_toggleWasDown = down;
}

void CUserConsole::AdvanceClock() {
    // A clock of 0 marks the first frame after a full close. That frame gets dt 0, so a console
    // reopened after a long pause does not jump open in one step.
    const float now = GetTime();
    float dt = 0.0f;
    if (m_clock > 0.0f)
        dt = now - m_clock;
    m_clock = now;
    Slide(dt);
}

void CUserConsole::DrawOverlay(CGrfx& grfx, const ConsoleRect& r) {
    // Corner texture coordinates are stored as (u, v) pairs. They are first scaled by the tiling,
    // so 3.0 repeats the image three times across. All four are then shifted by the same sine and
    // cosine offset, so the pattern drifts in a circle: at 0.02 radians per second, a full turn
    // takes about 314 s.
    float uv[8] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    const double phase = static_cast<double>(m_clock) * m_setup.overlayDrift;
    const float du = static_cast<float>(std::sin(phase));
    const float dv = static_cast<float>(std::cos(phase));
    for (int i = 0; i < 8; ++i) uv[i] *= m_setup.overlayTiling;
    for (int i = 0; i < 8; i += 2) {
        uv[i] -= du;
        uv[i + 1] += dv;
    }
    const CColor& diffuse = m_colours[FontColorOverlayDiffuse];
    const CColor& specular = m_colours[FontColorOverlaySpecular];
    // The diffuse alpha, faded by the open fraction, is the blit's opacity. The diffuse and
    // specular colours come from the font-colour table.
    grfx.Blit2D(m_overlayBlit, r.x, r.y, r.w, r.h, std::clamp(Round(diffuse.a * m_fraction), 0, 255),
                1, diffuse.r, diffuse.g, diffuse.b, 0, uv, m_setup.overlayBlendMode, specular.r,
                specular.g, specular.b, 1);
}

// Page Up and Page Down move one line (eight with Shift) while held, Home goes
// to the oldest line that can be shown, End back to the newest.
void CUserConsole::Scroll(CInput& input, int top) {
    // The keys are read every frame, so a held Page Up scrolls one line per frame, or eight with
    // either Shift. top is the scroll that shows the oldest line.
    const int stepLines = input.KeyRead(kKeyLeftShift) || input.KeyRead(kKeyRightShift) ? 8 : 1;
    if (input.KeyRead(kKeyPageUp))
        m_scroll = std::min(m_scroll + stepLines, top);
    if (input.KeyRead(kKeyPageDown))
        m_scroll = std::max(m_scroll - stepLines, 0);
    if (input.KeyRead(kKeyHome))
        m_scroll = top;
    if (input.KeyRead(kKeyEnd))
        m_scroll = 0;
    // The final clamp also pulls back a scroll left over from a time when top was larger.
    m_scroll = std::clamp(m_scroll, 0, top);
}

// The tail of the engine log, each line coloured by its level tag.
void CUserConsole::DrawLogTail(CInput& input, const ConsoleRect& r, int visible, int lineHeight) {
    CLog* log = GetGameLog();
    if (CTextBuffer* buffer = LockLogText(log)) {
        const int lines = static_cast<int>(buffer->Count());
        Scroll(input, std::max(0, lines - visible));
        const int first = std::max(0, lines - visible - m_scroll);
        int lineY = r.y + 6;
        for (int i = first; i < first + visible; ++i, lineY += lineHeight) {
            const CTextBuffer::Line* line = buffer->At(static_cast<size_t>(i));
            // Lines of three characters or fewer have nothing after the tag. They are skipped but
            // still use up their row.
            if (line == nullptr || line->text.size() < 3)
                continue;
            const int main = LevelColour(line->text.c_str());
            // The colour table keeps each level's shadow colour right after its main colour.
            DrawLine(line->text.c_str() + 3, r.x + 6, lineY, r.w, lineHeight, m_colours[main],
                     m_colours[main + 1]);
        }
    }
    // The unlock runs whether or not LockLogText returned a buffer.
    UnlockLogText(log);
}

void CUserConsole::Draw() {
    CInput* input = GetGameInput();
    CGrfx* grfx = GetGameGrfx();
    if (input == nullptr)
        return;
    // The toggle keys are handled even while the console is closed, since that is how it opens.
    HandleToggleKeys(*input);
    input->SetKeyReadingStatus(1);
    // Nothing to draw once fully closed; the clock starts again at the next opening.
    if (!m_open && m_fraction <= 0.0f) {
        m_clock = 0.0f;
        return;
    }
    AdvanceClock();
    if (m_open)
        ReadTypedCharacters();
    DrawPanel(*input, grfx);
    // The game reads keys only while the console is closed.
    input->SetKeyReadingStatus(m_open ? 0 : 1);
}

// The background, the overlay, the log tail and the input line with its
// blinking cursor, in the console's rectangle of the screen.
void CUserConsole::DrawPanel(CInput& input, CGrfx* grfx) {
    int screenW = 0, screenH = 0;
    if (grfx == nullptr || !grfx->GetVideoMode(&screenW, &screenH, nullptr))
        return;
    ConsoleRect r;
    // Pixel rectangle from the setup fractions: on a 1280x720 screen the defaults give x 0, y 0, w
    // 1280, h 360.
    r.x = Round(screenW * static_cast<double>(m_setup.left));
    r.y = Round(screenH * static_cast<double>(m_setup.top));
    r.w = Round((static_cast<double>(m_setup.right) - m_setup.left) * screenW);
    r.h = Round((static_cast<double>(m_setup.bottom) - m_setup.top) * screenH);
    // The background alpha follows the slide: at fraction 0.2 it is 51.
    const int alpha = std::clamp(Round(m_fraction * 255.0f), 0, 255);
    grfx->Blit2D(m_backgroundBlit, r.x, r.y, r.w, r.h, alpha, 1, 255, 255, 255, 0, nullptr, 0, 0, 0,
                 0, 0);
    if (m_overlayBlit >= 0)
        DrawOverlay(*grfx, r);

    int lineHeight = 0;
    if (m_text != nullptr)
        m_text->MeasureText("A", m_font, nullptr, &lineHeight);
    // Without a text output or a positive line height, only the background and the overlay are
    // drawn.
    if (m_text == nullptr || lineHeight <= 0)
        return;
    // Two rows are held back, and the input line is drawn in the row right after the log rows.
    // With h 360 and a line height of 16, that leaves 22 - 2 = 20 log lines.
    const int visible = std::max(0, r.h / lineHeight - 2);
    DrawLogTail(input, r, visible, lineHeight);
    std::string shown = "> " + m_input;
    // The cursor shows during the second half of each clock second, so it blinks once per second.
    if (m_clock - std::floor(m_clock) > 0.5f)
        shown += "*";
    DrawLine(shown.c_str(), r.x + 6, r.y + 6 + lineHeight * visible, r.w, lineHeight,
             m_colours[FontColorUserInput], m_colours[FontColorUserInputShadow]);
}

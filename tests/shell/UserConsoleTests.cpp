// The user console: its colour file, Tab completion, keys and characters as the
// window messages bring them, sliding with a fake clock, and what it draws,
// checked against the engine's draw recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/ShellFixture.h"
#include "engine/core/Disk.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/core/Time.h"
#include "shell/ConsoleFontColors.h"
#include "shell/ConsoleText.h"
#include "shell/UserConsole.h"

namespace {

// A fake clock that only Frame moves. SetUp resets it to 10.0 so that each test starts from the
// same time.
double g_consoleNow = 10.0;
double ConsoleNow() {
    return g_consoleNow;
}

// ---- the colour file

TEST(ConsoleFontColors, ReadsTheSampleFile) {
    TempBase base;
    base.CopySampleTree("Data/Interface/2D/UserConsole");
    CDisk disk("Game");
    CColor colours[FontColorCount];
    // The path is given in lower case but the sample file's name is mixed case, so CDisk finds it
    // regardless of case.
    ASSERT_TRUE(LoadFontColors(disk, "data\\interface\\2d\\userconsole\\fontcolors.txt", colours));
    EXPECT_EQ(colours[FontColorLogError].r, 255);
    EXPECT_EQ(colours[FontColorLogError].g, 90);
    EXPECT_EQ(colours[FontColorLogDebugShadow].a, 0);
    EXPECT_EQ(colours[FontColorOverlayDiffuse].a, 64);
    EXPECT_FALSE(LoadFontColors(disk, "Data\\Interface\\2D\\UserConsole\\Missing.txt", colours));
}

// The cases show that keys match regardless of case and that both kinds of comment are skipped.
// Numbers are rounded to the nearest whole value (9.6 and 10.4 both give 10) and clamped to 0–255
// (-5 gives 0; 300 and 1e9 give 255). Empty text fails, whitespace alone succeeds, and a wrong
// count of numbers, an unknown key, a missing brace or an unclosed comment all fail.
TEST(ConsoleFontColors, Table) {
    struct Case {
        const char* text;
        bool ok;
        int key;  // colour checked, -1 none
        int r, g, b, a;
    };
    const Case cases[] = {
        {"LOG_ERROR { 1, 2, 3, 4 }", true, FontColorLogError, 1, 2, 3, 4},
        {"log_error{1,2,3,4}", true, FontColorLogError, 1, 2, 3, 4},
        {"// comment\nLOG_DEBUG /* inline */ { 9.6, 10.4, 0, 255 } // tail", true,
         FontColorLogDebug, 10, 10, 0, 255},
        {"USER_INPUT { -5, 300, 128, 1e9 }", true, FontColorUserInput, 0, 255, 128, 255},
        {"LOG_WARGNING {1,2,3,4} OVERLAY_SPECULAR {5,6,7,8}", true, FontColorOverlaySpecular, 5, 6,
         7, 8},
        {"", false, -1, 0, 0, 0, 0},
        {"   \n  ", true, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, 2, 3 }", false, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, 2, 3, 4, 5 }", false, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, 2, x, 4 }", false, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, , 3, 4 }", false, -1, 0, 0, 0, 0},
        {"LOG_WARNING { 1, 2, 3, 4 }", false, -1, 0, 0, 0, 0},  // the key is spelled WARGNING
        {"LOG_ERROR 1, 2, 3, 4 }", false, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, 2, 3, 4", false, -1, 0, 0, 0, 0},
        {"LOG_ERROR { 1, 2, 3, 4 } /* open", false, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CColor colours[FontColorCount];
        const bool ok =
            ParseFontColors(c.text, static_cast<int>(std::string(c.text).size()), colours);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.key >= 0) {
            EXPECT_EQ(colours[c.key].r, c.r) << c.text;
            EXPECT_EQ(colours[c.key].g, c.g) << c.text;
            EXPECT_EQ(colours[c.key].b, c.b) << c.text;
            EXPECT_EQ(colours[c.key].a, c.a) << c.text;
        }
    }
}

// The length is passed explicitly, so the NUL byte at index 10 is parsed and treated as a blank. A
// 200-character key, or a value run padded with 200 spaces, is too long and fails.
TEST(ConsoleFontColors, NulBytesAreBlanksAndLongWordsFail) {
    const std::string withNul("LOG_NORMAL\0{ 1, 2, 3, 4 }", 25);
    CColor colours[FontColorCount];
    EXPECT_TRUE(ParseFontColors(withNul.data(), static_cast<int>(withNul.size()), colours));
    EXPECT_EQ(colours[FontColorLogNormal].b, 3);
    const std::string longKey = std::string(200, 'K') + " { 1, 2, 3, 4 }";
    EXPECT_FALSE(ParseFontColors(longKey.data(), static_cast<int>(longKey.size()), colours));
    const std::string longValue = "LOG_NORMAL { 1, 2, 3, 4" + std::string(200, ' ') + "}";
    EXPECT_FALSE(ParseFontColors(longValue.data(), static_cast<int>(longValue.size()), colours));
    // A failure keeps what was read before it.
    const std::string partial = "LOG_DEBUG { 7, 7, 7, 7 } LOG_ERROR { 1 }";
    CColor kept[FontColorCount];
    EXPECT_FALSE(ParseFontColors(partial.data(), static_cast<int>(partial.size()), kept));
    EXPECT_EQ(kept[FontColorLogDebug].r, 7);
    EXPECT_EQ(kept[FontColorLogError].r, 255);  // white until set
}

// ---- completion

TEST(ConsoleCompletion, CyclesThroughTheCommandsOfAPrefix) {
    // The prefix matches regardless of case, and a backslash is taken as a slash. The result uses
    // the command's own spelling plus a trailing space, and an empty string means no match.
    EXPECT_EQ(CompleteCommandName("/sel", "/sel"), "/SelProfile ");
    EXPECT_EQ(CompleteCommandName("\\MATCHS", "\\MATCHS"), "/MatchSingle ");
    EXPECT_EQ(CompleteCommandName("/zz", "/zz"), "");
    const std::vector<std::string> cycle = {"/SaveProfiles ", "/SelProfile ", "/SearchStart ",
                                            "/SearchStop ",   "/Spectate ",   "/SuperGPS ",
                                            "/SaveProfiles "};
    std::string input = "/s";
    // The first argument is the current input and the second the prefix. Each call moves to the
    // next command that matches the prefix and wraps back to the first after the sixth.
    for (const std::string& expected : cycle) {
        input = CompleteCommandName(input, "/s");
        EXPECT_EQ(input, expected);
    }
}

// ---- the console in a running engine

class UserConsoleTest : public ShellTest {
protected:
    // The console and font data are copied before Init reads them. The fake clock is installed
    // before the first Draw. NewLines takes the log lines written so far, so that each test sees
    // only its own.
    void SetUp() override {
        ShellTest::SetUp();
        m_base.CopySampleTree("Data/Interface/2D/UserConsole");
        m_base.CopySampleTree("Data/Interface/2D/Fonts");
        ASSERT_FALSE(HasFailure());
        g_consoleNow = 10.0;
        SetTimeSource(&ConsoleNow);
        ASSERT_EQ(m_console.Init(DefaultUserConsoleSetup()), 1);
        m_text = std::make_unique<CEngineConsoleText>(Grfx());
        ASSERT_TRUE(m_text->Load());
        m_console.SetTextOutput(m_text.get());
        NewLines();
        // The toggle counts only after one frame without it.
        m_console.Draw();
    }
    // The console is released before its text output is destroyed, because the console holds a raw
    // pointer to that output.
    void TearDown() override {
        m_console.Release();
        m_text.reset();
        SetTimeSource(nullptr);
        ShellTest::TearDown();
    }

    CInput& Input() { return *m_engine->GetServices()->input; }
    CGrfx& Grfx() { return *m_engine->GetServices()->grfx; }

    void Key(int code, bool down) {
        Input().DispatchWindowMessage(
            MakeKeyMessage(code, CInput::GetVirtualKey(code), down, !down));
    }
    // Each byte becomes one character message. Reading it as unsigned char keeps bytes above 0x7F
    // positive, so 0xC8 arrives as 200.
    void Chars(const std::string& text) {
        for (unsigned char c : text) {
            tagWindowMessage msg;
            msg.message = kWmChar;
            msg.wParam = c;
            Input().DispatchWindowMessage(msg);
        }
    }
    // One frame of the console, then the frame's input call as the main loop
    // makes it (a key's release waits for the frame after its press); the fake
    // clock moves first.
    void Frame(double seconds = 0.02) {
        // The clock moves before Draw, so each frame sees the elapsed seconds, 0.02 by default.
        g_consoleNow += seconds;
        m_console.Draw();
        m_engine->UpdateInput();
    }
    // Presses and releases a key over two frames.
    void Tap(int code) {
        Key(code, true);
        Frame();
        Key(code, false);
        Frame();
    }
    // The tap moves the clock 0.04 s and the extra frame 0.5 s. That is more than the 0.25 s slide
    // traced in SlidesOpenAndClosed, so the console ends fully open.
    void OpenFully() {
        Tap(CUserConsole::kKeyGrave);
        Frame(0.5);
        ASSERT_TRUE(m_console.IsOpen());
        ASSERT_EQ(m_console.GetOpenFraction(), 1.0f);
    }

    CUserConsole m_console;
    std::unique_ptr<CEngineConsoleText> m_text;
};

// A colour entry with three numbers makes Init return 0. The error names the path in its own
// spelling, and the background texture stays -1.
TEST_F(UserConsoleTest, InitFailsOnABadColourFileAndNamesIt) {
    m_base.WriteFile("Game/Data/Interface/2D/UserConsole/FontColors.txt", "LOG_ERROR { 1, 2, 3 }");
    CUserConsole console;
    EXPECT_EQ(console.Init(DefaultUserConsoleSetup()), 0);
    const Lines lines = NewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "@E@[CUserConsole] Could not read font colors "
              "(Data\\Interface\\2D\\UserConsole\\FontColors.txt)");
    EXPECT_EQ(console.GetBackgroundTexture(), -1);
}

// An overlay that is named but missing fails Init. With no overlay named, a second Init on the
// same console succeeds and the overlay texture stays -1.
TEST_F(UserConsoleTest, InitFailsOnAMissingOverlayButNotWithoutOne) {
    UserConsoleSetup setup = DefaultUserConsoleSetup();
    setup.overlay = "Data\\Interface\\2D\\UserConsole\\Nothing.pcx";
    CUserConsole console;
    EXPECT_EQ(console.Init(setup), 0);
    EXPECT_EQ(
        NewLines().back(),
        "@E@[CUserConsole] Could not read overlay (Data\\Interface\\2D\\UserConsole\\Nothing.pcx)");
    setup.overlay.clear();
    EXPECT_EQ(console.Init(setup), 1);
    EXPECT_EQ(console.GetOverlayTexture(), -1);
}

TEST_F(UserConsoleTest, ToggleKeysOnTheirEdges) {
    // Held since before the first frame: does not count.
    CUserConsole fresh;
    ASSERT_EQ(fresh.Init(DefaultUserConsoleSetup()), 1);
    // The grave key is already down before this console's first Draw, so there is no press edge
    // and the console stays closed.
    Key(CUserConsole::kKeyGrave, true);
    fresh.Draw();
    m_engine->UpdateInput();
    EXPECT_FALSE(fresh.IsOpen());
    fresh.Release();
    Key(CUserConsole::kKeyGrave, false);
    Frame();
    EXPECT_FALSE(m_console.IsOpen());
    // A press opens; the game's key reading is off while open.
    Key(CUserConsole::kKeyGrave, true);
    Frame();
    EXPECT_TRUE(m_console.IsOpen());
    EXPECT_EQ(Input().GetKeyReadingStatus(), 0);
    // The grave's own character never stays in the line.
    Chars("`~ ab");
    Frame();
    EXPECT_EQ(m_console.GetInput(), "ab");
    // Another press closes.
    Key(CUserConsole::kKeyGrave, false);
    Frame();
    Tap(CUserConsole::kKeyGrave);
    EXPECT_FALSE(m_console.IsOpen());
    EXPECT_EQ(Input().GetKeyReadingStatus(), 1);
    // Escape never opens a closed console ...
    Tap(CUserConsole::kKeyEscape);
    EXPECT_FALSE(m_console.IsOpen());
    // ... nor with grave held at the same time, but it closes an open one.
    Key(CUserConsole::kKeyEscape, true);
    Key(CUserConsole::kKeyGrave, true);
    Frame();
    EXPECT_FALSE(m_console.IsOpen());
    Key(CUserConsole::kKeyEscape, false);
    Key(CUserConsole::kKeyGrave, false);
    Frame();
    Tap(CUserConsole::kKeyGrave);
    EXPECT_TRUE(m_console.IsOpen());
    Tap(CUserConsole::kKeyEscape);
    EXPECT_FALSE(m_console.IsOpen());
}

TEST_F(UserConsoleTest, TypingCapBackspaceAndTab) {
    OpenFully();
    // 200 'a' and then 100 'b' make 300 characters. With the line capped at 255, it holds 200 'a'
    // and 55 'b', ending in 'b'.
    Chars(std::string(200, 'a'));
    Frame();
    Chars(std::string(100, 'b') + "\x07\xC8");
    Frame();
    EXPECT_EQ(m_console.GetInput().size(), 255u);
    EXPECT_EQ(m_console.GetInput().back(), 'b');
    Chars("\b\b");
    Frame();
    // Two backspaces leave 253 characters, and the completion prefix follows the typed line.
    EXPECT_EQ(m_console.GetInput().size(), 253u);
    EXPECT_EQ(m_console.GetCompletionPrefix(), m_console.GetInput());
    // Backspace empties the line; Tab over an empty prefix does nothing.
    Chars(std::string(253, '\b') + "\t");
    Frame();
    EXPECT_EQ(m_console.GetInput(), "");
    // Tab cycles the commands beginning with "s".
    Chars("/s");
    Frame();
    const std::vector<std::string> cycle = {"/SaveProfiles ", "/SelProfile ", "/SearchStart ",
                                            "/SearchStop ",   "/Spectate ",   "/SuperGPS ",
                                            "/SaveProfiles "};
    for (const std::string& expected : cycle) {
        Chars("\t");
        Frame();
        EXPECT_EQ(m_console.GetInput(), expected);
    }
}

TEST_F(UserConsoleTest, EnterLogsTheLineAsTextAndRunsIt) {
    OpenFully();
    const Lines opened = NewLines();  // the interface trace says it opened
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "@D@[ui] opened console");
    // The carriage return ends the line. The line is logged with the normal tag, the input is
    // cleared, and the scroll goes back to the bottom.
    Chars("/ListProfiles\r");
    Frame();
    EXPECT_EQ(m_console.GetInput(), "");
    EXPECT_EQ(m_console.GetScroll(), 0);
    Lines lines = NewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "@N@/ListProfiles");
    // A percent sign is text, never a format; a line of only the Enter does nothing.
    Chars("100%s %n sure\r\r");
    // The logged text keeps "%s" and "%n" as they are. The second Enter, on an empty line, adds no
    // log line, so the first new line is this one.
    Frame();
    lines = NewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "@N@100%s %n sure");
    // Leading spaces and lower case still run the quit command.
    Chars("  /quit\r");
    Frame();
    EXPECT_EQ(IsQuitRequested(), 1);
}

// The fraction grows by elapsed seconds / 0.25. The tap's first frame opens the console with no
// elapsed time, and its second frame adds 0.02 / 0.25 = 0.08.
TEST_F(UserConsoleTest, SlidesOpenAndClosed) {
    Tap(CUserConsole::kKeyGrave);  // opened on the first frame of the tap
    const float afterTap = m_console.GetOpenFraction();
    EXPECT_NEAR(afterTap, 0.02f / 0.25f, 1e-4);  // the first frame has no time
    Frame(0.1);
    // 0.1 s adds 0.1 / 0.25 = 0.4, so the fraction reaches 0.48. The next 0.25 s would add 1.0, so
    // it is clamped to 1.
    EXPECT_NEAR(m_console.GetOpenFraction(), afterTap + 0.4f, 1e-4);
    Frame(0.25);
    EXPECT_EQ(m_console.GetOpenFraction(), 1.0f);
    Tap(CUserConsole::kKeyGrave);
    EXPECT_FALSE(m_console.IsOpen());
    EXPECT_LT(m_console.GetOpenFraction(), 1.0f);
    EXPECT_GT(m_console.GetClock(), 0.0f);
    // Closing slides the same way: 0.3 s is more than the remaining fraction needs, so it reaches
    // 0.
    Frame(0.3);
    EXPECT_EQ(m_console.GetOpenFraction(), 0.0f);
    // Fully closed: nothing is drawn and the clock restarts at the next opening.
    Grfx().SetRecording(true);
    Frame();
    EXPECT_EQ(m_console.GetClock(), 0.0f);
    EXPECT_TRUE(Grfx().GetDrawCalls().empty());
}

TEST_F(UserConsoleTest, DrawsBackgroundOverlayAndColouredLines) {
    OpenFully();
    Log().GetTextBuffer().Clear();
    Log().Normal("plain line");
    Log().Warning("careful now");
    Log().Error("bad thing");
    Log().Debug("detail");
    // The "@" line takes row 4 without being drawn, so "last line" sits at row 5.
    Log().GetTextBuffer().Add("@");  // shorter than its tag: skipped, keeps its place
    Log().Normal("last line");
    Grfx().SetRecording(true);
    Grfx().ClearDrawCalls();
    Frame();
    const std::vector<tagDrawCall> calls = Grfx().GetDrawCalls();

    // The background over the upper half, then the overlay.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, tagDrawCall::kBlit);
    EXPECT_EQ(calls[0].texture, m_console.GetBackgroundTexture());
    EXPECT_EQ(calls[0].x, 0);
    EXPECT_EQ(calls[0].y, 0);
    EXPECT_EQ(calls[0].w, 800);
    EXPECT_EQ(calls[0].h, 300);
    EXPECT_EQ(calls[0].a, 255);
    EXPECT_EQ(calls[1].texture, m_console.GetOverlayTexture());
    EXPECT_EQ(calls[1].a, 64);  // OVERLAY_DIFFUSE alpha x fraction 1
    EXPECT_EQ(calls[1].r, 96);

    // The row height comes from the console's own text output. Two rows are kept for other uses,
    // so with a height of 14 the visible rows are 300 / 14 - 2 = 19.
    int lineHeight = 0;
    m_text->MeasureText("A", 10, nullptr, &lineHeight);
    ASSERT_GT(lineHeight, 0);
    const int visible = 300 / lineHeight - 2;
    // Six buffered lines, fewer than fit: they start at the top.
    ASSERT_GT(visible, 6);
    const int firstY = 6;
    struct Expected {
        const char* text;
        int row;
        int r, g, b;
        bool shadow;
    };
    const Expected expected[] = {
        {"plain line", 0, 220, 220, 220, true}, {"careful now", 1, 255, 210, 80, true},
        {"bad thing", 2, 255, 90, 80, true},    {"detail", 3, 140, 170, 255, false},
        {"last line", 5, 220, 220, 220, true},
    };
    // For each line, the one draw in the main colour at x 6 on its row is the main text. Every
    // other draw of the same string is a shadow, recorded as its offset from the main text. A
    // shadowed line has the eight one-pixel offsets around it. The sample file gives
    // LOG_DEBUG_SHADOW an alpha of 0, and the debug line draws no shadow.
    for (const Expected& e : expected) {
        std::vector<std::pair<int64_t, int64_t>> shadows;
        int mains = 0;
        for (const tagDrawCall& c : calls) {
            if (c.kind != tagDrawCall::kText || c.text != e.text)
                continue;
            if (c.r == e.r && c.g == e.g && c.b == e.b && c.x == 6 &&
                c.y == firstY + e.row * lineHeight) {
                ++mains;
                EXPECT_EQ(c.a, 255);
            } else {
                shadows.emplace_back(c.x - 6, c.y - (firstY + e.row * lineHeight));
            }
        }
        EXPECT_EQ(mains, 1) << e.text;
        if (e.shadow) {
            std::sort(shadows.begin(), shadows.end());
            const std::vector<std::pair<int64_t, int64_t>> ring = {
                {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
            EXPECT_EQ(shadows, ring) << e.text;
        } else {
            EXPECT_TRUE(shadows.empty()) << e.text;
        }
    }
    // The error line's shadow: LOG_ERROR_SHADOW with its own alpha.
    for (const tagDrawCall& c : calls)
        if (c.kind == tagDrawCall::kText && c.text == "bad thing" && c.x != 6) {
            EXPECT_EQ(c.r, 48);
            EXPECT_EQ(c.a, 192);
        }
    // No tag is ever drawn; the input line sits below the visible lines.
    bool inputLine = false;
    for (const tagDrawCall& c : calls) {
        if (c.kind != tagDrawCall::kText)
            continue;
        // rfind with position 0 checks only whether the text starts with "@", so no tag prefix
        // ever reaches the screen.
        EXPECT_NE(c.text.rfind("@", 0), 0u) << c.text;
        // The input line is drawn one row below the last visible row, either with or without a
        // trailing asterisk.
        if (c.x == 6 && c.y == 6 + visible * lineHeight) {
            EXPECT_TRUE(c.text == "> " || c.text == "> *") << c.text;
            inputLine = true;
        }
    }
    EXPECT_TRUE(inputLine);
}

TEST_F(UserConsoleTest, ScrollsWithPageKeys) {
    OpenFully();
    Log().GetTextBuffer().Clear();
    // 100 numbered lines fill the buffer well beyond the visible rows, so the view can scroll.
    for (int i = 0; i < 100; ++i) Log().Normal("line %03d", i);
    int lineHeight = 0;
    m_text->MeasureText("A", 10, nullptr, &lineHeight);
    const int visible = 300 / lineHeight - 2;
    const int lines = 100;

    // Records one frame and returns the text drawn at the top row, (6, 6), or an empty string if
    // nothing was drawn there.
    auto firstDrawn = [&]() {
        Grfx().SetRecording(true);
        Grfx().ClearDrawCalls();
        Frame();
        for (const tagDrawCall& c : Grfx().GetDrawCalls())
            if (c.kind == tagDrawCall::kText && c.x == 6 && c.y == 6)
                return c.text;
        return std::string();
    };
    auto lineName = [](int index) {
        char name[16];
        std::snprintf(name, sizeof name, "line %03d", index);
        return std::string(name);
    };
    EXPECT_EQ(firstDrawn(), lineName(lines - visible));
    Key(CUserConsole::kKeyPageUp, true);
    // Pressing PageUp scrolls one line.
    EXPECT_EQ(firstDrawn(), lineName(lines - visible - 1));
    EXPECT_EQ(m_console.GetScroll(), 1);
    // With PageUp still held and Shift now down, the next frame adds 8 more, giving 9.
    Key(CUserConsole::kKeyLeftShift, true);
    firstDrawn();  // held keys keep scrolling: 8 more
    EXPECT_EQ(m_console.GetScroll(), 9);
    Key(CUserConsole::kKeyPageUp, false);
    Key(CUserConsole::kKeyHome, true);
    EXPECT_EQ(firstDrawn(), "line 000");
    EXPECT_EQ(m_console.GetScroll(), lines - visible);
    Key(CUserConsole::kKeyHome, false);
    Key(CUserConsole::kKeyPageUp, true);
    firstDrawn();
    EXPECT_EQ(m_console.GetScroll(), lines - visible);  // never beyond the oldest
    Key(CUserConsole::kKeyPageUp, false);
    // PageDown goes 8 back toward the bottom while Shift is still held.
    Key(CUserConsole::kKeyPageDown, true);
    firstDrawn();
    EXPECT_EQ(m_console.GetScroll(), lines - visible - 8);
    Key(CUserConsole::kKeyPageDown, false);
    // End returns to the bottom, scroll 0.
    Key(CUserConsole::kKeyEnd, true);
    firstDrawn();
    EXPECT_EQ(m_console.GetScroll(), 0);
}

}  // namespace

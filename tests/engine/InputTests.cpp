// Keyboard and mouse state from window messages, key capture and names, the
// message queue, the input-script replay and terminal lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/PresentFixture.h"

using present_test::Engine;
using present_test::g_now;
using present_test::g_pumped;

namespace {

void Key(CInput* in, int code, bool down) {
    in->DispatchWindowMessage(MakeKeyMessage(code, CInput::GetVirtualKey(code), down, false));
}

tagWindowMessage Mouse(uint32_t message, int x, int y, int wheel = 0) {
    tagWindowMessage m;
    m.message = message;
    m.lParam = MakeMouseLParam(x, y);
    m.wParam = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(wheel))) << 16;
    return m;
}

// Standard input replaced by a pipe while the object lives (given back however
// the test ends): what Type writes reads as typed on the terminal.
class StdinPipe {
public:
    StdinPipe() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_saved = dup(STDIN_FILENO);
        if (m_saved < 0 || dup2(fds[0], STDIN_FILENO) != STDIN_FILENO) {
            close(fds[1]);
            fds[1] = -1;
        }
        close(fds[0]);
        m_write = fds[1];
    }
    ~StdinPipe() {
        CloseWriteEnd();
        if (m_saved >= 0) {
            dup2(m_saved, STDIN_FILENO);
            close(m_saved);
        }
    }
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

    bool Ok() const { return m_write >= 0; }
    // Whether all of text went into the pipe.
    bool Type(const char* text) {
        const size_t n = std::strlen(text);
        return m_write >= 0 && write(m_write, text, n) == static_cast<ssize_t>(n);
    }
    // The end of input, as when the terminal closes.
    void CloseWriteEnd() {
        if (m_write >= 0)
            close(m_write);
        m_write = -1;
    }

private:
    int m_saved = -1;
    int m_write = -1;
};

}  // namespace

class Input : public Engine {
protected:
    void SetUp() override {}
};

TEST_F(Input, KeyStateFromMessagesIncludingExtendedKeysAndTheMouse) {
    Start();
    Key(input, 0x1E, true);  // A
    Key(input, 0xC8, true);  // Up (extended)
    EXPECT_EQ(input->KeyRead(0x1E), 1);
    EXPECT_EQ(input->KeyRead(0xC8), 1);
    EXPECT_EQ(input->KeyRead(0x48), 0);  // keypad 8 shares the scan code without the extension
    m_engine->UpdateInput();
    Key(input, 0x1E, false);
    EXPECT_EQ(input->KeyRead(0x1E), 0);

    input->SetKeyReadingStatus(0);
    EXPECT_EQ(input->KeyRead(0xC8), 0);
    EXPECT_EQ(input->GetKeyReadingStatus(), 0);
    input->SetKeyReadingStatus(1);
    EXPECT_EQ(input->KeyRead(0xC8), 1);
    EXPECT_EQ(input->KeyRead(-1), 0);
    EXPECT_EQ(input->KeyRead(256), 0);

    // Motion and wheel count per input frame.
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 100, 100));
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 110, 95));
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 130, 90));
    input->DispatchWindowMessage(Mouse(kWmMouseWheel, 130, 90, -240));
    input->DispatchWindowMessage(Mouse(kWmLButtonDown, 131, 90));
    input->DispatchWindowMessage(Mouse(kWmRButtonDown, 131, 90));
    input->DispatchWindowMessage(Mouse(kWmRButtonUp, 131, 90));
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 0);  // not before the frame's input call
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 31);
    EXPECT_EQ(input->KeyRead(kKeyMouseY), -10);
    EXPECT_EQ(input->KeyRead(kKeyMouseWheel), -240);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 1);
    EXPECT_EQ(input->KeyRead(kKeyMouseRight), 0);
    int x = 0, y = 0;
    input->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 131);
    EXPECT_EQ(y, 90);
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 0);
    EXPECT_EQ(input->KeyRead(kKeyMouseWheel), 0);

    input->ClearKeyMap();
    EXPECT_EQ(input->KeyRead(0xC8), 0);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 0);
}

// A tap that goes down and up within one frame's messages (a slow frame, a
// quick finger) reads as down for that frame and up from the next; pressed
// again in the same frame it stays down.
TEST_F(Input, ATapWithinOneFrameIsReadForThatFrame) {
    Start();
    Key(input, 0x29, true);  // the grave key
    Key(input, 0x29, false);
    input->DispatchWindowMessage(Mouse(kWmLButtonDown, 10, 10));
    input->DispatchWindowMessage(Mouse(kWmLButtonUp, 10, 10));
    Key(input, 0x1E, true);
    Key(input, 0x1E, false);
    Key(input, 0x1E, true);
    EXPECT_EQ(input->KeyRead(0x29), 1);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 1);
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x29), 0);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 0);
    EXPECT_EQ(input->KeyRead(0x1E), 1);
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x1E), 1);  // still held
    Key(input, 0x29, true);
    Key(input, 0x29, false);
    input->ClearKeyMap();
    EXPECT_EQ(input->KeyRead(0x29), 0);
    EXPECT_EQ(input->KeyRead(0x1E), 0);
}

// The input script's mouse and a window's pointer are two mice: each one's
// motion counts from its own last position, so where the window's pointer lies
// turns nothing when the script moves its mouse; the position is the one that
// moved last.
TEST_F(Input, TheScriptsMouseAndTheWindowsPointerMoveEachFromItsOwnPlace) {
    Start();
    int window = 0;
    const auto fromWindow = [&](int x, int y) {
        tagWindowMessage m = Mouse(kWmMouseMove, x, y);
        m.window = &window;
        input->DispatchWindowMessage(m);
    };
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 400, 300));  // the script's
    fromWindow(90, 400);  // the pointer, first seen: no motion
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 340, 300));
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), -60);
    EXPECT_EQ(input->KeyRead(kKeyMouseY), 0);
    fromWindow(100, 395);
    input->DispatchWindowMessage(Mouse(kWmLButtonDown, 338, 303));  // the script's button
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 10 - 2);
    EXPECT_EQ(input->KeyRead(kKeyMouseY), -5 + 3);
    int x = 0, y = 0;
    input->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 338);
    EXPECT_EQ(y, 303);
}

// A captured mouse's motion reaches the axes however far it goes, and moves
// no pointer; without a window the wish to hold the mouse is only kept.
TEST_F(Input, CapturedMotionReachesTheAxesAndLeavesThePosition) {
    Start();
    input->DispatchWindowMessage(Mouse(kWmMouseMove, 200, 150));
    m_engine->UpdateInput();
    tagWindowMessage motion;
    motion.message = kWmMouseMotion;
    for (const auto& [dx, dy] : {std::pair{30000, -7}, std::pair{30000, 2}, std::pair{-1, 0}}) {
        motion.lParam = MakeMotionLParam(dx, dy);
        EXPECT_EQ(MotionX(motion), dx);
        EXPECT_EQ(MotionY(motion), dy);
        EXPECT_EQ(input->DispatchWindowMessage(motion), 1);
    }
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 32767);  // cut to the axis' range
    EXPECT_EQ(input->KeyRead(kKeyMouseY), -5);
    int x = 0, y = 0;
    input->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);

    EXPECT_EQ(input->GetMouseCapture(), 0);
    input->SetMouseCapture(1);
    EXPECT_EQ(input->GetMouseCapture(), 1);
    EXPECT_EQ(input->IsMouseCaptured(), 0);
    input->SetMouseCapture(0);
    EXPECT_EQ(input->GetMouseCapture(), 0);
}

// A change of video mode keeps the mouse where it was on the picture: the
// position scales to the new mode without any motion on the axes, the game
// hears of it as a mouse move, and the script's next click lands there.
TEST_F(Input, AModeChangeKeepsThePointersPlaceOnThePicture) {
    Start(640, 480);
    UseFakeClock(50.0);
    ASSERT_TRUE(input->GetFrontEnd().SetScript("0 move 300 282\n0.5 press MOUSE_LEFT\n"));
    m_engine->UpdateInput();
    struct Change {
        int width, height, x, y;
        bool told;  // a mouse move reached the game
    };
    // A mode of the same size moves nothing and says nothing.
    for (const Change& c : {Change{1024, 768, 480, 451, true}, Change{640, 480, 300, 282, true},
                            Change{640, 480, 300, 282, false}, Change{64, 48, 30, 28, true}}) {
        g_pumped.clear();
        ASSERT_EQ(grfx->SetVideoMode(c.width, c.height, 32, 0.5f, 0, 0, 0), 1);
        m_engine->UpdateInput();
        int x = 0, y = 0;
        input->GetMousePosition(&x, &y);
        EXPECT_EQ(x, c.x) << c.width;
        EXPECT_EQ(y, c.y) << c.width;
        EXPECT_EQ(input->KeyRead(kKeyMouseX), 0) << c.width;
        EXPECT_EQ(input->KeyRead(kKeyMouseY), 0) << c.width;
        ASSERT_EQ(g_pumped.size(), c.told ? 1u : 0u) << c.width;
        if (c.told) {
            EXPECT_EQ(g_pumped[0].message, kWmMouseMove);
            EXPECT_EQ(MouseX(g_pumped[0]), c.x);
            EXPECT_EQ(MouseY(g_pumped[0]), c.y);
        }
    }
    g_pumped.clear();
    g_now += 0.5;
    m_engine->UpdateInput();
    ASSERT_EQ(g_pumped.size(), 1u);
    EXPECT_EQ(g_pumped[0].message, kWmLButtonDown);
    EXPECT_EQ(MouseX(g_pumped[0]), 30);
    EXPECT_EQ(MouseY(g_pumped[0]), 28);
}

TEST_F(Input, TypedCharactersAreReadOnceAndBounded) {
    Start();
    for (const char* p = "hi %s"; *p; ++p) {
        tagWindowMessage m;
        m.message = kWmChar;
        m.wParam = static_cast<uint8_t>(*p);
        input->DispatchWindowMessage(m);
    }
    EXPECT_STREQ(input->CharRead(), "hi %s");
    EXPECT_STREQ(input->CharRead(), "");
    for (int i = 0; i < 400; ++i) {
        tagWindowMessage m;
        m.message = kWmChar;
        m.wParam = 'x';
        input->DispatchWindowMessage(m);
    }
    EXPECT_EQ(std::strlen(input->CharRead()), 255u);
    tagWindowMessage m;
    m.message = kWmChar;
    m.wParam = 'q';
    input->DispatchWindowMessage(m);
    input->ClearChars();
    EXPECT_STREQ(input->CharRead(), "");
}

TEST_F(Input, CaptureKeyReportsFreshPressesOnly) {
    Start();
    Key(input, 0x1C, true);  // the Enter that starts a capture...
    m_engine->UpdateInput();
    EXPECT_EQ(input->CaptureKey(), -1);  // ...is stale for the first call
    m_engine->UpdateInput();
    EXPECT_EQ(input->CaptureKey(), -1);  // nothing new
    Key(input, 0x1C, false);
    Key(input, 0x30, true);  // B
    Key(input, 0x30, true);  // held: no second press
    Key(input, 0x2E, true);  // C, later in the same frame
    m_engine->UpdateInput();
    EXPECT_EQ(input->CaptureKey(), 0x30);
    EXPECT_EQ(input->CaptureKey(), -1);
    input->DispatchWindowMessage(Mouse(kWmLButtonDown, 1, 1));
    m_engine->UpdateInput();
    EXPECT_EQ(input->CaptureKey(), kKeyMouseLeft);
}

TEST(WindowMessageQueue, IsBoundedAndFirstInFirstOut) {
    CWindowMessageQueue q;
    for (size_t i = 0; i < CWindowMessageQueue::kCapacity; ++i) {
        tagWindowMessage m;
        m.message = kWmChar;
        m.wParam = i;
        ASSERT_TRUE(q.Post(m));
    }
    EXPECT_FALSE(q.Post(tagWindowMessage{}));
    EXPECT_EQ(q.Dropped(), 1u);
    tagWindowMessage m;
    ASSERT_TRUE(q.Peek(&m, false));
    EXPECT_EQ(m.wParam, 0u);
    ASSERT_TRUE(q.Peek(&m, true));
    ASSERT_TRUE(q.Peek(&m, true));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(q.Size(), CWindowMessageQueue::kCapacity - 2);
}

TEST(InputNames, KeyNamesAndCodesRoundTrip) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{1, "ESCAPE"},        {0x1C, "ENTER"},      {0x1D, "LEFT_CTRL"},
                          {0x9D, "RIGHT_CTRL"}, {0x29, "GRAVE"},      {0x39, "SPACE"},
                          {0x44, "F10"},        {0x58, "F12"},        {0xC8, "UP"},
                          {0xD0, "DOWN"},       {0xC9, "PAGE_UP"},    {0x11, "W"},
                          {0x02, "1"},          {0xF0, "MOUSE_LEFT"}, {0xF6, "MOUSE_WHEEL"}};
    TempBase base;
    CZelvo* z = CreateZelvo("t", "Game", nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(z, nullptr);
    CInput* in = z->GetServices()->input;
    for (const Case& c : cases) {
        EXPECT_STREQ(in->GetKeyString(c.code), c.name) << c.code;
        EXPECT_EQ(CInput::GetKeyCode(c.name), c.code) << c.name;
    }
    EXPECT_EQ(in->GetKeyString(0x54), nullptr);
    EXPECT_EQ(in->GetKeyString(-1), nullptr);
    EXPECT_EQ(in->GetKeyString(1000), nullptr);
    EXPECT_EQ(CInput::GetKeyCode("escape"), 1);
    EXPECT_EQ(CInput::GetKeyCode("0x1C"), 0x1C);
    EXPECT_EQ(CInput::GetKeyCode("28"), 28);
    EXPECT_EQ(CInput::GetKeyCode("300"), -1);
    EXPECT_EQ(CInput::GetKeyCode("NOPE"), -1);
    EXPECT_EQ(CInput::GetVirtualKey(0x1C), 13);
    EXPECT_EQ(CInput::GetVirtualKey(1), 27);
    EXPECT_EQ(CInput::GetVirtualKey(0xD3), 46);
    EXPECT_EQ(CInput::GetVirtualKey(0x1E), 'A');
    DestroyZelvo(z);
}

TEST_F(Input, ScriptReplayedOverFramesGivesStatesCharactersAndMessagesInOrder) {
    Start(320, 240);
    UseFakeClock(50.0);
    ASSERT_TRUE(
        input->GetFrontEnd().SetScript("# a short session\n"
                                       "0.0 down W\n"
                                       "0.0 text hi\n"
                                       "0.5 move 100 120\n"
                                       "0.5 down mouse_left\n"
                                       "1.0 up w\n"
                                       "1.0 press F10\n"
                                       "1.0 move 90 100\n"
                                       "1.5 wheel 120\n"
                                       "1.5 up MOUSE_LEFT\n"
                                       "2.0 line /MatchSingle -Location:Kansas\n"
                                       "2.0 quit 3\n"));

    m_engine->UpdateInput();  // t = 0 (the replay starts here)
    EXPECT_EQ(input->KeyRead(0x11), 1);
    EXPECT_STREQ(input->CharRead(), "hi");
    ASSERT_EQ(g_pumped.size(), 3u);
    EXPECT_EQ(g_pumped[0].message, kWmKeyDown);
    EXPECT_EQ(g_pumped[0].wParam, static_cast<uint64_t>('W'));
    EXPECT_EQ(KeyMessageScanCode(g_pumped[0]), 0x11);
    EXPECT_EQ(g_pumped[1].message, kWmChar);
    EXPECT_EQ(g_pumped[1].wParam, static_cast<uint64_t>('h'));
    EXPECT_EQ(g_pumped[2].wParam, static_cast<uint64_t>('i'));

    g_now += 0.25;
    m_engine->UpdateInput();
    EXPECT_EQ(g_pumped.size(), 3u);  // nothing due

    g_now += 0.25;  // t = 0.5
    m_engine->UpdateInput();
    ASSERT_EQ(g_pumped.size(), 5u);
    EXPECT_EQ(g_pumped[3].message, kWmMouseMove);
    EXPECT_EQ(MouseX(g_pumped[3]), 100);
    EXPECT_EQ(MouseY(g_pumped[3]), 120);
    EXPECT_EQ(g_pumped[4].message, kWmLButtonDown);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 1);

    g_now += 0.5;  // t = 1.0
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x11), 0);
    EXPECT_EQ(input->KeyRead(0x44), 1);  // F10 held for this frame
    EXPECT_EQ(input->KeyRead(kKeyMouseX), -10);
    EXPECT_EQ(input->KeyRead(kKeyMouseY), -20);
    ASSERT_EQ(g_pumped.size(), 8u);
    EXPECT_EQ(g_pumped[5].message, kWmKeyUp);
    EXPECT_EQ(g_pumped[6].message, kWmKeyDown);
    EXPECT_EQ(g_pumped[6].wParam, 0x79u);  // VK_F10
    EXPECT_EQ(g_pumped[7].message, kWmMouseMove);

    g_now += 0.5;  // t = 1.5: F10 released, wheel, button up
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x44), 0);
    EXPECT_EQ(input->KeyRead(kKeyMouseWheel), 120);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 0);
    ASSERT_EQ(g_pumped.size(), 11u);
    EXPECT_EQ(g_pumped[8].message, kWmKeyUp);
    EXPECT_EQ(g_pumped[9].message, kWmMouseWheel);
    EXPECT_EQ(WheelDelta(g_pumped[9]), 120);
    EXPECT_EQ(g_pumped[10].message, kWmLButtonUp);
    EXPECT_EQ(m_engine->IsCloseRequested(), 0);

    g_now += 0.5;  // t = 2.0: a terminal line and the quit message
    m_engine->UpdateInput();
    char line[64];
    ASSERT_EQ(input->TakeTerminalLine(line, sizeof(line)), 1);
    EXPECT_STREQ(line, "/MatchSingle -Location:Kansas");
    EXPECT_EQ(input->TakeTerminalLine(line, sizeof(line)), 0);
    EXPECT_EQ(g_pumped.back().message, kWmQuit);
    EXPECT_EQ(m_engine->IsCloseRequested(), 1);
    EXPECT_EQ(m_engine->GetQuitCode(), 3);
    EXPECT_TRUE(input->GetFrontEnd().ScriptFinished());
}

TEST_F(Input, ScriptFileChosenByOptionAndCloseRequest) {
    base.WriteFile("demo.txt", "0 close\n");
    const tagFrontEndOptions o =
        ParseFrontEndOptions("quarrow.exe -InputScript:demo.txt -TerminalInput:0");
    EXPECT_EQ(o.inputScript, "demo.txt");
    EXPECT_EQ(o.terminal, 0);
    Start(64, 48, false, "demo.txt");
    EXPECT_EQ(m_engine->IsCloseRequested(), 0);
    m_engine->UpdateInput();
    EXPECT_EQ(m_engine->IsCloseRequested(), 1);
    EXPECT_EQ(m_engine->GetQuitCode(), 0);
}

// A driver starts each part of a script when it sees the game ready for it: the
// replay holds on a wait, however long, until its line is typed; the events after
// it keep their spacing from that moment, and the other typed lines still reach
// the console.
TEST_F(Input, AWaitHoldsTheScriptUntilItsLineIsTyped) {
    StdinPipe terminal;
    ASSERT_TRUE(terminal.Ok());
    UseFakeClock(10.0);
    Start(64, 48, false, "", 1);
    ASSERT_TRUE(
        input->GetFrontEnd().SetScript("0 down W\n"
                                       "1 wait ride on\n"
                                       "1 up W\n"
                                       "1.5 down A\n"));
    m_engine->UpdateInput();  // t = 0
    EXPECT_EQ(input->KeyRead(0x11), 1);

    g_now += 60.0;  // long past the wait, nothing typed: the replay holds
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x11), 1);
    EXPECT_EQ(input->KeyRead(0x1E), 0);
    ASSERT_TRUE(terminal.Type("ride\nride on\n"));
    g_now += 0.1;
    m_engine->UpdateInput();  // the line came: the events due at the wait's time go
    EXPECT_EQ(input->KeyRead(0x11), 0);
    EXPECT_EQ(input->KeyRead(0x1E), 0);
    char line[16];
    ASSERT_EQ(input->TakeTerminalLine(line, sizeof(line)), 1);
    EXPECT_STREQ(line, "ride");  // not the awaited line: the console's
    EXPECT_EQ(input->TakeTerminalLine(line, sizeof(line)), 0);
    g_now += 0.4;
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x1E), 0);
    g_now += 0.1;  // half a second after the line
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x1E), 1);
    EXPECT_TRUE(input->GetFrontEnd().ScriptFinished());
}

// A driver that sees the game ready before the replay reaches the wait types its
// line early: the line is kept for that wait (never run as a console line), the
// wait then holds nothing, and the events after it keep their times. Each wait
// keeps one line: a copy beyond the waits ahead, a script's own line of the same
// text, and lines no wait ahead reads are the console's, in the order they came.
// A new script without the wait gives a kept line back to the console.
TEST_F(Input, ALineTypedBeforeItsWaitIsKeptForIt) {
    StdinPipe terminal;
    ASSERT_TRUE(terminal.Ok());
    UseFakeClock(10.0);
    Start(64, 48, false, "", 1);
    ASSERT_TRUE(
        input->GetFrontEnd().SetScript("0 line dead\n"
                                       "1 wait dead\n"
                                       "1.5 down W\n"
                                       "2 wait go\n"
                                       "2 down A\n"));
    ASSERT_TRUE(terminal.Type("dead\nhello\ndead\n"));
    m_engine->UpdateInput();  // t = 0: the lines came before the wait was reached
    char line[16];
    std::vector<std::string> console;
    while (input->TakeTerminalLine(line, sizeof(line)) == 1) console.push_back(line);
    EXPECT_EQ(console, (std::vector<std::string>{"hello", "dead", "dead"}))
        << "the first typed \"dead\" is the wait's; the second and the script's own go on";

    g_now += 1.2;  // t = 1.2, a late frame: the wait finds its line at once
    m_engine->UpdateInput();
    EXPECT_EQ(input->TakeTerminalLine(line, sizeof(line)), 0);
    EXPECT_EQ(input->KeyRead(0x11), 0);
    g_now += 0.3;  // t = 1.5: the wait held nothing, so the late frame cost no time
    m_engine->UpdateInput();
    EXPECT_EQ(input->KeyRead(0x11), 1);

    ASSERT_TRUE(terminal.Type("go\n"));
    m_engine->UpdateInput();
    EXPECT_EQ(input->TakeTerminalLine(line, sizeof(line)), 0) << "kept for the wait at 2";
    ASSERT_TRUE(input->GetFrontEnd().SetScript("5 down S\n"));
    ASSERT_EQ(input->TakeTerminalLine(line, sizeof(line)), 1);
    EXPECT_STREQ(line, "go");
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 down\n", "line 1: unknown key"},
        {"0 down NOPE\n", "line 1: unknown key"},
        {"0 down MOUSE_X\n", "line 1: unknown key"},
        {"x down A\n", "line 1: bad time"},
        {"-1 down A\n", "line 1: bad time"},
        {"nan down A\n", "line 1: bad time"},
        {"1 down A\n0.5 up A\n", "line 2: time goes backwards"},
        {"0 jump\n", "line 1: unknown event"},
        {"0 char 0\n", "line 1: bad character code"},
        {"0 char 256\n", "line 1: bad character code"},
        {"0 move 10\n", "line 1: bad mouse position"},
        {"0 move -1 5\n", "line 1: bad mouse position"},
        {"0 wheel 99999\n", "line 1: bad wheel turn"},
        {"0 down A B\n", "line 1: unexpected text after the event"},
        {"# fine\n\n  0 text \n", "line 3: text without characters"},
        {"0 quit x\n", "line 1: bad exit code"},
        {"0 wait\n", "line 1: wait without a line"},
    };
    for (const Case& c : cases) {
        std::vector<tagScriptEvent> events;
        std::string why;
        EXPECT_FALSE(ParseInputScript(c.text, &events, &why)) << c.text;
        EXPECT_EQ(why, c.error) << c.text;
    }
    std::vector<tagScriptEvent> events;
    ASSERT_TRUE(ParseInputScript(
        "0 down 0x1C\r\n  # note\n1.5 char 0x61\n2 line  two  blanks\n2 wait go on\n", &events,
        nullptr));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, 0x1C);
    EXPECT_EQ(events[1].code, 0x61);
    EXPECT_DOUBLE_EQ(events[1].time, 1.5);
    EXPECT_EQ(events[2].text, " two  blanks");
    EXPECT_EQ(events[3].kind, tagScriptEvent::kWait);
    EXPECT_EQ(events[3].text, "go on");
}

TEST_F(Input, TerminalLinesAreReadWithoutBlocking) {
    StdinPipe terminal;
    ASSERT_TRUE(terminal.Ok());

    tagFrontEndOptions o;
    o.terminal = 1;
    SetFrontEndOptions(o);
    tagSetupData setup;
    CZelvo* z = CreateZelvo("t", "Game", nullptr, nullptr, nullptr, 0, &setup);
    ASSERT_NE(z, nullptr);
    CInput* in = z->GetServices()->input;
    char line[16];
    z->UpdateInput();  // nothing typed yet: returns at once
    EXPECT_EQ(in->TakeTerminalLine(line, sizeof(line)), 0);

    ASSERT_TRUE(terminal.Type("/quit\r\nhello wor"));
    z->UpdateInput();
    ASSERT_EQ(in->TakeTerminalLine(line, sizeof(line)), 1);
    EXPECT_STREQ(line, "/quit");
    EXPECT_EQ(in->TakeTerminalLine(line, sizeof(line)), 0);  // the second line is unfinished
    ASSERT_TRUE(terminal.Type("ld, this line is longer than the buffer\n"));
    terminal.CloseWriteEnd();  // end of input: a pipe that runs dry does not close the window
    z->UpdateInput();
    ASSERT_EQ(in->TakeTerminalLine(line, sizeof(line)), 1);
    EXPECT_STREQ(line, "hello world, th");  // cut to the buffer
    EXPECT_EQ(z->IsCloseRequested(), 0);
    EXPECT_FALSE(in->GetFrontEnd().TerminalEnabled());

    DestroyZelvo(z);
}

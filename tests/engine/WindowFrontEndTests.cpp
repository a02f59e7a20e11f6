// The windowed front-end on SDL's dummy video driver: the key table, SDL's events
// as the headless front-end's messages, the window's pixels against the
// framebuffer, the scaling with the aspect kept, the close button, the focus
// loss, mode changes, and when a window opens at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/detail/SdlInput.h"
#include "engine/gfx/detail/WindowPresenter.h"
#include "tests/engine/WindowFixture.h"

using present_test::g_pumped;
using window_test::ScopedEnvironment;
using window_test::WindowEngine;

namespace {

struct Message {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    bool operator==(const Message&) const = default;
};

std::vector<Message> Pumped() {
    std::vector<Message> out;
    for (const tagWindowMessage& m : g_pumped) out.push_back({m.message, m.wParam, m.lParam});
    return out;
}

void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushText(const char* utf8) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushMotion(int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushWheel(int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

}  // namespace

TEST(SdlKeys, TheTableGivesEveryNamedKeyFromOneScancode) {
    size_t count = 0;
    const tagSdlKey* table = GetSdlKeyTable(&count);
    std::set<int> codes, scancodes;
    for (size_t i = 0; i < count; ++i) {
        const tagSdlKey& k = table[i];
        SCOPED_TRACE(SDL_GetScancodeName(k.sdl));
        EXPECT_TRUE(codes.insert(k.code).second) << "engine key twice";
        EXPECT_TRUE(scancodes.insert(k.sdl).second) << "SDL key twice";
        EXPECT_NE(CInput::GetVirtualKey(k.code), 0) << "a key the engine does not name";
        EXPECT_EQ(EngineKeyOfScancode(k.sdl), k.code);
    }
    // Every key the engine names, the mouse's own codes aside, has its SDL key.
    for (int code = 1; code < kKeyMouseLeft; ++code) {
        if (CInput::GetVirtualKey(code) != 0) {
            EXPECT_EQ(codes.count(code), 1u) << "engine key " << code;
        }
    }
    EXPECT_EQ(EngineKeyOfScancode(SDL_SCANCODE_NONUSBACKSLASH), 0);
}

TEST(SdlKeys, TypedTextBecomesWindows1252Bytes) {
    struct Case {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"abc", "abc"},
        {"h\xC3\xA9!", "h\xE9!"},          // e acute
        {"\xE2\x82\xAC", "\x80"},          // euro sign
        {"\xE2\x80\x94", "\x97"},          // em dash
        {"\xE6\x97\xA5x", "x"},            // a character 1252 has not: left out
        {"\xA9\xC3(y", "(y"},              // not UTF-8: left out
        {"\xF0\x9F\x98\x80z", "z"},        // four bytes
    };
    for (const Case& c : cases) {
        std::string out;
        AppendWindows1252(c.utf8, &out);
        EXPECT_EQ(out, c.bytes) << c.utf8;
    }
}

TEST(WindowPresenter, FitKeepsTheAspectCentred) {
    struct Case {
        int pw, ph, ww, wh;
        tagFitRect fit;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        {800, 600, 1920, 1080, {240, 0, 1440, 1080}},   // bars left and right
        {800, 600, 1024, 1000, {0, 116, 1024, 768}},    // bars above and below
        {1024, 768, 1280, 720, {160, 0, 960, 720}},
        {640, 480, 641, 480, {0, 0, 640, 480}},         // the odd pixel right
        {800, 600, 0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const tagFitRect r = FitPicture(c.pw, c.ph, c.ww, c.wh);
        EXPECT_EQ(r.x, c.fit.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(r.y, c.fit.y) << c.ww << "x" << c.wh;
        EXPECT_EQ(r.w, c.fit.w) << c.ww << "x" << c.wh;
        EXPECT_EQ(r.h, c.fit.h) << c.ww << "x" << c.wh;
    }
}

// A captured mouse's motion in window pixels becomes mouse-motion messages in
// picture pixels (a picture shown 1.5 times its size here), the fractions
// carried on; its buttons press where the pointer was left; let go, motion moves
// the pointer again.
TEST(SdlMouse, CapturedMotionIsPostedInPicturePixels) {
    CSdlEventTranslator events(
        [](int wx, int wy, int* px, int* py) {
            *px = wx * 2 / 3;
            *py = wy * 2 / 3;
            return true;
        },
        [](double* across, double* down) { *across = *down = 2.0 / 3.0; });
    auto motion = [](int x, int y, int xrel, int yrel) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        return e;
    };
    std::vector<tagWindowMessage> out;
    ASSERT_TRUE(events.Translate(motion(300, 150, 0, 0), &out));
    events.SetCaptured(true);
    struct Case {
        int xrel, yrel;
        bool posted;
        int dx, dy;
    };
    const Case cases[] = {
        {3, -3, true, 2, -2},      // whole pixels
        {1, 1, false, 0, 0},       // two thirds of a pixel wait
        {1, 1, true, 1, 1},        // and make one with the next third
        {3000, 0, true, 2000, 0},  // far past any edge
        {-4, 0, true, -2, 0},      // -2 and a third (a third was left): the third waits
        {-1, 0, true, -1, 0},
    };
    for (const Case& c : cases) {
        out.clear();
        ASSERT_TRUE(events.Translate(motion(0, 0, c.xrel, c.yrel), &out));
        ASSERT_EQ(out.size(), c.posted ? 1u : 0u) << c.xrel;
        if (!c.posted)
            continue;
        EXPECT_EQ(out[0].message, kWmMouseMotion);
        EXPECT_EQ(MotionX(out[0]), c.dx) << c.xrel;
        EXPECT_EQ(MotionY(out[0]), c.dy) << c.yrel;
    }
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 5;
    click.button.y = 5;
    out.clear();
    ASSERT_TRUE(events.Translate(click, &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, kWmLButtonDown);
    EXPECT_EQ(MouseX(out[0]), 200);
    EXPECT_EQ(MouseY(out[0]), 100);

    events.SetCaptured(false);
    out.clear();
    ASSERT_TRUE(events.Translate(motion(30, 60, 7, 7), &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, kWmMouseMove);
    EXPECT_EQ(MouseX(out[0]), 20);
    EXPECT_EQ(MouseY(out[0]), 40);
}

class Window : public WindowEngine {};

TEST_F(Window, SdlEventsReachTheGameAsTheHeadlessScriptsMessages) {
    StartWindow(320, 200);
    UseFakeClock(10.0);
    input->Update();
    g_pumped.clear();

    // The headless way: a script of every key down and up, text and the mouse.
    size_t count = 0;
    const tagSdlKey* table = GetSdlKeyTable(&count);
    std::string script;
    for (size_t i = 0; i < count; ++i)
        script += std::string("0 down ") + input->GetKeyString(table[i].code) + "\n";
    for (size_t i = 0; i < count; ++i)
        script += std::string("0 up ") + input->GetKeyString(table[i].code) + "\n";
    script += "0 text h\xE9!\n0 move 10 20\n0 down MOUSE_LEFT\n0 up MOUSE_LEFT\n";
    script += "0 down MOUSE_RIGHT\n0 up MOUSE_RIGHT\n0 wheel 120\n0 wheel -240\n";
    ASSERT_TRUE(input->GetFrontEnd().SetScript(script));
    input->Update();
    std::vector<Message> expected;
    for (const Message& m : Pumped()) {
        expected.push_back(m);
        // A window also gives the control characters of Enter, Backspace, Tab
        // and Escape when they go down.
        const int code = KeyMessageScanCode({nullptr, m.message, m.wParam, m.lParam, 0});
        if (m.message == kWmKeyDown) {
            const int c = code == 0x1C || code == 0x9C ? 13 : code == 0x0E ? 8 : code == 0x0F ? 9
                          : code == 0x01                ? 27
                                                        : 0;
            if (c)
                expected.push_back({kWmChar, static_cast<uint64_t>(c), 1});
        }
    }
    g_pumped.clear();

    // The window's way: the same through SDL's event queue.
    for (size_t i = 0; i < count; ++i) PushKey(table[i].sdl, true);
    for (size_t i = 0; i < count; ++i) PushKey(table[i].sdl, false);
    PushText("h\xC3\xA9!");
    PushMotion(10, 20);
    PushButton(SDL_BUTTON_LEFT, true, 10, 20);
    PushButton(SDL_BUTTON_LEFT, false, 10, 20);
    PushButton(SDL_BUTTON_RIGHT, true, 10, 20);
    PushButton(SDL_BUTTON_RIGHT, false, 10, 20);
    PushWheel(1);
    PushWheel(-2);
    // A release in the frame of its press waits for the next frame, with what
    // follows it: the same messages, over a few frames.
    for (int frame = 0; frame < 8; ++frame) input->Update();
    EXPECT_EQ(Pumped(), expected);
    EXPECT_GT(expected.size(), 2 * count);
}

TEST_F(Window, ShowsTheFramebufferPixelForPixel) {
    StartWindow(160, 120);
    grfx->FillScreen(0, 1, 20, 40, 60);
    tagRect r{10, 10, 50, 30};
    grfx->FillRect(&r, 1, 200, 30, 10, 255);
    grfx->DrawLine(0, 119, 159, 0, 250, 250, 0, 255);
    grfx->Blit2D(-1, 100, 60, 40, 40, 128, 1, 0, 90, 250, 0, nullptr, 0, 0, 0, 0, 0);
    grfx->ShowVirtualScreen();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadWindowPixels(&pixels, &w, &h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(pixels == grfx->GetFramebuffer()) << "the window differs from the framebuffer";

    // Through a brighter gamma the window shows the presented image.
    grfx->SetGamma(1.0f);
    grfx->ShowVirtualScreen();
    ASSERT_TRUE(window->ReadWindowPixels(&pixels, &w, &h));
    EXPECT_TRUE(pixels == grfx->GetPresentedImage());
    EXPECT_FALSE(pixels == grfx->GetFramebuffer());
}

TEST_F(Window, ScalesThePictureWithItsAspectKept) {
    StartWindow(64, 48);
    grfx->FillScreen(0, 1, 0, 0, 255);
    tagRect left{0, 0, 32, 48};
    grfx->FillRect(&left, 1, 255, 0, 0, 255);
    SDL_SetWindowSize(window->GetWindow(), 228, 96);  // twice the size, 50 px more each side
    input->Update();  // the window hears of its new size
    grfx->ShowVirtualScreen();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadWindowPixels(&pixels, &w, &h));
    ASSERT_EQ(w, 228);
    ASSERT_EQ(h, 96);
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(10, 48), (std::vector<int>{0, 0, 0}));    // the bar on the left
    EXPECT_EQ(at(220, 48), (std::vector<int>{0, 0, 0}));   // and on the right
    EXPECT_EQ(at(60, 10), (std::vector<int>{255, 0, 0}));  // the picture's left half
    EXPECT_EQ(at(170, 90), (std::vector<int>{0, 0, 255}));
    int px = -1, py = -1;
    EXPECT_TRUE(window->MapPoint(50 + 2 * 40 + 1, 2 * 30 + 1, &px, &py));
    EXPECT_EQ(px, 40);
    EXPECT_EQ(py, 30);
    EXPECT_FALSE(window->MapPoint(20, 30, &px, &py));  // on a bar: cut to the edge
    EXPECT_EQ(px, 0);

    // A mouse position in the window reaches the game in framebuffer pixels.
    input->Update();
    PushMotion(50 + 2 * 63 + 1, 2 * 47 + 1);
    input->Update();
    int mx = 0, my = 0;
    input->GetMousePosition(&mx, &my);
    EXPECT_EQ(mx, 63);
    EXPECT_EQ(my, 47);
}

TEST_F(Window, AQuickTapIsSeenDownForOneFrame) {
    StartWindow(64, 48);
    input->Update();
    PushKey(SDL_SCANCODE_F10, true);
    PushKey(SDL_SCANCODE_F10, false);
    PushText("x");
    input->Update();
    EXPECT_EQ(input->KeyRead(0x44), 1);
    EXPECT_STREQ(input->CharRead(), "");
    input->Update();
    EXPECT_EQ(input->KeyRead(0x44), 0);
    EXPECT_STREQ(input->CharRead(), "x");
}

TEST_F(Window, CloseButtonClosesAndFocusLossReleasesWhatIsHeld) {
    StartWindow(64, 48);
    input->Update();
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_RCTRL, true);
    PushButton(SDL_BUTTON_LEFT, true, 5, 5);
    input->Update();
    EXPECT_EQ(input->KeyRead(0x1E), 1);
    EXPECT_EQ(input->KeyRead(0x9D), 1);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 1);
    g_pumped.clear();
    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    input->Update();
    EXPECT_EQ(input->KeyRead(0x1E), 0);
    EXPECT_EQ(input->KeyRead(0x9D), 0);
    EXPECT_EQ(input->KeyRead(kKeyMouseLeft), 0);
    // The game hears the releases as messages: the interface sees them too.
    const std::vector<Message> released = {
        {kWmKeyUp, 'A', MakeKeyMessage(0x1E, 'A', false, true).lParam},
        {kWmKeyUp, 0x11, MakeKeyMessage(0x9D, 0x11, false, true).lParam},
        {kWmLButtonUp, 0, MakeMouseLParam(5, 5)},
    };
    EXPECT_EQ(Pumped(), released);

    EXPECT_EQ(m_engine->IsCloseRequested(), 0);
    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_CLOSE);
    input->Update();
    EXPECT_EQ(m_engine->IsCloseRequested(), 1);
}

// The window holds the mouse while the game asks and it has the focus: the
// motion reaches the axes and the position stays; the focus lost lets it go,
// the focus back takes it again; the game's word lets it go for good.
TEST_F(Window, HoldsTheMouseWhileAskedAndFocused) {
    StartWindow(64, 48);
    PushMotion(10, 20);
    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    input->Update();
    input->SetMouseCapture(1);
    EXPECT_EQ(input->GetMouseCapture(), 1);
    EXPECT_EQ(input->IsMouseCaptured(), 0) << "held without the focus";
    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_FOCUS_GAINED);
    input->Update();
    EXPECT_EQ(input->IsMouseCaptured(), 1);

    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 63;
    e.motion.xrel = 500;
    e.motion.yrel = -3;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    input->Update();
    EXPECT_EQ(input->KeyRead(kKeyMouseX), 500);
    EXPECT_EQ(input->KeyRead(kKeyMouseY), -3);
    int x = 0, y = 0;
    input->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);

    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    input->Update();
    EXPECT_EQ(input->IsMouseCaptured(), 0);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    PushWindowEvent(window->GetWindow(), SDL_WINDOWEVENT_FOCUS_GAINED);
    input->Update();
    EXPECT_EQ(input->IsMouseCaptured(), 1);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);

    input->SetMouseCapture(0);
    EXPECT_EQ(input->IsMouseCaptured(), 0);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    PushMotion(30, 40);
    input->Update();
    input->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST_F(Window, FollowsTheVideoModeOrFillsTheScreen) {
    StartWindow(320, 200);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(m_engine->GetServices()->mainWindow, window->GetWindow());
    ASSERT_EQ(grfx->SetVideoMode(400, 300, 32, 0.5f, 1, 0, 0), 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(window->GetWindow(), &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    // Readied for running without it, the engine has no window any more.
    EXPECT_EQ(engine->ReleaseDisplay(), 1);
    EXPECT_EQ(m_engine->GetWindowFrontEnd(), nullptr);
    EXPECT_EQ(m_engine->GetServices()->mainWindow, nullptr);
    grfx->ShowVirtualScreen();  // presents to nobody
}

TEST_F(Window, FullScreenWhenTheSetupSaysSo) {
    StartWindow(320, 200, 1);
    EXPECT_TRUE(window->IsFullScreen());
}

// When the engine opens a window, and what its log says when it does not.
class FrontEndChoice : public present_test::Engine {
protected:
    std::string Open(bool ask, bool dedicated) {
        tagFrontEndOptions options;
        options.terminal = 0;
        options.window = ask ? 1 : 0;
        SetFrontEndOptions(options);
        tagSetupData setup;
        present_test::PutU32(setup, 0, 64);
        present_test::PutU32(setup, 4, 48);
        base.WriteFile("Game/Data/x.txt", "");  // the log goes beside the data
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, dedicated, &setup);
        if (!m_engine)
            return "no engine";
        m_engine->GetServices()->engine->BeginFrame(0.0f);  // the front-end lines follow the banner
        return base.ReadFile("Game/game.log");
    }
    ScopedEnvironment env;
};

TEST_F(FrontEndChoice, HeadlessWhenNotAskedOrWithoutADisplay) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(Open(false, false), "*** No sound device (headless): nothing is heard.\n");
    EXPECT_EQ(m_engine->GetWindowFrontEnd(), nullptr);
    EXPECT_EQ(m_engine->GetServices()->mainWindow, nullptr);
}

TEST_F(FrontEndChoice, NoDisplayNamedMeansHeadless) {
    env.Set("SDL_VIDEODRIVER", "");
    env.Set("DISPLAY", "");
    env.Set("WAYLAND_DISPLAY", "");
    EXPECT_EQ(Open(true, false), "*** No sound device (no display): nothing is heard.\n");
    EXPECT_EQ(m_engine->GetWindowFrontEnd(), nullptr);
}

TEST_F(FrontEndChoice, ADedicatedServerOpensNothingAndSaysNothing) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(Open(true, true), "");
    EXPECT_EQ(m_engine->GetWindowFrontEnd(), nullptr);
}

TEST_F(FrontEndChoice, AWindowAndItsSoundDeviceAreNamedInTheLog) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "dummy");
    const std::string log = Open(true, false);
    EXPECT_NE(log.find("*** Window: 64x48, \"dummy\" video driver, \""), std::string::npos) << log;
    EXPECT_NE(log.find("*** Sound: 44100 Hz stereo, \"dummy\" audio driver.\n"), std::string::npos)
        << log;
    ASSERT_NE(m_engine->GetWindowFrontEnd(), nullptr);
}

TEST_F(FrontEndChoice, NoSoundDevicePresentIsSaidOnce) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    const std::string log = Open(true, false);
    ASSERT_NE(m_engine->GetWindowFrontEnd(), nullptr);
    const size_t at = log.find("*** No sound device (");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("*** No sound device (", at + 1), std::string::npos) << log;
    EXPECT_EQ(m_engine->GetServices()->sndfx->GetDevice(), nullptr);
}

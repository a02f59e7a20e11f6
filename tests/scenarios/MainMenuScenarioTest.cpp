// The interface of the real program, headless, driven by its own input script:
// the main menu after the splash (a screenshot probed where only the menu's
// layout explains the colours), Escape's quit box and the quit from it, the
// hunt button that starts a single hunt, and a connection nobody answers,
// which shows the connecting box and then the box with the reason.
//
// Each script waits ("wait menu") until the test has seen the splash close in
// the log, so the pictures never catch a fade. "-Cfg:High" pins the video mode
// at 1024 x 768, where the script's clicks and the probes lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

constexpr const char* kSplashClosed = "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\"";
constexpr int kMenuW = 1024, kMenuH = 768;

using MenuPicture = scenario::ShotPicture;

MenuPicture ReadPicture(scenario::Program& p, const char* name) {
    MenuPicture picture;
    EXPECT_TRUE(picture.Load(p.base, name)) << name;
    return picture;
}

// The colours the probes tell apart.
bool IsHuntGreen(const uint8_t* p) {  // the hunt button's green plate
    return p[1] > p[0] + 25 && p[1] > p[2] + 25;
}
bool IsQuitRed(const uint8_t* p) {  // the quit button's dark red
    return p[0] > p[1] + 20 && p[0] > p[2] + 20;
}
bool IsNightSky(const uint8_t* p) {  // the dusk sky above the title: blue over red
    return p[2] > p[0] + 25 && p[0] < 90;
}
bool IsHorizonGlow(const uint8_t* p) {  // the orange band above the hills
    return p[0] > 190 && p[1] > 100 && p[1] < 180 && p[2] < 110;
}
bool IsListwellBlue(const uint8_t* p) {  // the join page's internet-mode button
    return p[2] > p[0] + 30 && p[2] > p[1] + 20;
}
bool IsBoxPanel(const uint8_t* p) {  // a box's dark olive panel
    return p[0] >= 20 && p[0] < 60 && p[1] >= 20 && p[1] < 60 && p[2] < 50 && p[1] > p[2];
}
bool IsBoxRule(const uint8_t* p) {  // the pale gold rule under a box's title
    return p[0] > 150 && p[1] > 140 && p[2] > 100 && p[2] < 150;
}

CGameProcess& StartMenu(scenario::Program& p, const std::string& script) {
    p.base.WriteFile("menu.txt", script);
    return p.Start({"-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-InputScript:menu.txt"});
}

TEST(MainMenuScenario, TheMenuShowsItsButtonsAndQuittingFromItsBoxSavesTheProfiles) {
    scenario::Program p;
    // The menu's picture; Escape; the quit box's picture; a click on its
    // "Quit game" button (its centre at 1024 x 768).
    CGameProcess& g = StartMenu(p,
                                "0 wait menu\n1.0 press F10\n1.3 press Escape\n"
                                "1.3 wait box\n1.8 press F10\n2.1 move 415 495\n"
                                "2.2 press MOUSE_LEFT\n");
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] opened screen \"IDC_SCREEN_QR_MAIN\"", kSplashClosed}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] opened quit box \"IDC_SCREEN_QR_MAIN_QUIT\""},
                      &at));
    g.WriteLine("box");
    ASSERT_TRUE(Shows(g, {"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."}, &at));
    const CGameProcess::Status status = g.WaitForExit();
    EXPECT_TRUE(status.ExitedWith(0)) << g.Report();
    EXPECT_TRUE(Shows(
        g, {"[ui] closed screen \"IDC_SCREEN_QR_MAIN\"", ">>> All player profiles saved."}, &at));
    EXPECT_TRUE(p.base.Exists("Game/Profiles/Player.pro"));

    const MenuPicture menu = ReadPicture(p, "Screenshots/QRWONE-001.jpg");
    ASSERT_EQ(menu.image.width, kMenuW);
    ASSERT_EQ(menu.image.height, kMenuH);
    // The hunt button tops the menu's column on the left, the quit button ends
    // it; the sky above the title, the sunset's glow at the right edge beside the
    // page the menu opened first.
    EXPECT_TRUE(IsHuntGreen(menu.At(75, 190)));
    EXPECT_TRUE(IsHuntGreen(menu.At(350, 230)));
    EXPECT_TRUE(IsQuitRed(menu.At(215, 700)));
    EXPECT_FALSE(IsQuitRed(menu.At(215, 660)));  // the credits button above it
    EXPECT_TRUE(IsNightSky(menu.At(700, 50)));
    EXPECT_TRUE(IsHorizonGlow(menu.At(1000, 420)));
    EXPECT_FALSE(IsBoxRule(menu.At(512, 297)));

    const MenuPicture box = ReadPicture(p, "Screenshots/QRWONE-002.jpg");
    // The quit box lies over the middle of the screen, the rule under its title
    // across it; the menu's buttons still show at its left and below it, the
    // glow at the right edge.
    for (int x : {300, 512, 700}) EXPECT_TRUE(IsBoxRule(box.At(x, 297))) << x;
    EXPECT_TRUE(IsBoxPanel(box.At(750, 250)));
    EXPECT_TRUE(IsBoxPanel(box.At(512, 400)));
    EXPECT_TRUE(IsHuntGreen(box.At(75, 190)));
    EXPECT_TRUE(IsQuitRed(box.At(215, 700)));
    EXPECT_TRUE(IsHorizonGlow(box.At(1000, 420)));
}

TEST(MainMenuScenario, TheHuntButtonStartsASingleHuntAndTheGameScreen) {
    scenario::Program p;
    CGameProcess& g = StartMenu(p, "0 wait menu\n0.5 move 215 207\n0.6 press MOUSE_LEFT\n");
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kSplashClosed}, &at));
    g.WriteLine("menu");
    // The button runs MatchSingle and InitGame; the top level becomes the
    // in-game screen.
    ASSERT_TRUE(Shows(
        g,
        {"[ui] started hunt from the menu", ">>> Single-player match started.",
         "*** Game started...", ">>> Game started.", "[ui] closed screen \"IDC_SCREEN_QR_MAIN\"",
         "[ui] opened screen \"IDC_SCREEN_QR_INGAME\""},
        &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
}

TEST(MainMenuScenario, AConnectionNobodyAnswersShowsItsBoxesAndEnterClosesTheLast) {
    scenario::Program p;
    const int port = FreeUdpPort();
    CGameProcess& g = StartMenu(p, "0 wait menu\n0.2 line /Connect " + scenario::Address(port) +
                                       "\n0.2 wait box\n0.6 press F10\n0.9 press Enter\n");
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kSplashClosed}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g,
                      {"[ui] opened message box \"IDC_SCREEN_QR_MESSAGE_NO_TITLE\"",
                       "[ui] message box says \"Connecting to server, please wait...\"",
                       "[ui] opened message box \"IDC_SCREEN_QR_MESSAGE_CONNECTING\"",
                       "*** Connecting to \"" + scenario::Address(port) + "\"...",
                       "*** Match ended: Attempt to connect timed-out.",
                       "[ui] closed message box \"IDC_SCREEN_QR_MESSAGE_CONNECTING\"",
                       "[ui] opened message box \"IDC_SCREEN_QR_MSGBOX\""},
                      &at));
    g.WriteLine("box");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] closed message box \"IDC_SCREEN_QR_MSGBOX\""},
                      &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));

    // The reason's box in the middle of the screen, over the join page the
    // connection sent the menu to (its internet mode's button beside the box).
    const MenuPicture box = ReadPicture(p, "Screenshots/QRWONE-001.jpg");
    ASSERT_EQ(box.image.width, kMenuW);
    for (int x : {300, 512, 700}) EXPECT_TRUE(IsBoxRule(box.At(x, 297))) << x;
    EXPECT_TRUE(IsBoxPanel(box.At(750, 250)));
    EXPECT_TRUE(IsBoxPanel(box.At(512, 400)));
    EXPECT_TRUE(IsListwellBlue(box.At(870, 278)));
}

}  // namespace

// The settings pages in the real program, headless with a fixed frame step:
// a new video mode applied on the video page draws its texts at the size a
// fresh start at that mode draws them, with the pointer kept where it was on
// the picture; keys rebound on the controls page during a hunt drive that hunt
// from its next frame, and a click away from a key being captured leaves the
// key as it was. Clicks go to the pixels the scripts' layouts give the buttons
// and cells at 640 x 480 (the "Low" preset).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/ControlBinding.h"
#include "engine/core/Disk.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

constexpr const char* kSettingsSplashClosed = "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\"";

std::string SettingsShot(int n) {
    char line[80];
    std::snprintf(line, sizeof line, "Screenshot \"Screenshots\\QRWONE-%03d.jpg\" saved.", n);
    return line;
}

// The rows of the main menu's "Hunter" button (its box from 0.345 to 0.39 of
// the height) that hold its label's light letters, between its left edge and a
// fifth of the width: the first and the count.
struct LetterRows {
    int first = -1, count = 0;
};
LetterRows HunterLabelRows(const scenario::ShotPicture& shot) {
    const int w = shot.image.width, h = shot.image.height;
    LetterRows rows;
    for (int y = static_cast<int>(0.345 * h); y < static_cast<int>(0.39 * h); ++y) {
        const int light =
            shot.Count(static_cast<int>(0.065 * w), y, static_cast<int>(0.2 * w), y + 1,
                       [](const uint8_t* p) { return p[0] > 180 && p[1] > 170; });
        if (light == 0)
            continue;
        rows.first = rows.first < 0 ? y : rows.first;
        ++rows.count;
    }
    return rows;
}

bool IsPointerWhite(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// The video page's "High" preset takes 1024 x 768; "Apply" on the question its
// sound tab asks puts it in use and stays on the page. The click on "Apply"
// (640 x 480) lies where the new mode's pointer falls on the panel's dark
// ground between two rows.
TEST(SettingsScenario, ANewVideoModeDrawsItsTextsAsAFreshStartAtThatModeDoes) {
    scenario::Program switched, fresh;
    switched.base.WriteFile("menu.txt",
                            "0 wait menu\n0.2 move 134 390\n0.3 press MOUSE_LEFT\n"
                            "1.3 move 435 145\n1.4 press MOUSE_LEFT\n2.4 move 482 433\n"
                            "2.5 press MOUSE_LEFT\n2.7 move 550 145\n2.8 press MOUSE_LEFT\n"
                            "3.4 move 300 282\n3.5 press MOUSE_LEFT\n4.2 press F10\n");
    fresh.base.WriteFile("menu.txt", "0 wait menu\n0.2 press F10\n");
    CGameProcess& a =
        switched.Start({"-Seed:7", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:menu.txt"});
    CGameProcess& b =
        fresh.Start({"-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-InputScript:menu.txt"});
    size_t atA = 0, atB = 0;
    ASSERT_TRUE(Shows(a, {kSettingsSplashClosed}, &atA));
    ASSERT_TRUE(Shows(b, {kSettingsSplashClosed}, &atB));
    a.WriteLine("menu");
    b.WriteLine("menu");
    ASSERT_TRUE(Shows(a,
                      {"[ui] opened page \"IDC_SCREEN_QR_SETTINGS_VIDEO\"",
                       "[ui] opened box \"IDC_SCREEN_QR_SETTINGS_APPLY\"",
                       "[ui] closed box \"IDC_SCREEN_QR_SETTINGS_APPLY\"", SettingsShot(1)},
                      &atA));
    ASSERT_TRUE(Shows(b, {SettingsShot(1)}, &atB));
    EXPECT_TRUE(scenario::QuitsNormally(a));
    EXPECT_TRUE(scenario::QuitsNormally(b));

    scenario::ShotPicture after, atStart;
    ASSERT_TRUE(after.Load(switched.base, "Screenshots/QRWONE-001.jpg"));
    ASSERT_TRUE(atStart.Load(fresh.base, "Screenshots/QRWONE-001.jpg"));
    ASSERT_EQ(after.image.width, 1024);
    ASSERT_EQ(after.image.height, 768);
    ASSERT_EQ(atStart.image.width, 1024);
    // The menu's "Hunter" label stands as high, at the same place, as a fresh
    // start at 1024 x 768 draws it (the sizes chosen for 480 rows drew it
    // smaller by 768 / 480).
    const LetterRows switchedRows = HunterLabelRows(after), freshRows = HunterLabelRows(atStart);
    ASSERT_GT(freshRows.count, 10);
    EXPECT_NEAR(switchedRows.count, freshRows.count, 1);
    EXPECT_NEAR(switchedRows.first, freshRows.first, 1);
    // The pointer kept its place on the picture: at (480, 451) now, its white
    // arrow on the dark panel; where the old mode had it, (300, 282), the
    // "Hunter" button's dark plate shows.
    EXPECT_TRUE(IsPointerWhite(after.At(482, 457))) << after.Rgb(482, 457);
    EXPECT_FALSE(IsPointerWhite(
        after.Best(302, 288, 2, [](const uint8_t* p) { return p[0] + p[1] + p[2]; })));
}

// A player whose hunt starts without the intro, so the hunter stands on foot in
// first person as soon as he enters.
void SaveWalker(TempBase& base) {
    CPlayerProfile walker;
    walker.playerName = "Walker";
    walker.controls[kControlHuntIntro].primary = 0;
    walker.SetSelected(true);
    std::vector<CPlayerProfile> profiles = {walker};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
}

// The hunter's place (x, z in metres) of a trace line, when it is one.
std::optional<std::pair<double, double>> WalkerPlace(const std::string& line) {
    const std::string prefix = "[trace] Hunter(";
    const size_t at = line.find("\"Walker\" at ");
    if (line.rfind(prefix, 0) != 0 || at == std::string::npos)
        return std::nullopt;
    double x = 0.0, z = 0.0;
    if (std::sscanf(line.c_str() + at, "\"Walker\" at %lf, %lf m", &x, &z) != 2)
        return std::nullopt;
    return std::make_pair(x, z);
}

// In a hunt: Escape, the exit box's "Controls"; on the controls page a
// double-click on Move back's key, then a click on an empty spot of the page;
// a double-click on Move forward's key and K; the menu's BACK button. Then W
// (Move forward's old key), K and S are each held a second, an F10 picture
// before each as a mark in the log.
TEST(SettingsScenario, KeysReboundDuringAHuntDriveItAtOnceAndAClickAwayKeepsAKey) {
    scenario::Program p;
    SaveWalker(p.base);
    p.base.WriteFile("hunt.txt",
                     "0 line /MatchSingle -Season:Rut\n0.5 line /InitGame\n1.0 line /EnterGame\n"
                     "2.0 press Escape\n2.5 move 320 310\n2.6 press MOUSE_LEFT\n"
                     "4.0 move 373 189\n4.1 press MOUSE_LEFT\n4.2 press MOUSE_LEFT\n"
                     "4.5 move 500 430\n4.6 press MOUSE_LEFT\n"
                     "5.0 move 373 173\n5.1 press MOUSE_LEFT\n5.2 press MOUSE_LEFT\n5.5 press K\n"
                     "6.0 move 134 130\n6.1 press MOUSE_LEFT\n"
                     "7.5 press F10\n7.6 down W\n8.6 up W\n9.0 press F10\n9.1 down K\n10.1 up K\n"
                     "10.5 press F10\n10.6 down S\n11.6 up S\n12.0 press F10\n");
    CGameProcess& g = p.Start({"-Seed:7", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt"});
    size_t at = 0;
    ASSERT_TRUE(Shows(
        g,
        {"Using player profile named \"Walker\".", ">>> Entered the game.",
         "[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\"", "[ui] opened menu over the game",
         "[ui] opened page \"IDC_SCREEN_QR_SETTINGS_CONTROLS\"", "[ui] closed menu over the game",
         SettingsShot(1), SettingsShot(2), SettingsShot(3), SettingsShot(4)},
        &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));

    // The hunter's last traced place before each mark.
    const std::vector<std::string> lines = g.LogLines();
    std::vector<std::pair<double, double>> places;
    std::optional<std::pair<double, double>> place;
    for (const std::string& line : lines) {
        if (const auto traced = WalkerPlace(line))
            place = traced;
        for (int n = 1; n <= 4; ++n)
            if (line == SettingsShot(n)) {
                ASSERT_TRUE(place.has_value()) << g.Report();
                places.push_back(*place);
            }
    }
    ASSERT_EQ(places.size(), 4u);
    auto metres = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
        return std::hypot(a.first - b.first, a.second - b.second);
    };
    EXPECT_LT(metres(places[0], places[1]), 0.2) << "W, no longer bound, moved the hunter";
    EXPECT_GT(metres(places[1], places[2]), 1.0) << "K, the new key, did not move the hunter";
    EXPECT_GT(metres(places[2], places[3]), 1.0) << "S, kept for Move back, did not move him";
    EXPECT_LT(metres(places[1], places[3]), metres(places[1], places[2]));  // back, not on

    // The profile keeps K for Move forward; Move back kept S and Use item its
    // mouse button.
    CDisk disk("Game");
    std::vector<CPlayerProfile> profiles;
    ASSERT_GE(LoadPlayerProfiles(disk, "Profiles", profiles), 1);
    EXPECT_EQ(profiles[0].controls[kControlMoveForward].primary, 0x25);   // K
    EXPECT_EQ(profiles[0].controls[kControlMoveBackward].primary, 0x1F);  // S
    EXPECT_EQ(profiles[0].controls[kControlUseItem].primary, 0xF0);       // the left button
}

}  // namespace

// The hunt set-up pages on the real program: a player's mouse and keys go from
// the main menu through the hunter, location, equipment, rules and credits pages
// to the hunt, which starts on what the pages chose; the saved profile holds it.
// The program runs headless at the High preset's 1024 x 768 with a fixed seed
// and frame step; each part of its input script waits until the log shows the
// page open (the credits, which move by themselves, are timed from the click
// that opens them). Screenshots are probed where only the pages' layout explains
// the colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/gfx/detail/Image.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

// Where the controls lie at 1024 x 768 (the pages' scripts give their rectangles
// as fractions of the screen; the pages lie right of the menu's buttons). Each
// part waits for the driver's word that its page is open; its events count from
// that moment (the replay's clock stands while it waits).
struct SetupPart {
    const char* waitFor;
    std::vector<std::pair<double, std::string>> events;
};

std::string SetupPagesScript() {
    const std::vector<SetupPart> parts = {
        // The hunter page: a new name, two points on Tracking, one taken back, and
        // Stealth, never raised, cannot go below its baseline.
        {"hunter",
         {{0.2, "move 700 220"},     {0.3, "press MOUSE_LEFT"}, {0.4, "press END"},
          {0.46, "press BACKSPACE"}, {0.52, "press BACKSPACE"}, {0.58, "press BACKSPACE"},
          {0.64, "press BACKSPACE"}, {0.7, "press BACKSPACE"},  {0.76, "press BACKSPACE"},
          {0.9, "text Tess"},        {1.1, "move 635 633"},     {1.2, "press MOUSE_LEFT"},
          {1.4, "press MOUSE_LEFT"}, {1.6, "move 635 648"},     {1.7, "press MOUSE_LEFT"},
          {1.9, "move 635 673"},     {2.0, "press MOUSE_LEFT"}, {2.2, "press MOUSE_LEFT"},
          {2.4, "press F10"},        {2.6, "move 200 358"},     {2.7, "press MOUSE_LEFT"}}},
        // The location page: Kansas, Post-rut then Rut, the weather dragged right and
        // back to the middle.
        {"location",
         {{0.3, "move 535 250"},
          {0.4, "press MOUSE_LEFT"},
          {0.6, "move 877 565"},
          {0.7, "press MOUSE_LEFT"},
          {0.9, "move 696 565"},
          {1.0, "press MOUSE_LEFT"},
          {1.2, "move 800 646"},
          {1.3, "down MOUSE_LEFT"},
          {1.5, "move 696 646"},
          {1.7, "up MOUSE_LEFT"},
          {1.9, "press F10"},
          {2.1, "move 200 320"},
          {2.2, "press MOUSE_LEFT"}}},
        // The equipment page: the scope and the rifle of the default loadout are
        // double-clicked away, then the rifle double-clicked back from the catalogue
        // (the weapons tab opens on its last entry, the crossbow: one back is the
        // rifle) and the scope, the optics tab's last entry, dragged from the
        // preview onto the first scope slot.
        {"equipment",
         {{0.3, "move 919 288"},     {0.4, "press MOUSE_LEFT"}, {0.5, "press MOUSE_LEFT"},
          {0.8, "move 786 288"},     {0.9, "press MOUSE_LEFT"}, {1.0, "press MOUSE_LEFT"},
          {1.3, "move 448 461"},     {1.4, "press MOUSE_LEFT"}, {1.7, "move 553 341"},
          {1.8, "press MOUSE_LEFT"}, {1.9, "press MOUSE_LEFT"}, {2.2, "move 562 215"},
          {2.3, "press MOUSE_LEFT"}, {2.8, "move 553 341"},     {2.9, "down MOUSE_LEFT"},
          {3.0, "move 700 320"},     {3.1, "move 919 288"},     {3.3, "up MOUSE_LEFT"},
          {3.6, "press F10"},        {3.8, "move 200 396"},     {3.9, "press MOUSE_LEFT"}}},
        // The rules page: the time multiplier one step up, then the credits. They
        // roll on the program's clock from the click that opens them, while a
        // driver's word comes as late as the machine lets it: their two
        // screenshots a second apart (then the hunt) are timed from that click.
        {"rules",
         {{0.3, "move 676 293"},
          {0.4, "press MOUSE_LEFT"},
          {0.6, "move 200 661"},
          {0.7, "press MOUSE_LEFT"},
          {6.8, "press F10"},
          {7.8, "press F10"},
          {8.1, "move 215 207"},
          {8.2, "press MOUSE_LEFT"}}},
    };
    std::string script;
    double base = 0.0;
    char time[32];
    for (const SetupPart& part : parts) {
        std::snprintf(time, sizeof time, "%g ", base);
        script += std::string(time) + "wait " + part.waitFor + "\n";
        for (const auto& [seconds, event] : part.events) {
            std::snprintf(time, sizeof time, "%g ", base + seconds);
            script += time + event + "\n";
        }
        base += part.events.back().first + 0.1;
    }
    return script;
}

struct SetupPicture : scenario::ShotPicture {
    // Whether any pixel of the 5 x 5 box around (x, y) passes the test.
    template <class Test>
    bool Near(int x, int y, Test test) const {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (test(At(x + dx, y + dy)))
                    return true;
        return false;
    }
    // The first row from top down in the box that holds a pixel of the credits'
    // cream text, -1 when none does.
    int FirstTextRow(int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] > 190 && p[1] > 170 && p[2] > 120)
                    return y;
            }
        return -1;
    }
};

bool SetupIsSky(const uint8_t* p) {  // the level picture's blue sky
    return p[2] > 170 && p[2] > p[0] + 40;
}
bool SetupIsPrairie(const uint8_t* p) {  // its golden grass
    return p[0] > 140 && p[0] > p[2] + 60 && p[1] > p[2] + 30;
}
bool SetupIsScopeIcon(const uint8_t* p) {  // the scope's light blue
    return p[2] > 150 && p[2] > p[0] + 45;
}
bool SetupIsRifleIcon(const uint8_t* p) {  // the rifle's tan
    return p[0] > 150 && p[0] > p[2] + 60;
}

TEST(SetupPagesScenario, TheMenuPagesSetUpTheHuntThatStartsAndTheSavedProfile) {
    scenario::Program hunt;
    hunt.base.WriteFile("setup.txt", SetupPagesScript());
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    CGameProcess& g =
        hunt.Start({"-Seed:36", "-FrameStep:0.02", "-Cfg:High", "-InputScript:setup.txt"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(g,
                      {"[ui] opened page \"IDC_SCREEN_QR_HUNTER\"",
                       "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""},
                      &at));
    g.WriteLine("hunter");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] opened page \"IDC_SCREEN_QR_LOCATION\""},
                      &at));
    g.WriteLine("location");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved.",
                       "[ui] opened page \"IDC_SCREEN_QR_EQUIP\""},
                      &at));
    g.WriteLine("equipment");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-003.jpg\" saved.",
                       "[ui] opened rules page \"IDC_SCREEN_QR_RULES\""},
                      &at));
    g.WriteLine("rules");
    ASSERT_TRUE(Shows(g, {"[ui] opened page \"IDC_SCREEN_QR_CREDITS\""}, &at));
    // The hunt starts on Kansas in the Rut, with the weather in the middle and the
    // time multiplier one step up from the default 10.
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-004.jpg\" saved.",
                       "Screenshot \"Screenshots\\QRWONE-005.jpg\" saved.",
                       "Starting single-player match at \"Kansas\"...",
                       "*** Hunt rules: \"Kansas\" in the Rut, weather 50, time x20.",
                       ">>> Single-player match started."},
                      &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    ASSERT_TRUE(Shows(g, {">>> All player profiles saved."}, &at));

    std::vector<CPlayerProfile> saved;
    CDisk disk("Game");
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", saved), 1);
    ASSERT_EQ(saved.size(), 1u);
    const CPlayerProfile& p = saved[0];
    EXPECT_EQ(p.playerName, "Tess") << g.Report();
    EXPECT_NEAR(p.hunter.skills.skills[HunterSkills::kTracking], 0.01f, 1e-4f);
    EXPECT_EQ(p.hunter.skills.skills[HunterSkills::kStealth], 0.0f);
    EXPECT_EQ(p.hunter.skills.points, 49);
    ASSERT_GE(p.hunter.equipment.size(), 2u);
    EXPECT_EQ(p.hunter.equipment[0].name, "BoltRifle2");
    EXPECT_EQ(p.hunter.equipment[1].name, "Rifle_Scope_3_9");
    for (const CParameterBlock* block : {static_cast<const CParameterBlock*>(&p.huntRules),
                                         static_cast<const CParameterBlock*>(&p.matchParameters)}) {
        EXPECT_EQ(block->Text(kParamLocation), "Data\\World\\Levels\\Kansas\\Profile.txt");
        EXPECT_EQ(block->Value(kParamSeason), 1u);
        EXPECT_EQ(block->Value(kParamWeather), 50u);
        EXPECT_GE(block->Value(kParamTimeMultiplier), 1u);
        EXPECT_LE(block->Value(kParamTimeMultiplier), 25u);
    }

    std::vector<SetupPicture> shots(5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(shots[static_cast<size_t>(i)].Load(
            hunt.base, "Screenshots/QRWONE-00" + std::to_string(i + 1) + ".jpg"));
        ASSERT_EQ(shots[static_cast<size_t>(i)].image.width, 1024);
        ASSERT_EQ(shots[static_cast<size_t>(i)].image.height, 768);
    }
    // The location page shows the level's picture right of the list: sky at its
    // top, prairie at its bottom, where the menu's backdrop is dusk and forest.
    const SetupPicture& location = shots[1];
    EXPECT_TRUE(location.Near(820, 214, SetupIsSky));
    EXPECT_TRUE(location.Near(700, 390, SetupIsPrairie));
    EXPECT_FALSE(location.Near(560, 400, SetupIsPrairie));  // the level list beside it
    // The equipment page: the scope's icon in the first scope slot and the
    // rifle's in the first weapon slot.
    const SetupPicture& equipment = shots[2];
    EXPECT_TRUE(equipment.Near(919, 288, SetupIsScopeIcon));
    EXPECT_TRUE(equipment.Near(770, 287, SetupIsRifleIcon));
    EXPECT_FALSE(equipment.Near(919, 346, SetupIsScopeIcon));  // the second scope slot is empty
    // The credits a second apart: the text moved up by about 0.04 of the screen.
    const int before = shots[3].FirstTextRow(460, 215, 930, 740);
    const int after = shots[4].FirstTextRow(460, 215, 930, 740);
    ASSERT_GT(before, 0);
    ASSERT_GT(after, 0);
    EXPECT_NEAR(before - after, 0.04 * 768, 8) << before << " " << after;
}

}  // namespace

// The HUD over a hunt, on the real program: the aimed hunt of seed 115 runs
// headless with "-Render", and its input script takes five screenshots with F10:
// the hunter holding the loaded rifle (the compass over the sky with its red
// centre mark, the rifle's icon in its wide frame with five rounds beside it, the
// wind arrow in its view, tinted by the wind), the view through the scope (the
// mask darkens the corners and hides the action hint), the inventory open after
// the shot (the deer tags and the item bar on their panel, the compass still at
// its place), the rifle in the hands again with four rounds, and the view after
// F9 (no HUD at all). The pictures are probed at places only the HUD's layout
// explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

std::string HudHuntScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.insert(lines.end(), {{11.41, "press F10"},        // the rifle loaded, not raised
                               {13.41, "press F10"},        // through the scope
                               {13.51, "press Left_Ctrl"},  // the shot
                               {14.51, "press Space"},      // the rifle lowered
                               {15.51, "press Space"},      // the inventory opens
                               {16.31, "press F10"},
                               {16.51, "press Left_Ctrl"},  // the rifle taken again
                               {17.41, "press F10"},
                               {17.61, "press F9"},  // the HUD hidden
                               {18.01, "press F10"}});
    return scenario::TimedScript(lines);
}

using HudPicture = scenario::ShotPicture;

int HudRedness(const uint8_t* p) {
    return p[0] - std::max(p[1], p[2]);
}
int HudBrightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}
int HudTint(const uint8_t* p) {  // 0 for a grey, more the more coloured
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}
bool HudIsRed(const uint8_t* p) {  // the compass's marks
    return HudRedness(p) > 40;
}
bool HudIsBrass(const uint8_t* p) {  // a bullet: warm, yellow over blue
    return p[0] > 140 && p[1] > 110 && p[2] + 40 < p[1];
}
bool HudIsIconStroke(const uint8_t* p) {  // the rifle's icon: light beige
    return p[0] > 150 && p[1] > 130 && p[2] > 90;
}
bool HudIsBlack(const uint8_t* p) {
    return p[0] < 30 && p[1] < 30 && p[2] < 30;
}
bool HudIsSky(const uint8_t* p) {
    return p[0] > 110 && p[1] > 110 && p[2] > 110;
}

// The pixels of the box [x0, x1) x [y0, y1) that show the action hint's warm
// letters over the grass (lighter than it, and not green).
int HudHintLetters(const HudPicture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* q = p.At(x, y);
            n += q[0] > 90 && q[0] + 15 >= q[1] && q[0] + q[1] + q[2] > 270 ? 1 : 0;
        }
    return n;
}

// The wind view (553 .. 627, 12 .. 86) shows the arrow over the sky, which its
// clear scene lets through as beside the view, lit in the wind's colour (light
// blue at calm to red at full wind), never grey.
void ExpectTintedWindArrow(const HudPicture& p) {
    EXPECT_TRUE(HudIsSky(p.At(562, 21))) << p.Rgb(562, 21);
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(std::abs(p.At(562, 21)[k] - p.At(540, 21)[k]), 20)
            << p.Rgb(562, 21) << " in the view, " << p.Rgb(540, 21) << " beside it";
    const uint8_t* arrow = p.Best(590, 49, 14, HudTint);
    EXPECT_GT(HudBrightness(arrow), 200);
    EXPECT_GT(HudTint(arrow), 60) << int(arrow[0]) << " " << int(arrow[1]) << " " << int(arrow[2]);
}

// Through the scope the mask darkens the corners, the round opening shows the
// world, and the HUD's controls have faded out with the mask (the clock's panel
// lies under the mask's black). So has the action hint ("Get on ...", on its line
// 355 .. 374 down, over the grass in the scope's opening), shown without it.
void ExpectScopeMask(const HudPicture& scope, const HudPicture& without) {
    for (const auto& [x, y] : {std::pair{8, 8}, {631, 8}, {8, 471}, {631, 471}})
        EXPECT_TRUE(HudIsBlack(scope.At(x, y))) << x << ", " << y;
    EXPECT_FALSE(HudIsBlack(scope.At(200, 150)));
    EXPECT_FALSE(HudIsRed(scope.Best(321, 29, 1, HudRedness)));
    EXPECT_EQ(HudHintLetters(scope, 360, 355, 520, 375), 0);
    EXPECT_GT(HudHintLetters(without, 360, 355, 520, 375), 30) << "the hint without the scope";
}

TEST(HudScenario, TheHudShowsCompassItemRoundsScopeInventoryAndHidesOnF9) {
    scenario::Program hunt;
    hunt.base.WriteFile("hunt.txt", HudHuntScript());
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt", "-Render"}, process);
    size_t at = 0;
    std::vector<std::string> saved = {">>> Entered the game."};
    for (int i = 1; i <= 5; ++i)
        saved.push_back("Screenshot \"Screenshots\\QRWONE-00" + std::to_string(i) +
                        ".jpg\" saved.");
    ASSERT_TRUE(Shows(g, saved, &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    std::vector<HudPicture> shots;
    for (int i = 1; i <= 5; ++i) {
        HudPicture p;
        ASSERT_TRUE(p.Load(hunt.base, "Screenshots/QRWONE-00" + std::to_string(i) + ".jpg"));
        ASSERT_EQ(p.image.width, 640) << g.Report();  // the Low preset's video mode
        ASSERT_EQ(p.image.height, 480);
        shots.push_back(std::move(p));
    }
    const HudPicture& loaded = shots[0];
    const HudPicture& scope = shots[1];
    const HudPicture& inventory = shots[2];
    const HudPicture& afterShot = shots[3];
    const HudPicture& hidden = shots[4];

    // The compass strip (0.3 .. 0.7 across, 0.055 .. 0.105 down: pixels 192 ..
    // 448, 26 .. 50) is centred: its red mark stands at the middle column, at the
    // top and the bottom of the strip, over the sky.
    EXPECT_TRUE(HudIsRed(loaded.Best(321, 29, 1, HudRedness)));
    EXPECT_TRUE(HudIsRed(loaded.Best(321, 47, 1, HudRedness)));
    EXPECT_TRUE(HudIsSky(loaded.At(321, 38)));  // between the two halves of the mark
    EXPECT_FALSE(HudIsRed(loaded.Best(300, 29, 1, HudRedness)));
    // The item icon area (its right at 630, 398 .. 456 down) holds the rifle's
    // wide icon, right-aligned: the barrel's stroke runs through (586, 425).
    EXPECT_TRUE(HudIsIconStroke(loaded.Best(586, 425, 2, HudBrightness)));
    // The bullet row starts at 384 with slots of 7 pixels (a quarter of its 31
    // pixels of height): five rounds loaded, five marks, nothing in a sixth slot.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(HudIsBrass(loaded.At(387 + 7 * i, 444))) << "round " << i + 1;
    EXPECT_FALSE(HudIsBrass(loaded.At(387 + 7 * 5, 444)));
    ExpectTintedWindArrow(loaded);

    ExpectScopeMask(scope, loaded);

    // The inventory, open: its panel darkens the lower part of the view, the
    // deer tags stand in a row at its top left (slots of 29 pixels from 32, 333)
    // with their light icons, and the item bar below holds the icons in frames.
    EXPECT_LT(HudBrightness(inventory.At(320, 320)), 150);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_GT(HudBrightness(inventory.Best(46 + 32 * slot, 347, 6, HudBrightness)), 400)
            << "tag " << slot + 1;
    EXPECT_GT(HudBrightness(inventory.Best(320, 420, 20, HudBrightness)), 400);
    // The compass slides with the HUD panel, which the open inventory has faded
    // and slid down a fifth of the screen: its mark stands 96 pixels lower, over
    // the world, and nothing red is left where it stood.
    EXPECT_TRUE(HudIsRed(inventory.Best(321, 29 + 96, 1, HudRedness)));
    EXPECT_TRUE(HudIsRed(inventory.Best(321, 47 + 96, 1, HudRedness)));
    EXPECT_FALSE(HudIsRed(inventory.Best(321, 29, 1, HudRedness)));
    EXPECT_FALSE(HudIsRed(inventory.Best(321, 47, 1, HudRedness)));

    // After the shot, with the rifle in the hands again: four rounds, four marks.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(HudIsBrass(afterShot.At(387 + 7 * i, 444))) << "round " << i + 1;
    EXPECT_FALSE(HudIsBrass(afterShot.At(387 + 7 * 4, 444)));
    EXPECT_TRUE(HudIsRed(afterShot.Best(321, 29, 1, HudRedness)));

    // After F9 no HUD: no compass mark, no rounds, no icon, no wind arrow, the
    // clock's panel gone from the sky.
    EXPECT_FALSE(HudIsRed(hidden.Best(321, 29, 1, HudRedness)));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(HudIsBrass(hidden.At(387 + 7 * i, 444)));
    EXPECT_LT(HudTint(hidden.Best(590, 49, 14, HudTint)), 60);
    EXPECT_TRUE(HudIsSky(hidden.At(60, 30)));
    EXPECT_FALSE(HudIsSky(loaded.At(60, 30)));
}

}  // namespace

// The HUD over the world as a player reads it, on the real program at 1024 x 768
// ("-Cfg:High", "-Render", fixed seeds and frame steps): the wind arrow lit in
// the wind's colour and the compass in a hunt; the compass in a wildlife
// observation, whose report names its game type; a recorded hunt played back
// with the scope at the hunter's eye, the mask over the view through his eyes and
// none over the view from behind him; and, in a hosted hunt, the chat being typed
// and the mounted hunter's action hint, each apart from the icons beside them.
// The F10 pictures are probed at places only the HUD's layout explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/detail/Image.h"
#include "support/GameProcess.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

using WorldHudPicture = scenario::ShotPicture;

// The n-th screenshot of a program's base folder, at the High preset's size.
WorldHudPicture ReadWorldHudShot(const TempBase& base, int n) {
    WorldHudPicture p;
    EXPECT_TRUE(p.Load(base, "Screenshots/QRWONE-00" + std::to_string(n) + ".jpg"))
        << "screenshot " << n;
    EXPECT_EQ(p.image.width, 1024);
    EXPECT_EQ(p.image.height, 768);
    return p;
}

std::vector<std::string> ShotsSaved(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("Screenshot \"Screenshots\\QRWONE-00" + std::to_string(i) +
                        ".jpg\" saved.");
    return lines;
}

int WorldRedness(const uint8_t* p) {
    return p[0] - std::max(p[1], p[2]);
}
int WorldBrightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}
int WorldTint(const uint8_t* p) {  // 0 for a grey, more the more coloured
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}
bool WorldIsBlack(const uint8_t* p) {
    return p[0] < 30 && p[1] < 30 && p[2] < 30;
}
bool WorldAlike(const uint8_t* p, const uint8_t* q) {  // within a few steps a channel
    return std::abs(p[0] - q[0]) < 20 && std::abs(p[1] - q[1]) < 20 && std::abs(p[2] - q[2]) < 20;
}

// The layout at 1024 x 768, from the scripts: the compass base (0.3 .. 0.7,
// 0.055 .. 0.105) has its centre column at 512, the red half of its centre mark
// one pixel right of it, from the base's top (42) and up to its bottom (81); the
// wind view spans 886 .. 1004 across and 19 .. 138 down. Without a hunter of
// the player's own (a wildlife observation, a playback) the HUD panel is slid
// down until its anchor's top (0.8) meets the screen's bottom, 154 pixels, and
// the compass strip, which lies in the panel's base, with it.
constexpr int kMarkX = 513, kMarkTopY = 46, kMarkBottomY = 79;
constexpr int kPanelSlid = 154;
constexpr int kWindX = 945, kWindY = 78;

// The centre mark's two red halves stand at their place in the strip, `slide`
// pixels below the script's place, and none is left at the script's place.
void ExpectCompassMark(const WorldHudPicture& p, const char* where, int slide = 0) {
    EXPECT_GT(WorldRedness(p.Best(kMarkX, kMarkTopY + slide, 2, WorldRedness)), 40) << where;
    EXPECT_GT(WorldRedness(p.Best(kMarkX, kMarkBottomY + slide, 2, WorldRedness)), 40) << where;
    if (slide != 0) {
        EXPECT_LE(WorldRedness(p.Best(kMarkX, kMarkTopY, 2, WorldRedness)), 40) << where;
        EXPECT_LE(WorldRedness(p.Best(kMarkX, kMarkBottomY, 2, WorldRedness)), 40) << where;
    }
}

// The aimed hunt of seed 115 with the rifle loaded: the wind arrow is lit in the
// wind light's colour (from light blue at calm to red at full wind: never grey,
// never greener than blue) over the sky, and the compass strip shows its centre
// mark.
TEST(HudOverWorldScenario, TheWindArrowIsTintedByTheWindAndTheCompassMarksTheHeading) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program hunt;
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.push_back({11.41, "press F10"});
    hunt.base.WriteFile("hunt.txt", scenario::TimedScript(lines));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:High", "-InputScript:hunt.txt", "-Render"}, process);
    ASSERT_TRUE(Shows(g, {">>> Entered the game.", ShotsSaved(1)[0]}));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    const WorldHudPicture shot = ReadWorldHudShot(hunt.base, 1);
    scenario::KeepPicture(hunt.base, "Screenshots/QRWONE-001.jpg", "hud-wind-compass");

    ExpectCompassMark(shot, "the hunt");
    // The wind view's scene is clear around the arrow: the sky shows through its
    // corner as beside the view, as in a window, not a black box.
    EXPECT_FALSE(WorldIsBlack(shot.At(900, 32))) << shot.Rgb(900, 32);
    EXPECT_TRUE(WorldAlike(shot.At(900, 32), shot.At(872, 32)))
        << shot.Rgb(900, 32) << " in the view, " << shot.Rgb(872, 32) << " beside it";
    const uint8_t* arrow = shot.Best(kWindX, kWindY, 45, WorldTint);
    const std::string rgb =
        std::to_string(arrow[0]) + " " + std::to_string(arrow[1]) + " " + std::to_string(arrow[2]);
    EXPECT_GT(WorldBrightness(arrow), 200) << rgb;
    EXPECT_GT(WorldTint(arrow), 60) << "the arrow is not grey: " << rgb;
    EXPECT_LE(arrow[1], arrow[2] + 12) << "the wind's light is never greener than blue: " << rgb;
}

// Wildlife observation: no hunter, the HUD panel at opacity 0 slid down, and
// with it the compass strip, drawn at its own opacity; finishing the match
// reports a single player game.
TEST(HudOverWorldScenario, AWildlifeObservationShowsTheCompassAndReportsASinglePlayerGame) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program watch;
    watch.base.WriteFile("watch.txt",
                         "0 line /WildlifeMode\n"
                         "4.0 press F10\n"
                         "4.5 line /MatchFinish\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& w = watch.Start(
        {"-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-InputScript:watch.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(
        Shows(w,
              {">>> Wildlife observation mode started.", ShotsSaved(1)[0],
               "  G A M E   R E S U L T S", "   Game type : Single player", ">>> Match finished."},
              &at));
    ASSERT_TRUE(scenario::QuitsNormally(w));
    const WorldHudPicture shot = ReadWorldHudShot(watch.base, 1);
    scenario::KeepPicture(watch.base, "Screenshots/QRWONE-001.jpg", "wildlife-compass");
    ExpectCompassMark(shot, "the observation", kPanelSlid);
    // The letters and ticks of the strip: red marks across it, not only the
    // centre mark.
    const int red = shot.Count(307, 42 + kPanelSlid, 717, 82 + kPanelSlid,
                               [](const uint8_t* p) { return WorldRedness(p) > 60; });
    EXPECT_GT(red, 60);
}

// A hunt recorded with the scope raised and zoomed, played back: through the
// hunter's eyes (view 1, key 1) the mask darkens the corners; seen from behind
// him (view 2, key 2) there is no mask, the sky shows in the corners.
TEST(HudOverWorldScenario, APlaybackSeenFromBehindTheHunterHasNoAimingMask) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program hunt;
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.insert(lines.end(), {{1.02, "line /RecStart scope"},
                               {16.0, "line /RecStop"},
                               {16.5, "line /MatchFinish"},
                               {17.0, "line /Playback scope"},
                               // Twelve seconds into the playback the scope is at
                               // the eye: view 1 (the start's), then view 2.
                               {29.0, "press F10"},
                               {29.5, "press 0x03"},
                               {30.0, "press F10"},
                               {30.5, "press 0x02"},
                               {31.0, "press F10"}});
    hunt.base.WriteFile("hunt.txt", scenario::TimedScript(lines));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.05", "-Cfg:High", "-InputScript:hunt.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(
        g, {">>> Game recording finished.", ">>> Playing the recorded game \"Rec\\scope.rec\"..."},
        &at));
    std::vector<std::string> saved = ShotsSaved(3);
    saved.push_back("*** Game playback finished.");
    ASSERT_TRUE(Shows(g, saved, &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    const WorldHudPicture eyes = ReadWorldHudShot(hunt.base, 1);
    const WorldHudPicture behind = ReadWorldHudShot(hunt.base, 2);
    const WorldHudPicture eyesAgain = ReadWorldHudShot(hunt.base, 3);
    // The top corners (the playback bar covers the bottom ones).
    for (const auto& [x, y] : {std::pair{8, 8}, {1015, 8}}) {
        EXPECT_TRUE(WorldIsBlack(eyes.At(x, y))) << "view 1 at " << x << ", " << y;
        EXPECT_TRUE(WorldIsBlack(eyesAgain.At(x, y))) << "view 1 again at " << x << ", " << y;
        EXPECT_GT(WorldBrightness(behind.At(x, y)), 240) << "view 2 at " << x << ", " << y;
    }
    // From behind, the HUD is not faded out by a mask: the compass shows, slid
    // down with the panel of a copy without a hunter of its own.
    ExpectCompassMark(behind, "the view from behind", kPanelSlid);
}

// A hosted hunt, the host alone: the chat he types (T) lies in its box, from its
// left edge (no label before it), right of the stance figure, which stays whole;
// mounted, the action hint "Get off" lies below the horse's icon, not across it.
TEST(HudOverWorldScenario, TheChatInputAndTheMountedHintStayApartFromTheIcons) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    host.base.WriteFile("host.txt",
                        "0 line /MatchHost -Publish_in_Listwell:false\n"
                        "0.5 line /InitGame\n"
                        "1.0 line /EnterGame\n"
                        "6.0 press F10\n"
                        "6.2 press T\n"
                        "6.4 text hello out there\n"
                        "6.8 press F10\n"
                        "7.0 press ESCAPE\n"
                        "7.5 press 0x0B\n"
                        "10.0 press F10\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    std::vector<std::string> options = scenario::HostOptions(port);
    options.insert(options.end(), {"-Seed:115", "-FrameStep:0.02", "-Cfg:High",
                                   "-InputScript:host.txt", "-Render"});
    CGameProcess& h = host.Start(options, process);
    size_t at = 0;
    std::vector<std::string> lines = {">>> Multi-player match started.", ">>> Entered the game."};
    for (const std::string& shot : ShotsSaved(3)) lines.push_back(shot);
    ASSERT_TRUE(Shows(h, lines, &at));
    ASSERT_TRUE(scenario::QuitsNormally(h));
    const WorldHudPicture onFoot = ReadWorldHudShot(host.base, 1);
    const WorldHudPicture chat = ReadWorldHudShot(host.base, 2);
    const WorldHudPicture mounted = ReadWorldHudShot(host.base, 3);

    // The stance figure (0.015 .. 0.085, 0.85 .. 0.97: 15 .. 87, 653 .. 745) is
    // as whole with the chat open as before it.
    const auto light = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] > 170; };
    const int figure = onFoot.Count(15, 653, 88, 746, light);
    EXPECT_GT(figure, 80);
    EXPECT_GE(chat.Count(15, 653, 88, 746, light), figure * 9 / 10);
    // The chat's box (0.17 .. 0.59, 0.845 .. 0.885: 174 .. 604, 649 .. 680) is
    // dark behind its text; along its middle row it begins right of the figure.
    const auto boxDark = [](const uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 48; };
    int boxLeft = -1;
    for (int x = 0; x < 640 && boxLeft < 0; ++x)
        if (boxDark(chat.At(x, 664)) && boxDark(chat.At(x + 4, 664)))
            boxLeft = x;
    EXPECT_GT(boxLeft, 100) << "the chat's box starts at column " << boxLeft;
    EXPECT_LT(boxLeft, 200);
    EXPECT_GT(chat.Count(174, 650, 605, 680, boxDark), 2000);
    // The typed text, white, from the box's left; nothing in a label's warm yellow.
    EXPECT_GT(chat.Count(176, 650, 240, 680, light), 20);
    EXPECT_GT(chat.Count(240, 650, 605, 680, light), 40);
    EXPECT_EQ(
        chat.Count(176, 650, 605, 680,
                   [](const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[0] > p[2] + 50; }),
        0);

    // Mounted: the horse's icon (warm strokes) in the action area (0.9 .. 0.985,
    // 0.63 .. 0.73: up to row 561) and the hint's light letters on its line
    // (0.74 .. 0.78: rows 568 .. 599), running under the icon's columns: the
    // lowest row the icon fills lies above the first row the letters fill (a row
    // counts with a few pixels of either: the picture's compression blurs edges).
    const auto iconStroke = [](const uint8_t* p) {
        return p[0] > 150 && p[1] > 90 && p[0] > p[2] + 60;
    };
    const auto letter = [](const uint8_t* p) {
        return p[0] > 150 && p[1] > 140 && p[2] > 100 && p[0] < p[2] + 60;
    };
    int iconBottom = -1, hintTop = -1;
    for (int y = 470; y < 620; ++y) {
        const int icon = mounted.Count(925, y, 1016, y + 1, iconStroke);
        const int letters = mounted.Count(925, y, 1016, y + 1, letter);
        if (icon >= 6)
            iconBottom = y;
        if (letters >= 5 && hintTop < 0)
            hintTop = y;
    }
    EXPECT_GT(iconBottom, 530) << "the icon's strokes";
    EXPECT_GT(hintTop, 0) << "the hint's letters";
    EXPECT_LT(iconBottom, hintTop)
        << "the icon reaches row " << iconBottom << ", the hint starts at row " << hintTop;
}

}  // namespace

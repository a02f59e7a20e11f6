// The in-game HUD's parts on their own: the texts it writes (time left, the
// playback clock, the range read-out), the bullet row, the playback bar's fill,
// the crosshair's smoothing, the compass heading, the wind arrow and its light,
// the frame rate, and the framed icons and the compass strip drawn through the
// real UI manager on a headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/SceneObject.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "screens/hud/CompassView.h"
#include "screens/hud/CrosshairSmoother.h"
#include "screens/hud/HudDrawing.h"
#include "screens/hud/HudTexts.h"
#include "screens/hud/WindDirectionView.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using screens_test::ScreensTest;

TEST(HudTexts, TimeLeftIsTruncatedWarnsBelowThirtySecondsAndNeverGoesNegative) {
    struct Case {
        int limitMinutes;
        float elapsed;
        const char* text;
        bool warning;
    } cases[] = {
        {1, 30.5f, "00:29", true},        // 29.5 s left
        {1, 30.0f, "00:30", false},       // exactly 30 s: no warning yet
        {63, 55.0f, "01:02:05", false},   // 3725 s left
        {60, 0.0f, "01:00:00", false},    // an hour shows its hours
        {60, 0.5f, "59:59", false},       // 3599.5 s: minutes and seconds
        {0, 100.0f, "", false},           // no limit: nothing to show
        {1, 90.0f, "00:00", true},        // the limit has passed
        {1, std::nanf(""), "01:00", false},
    };
    for (const Case& c : cases) {
        bool warning = !c.warning;
        EXPECT_EQ(FormatTimeLeft(c.limitMinutes, c.elapsed, &warning), c.text)
            << c.limitMinutes << " min, " << c.elapsed << " s";
        EXPECT_EQ(warning, c.warning) << c.limitMinutes << " min, " << c.elapsed << " s";
    }
}

TEST(HudTexts, PlaybackClockShowsHoursMinutesAndSeconds) {
    EXPECT_EQ(FormatPlaybackClock(7200.0f), "02:00:00");
    EXPECT_EQ(FormatPlaybackClock(3661.0f), "01:01:01");
    EXPECT_EQ(FormatPlaybackClock(59.99f), "00:00:59");
    EXPECT_EQ(FormatPlaybackClock(-3.0f), "00:00:00");
    EXPECT_EQ(FormatPlaybackClock(std::nanf("")), "00:00:00");
}

TEST(HudTexts, PlaybackFillIsHeldToTheTrackAndEmptyForARecordingWithoutLength) {
    struct Case {
        float t, length, right;
    } cases[] = {
        {30.0f, 60.0f, 0.5f},   // half-way
        {0.0f, 60.0f, 0.2f},    // at the start: empty
        {90.0f, 60.0f, 0.8f},   // beyond the length: full, never past the track
        {-5.0f, 60.0f, 0.2f},   // before the start: empty
        {10.0f, 0.0f, 0.2f},    // a length of 0: empty, no division
        {10.0f, -1.0f, 0.2f},
        {std::nanf(""), 60.0f, 0.2f},
        {10.0f, std::nanf(""), 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlaybackFillRight(0.2f, 0.8f, c.t, c.length), c.right)
            << "t " << c.t << ", length " << c.length;
}

TEST(HudTexts, RangeIsShownInThePlayersUnit) {
    struct Case {
        int metres, unit;
        const char* nick;
        const char* text;
    } cases[] = {
        {100, 2, "m", "100 m"},  {100, 0, "ft", "328 ft"}, {100, 1, "yd", "109 yd"},
        {7, 2, "m", "  7 m"},    {1, 0, "ft", "  3 ft"},   {0, 2, "m", "--- m"},
        {0, 0, "ft", "--- ft"},  {-1, 2, "m", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRangeText(c.metres, c.unit, c.nick), c.text) << c.metres << " m, unit " << c.unit;
    EXPECT_STREQ(DistanceUnitName(0), "Foot");
    EXPECT_STREQ(DistanceUnitName(1), "Yard");
    EXPECT_STREQ(DistanceUnitName(2), "Meter");
}

TEST(HudTexts, TheBulletRowHoldsTwentyMarksAndCountsTheRest) {
    struct Case {
        int maxLoad, loaded, marks;
        const char* extra;
    } cases[] = {
        {25, 23, 20, "+3"}, {5, 3, 5, ""},    {20, 20, 20, ""}, {30, 21, 20, "+1"},
        {5, 7, 5, ""},      {0, 0, 0, ""},     {-4, 2, 0, ""},
    };
    for (const Case& c : cases) {
        const HudBulletRow row = LayOutBulletRow(c.maxLoad, c.loaded);
        EXPECT_EQ(row.marks, c.marks) << c.maxLoad << "/" << c.loaded;
        EXPECT_EQ(row.extra, c.extra) << c.maxLoad << "/" << c.loaded;
    }
}

TEST(HudTexts, TheFrameRateIsTheRoundedRateOfTheMeanFrame) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0.025f, "40 f/s"},       {1.0f / 59.6f, "60 f/s"}, {0.3f, "3 f/s"},
                 {2.0f, "1 f/s"},          {0.0f, "0 f/s"},          {-0.5f, "0 f/s"},
                 {std::nanf(""), "0 f/s"}, {1e-30f, "0 f/s"}};
    for (const Case& c : cases) EXPECT_EQ(FormatFrameRate(c.seconds), c.text) << c.seconds;
}

TEST(HudCrosshair, TheMeanWeighsNewerPointsMoreAndLeadsWithEightPoints) {
    CCrosshairSmoother smoother;
    int x = -1, y = -1;
    smoother.Add(100, 50, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    smoother.Add(110, 50, &x, &y);  // (1.0 x 110 + 0.8 x 100) / 1.8
    EXPECT_EQ(x, 106);
    // A steady aim stays where it is.
    smoother.Clear();
    for (int i = 0; i < 12; ++i) smoother.Add(320, 240, &x, &y);
    EXPECT_EQ(smoother.GetCount(), 8);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    // Moving right 10 pixels a frame: the weights 1.0 .. -0.4 over the last 8
    // points (110 .. 40) give 264 / 2.4 = 110, the newest point, where their
    // plain mean (75) would trail behind.
    smoother.Clear();
    for (int i = 0; i <= 11; ++i) smoother.Add(i * 10, 0, &x, &y);
    EXPECT_EQ(x, 110);
    // A jump: the crosshair follows part of the way.
    smoother.Clear();
    for (int i = 0; i < 7; ++i) smoother.Add(0, 0, &x, &y);
    smoother.Add(240, 0, &x, &y);  // 240 / 2.4
    EXPECT_EQ(x, 100);
    smoother.Clear();
    EXPECT_EQ(smoother.GetCount(), 0);
}

TEST(HudCompass, TheHeadingFollowsTheViewAndLookingDownTakesTheUpRow) {
    mat3 camera;  // looking along +z
    EXPECT_NEAR(CompassHeading(camera), 0.0f, 1e-3f);
    CreateUVNFromVector(&camera, vec3(1, 0, 0));
    EXPECT_NEAR(CompassHeading(camera), -90.0f, 1e-3f);
    CreateUVNFromVector(&camera, vec3(-1, 0, 0));
    EXPECT_NEAR(CompassHeading(camera), 90.0f, 1e-3f);
    CreateUVNFromVector(&camera, vec3(0, 0, -1));
    EXPECT_NEAR(std::fabs(CompassHeading(camera)), 180.0f, 1e-3f);
    // Straight down with the top of the picture towards +x: heading -90, not 0.
    mat3 down;
    down.n = vec3(0, -1, 0);
    down.v = vec3(1, 0, 0);
    down.u = vec3(0, 0, 1);
    EXPECT_NEAR(CompassHeading(down), -90.0f, 1e-3f);
    // No direction at all on the ground plane: north.
    mat3 none;
    none.n = vec3(0, -1, 0);
    none.v = vec3(0, 0, 0);
    EXPECT_NEAR(CompassHeading(none), 0.0f, 1e-3f);
}

TEST(HudWind, TheLightGoesFromLightBlueAtCalmToRedAtFullStrength) {
    struct Case {
        float strength;
        int r, g, b;
    } cases[] = {{0.0f, 0, 128, 255}, {0.5f, 128, 64, 128}, {1.0f, 255, 0, 0},
                 {2.0f, 255, 0, 0},   {-1.0f, 0, 128, 255}, {std::nanf(""), 0, 128, 255}};
    for (const Case& c : cases) {
        const CUiColor colour = WindLightColour(c.strength);
        EXPECT_EQ(colour.GetRed(), c.r) << c.strength;
        EXPECT_EQ(colour.GetGreen(), c.g) << c.strength;
        EXPECT_EQ(colour.GetBlue(), c.b) << c.strength;
    }
}

void ExpectHudFrameNear(const mat3& a, const mat3& b, const char* what) {
    for (const auto& [p, q] : {std::pair{a.u, b.u}, std::pair{a.v, b.v}, std::pair{a.n, b.n}}) {
        EXPECT_NEAR(p.x, q.x, 1e-4f) << what;
        EXPECT_NEAR(p.y, q.y, 1e-4f) << what;
        EXPECT_NEAR(p.z, q.z, 1e-4f) << what;
    }
}

TEST(HudWind, TheArrowShowsTheWindAsTheViewerFacesIt) {
    const vec3 north(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f);
    mat3 windFrame;
    CreateUVNFromVector(&windFrame, -north);
    // Looking along +z (yaw 0): the wind's frame alone.
    const mat3 ahead = WindArrowOrientation(WindCameraYawFrame(mat3()), north);
    ExpectHudFrameNear(ahead, windFrame, "yaw 0");
    // Looking the way the wind blows, whichever way that is, the arrow points
    // away from the viewer just the same.
    mat3 lookEast;
    CreateUVNFromVector(&lookEast, east);
    ExpectHudFrameNear(WindArrowOrientation(WindCameraYawFrame(lookEast), east), ahead,
                       "looking downwind");
    // Turning the camera by 90 degrees turns the arrow by 90 degrees about the up
    // axis.
    const mat3 turned = WindArrowOrientation(WindCameraYawFrame(lookEast), north);
    EXPECT_NEAR(Vec3Dot(turned.n, ahead.n), 0.0f, 1e-4f);
    EXPECT_NEAR(turned.n.y, ahead.n.y, 1e-4f);
    // Pitched down 30 degrees, the yaw stays.
    mat3 yaw90;
    AnglesDegToUVN(0.0f, 90.0f, 0.0f, &yaw90);
    mat3 pitched;
    AnglesDegToUVN(-30.0f, 90.0f, 0.0f, &pitched);
    ExpectHudFrameNear(WindCameraYawFrame(pitched), yaw90, "pitched");
    // Straight up the yaw comes from the up row plus 180 degrees: no spin.
    mat3 up;
    up.n = vec3(0, 1, 0);
    up.v = vec3(-1, 0, 0);
    up.u = vec3(0, 0, 1);
    ExpectHudFrameNear(WindCameraYawFrame(up), yaw90, "looking up");
}

class HudScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        StartUi();
        base.CopySampleTree("Data/Weapons/BoltRifle2");
        screen = std::make_unique<BaseControl>(ui.get(), 0);
    }
    void TearDown() override {
        screen.reset();
        ScreensTest::TearDown();
    }
    std::unique_ptr<BaseControl> screen;
};

TEST_F(HudScreenTest, AWideIconTakesADoubleFrameAndASquareOneASingle) {
    CHudDrawing hud(*screen);
    int left = -1, right = -1;
    hud.DrawIcon("Data\\Weapons\\BoltRifle2\\icon", 600, 100, 50, 0, 255, &left, &right);
    EXPECT_EQ(left, 500);  // 128 x 64: twice the height wide, right-aligned at x
    EXPECT_EQ(right, 600);
    hud.DrawIcon("Data\\Interface\\2D\\Common\\Icon_Antler", 600, 100, 50, 0, 255, &left, &right);
    EXPECT_EQ(left, 550);
    EXPECT_EQ(right, 600);
    hud.DrawIcon("Data\\Interface\\2D\\Common\\Icon_Antler", 20, 100, 50, 1, 255, &left, &right);
    EXPECT_EQ(left, 20);  // left-aligned
    EXPECT_EQ(right, 70);
    // A missing icon is said and draws nothing; alpha 0 is not even looked for.
    left = right = -1;
    hud.DrawIcon("Data\\Interface\\2D\\Common\\NoSuchIcon", 600, 100, 50, 0, 255, &left, &right);
    EXPECT_EQ(LogCount("Missing icon file \"Data\\Interface\\2D\\Common\\NoSuchIcon\""), 1);
    hud.DrawIcon("Data\\Interface\\2D\\Common\\NoSuchIcon", 600, 100, 50, 0, 0, &left, &right);
    EXPECT_EQ(LogCount("Missing icon file"), 1);
    EXPECT_EQ(left, -1);
}

TEST_F(HudScreenTest, AnIconWithoutAPainterIsSaidAndNotDrawn) {
    UIManager bare(nullptr, nullptr, nullptr, nullptr, &shell);
    BaseControl owned(&bare, 0);
    CHudDrawing hud(owned);
    int left = -1, right = -1;
    hud.DrawIcon("Data\\Interface\\2D\\Common\\Icon_Antler", 600, 100, 50, 0, 255, &left, &right);
    EXPECT_EQ(LogCount("Missing painter on draw icon"), 1);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
}

TEST_F(HudScreenTest, TheWindArrowsEntryIsTurnedAndItsLightTinted) {
    ASSERT_TRUE(screen->BuildScreen(GetScreenScriptPath("QR_InGameHUD.sss")));
    auto* view = dynamic_cast<ModelView*>(screen->FindControl(IDC_MODELVIEW_QR_INGAME_WIND, 1));
    ASSERT_NE(view, nullptr);
    auto wind = std::make_unique<CWindDirectionView>(ui.get(), 0);
    CWindDirectionView* w = wind.get();
    screen->AddChild(std::move(wind), 1);
    ASSERT_EQ(w->AttachView(view), 1);
    const int arrow = view->FindEntryByName("winddir.j3d");
    const int light = view->FindEntryByName("winddir.lit");
    ASSERT_GE(arrow, 0);
    const vec3 blowing(0.0f, 0.0f, 1.0f);
    mat3 camera;
    CreateUVNFromVector(&camera, vec3(1, 0, 0));  // turned 90 degrees
    w->ApplyWind(blowing, 0.5f, &camera);
    mat3 windFrame;
    CreateUVNFromVector(&windFrame, -blowing);
    ExpectHudFrameNear(engine->GetObject(arrow)->GetOrientation(),
                       WindArrowOrientation(WindCameraYawFrame(camera), blowing), "the arrow's entry");
    EXPECT_NEAR(Vec3Dot(engine->GetObject(arrow)->GetOrientation().n, windFrame.n), 0.0f, 1e-4f);
    if (light >= 0) {
        const float* colour = engine->GetObject(light)->GetColor();
        EXPECT_NEAR(colour[0], 128.0f / 256.0f, 1e-4f);  // the engine keeps colours / 256
        EXPECT_NEAR(colour[1], 64.0f / 256.0f, 1e-4f);
        EXPECT_NEAR(colour[2], 128.0f / 256.0f, 1e-4f);
    }
    // Without a camera the arrow turns with the wind only.
    w->ApplyWind(blowing, 0.0f, nullptr);
    ExpectHudFrameNear(engine->GetObject(arrow)->GetOrientation(), windFrame, "no camera");
}

// The compass over a white screen at 640 x 480, its HUD panel at opacity 0 and
// slid down by a fifth of the screen (as without a local hunter, or with the
// inventory open). The script puts the base at 0.3 .. 0.7, 0.055 .. 0.105 (192
// .. 448, 26 .. 50); the strip lies where the panel took it, 96 lower (122 ..
// 146), at the base's own opacity. Each mark has one shadow at half strength,
// one pixel up and left of the red mark: the centre mark's red half stands one
// column right of the centre (321), its shadow on the centre column (320).
TEST_F(HudScreenTest, TheCompassSlidesWithTheHudPanelAndEachMarkHasOneShadow) {
    auto panel = std::make_unique<BaseControl>(ui.get(), 0);
    ASSERT_TRUE(panel->BuildScreen(GetScreenScriptPath("QR_InGameHUD.sss")));
    BaseControl* hud = panel.get();
    screen->AddChild(std::move(panel), 1);
    auto strip = std::make_unique<CCompassView>(ui.get(), 0);
    CCompassView* compass = strip.get();
    screen->AddChild(std::move(strip), 1);
    hud->SetAlpha(0.0f);
    hud->SetYOffset(96);
    ui->LayoutControl(screen.get());
    ASSERT_EQ(hud->FindControl(IDC_RECT_QR_INGAME_COMPASS_BASE, 1)->GetPixelRect().top, 26 + 96);
    engine->SetCameraOrientation(Mat3Identity());  // heading 0: north in the middle
    grfx->FillScreen(1, 1, 255, 255, 255);
    ASSERT_EQ(compass->Draw(1.0f), 1);
    // The framebuffer as drawn so far (the headless service draws when asked).
    auto at = [&](int x, int y) {
        return &grfx->GetFramebuffer()[(size_t(y) * 640 + size_t(x)) * 4];
    };
    auto red = [](const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto white = [](const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    // Darkened and not reddened: a shadow on the white.
    auto shade = [](const uint8_t* p) { return p[0] < 235 && p[0] <= p[1] + 10; };
    auto black = [](const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    EXPECT_TRUE(red(at(321, 124))) << "the centre mark's top half";
    EXPECT_TRUE(red(at(321, 145))) << "its bottom half";
    const uint8_t* markShadow = at(320, 123);
    EXPECT_TRUE(markShadow[0] > 90 && markShadow[0] < 170 && markShadow[1] == markShadow[0])
        << "the mark's shadow at half strength: " << int(markShadow[0]) << " "
        << int(markShadow[1]) << " " << int(markShadow[2]);
    int drawnAtTheScript = 0, redLetters = 0, shadows = 0, blacks = 0, strayShadows = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 280; x < 360; ++x) drawnAtTheScript += white(at(x, y)) ? 0 : 1;
    for (int y = 118; y < 150; ++y)
        for (int x = 280; x < 360; ++x) {
            if (x == 320 || x == 321)
                continue;  // the centre mark
            redLetters += red(at(x, y)) ? 1 : 0;
            blacks += black(at(x, y)) ? 1 : 0;
            if (shade(at(x, y))) {
                ++shadows;
                // A shadow pixel lies up and left of a red one, never right of or
                // below the letter as an outline would.
                strayShadows += red(at(x + 1, y + 1)) || !white(at(x + 1, y + 1)) ? 0 : 1;
            }
        }
    EXPECT_EQ(drawnAtTheScript, 0) << "nothing is drawn where the script put the base";
    EXPECT_GT(redLetters, 20) << "the N";
    EXPECT_GT(shadows, redLetters / 4) << "the N's shadow";
    EXPECT_EQ(blacks, 0) << "the shadow is at half strength";
    EXPECT_LE(strayShadows, shadows / 10) << "one shadow, not an outline";
    // A strip at half opacity draws its marks at half strength.
    grfx->FillScreen(1, 1, 255, 255, 255);
    ASSERT_EQ(compass->Draw(0.5f), 1);
    EXPECT_FALSE(red(at(321, 124)));
    EXPECT_GT(at(321, 124)[0], 200);
    EXPECT_LT(at(321, 124)[1], 160);
}

TEST_F(HudScreenTest, AMissingSceneFileFailsTheWindViewWithItsName) {
    ASSERT_TRUE(screen->BuildScreen(GetScreenScriptPath("QR_InGameHUD.sss")));
    auto* view = dynamic_cast<ModelView*>(screen->FindControl(IDC_MODELVIEW_QR_INGAME_WIND, 1));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(std::filesystem::remove(base.HostPath("Game/Data/Interface/3D/Common/WindDir.j3d")));
    CWindDirectionView w(ui.get(), 0);
    EXPECT_EQ(w.AttachView(view), 0);
    EXPECT_EQ(LogCount("Could not load the wind dir model \"Data\\Interface\\3D\\Common\\WindDir.j3d\"."), 1);
    CWindDirectionView none(ui.get(), 0);
    EXPECT_EQ(none.AttachView(nullptr), 1);
}

}  // namespace

// The 3D view of a hunt, drawn for real: the program runs headless with
// "-Render" (an offscreen OpenGL context on the software driver), a fixed seed and
// frame step, and its own input script takes two screenshots with F10: the view
// the hunter has at the start of the aimed hunt (stepped right of the paper
// targets, turned towards the buck) and, a few seconds on, the same view
// through the rifle's scope zoomed in on the buck. The pictures are probed at
// places only the scene explains, and a second run gives the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/gfx/detail/Image.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"
#include "tests/scenarios/ShotView.h"

namespace {

using scenario::Shows;

// The aimed hunt up to the shot, with a screenshot once the hunter has turned
// towards the buck and one through the zoomed scope.
std::string Script() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.insert(lines.end(), {{9.5, "press F10"}, {13.41, "press F10"}});
    return scenario::TimedScript(lines);
}

// The same start with the small items in hand instead of the rifle: key 6 (scan
// code 0x07) takes the grunt call, a screenshot once it is up; key 7 (0x08) the
// GPS, "Use Item" holds it up to read, a screenshot.
std::string ItemsScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(7);  // up to the turn towards the buck
    lines.insert(lines.end(), {{9.5, "press 0x07"},
                               {11.3, "press F10"},
                               {11.6, "press 0x08"},
                               {13.4, "press Left_Ctrl"},
                               {13.9, "press F10"}});
    return scenario::TimedScript(lines);
}

// The start of the aimed hunt looking at the level's windmill (at 0, -200, 20 m
// south-west): the hunter steps back from his horse, turns left (and looks up a
// little) until he faces it, and takes a screenshot, then another a second later.
std::string WindmillScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(3);  // the match, the game, the hunter entered
    lines.insert(lines.end(), {{7.4, "down S"},
                               {8.9, "up S"},
                               {9.0, "down Left"},
                               {9.0, "down PAGE_UP"},
                               {9.25, "up PAGE_UP"},
                               {10.26, "up Left"},
                               {10.5, "press F10"},
                               {11.5, "press F10"}});
    return scenario::TimedScript(lines);
}

// The hunt's start with the blind in hand (key 1): set up 3 m ahead (Use Item),
// a screenshot standing behind it, entered ("Do Action", '0'), a screenshot from
// inside.
std::string BlindScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(3);  // the match, the game, the hunter entered
    lines.insert(lines.end(), {{9.0, "press 0x02"},
                               {11.0, "press MOUSE_LEFT"},
                               {12.8, "press F10"},
                               {13.0, "press 0x0B"},
                               {14.5, "press F10"}});
    return scenario::TimedScript(lines);
}

// The hunt's start with the tree stand: turned 66 degrees left, a run of 5.4 s to
// 4 m short of the oak at (-196.9, 164.3), a screenshot there, the stand in hand
// (key 1), set up against the oak and climbed; a screenshot level, one looking
// down.
std::string TreeStandScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(3);
    lines.insert(lines.end(), {{8.0, "move 600 300"},
                               {8.02, "move 347 300"},
                               {8.1, "press Left_Shift"},
                               {8.2, "down W"},
                               {13.6, "up W"},
                               {13.8, "press F10"},
                               {14.0, "press 0x02"},
                               {15.0, "press MOUSE_LEFT"},
                               {17.0, "press 0x0B"},
                               {19.0, "press F10"},
                               {19.1, "down PAGE_DOWN"},
                               {19.7, "up PAGE_DOWN"},
                               {20.0, "press F10"}});
    return scenario::TimedScript(lines);
}

// The crossbow carried alone: loaded (R) once the hunter stands after his intro,
// a screenshot held, raised to the eye ("Use Item"), a screenshot aimed, shot
// ("Use Item" again), a screenshot after the shot.
std::string CrossbowScript() {
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(3);  // the match, the game, the hunter entered
    lines.insert(lines.end(), {{8.5, "press R"},
                               {10.0, "press F10"},
                               {10.5, "press Left_Ctrl"},
                               {11.5, "press F10"},
                               {12.0, "press Left_Ctrl"},
                               {13.0, "press F10"}});
    return scenario::TimedScript(lines);
}

using Picture = scenario::ShotPicture;

// A hunt of seed 115 whose player carries one item only, `item` (no horse: the
// hunter walks in on foot and stands 4 m north of the map's middle, facing
// north, from 8 s), played by `script`; its screenshots, decoded (and its log in
// *log when asked). `kept` names the README pictures among them, by screenshot
// (an empty name keeps none).
std::vector<Picture> CarryingOnly(const char* item, const std::string& script, int shots,
                                  std::string* report, std::vector<std::string>* log = nullptr,
                                  const std::vector<std::string>& kept = {}) {
    scenario::Program hunt;
    CPlayerProfile ranger;
    ranger.playerName = "Ranger";
    ranger.SetSelected(true);
    ranger.hunter.equipment = {{item, -1}};
    std::vector<CPlayerProfile> profiles = {ranger};
    CDisk disk("Game");
    EXPECT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    hunt.base.WriteFile("hunt.txt", script);
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt", "-Render"}, process);
    std::vector<Picture> pictures;
    for (int i = 1; i <= shots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "QRWONE-%03d.jpg", i);
        EXPECT_TRUE(Shows(g, {std::string("Screenshot \"Screenshots\\") + name + "\" saved."}));
        Picture p;
        EXPECT_TRUE(p.Load(hunt.base, std::string("Screenshots/") + name)) << name;
        pictures.push_back(std::move(p));
        if (i <= static_cast<int>(kept.size()) && !kept[i - 1].empty())
            scenario::KeepPicture(hunt.base, std::string("Screenshots/") + name, kept[i - 1]);
    }
    EXPECT_TRUE(scenario::QuitsNormally(g));
    *report = g.Report();
    if (log)
        *log = g.LogLines();
    return pictures;
}

struct HuntRun {
    std::vector<Picture> pictures;
    std::string report;
};

// One run of a script: its two screenshots, decoded.
HuntRun Hunt(const std::string& script = Script()) {
    scenario::Program hunt;
    hunt.base.WriteFile("hunt.txt", script);
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    // The software driver's threads: a small fixed count, whatever the machine.
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt", "-Render"}, process);
    HuntRun run;
    size_t at = 0;
    EXPECT_TRUE(Shows(g,
                      {">>> Entered the game.", "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    run.report = g.Report();
    for (const char* name : {"Screenshots/QRWONE-001.jpg", "Screenshots/QRWONE-002.jpg"}) {
        Picture p;
        EXPECT_TRUE(p.Load(hunt.base, name)) << name;
        run.pictures.push_back(std::move(p));
    }
    return run;
}

// What a probed pixel shows, told apart by colour alone.
bool IsSky(const uint8_t* p) {  // the morning sky: bright, greyish blue to rose
    return p[0] > 110 && p[1] > 110 && p[2] > 110;
}
bool IsGrass(const uint8_t* p) {  // green over red and blue
    return p[1] > p[0] + 12 && p[1] > p[2] + 12 && p[1] < 160;
}
bool IsLeaves(const uint8_t* p) {  // a crown's dark green
    return p[1] > p[0] && p[1] > p[2] && p[1] < 90;
}
bool IsDeer(const uint8_t* p) {  // the brown hide: red over green over blue, dim
    return p[0] > p[2] + 10 && p[0] >= p[1] && p[0] < 170;
}
bool IsDark(const uint8_t* p) {  // black rubber and plastic in the shade
    return p[0] < 50 && p[1] < 50 && p[2] < 50;
}
bool IsWood(const uint8_t* p) {  // a stained wood in the shade: red over green over blue
    return p[0] > p[1] + 5 && p[1] > p[2] + 8 && p[0] < 120;
}
bool IsSteel(const uint8_t* p) {  // the windmill's steel against the sky: dark bluish grey
    return p[0] < 95 && p[1] < 100 && p[2] < 110 && p[2] + 3 >= p[1] && p[2] >= p[0];
}
bool IsGreyCase(const uint8_t* p) {  // the GPS's grey-green case: no grass green
    return p[0] > 40 && p[1] < p[2] + 12 && p[1] < 120;
}

TEST(RenderScenario, TheHuntIsDrawnWithSkyGroundTreesAndTheBuckTheSameEveryRun) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    const HuntRun first = Hunt();
    ASSERT_EQ(first.pictures.size(), 2u);
    const Picture& view = first.pictures[0];
    const Picture& scope = first.pictures[1];
    ASSERT_EQ(view.image.width, 640) << first.report;  // the Low preset's video mode
    ASSERT_EQ(view.image.height, 480);
    // The start view ("Screenshot view" in the debug log: the camera at 98.2 65.8
    // 24.8 looking 15 degrees west of north, 60 degrees across): sky above,
    // grass below the horizon at row 245, the pine of tree 24 (161.99, 363.34)
    // at column 592, and the buck (traced at -84, 655) at column 317, seen from
    // its side, its head up to the right.
    EXPECT_TRUE(IsSky(view.At(320, 20)));
    EXPECT_TRUE(IsSky(view.At(100, 100)));
    EXPECT_TRUE(IsGrass(view.At(300, 420)));
    EXPECT_TRUE(IsGrass(view.At(400, 300)));
    EXPECT_TRUE(IsLeaves(view.At(592, 185)));
    EXPECT_TRUE(IsDeer(view.At(317, 243)));
    // Through the scope (10 degrees across) the crosshair lies on the buck's
    // chest, its body below the horizon left of the middle; the oak of tree 26
    // (-161.68, 986.99), 36 m behind it, has its trunk at column 341 and its
    // crown over the buck, the sky left of it; grass right of the buck.
    EXPECT_TRUE(IsSky(scope.At(320, 20)));
    EXPECT_TRUE(IsGrass(scope.At(320, 440)));
    EXPECT_TRUE(IsDeer(scope.At(306, 264)));
    EXPECT_TRUE(IsLeaves(scope.At(340, 120)));
    EXPECT_TRUE(IsLeaves(scope.At(400, 150)));
    EXPECT_TRUE(IsSky(scope.At(200, 150)));
    EXPECT_TRUE(IsGrass(scope.At(400, 300)));

    // A second run draws the very same pictures.
    const HuntRun second = Hunt();
    ASSERT_EQ(second.pictures.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(second.pictures[i].image.rgba == first.pictures[i].image.rgba)
            << "screenshot " << i + 1 << " differs from the first run's";
}

// The small items are held where the player sees them: the grunt call in the
// right hand, its dark flared end ahead and its wooden barrel by the fist over
// the grass of the lower right; the GPS held up to read right of the middle, its
// case and keys over the grass.
TEST(RenderScenario, TheCallAndTheGPSAreHeldInView) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    const HuntRun run = Hunt(ItemsScript());
    ASSERT_EQ(run.pictures.size(), 2u);
    const Picture& call = run.pictures[0];
    const Picture& gps = run.pictures[1];
    ASSERT_EQ(call.image.width, 640) << run.report;
    EXPECT_TRUE(IsDark(call.At(418, 392))) << "the call's flared end";
    EXPECT_TRUE(IsWood(call.At(520, 412))) << "its wooden barrel";
    EXPECT_TRUE(IsGrass(call.At(300, 300))) << "the view above it is clear";
    EXPECT_TRUE(IsGreyCase(gps.At(340, 350))) << "the case's left side";
    EXPECT_TRUE(IsDark(gps.At(400, 420))) << "the keys under the screen";
    EXPECT_TRUE(IsGrass(gps.At(300, 300))) << "left of it the field";
}

// The windmill turns its wheel of blades in the wind: the hunter, 23 m off,
// looks up at it ("Screenshot view": the camera at 79.5 65.8 2.5, looking
// forward -0.49 0.20 -0.85, 60 degrees across); the wheel's hub, on the head
// atop the tower, comes out at 243, 142 and its blades (4 to 25 units out, up to
// 61 pixels) fill the sky above the tower's top (row 150) up to row 80, where a
// bare post would leave only sky. A second later the blades have turned: many
// of the wheel's pixels changed between steel and sky.
TEST(RenderScenario, TheWindmillTurnsItsBladesInTheWind) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    const HuntRun run = Hunt(WindmillScript());
    ASSERT_EQ(run.pictures.size(), 2u);
    const Picture& first = run.pictures[0];
    const Picture& later = run.pictures[1];
    ASSERT_EQ(first.image.width, 640) << run.report;
    EXPECT_TRUE(IsSteel(first.Best(243, 140, 4, [](const uint8_t* p) { return IsSteel(p); })))
        << "the hub " << first.Rgb(243, 140);
    EXPECT_TRUE(IsSky(first.At(245, 60))) << "above the wheel";
    EXPECT_EQ(first.Count(200, 60, 290, 75, IsSteel), 0) << "nothing reaches this high";
    for (const Picture* p : {&first, &later})
        EXPECT_GT(p->Count(215, 84, 276, 126, IsSteel), 400) << "the blades above the tower";
    int changed = 0;
    for (int y = 80; y < 200; ++y)
        for (int x = 185; x < 300; ++x)
            changed += IsSteel(first.At(x, y)) != IsSteel(later.At(x, y));
    EXPECT_GT(changed, 1000) << "the blades turned";
}

// What holds "Ranger" by the last line of his trace before line `to` of a log:
// "[trace] Hunter(-1.50) "Ranger" at 1.9, 7.0 m, heading 0, standing, on Blind1 at
// 1.9, 7.0 m" (the holder's name and place, metres); no name on foot.
struct Holder {
    std::string name;
    float x = 0.0f, z = 0.0f;
};
Holder HolderBefore(const std::vector<std::string>& log, size_t to) {
    for (size_t i = std::min(to, log.size()); i-- > 0;) {
        if (log[i].rfind("[trace] Hunter(", 0) != 0 ||
            log[i].find(" \"Ranger\" ") == std::string::npos)
            continue;
        Holder holder;
        const size_t on = log[i].find(", on ");
        char name[64];
        if (on != std::string::npos && log[i].compare(on, 9, ", on foot") != 0 &&
            std::sscanf(log[i].c_str() + on, ", on %63s at %f, %f m", name, &holder.x,
                        &holder.z) == 3)
            holder.name = name;
        return holder;
    }
    return {};
}

// The sky or the field, seen through an opening.
bool IsOutside(const uint8_t* p) {
    return IsSky(p) || IsGrass(p);
}
// The first pixel showing the outside along a row (x from `from`, stepping by
// `step`) or a column (y likewise); -1 when none does.
int OutsideInRow(const Picture& p, int y, int from, int step) {
    for (int x = from; x >= 0 && x < p.image.width; x += step)
        if (IsOutside(p.At(x, y)))
            return x;
    return -1;
}
int OutsideInColumn(const Picture& p, int x, int from, int step) {
    for (int y = from; y >= 0 && y < p.image.height; y += step)
        if (IsOutside(p.At(x, y)))
            return y;
    return -1;
}

// In the ground blind the crouched hunter sees out of its window: set up 3 m
// ahead and entered ("Take your seat"), the blind holds him (the trace's holder)
// and his eye is over its place, 0.6 m lower than as he stood behind it (1 m above
// the ground, not 1.6 m). The view north (level) shows, through the opening, the
// sky over the horizon and the field below it, and the cloth of the walls frames
// it: the opening's edges lie about 22 pixels in from the picture's left, 23 from
// its right, 43 from its top and 35 from its bottom, and nothing of the outside
// shows beyond them.
TEST(RenderScenario, FromTheBlindTheHunterSeesOutOfItsWindow) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    std::string report;
    std::vector<std::string> log;
    const std::vector<Picture> shots = CarryingOnly("Blind1", BlindScript(), 2, &report, &log);
    ASSERT_EQ(shots.size(), 2u);
    const std::vector<scenario::ShotView> views = scenario::ScreenshotViews(log);
    ASSERT_EQ(views.size(), 2u) << report;
    const scenario::ShotView &behind = views[0], &inside = views[1];
    const Holder blind = HolderBefore(log, inside.line);
    EXPECT_EQ(blind.name, "Blind1") << report;
    EXPECT_LT(std::hypot(inside.x / 10.0f - blind.x, inside.z / 10.0f - blind.z), 0.3f)
        << "the eye over the blind's place";
    EXPECT_NEAR((inside.y - behind.y) / 10.0f, -0.6f, 0.15f) << "seated in it";

    const Picture& view = shots[1];
    ASSERT_EQ(view.image.width, 640) << report;
    EXPECT_TRUE(IsSky(view.At(320, 100))) << view.Rgb(320, 100);
    EXPECT_TRUE(IsSky(view.At(150, 150))) << view.Rgb(150, 150);
    EXPECT_TRUE(IsGrass(view.At(320, 300))) << view.Rgb(320, 300);
    // The opening's edges (rows and columns clear of the HUD).
    for (int y : {150, 200, 300}) {
        const int left = OutsideInRow(view, y, 0, 1);
        EXPECT_TRUE(left >= 16 && left <= 28) << "the left edge in row " << y << ": " << left;
    }
    for (int y : {100, 150, 200}) {
        const int right = OutsideInRow(view, y, 639, -1);
        EXPECT_TRUE(right >= 610 && right <= 624) << "the right edge in row " << y << ": " << right;
    }
    for (int x : {200, 300, 500}) {
        const int top = OutsideInColumn(view, x, 0, 1);
        EXPECT_TRUE(top >= 36 && top <= 50) << "the top edge in column " << x << ": " << top;
    }
    for (int x : {100, 200, 300}) {
        const int bottom = OutsideInColumn(view, x, 479, -1);
        EXPECT_TRUE(bottom >= 436 && bottom <= 452)
            << "the bottom edge in column " << x << ": " << bottom;
    }
    // The walls round it (beside the HUD's boxes and the compass's dark marks).
    EXPECT_EQ(view.Count(0, 60, 16, 440, IsOutside), 0) << "the left wall";
    EXPECT_EQ(view.Count(632, 100, 640, 440, IsOutside), 0) << "the right wall";
    EXPECT_EQ(view.Count(420, 0, 540, 36, IsOutside), 0) << "the roof";
    EXPECT_EQ(view.Count(0, 452, 420, 480, IsOutside), 0) << "the wall below the window";
}

// Up in the tree stand the hunter sees out of the oak it is strapped to: he
// walks to the oak at (-19.69, 16.43) m (turned 66 degrees left, running 5 s),
// sets the stand up against it and climbs it. The stand holds him (the trace's
// holder), within a metre of the oak's trunk, and his eye is over it, 3.9 m
// higher than as he stood on the field 4 m off (eye 1.6 m up): 5.5 m up, inside
// the oak's crown. Facing away from the tree, level, he sees the sky and the
// trees over the field; looking down, the field below, not the inside of the
// leaves.
TEST(RenderScenario, UpInTheTreeStandTheHunterSeesOutOfTheCrown) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    std::string report;
    std::vector<std::string> log;
    const std::vector<Picture> shots =
        CarryingOnly("TreeStand1", TreeStandScript(), 3, &report, &log);
    ASSERT_EQ(shots.size(), 3u);
    const std::vector<scenario::ShotView> views = scenario::ScreenshotViews(log);
    ASSERT_EQ(views.size(), 3u) << report;
    const scenario::ShotView &field = views[0], &up = views[1];
    const Holder stand = HolderBefore(log, up.line);
    EXPECT_EQ(stand.name, "TreeStand1") << report;
    EXPECT_LT(std::hypot(stand.x + 19.69f, stand.z - 16.43f), 1.0f) << "strapped to the oak";
    EXPECT_LT(std::hypot(up.x / 10.0f - stand.x, up.z / 10.0f - stand.z), 0.3f)
        << "the eye over the stand";
    EXPECT_NEAR((up.y - field.y) / 10.0f, 3.9f, 0.3f) << "up in the stand";

    const Picture& level = shots[1];
    const Picture& down = shots[2];
    ASSERT_EQ(level.image.width, 640) << report;
    EXPECT_TRUE(IsSky(level.At(320, 60))) << level.Rgb(320, 60);
    EXPECT_TRUE(IsSky(level.At(100, 150))) << level.Rgb(100, 150);
    EXPECT_TRUE(IsGrass(down.At(450, 250))) << down.Rgb(450, 250);
    EXPECT_TRUE(IsGrass(down.At(320, 160))) << down.Rgb(320, 160);
}

// The crossbow's parts as the view shows them aimed: its limbs and metal dark
// bluish grey, its string light, the bolt's wooden shaft brown (more red than
// blue, where the rail under it is bluish).
bool IsCrossbowLimb(const uint8_t* p) {
    return p[0] < 70 && p[1] < 70 && p[2] < 75 && p[2] + 2 >= p[0];
}
bool IsCrossbowString(const uint8_t* p) {
    return p[0] > 100 && p[1] > 100 && p[2] > 100;
}
bool IsBoltShaft(const uint8_t* p) {
    return p[0] >= p[2] + 12 && p[0] > 40 && p[0] < 120 && p[1] < p[0];
}

// The crossbow raised to the eye (640 x 480, the view's middle at 320, 240):
// held, it lies low at the right, the field in the middle column of the view;
// aimed, it is raised to the middle, its stock filling that column from the
// bottom of the view up to its rail just below the middle (row 260), its limbs
// across the view there and its string drawn back across them (row 290).
// Loaded, its bolt lies on the rail, at the middle column (rows 261 to 273); the
// shot takes it away, and the crossbow stays raised, as the shot came aimed.
TEST(RenderScenario, TheCrossbowIsRaisedToTheEyeAndItsBoltLeavesWithTheShot) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    std::string report;
    const std::vector<Picture> shots =
        CarryingOnly("Crossbow", CrossbowScript(), 3, &report, nullptr,
                     {"", "hunt-crossbow-aimed"});
    ASSERT_EQ(shots.size(), 3u);
    const Picture& held = shots[0];
    const Picture& aimed = shots[1];
    const Picture& shot = shots[2];
    ASSERT_EQ(held.image.width, 640) << report;
    for (int y : {300, 380, 450})
        EXPECT_TRUE(IsGrass(held.At(320, y)))
            << "held: the field at row " << y << ", " << held.Rgb(320, y);
    for (const auto& [name, p] :
         {std::pair<const char*, const Picture*>{"aimed", &aimed}, {"after the shot", &shot}}) {
        for (int y = 260; y < 480; y += 10)
            EXPECT_FALSE(IsGrass(p->At(320, y)))
                << name << ": the crossbow at row " << y << ", " << p->Rgb(320, y);
        EXPECT_GT(p->Count(160, 258, 300, 285, IsCrossbowLimb), 400) << name << ": the left limb";
        EXPECT_GT(p->Count(340, 258, 480, 285, IsCrossbowLimb), 400) << name << ": the right limb";
        EXPECT_GT(p->Count(200, 285, 305, 300, IsCrossbowString), 20) << name << ": the string";
        EXPECT_GT(p->Count(335, 285, 440, 300, IsCrossbowString), 20) << name << ": the string";
    }
    EXPECT_GT(aimed.Count(314, 261, 327, 274, IsBoltShaft), 12) << "the bolt on the rail";
    EXPECT_EQ(shot.Count(314, 261, 327, 274, IsBoltShaft), 0) << "the bolt shot off";
}

}  // namespace

// The trophy room in the real program: a player profile with trophies (a typical
// whitetail buck, one whose model index 200 names no model and whose month 0 no
// month, a whitetail fawn, a typical blacktail and one of an unknown species)
// opens the room from the main menu behind its loading screen, drawn with
// "-Render". The room opens at the unknown species' trophy (no stand), Right
// goes to stand 0 and the camera travels to its place, where the screenshot
// shows the buck on its stand and the information panel beside it; Left and
// Right wrap between stands 8 and 0; Down shows the stand's other trophy (its
// panel without a date), which is deleted after its question; the buck is
// exported under the name "a:b?c", saved as "a_b_c.qrt", which the program's
// reader reads back. A second run whose delete question's script is gone keeps
// the trophy it was asked to delete. A third shows two bucks of one stand in the
// skins their records name: the darker second skin of the sample Whitetail, then
// the first. The first run's screenshot is the README's picture of the room
// (kept where QR_PICTURES says).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "agents/TrophyRecord.h"
#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "engine/gfx/detail/Image.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "shell/TrophyExport.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_ROOM_SCENARIO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QR_ROOM_SCENARIO_ASAN 1
#endif

namespace {

using scenario::Shows;

// The sanitizer's allocator keeps freed blocks aside for a while: there the
// program's size says nothing of what it holds (its leak checker does).
#if defined(QR_ROOM_SCENARIO_ASAN)
constexpr bool kRoomScenarioSizeTells = false;
#else
constexpr bool kRoomScenarioSizeTells = true;
#endif

TrophyRecord RoomScenarioTrophy(const char* species, int gender, int antlerType, int modelIndex) {
    TrophyRecord t;
    t.speciesName = species;
    t.gender = gender;
    t.antlerType = antlerType;
    t.hasAntlers = antlerType == 4 ? 0 : 1;
    t.modelIndex = modelIndex;
    t.sizeFactor = 0.6f;
    t.antlerData = 77;
    t.gameplayLevel = 1;
    t.weight = gender == 0 ? 128.0f : 28.0f;
    t.score = antlerType == 4 ? 0.0f : 131.5f;
    t.locationName = "Kansas";
    t.weaponName = "Rifle";
    t.distance = 84.0f;
    t.year = 2003, t.month = 3, t.day = 5, t.hour = 14, t.minute = 7;
    return t;
}

// The profile "Ann" with these trophies, written where the program reads it.
void WriteRoomProfileWith(TempBase& base, const std::vector<TrophyRecord>& trophies) {
    CPlayerProfile profile;
    profile.playerName = "Ann";
    profile.SetSelected(true);
    profile.hunter.trophies = trophies;
    PathResolver::SetBaseFolder(base.Path());
    CDisk disk("Game");
    std::vector<CPlayerProfile> profiles = {profile};
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
}

// The profile "Ann" with the five trophies.
void WriteRoomProfile(TempBase& base) {
    std::vector<TrophyRecord> list;
    list.push_back(RoomScenarioTrophy("Blacktail", 0, 0, 0));
    list.push_back(RoomScenarioTrophy("Whitetail", 2, 4, 0));  // the fawn
    TrophyRecord lost = RoomScenarioTrophy("Whitetail", 0, 0, 200);
    lost.month = 0;
    lost.weight = 101.0f;
    list.push_back(lost);
    list.push_back(RoomScenarioTrophy("Whitetail", 0, 0, 0));  // the buck on stand 0
    list.push_back(RoomScenarioTrophy("Elk", 0, 0, 0));
    WriteRoomProfileWith(base, list);
}

std::vector<CPlayerProfile> SavedProfiles(TempBase& base) {
    PathResolver::SetBaseFolder(base.Path());
    CDisk disk("Game");
    std::vector<CPlayerProfile> saved;
    EXPECT_EQ(LoadPlayerProfiles(disk, "Profiles", saved), 1);
    return saved;
}

// An input script from (seconds after the line before, event) steps; a "wait"
// step's own time is the one before it.
std::string RoomScenarioScript(const std::vector<std::pair<double, std::string>>& steps) {
    std::vector<std::pair<double, std::string>> lines;
    double t = 0.0;
    for (const auto& [after, event] : steps) {
        t += after;
        lines.emplace_back(t, event);
    }
    return scenario::TimedScript(lines);
}

// The main menu's trophy room button (its script's rectangle at 640 x 480).
const std::vector<std::pair<double, std::string>> kRoomScenarioOpen = {
    {0, "wait menu"}, {0.5, "move 134 334"}, {0.1, "press 0xF0"}};

struct RoomPicture {
    CImage image;
    const uint8_t* At(double fx, double fy) const {
        const int x = static_cast<int>(fx * image.width), y = static_cast<int>(fy * image.height);
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }
};

bool IsHide(const uint8_t* p) {  // the deer's brown: red over green over blue
    return p[0] > p[2] + 15 && p[0] >= p[1] && p[0] > 60;
}
bool IsParchment(const uint8_t* p) {  // the score sheet: bright, warm
    return p[0] > 170 && p[1] > 160 && p[2] > 120 && p[0] >= p[2];
}
bool IsPanel(const uint8_t* p) {  // the panel's dark ground over the room
    return p[0] < 70 && p[1] < 70 && p[2] < 70;
}

// The mean red of the 9 x 9 pixels around a place of the picture.
double MeanRed(const RoomPicture& picture, double fx, double fy) {
    const int cx = static_cast<int>(fx * picture.image.width),
              cy = static_cast<int>(fy * picture.image.height);
    double sum = 0.0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
            sum += picture.image.rgba[(size_t(y) * size_t(picture.image.width) + size_t(x)) * 4];
    return sum / 81.0;
}

// The program's resident memory in kilobytes.
long RoomScenarioResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Waits for a log line beginning with prefix at or after *at; *at gets its index.
bool ShowsLineStarting(CGameProcess& game, const std::string& prefix, size_t* at) {
    bool found = false;
    game.WaitUntil([&] {
        const std::vector<std::string> lines = game.LogLines();
        for (size_t i = *at; i < lines.size() && !found; ++i)
            if (lines[i].rfind(prefix, 0) == 0) {
                found = true;
                *at = i;
            }
        return found || game.HasEnded();
    });
    return found;
}

bool LoadRoomShot(TempBase& base, const std::string& file, RoomPicture* picture) {
    const std::string jpeg = base.ReadFile(file);
    return DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(),
                      &picture->image);
}

}  // namespace

TEST(TrophyRoomScenario, TheRoomShowsBrowsesDeletesAndExportsTheProfilesTrophies) {
    scenario::Program room;
    WriteRoomProfile(room.base);
    std::vector<std::pair<double, std::string>> steps = kRoomScenarioOpen;
    steps.insert(steps.end(), {{0, "wait open"},
                               {0.2, "press Right"},
                               {0, "wait stand0"},
                               {0.2, "press F10"},
                               {0.2, "press Left"},
                               {0.2, "press Right"},
                               {0.2, "press Down"},
                               {0.2, "press Delete"},
                               {0, "wait asked"},
                               {0.3, "move 390 278"},
                               {0.1, "press 0xF0"},
                               {0, "wait deleted"},
                               {0.3, "move 515 446"},
                               {0.1, "press 0xF0"},
                               {0, "wait export"},
                               {0.2, "press END"}});
    for (int i = 0; i < 40; ++i) steps.push_back({0.1, "press 0x0E"});  // Backspace: the name goes
    steps.insert(steps.end(), {{0.2, "text a:b?c"}, {0.2, "press 0x1C"}});
    room.base.WriteFile("room.txt", RoomScenarioScript(steps));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(4);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g =
        room.Start({"-FrameStep:0.02", "-Cfg:Low", "-InputScript:room.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g,
                      {"[ui] trophy room loading \"Loading the trophy room...\"",
                       "[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\""},
                      &at));
    g.WriteLine("open");
    ASSERT_TRUE(Shows(
        g, {"[ui] trophy room stand 0", "[ui] trophy room camera at \"Camera WTD typical\""}, &at));
    g.WriteLine("stand0");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] trophy room stand 8", "[ui] trophy room stand 0",
                       // The trophy of model index 200 and month 0: told with no date and
                       // no score (no model, so no antler was measured).
                       "[ui] trophy room panel: Buck | 101 lb | (no date) | Kansas | ",
                       "[ui] trophy room stand 0 shows 1 of 2",
                       "[ui] opened box \"IDC_SCREEN_QR_TROPHY_DELETE\""},
                      &at));
    g.WriteLine("asked");
    ASSERT_TRUE(Shows(g, {"[ui] trophy room deleted a trophy of stand 0"}, &at));
    g.WriteLine("deleted");
    ASSERT_TRUE(Shows(g, {"[ui] opened box \"IDC_SCREEN_QR_TROPHY_EXPORT\""}, &at));
    g.WriteLine("export");
    ASSERT_TRUE(Shows(g, {">>> Trophy exported to \"Trophies\\a_b_c.qrt\"."}, &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    // The trophy of model index 200 was told about, not picked a model with.
    bool told = false;
    for (const std::string& line : g.LogLines())
        told |= line.find(
                    "The trophy's model 200 of \"Whitetail\" is not one of the species' models.") !=
                std::string::npos;
    EXPECT_TRUE(told) << g.Report();

    const std::vector<CPlayerProfile> saved = SavedProfiles(room.base);
    ASSERT_EQ(saved.size(), 1u);
    const auto& left = saved[0].hunter.trophies;
    ASSERT_EQ(left.size(), 4u);  // the model-200 buck is gone, the others kept in order
    EXPECT_EQ(left[0].speciesName, "Blacktail");
    EXPECT_EQ(left[1].gender, 2);
    EXPECT_EQ(left[2].weight, 128.0f);
    EXPECT_EQ(left[3].speciesName, "Elk");

    const std::string bytes = room.base.ReadFile("Game/Trophies/a_b_c.qrt");
    std::string player;
    TrophyRecord exported;
    ASSERT_EQ(ReadTrophyExport(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int>(bytes.size()), &player, &exported),
              1);
    EXPECT_EQ(player, "Ann");
    EXPECT_EQ(exported, left[2]);

    scenario::KeepPicture(room.base, "Screenshots/QRWONE-001.jpg", "trophy-room");
    const std::string jpeg = room.base.ReadFile("Screenshots/QRWONE-001.jpg");
    RoomPicture picture;
    ASSERT_TRUE(
        DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &picture.image));
    // The buck's flank on the stand, left of the panel; the score sheet in the
    // panel's top left corner; the panel's dark ground right of its last field.
    auto rgb = [&](double fx, double fy) {
        const uint8_t* p = picture.At(fx, fy);
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    EXPECT_TRUE(IsHide(picture.At(0.35, 0.45))) << rgb(0.35, 0.45);
    EXPECT_TRUE(IsParchment(picture.At(0.64, 0.2))) << rgb(0.64, 0.2);
    EXPECT_TRUE(IsPanel(picture.At(0.95, 0.345))) << rgb(0.95, 0.345);
}

TEST(TrophyRoomScenario, WithoutTheDeleteQuestionTheTrophyIsKept) {
    scenario::Program room;
    WriteRoomProfile(room.base);
    std::vector<std::pair<double, std::string>> steps = kRoomScenarioOpen;
    steps.insert(steps.end(), {{0, "wait open"}, {0.2, "press Right"}, {0.2, "press Delete"}});
    room.base.WriteFile("room.txt", RoomScenarioScript(steps));
    CGameProcess& g = room.Start({"-FrameStep:0.02", "-Cfg:Low", "-InputScript:room.txt"});
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g, {"[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\""}, &at));
    // The script goes once the program runs (its control ids were fixed at the
    // start from every script of the folder).
    ASSERT_EQ(
        std::remove(
            room.base.HostPath("Game/Data/Interface/Screens/English/QR_DeleteTrophy.sss").c_str()),
        0);
    g.WriteLine("open");
    ASSERT_TRUE(
        Shows(g, {"[ui] trophy room stand 0", "Could not load trophy deletion confirmation screen"},
              &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    const std::vector<CPlayerProfile> saved = SavedProfiles(room.base);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].hunter.trophies.size(), 5u);
}

TEST(TrophyRoomScenario, EachTrophyWearsTheSkinItsRecordNames) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program room;
    TrophyRecord first = RoomScenarioTrophy("Whitetail", 0, 0, 0);
    TrophyRecord second = first;
    second.skinIndex = 1;  // listed last: the stand shows it first
    WriteRoomProfileWith(room.base, {first, second});
    std::vector<std::pair<double, std::string>> steps = kRoomScenarioOpen;
    steps.insert(steps.end(), {{0, "wait arrived"},
                               {0.5, "press F10"},
                               {0.2, "press Down"},
                               {0.5, "press F10"}});
    room.base.WriteFile("room.txt", RoomScenarioScript(steps));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(4);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g =
        room.Start({"-FrameStep:0.02", "-Cfg:Low", "-InputScript:room.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g,
                      {"[trophy] \"Whitetail\" dressed with skin 1 "
                       "(\"Data\\Animals\\Whitetail\\Male\\Tex\\Skin2.tex\"): 5 colour, 1 alpha "
                       "materials",
                       "[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\"",
                       "[ui] trophy room camera at \"Camera WTD typical\""},
                      &at));
    g.WriteLine("arrived");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] trophy room stand 0 shows 1 of 2",
                       "Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    // The first buck was dressed in its own skin when Down showed it.
    bool dressedFirst = false;
    for (const std::string& line : g.LogLines())
        dressedFirst |= line.find("[trophy] \"Whitetail\" dressed with skin 0 (\"Data\\Animals\\"
                                  "Whitetail\\Male\\Tex\\Skin1.tex\")") != std::string::npos;
    EXPECT_TRUE(dressedFirst) << g.Report();

    // The buck's flank where the room's stand 0 puts it: the second skin's hide
    // (120 90 60) is a fifth darker than the first's (150 110 70) in the same
    // light and pose.
    RoomPicture darker, lighter;
    ASSERT_TRUE(LoadRoomShot(room.base, "Screenshots/QRWONE-001.jpg", &darker));
    ASSERT_TRUE(LoadRoomShot(room.base, "Screenshots/QRWONE-002.jpg", &lighter));
    EXPECT_TRUE(IsHide(darker.At(0.35, 0.45)));
    EXPECT_TRUE(IsHide(lighter.At(0.35, 0.45)));
    const double dark = MeanRed(darker, 0.35, 0.45), light = MeanRed(lighter, 0.35, 0.45);
    EXPECT_GT(light, dark * 1.1) << dark << " / " << light;
    EXPECT_LT(light, dark * 1.45) << dark << " / " << light;
}

TEST(TrophyRoomScenario, AfterFiveHuntsTheRoomIsDrawnAndNoLevelIsKept) {
    scenario::Program room;
    // A headless copy draws its pictures for the frames a screenshot reads: one
    // shot of each hunt draws its level.
    std::vector<std::pair<double, std::string>> steps;
    for (int hunt = 1; hunt <= 5; ++hunt)
        steps.insert(steps.end(), {{0, "wait hunt"}, {0.1, "press F10"}});
    steps.insert(steps.end(), {{0, "wait room"},
                               {0.5, "move 134 334"},
                               {0.1, "press 0xF0"},
                               {0, "wait shot"},
                               {0.1, "press F10"}});
    room.base.WriteFile("room.txt", RoomScenarioScript(steps));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(4);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g =
        room.Start({"-FrameStep:0.02", "-Cfg:Low", "-InputScript:room.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at));
    long afterFirst = 0, afterFifth = 0;
    for (int hunt = 1; hunt <= 5; ++hunt) {
        const std::string level = "Renderer: level " + std::to_string(hunt);
        g.WriteLine("/MatchSingle");
        ASSERT_TRUE(Shows(g, {"*** Match started..."}, &at));
        g.WriteLine("/InitGame");
        g.WriteLine("/EnterGame");
        ASSERT_TRUE(Shows(g, {">>> Entered the game."}, &at));
        // A shot of the hunter's view draws the level: its ground is the only one
        // held.
        g.WriteLine("hunt");
        ASSERT_TRUE(Shows(g, {level + "'s ground made; 1 levels held."}, &at));
        g.WriteLine("/FinishGame");
        g.WriteLine("/MatchFinish");
        ASSERT_TRUE(ShowsLineStarting(g, level + " released; 0 levels held", &at)) << g.Report();
        (hunt == 1 ? afterFirst : afterFifth) = RoomScenarioResidentKb(g.Pid());
    }
    // Each hunt's level made the renderer some 35 MB of copies (the ground's
    // picture with its smaller levels, the terrain, the trees), which it kept
    // for good; what is left over now is the allocator's slack.
    if (kRoomScenarioSizeTells) {
        EXPECT_LT(afterFifth - afterFirst, 30 * 1024) << afterFirst << " kB, then " << afterFifth;
    }
    // The main menu is back with its first page: its trophy room button takes a click.
    ASSERT_TRUE(Shows(g, {"[ui] opened page \"IDC_SCREEN_QR_HUNTER\""}, &at));
    g.WriteLine("room");
    ASSERT_TRUE(Shows(g,
                      {"[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\"",
                       "[ui] trophy room camera at \"Camera WTD typical\""},
                      &at));
    g.WriteLine("shot");
    ASSERT_TRUE(Shows(g, {"Screenshot \"Screenshots\\QRWONE-006.jpg\" saved."}, &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    scenario::KeepPicture(room.base, "Screenshots/QRWONE-006.jpg", "trophy-room-after-hunt");
    scenario::ShotPicture picture;
    ASSERT_TRUE(picture.Load(room.base, "Screenshots/QRWONE-006.jpg"));
    ASSERT_EQ(picture.image.width, 640);
    // From stand 0's camera place (640 x 480): the wall's wooden panels fill the
    // upper half, warm brown, with dark grooves between them; stand 0 stands
    // lower left, its front dark wood over a gilt rim. A level left behind drew
    // its ground over all of it in one flat olive colour.
    const double panelRed = picture.Mean(110, 130, 160, 170, 0);
    EXPECT_GT(panelRed - picture.Mean(110, 130, 160, 170, 1), 20.0) << picture.Rgb(135, 150);
    const uint8_t* groove =
        picture.Best(88, 150, 8, [](const uint8_t* p) { return -static_cast<int>(p[0]); });
    EXPECT_LT(groove[0], panelRed - 25.0) << picture.Rgb(88, 150);
    EXPECT_LT(picture.Mean(180, 365, 300, 380, 0), 60.0) << picture.Rgb(240, 372);
    const int gilt = picture.Count(100, 385, 340, 405, [](const uint8_t* p) {
        return p[0] > 130 && p[1] > 95 && p[2] < 100;
    });
    EXPECT_GT(gilt, 100) << picture.Rgb(110, 400);
}

#undef QR_ROOM_SCENARIO_ASAN

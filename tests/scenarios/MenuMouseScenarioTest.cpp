// The menu pages, the trophy room and the lobby as a player uses them with the
// mouse, on the real program drawn with "-Render" at the High preset's 1024 x 768
// (where the clicks and the probes lie), a fixed seed and frame step:
// - a second hunting area (a copy of the sample's Kansas named Ridge, made in
//   the test's own copy of the game): a click on its row selects it, the page
//   shows it, and the hunt starts there;
// - two recordings, "first" and "second": a double-click on "second" plays it,
//   not the row selected before;
// - the trophy room's delete box lies over the information panel, both its
//   buttons seen;
// - the first lobby of a run shows the online notice over the lobby's frame.
// Each input script waits for the test's word that the log shows the page or
// the box ready; the screenshots are probed where only the layout explains the
// colour. The location page and the trophy room's delete box are README
// pictures (kept where QR_PICTURES says).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "agents/TrophyRecord.h"
#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "engine/gfx/detail/Image.h"
#include "match/MatchParameters.h"
#include "match/RecordingFile.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

constexpr const char* kMouseSplashClosed = "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\"";

// The options of every story: drawn, at 1024 x 768, the same run every time.
std::vector<std::string> MouseOptions(std::vector<std::string> more = {}) {
    std::vector<std::string> options = {"-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-Render",
                                        "-InputScript:mouse.txt"};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

CGameProcess::Options MouseProcess() {
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(4);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    return process;
}

// An input script of parts, each waiting for its word and then playing its
// (seconds after the word, event) steps.
std::string MouseScript(
    const std::vector<std::pair<std::string, std::vector<std::pair<double, std::string>>>>& parts) {
    std::vector<std::pair<double, std::string>> lines;
    double base = 0.0;
    for (const auto& [word, steps] : parts) {
        lines.emplace_back(base, "wait " + word);
        for (const auto& [after, event] : steps) lines.emplace_back(base + after, event);
        base += steps.empty() ? 0.0 : steps.back().first;
    }
    return scenario::TimedScript(lines);
}

using MousePicture = scenario::ShotPicture;

}  // namespace

TEST(MenuMouseScenario, TheLevelRowClickedIsTheLevelHunted) {
    scenario::Program game;
    // Ridge: a copy of Kansas under its own name and comment, listed after it.
    const std::string kansas = "Game/Data/World/Levels/Kansas/";
    for (const char* file : {"Blend.bin", "GameMap.tex", "GameMinimap.tex", "Heights.bin",
                             "Level.ter", "Scrshot.tex", "Ambience.wav"})
        game.base.WriteFile(std::string("Game/Data/World/Levels/Ridge/") + file,
                            game.base.ReadFile(kansas + file));
    std::string profile = game.base.ReadFile(kansas + "Profile.txt");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"Name = Kansas;", "Name = Ridge;"},
          {"Comments = Rolling prairie cut by wooded creek bottoms and a rail line;",
           "Comments = A wooded ridge above the creek, where the bucks bed in the oaks;"}}) {
        const size_t at = profile.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        profile.replace(at, from.size(), to);
    }
    game.base.WriteFile("Game/Data/World/Levels/Ridge/Profile.txt", profile);
    game.base.WriteFile("Game/Data/World/Levels/QRWONE.txt",
                        game.base.ReadFile("Game/Data/World/Levels/QRWONE.txt") + "Ridge\n");
    // Location (menu), Ridge's row (the list's second), the picture, the hunt.
    game.base.WriteFile("mouse.txt",
                        MouseScript({{"menu", {{0.2, "move 205 359"}, {0.3, "press MOUSE_LEFT"}}},
                                     {"location",
                                      {{0.3, "move 520 285"},
                                       {0.4, "press MOUSE_LEFT"},
                                       {0.8, "press F10"},
                                       {1.0, "move 215 207"},
                                       {1.1, "press MOUSE_LEFT"}}}}));
    CGameProcess& g = game.Start(MouseOptions(), MouseProcess());
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kMouseSplashClosed}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g, {"[ui] opened page \"IDC_SCREEN_QR_LOCATION\""}, &at));
    g.WriteLine("location");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "Starting single-player match at \"Ridge\"...",
                       "*** Hunt rules: \"Ridge\" in the Rut, weather 50, time x10."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    scenario::KeepPicture(game.base, "Screenshots/QRWONE-001.jpg", "location-page");
    MousePicture picture;
    ASSERT_TRUE(picture.Load(game.base, "Screenshots/QRWONE-001.jpg"));
    // The list's highlight lies on Ridge's row (y 268-302), not on Kansas's
    // (233-268): the gold box over the list's dark shade, right of the names.
    const double ridge = picture.Mean(540, 275, 620, 296, 0);
    const double kansasRow = picture.Mean(540, 240, 620, 262, 0);
    EXPECT_GT(ridge, kansasRow + 25) << ridge << " / " << kansasRow;
}

TEST(MenuMouseScenario, TheRecordingDoubleClickedIsTheOnePlayed) {
    scenario::Program game;
    // Three unnamed recordings, and a fourth made in a hunt played and left before
    // the page opens: listed by the names shown (noname, noname(2), noname(10),
    // noname(11)), not by their files' names (which put noname.rec last).
    for (const char* name : {"noname(10)", "noname", "noname(2)"}) {
        std::vector<uint8_t> file;
        AppendRecordingPreamble(file, "Quarrow", "1.0");
        AppendRecordingBlocksEnd(file);
        RecordingHeader header;
        header.length = 12.0f;
        header.levelName = "Kansas";
        header.playerName = "Player";
        AppendRecordingSummary(file, header);
        game.base.WriteFile(std::string("Game/Rec/") + name + ".rec",
                            std::string(file.begin(), file.end()));
    }
    // Recorded hunts (menu): the first row is selected as the page opens; a click
    // on the fourth row (the hunt's), the picture, then a double-click on it.
    game.base.WriteFile("mouse.txt",
                        MouseScript({{"menu", {{0.2, "move 205 574"}, {0.3, "press MOUSE_LEFT"}}},
                                     {"playback",
                                      {{0.3, "move 520 416"},
                                       {0.4, "press MOUSE_LEFT"},
                                       {0.8, "press F10"},
                                       {1.5, "press MOUSE_LEFT"},
                                       {1.6, "press MOUSE_LEFT"}}}}));
    CGameProcess& g = game.Start(MouseOptions(), MouseProcess());
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kMouseSplashClosed}, &at));
    g.WriteLine("/MatchSingle\n/InitGame\n/EnterGame\n/RecStart noname(11)");
    ASSERT_TRUE(Shows(
        g, {">>> Entered the game.", ">>> Recording game to \"Rec\\noname(11).rec\"..."}, &at));
    ASSERT_TRUE(g.WaitUntil([&] {
        return game.base.ReadFile("Game/Rec/noname(11).rec.temp_rec").size() > 64 * 1024 ||
               g.HasEnded();
    })) << g.Report();
    g.WriteLine("/RecStop\n/MatchFinish");
    // Back at the main screen, which opens on the hunter's page after a match; the
    // script's click waits until then (a slow frame would otherwise lose it).
    ASSERT_TRUE(Shows(g,
                      {">>> Game recording finished.", ">>> Match finished.",
                       "[ui] shown screen \"IDC_SCREEN_QR_MAIN\"",
                       "[ui] opened page \"IDC_SCREEN_QR_HUNTER\""},
                      &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g, {"[ui] opened page \"IDC_SCREEN_QR_PLAYBACK\""}, &at));
    g.WriteLine("playback");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "*** Started game playback from \"Rec\\noname(11).rec\".",
                       ">>> Playing the recorded game \"Rec\\noname(11).rec\"..."},
                      &at));
    for (const std::string& line : g.LogLines()) {
        EXPECT_EQ(line.find("Rec\\noname.rec"), std::string::npos) << line;
        EXPECT_EQ(line.find("Rec\\noname(10).rec"), std::string::npos) << line;
    }
    EXPECT_TRUE(scenario::QuitsNormally(g));
    scenario::KeepPicture(game.base, "Screenshots/QRWONE-001.jpg", "recorded-hunts");

    MousePicture picture;
    ASSERT_TRUE(picture.Load(game.base, "Screenshots/QRWONE-001.jpg"));
    // The highlight on the fourth row (y 400-434), none on the first (296-331), in
    // the length column left of its right-aligned times.
    const double fourth = picture.Mean(742, 407, 768, 427, 0);
    const double first = picture.Mean(742, 303, 768, 323, 0);
    EXPECT_GT(fourth, first + 15) << fourth << " / " << first;
}

TEST(MenuMouseScenario, TheTrophyRoomsDeleteBoxShowsBothButtonsOverThePanel) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program game;
    TrophyRecord buck;
    buck.speciesName = "Whitetail";
    buck.gender = 0;
    buck.antlerType = 0;
    buck.hasAntlers = 1;
    buck.sizeFactor = 0.6f;
    buck.antlerData = 77;
    buck.gameplayLevel = 1;
    buck.weight = 128.0f;
    buck.score = 131.5f;
    buck.locationName = "Kansas";
    buck.weaponName = "Rifle";
    buck.distance = 84.0f;
    buck.year = 2003, buck.month = 3, buck.day = 5, buck.hour = 14, buck.minute = 7;
    CPlayerProfile ann;
    ann.playerName = "Ann";
    ann.SetSelected(true);
    ann.hunter.trophies = {buck};
    PathResolver::SetBaseFolder(game.base.Path());
    CDisk disk("Game");
    std::vector<CPlayerProfile> profiles = {ann};
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    // The trophy room (menu), Delete once the camera stands at the buck, the
    // picture once the box has faded in.
    game.base.WriteFile("mouse.txt",
                        MouseScript({{"menu", {{0.2, "move 205 536"}, {0.3, "press MOUSE_LEFT"}}},
                                     {"room", {{0.3, "move 300 700"}, {0.4, "press Delete"}}},
                                     {"asked", {{0.5, "press F10"}}}}));
    CGameProcess& g = game.Start(MouseOptions(), MouseProcess());
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kMouseSplashClosed}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g,
                      {"[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\"",
                       "[ui] trophy room camera at \"Camera WTD typical\""},
                      &at));
    g.WriteLine("room");
    ASSERT_TRUE(Shows(g, {"[ui] opened box \"IDC_SCREEN_QR_TROPHY_DELETE\""}, &at));
    g.WriteLine("asked");
    ASSERT_TRUE(Shows(g, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    scenario::KeepPicture(game.base, "Screenshots/QRWONE-001.jpg", "trophy-room-delete");
    MousePicture picture;
    ASSERT_TRUE(picture.Load(game.base, "Screenshots/QRWONE-001.jpg"));
    // "Keep it" (x 307-492, y 422-468): its olive ground, green over red.
    // "Delete" (x 532-717), which lies where the information panel is (from x
    // 594): its dark red ground, red well over green and blue, on both sides of
    // the panel's edge.
    auto olive = [](const uint8_t* p) { return p[1] > p[0] && p[1] > p[2] + 8 && p[1] < 110; };
    auto red = [](const uint8_t* p) { return p[0] > p[1] + 30 && p[0] > p[2] + 30 && p[0] < 150; };
    EXPECT_TRUE(olive(picture.At(320, 430))) << picture.Rgb(320, 430);
    EXPECT_TRUE(red(picture.At(545, 430))) << picture.Rgb(545, 430);
    EXPECT_TRUE(red(picture.At(705, 430))) << picture.Rgb(705, 430);
    EXPECT_TRUE(red(picture.At(705, 460))) << picture.Rgb(705, 460);
    // The buttons' labels in their light gold.
    auto label = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170; };
    EXPECT_GT(picture.Count(340, 430, 460, 462, label), 20);
    EXPECT_GT(picture.Count(570, 430, 680, 462, label), 20);
}

TEST(MenuMouseScenario, AHostedLobbyOpensWithTheOnlineNoticeOnTop) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program game;
    // A player whose hosted games stay off the server list (with no master to
    // report to, its error box would open over the lobby).
    CPlayerProfile host;
    host.playerName = "Player";
    host.SetSelected(true);
    host.matchParameters.SetValue(kParamPublishInListwell, 0);
    PathResolver::SetBaseFolder(game.base.Path());
    CDisk disk("Game");
    std::vector<CPlayerProfile> profiles = {host};
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    // Host a game (menu), Start hosting (host page); the picture as the lobby
    // opens.
    game.base.WriteFile("mouse.txt",
                        MouseScript({{"menu", {{0.2, "move 205 486"}, {0.3, "press MOUSE_LEFT"}}},
                                     {"host", {{0.3, "move 788 557"}, {0.4, "press MOUSE_LEFT"}}},
                                     {"lobby", {{0.3, "move 300 700"}, {0.4, "press F10"}}}}));
    CGameProcess& g = game.Start(MouseOptions(scenario::HostOptions(port)), MouseProcess());
    size_t at = 0;
    ASSERT_TRUE(Shows(g, {kMouseSplashClosed}, &at));
    g.WriteLine("menu");
    ASSERT_TRUE(Shows(g, {"[ui] opened page \"IDC_SCREEN_QR_HOST\""}, &at));
    g.WriteLine("host");
    ASSERT_TRUE(Shows(g,
                      {">>> Multi-player match started.",
                       "[ui] opened notice \"IDC_SCREEN_QR_ESRB_ONLINE_NOTICE\"",
                       "[ui] opened page \"IDC_SCREEN_QR_HOSTCHATINFO\""},
                      &at));
    g.WriteLine("lobby");
    ASSERT_TRUE(Shows(g,
                      {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                       "[ui] closed notice \"IDC_SCREEN_QR_ESRB_ONLINE_NOTICE\""},
                      &at));
    g.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(g, {">>> Match finished."}, &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    MousePicture picture;
    ASSERT_TRUE(picture.Load(game.base, "Screenshots/QRWONE-001.jpg"));
    // The notice's brown band (x 430-993, y 157-200) where the lobby's title and
    // waiting indicator lie, above and below its text: red over green over blue.
    auto brown = [](const uint8_t* p) {
        return p[0] > p[1] + 8 && p[1] > p[2] + 8 && p[0] > 40 && p[0] < 110;
    };
    for (const auto& [x, y] :
         {std::pair<int, int>{445, 162}, {700, 162}, {980, 162}, {445, 196}, {980, 196}})
        EXPECT_TRUE(brown(picture.At(x, y))) << x << "," << y << ": " << picture.Rgb(x, y);
    // Its text in light cream across the band's middle.
    auto cream = [](const uint8_t* p) { return p[0] > 200 && p[1] > 190 && p[2] > 140; };
    EXPECT_GT(picture.Count(520, 170, 900, 190, cream), 60);
}

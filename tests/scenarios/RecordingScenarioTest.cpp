// A hunt recorded and played back: a single-player hunt on the sample level with
// its animals, the hunter walking (its input script holds "Move Forward"), is
// recorded for two seconds of play, kept, and played back to its end; the
// playback is a match of its own that ends by itself, after which the program
// plays on (a new hunt starts) and quits normally. Then what a recording keeps: a
// whole hunt unchanged, the ride-in and its dismount, a kill.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/HunterColours.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"
#include "tests/scenarios/ShotView.h"

namespace {

using scenario::Shows;

// The frames a recording's stream holds so far.
int FramesIn(const std::string& stream) {
    const std::string tag = std::string("\x03") + "FRM";
    int frames = 0;
    for (size_t at = stream.find(tag); at != std::string::npos; at = stream.find(tag, at + 4))
        ++frames;
    return frames;
}

TEST(RecordingScenario, AHuntIsRecordedAndPlayedBackToItsEnd) {
    scenario::Program hunt;
    hunt.base.WriteFile("walk.txt", "0 down 0x11\n");
    CGameProcess& g = hunt.Start({"-InputScript:walk.txt"});
    g.WriteLine("/MatchSingle\n/InitGame\n/EnterGame\n/RecStart creek");
    size_t at = 0;
    ASSERT_TRUE(Shows(g,
                      {">>> Single-player match started.", ">>> Game started.",
                       ">>> Entered the game.", ">>> Recording game to \"Rec\\creek.rec\"..."},
                      &at));
    ASSERT_TRUE(g.WaitUntil([&] {
        return FramesIn(hunt.base.ReadFile("Game/Rec/creek.rec.temp_rec")) >= 30 || g.HasEnded();
    })) << g.Report();
    g.WriteLine("/RecStop");
    ASSERT_TRUE(Shows(g, {">>> Game recording finished."}, &at));
    EXPECT_TRUE(hunt.base.Exists("Game/Rec/creek.rec"));
    EXPECT_FALSE(hunt.base.Exists("Game/Rec/creek.rec.temp_rec"));

    g.WriteLine("/MatchFinish\n/Playback creek");
    ASSERT_TRUE(Shows(g,
                      {">>> Match finished.", "*** Started game playback from \"Rec\\creek.rec\".",
                       ">>> Player \"Player\" has entered the game.",
                       ">>> Playing the recorded game \"Rec\\creek.rec\"...",
                       "*** Game playback finished.", "*** Match ended: End of playback."},
                      &at));
    // The program goes on after the playback: a new hunt starts and ends.
    g.WriteLine("/MatchSingle\n/MatchFinish");
    ASSERT_TRUE(Shows(g, {">>> Single-player match started.", ">>> Match finished."}, &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    EXPECT_TRUE(hunt.base.Exists("Game/Rec/creek.rec"));
}

// The lines a recording adds to a run's log: its commands, their replies and the
// saved file's figures (and the input script's event count); and the wall-clock
// date and time a kill's report carries, which no two runs share.
bool IsRecordingLine(const std::string& line) {
    for (const char* prefix :
         {"/RecStart", "/RecStop", "*** Started game recording", ">>> Recording game to",
          "*** Compressing file", "*** File compressed", "*** Game rec file", "    File size",
          "    Avg transfer", "    Compress factor", ">>> Game recording finished.",
          "*** Replaying input script", "   Time      :", "   Duration  :",
          // the box shown while the recording is saved
          "[ui] opened message box \"IDC_SCREEN_QR_MESSAGE_NO_TITLE\"",
          "[ui] message box says \"Saving recording, please wait...\"",
          "[ui] closed message box \"IDC_SCREEN_QR_MESSAGE_NO_TITLE\""})
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Recording never changes the game: the aimed hunt of seed 115, recorded from the
// moment the hunter enters until just before the game ends, still kills its buck
// and takes its trophy, and its log (the debug lines of every animal and hunter
// too) is line for line the log of the same hunt unrecorded up to the match's end,
// apart from the lines of the recording itself and the wall-clock time of the
// results.
TEST(RecordingScenario, RecordingTheAimedHuntFromItsStartChangesNothingInIt) {
    QR_STORY_IN_RELEASE_ONLY("two whole hunts compared");
    scenario::Program plain, recorded;
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);  // a sanitizer build on a busy machine
    for (scenario::Program* p : {&plain, &recorded}) {
        PathResolver::SetBaseFolder(p->base.Path().c_str());
        CPlayerProfile ranger;
        ranger.playerName = "Ranger";
        ranger.SetSelected(true);
        std::vector<CPlayerProfile> profiles = {ranger};
        CDisk disk("Game");
        ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
        p->base.WriteFile(
            "hunt.txt",
            scenario::AimedHuntScript(
                p == &recorded
                    ? std::vector<std::pair<double, std::string>>{{1.02, "line /RecStart aimed"},
                                                                  {scenario::kAimedHuntFinish - 0.5,
                                                                   "line /RecStop"}}
                    : std::vector<std::pair<double, std::string>>{}));
        p->Start({"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt"}, process);
    }
    size_t at = 0;
    ASSERT_TRUE(Shows(*recorded.game,
                      {">>> Entered the game.", ">>> Recording game to \"Rec\\aimed.rec\"...",
                       "*** Trophy of \"Ranger\": Whitetail, 77.3, score 159.5",
                       ">>> Game recording finished.", ">>> Game finished.", ">>> Match finished."},
                      &at));
    ASSERT_TRUE(Shows(*plain.game, {"*** Trophy of \"Ranger\": Whitetail, 77.3, score 159.5",
                                    ">>> Match finished."}));
    EXPECT_TRUE(scenario::QuitsNormally(*recorded.game));
    EXPECT_TRUE(scenario::QuitsNormally(*plain.game));
    EXPECT_TRUE(recorded.base.Exists("Game/Rec/aimed.rec"));

    // The hunt's lines up to the match's end (what the program does after it, as the
    // test types "/Quit", follows the test's own pace).
    auto without = [](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            if (!IsRecordingLine(line))
                kept.push_back(line);
            if (line == ">>> Match finished.")
                break;
        }
        return kept;
    };
    const std::vector<std::string> a = without(plain.game->LogLines());
    const std::vector<std::string> b = without(recorded.game->LogLines());
    EXPECT_GT(a.size(), 1000u) << "the debug lines of the hunt are there";
    size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    EXPECT_TRUE(same == a.size() && same == b.size())
        << "the logs part at line " << same
        << ":\n  unrecorded: " << (same < a.size() ? a[same] : "(end)")
        << "\n  recorded:   " << (same < b.size() ? b[same] : "(end)");
}

// One line of the player's hunter's trace: where he is, on his horse or on foot,
// and where she is (metres).
struct RidePlace {
    float x = 0.0f, z = 0.0f;
    bool mounted = false;
    float horseX = 0.0f, horseZ = 0.0f;
};

// The trace lines of `player` from line `from` up to line `to` (exclusive).
// "[trace] Hunter(-1.50) "Player" at 7.9, 2.5 m, heading 0, standing, on foot,
// Mildred at 6.9, 2.5 m" ("on Mildred at ..." while he rides her).
std::vector<RidePlace> RidePlaces(const std::vector<std::string>& lines, size_t from, size_t to,
                                  const std::string& player = "Player") {
    const std::regex trace(R"re(\[trace\] Hunter\([^)]*\) ")re" + player +
                           R"re(" at (-?[\d.]+), (-?[\d.]+) m, heading -?\d+, )re"
                           R"re(\w+, (on foot, |on )Mildred at (-?[\d.]+), (-?[\d.]+) m)re");
    std::vector<RidePlace> places;
    std::smatch m;
    for (size_t i = from; i < to && i < lines.size(); ++i)
        if (std::regex_match(lines[i], m, trace))
            places.push_back({std::stof(m[1]), std::stof(m[2]), m[3] == "on ", std::stof(m[4]),
                              std::stof(m[5])});
    return places;
}

// The first place of a trace where he rides (mounted) or stands on foot.
std::optional<RidePlace> FirstPlace(const std::vector<RidePlace>& places, bool mounted) {
    for (const RidePlace& p : places)
        if (p.mounted == mounted)
            return p;
    return std::nullopt;
}

float Apart(float ax, float az, float bx, float bz) {
    return std::hypot(ax - bx, az - bz);
}

// The index of a log's "*** Started game playback" line; the log's length without one.
size_t PlaybackStart(const std::vector<std::string>& lines) {
    size_t playback = 0;
    while (playback < lines.size() && lines[playback].rfind("*** Started game playback", 0) != 0)
        ++playback;
    return playback;
}

// The playback (from line `playback` on) put `player` up on Mildred and down beside
// her where he was live, each within a quarter metre, and set him down a metre or
// so beside her, not inside her.
void ExpectRidePlayedBack(const std::vector<std::string>& lines, size_t playback,
                          const std::string& player, const std::string& report) {
    const std::vector<RidePlace> live = RidePlaces(lines, 0, playback, player);
    const std::vector<RidePlace> played = RidePlaces(lines, playback, lines.size(), player);
    for (bool mounted : {true, false}) {
        const std::optional<RidePlace> a = FirstPlace(live, mounted);
        const std::optional<RidePlace> b = FirstPlace(played, mounted);
        ASSERT_TRUE(a && b) << (mounted ? "up" : "down") << "\n" << report;
        EXPECT_LT(Apart(a->x, a->z, b->x, b->z), 0.25f) << (mounted ? "up" : "down");
        EXPECT_LT(Apart(a->horseX, a->horseZ, b->horseX, b->horseZ), 0.25f)
            << (mounted ? "up" : "down");
    }
    const RidePlace down = *FirstPlace(played, false);
    const float beside = Apart(down.x, down.z, down.horseX, down.horseZ);
    EXPECT_GT(beside, 0.8f) << "beside her, not inside her";
    EXPECT_LT(beside, 1.6f);
}

// The hunt's ride-in recorded and played back (seed 115, 640 x 480). Live, the
// intro's camera behind the rider (he stands in the middle of the picture) sees
// him sit in Mildred's saddle: his thighs start at her red blanket, a leg down
// each side, and no trousers show between his jacket and the blanket in the
// middle (standing on her back his legs would show there, a leg's length above
// it). The playback puts him and her where they were: up on her where he rode,
// and once he got off, on his feet beside her where she stood, not inside her.
// Its Behind view shows her blanket in the column her traced place gives, none
// in his.
TEST(RecordingScenario, TheRideInPlaysBackWithTheHorseBesideTheHunterWhereSheStood) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    scenario::Program hunt;
    hunt.base.WriteFile("ride.txt", scenario::TimedScript({{0, "line /MatchSingle -Season:Rut"},
                                                           {0.51, "line /InitGame"},
                                                           {1.01, "line /EnterGame"},
                                                           {1.02, "line /RecStart ride"},
                                                           {2.5, "press F10"},
                                                           {7.5, "line /RecStop"},
                                                           {7.6, "line /MatchFinish"},
                                                           {7.7, "line /Playback ride"},
                                                           {8.5, "press 2"},
                                                           {13, "press F10"}}));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:ride.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(
        Shows(g,
              {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.", ">>> Game recording finished.",
               "*** Started game playback from \"Rec\\ride.rec\".",
               "Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."},
              &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    const std::vector<std::string> lines = g.LogLines();
    const size_t playback = PlaybackStart(lines);
    ExpectRidePlayedBack(lines, playback, "Player", g.Report());
    if (HasFatalFailure())
        return;
    const RidePlace down = *FirstPlace(RidePlaces(lines, playback, lines.size()), false);

    scenario::ShotPicture ride, behind;
    ASSERT_TRUE(ride.Load(hunt.base, "Screenshots/QRWONE-001.jpg"));
    ASSERT_TRUE(behind.Load(hunt.base, "Screenshots/QRWONE-002.jpg"));
    const int w = ride.image.width, mid = w / 2;
    ASSERT_EQ(w, 640);
    // Live: down from his cap, the blanket's top row by him, and the first row
    // of his trousers (his hips).
    int cap = -1, blanket = -1, thighs = -1;
    for (int y = 60; y < 400 && cap < 0; ++y)
        if (ride.Count(mid - 5, y, mid + 6, y + 1, scenario::IsHuntersCap) > 0)
            cap = y;
    ASSERT_GE(cap, 0) << "no rider in the middle";
    for (int y = cap; y < 400 && blanket < 0; ++y)
        if (ride.Count(mid - 40, y, mid + 41, y + 1, scenario::IsMildredsBlanket) >= 2)
            blanket = y;
    ASSERT_GE(blanket, 0) << "no saddle blanket by the rider";
    for (int y = cap; y < blanket + 10 && thighs < 0; ++y)
        if (ride.Count(mid - 20, y, mid + 21, y + 1, scenario::IsHuntersTrousers) > 0)
            thighs = y;
    EXPECT_EQ(ride.Count(mid - 5, cap, mid + 6, blanket, scenario::IsHuntersTrousers), 0)
        << "his legs show above the saddle";
    EXPECT_GE(thighs, 0);
    EXPECT_LT(blanket - thighs, 15)
        << "his hips at row " << thighs << ", the saddle at " << blanket;
    EXPECT_GT(ride.Count(mid - 50, blanket, mid - 8, blanket + 60, scenario::IsHuntersTrousers), 20)
        << "left leg";
    EXPECT_GT(ride.Count(mid + 8, blanket, mid + 51, blanket + 60, scenario::IsHuntersTrousers), 20)
        << "right leg";

    // The playback's Behind view after he got off.
    scenario::ShotView view;
    ASSERT_TRUE(scenario::LastScreenshotView(lines, lines.size(), &view));
    const int hers = view.Column(down.horseX * 10.0f, down.horseZ * 10.0f, w);
    const int his = view.Column(down.x * 10.0f, down.z * 10.0f, w);
    ASSERT_GT(std::abs(hers - his), 80) << hers << " " << his;
    ASSERT_TRUE(hers > 40 && hers < w - 40) << hers;
    EXPECT_GT(behind.Count(hers - 40, 60, hers + 41, 400, scenario::IsMildredsBlanket), 200)
        << "her blanket";
    // The compass strip, slid down with the HUD panel of a playback (rows 122 ..
    // 146), is red too: its rows are left out.
    EXPECT_EQ(behind.Count(his - 30, 60, his + 31, 118, scenario::IsMildredsBlanket) +
                  behind.Count(his - 30, 152, his + 31, 400, scenario::IsMildredsBlanket),
              0)
        << "where he stands";
}

// Where the trace says an animal died, from line `from` on: "[trace]
// Whitetail_Male(9) died at -90.4, 76.8 m" gives "Whitetail_Male(9)" and the place
// (metres); false when none did.
bool DeathAfter(const std::vector<std::string>& lines, size_t from, std::string* who, float* x,
                float* z, size_t* at = nullptr) {
    static const std::regex death(R"re(\[trace\] (\w+\(\d+\)) died at (-?[\d.]+), (-?[\d.]+) m)re");
    std::smatch m;
    for (size_t i = from; i < lines.size(); ++i)
        if (std::regex_match(lines[i], m, death)) {
            *who = m[1];
            *x = std::stof(m[2]);
            *z = std::stof(m[3]);
            if (at)
                *at = i;
            return true;
        }
    return false;
}

// A kill and a dismount recorded and played back, short enough for the sanitized
// build (headless: no picture is drawn). The aimed hunt of seed 115 (the shared
// script, through the shot) is recorded from the moment the hunter enters: Mildred
// carries him in and he gets down beside her, then he shoots the buck through the
// heart and it dies; once the trace says so, the recording stops and is played
// back to its end. The playback puts him up on her and down beside her where he was, and
// the same animal dies again where it died.
TEST(RecordingScenario, AKillAndADismountPlayBackWhereTheyHappened) {
    scenario::Program hunt;
    PathResolver::SetBaseFolder(hunt.base.Path().c_str());
    CPlayerProfile ranger;
    ranger.playerName = "Ranger";
    ranger.SetSelected(true);
    std::vector<CPlayerProfile> profiles = {ranger};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntThroughTheShot();
    // The script's clock stands still while it waits for the word "dead", which
    // the test types when the log shows the death. The wait is due with the shot
    // itself, so the replay holds there from the shot's frame, before the buck
    // can fall (a slow frame or a quick test may bring the word right after it).
    const double shot = lines.back().first;
    lines.insert(lines.end(), {{1.02, "line /RecStart kill"},
                               {shot, "wait dead"},
                               {shot + 0.2, "line /RecStop"},
                               {shot + 0.3, "line /MatchFinish"},
                               {shot + 0.4, "line /Playback kill"}});
    hunt.base.WriteFile("kill.txt", scenario::TimedScript(lines));
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(5);  // a sanitizer build on a busy machine
    CGameProcess& g =
        hunt.Start({"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:kill.txt"}, process);
    size_t at = 0;
    ASSERT_TRUE(
        Shows(g, {">>> Entered the game.", ">>> Recording game to \"Rec\\kill.rec\"..."}, &at));
    std::string killed;
    float liveX = 0.0f, liveZ = 0.0f;
    ASSERT_TRUE(g.WaitUntil(
        [&] { return DeathAfter(g.LogLines(), at, &killed, &liveX, &liveZ) || g.HasEnded(); }));
    ASSERT_FALSE(killed.empty()) << g.Report();
    g.WriteLine("dead");
    ASSERT_TRUE(
        Shows(g,
              {">>> Game recording finished.", "*** Started game playback from \"Rec\\kill.rec\".",
               "*** Game playback finished.", "*** Match ended: End of playback."},
              &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    const std::vector<std::string> log = g.LogLines();
    const size_t playback = PlaybackStart(log);
    std::string again;
    float playedX = 0.0f, playedZ = 0.0f;
    ASSERT_TRUE(DeathAfter(log, playback, &again, &playedX, &playedZ)) << "no death played back";
    EXPECT_EQ(again, killed);
    EXPECT_LT(Apart(liveX, liveZ, playedX, playedZ), 0.5f)
        << killed << " died at " << liveX << ", " << liveZ << ", played back at " << playedX << ", "
        << playedZ;
    ExpectRidePlayedBack(log, playback, "Ranger", g.Report());
}

}  // namespace

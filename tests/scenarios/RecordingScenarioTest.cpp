// A hunt recorded and played back: a single-player hunt on the sample level with
// its animals, the hunter walking (its input script holds "Move Forward"), is
// recorded for two seconds of play, kept, and played back to its end; the
// playback is a match of its own that ends by itself, after which the program
// plays on (a new hunt starts) and quits normally.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "tests/scenarios/Scenario.h"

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
          "*** Replaying input script", "   Time      :", "   Duration  :"})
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
        p->base.WriteFile("hunt.txt",
                          scenario::AimedHuntScript(
                              p == &recorded ? std::vector<std::pair<double, std::string>>{
                                                   {1.02, "line /RecStart aimed"},
                                                   {121.5, "line /RecStop"}}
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
        << "the logs part at line " << same << ":\n  unrecorded: "
        << (same < a.size() ? a[same] : "(end)") << "\n  recorded:   "
        << (same < b.size() ? b[same] : "(end)");
}

}  // namespace

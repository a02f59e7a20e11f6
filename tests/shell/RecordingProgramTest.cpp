// The real program records a hunt typed on its console and plays it back, and
// keeps a recording still running when the game is finished.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

// The frames the stream of a running recording holds so far.
int FramesIn(const std::string& stream) {
    int frames = 0;
    for (size_t at = stream.find("\x03"
                                 "FRM");
         at != std::string::npos; at = stream.find("\x03"
                                                   "FRM",
                                                   at + 4))
        ++frames;
    return frames;
}

// The sample tree without animal groups: what is recorded is the match, the
// level, the player and the hunter (the animals' recording is the match tests');
// the player "Recorder" carries nothing: what is recorded is where he goes.
void PrepareRecordingBase(TempBase& base) {
    base.CopySampleTree();
    const std::string profile = "Game/Data/Globals/Profile.txt";
    const std::string globals =
        std::regex_replace(base.ReadFile(profile), std::regex("Groups: [0-9]+"), "Groups: 0");
    base.WriteFile(profile, globals);
    CPlayerProfile player;
    player.playerName = "Recorder";
    player.SetSelected(true);
    player.hunter.equipment.clear();
    std::vector<CPlayerProfile> profiles = {player};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
}

TEST(RecordingProgram, RecordsAHuntAndPlaysItBack) {
    TempBase base;
    PrepareRecordingBase(base);
    CGameProcess game(base.Path(), {"-LogDebugs"});  // a player's match lines are debug lines
    ASSERT_TRUE(game.WriteLine("/MatchSingle\n/InitGame\n/EnterGame\n/RecStart test"));
    ASSERT_TRUE(game.WaitForLogLine(">>> Recording game to \"Rec\\test.rec\"...")) << game.Report();
    // Two seconds of play: thirty frames at fifteen a second.
    ASSERT_TRUE(game.WaitUntil([&] {
        return FramesIn(base.ReadFile("Game/Rec/test.rec.temp_rec")) >= 30;
    })) << game.Report();
    ASSERT_TRUE(game.WriteLine("/RecStop"));
    ASSERT_TRUE(game.WaitForLogLine(">>> Game recording finished.")) << game.Report();
    EXPECT_TRUE(base.Exists("Game/Rec/test.rec"));
    EXPECT_FALSE(base.Exists("Game/Rec/test.rec.temp_rec"));

    ASSERT_TRUE(game.WriteLine("/MatchFinish\n/Playback test"));
    const auto started = game.WaitForLogLine("*** Started game playback from \"Rec\\test.rec\".");
    ASSERT_TRUE(started) << game.Report();
    // The recorded hunter enters again.
    EXPECT_TRUE(game.WaitForLogLine(">>> Player \"Recorder\" has entered the game.", *started))
        << game.Report();
    ASSERT_TRUE(game.WaitForLogLine(">>> Playing the recorded game \"Rec\\test.rec\"...", *started))
        << game.Report();
    const auto finished = game.WaitForLogLine("*** Game playback finished.");
    ASSERT_TRUE(finished) << game.Report();
    EXPECT_TRUE(game.WaitForLogLine("*** Match ended: End of playback.", *finished))
        << game.Report();
    ASSERT_TRUE(game.WriteLine("/Quit"));
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
    EXPECT_TRUE(base.Exists("Game/Rec/test.rec"));
    EXPECT_FALSE(base.Exists("Game/Rec/test.rec.temp_rec"));
}

// A recording still running when the player finishes the game is the one he
// asked for: it is saved under its name, the log says so, and it plays back.
TEST(RecordingProgram, AGameFinishedWhileRecordingKeepsTheRecording) {
    TempBase base;
    PrepareRecordingBase(base);
    CGameProcess game(base.Path(), {"-LogDebugs"});  // a player's match lines are debug lines
    ASSERT_TRUE(game.WriteLine("/MatchSingle\n/InitGame\n/EnterGame\n/RecStart aimed"));
    ASSERT_TRUE(game.WaitForLogLine(">>> Recording game to \"Rec\\aimed.rec\"...")) << game.Report();
    ASSERT_TRUE(game.WaitUntil([&] {
        return FramesIn(base.ReadFile("Game/Rec/aimed.rec.temp_rec")) >= 15;
    })) << game.Report();
    ASSERT_TRUE(game.WriteLine("/FinishGame"));
    const auto saved =
        game.WaitForLogLine("*** The game ended: game recording saved to \"Rec\\aimed.rec\".");
    ASSERT_TRUE(saved) << game.Report();
    ASSERT_TRUE(game.WaitForLogLine(">>> Game finished.", *saved)) << game.Report();
    EXPECT_TRUE(base.Exists("Game/Rec/aimed.rec"));
    EXPECT_FALSE(base.Exists("Game/Rec/aimed.rec.temp_rec"));

    ASSERT_TRUE(game.WriteLine("/MatchFinish\n/Playback aimed"));
    ASSERT_TRUE(game.WaitForLogLine(">>> Playing the recorded game \"Rec\\aimed.rec\"...", *saved))
        << game.Report();
    const auto finished = game.WaitForLogLine("*** Game playback finished.", *saved);
    ASSERT_TRUE(finished) << game.Report();
    EXPECT_TRUE(game.WaitForLogLine("*** Match ended: End of playback.", *finished))
        << game.Report();
    ASSERT_TRUE(game.WriteLine("/Quit"));
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
}

}  // namespace

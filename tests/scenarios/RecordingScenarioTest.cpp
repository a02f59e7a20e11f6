// A hunt recorded and played back: a single-player hunt on the sample level with
// its animals, the hunter walking (its input script holds "Move Forward"), is
// recorded for two seconds of play, kept, and played back to its end; the
// playback is a match of its own that ends by itself, after which the program
// plays on (a new hunt starts) and quits normally.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace

// The real program on the sample data with one profile changed: what start-up and
// the start of a hunt make of a level's ground-cover sections and of an item
// script, read back from the game's log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

// Each case copies the sample tree into its own temporary base, changes one profile text, runs the
// real program with console input, then checks the exit code and the log. The first case expects
// exit code 1 because start-up ends on the bad section. The other two expect 0, since a failed
// game start still lets the program quit normally.
TEST(ProfileDataProgram, ProfileTextsAtStartUpAndAtTheHuntsStart) {
    const std::string kansas = "Game/Data/World/Levels/Kansas/Profile.txt";
    const std::string rifle = "Game/Data/Weapons/BoltRifle2/Profile.txt";
    const struct {
        const char* what;
        std::string file;
        const char* from;  // its first occurrence is replaced
        const char* to;
        const char* input;
        int exitCode;
        std::vector<std::string> lines;  // in the log, in this order
    } cases[] = {
        {"a ground-cover section that does not read ends start-up",
         kansas,
         "Density = 0.6;",
         "Density = -1;",
         "/Quit\n",
         1,
         {"READING(Data\\World\\Levels\\Kansas\\Profile.txt): Error found at section "
          "\"DynamicObject\":",
          "-> Density = -1; <- DENSITY MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)"}},
        {"ground cover the level cannot make fails the game",
         kansas,
         "LayerFactor[Grass] = 100;",
         "LayerFactor[Snow] = 100;",
         "/MatchSingle\n/InitGame\n/Quit\n",
         0,
         {"/InitGame", "Layer named \"Snow\" not found!!!",
          "*** Could not init dynamic objects from level "
          "\"Data\\World\\Levels\\Kansas\\Profile.txt\"!!!",
          ">>> Could not init game!!!", "/Quit", ">>> All player profiles saved."}},
        {"a doubled \";\" in an item script ends its statement",
         rifle,
         "EndScript();",
         "EndScript();;",
         "/MatchSingle\n/InitGame\n/Quit\n",
         0,
         {">>> Single-player match started.", "/InitGame", ">>> Game started.", "/Quit",
          ">>> All player profiles saved."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new base for every case, so one case's edit never carries into the next.
        TempBase base;
        base.CopySampleTree();
        std::string text = base.ReadFile(c.file);
        const size_t at = text.find(c.from);
        // Stops this case if the sample text no longer holds the searched text; otherwise replace
        // would be called at npos, which throws.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Only the first occurrence changes. For example, the 14 characters of "Density = 0.6;"
        // become "Density = -1;". replace returns the edited text itself, and that is what gets
        // written back.
        base.WriteFile(c.file, text.replace(at, std::string(c.from).size(), c.to));

        CGameProcess game(base.Path(), {});
        ASSERT_TRUE(game.Write(c.input)) << game.Report();
        // Closing the input lets the program see the end of its console input after the last
        // command.
        game.CloseInput();
        const CGameProcess::Status status = game.WaitForExit();
        EXPECT_TRUE(status.ExitedWith(c.exitCode)) << status.Describe() << "\n" << game.Report();
        const std::vector<std::string> log = SplitLines(base.ReadFile("Game/game.log"));
        // Passes only when MissingInOrder returns an empty string: the expected lines must appear
        // in this order, and other log lines may sit between them.
        EXPECT_EQ(log_lines::MissingInOrder(log, c.lines), "") << game.Report();
    }
}

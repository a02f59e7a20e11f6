// What a newcomer meets when running the real program: a folder without Game/ is
// answered with one line and nothing written; a second program in the folder of
// a running one is refused while the first plays on, and the folder is free again
// once the first is gone, even by SIGKILL; a misspelt option is named with the
// option nearest to it and the run goes on; a hunt on the sample data finds every
// skin material its animals' models name.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

namespace fs = std::filesystem;

// Every path below the folder, for a check that nothing was written there.
std::set<std::string> FirstRunFolderContents(const std::string& folder) {
    std::set<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

bool FirstRunLogHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A program that started its main loop: it answers a console line.
::testing::AssertionResult FirstRunIsPlaying(CGameProcess& game) {
    if (!game.WriteLine("/ListProfiles") || !game.WaitForLogLine("/ListProfiles"))
        return ::testing::AssertionFailure() << "no answer to a console line\n" << game.Report();
    return ::testing::AssertionSuccess();
}

TEST(FirstRun, AFolderWithoutGameEndsAtOnceWithOneLineAndWritesNothing) {
    TempBase base;
    base.WriteFile("notes.txt", "the user's own file\n");
    base.WriteFile("Data/Readme.txt", "a data folder in the wrong place\n");
    const std::set<std::string> before = FirstRunFolderContents(base.Path());

    CGameProcess game(base.Path(), {"-LogDebugs"});
    game.CloseInput();
    const CGameProcess::Status status = game.WaitForExit();
    EXPECT_TRUE(status.ExitedWith(1)) << game.Report();
    EXPECT_EQ(game.Out(), "") << game.Report();
    EXPECT_EQ(game.ErrLines(),
              std::vector<std::string>{"No \"Game\" folder in " + base.Path() +
                                       ": run the game from the folder that holds its Game/ data "
                                       "folder (./build.sh run does; see README.md)."})
        << game.Report();
    EXPECT_EQ(FirstRunFolderContents(base.Path()), before);
}

TEST(FirstRun, ASecondProgramInTheSameFolderIsRefusedUntilTheFirstIsGone) {
    TempBase base;
    base.CopySampleTree();
    CGameProcess first(base.Path(), {"-TerminalInput:1"});
    ASSERT_TRUE(FirstRunIsPlaying(first));
    const std::vector<std::string> firstLog = first.LogLines();

    CGameProcess::Options keepLog;
    keepLog.keepOldLog = true;
    CGameProcess second(base.Path(), {"-TerminalInput:1"}, keepLog);
    second.CloseInput();
    EXPECT_TRUE(second.WaitForExit().ExitedWith(1)) << second.Report();
    EXPECT_EQ(second.ErrLines(),
              std::vector<std::string>{
                  "Another Quarrow is already running in " + base.Path() +
                  ": only one program runs in a folder; run each further one from a folder of "
                  "its own with its own copy of Game/ (see README.md)."})
        << second.Report();
    EXPECT_EQ(second.Out(), "");

    // The first program's log is its own and it plays on.
    const std::vector<std::string> afterRefusal = first.LogLines();
    ASSERT_GE(afterRefusal.size(), firstLog.size());
    EXPECT_TRUE(std::equal(firstLog.begin(), firstLog.end(), afterRefusal.begin()))
        << first.Report();
    first.WriteLine("/Help");
    ASSERT_TRUE(first.WaitForLogLine("/Help", firstLog.size())) << first.Report();

    // Killed outright, it leaves no lock behind: the kernel let go of it.
    EXPECT_TRUE(first.Kill().KilledBy(SIGKILL));
    CGameProcess third(base.Path(), {"-TerminalInput:1"});
    ASSERT_TRUE(FirstRunIsPlaying(third));
    third.WriteLine("/Quit");
    EXPECT_TRUE(third.WaitForExit().ExitedWith(0)) << third.Report();

    // After a normal end the folder is free as well.
    CGameProcess fourth(base.Path(), {"-TerminalInput:1"});
    ASSERT_TRUE(FirstRunIsPlaying(fourth));
    fourth.WriteLine("/Quit");
    EXPECT_TRUE(fourth.WaitForExit().ExitedWith(0)) << fourth.Report();
}

TEST(FirstRun, AMisspeltOptionIsNamedWithTheNearestKnownOneAndTheRunGoesOn) {
    TempBase base;
    base.CopySampleTree();
    CGameProcess game(base.Path(), {"-Sead:5", "-TerminalInput:1", "-Headles"});
    ASSERT_TRUE(game.WaitForLogLine(
        "-Sead:5 is not an option; the nearest known option is -Seed: (the run goes on without "
        "it)."))
        << game.Report();
    ASSERT_TRUE(game.WaitForLogLine(
        "-Headles is not an option; the nearest known option is -Headless (the run goes on "
        "without it)."))
        << game.Report();
    ASSERT_TRUE(FirstRunIsPlaying(game));
    game.WriteLine("/Quit");
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
}

// The deer's models name a colour and an alpha material for the skin the game
// gives each animal; the sample data has both, so no line says one is missing.
TEST(FirstRun, AHuntOnTheSampleDataFindsEverySkinMaterial) {
    TempBase base;
    base.CopySampleTree();
    CGameProcess game(base.Path(), {"-LogDebugs", "-Seed:115", "-TerminalInput:1"});
    game.WriteLine("/MatchSingle");
    game.WriteLine("/InitGame");
    ASSERT_TRUE(game.WaitForLogLine(">>> Game started.")) << game.Report();
    game.WriteLine("/Quit");
    ASSERT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
    const std::vector<std::string> log = game.LogLines();
    ASSERT_TRUE(FirstRunLogHas(log, "*** Level \"Kansas\" loaded: ")) << game.Report();
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Could not found skin material"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not load skin"), std::string::npos) << line;
    }
}

}  // namespace

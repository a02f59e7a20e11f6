// The real program, started in a temporary base folder that holds a copy of the
// sample data: what it writes to its log, its files and its standard output.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "match/AgentFactory.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

struct RunResult {
    CGameProcess::Status status;
    std::string out;
    std::string err;
};

// Index of the first line at or after `from` equal to `wanted`; -1 when none.
int FindLine(const std::vector<std::string>& lines, const std::string& wanted, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)] == wanted)
            return i;
    return -1;
}

// The lines must appear in this order (others may lie between them).
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    int at = 0;
    for (const std::string& w : wanted) {
        const int found = FindLine(lines, w, at);
        ASSERT_GE(found, 0) << "missing (or out of order): \"" << w << "\"";
        at = found + 1;
    }
}

class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override { m_base.CopySampleTree(); }

    // Runs the program in the base folder with `input` on its standard input,
    // which then ends.
    RunResult Run(const std::vector<std::string>& arguments, const std::string& input) {
        CGameProcess game(m_base.Path(), arguments);
        EXPECT_TRUE(game.Write(input)) << game.Report();
        game.CloseInput();
        return Finish(game);
    }

    // Runs the program and writes `reply` to its input once a line of its output
    // equals `waitFor`; nothing depends on how fast the program runs.
    RunResult RunAndReply(const std::vector<std::string>& arguments, const std::string& waitFor,
                          const std::string& reply) {
        CGameProcess game(m_base.Path(), arguments);
        const bool seen = game.WaitForOutLine(waitFor).has_value();
        EXPECT_TRUE(seen) << "never saw \"" << waitFor << "\"\n" << game.Report();
        if (seen) {
            EXPECT_TRUE(game.Write(reply)) << game.Report();
        }
        return Finish(game);
    }

    static RunResult Finish(CGameProcess& game) {
        RunResult result;
        result.status = game.WaitForExit();
        EXPECT_FALSE(result.status.timedOut) << game.Report();
        result.out = game.Out();
        result.err = game.Err();
        return result;
    }

    std::vector<std::string> LogLines() { return SplitLines(m_base.ReadFile("Game/game.log")); }

    TempBase m_base;
};

const std::string kHeavy(78, '=');
const std::string kLight(78, '-');

TEST_F(GameProgramTest, StartsAnswersCommandsQuitsAndSavesItsFiles) {
    const RunResult run =
        Run({"-TerminalInput:1"}, "/Help\n/MatchFinish\nhello there\n/NoSuchCommand\n/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());

    // The banner opens the log (after the line naming the input script that the
    // tests' player skips the splashes with), then the start-up lines in their order.
    const size_t b = log[0].rfind("*** Replaying input script ", 0) == 0 ? 1 : 0;
    ASSERT_GE(log.size(), b + 9);
    EXPECT_EQ(log[b], "");
    EXPECT_EQ(log[b + 1], kHeavy);
    EXPECT_EQ(log[b + 2], "  Quarrow, version 1.0");
    EXPECT_EQ(log[b + 3].rfind("  Zelvo Engine, version ", 0), 0u);
    EXPECT_EQ(log[b + 4], kLight);
    EXPECT_EQ(log[b + 7], kHeavy);
    EXPECT_EQ(log[b + 8], "");
    ExpectInOrder(log, {
                           "*** AUTO-DETECTING MACHINE SETTINGS:",
                           "  Has Shaders   = YES",
                           ">>> Player \"Player\" created.",
                           "A default player profile named \"Player\" was created.",
                           "/Help",
                           "   /Quit",
                           "   /Help",
                           "   /NoFearAnimals",
                           "/MatchFinish",
                           ">>> A match is not running at this moment.",
                           "hello there",
                           "/NoSuchCommand",
                           ">>> Unknown command!!!",
                           "/Quit",
                           ">>> All player profiles saved.",
                       });
    const int autoDetected =
        FindLine(log, "Settings file not found. Auto-detected settings for your machine as High.");
    const int autoDetectedOther = std::max(
        FindLine(log, "Settings file not found. Auto-detected settings for your machine as Low."),
        FindLine(log,
                 "Settings file not found. Auto-detected settings for your machine as Medium."));
    EXPECT_TRUE(autoDetected >= 0 || autoDetectedOther >= 0);
    // The chat line went nowhere: there is no match to carry it.
    EXPECT_GE(FindLine(log, ">>> Could not send chat message!"), 0);
    EXPECT_EQ(FindLine(log, "Error while loading initial game data!"), -1);

    // The files of the exit sequence.
    EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg").size(), 126u);
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    // The player's copy shows its log on the terminal too.
    EXPECT_NE(run.out.find(">>> A match is not running at this moment."), std::string::npos);
    EXPECT_EQ(run.err.find("error has occurred"), std::string::npos) << run.err;
}

TEST_F(GameProgramTest, OptionsChooseThePresetAndTheProfile) {
    // A first run makes two profiles.
    ASSERT_TRUE(
        Run({"-TerminalInput:1", "-Cfg:medium"}, "/NewProfile Alice\n/NewProfile Bob\n/Quit\n")
            .status.ExitedWith(0));
    std::vector<std::string> log = LogLines();
    EXPECT_GE(FindLine(log, "Settings file manually set by user as Medium settings."), 0);
    EXPECT_EQ(FindLine(log, "*** AUTO-DETECTING MACHINE SETTINGS:"), -1);

    // With the settings file present and an unknown preset, the file decides: no
    // probe and no preset line.
    ASSERT_TRUE(Run({"-TerminalInput:1", "-Cfg:Extreme", "-Name:alice", "-LogDebugs"},
                    "/ListProfiles\n/Quit\n")
                    .status.ExitedWith(0));
    log = LogLines();
    EXPECT_EQ(FindLine(log, "*** AUTO-DETECTING MACHINE SETTINGS:"), -1);
    for (const std::string& line : log) EXPECT_EQ(line.find("manually set"), std::string::npos);
    // -Name: picks Alice over Bob, the last one selected before.
    EXPECT_GE(FindLine(log, "Using player profile named \"Bob\"."), 0);
    ExpectInOrder(log,
                  {"/ListProfiles", "   \"Alice\" <- Selected", "   \"Bob\"", "   \"Player\""});
}

TEST_F(GameProgramTest, DedicatedServerHostsItsMatchInItsWindow) {
    const std::string port = "-NetworkPort:" + std::to_string(FreeUdpPort());
    const RunResult run = Run({"-Dedicated_Server:TRUE", port, "-Publish_in_Listwell:false"},
                              "/Help\n/ListProfiles\n/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    const std::vector<std::string> out = SplitLines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "Quarrow - Dedicated Server");
    ExpectInOrder(out, {
                           "  Quarrow, version 1.0",
                           ">>> Player \"Player\" created.",
                           "Hosting a dedicated server multi-player match at \"Kansas\"...",
                           "Server name: My Server",
                           "Location: Kansas",
                           "Game type: Most_Points",
                           "Connected players: 0 / 8",
                           "Match progress: match is over, waiting for a client to begin.",
                           ">>> Multi-player match started - dedicated server.",
                           "   /Help",
                           "   /NoFearAnimals",
                           "   \"Player\" <- Selected",
                           ">>> Match finished.",
                           "Server name: SERVER CLOSED...",
                           ">>> All player profiles saved.",
                       });
    // Log lines appear once each and without their level tags.
    EXPECT_EQ(std::count(out.begin(), out.end(), "   /Help"), 1);
    for (const std::string& line : out) EXPECT_NE(line.rfind("@", 0), 0u) << line;
    EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg").size(), 126u);
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    EXPECT_EQ(run.err.find("error has occurred"), std::string::npos) << run.err;
}

// A dedicated server started without input (as service managers start it) runs
// on until it is told to stop, then saves and ends normally. The end of its input
// is read at its first frame; a line its input script hands it a second later
// still runs.
TEST_F(GameProgramTest, DetachedDedicatedServerRunsUntilSigterm) {
    m_base.WriteFile("late.txt", "1 line /ListProfiles\n");
    CGameProcess::Options options;
    options.input = CGameProcess::Input::Null;
    CGameProcess game(m_base.Path(),
                      {"-Dedicated_Server:TRUE", "-NetworkPort:" + std::to_string(FreeUdpPort()),
                       "-Publish_in_Listwell:false", "-InputScript:late.txt"},
                      options);
    ASSERT_TRUE(game.WaitForOutLine("   \"Player\" <- Selected")) << game.Report();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const CGameProcess::Status status = game.WaitForExit();
    EXPECT_TRUE(status.ExitedWith(0)) << game.Report();
    ExpectInOrder(game.LogLines(),
                  {">>> Multi-player match started - dedicated server.",
                   ">>> All player profiles saved.", "*** Match ended: Finished by user."});
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Settings.cfg"));
}

// Lines piped in run without any option, and "/Quit" ends the run.
TEST_F(GameProgramTest, PipedLinesRunWithoutAnOption) {
    const RunResult run = Run({}, "/Help\n/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    ExpectInOrder(LogLines(), {"/Help", "   /Quit", "   /NoFearAnimals", "/Quit",
                               ">>> All player profiles saved."});
}

// One hunt typed on the console, from the match to the quit. The level needs the
// agents of its animals and the hunter their class: where this build has them,
// the game and the hunter start; where not, the replies go up to the missing
// agent, whose failure stops the match.
TEST_F(GameProgramTest, AHuntFromTheConsole) {
    const bool animals = CreateAgent(kAgentDeer) && CreateAgent(kAgentDuck) &&
                         CreateAgent(kAgentBird) && CreateAgent(kAgentFish);
    const bool hunter = CreateAgent(kAgentHunter) != nullptr;
    const RunResult run =
        Run({}, "/MatchSingle\n/InitGame\n/EnterGame\n/FinishGame\n/MatchFinish\n/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    const std::vector<std::string> log = LogLines();
    std::vector<std::string> wanted = {"/MatchSingle",
                                       "Starting single-player match at \"Kansas\"...",
                                       ">>> Single-player match started.", "/InitGame"};
    if (!animals) {
        wanted.insert(wanted.end(), {">>> Could not init game!!!", "/EnterGame",
                                     ">>> A match is not running at this moment."});
    } else if (!hunter) {
        wanted.insert(wanted.end(),
                      {">>> Game started.", "/EnterGame",
                       "*** Not enough memory to create \"CHunterAgent\"!!!",
                       ">>> Could not enter the game!!!", "/FinishGame",
                       ">>> A single-player or multiplayer host match must be running."});
    } else {
        wanted.insert(wanted.end(),
                      {">>> Game started.", "/EnterGame", ">>> Entered the game.",
                       "/FinishGame", ">>> Game finished.", "/MatchFinish", ">>> Match finished."});
    }
    wanted.insert(wanted.end(), {"/Quit", ">>> All player profiles saved."});
    ExpectInOrder(log, wanted);
    if (animals) {
        bool loaded = false;
        for (const std::string& line : log)
            loaded = loaded || line.rfind("*** Level \"Kansas\" loaded: ", 0) == 0;
        EXPECT_TRUE(loaded);
    }
}

TEST_F(GameProgramTest, F10SavesNumberedScreenshots) {
    m_base.WriteFile("Screenshots/QRWONE-001.jpg", "taken before");
    m_base.WriteFile("Screenshots/QRWONE-002.jpg", "taken before");
    // One press of F10 per run; "/Quit" is typed only once the shot is reported, so
    // a slow machine cannot reorder the key and the quit.
    m_base.WriteFile("keys.txt", "0.1 press F10\n");
    const std::string shot3 = "Screenshot \"Screenshots\\QRWONE-003.jpg\" saved.";
    const std::string shot4 = "Screenshot \"Screenshots\\QRWONE-004.jpg\" saved.";
    RunResult run = RunAndReply({"-InputScript:keys.txt", "-TerminalInput:1"}, shot3, "/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    ExpectInOrder(LogLines(), {shot3, "/Quit"});
    // The next run goes on from the highest number present.
    run = RunAndReply({"-InputScript:keys.txt", "-TerminalInput:1"}, shot4, "/Quit\n");
    ASSERT_TRUE(run.status.ExitedWith(0)) << run.status.Describe() << run.err;
    ExpectInOrder(LogLines(), {shot4, "/Quit"});
    for (const char* name : {"Screenshots/QRWONE-003.jpg", "Screenshots/QRWONE-004.jpg"}) {
        const std::string jpeg = m_base.ReadFile(name);
        ASSERT_GT(jpeg.size(), 100u) << name;
        EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8") << name;
        EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9") << name;
    }
    EXPECT_EQ(m_base.ReadFile("Screenshots/QRWONE-001.jpg"), "taken before");
}

TEST_F(GameProgramTest, AFailedStartOffersTheLog) {
    // A console background that is not an image fails start-up.
    m_base.WriteFile("Game/Data/Interface/2D/UserConsole/Bg.tga", "not an image");
    const RunResult run = Run({"-TerminalInput:1"}, "/Quit\n");
    EXPECT_TRUE(run.status.ExitedWith(1)) << run.status.Describe();
    const std::vector<std::string> log = LogLines();
    EXPECT_GE(FindLine(log,
                       "[CUserConsole] Could not read background "
                       "(Data\\Interface\\2D\\UserConsole\\Bg.tga)"),
              0);
    // No profile was loaded, so none is claimed saved; the settings are saved
    // only after a normal end.
    EXPECT_EQ(FindLine(log, ">>> All player profiles saved."), -1);
    EXPECT_FALSE(m_base.Exists("Game/Profiles/Settings.cfg"));
    EXPECT_NE(run.err.find("An error has occurred while running the game,"), std::string::npos);
}

// SIGTERM closes the game as the window's close button would, also when it does not
// read the terminal: it leaves its loop, saves its files and exits normally.
TEST_F(GameProgramTest, SigtermWithoutTerminalInputStillSavesAndExits) {
    CGameProcess::Options options;
    options.input = CGameProcess::Input::Null;
    CGameProcess game(m_base.Path(), {"-TerminalInput:0"}, options);
    ASSERT_TRUE(game.WaitForOutLine("A default player profile named \"Player\" was created."))
        << game.Report();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const CGameProcess::Status status = game.WaitForExit();
    EXPECT_TRUE(status.ExitedWith(0)) << game.Report();
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Settings.cfg"));
}

}  // namespace

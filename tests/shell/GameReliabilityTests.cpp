// The real program under what a careless or hostile user gives it: piped floods of
// console lines, control bytes in names and chat, odd options, failing start-ups,
// profile commands that cannot do their work, signals, closed pipes and FIFOs.
// Each case runs in a fresh base folder with a copy of the sample data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "agents/TrophyRecord.h"
#include "common/GameSettings.h"
#include "common/Scrambler.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted)
            return true;
    return false;
}

// What Run answers when the program could not be started at all.
constexpr int kNotStarted = -2;

class GameReliabilityTest : public ::testing::Test {
protected:
    void SetUp() override { m_base.CopySampleTree(); }

    fs::path Game() const { return fs::path(m_base.Path()) / "Game"; }

    // Runs the game with `input` on its standard input, which then ends, until the
    // game ends: its exit code, -1 when it did not exit by itself, kNotStarted
    // when it could not be started.
    int Run(const std::vector<std::string>& arguments, const std::string& input,
            CGameProcess::Options options = {}) {
        CGameProcess game(m_base.Path(), arguments, options);
        if (!game.IsStarted())
            return kNotStarted;
        game.Write(input);
        game.CloseInput();
        const CGameProcess::Status status = game.WaitForExit();
        m_out = game.Out();
        m_err = game.Err();
        return status.exited ? status.code : -1;
    }

    std::vector<std::string> Out() const { return SplitLines(m_out); }
    std::vector<std::string> Err() const { return SplitLines(m_err); }
    std::vector<std::string> Log() const { return SplitLines(m_base.ReadFile("Game/game.log")); }

    // A profile file as the game writes it.
    void WriteProfile(const std::string& file, const std::string& playerName) {
        CPlayerProfile profile;
        profile.playerName = playerName;
        std::vector<uint8_t> bytes(kProfileWorkBufferSize);
        bytes.resize(static_cast<size_t>(profile.Write(bytes.data(), kProfileWorkBufferSize)));
        GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(bytes.size())), bytes.data(),
                                bytes.size());
        m_base.WriteFile("Game/Profiles/" + file, std::string(bytes.begin(), bytes.end()));
    }

    TempBase m_base;
    std::string m_out;
    std::string m_err;
};

TEST_F(GameReliabilityTest, AThousandPipedLinesAllRunInOrderAndTheLastQuits) {
    std::string input;
    std::vector<std::string> wanted;
    for (int i = 1; i < 1000; ++i) {
        const std::string line = "/SelProfile line" + std::to_string(i);
        input += line + "\n";
        wanted.push_back(line);
        wanted.push_back(">>> Unknown player profile named \"line" + std::to_string(i) + "\"!!!");
    }
    input += "/Quit\n";
    wanted.push_back("/Quit");
    wanted.push_back(">>> All player profiles saved.");
    ASSERT_EQ(Run({"-TerminalInput:1"}, input), 0);
    EXPECT_EQ(log_lines::MissingInOrder(Log(), wanted), "");
}

TEST_F(GameReliabilityTest, AScriptWithThreeHundredLinesDueAtOnceRunsThemAll) {
    std::string script;
    std::vector<std::string> wanted;
    for (int i = 1; i <= 300; ++i) {
        const std::string line = "/SelProfile line" + std::to_string(i);
        script += "0 line " + line + "\n";
        wanted.push_back(line);
    }
    script += "0 line /Quit\n";
    wanted.push_back("/Quit");
    m_base.WriteFile("script.txt", script);
    ASSERT_EQ(Run({"-InputScript:script.txt", "-TerminalInput:1"}, ""), 0);
    EXPECT_EQ(log_lines::MissingInOrder(Log(), wanted), "");
}

// The input script is the user's own file: named by an absolute path, or by one
// relative to the folder the game was started in that leaves it with "..".
TEST_F(GameReliabilityTest, AnInputScriptIsTakenByAnAbsolutePathOrOneLeavingTheRunFolder) {
    TempBase outside;
    outside.WriteFile("hunt.txt", "0 line /SelProfile fromOutside\n0 line /Quit\n");
    const fs::path relative = fs::path(outside.Path()).lexically_relative(m_base.Path());
    ASSERT_EQ(*relative.begin(), "..");
    // The script is the test's own, not the one the tests' player skips the timed
    // screens with: they show, on a stepped clock that gives them no wall time.
    CGameProcess::Options options;
    options.skipTimedScreens = false;
    for (const std::string& path :
         {outside.HostPath("hunt.txt"), (relative / "hunt.txt").string()}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Run({"-InputScript:" + path, "-TerminalInput:0", "-FrameStep:0.05"}, "", options),
                  0)
            << m_err;
        EXPECT_EQ(
            log_lines::MissingInOrder(Log(), {"*** Replaying input script \"" + path + "\" (2 events).",
                                   ">>> Unknown player profile named \"fromOutside\"!!!", "/Quit"}),
            "");
    }
}

// Control bytes from a profile file and from a typed chat line reach neither the
// terminal nor the log raw: each shows as a visible escape.
TEST_F(GameReliabilityTest, ControlBytesInNamesAndChatAreShownEscaped) {
    WriteProfile("Eve.pro", "\x1b[2J\x1b]0;owned\x07" "Eve\x7f");
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/ListProfiles\nhi \x1b[31mred\x1b[0m\x01\n/Quit\n"), 0);
    const std::string shownName = "   \"\\x1B[2J\\x1B]0;owned\\x07Eve\\x7F\" <- Selected";
    const std::string shownChat = "hi \\x1B[31mred\\x1B[0m\\x01";
    for (const auto& lines : {Out(), Log()}) {
        EXPECT_EQ(log_lines::MissingInOrder(lines, {shownName, shownChat}), "");
        for (const std::string& line : lines)
            for (const char c : line)
                ASSERT_FALSE((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127)
                    << "raw control byte in: " << line;
    }
}

// Options count as whole options only; values that fall back to a default say so.
TEST_F(GameReliabilityTest, OptionsMatchWholeAndUnknownValuesAreWarnedAbout) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> logged;
        std::string notLogged;
    };
    const Case cases[] = {
        {{"-Name:GhostHost"},
         {"No player profile named \"GhostHost\" for option \"-Name:\": \"Player\" stays selected."},
         ">>> Multi-player match started."},
        {{"-Cfg:Nope"},
         {"Unknown preset \"Nope\" in option \"-Cfg:\": the settings file or the machine decides.",
          "*** AUTO-DETECTING MACHINE SETTINGS:"},
         "Settings file manually set"},
        {{"-Language:..\\..\\Secret"},
         {"Unknown language \"..\\..\\Secret\" in option \"-Language:\": the game runs in English."},
         ""},
        {{"-xHost", "-LogDebugsX"}, {"/Quit"}, ">>> Multi-player match started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::error_code ec;
        fs::remove_all(Game() / "Profiles", ec);  // each case starts afresh
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("-TerminalInput:1");
        EXPECT_EQ(Run(arguments, "/Quit\n"), 0);
        const std::vector<std::string> log = Log();
        EXPECT_EQ(log_lines::MissingInOrder(log, c.logged), "");
        for (const std::string& line : c.logged)
            EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
        if (!c.notLogged.empty()) {
            for (const std::string& line : log)
                EXPECT_EQ(line.find(c.notLogged), std::string::npos) << line;
        }
    }
}

TEST_F(GameReliabilityTest, AFailedStartUpEndsWithAnErrorStatus) {
    // "-Host" when the match cannot be hosted: its port is taken.
    const int port = FreeUdpPort();
    const int taken = BindUdpPort(port);
    ASSERT_GE(taken, 0);
    EXPECT_EQ(Run({"-Host", "-TerminalInput:1", "-NetworkPort:" + std::to_string(port)}, "/Quit\n"), 1);
    close(taken);
    EXPECT_TRUE(Contains(Log(), ">>> Could not start a multi-player match!!!"));

    // An input script that cannot be used: the reason (for a file that cannot be
    // opened, the path tried and why; for the option with no file, that) on the
    // standard error with the failure, once on the terminal, and in the log; no
    // idling. A folder named as the script
    // cannot be read by anyone; permission bits stop only a user who is not root.
    m_base.WriteFile("hunt.txt", "0 line /MatchSingle\n0.5 press Left_Ctrl\n1 press Nokey\n");
    m_base.WriteFile("big.txt", std::string(1024 * 1024 + 1, '#'));
    m_base.WriteFile("locked.txt", "0 line /Quit\n");
    fs::create_directory(m_base.HostPath("folder.txt"));
    const std::string base = m_base.Path();
    std::vector<std::pair<std::string, std::string>> scripts = {
        {"missing.txt", "cannot open \"" + base + "/missing.txt\": No such file or directory"},
        {"folder.txt", "cannot open \"" + base + "/folder.txt\": it is not a regular file"},
        {"hunt.txt", "line 3: unknown key"},
        {"big.txt", "the file is larger than 1 MB"},
        {"", "\"-InputScript:\" names no file"},
    };
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(m_base.HostPath("locked.txt").c_str(), 0), 0);
        scripts.emplace_back("locked.txt",
                             "cannot open \"" + base + "/locked.txt\": Permission denied");
    }
    for (const auto& [script, why] : scripts) {
        SCOPED_TRACE(script);
        const std::string failure = std::string("Could not use the input script \"") + script +
                                    "\": " + why + ". Start-up ends here.";
        EXPECT_EQ(Run({std::string("-InputScript:") + script, "-TerminalInput:0"}, ""), 1);
        EXPECT_TRUE(Contains(Err(), failure)) << m_err;
        EXPECT_FALSE(Contains(Out(), failure)) << m_out;
        EXPECT_TRUE(Contains(Log(), failure));
    }

    // No game data: nothing was loaded, so nothing is claimed saved.
    std::error_code ec;
    fs::remove_all(Game(), ec);
    EXPECT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 1);
    for (const std::string& line : Out()) EXPECT_NE(line, ">>> All player profiles saved.");
    EXPECT_FALSE(m_base.Exists("Game/Profiles/Player.pro"));
}

// The settings file: one that cannot be used says why; a save that cannot be done
// keeps the old file and says so.
TEST_F(GameReliabilityTest, SettingsFileProblemsAreReportedAndTheOldFileKept) {
    m_base.WriteFile("Game/Profiles/Settings.cfg", "junk");
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 0);
    std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "Settings file \"Profiles\\Settings.cfg\" could not be read (it holds "
                              "no valid settings of this version)."));
    for (const std::string& line : log) EXPECT_EQ(line.find("Settings file not found"), std::string::npos);
    const std::string good = m_base.ReadFile("Game/Profiles/Settings.cfg");
    ASSERT_EQ(good.size(), 126u);

    // The temporary file's path taken by a folder: the write fails even for the
    // superuser.
    fs::create_directory(Game() / "Profiles" / "Settings.cfg.tmp");
    ASSERT_EQ(Run({"-TerminalInput:1", "-Cfg:Low"}, "/Quit\n"), 0);
    EXPECT_TRUE(Contains(Log(), "Could not save the settings file \"Profiles\\Settings.cfg\" (it is "
                                "not a regular file)."));
    EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg"), good);
}

// A settings file with one value out of range keeps every other value: the game
// neither probes the machine nor picks a preset, and the value takes its default.
TEST_F(GameReliabilityTest, ASettingOutOfRangeTakesItsDefaultAndTheOthersStay) {
    int32_t values[SettingsCount];
    FillSettingsFromPreset(PresetHigh, values, 1, SettingsCategoryAll);
    values[SettingGamma] = 77;
    values[SettingModelsDetail] = 9;
    uint8_t file[kSettingsFileSize];
    ASSERT_EQ(PackSettingsFile(values, file, kSettingsFileSize), kSettingsFileSize);
    m_base.WriteFile("Game/Profiles/Settings.cfg",
                     std::string(reinterpret_cast<const char*>(file), sizeof file));
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 0);
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "Settings file \"Profiles\\Settings.cfg\": the value of \"Models "
                              "Detail\" is out of range: it takes its default 1."));
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("AUTO-DETECTING"), std::string::npos) << line;
        EXPECT_EQ(line.find("Settings file not found"), std::string::npos) << line;
    }
    // The saved file keeps the player's values, with the default in place.
    const std::string saved = m_base.ReadFile("Game/Profiles/Settings.cfg");
    ASSERT_EQ(saved.size(), static_cast<size_t>(kSettingsFileSize));
    int32_t read[SettingsCount];
    ASSERT_EQ(ParseSettingsFile(reinterpret_cast<const uint8_t*>(saved.data()), kSettingsFileSize, read), 1);
    values[SettingModelsDetail] = 1;
    EXPECT_EQ(std::vector<int32_t>(read, read + SettingsCount),
              std::vector<int32_t>(values, values + SettingsCount));
}

TEST_F(GameReliabilityTest, SettingsSaveIntoAReadOnlyFolderKeepsTheOldFile) {
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 0);
    const std::string good = m_base.ReadFile("Game/Profiles/Settings.cfg");
    ASSERT_EQ(good.size(), 126u);
    // The superuser writes into read-only folders: run the game as an ordinary user.
    CGameProcess::Options options;
    options.asOrdinaryUser = true;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(m_base.Path()))
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::all : fs::perms(0666), ec);
    fs::permissions(m_base.Path(), fs::perms::all, ec);
    fs::permissions(Game() / "Profiles", fs::perms(0555), ec);
    const int status = Run({"-TerminalInput:1", "-Cfg:Low"}, "/Quit\n", options);
    fs::permissions(Game() / "Profiles", fs::perms::all, ec);
    ASSERT_NE(status, kNotStarted) << "could not act as an ordinary user";
    EXPECT_EQ(status, 0);
    bool said = false;
    for (const std::string& line : Log())
        said = said || line.rfind("Could not save the settings file \"Profiles\\Settings.cfg\" (", 0) == 0;
    EXPECT_TRUE(said);
    EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg"), good);
}

// The profile commands say what happened; each row is one or more runs of the
// game in the same base folder, with the lines each run must log in order.
TEST_F(GameReliabilityTest, ProfileCommandsSayWhatHappened) {
    struct Step {
        std::string input;
        std::vector<std::string> logged;
        bool readOnlyProfiles = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"deleting a profile listed before the selected one keeps the selection",
         {{"/NewProfile Ann\n/NewProfile Bob\n/SelProfile Bob\n/DelProfile Ann\n/ListProfiles\n",
           {">>> Player profile \"Ann\" removed.", "/ListProfiles", "   \"Player\"",
            "   \"Bob\" <- Selected"}},
          // The files agree with the session: the next start selects Bob too.
          {"/ListProfiles\n", {"/ListProfiles", "   \"Bob\" <- Selected", "   \"Player\""}}}},
        {"a name another profile has, in any case, is refused",
         {{"/NewProfile pLAYER\n/ListProfiles\n",
           {">>> A player profile named \"pLAYER\" already exists!!!", "/ListProfiles",
            "   \"Player\" <- Selected"}}}},
        {"loading no file leaves none until the next start makes the default player",
         {{"/DelProfile Player\n/LoadProfiles\n/MatchSingle\n",
           {">>> Player profile \"Player\" removed.", ">>> No profiles read!!!", "/MatchSingle",
            ">>> No player profile selected!!!"}},
          {"/ListProfiles\n",
           {">>> No profiles read!!!", ">>> Player \"Player\" created.",
            "A default player profile named \"Player\" was created.", "/ListProfiles",
            "   \"Player\" <- Selected"}}}},
        {"a file that cannot be deleted keeps its entry",
         {{"/NewProfile Ann\n/SaveProfiles\n", {">>> All player profiles saved."}},
          {"/DelProfile Ann\n/ListProfiles\n",
           {">>> Could not remove player profile named \"Ann\"!!!", "/ListProfiles",
            "   \"Ann\" <- Selected"},
           true},
          {"/ListProfiles\n", {"   \"Ann\" <- Selected"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(Game() / "Profiles", ec);
        for (const Step& step : c.steps) {
            CGameProcess::Options options;
            if (step.readOnlyProfiles) {
                // The superuser deletes in read-only folders: run as an ordinary user.
                options.asOrdinaryUser = true;
                for (const auto& entry : fs::recursive_directory_iterator(m_base.Path()))
                    fs::permissions(entry.path(),
                                    entry.is_directory() ? fs::perms::all : fs::perms(0666), ec);
                fs::permissions(m_base.Path(), fs::perms::all, ec);
                fs::permissions(Game() / "Profiles", fs::perms(0555), ec);
            }
            const int status = Run({"-TerminalInput:1"}, step.input + "/Quit\n", options);
            fs::permissions(Game() / "Profiles", fs::perms::all, ec);
            ASSERT_NE(status, kNotStarted) << "could not act as an ordinary user";
            EXPECT_EQ(status, 0);
            EXPECT_EQ(log_lines::MissingInOrder(Log(), step.logged), "");
        }
    }
}

// Signals and a closed output never cost what the game holds: each case ends with
// the profiles and the settings saved and a normal exit.
TEST_F(GameReliabilityTest, SignalsAndAClosedOutputEndTheGameCleanly) {
    struct Case {
        const char* what;
        int signal;  // 0: the output is closed instead
        bool ignoreSigint;
    };
    const Case cases[] = {
        {"SIGHUP", SIGHUP, false},
        {"SIGQUIT", SIGQUIT, false},
        {"SIGTERM with SIGINT inherited as ignored", SIGTERM, true},
        {"a closed output pipe", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(Game() / "Profiles", ec);
        CGameProcess::Options options;
        options.ignoreSigint = c.ignoreSigint;
        options.closedOutput = c.signal == 0;
        CGameProcess game(m_base.Path(), {"-TerminalInput:1"}, options);
        ASSERT_TRUE(game.WaitForLogLine("A default player profile named \"Player\" was created."))
            << game.Report();
        if (c.signal != 0)
            game.Signal(c.signal);
        else
            game.Write("/Help\n/Quit\n");
        EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
        EXPECT_TRUE(Contains(Log(), ">>> All player profiles saved."));
        EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
        EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg").size(), 126u);
    }
}

// A FIFO where the log or the registry file belongs is refused with an error
// line; start-up never waits on it.
TEST_F(GameReliabilityTest, AFifoAtTheLogOrRegistryPathIsRefused) {
    ASSERT_EQ(mkfifo((Game() / "game.log").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((fs::path(m_base.Path()) / "registry.txt").c_str(), 0644), 0);
    CGameProcess::Options options;
    options.keepOldLog = true;
    EXPECT_EQ(Run({"-TerminalInput:1"}, "/Quit\n", options), 0);
    const std::vector<std::string> out = Out();
    EXPECT_TRUE(Contains(out, "Could not open the log file \"game\\game.log\": it is not a regular file."));
    EXPECT_TRUE(Contains(out, "Could not register the game for the server list: \"registry.txt\": it "
                              "is not a regular file."));
    EXPECT_TRUE(Contains(out, ">>> All player profiles saved."));
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
}

}  // namespace

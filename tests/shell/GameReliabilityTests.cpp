// The real program under what a careless or hostile user gives it: piped floods of
// console lines, control bytes in names and chat, odd options, failing start-ups,
// profile commands that cannot do their work, signals, closed pipes and FIFOs.
// Each case runs in a fresh base folder with a copy of the sample data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "match/TrophyRecord.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "common/Scrambler.h"
#include "support/TempBase.h"

namespace fs = std::filesystem;

namespace {

// A generous bound that only ends a run that hangs; nothing waits for a time.
constexpr auto kHangLimit = std::chrono::seconds(120);

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The lines appear in this order (others may lie between them); answers the
// first one missing, or "" when all were found.
std::string MissingInOrder(const std::vector<std::string>& lines,
                           const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size())
            return w;
        ++at;
    }
    return "";
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted)
            return true;
    return false;
}

// The game as a child process: standard input and output on pipes, the base
// folder as working folder. A small stand-in for the shared process harness.
class GameProcess {
public:
    struct Options {
        bool ignoreSigint = false;  // started as a background job would be
        bool asNobody = false;      // drops the superuser's rights first
    };

    ~GameProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        CloseInput();
        CloseOutput();
    }

    void Start(const std::string& folder, const std::vector<std::string>& arguments,
               Options options) {
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            signal(SIGPIPE, SIG_DFL);
            signal(SIGINT, options.ignoreSigint ? SIG_IGN : SIG_DFL);
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            if (options.asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
                                     setuid(65534) != 0))
                _exit(125);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(QR_GAME_EXECUTABLE));
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(QR_GAME_EXECUTABLE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        signal(SIGPIPE, SIG_IGN);  // a game that ended must not end the test
    }

    void Write(const std::string& text) {
        size_t done = 0;
        while (m_in >= 0 && done < text.size()) {
            const ssize_t n = write(m_in, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
    }
    void CloseInput() {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
    }
    void CloseOutput() {
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
    }

    // Reads the output until a line equals `line`; false when the output ended
    // or the hang limit passed first.
    bool WaitForLine(const std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        for (;;) {
            for (size_t end; (end = m_output.find('\n', m_scanned)) != std::string::npos;) {
                const bool found = m_output.compare(m_scanned, end - m_scanned, line) == 0;
                m_scanned = end + 1;
                if (found)
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline || !ReadSome())
                return false;
        }
    }

    // Reads the rest of the output and waits for the end; the exit status, or -1
    // when the game was killed by a signal or hung.
    int Finish() {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (m_out >= 0 && std::chrono::steady_clock::now() < deadline && ReadSome()) {
        }
        CloseInput();
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        ADD_FAILURE() << "the game did not end";
        return -1;
    }

    void Signal(int sig) { kill(m_pid, sig); }
    const std::string& Output() const { return m_output; }

private:
    bool ReadSome() {
        if (m_out < 0)
            return false;
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, 1000) == 0)
            return true;
        char buffer[8192];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            CloseOutput();
            return false;
        }
        m_output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_output;
    size_t m_scanned = 0;
};

class GameReliabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        fs::copy(fs::path(QR_SOURCE_DIR) / "Game", Game(), fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        fs::remove_all(Game() / "Profiles", ec);
        fs::remove(Game() / "game.log", ec);
    }

    fs::path Game() const { return fs::path(m_base.Path()) / "Game"; }

    // Runs the game with `input` on its standard input until it ends.
    int Run(const std::vector<std::string>& arguments, const std::string& input,
            GameProcess::Options options = {}) {
        GameProcess game;
        game.Start(m_base.Path(), arguments, options);
        game.Write(input);
        game.CloseInput();
        const int status = game.Finish();
        m_out = game.Output();
        return status;
    }

    std::vector<std::string> Out() const { return SplitLines(m_out); }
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
    EXPECT_EQ(MissingInOrder(Log(), wanted), "");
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
    ASSERT_EQ(Run({"-InputScript:script.txt", "-TerminalInput:0"}, ""), 0);
    EXPECT_EQ(MissingInOrder(Log(), wanted), "");
}

// Control bytes from a profile file and from a typed chat line reach neither the
// terminal nor the log raw: each shows as a visible escape.
TEST_F(GameReliabilityTest, ControlBytesInNamesAndChatAreShownEscaped) {
    WriteProfile("Eve.pro", "\x1b[2J\x1b]0;owned\x07" "Eve\x7f");
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/ListProfiles\nhi \x1b[31mred\x1b[0m\x01\n/Quit\n"), 0);
    const std::string shownName = "   \"\\x1B[2J\\x1B]0;owned\\x07Eve\\x7F\" <- Selected";
    const std::string shownChat = "hi \\x1B[31mred\\x1B[0m\\x01";
    for (const auto& lines : {Out(), Log()}) {
        EXPECT_EQ(MissingInOrder(lines, {shownName, shownChat}), "");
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
         ">>> Command not implemented!!!"},
        {{"-Cfg:Nope"},
         {"Unknown preset \"Nope\" in option \"-Cfg:\": the settings file or the machine decides.",
          "*** AUTO-DETECTING MACHINE SETTINGS:"},
         "Settings file manually set"},
        {{"-Language:..\\..\\Secret"},
         {"Unknown language \"..\\..\\Secret\" in option \"-Language:\": the game runs in English."},
         ""},
        {{"-xHost", "-LogDebugsX"}, {"/Quit"}, ">>> Command not implemented!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::error_code ec;
        fs::remove_all(Game() / "Profiles", ec);  // each case starts afresh
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("-TerminalInput:1");
        EXPECT_EQ(Run(arguments, "/Quit\n"), 0);
        const std::vector<std::string> log = Log();
        EXPECT_EQ(MissingInOrder(log, c.logged), "");
        for (const std::string& line : c.logged)
            EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
        if (!c.notLogged.empty()) {
            for (const std::string& line : log)
                EXPECT_EQ(line.find(c.notLogged), std::string::npos) << line;
        }
    }
}

TEST_F(GameReliabilityTest, AFailedStartUpEndsWithAnErrorStatus) {
    // "-Host" when no match can be hosted.
    EXPECT_EQ(Run({"-Host", "-TerminalInput:1"}, "/Quit\n"), 1);
    EXPECT_TRUE(Contains(Log(), ">>> Command not implemented!!!"));

    // An input script that is not there: said on the terminal, no idling.
    EXPECT_EQ(Run({"-InputScript:missing.txt", "-TerminalInput:0"}, ""), 1);
    EXPECT_TRUE(Contains(Out(), "Could not use the input script \"missing.txt\": start-up ends here."));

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

TEST_F(GameReliabilityTest, SettingsSaveIntoAReadOnlyFolderKeepsTheOldFile) {
    ASSERT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 0);
    const std::string good = m_base.ReadFile("Game/Profiles/Settings.cfg");
    ASSERT_EQ(good.size(), 126u);
    // The superuser writes into read-only folders: run the game as an ordinary user.
    GameProcess::Options options;
    options.asNobody = geteuid() == 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(m_base.Path()))
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::all : fs::perms(0666), ec);
    fs::permissions(m_base.Path(), fs::perms::all, ec);
    fs::permissions(Game() / "Profiles", fs::perms(0555), ec);
    const int status = Run({"-TerminalInput:1", "-Cfg:Low"}, "/Quit\n", options);
    fs::permissions(Game() / "Profiles", fs::perms::all, ec);
    ASSERT_NE(status, 125) << "could not act as an ordinary user";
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
        {"loading no file makes the default player",
         {{"/DelProfile Player\n/LoadProfiles\n/ListProfiles\n",
           {">>> Player profile \"Player\" removed.", ">>> No profiles read!!!",
            ">>> Player \"Player\" created.",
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
            GameProcess::Options options;
            if (step.readOnlyProfiles) {
                // The superuser deletes in read-only folders: run as an ordinary user.
                options.asNobody = geteuid() == 0;
                for (const auto& entry : fs::recursive_directory_iterator(m_base.Path()))
                    fs::permissions(entry.path(),
                                    entry.is_directory() ? fs::perms::all : fs::perms(0666), ec);
                fs::permissions(m_base.Path(), fs::perms::all, ec);
                fs::permissions(Game() / "Profiles", fs::perms(0555), ec);
            }
            const int status = Run({"-TerminalInput:1"}, step.input + "/Quit\n", options);
            fs::permissions(Game() / "Profiles", fs::perms::all, ec);
            ASSERT_NE(status, 125) << "could not act as an ordinary user";
            EXPECT_EQ(status, 0);
            EXPECT_EQ(MissingInOrder(Log(), step.logged), "");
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
        GameProcess game;
        GameProcess::Options options;
        options.ignoreSigint = c.ignoreSigint;
        game.Start(m_base.Path(), {"-TerminalInput:1"}, options);
        ASSERT_TRUE(game.WaitForLine("A default player profile named \"Player\" was created."))
            << game.Output();
        if (c.signal != 0) {
            game.Signal(c.signal);
        } else {
            game.CloseOutput();
            game.Write("/Help\n/Quit\n");
        }
        EXPECT_EQ(game.Finish(), 0);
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
    EXPECT_EQ(Run({"-TerminalInput:1"}, "/Quit\n"), 0);
    const std::vector<std::string> out = Out();
    EXPECT_TRUE(Contains(out, "Could not open the log file \"game\\game.log\": it is not a regular file."));
    EXPECT_TRUE(Contains(out, "Could not register the game for the server list: \"registry.txt\": it "
                              "is not a regular file."));
    EXPECT_TRUE(Contains(out, ">>> All player profiles saved."));
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
}

}  // namespace

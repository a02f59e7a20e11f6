// The real program, started in a temporary base folder that holds a copy of the
// sample data: what it writes to its log, its files and its standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempBase.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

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
    void SetUp() override {
        std::error_code ec;
        fs::copy(fs::path(QR_SOURCE_DIR) / "Game", fs::path(m_base.Path()) / "Game",
                 fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        // Only the sample data: nothing a run in the source tree may have left.
        fs::remove_all(fs::path(m_base.Path()) / "Game" / "Profiles", ec);
        fs::remove(fs::path(m_base.Path()) / "Game" / "game.log", ec);
    }

    // Runs the program in the base folder with `input` on its standard input.
    RunResult Run(const std::string& arguments, const std::string& input) {
        m_base.WriteFile("stdin.txt", input);
        const std::string command = "cd '" + m_base.Path() + "' && timeout 120 '" +
                                    QR_GAME_EXECUTABLE + "' " + arguments +
                                    " < stdin.txt > stdout.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = m_base.ReadFile("stdout.txt");
        result.err = m_base.ReadFile("stderr.txt");
        return result;
    }

    // Runs the program with a pipe on its standard input and output. Once a line of
    // its output equals `waitFor`, `reply` is written to its input; nothing depends
    // on how fast the program runs (only a generous limit ends a hung run).
    RunResult RunAndReply(const std::string& arguments, const std::string& waitFor,
                          const std::string& reply) {
        RunResult result;
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            ADD_FAILURE() << "pipe";
            return result;
        }
        const std::string command = "cd '" + m_base.Path() + "' && exec timeout 120 '" +
                                    QR_GAME_EXECUTABLE + "' " + arguments + " 2> stderr.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        // A program that ended early must not kill the test with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
        bool replied = false;
        size_t scanned = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        for (;;) {
            if (!replied) {
                size_t end;
                while ((end = result.out.find('\n', scanned)) != std::string::npos) {
                    const std::string line = result.out.substr(scanned, end - scanned);
                    scanned = end + 1;
                    if (line == waitFor) {
                        replied = true;
                        const ssize_t n = write(toChild[1], reply.data(), reply.size());
                        EXPECT_EQ(n, static_cast<ssize_t>(reply.size()));
                        break;
                    }
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the program did not end";
                break;
            }
            pollfd p{fromChild[0], POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            result.out.append(buffer, static_cast<size_t>(n));
        }
        close(toChild[1]);
        close(fromChild[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(replied) << "never saw \"" << waitFor << "\"";
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = m_base.ReadFile("stderr.txt");
        return result;
    }

    std::vector<std::string> LogLines() { return SplitLines(m_base.ReadFile("Game/game.log")); }

    TempBase m_base;
};

const std::string kHeavy(78, '=');
const std::string kLight(78, '-');

TEST_F(GameProgramTest, StartsAnswersCommandsQuitsAndSavesItsFiles) {
    const RunResult run =
        Run("-TerminalInput:1", "/Help\n/MatchFinish\nhello there\n/NoSuchCommand\n/Quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());

    // The banner opens the log, then the start-up lines in their order.
    ASSERT_GE(log.size(), 9u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], kHeavy);
    EXPECT_EQ(log[2], "  Quarrow, version 1.0");
    EXPECT_EQ(log[3].rfind("  Zelvo Engine, version ", 0), 0u);
    EXPECT_EQ(log[4], kLight);
    EXPECT_EQ(log[7], kHeavy);
    EXPECT_EQ(log[8], "");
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
    ASSERT_EQ(
        Run("-TerminalInput:1 -Cfg:medium", "/NewProfile Alice\n/NewProfile Bob\n/Quit\n").exitCode,
        0);
    std::vector<std::string> log = LogLines();
    EXPECT_GE(FindLine(log, "Settings file manually set by user as Medium settings."), 0);
    EXPECT_EQ(FindLine(log, "*** AUTO-DETECTING MACHINE SETTINGS:"), -1);

    // With the settings file present and an unknown preset, the file decides: no
    // probe and no preset line.
    ASSERT_EQ(Run("-TerminalInput:1 -Cfg:Extreme -Name:alice -LogDebugs", "/ListProfiles\n/Quit\n")
                  .exitCode,
              0);
    log = LogLines();
    EXPECT_EQ(FindLine(log, "*** AUTO-DETECTING MACHINE SETTINGS:"), -1);
    for (const std::string& line : log) EXPECT_EQ(line.find("manually set"), std::string::npos);
    // -Name: picks Alice over Bob, the last one selected before.
    EXPECT_GE(FindLine(log, "Using player profile named \"Bob\"."), 0);
    ExpectInOrder(log,
                  {"/ListProfiles", "   \"Alice\" <- Selected", "   \"Bob\"", "   \"Player\""});
}

TEST_F(GameProgramTest, DedicatedServerWindowOnStandardStreams) {
    const RunResult run = Run("-Dedicated_Server:TRUE", "/Help\n/ListProfiles\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = SplitLines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "Quarrow - Dedicated Server");
    ExpectInOrder(out, {
                           "  Quarrow, version 1.0",
                           ">>> Player \"Player\" created.",
                           // No match can be hosted yet: the operator is told, and
                           // the window opens without one.
                           ">>> Command not implemented!!!",
                           "*** This program cannot host matches yet: the dedicated "
                           "server runs its window without a match.",
                           "Server name: SERVER CLOSED...",
                           "Location: ",
                           "Game type: ",
                           "Connected players: ",
                           "Match progress: ",
                           "   /Help",
                           "   /NoFearAnimals",
                           "   \"Player\" <- Selected",
                           ">>> All player profiles saved.",
                       });
    // Log lines appear once each and without their level tags.
    EXPECT_EQ(std::count(out.begin(), out.end(), "   /Help"), 1);
    for (const std::string& line : out) EXPECT_NE(line.rfind("@", 0), 0u) << line;
    // Closing on end of input is a normal end: the settings are written too.
    EXPECT_EQ(m_base.ReadFile("Game/Profiles/Settings.cfg").size(), 126u);
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    EXPECT_EQ(run.err.find("error has occurred"), std::string::npos) << run.err;
}

TEST_F(GameProgramTest, F10SavesNumberedScreenshots) {
    m_base.WriteFile("Screenshots/QRWONE-001.jpg", "taken before");
    m_base.WriteFile("Screenshots/QRWONE-002.jpg", "taken before");
    // One press of F10 per run; "/Quit" is typed only once the shot is reported, so
    // a slow machine cannot reorder the key and the quit.
    m_base.WriteFile("keys.txt", "0.1 press F10\n");
    const std::string shot3 = "Screenshot \"Screenshots\\QRWONE-003.jpg\" saved.";
    const std::string shot4 = "Screenshot \"Screenshots\\QRWONE-004.jpg\" saved.";
    RunResult run = RunAndReply("-InputScript:keys.txt -TerminalInput:1", shot3, "/Quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectInOrder(LogLines(), {shot3, "/Quit"});
    // The next run goes on from the highest number present.
    run = RunAndReply("-InputScript:keys.txt -TerminalInput:1", shot4, "/Quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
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
    const RunResult run = Run("-TerminalInput:1", "/Quit\n");
    EXPECT_EQ(run.exitCode, 1);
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

}  // namespace

// SIGTERM closes the game as the window's close button would, also when it does not
// read the terminal: it leaves its loop, saves its files and exits normally.
TEST_F(GameProgramTest, SigtermWithoutTerminalInputStillSavesAndExits) {
    int fromChild[2];
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(m_base.Path().c_str()) != 0)
            _exit(126);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(fromChild[1], 1);
        close(fromChild[0]);
        close(fromChild[1]);
        execl(QR_GAME_EXECUTABLE, QR_GAME_EXECUTABLE, "-TerminalInput:0",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fromChild[1]);
    signal(SIGPIPE, SIG_IGN);
    std::string out;
    bool signalled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!signalled && out.find("A default player profile named \"Player\" was created.") !=
                              std::string::npos) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        pollfd p{fromChild[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    if (!signalled)
        kill(pid, SIGKILL);
    close(fromChild[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(signalled) << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Player.pro"));
    EXPECT_TRUE(m_base.Exists("Game/Profiles/Settings.cfg"));
}

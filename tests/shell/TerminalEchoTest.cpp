// A line typed on a terminal shows once: the terminal echoes it as it is typed, so
// the log, which shows on the same terminal, keeps it for its file without showing
// it again. The real program runs on a pseudo-terminal here; with its input piped
// it shows every line it reads, as before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"
#include "support/TimedScreenSkips.h"

#ifndef QR_GAME_EXECUTABLE
#define QR_GAME_EXECUTABLE ""
#endif

namespace {

// The game on a pseudo-terminal: its standard input, output and error are the
// terminal's side, the test holds the other. Its input script is the one the
// tests' player gets past the timed screens with (support/TimedScreenSkips.h).
class CTerminalGame {
public:
    explicit CTerminalGame(const std::string& folder, const std::string& script) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        const std::string terminal = ptsname(m_master);
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int side = open(terminal.c_str(), O_RDWR);  // the controlling terminal
            if (side < 0 || chdir(folder.c_str()) != 0)
                _exit(127);
            dup2(side, STDIN_FILENO);
            dup2(side, STDOUT_FILENO);
            dup2(side, STDERR_FILENO);
            const std::string scriptOption = "-InputScript:" + script;
            execl(QR_GAME_EXECUTABLE, QR_GAME_EXECUTABLE, "-Headless", "-LogDebugs",
                  scriptOption.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~CTerminalGame() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            close(m_master);
    }
    CTerminalGame(const CTerminalGame&) = delete;
    CTerminalGame& operator=(const CTerminalGame&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    // Types text as a user would.
    bool Type(const std::string& text) {
        return write(m_master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Reads what the terminal shows until `line` is among its lines (or the
    // program has gone, or the harness's limit for a hung program has passed).
    bool WaitForLine(const std::string& line) {
        const auto limit = std::chrono::steady_clock::now() + CGameProcess::kWaitLimit;
        while (!HasLine(line)) {
            if (std::chrono::steady_clock::now() > limit || !ReadSome())
                return false;
        }
        return true;
    }
    // Reads to the end (the program closed the terminal) and answers its exit code.
    int WaitForExit() {
        const auto limit = std::chrono::steady_clock::now() + CGameProcess::kWaitLimit;
        while (std::chrono::steady_clock::now() < limit && ReadSome()) {}
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The lines shown, without the terminal's carriage returns.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines(1);
        for (const char c : m_shown) {
            if (c == '\n')
                lines.emplace_back();
            else if (c != '\r')
                lines.back() += c;
        }
        return lines;
    }
    const std::string& Shown() const { return m_shown; }

private:
    bool HasLine(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // False once nothing more can come (the terminal's other side is closed).
    bool ReadSome() {
        pollfd p{m_master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_shown.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_master = -1;
    pid_t m_pid = -1;
    std::string m_shown;
};

size_t TerminalEchoCount(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(TerminalEcho, ALineTypedOnATerminalShowsOnce) {
    TempBase base;
    base.CopySampleTree();
    base.WriteFile("skips.txt", *timed_screens::SkippingScript("", 0.1));
    CTerminalGame game(base.Path(), "skips.txt");
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.WaitForLine("A default player profile named \"Player\" was created."))
        << game.Shown();
    ASSERT_TRUE(game.Type("/ListProfiles\n"));
    ASSERT_TRUE(game.WaitForLine("   \"Player\" <- Selected")) << game.Shown();
    ASSERT_TRUE(game.Type("/Quit\n"));
    ASSERT_TRUE(game.WaitForLine("[ui] opened timed screen \"IDD_QR_CLOSING\"")) << game.Shown();
    ASSERT_TRUE(game.Type(std::string(timed_screens::kClosingCue) + "\n"));
    EXPECT_EQ(game.WaitForExit(), 0) << game.Shown();

    const std::vector<std::string> shown = game.Lines();
    EXPECT_EQ(TerminalEchoCount(shown, "/ListProfiles"), 1u) << game.Shown();
    EXPECT_EQ(TerminalEchoCount(shown, "/Quit"), 1u) << game.Shown();
    // The log keeps every typed line.
    const std::string log = base.ReadFile("Game/game.log");
    EXPECT_NE(log.find("\n/ListProfiles\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n/Quit\n"), std::string::npos) << log;
}

TEST(TerminalEcho, PipedLinesAreShownByTheLogAsBefore) {
    TempBase base;
    base.CopySampleTree();
    CGameProcess game(base.Path(), {"-Headless"});
    game.WriteLine("/ListProfiles");
    game.WriteLine("/Quit");
    game.CloseInput();
    ASSERT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
    const std::vector<std::string> out = game.OutLines();
    EXPECT_EQ(TerminalEchoCount(out, "/ListProfiles"), 1u) << game.Report();
    EXPECT_EQ(TerminalEchoCount(out, "/Quit"), 1u) << game.Report();
}

}  // namespace

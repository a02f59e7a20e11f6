// The process harness with small shell scripts in the game's place: several
// processes at once, pipes that never stall a child, the log of this run only,
// the arguments and environment as given, and the status of each kind of end.
#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

using Lines = std::vector<std::string>;

CGameProcess::Options Shell(CGameProcess::Input input = CGameProcess::Input::Pipe) {
    CGameProcess::Options options;
    options.executable = "/bin/sh";
    options.input = input;
    return options;
}

TEST(GameProcess, SeveralAtOnceEachEndsWhenItsInputCloses) {
    // If a process started later held the input of an earlier one, closing that
    // input would never end the earlier cat.
    TempBase one, two;
    CGameProcess first(one.Path(), {"-c", "exec cat"}, Shell());
    CGameProcess second(two.Path(), {"-c", "exec cat"}, Shell());
    ASSERT_TRUE(first.IsStarted() && second.IsStarted());
    EXPECT_TRUE(first.WriteLine("to the first"));
    EXPECT_TRUE(second.WriteLine("to the second"));
    ASSERT_TRUE(second.WaitForOutLine("to the second")) << second.Report();
    first.CloseInput();
    EXPECT_TRUE(first.WaitForExit().ExitedWith(0)) << first.Report();
    EXPECT_EQ(first.OutLines(), Lines{"to the first"});
    EXPECT_FALSE(second.HasEnded());
    second.CloseInput();
    EXPECT_TRUE(second.WaitForExit().ExitedWith(0)) << second.Report();
    EXPECT_FALSE(first.Write("after the end"));
}

TEST(GameProcess, AChildWritingMuchNeverWaitsForTheTest) {
    // A megabyte is far more than a pipe holds: the child reaches its last
    // command only if its output is drained while the test looks elsewhere.
    TempBase base;
    CGameProcess child(base.Path(),
                       {"-c",
                        "head -c 1000000 /dev/zero | tr '\\0' x; echo; echo end >&2; "
                        ": > finished"},
                       Shell(CGameProcess::Input::Null));
    EXPECT_TRUE(WaitUntil([&] { return base.Exists("finished"); })) << child.Report();
    EXPECT_TRUE(child.WaitForExit().ExitedWith(0));
    EXPECT_EQ(child.Out(), std::string(1000000, 'x') + "\n");
    EXPECT_EQ(child.ErrLines(), Lines{"end"});
}

TEST(GameProcess, ArgumentsAndEnvironmentArriveAsGiven) {
    TempBase base;
    CGameProcess::Options options = Shell(CGameProcess::Input::Null);
    options.environment = {{"QR_HARNESS_WORD", "two words"}, {"HOME", base.Path()}};
    CGameProcess child(base.Path(),
                       {"-c", "printf '%s\\n' \"$@\" \"$QR_HARNESS_WORD\" \"$HOME\" \"$PWD\"", "sh",
                        "-Name:Bob Smith", "", "*"},
                       options);
    ASSERT_TRUE(child.WaitForExit().ExitedWith(0)) << child.Report();
    // No shell stood between: blanks, empty words and wildcards are kept; the
    // program runs in its base folder.
    EXPECT_EQ(child.OutLines(),
              (Lines{"-Name:Bob Smith", "", "*", "two words", base.Path(), base.Path()}));
}

TEST(GameProcess, ReadsThisRunsLogAndFindsLinesInOrder) {
    TempBase base;
    base.WriteFile("Game/game.log", "left by an earlier run\n");
    CGameProcess child(base.Path(),
                       {"-c", "printf 'a\\nb\\na\\n' >> Game/game.log; echo out-a; echo out-b"},
                       Shell(CGameProcess::Input::Null));
    EXPECT_EQ(child.WaitForLogLine("a"), std::optional<size_t>(0));
    EXPECT_EQ(child.WaitForLogLine("a", 1), std::optional<size_t>(2));
    EXPECT_EQ(child.WaitForOutLine("out-b"), std::optional<size_t>(1));
    // Lines that never come: the waits end with the process, not at the limit.
    EXPECT_EQ(child.WaitForLogLine("left by an earlier run"), std::nullopt);
    EXPECT_EQ(child.WaitForOutLine("out-c"), std::nullopt);
    EXPECT_TRUE(child.WaitForExit().ExitedWith(0));
    EXPECT_EQ(child.LogLines(), (Lines{"a", "b", "a"}));
}

// Output that comes in pieces: a line split between writes is one line, "\r\n"
// ends a line as "\n" does, the unfinished last line counts, and a wait that
// looked at the lines before them finds those that come later.
TEST(GameProcess, FindsOutputLinesAsTheyComeInPieces) {
    TempBase base;
    CGameProcess child(base.Path(),
                       {"-c", "printf 'one\\r\\ntw'; sleep 0.3; printf 'o\\nthree'; sleep 0.3; "
                              "printf '\\nfour'; sleep 0.3; printf '\\nfive\\n'"},
                       Shell(CGameProcess::Input::Null));
    EXPECT_EQ(child.WaitForOutLine("two"), std::optional<size_t>(1));
    EXPECT_EQ(child.WaitForOutLine("three", 2), std::optional<size_t>(2));
    EXPECT_EQ(child.WaitForOutLine("five", 1), std::optional<size_t>(4));
    EXPECT_EQ(child.WaitForOutLine("one", 1), std::nullopt);
    EXPECT_TRUE(child.WaitForExit().ExitedWith(0));
    EXPECT_EQ(child.OutLines(), (Lines{"one", "two", "three", "four", "five"}));
}

TEST(GameProcess, StatusOfEachEnd) {
    TempBase base;
    CGameProcess exits(base.Path(), {"-c", "exit 3"}, Shell(CGameProcess::Input::Null));
    const CGameProcess::Status three = exits.WaitForExit();
    EXPECT_TRUE(three.ExitedWith(3)) << three.Describe();
    EXPECT_FALSE(exits.Signal(SIGTERM));  // nothing left to signal

    // The test ignores SIGTERM; the child starts with the default all the same.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &previous);
    CGameProcess waits(base.Path(), {"-c", "echo ready; exec cat"}, Shell());
    sigaction(SIGTERM, &previous, nullptr);
    ASSERT_TRUE(waits.WaitForOutLine("ready")) << waits.Report();
    EXPECT_FALSE(waits.HasEnded());
    ASSERT_TRUE(waits.Signal(SIGTERM));
    const CGameProcess::Status terminated = waits.WaitForExit();
    EXPECT_TRUE(terminated.KilledBy(SIGTERM)) << terminated.Describe();
    EXPECT_FALSE(terminated.timedOut);

    CGameProcess killed(base.Path(), {"-c", "exec cat"}, Shell());
    EXPECT_TRUE(killed.Kill().KilledBy(SIGKILL));
}

TEST(GameProcess, AProgramThatCannotStartIsReported) {
    TempBase base;
    CGameProcess::Options options;
    options.executable = base.HostPath("no-such-program");
    bool started = true;
    EXPECT_NONFATAL_FAILURE(
        {
            CGameProcess missing(base.Path(), {}, options);
            started = missing.IsStarted();
            EXPECT_FALSE(missing.WaitForExit().ended);
        },
        "cannot start");
    EXPECT_FALSE(started);
}

TEST(BindUdpPort, HoldsThePortUntilClosed) {
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const int held = BindUdpPort(port);
    ASSERT_GE(held, 0);
    EXPECT_EQ(BindUdpPort(port), -1);
    close(held);
    const int again = BindUdpPort(port);
    EXPECT_GE(again, 0);
    if (again >= 0)
        close(again);
}

TEST(FreeUdpPorts, DifferAndCanBeBound) {
    const std::vector<int> ports = FreeUdpPorts(3);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(std::set<int>(ports.begin(), ports.end()).size(), 3u);
    for (int port : ports) {
        ASSERT_GT(port, 0);
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
        close(fd);
    }
}

// Another test process running at once is never given a port this one holds,
// and no port is one the kernel could give a socket bound to port 0 meanwhile.
TEST(FreeUdpPorts, AreHeldFromOtherTestProcessesAndOutsideTheKernelsOwnPorts) {
    const std::vector<int> mine = FreeUdpPorts(3);
    // The other process asks for more than this process has taken so far, so that
    // it would be given these if they were not held.
    constexpr int kTheirs = 16;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::vector<int> theirs = FreeUdpPorts(kTheirs);
        (void)!write(pipeEnds[1], theirs.data(), theirs.size() * sizeof(int));
        _exit(0);
    }
    close(pipeEnds[1]);
    std::vector<int> theirs(kTheirs, 0);
    const ssize_t got = read(pipeEnds[0], theirs.data(), theirs.size() * sizeof(int));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(kTheirs * sizeof(int)));
    int ephemeralLow = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralLow;
    for (int port : theirs) {
        EXPECT_GT(port, 0);
        EXPECT_EQ(std::count(mine.begin(), mine.end(), port), 0) << port;
        EXPECT_LT(port, ephemeralLow);
    }
}

}  // namespace

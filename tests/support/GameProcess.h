#pragma once
// The real program, the `quarrow` executable built with the tests, run as a child
// process in a base folder of its own with pipes on its standard streams.
//
//   TempBase base;
//   base.CopySampleTree();
//   CGameProcess game(base.Path(), {"-TerminalInput:1"});
//   ASSERT_TRUE(game.WaitForLogLine("A default player profile named \"Player\" was created."))
//       << game.Report();
//   game.WriteLine("/Quit");
//   EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
//
// A reader thread per process drains its standard output and error as they come,
// so several processes can run at once (a dedicated server and its clients, each
// in its own TempBase) without one stalling on a full pipe while the test waits
// on another. Reads are snapshots and never block. Every wait ends as soon as
// what it waits for is there, or when the process has ended without it; only a
// hung program meets the limit (kWaitLimit unless Options say otherwise), so no
// result depends on the machine's speed. A process still running when its
// CGameProcess goes is killed and reaped, and the kernel kills it when the thread
// that started it ends (a test that crashes leaves none behind): start processes
// from the test's own thread.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Whether this build runs under AddressSanitizer, whose programs run several
// times slower (a loaded machine with two cores has been seen to need over a
// minute for a sanitized player's copy to leave its splash screen).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

class CGameProcess {
public:
    // Longest wait for anything the program is expected to write or do. Only a
    // hung program meets it, so the sanitized build's longer limit costs a
    // passing test nothing.
    static constexpr std::chrono::milliseconds kWaitLimit{kSanitizedBuild ? 180000 : 60000};

    enum class Input {
        Pipe,  // a pipe the test writes to, open until CloseInput or the end
        Null,  // /dev/null: the program reads end of input at once
    };

    struct Options {
        Input input = Input::Pipe;
        // Variables set (or replaced) in the program's environment. DISPLAY,
        // WAYLAND_DISPLAY, SDL_VIDEODRIVER and SDL_AUDIODRIVER are the program's
        // only when given here: without them it runs headless.
        std::vector<std::pair<std::string, std::string>> environment;
        // Another executable to run the same way; empty: the game.
        std::string executable;
        std::chrono::milliseconds waitLimit = kWaitLimit;
        // The program starts with SIGINT ignored, as a job started in the
        // background inherits it.
        bool ignoreSigint = false;
        // A test run by the superuser starts the program as an ordinary user
        // (user and group 65534), who cannot write into read-only folders.
        bool asOrdinaryUser = false;
        // Standard output is a pipe whose reading end is closed at once: every
        // write of the program to it fails (read its log instead).
        bool closedOutput = false;
        // Leaves whatever lies at the log's path (a test's own FIFO, say).
        bool keepOldLog = false;
        // A player's copy of the game is played past its timed screens as a
        // player gets past them, with Escape (support/TimedScreenSkips.h): its
        // input script presses it in the publisher's splash (a script the test
        // gives follows, its times moved to match), and again once its output
        // tells that the closing screen shows (the harness types the script's
        // cue then; a program given no input pipe sees its closing screen out).
        // False: the screens show for their whole time.
        bool skipTimedScreens = true;
    };

    // How a process ended.
    struct Status {
        bool ended = false;     // false: still running (or never started)
        bool exited = false;    // returned from main or called exit
        int code = -1;          // its exit code, when exited
        int signal = 0;         // the signal that ended it, when not exited
        bool timedOut = false;  // WaitForExit met its limit and killed it

        bool ExitedWith(int wanted) const { return exited && code == wanted; }
        bool KilledBy(int wanted) const { return ended && !exited && signal == wanted; }
        std::string Describe() const;
    };

    // Starts the program in baseFolder (its working folder, where it finds Game/)
    // with these arguments. A game.log an earlier run left in the base folder is
    // removed first (unless keepOldLog), so the log read back is this run's. IsStarted tells
    // whether the program could be started.
    CGameProcess(std::string baseFolder, std::vector<std::string> arguments, Options options);
    CGameProcess(std::string baseFolder, std::vector<std::string> arguments)
        : CGameProcess(std::move(baseFolder), std::move(arguments), Options{}) {}
    ~CGameProcess();
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    const std::string& BaseFolder() const { return m_baseFolder; }

    // ---- standard input (Input::Pipe)
    // Writes all of bytes; false once the program has closed its input or ended,
    // or when the input is closed or not a pipe. (The pipe stays open behind a
    // closed input until the closing screen's cue went through it.)
    bool Write(const std::string& bytes);
    bool WriteLine(const std::string& line) { return Write(line + "\n"); }
    // The program reads end of input.
    void CloseInput();

    // ---- what it wrote so far (snapshots)
    std::string Out() const;
    std::string Err() const;
    std::vector<std::string> OutLines() const;
    std::vector<std::string> ErrLines() const;
    // The lines of its log (Game/game.log in the base folder) as the file holds
    // them now; none while there is no log.
    std::vector<std::string> LogLines() const;
    // Host path of that log.
    std::string LogPath() const;

    // ---- bounded waits
    // The index of the first line at or after `from` equal to `line` in the
    // standard output (or the log), once it is there; nothing when the process
    // ended without it or the limit passed.
    std::optional<size_t> WaitForOutLine(const std::string& line, size_t from = 0);
    std::optional<size_t> WaitForLogLine(const std::string& line, size_t from = 0);
    // Waits until done() answers true (asked again whenever a little time has
    // passed); false when the limit passed first.
    bool WaitUntil(const std::function<bool()>& done);

    // ---- signals and the end
    // Sends signal to the process (not to what it started); false once it ended.
    bool Signal(int signal);
    // Reaps the process when it has ended; never blocks.
    Status Poll();
    bool HasEnded() { return Poll().ended; }
    // Waits for the process to end and for its last output (the pipes end once
    // it and whatever it started have closed them); kills it (and says so in the
    // status) when it does not end within the limit.
    Status WaitForExit();
    // SIGKILL to the process and whatever it started, then reaps it.
    Status Kill();

    // The status and the last lines of its output, error output and log, for
    // the message of a failed check.
    std::string Report();

private:
    struct Streams;
    struct LogReader;
    void Start(std::vector<std::string> arguments);
    // The arguments with the input script that skips the timed screens (written
    // into the base folder), when this program shows them.
    std::vector<std::string> WithSkippingScript(std::vector<std::string> arguments);
    // Types the closing screen's cue when the log of a program whose output is
    // closed announces the closing screen.
    void CueFromLog();
    // While the test waits for the program's end: once its log has traced the
    // closing screen a second and a half ago and the screen still shows, asks its
    // window to close, as a player would.
    void CloseAClosingScreenLeftShowing();
    // Passes each finished log line after the first *scanned to look, counting
    // it: the watches poll the log every few milliseconds, so the lines are read
    // where they are instead of copied, and a line still being written waits for
    // its end (counted unfinished, it would never be looked at again).
    void ScanNewLogLines(size_t* scanned,
                         const std::function<void(const std::string&)>& look) const;
    void Reap(int options);
    void StopReader();

    std::string m_baseFolder;
    Options m_options;
    pid_t m_pid = -1;
    Status m_status;
    std::shared_ptr<Streams> m_streams;
    // The log as read so far: each look reads only what was added since.
    std::shared_ptr<LogReader> m_log;
    std::thread m_reader;
    std::string m_skippingScript;  // the input script WithSkippingScript wrote
    size_t m_cueScanned = 0;       // the log lines CueFromLog has looked at
    size_t m_closingScanned = 0;   // and CloseAClosingScreenLeftShowing
    std::optional<std::chrono::steady_clock::time_point> m_closingShown;
    bool m_closeAsked = false;
};

// A UDP port that nothing uses at this moment, for a program a test starts: below
// the ports the kernel gives sockets bound to port 0, and held from every other
// test process until this one ends; count ports at once are all different. 0
// when none can be had.
int FreeUdpPort();
std::vector<int> FreeUdpPorts(int count);
// A UDP socket bound to port on 127.0.0.1 or, with anyAddress, on every address,
// so that nothing else can have the port while it is open: its descriptor (the
// test closes it), -1 when the port cannot be had.
int BindUdpPort(int port, bool anyAddress = false);

// Waits until done() answers true, asked again whenever a little time has passed;
// false when limit passed first. For conditions over several processes.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = CGameProcess::kWaitLimit);

// Text split at its line ends ("\n", a "\r" before it dropped); a last line
// without one counts too.
std::vector<std::string> SplitLines(const std::string& text);

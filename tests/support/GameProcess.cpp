#include "support/GameProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>

#include "support/TempBase.h"
#include "support/TimedScreenSkips.h"

#ifndef QR_GAME_EXECUTABLE
#define QR_GAME_EXECUTABLE ""
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How often a wait asks again: short enough to end a wait soon after its
// condition holds, long enough that the waits of a parallel run (whose questions
// read logs and match their lines) leave the processor to the programs they wait
// on; the limit alone decides when a wait fails.
constexpr std::chrono::milliseconds kPollStep{20};

// How long the closing screen may show before the harness closes the window: the
// skipping script's Escape comes only once the test's own script has played
// out, and a script still waiting for a line, or whose timed events run on past
// the quit, would leave it showing its twelve seconds.
constexpr std::chrono::milliseconds kClosingScreenGrace{1500};

// The largest input script the program reads (engine/gfx/HeadlessFrontEnd.cpp).
constexpr size_t kLargestSkippingScript = 1024 * 1024;

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The entry of folder whose name equals name but for case; folder/name when none.
fs::path FindIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (SameNameIgnoringCase(it->path().filename().string(), name))
            return it->path();
    return folder / name;
}

std::optional<size_t> FindLine(const std::vector<std::string>& lines, const std::string& wanted,
                               size_t from) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == wanted)
            return i;
    return std::nullopt;
}

std::string LastLines(const std::vector<std::string>& lines, size_t count) {
    std::string out;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += "    " + lines[i] + "\n";
    return out.empty() ? "    (nothing)\n" : out;
}

}  // namespace

// What the reader thread fills: the bytes of standard output and error, read
// under the lock.
struct CGameProcess::Streams {
    mutable std::mutex lock;
    std::string out;
    std::string err;
    // The standard output's finished lines so far, split as the text comes: a
    // test waiting for a line looks at the new ones only, instead of splitting
    // all of the output again every poll.
    std::vector<std::string> outLines;
    size_t outSplit = 0;  // where in `out` the unfinished last line starts
    bool outEnded = false;
    bool errEnded = false;
    std::atomic<bool> stop{false};
    int outFd = -1;
    int errFd = -1;
    // The output announced the closing screen (support/TimedScreenSkips.h).
    bool cueDue = false;

    // The program's standard input, the pipe's writing end, which the reader
    // thread types the closing screen's cue into. Write holds inputLock for a
    // whole write, so the cue never lands inside a test's line; the reader only
    // tries the lock and types the cue at a later look when it is held.
    std::mutex inputLock;
    int inputFd = -1;           // guarded by inputLock, as the three below
    bool inputClosed = false;   // the test closed it: the pipe waits for the cue
    bool cueWanted = false;     // the program's input script waits for the cue
    bool cueSent = false;

    // Types the cue once it is due (and closes an input the test closed).
    void TypeCue() {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!cueDue)
                return;
        }
        std::unique_lock<std::mutex> input(inputLock, std::try_to_lock);
        if (!input.owns_lock() || !cueWanted || cueSent || inputFd < 0)
            return;
        const std::string line = std::string(timed_screens::kClosingCue) + "\n";
        const ssize_t n = write(inputFd, line.data(), line.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;  // a full pipe: at the next look
        cueSent = true;
        if (inputClosed) {
            close(inputFd);
            inputFd = -1;
        }
    }

    bool Ended() const {
        std::lock_guard<std::mutex> guard(lock);
        return outEnded && errEnded;
    }

    // Runs on the reader thread until both streams ended or stop is set.
    void Read() {
        while (!stop.load()) {
            pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> guard(lock);
                if (outEnded)
                    fds[0].fd = -1;
                if (errEnded)
                    fds[1].fd = -1;
                if (outEnded && errEnded)
                    return;
            }
            if (poll(fds, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0)
                    continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                std::lock_guard<std::mutex> guard(lock);
                if (n > 0)
                    (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
                else
                    (i == 0 ? outEnded : errEnded) = true;
                if (i == 0)
                    SplitOut();
            }
            TypeCue();
        }
    }

    // Moves the output's newly finished lines to outLines (as SplitLines splits).
    void SplitOut() {
        for (size_t end; (end = out.find('\n', outSplit)) != std::string::npos; outSplit = end + 1) {
            std::string line = out.substr(outSplit, end - outSplit);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            cueDue = cueDue || timed_screens::AnnouncesClosingScreen(line);
            outLines.push_back(std::move(line));
        }
    }

    // The unfinished last line, as SplitLines gives it, when there is one.
    std::optional<std::string> OutUnfinished() const {
        if (outSplit == out.size())
            return std::nullopt;
        std::string line = out.substr(outSplit);
        if (line.back() == '\r')
            line.pop_back();
        return line;
    }
};

std::string CGameProcess::Status::Describe() const {
    std::string text;
    if (!ended)
        text = "still running";
    else if (exited)
        text = "exited with " + std::to_string(code);
    else
        text = "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    if (timedOut)
        text += ", killed after the wait limit";
    return text;
}

CGameProcess::CGameProcess(std::string baseFolder, std::vector<std::string> arguments,
                           Options options)
    : m_baseFolder(std::move(baseFolder)),
      m_options(std::move(options)),
      m_streams(std::make_shared<Streams>()),
      m_log(std::make_shared<LogReader>()) {
    if (m_options.executable.empty())
        m_options.executable = QR_GAME_EXECUTABLE;
    Start(WithSkippingScript(std::move(arguments)));
}

std::vector<std::string> CGameProcess::WithSkippingScript(std::vector<std::string> arguments) {
    if (!m_options.skipTimedScreens || m_options.executable != QR_GAME_EXECUTABLE)
        return arguments;
    static const std::string kScriptOption = "-inputscript:";
    std::string* given = nullptr;
    for (std::string& argument : arguments) {
        std::string lower = argument;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A dedicated server shows no screens.
        if (lower.find("-dedicated_server:true") != std::string::npos)
            return arguments;
        if (given == nullptr && lower.rfind(kScriptOption, 0) == 0)
            given = &argument;
    }
    std::string testScript;
    if (given != nullptr) {
        const fs::path named = given->substr(kScriptOption.size());
        const fs::path file = named.is_absolute() ? named : fs::path(m_baseFolder) / named;
        std::error_code ec;
        if (named.empty() || !fs::is_regular_file(file, ec))
            return arguments;  // the program is to refuse it as it is
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return arguments;
        testScript = ReadRest(in);
    }
    const std::optional<std::string> script =
        timed_screens::SkippingScript(testScript, timed_screens::SkipMoment(arguments));
    // A script the program refuses (or would refuse for its size) stays the test's.
    if (!script || script->size() > kLargestSkippingScript)
        return arguments;
    // Beside the base folder, not in it: tests compare what the program leaves there.
    std::string path = (fs::temp_directory_path() / "qr-skips-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return arguments;
    // Readable by all: a program run as an ordinary user reads it too.
    const bool written = fchmod(fd, 0644) == 0 &&
                         write(fd, script->data(), script->size()) ==
                             static_cast<ssize_t>(script->size());
    close(fd);
    if (!written) {
        unlink(path.c_str());
        return arguments;
    }
    m_skippingScript = path;
    if (given != nullptr)
        *given = "-InputScript:" + path;
    else
        arguments.push_back("-InputScript:" + path);
    m_streams->cueWanted = m_options.input == Input::Pipe;
    return arguments;
}

namespace {

// The program's environment: the test's own with the given variables set. The
// program runs as on a machine without a display or a sound device unless the
// test names them: whatever display the test itself runs under is not its own.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& given) {
    static const char* const kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY",
                                                    "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"};
    std::vector<std::string> envText;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced =
            std::any_of(given.begin(), given.end(),
                        [&](const auto& v) { return v.first == name; }) ||
            std::any_of(std::begin(kDisplayVariables), std::end(kDisplayVariables),
                        [&](const char* v) { return name == v; });
        if (!replaced)
            envText.push_back(entry);
    }
    for (const auto& [name, value] : given) envText.push_back(name + "=" + value);
    return envText;
}

}  // namespace

void CGameProcess::Start(std::vector<std::string> arguments) {
    if (m_options.executable.empty()) {
        ADD_FAILURE() << "CGameProcess: this test executable was built without the game";
        return;
    }
    std::error_code ec;
    if (!m_options.keepOldLog)
        fs::remove(LogPath(), ec);

    // Everything the child needs is made before fork: between fork and exec it
    // may only make async-signal-safe calls (other threads may hold the heap).
    std::vector<std::string> argvText = {m_options.executable};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText = ChildEnvironment(m_options.environment);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    // All descriptors close on exec, so a child started later never holds the
    // pipes of this one (its input would never see its end).
    int input[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int failure[2] = {-1, -1};  // carries errno when exec fails
    bool made =
        pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0 && pipe2(failure, O_CLOEXEC) == 0;
    if (m_options.input == Input::Pipe) {
        made = made && pipe2(input, O_CLOEXEC) == 0;
    } else {
        input[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        made = made && input[0] >= 0;
    }
    const auto closeAll = [&] {
        for (int* p : {input, out, err, failure})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0) {
                    close(p[i]);
                    p[i] = -1;
                }
    };
    if (!made) {
        ADD_FAILURE() << "CGameProcess: cannot make pipes: " << std::strerror(errno);
        closeAll();
        return;
    }
    // A test must not die of SIGPIPE when it writes to a program that has ended.
    signal(SIGPIPE, SIG_IGN);

    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    struct sigaction ignoreAction {};
    ignoreAction.sa_handler = SIG_IGN;
    const bool ignoreSigint = m_options.ignoreSigint;
    const bool asOrdinaryUser = m_options.asOrdinaryUser;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    const pid_t parent = getpid();
    const char* folder = m_baseFolder.c_str();

    const pid_t pid = fork();
    if (pid == 0) {
        // The kernel kills the child when the thread that started it ends. Its
        // own process group lets Kill reach whatever it started too.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        // Dispositions set to ignore (SIGPIPE above, others a test set) would
        // survive exec: the program starts with the defaults.
        for (int s = 1; s < NSIG; ++s) sigaction(s, &defaultAction, nullptr);
        if (ignoreSigint)
            sigaction(SIGINT, &ignoreAction, nullptr);
        sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        const bool dropRights = asOrdinaryUser && geteuid() == 0;
        if (dup2(input[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0 ||
            chdir(folder) != 0 ||
            (dropRights &&
             (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))) {
            const int e = errno;
            (void)!write(failure[1], &e, sizeof e);
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        const int e = errno;
        (void)!write(failure[1], &e, sizeof e);
        _exit(127);
    }
    close(input[0]);
    close(out[1]);
    close(err[1]);
    close(failure[1]);
    if (pid < 0) {
        ADD_FAILURE() << "CGameProcess: fork: " << std::strerror(errno);
        close(input[1]);
        close(out[0]);
        close(err[0]);
        close(failure[0]);
        return;
    }
    m_pid = pid;
    setpgid(pid, pid);  // also here: Kill may come before the child gets to it
    int childErrno = 0;
    ssize_t n;
    do {
        n = read(failure[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    close(failure[0]);
    {
        std::lock_guard<std::mutex> guard(m_streams->inputLock);
        m_streams->inputFd = input[1];
        if (input[1] >= 0)
            fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
    }
    if (m_options.closedOutput) {
        close(out[0]);
        out[0] = -1;
        m_streams->outEnded = true;
    }
    m_streams->outFd = out[0];
    m_streams->errFd = err[0];
    m_reader = std::thread([streams = m_streams] { streams->Read(); });
    if (n > 0) {
        ADD_FAILURE() << "CGameProcess: cannot start " << m_options.executable << " in "
                      << m_baseFolder << ": " << std::strerror(childErrno);
        Reap(0);
        StopReader();
        m_pid = -1;
        m_status = Status{};  // never started
    }
}

CGameProcess::~CGameProcess() {
    if (m_pid > 0 && !Poll().ended)
        Kill();
    CloseInput();
    StopReader();
    {
        std::lock_guard<std::mutex> guard(m_streams->inputLock);
        if (m_streams->inputFd >= 0)
            close(m_streams->inputFd);
        m_streams->inputFd = -1;
    }
    if (!m_skippingScript.empty())
        unlink(m_skippingScript.c_str());
}

void CGameProcess::StopReader() {
    m_streams->stop = true;
    if (m_reader.joinable())
        m_reader.join();
    for (int* fd : {&m_streams->outFd, &m_streams->errFd})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

bool CGameProcess::Write(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(m_streams->inputLock);
    const int input = m_streams->inputClosed ? -1 : m_streams->inputFd;
    size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + m_options.waitLimit;
    while (input >= 0 && done < bytes.size()) {
        const ssize_t n = write(input, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;  // EPIPE: the program closed its input or ended
        // A full pipe: the program reads it when it gets to it.
        if (Poll().ended || std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd p{input, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(kPollStep.count()));
    }
    return input >= 0;
}

void CGameProcess::CloseInput() {
    std::lock_guard<std::mutex> guard(m_streams->inputLock);
    Streams& s = *m_streams;
    if (s.inputFd < 0 || s.inputClosed)
        return;
    // The program reads no end of a pipe (only of a terminal): the closing
    // screen's cue may still go through it after the test's last line.
    if (s.cueWanted && !s.cueSent && m_pid > 0 && !m_status.ended) {
        s.inputClosed = true;
        return;
    }
    close(s.inputFd);
    s.inputFd = -1;
    s.inputClosed = true;
}

std::string CGameProcess::Out() const {
    std::lock_guard<std::mutex> guard(m_streams->lock);
    return m_streams->out;
}

std::string CGameProcess::Err() const {
    std::lock_guard<std::mutex> guard(m_streams->lock);
    return m_streams->err;
}

std::vector<std::string> CGameProcess::OutLines() const {
    std::lock_guard<std::mutex> guard(m_streams->lock);
    std::vector<std::string> lines = m_streams->outLines;
    if (std::optional<std::string> last = m_streams->OutUnfinished())
        lines.push_back(std::move(*last));
    return lines;
}

std::vector<std::string> CGameProcess::ErrLines() const {
    return SplitLines(Err());
}

std::string CGameProcess::LogPath() const {
    return FindIgnoringCase(FindIgnoringCase(m_baseFolder, "Game"), "game.log").string();
}

// The log's lines as read so far. A program writes its log only by adding to
// it, so each look reads what was added since the one before; a log written
// anew (another file, a shorter one, or other first bytes) is read again whole.
struct CGameProcess::LogReader {
    std::mutex lock;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    uintmax_t offset = 0;
    std::string head;     // the file's first bytes, to see it was not written anew
    std::string tail;     // and the last ones read
    std::string partial;  // a last line without its end yet
    std::vector<std::string> lines;
    uint64_t readings = 0;  // how many times the log was read again from its start
    // While there is no log: the folders it was looked for in and when they last
    // changed, as of the last look. Until one of them changes it is not looked
    // for again (a look reads both folders, and a test looks every few
    // milliseconds while its program starts).
    std::string gameFolder;
    timespec baseChanged{}, gameChanged{}, lookedAt{};

    static bool Same(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    static double Seconds(const timespec& t) { return double(t.tv_sec) + t.tv_nsec * 1e-9; }
    // Whether the folders are as they were at the last look for the log, and
    // were already so well before it (a change in the same tick of the file
    // times' clock would keep the time it had).
    bool FoldersAsLastLooked(const std::string& baseFolder) const {
        struct stat base {}, game {};
        if (gameFolder.empty() || stat(baseFolder.c_str(), &base) != 0 ||
            stat(gameFolder.c_str(), &game) != 0)
            return false;
        return Same(base.st_mtim, baseChanged) && Same(game.st_mtim, gameChanged) &&
               Seconds(lookedAt) - std::max(Seconds(baseChanged), Seconds(gameChanged)) > 0.05;
    }
    void NoteLook(const std::string& baseFolder, const std::string& game) {
        struct stat base {}, folder {};
        gameFolder.clear();
        if (stat(baseFolder.c_str(), &base) != 0 || stat(game.c_str(), &folder) != 0)
            return;
        gameFolder = game;
        baseChanged = base.st_mtim;
        gameChanged = folder.st_mtim;
        clock_gettime(CLOCK_REALTIME, &lookedAt);
    }

    void Reset() {
        ++readings;
        offset = 0;
        head.clear();
        tail.clear();
        partial.clear();
        lines.clear();
    }

    // Reads what was added to the log in the program's base folder since the last
    // look. The log is looked for (its folder and name in any case) only while the
    // one found before is not there: a look comes every few milliseconds.
    void Update(const std::string& baseFolder) {
        static constexpr size_t kHeadBytes = 256;
        struct stat info {};
        std::string logPath = path;
        if (logPath.empty() || stat(logPath.c_str(), &info) != 0) {
            if (FoldersAsLastLooked(baseFolder)) {
                Reset();
                return;
            }
            // The folders' times are noted before the log is looked for in
            // them: a log made during the look changes them.
            const std::string game = FindIgnoringCase(baseFolder, "Game").string();
            NoteLook(baseFolder, game);
            logPath = FindIgnoringCase(game, "game.log").string();
            if (stat(logPath.c_str(), &info) != 0) {
                Reset();
                return;
            }
        }
        // Only a file is read: opening a pipe put at the log's path would wait for
        // a writer.
        if (!S_ISREG(info.st_mode)) {
            Reset();
            return;
        }
        if (logPath != path || info.st_dev != device || info.st_ino != inode ||
            static_cast<uintmax_t>(info.st_size) < offset) {
            Reset();
            path = logPath;
            device = info.st_dev;
            inode = info.st_ino;
        }
        std::ifstream in(logPath, std::ios::binary);
        if (!in) {
            Reset();
            return;
        }
        // The bytes read first and last must still be there, else the log was
        // written anew (by a program started again in the same folder).
        auto still = [&](uintmax_t at, const std::string& bytes) {
            if (bytes.empty())
                return true;
            in.clear();
            in.seekg(static_cast<std::streamoff>(at));
            std::string now(bytes.size(), '\0');
            in.read(now.data(), static_cast<std::streamsize>(now.size()));
            return in.gcount() == static_cast<std::streamsize>(now.size()) && now == bytes;
        };
        if (!still(0, head) || !still(offset - tail.size(), tail))
            Reset();
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        std::string added = ReadRest(in);
        offset += added.size();
        if (head.size() < kHeadBytes)
            head += added.substr(0, kHeadBytes - head.size());
        tail += added;
        if (tail.size() > kHeadBytes)
            tail.erase(0, tail.size() - kHeadBytes);
        partial += added;
        size_t start = 0;
        for (size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = partial.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
        }
        partial.erase(0, start);
    }

    // The last line without its end, as SplitLines gives it.
    std::optional<std::string> Unfinished() const {
        if (partial.empty())
            return std::nullopt;
        std::string line = partial;
        if (line.back() == '\r')
            line.pop_back();
        return line;
    }
};

std::vector<std::string> CGameProcess::LogLines() const {
    std::lock_guard<std::mutex> guard(m_log->lock);
    m_log->Update(m_baseFolder);
    std::vector<std::string> lines = m_log->lines;
    if (std::optional<std::string> last = m_log->Unfinished())
        lines.push_back(std::move(*last));
    return lines;
}

void CGameProcess::ScanNewLogLines(size_t* scanned,
                                   const std::function<void(const std::string&)>& look) const {
    std::lock_guard<std::mutex> guard(m_log->lock);
    m_log->Update(m_baseFolder);
    for (; *scanned < m_log->lines.size(); ++*scanned) look(m_log->lines[*scanned]);
}

bool CGameProcess::WaitUntil(const std::function<bool()>& done) {
    return ::WaitUntil([&] { return CueFromLog(), done(); }, m_options.waitLimit);
}

void CGameProcess::CueFromLog() {
    // Only a program whose output is closed tells of its closing screen in its
    // log alone; the reader thread sees the others' output.
    if (!m_options.closedOutput || m_skippingScript.empty())
        return;
    bool due = false;
    ScanNewLogLines(&m_cueScanned, [&](const std::string& line) {
        due = due || timed_screens::AnnouncesClosingScreen(line);
    });
    if (!due)
        return;
    {
        std::lock_guard<std::mutex> guard(m_streams->lock);
        m_streams->cueDue = true;
    }
    m_streams->TypeCue();
}

std::optional<size_t> CGameProcess::WaitForOutLine(const std::string& line, size_t from) {
    std::optional<size_t> found;
    size_t scanned = 0;  // the finished lines already looked at
    WaitUntil([&] {
        // Output read before the end was seen is the whole output.
        const bool finished = m_streams->Ended() || (m_pid <= 0);
        std::lock_guard<std::mutex> guard(m_streams->lock);
        const std::vector<std::string>& lines = m_streams->outLines;
        found = FindLine(lines, line, std::max(from, scanned));
        scanned = std::max(scanned, lines.size());
        if (!found && from <= lines.size() && m_streams->OutUnfinished() == line)
            found = lines.size();
        return found || finished;
    });
    return found;
}

std::optional<size_t> CGameProcess::WaitForLogLine(const std::string& line, size_t from) {
    std::optional<size_t> found;
    size_t scanned = 0;  // the finished lines already looked at
    uint64_t reading = m_log->readings;
    WaitUntil([&] {
        // The log read after the end was seen is the whole log.
        const bool finished = HasEnded() || (m_pid <= 0);
        std::lock_guard<std::mutex> guard(m_log->lock);
        m_log->Update(m_baseFolder);
        if (reading != m_log->readings) {  // the log was read again from its start
            reading = m_log->readings;
            scanned = 0;
        }
        found = FindLine(m_log->lines, line, std::max(from, scanned));
        scanned = std::max(scanned, m_log->lines.size());
        if (!found && m_log->Unfinished() == line && from <= m_log->lines.size())
            found = m_log->lines.size();
        return found || finished;
    });
    return found;
}

bool CGameProcess::Signal(int signal) {
    return m_pid > 0 && !Poll().ended && kill(m_pid, signal) == 0;
}

void CGameProcess::Reap(int options) {
    if (m_pid <= 0 || m_status.ended)
        return;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, options);
    } while (r < 0 && errno == EINTR);
    if (r != m_pid)
        return;
    m_status.ended = true;
    m_status.exited = WIFEXITED(status);
    m_status.code = m_status.exited ? WEXITSTATUS(status) : -1;
    m_status.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

CGameProcess::Status CGameProcess::Poll() {
    Reap(WNOHANG);
    return m_status;
}

void CGameProcess::CloseAClosingScreenLeftShowing() {
    if (m_skippingScript.empty() || m_closeAsked)
        return;
    {
        // Before a quit was echoed or the screen traced, the log holds nothing of it.
        std::lock_guard<std::mutex> guard(m_streams->lock);
        if (!m_streams->cueDue)
            return;
    }
    ScanNewLogLines(&m_closingScanned, [&](const std::string& line) {
        if (line == timed_screens::kClosingScreenTrace)
            m_closingShown = std::chrono::steady_clock::now();
        else if (m_closingShown && (line == timed_screens::kClosingScreenSkipped ||
                                    line == timed_screens::kClosingScreenClosed))
            m_closeAsked = true;  // it ended by itself
    });
    if (m_closeAsked || !m_closingShown ||
        std::chrono::steady_clock::now() - *m_closingShown < kClosingScreenGrace)
        return;
    m_closeAsked = true;
    Signal(SIGTERM);
}

CGameProcess::Status CGameProcess::WaitForExit() {
    if (m_pid <= 0)
        return m_status;
    if (!WaitUntil([&] { return HasEnded() || (CloseAClosingScreenLeftShowing(), false); })) {
        Kill();
        m_status.timedOut = true;
    }
    // The last output: the pipes end once the program and anything it started
    // have closed them.
    WaitUntil([&] { return m_streams->Ended(); });
    return m_status;
}

CGameProcess::Status CGameProcess::Kill() {
    // While the process is not reaped its id cannot name another group.
    if (m_pid > 0 && !Poll().ended) {
        kill(-m_pid, SIGKILL);
        Reap(0);
    }
    return m_status;
}

std::string CGameProcess::Report() {
    std::ostringstream text;
    text << m_options.executable << " in " << m_baseFolder << ": " << Poll().Describe() << "\n"
         << "  last lines of its output:\n"
         << LastLines(OutLines(), 15) << "  last lines of its error output:\n"
         << LastLines(ErrLines(), 15) << "  last lines of its log:\n"
         << LastLines(LogLines(), 15);
    return text.str();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

namespace {

// Tests pick their ports from a range below the kernel's ephemeral ports: a port
// the kernel gave a socket bound to port 0 and let go could be given again to any
// socket bound to port 0 (every client socket of the programs under test) before
// the program the test starts binds it. Below that range the kernel gives no port
// away; the game's own default ports (23456, 23457) lie above this one.
constexpr int kTestPortsLow = 12000;
constexpr int kTestPortsHigh = 20000;

int EphemeralPortsLow() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    return range >> low ? low : 32768;
}

// Test processes running at once each hold the ports they picked, for as long as
// they run, as a lock on that byte of one shared file: a port another test holds
// is never picked, even before its program has bound it. The locks go with the
// process; a process forked from one holding ports takes its own.
class TestPortLocks {
public:
    bool Take(int port) {
        std::lock_guard<std::mutex> lock(m_mutex);
        OpenForThisProcess();
        if (m_fd < 0 || m_taken.count(port))
            return false;
        struct flock range{};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = port;
        range.l_len = 1;
        if (fcntl(m_fd, F_OFD_SETLK, &range) != 0)
            return false;
        m_taken.insert(port);
        return true;
    }
    static TestPortLocks& Get() {
        static TestPortLocks locks;
        return locks;
    }

private:
    void OpenForThisProcess() {
        if (m_pid == getpid())
            return;
        if (m_fd >= 0)
            close(m_fd);  // the parent's locks stay with the parent's descriptor
        m_taken.clear();
        m_pid = getpid();
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "quarrow-test-ports.lock";
        m_fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    std::mutex m_mutex;
    std::set<int> m_taken;
    pid_t m_pid = -1;
    int m_fd = -1;
};

// Ports the kernel chooses, let go at once (all different: each socket stays
// bound until all are chosen), where no range below the kernel's is left to the
// tests.
std::vector<int> KernelChosenPorts(int count) {
    std::vector<int> sockets;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        sockets.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            break;
        ports.push_back(ntohs(address.sin_port));
    }
    for (int fd : sockets) close(fd);
    return ports;
}

}  // namespace

std::vector<int> FreeUdpPorts(int count) {
    std::vector<int> ports;
    const int high = std::min(kTestPortsHigh, EphemeralPortsLow());
    for (int port = kTestPortsLow; port < high && static_cast<int>(ports.size()) < count; ++port) {
        if (!TestPortLocks::Get().Take(port))
            continue;
        const int fd = BindUdpPort(port, true);
        if (fd >= 0) {
            close(fd);
            ports.push_back(port);
        }
    }
    if (high <= kTestPortsLow)
        ports = KernelChosenPorts(count);
    if (static_cast<int>(ports.size()) != count)
        ADD_FAILURE() << "FreeUdpPorts: cannot find " << count << " free ports";
    ports.resize(static_cast<size_t>(std::max(count, 0)), 0);
    return ports;
}

int BindUdpPort(int port, bool anyAddress) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(anyAddress ? INADDR_ANY : INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

int FreeUdpPort() {
    return FreeUdpPorts(1)[0];
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

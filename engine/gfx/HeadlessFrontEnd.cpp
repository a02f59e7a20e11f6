#include "engine/gfx/HeadlessFrontEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Time.h"
#include "engine/core/Util.h"
#include "engine/core/WakeSources.h"
#include "engine/gfx/Input.h"

namespace {

constexpr int kMaxScriptFile = 1024 * 1024;

bool g_optionsSet = false;
tagFrontEndOptions g_options;

volatile std::sig_atomic_t g_closeSignal = 0;
// The signals that close the window: an interrupt, a termination, a closed
// terminal or ssh session, and a quit key.
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kCloseSignalCount = sizeof(kCloseSignals) / sizeof(kCloseSignals[0]);
struct sigaction g_oldActions[kCloseSignalCount];

extern "C" void OnCloseSignal(int) {
    g_closeSignal = 1;
    WakeSources::Post();  // an idle main loop sees it at once
}

bool IsMouseButton(int code) {
    return code == kKeyMouseLeft || code == kKeyMouseRight || code == kKeyMouseMiddle;
}

bool IsMouseAxis(int code) {
    return code == kKeyMouseX || code == kKeyMouseY || code == kKeyMouseWheel;
}

bool ParseInt(const std::string& word, long lo, long hi, int* out) {
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 0);
    if (errno != 0 || !end || *end != 0 || v < lo || v > hi)
        return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Options

void SetFrontEndOptions(const tagFrontEndOptions& options) {
    g_options = options;
    g_optionsSet = true;
}

tagFrontEndOptions GetFrontEndOptions() {
    if (g_optionsSet)
        return g_options;
    tagFrontEndOptions o;
    if (const char* script = std::getenv("QR_INPUT_SCRIPT"))
        o.inputScript = script;
    if (const char* term = std::getenv("QR_TERMINAL_INPUT")) {
        if (std::strcmp(term, "0") == 0)
            o.terminal = 0;
        if (std::strcmp(term, "1") == 0)
            o.terminal = 1;
    }
    return o;
}

tagFrontEndOptions ParseFrontEndOptions(const char* commandLine) {
    tagFrontEndOptions o;
    if (!commandLine)
        return o;
    char value[260] = {};
    if (GetStringParm(commandLine, "-InputScript:", value, sizeof(value)))
        o.inputScript = value;
    if (GetStringParm(commandLine, "-TerminalInput:", value, sizeof(value))) {
        if (std::strcmp(value, "0") == 0)
            o.terminal = 0;
        if (std::strcmp(value, "1") == 0)
            o.terminal = 1;
    }
    return o;
}

// ---------------------------------------------------------------------------------
// Script

namespace {

// The file a script path names: an absolute path as it is; a relative one from
// the base folder (the folder the program was started in), ".." and all. The
// script is the user's own file, not game data, so it is not held below the base.
std::string ScriptHostPath(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    return PathResolver::GetBaseFolder() + "/" + path;
}

// Reads the script file a path names into *text; false with why in *error (the
// file tried and the system's reason, or its size).
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error) {
    const std::string host = ScriptHostPath(path);
    std::string why;
    const int fd = path.empty() ? -1 : OpenRegularFile(host, O_RDONLY, &why);
    if (fd < 0) {
        *error = "cannot open \"" + host + "\": " + (path.empty() ? "no path given" : why);
        return false;
    }
    text->clear();
    char block[16384];
    ssize_t got = 0;
    while (text->size() <= static_cast<size_t>(kMaxScriptFile) &&
           (got = read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text->append(block, static_cast<size_t>(got));
    }
    const int readError = got < 0 ? errno : 0;
    close(fd);
    if (readError != 0)
        *error = "cannot read \"" + host + "\": " + std::strerror(readError);
    else if (text->size() > static_cast<size_t>(kMaxScriptFile))
        *error = "the file is larger than 1 MB";
    else
        return true;
    text->clear();
    return false;
}

// The rest of a script line after the event word and one blank (what "text" and
// "line" carry).
std::string RestOfLine(const std::string& line, size_t first, const std::string& timeWord,
                       const std::string& eventWord) {
    const size_t at = line.find(eventWord, first + timeWord.size());
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + eventWord.size() + 1;
    return from <= line.size() ? line.substr(from) : std::string();
}

// Reads the kind and the arguments of one event (the words after the event word,
// or the rest of the line) into *e; answers what is wrong, or null.
const char* ReadEvent(const std::string& eventWord, std::istringstream& in, const std::string& rest,
                      tagScriptEvent* e) {
    const char* ev = eventWord.c_str();
    std::string a, b;
    if (!strcasecmp(ev, "down") || !strcasecmp(ev, "up") || !strcasecmp(ev, "press")) {
        in >> a;
        e->kind = !strcasecmp(ev, "down") ? tagScriptEvent::kDown
                  : !strcasecmp(ev, "up") ? tagScriptEvent::kUp
                                          : tagScriptEvent::kPress;
        e->code = CInput::GetKeyCode(a.c_str());
        return e->code < 0 || IsMouseAxis(e->code) ? "unknown key" : nullptr;
    }
    if (!strcasecmp(ev, "char")) {
        in >> a;
        e->kind = tagScriptEvent::kChar;
        return ParseInt(a, 1, 255, &e->code) ? nullptr : "bad character code";
    }
    if (!strcasecmp(ev, "text")) {
        e->kind = tagScriptEvent::kText;
        e->text = rest;
        return e->text.empty() ? "text without characters" : nullptr;
    }
    if (!strcasecmp(ev, "move")) {
        in >> a >> b;
        e->kind = tagScriptEvent::kMove;
        return ParseInt(a, 0, 65535, &e->code) && ParseInt(b, 0, 65535, &e->y)
                   ? nullptr
                   : "bad mouse position";
    }
    if (!strcasecmp(ev, "wheel")) {
        in >> a;
        e->kind = tagScriptEvent::kWheel;
        return ParseInt(a, -32768, 32767, &e->code) ? nullptr : "bad wheel turn";
    }
    if (!strcasecmp(ev, "line")) {
        e->kind = tagScriptEvent::kLine;
        e->text = rest;
        return nullptr;
    }
    if (!strcasecmp(ev, "wait")) {
        e->kind = tagScriptEvent::kWait;
        e->text = rest;
        return e->text.empty() ? "wait without a line" : nullptr;
    }
    if (!strcasecmp(ev, "close")) {
        e->kind = tagScriptEvent::kClose;
        return nullptr;
    }
    if (!strcasecmp(ev, "quit")) {
        e->kind = tagScriptEvent::kQuit;
        if (in >> a && !ParseInt(a, INT32_MIN, INT32_MAX, &e->code))
            return "bad exit code";
        return nullptr;
    }
    return "unknown event";
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<tagScriptEvent>* events,
                      std::string* error) {
    std::vector<tagScriptEvent> out;
    double last = 0.0;
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](const char* why) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line.substr(first));
        std::string timeWord, eventWord, extra;
        in >> timeWord >> eventWord;
        char* tend = nullptr;
        const double t = std::strtod(timeWord.c_str(), &tend);
        if (!tend || *tend != 0 || !std::isfinite(t) || t < 0.0)
            return fail("bad time");
        if (t < last)
            return fail("time goes backwards");
        last = t;
        tagScriptEvent e;
        e.time = t;
        if (const char* why =
                ReadEvent(eventWord, in, RestOfLine(line, first, timeWord, eventWord), &e))
            return fail(why);
        if (e.kind != tagScriptEvent::kText && e.kind != tagScriptEvent::kLine &&
            e.kind != tagScriptEvent::kWait && (in >> extra))
            return fail("unexpected text after the event");
        out.push_back(std::move(e));
    }
    if (events)
        *events = std::move(out);
    return true;
}

// ---------------------------------------------------------------------------------
// Front-end

CHeadlessFrontEnd::CHeadlessFrontEnd(CEngineContext& engine, CInput& input,
                                     const tagFrontEndOptions& options)
    : m_engine(engine), m_input(input) {
    const bool tty = isatty(STDIN_FILENO) != 0;
    const bool terminal = options.terminal == 1 || (options.terminal == -1 && tty);
    if (terminal) {
        m_terminalFd = STDIN_FILENO;
        m_terminalIsTty = tty;
    }
    // SIGINT, SIGTERM, SIGHUP and SIGQUIT close the window as its close button
    // would, whether or not the terminal is read and whatever the dispositions
    // the process inherited (a server started in the background inherits SIGINT
    // ignored), so a stopped game still saves what it keeps.
    {
        WakeSources::Prepare();
        struct sigaction sa;
        std::memset(&sa, 0, sizeof(sa));
        sa.sa_handler = OnCloseSignal;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < kCloseSignalCount; ++i)
            sigaction(kCloseSignals[i], &sa, &g_oldActions[i]);
        m_signalsInstalled = true;
    }
    if (!options.inputScript.empty())
        LoadScript(options.inputScript.c_str());
}

CHeadlessFrontEnd::~CHeadlessFrontEnd() {
    if (m_signalsInstalled)
        for (size_t i = 0; i < kCloseSignalCount; ++i)
            sigaction(kCloseSignals[i], &g_oldActions[i], nullptr);
}

bool CHeadlessFrontEnd::LoadScript(const char* path) {
    CLog* log = m_engine.GetLog();
    std::string text;
    if (!ReadScriptFile(path ? path : "", &text, &m_scriptError)) {
        if (log)
            log->Error("Could not load the input script \"%s\": %s.", path ? path : "",
                       m_scriptError.c_str());
        return false;
    }
    std::vector<tagScriptEvent> events;
    std::string why;
    if (!ParseInputScript(text, &events, &why)) {
        m_scriptError = why;
        if (log)
            log->Error("Input script \"%s\", %s.", path, why.c_str());
        return false;
    }
    m_scriptError.clear();
    UseScript(std::move(events));
    m_scriptLoaded = true;
    if (log)
        log->Normal("*** Replaying input script \"%s\" (%d events).", path,
                    static_cast<int>(m_events.size()));
    return true;
}

bool CHeadlessFrontEnd::SetScript(const std::string& text) {
    std::vector<tagScriptEvent> events;
    std::string why;
    if (!ParseInputScript(text, &events, &why)) {
        if (CLog* log = m_engine.GetLog())
            log->Error("Input script, %s.", why.c_str());
        return false;
    }
    UseScript(std::move(events));
    return true;
}

void CHeadlessFrontEnd::UseScript(std::vector<tagScriptEvent> events) {
    m_events = std::move(events);
    m_waits.clear();
    for (size_t i = 0; i < m_events.size(); ++i)
        if (m_events[i].kind == tagScriptEvent::kWait)
            m_waits.push_back(i);
    m_next = 0;
    m_started = false;
    m_waitHeld = false;
}

void CHeadlessFrontEnd::AddLine(std::string line, bool typed) {
    m_lines.push_back({std::move(line), typed});
}

// A typed line that reads as a wait the script has not passed yet is that wait's,
// whenever it came: the oldest such lines, one for each wait with that text.
size_t CHeadlessFrontEnd::FirstConsoleLine() const {
    const auto ahead = std::lower_bound(m_waits.begin(), m_waits.end(), m_next);
    std::vector<const std::string*> unclaimed;  // the waits ahead without a line yet
    for (auto it = ahead; it != m_waits.end(); ++it) unclaimed.push_back(&m_events[*it].text);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].typed)
            return i;
        const auto wait = std::find_if(unclaimed.begin(), unclaimed.end(),
                                       [&](const std::string* t) { return *t == m_lines[i].text; });
        if (wait == unclaimed.end())
            return i;
        unclaimed.erase(wait);
    }
    return m_lines.size();
}

int CHeadlessFrontEnd::TakeLine(char* buffer, int size) {
    if (m_lines.empty() || !buffer || size < 1)
        return 0;
    const size_t at = FirstConsoleLine();
    if (at >= m_lines.size())
        return 0;
    const std::string& line = m_lines[at].text;
    const size_t n = std::min(line.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = 0;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
    return 1;
}

// Reads what the terminal has, without blocking, while fewer than kMaxPending
// lines wait: the rest stays in the input until the lines were taken, so no line
// is ever dropped.
void CHeadlessFrontEnd::ReadTerminal() {
    if (m_terminalFd < 0)
        return;
    for (int round = 0; round < 16 && m_lines.size() < kMaxPending; ++round) {
        pollfd p{m_terminalFd, POLLIN, 0};
        const int r = poll(&p, 1, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        char buf[4096];
        const ssize_t n = read(m_terminalFd, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            m_terminalFd = -1;
            return;
        }
        if (n == 0) {
            // End of input: the last unfinished line still counts. On a terminal
            // (Ctrl-D) the user asked to close; a pipe that ran dry just stops.
            if (!m_partial.empty())
                AddLine(std::move(m_partial), true);
            m_partial.clear();
            m_terminalFd = -1;
            if (m_terminalIsTty)
                m_engine.RequestClose();
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                AddLine(std::move(m_partial), true);
                m_partial.clear();
            } else if (c != '\r' && m_partial.size() < kMaxLine) {
                m_partial.push_back(c);
            }
        }
    }
}

void CHeadlessFrontEnd::PostButton(int code, bool down) {
    tagWindowMessage msg;
    if (code == kKeyMouseLeft)
        msg.message = down ? kWmLButtonDown : kWmLButtonUp;
    else if (code == kKeyMouseRight)
        msg.message = down ? kWmRButtonDown : kWmRButtonUp;
    else
        msg.message = down ? kWmMButtonDown : kWmMButtonUp;
    msg.lParam = MakeMouseLParam(m_mouseX, m_mouseY);
    m_input.PostWindowMessage(msg);
}

void CHeadlessFrontEnd::PostKey(int code, bool down) {
    if (code < 0 || code > 255 || IsMouseAxis(code))
        return;
    if (IsMouseButton(code)) {
        PostButton(code, down);
    } else {
        tagWindowMessage msg =
            MakeKeyMessage(code, CInput::GetVirtualKey(code), down, m_keyDown[code]);
        m_input.PostWindowMessage(msg);
    }
    m_keyDown[code] = down;
}

void CHeadlessFrontEnd::Poll() {
    if (g_closeSignal) {
        g_closeSignal = 0;
        m_engine.RequestClose();
    }
    ReadTerminal();
    for (int code : m_releaseNext) PostKey(code, false);
    m_releaseNext.clear();
    if (m_next >= m_events.size())
        return;
    const double now = GetTimeDouble();
    if (!m_started) {
        m_started = true;
        m_start = now;
    }
    while (m_next < m_events.size() && m_events[m_next].time <= now - m_start) {
        const tagScriptEvent& e = m_events[m_next];
        // A full line queue holds the script back (and everything after the
        // line, to keep the order) until the lines were taken.
        if (e.kind == tagScriptEvent::kLine && m_lines.size() >= kMaxPending)
            break;
        if (e.kind == tagScriptEvent::kWait) {
            if (!TakeWaitedLine(e.text)) {
                m_waitHeld = true;
                break;
            }
            // The replay's clock stood still while it waited; a line that was
            // there when the wait came due held nothing.
            if (m_waitHeld)
                m_start = now - e.time;
            m_waitHeld = false;
            ++m_next;
            continue;
        }
        PostScriptEvent(m_events[m_next++]);
    }
}

double CHeadlessFrontEnd::SecondsToNextEvent() const {
    constexpr double kNever = 1.0e9;
    if (!m_releaseNext.empty())
        return 0.0;
    if (m_next >= m_events.size())
        return kNever;
    if (!m_started)
        return 0.0;
    const tagScriptEvent& e = m_events[m_next];
    const double due = m_start + e.time - GetTimeDouble();
    if (due > 0.0)
        return due;
    // Due, but held: a wait needs its line and a line room in the queue, and
    // both come with a terminal line (or the frames that take the lines).
    if (e.kind == tagScriptEvent::kWait)
        return kNever;
    return e.kind == tagScriptEvent::kLine && m_lines.size() >= kMaxPending ? kNever : 0.0;
}

bool CHeadlessFrontEnd::TakeWaitedLine(const std::string& text) {
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
        if (it->typed && it->text == text) {
            m_lines.erase(it);
            return true;
        }
    return false;
}

void CHeadlessFrontEnd::PostScriptEvent(const tagScriptEvent& e) {
    tagWindowMessage msg;
    switch (e.kind) {
        case tagScriptEvent::kDown:
            PostKey(e.code, true);
            break;
        case tagScriptEvent::kUp:
            PostKey(e.code, false);
            break;
        case tagScriptEvent::kPress:
            PostKey(e.code, true);
            m_releaseNext.push_back(e.code);
            break;
        case tagScriptEvent::kChar:
            msg.message = kWmChar;
            msg.wParam = static_cast<uint64_t>(e.code & 0xFF);
            msg.lParam = 1;
            m_input.PostWindowMessage(msg);
            break;
        case tagScriptEvent::kText:
            for (unsigned char c : e.text) {
                tagWindowMessage ch;
                ch.message = kWmChar;
                ch.wParam = c;
                ch.lParam = 1;
                m_input.PostWindowMessage(ch);
            }
            break;
        case tagScriptEvent::kMove:
            m_mouseX = e.code;
            m_mouseY = e.y;
            msg.message = kWmMouseMove;
            msg.lParam = MakeMouseLParam(m_mouseX, m_mouseY);
            m_input.PostWindowMessage(msg);
            break;
        case tagScriptEvent::kWheel:
            msg.message = kWmMouseWheel;
            msg.wParam = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(e.code)))
                         << 16;
            msg.lParam = MakeMouseLParam(m_mouseX, m_mouseY);
            m_input.PostWindowMessage(msg);
            break;
        case tagScriptEvent::kLine:
            AddLine(e.text, false);
            break;
        case tagScriptEvent::kClose:
            m_engine.RequestClose();
            break;
        case tagScriptEvent::kQuit:
            m_input.PostQuitMessage(e.code);
            break;
        case tagScriptEvent::kWait:  // Poll holds the replay on it
            break;
    }
}

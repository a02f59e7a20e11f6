#pragma once
// The headless host front-end: what stands in for the game's window.
//
// It reads lines typed on the terminal (standard input) without ever blocking and
// keeps them for whoever asks (CInput::TakeTerminalLine; the shell runs them as
// console lines). End of input on a terminal (Ctrl-D), SIGINT, SIGTERM, SIGHUP and
// SIGQUIT ask the window to close, as its close button would. While kMaxPending
// lines wait to be taken, no more are read from the terminal or the script: the
// input waits, and no line is dropped. It can also replay an input script
// of timed key, character and mouse events, for tests and demos.
//
// Input script (a plain file path: absolute, or relative to the base folder, which
// in the game is the folder it was started in; ".." may leave it), one event per
// line:
//     <seconds> <event> [arguments]
//   seconds: time since the replay started (the first input frame after the
//   engine came up), a decimal number, never smaller than the line above's.
//   Every event due by an input frame is posted at that frame, in file order.
//   Blank lines and lines whose first non-blank character is '#' are skipped.
//   Events:
//     down <key>          key pressed; key = a key name (CInput::GetKeyString,
//                         any case) or a scan code ("28", "0x1C"); mouse button
//                         names give button messages at the mouse position
//     up <key>            key released
//     press <key>         pressed now, released at the next input frame
//     char <code>         one character message, code 1..255 ("97", "0x61")
//     text <text>         one character message per byte of the rest of the line
//     move <x> <y>        mouse moved to (x, y), video-mode pixels
//     wheel <delta>       wheel turned by delta (120 a notch, positive away)
//     line <text>         a terminal line, as if typed
//     wait <text>         the replay holds here until a line typed on the
//                         terminal reads exactly <text> (that line is the
//                         script's: the console never sees it); the events after
//                         it count their seconds from the moment it came, so a
//                         driver can start each part of a script when it sees
//                         the game ready for it. A driver may see the game ready
//                         before the script reaches the wait: a typed line that
//                         reads as a wait still ahead is kept for that wait (one
//                         line for each such wait; more copies are the console's),
//                         and the wait then holds nothing, its events keeping
//                         their times
//     close               the window's close request
//     quit [code]         the quit message with an exit code (default 0)
//   A script with any bad line is refused whole (logged with its line number).
#include <csignal>
#include <deque>
#include <string>
#include <vector>

class CEngineContext;
class CInput;

struct tagFrontEndOptions {
    std::string inputScript;  // file path (see the script above); empty for none
    int terminal = -1;        // read standard input: 1 yes, 0 no, -1 when it is a terminal
    // A window (engine/gfx/WindowFrontEnd.h) when a display is named: 1 yes, 0
    // never (headless). A dedicated server's engine never opens one.
    int window = 0;
    // 1: a window of the video mode's size even when the setup asks for the full screen.
    int windowed = 0;
};

// The options for front-ends made from now on (engines created afterwards).
// Without a call the options come from the environment: QR_INPUT_SCRIPT names a
// script, QR_TERMINAL_INPUT=0/1 sets terminal reading.
void SetFrontEndOptions(const tagFrontEndOptions& options);
// The options in force: the last SetFrontEndOptions, else the environment.
tagFrontEndOptions GetFrontEndOptions();
// Reads the options from a command line: "-InputScript:<path>",
// "-TerminalInput:0" or "-TerminalInput:1" (the window is the caller's choice).
tagFrontEndOptions ParseFrontEndOptions(const char* commandLine);

struct tagScriptEvent {
    enum Kind { kDown, kUp, kPress, kChar, kText, kMove, kWheel, kLine, kClose, kQuit, kWait };
    double time = 0.0;
    Kind kind = kDown;
    int code = 0;  // key code, character, delta, exit code, or x
    int y = 0;
    std::string text;
};

// Parses a script. False with "line N: reason" in *error on the first bad line.
bool ParseInputScript(const std::string& text, std::vector<tagScriptEvent>* events,
                      std::string* error);

class CHeadlessFrontEnd {
public:
    static constexpr size_t kMaxLine = 1023;    // longer typed lines are cut
    static constexpr size_t kMaxPending = 256;  // lines waiting before reading pauses

    // Made by CInput with the options in force: reads standard input when the
    // options say so, takes SIGINT and SIGTERM as close requests (unless the
    // program handles them itself) and loads the input script (a bad one is
    // logged and left out).
    CHeadlessFrontEnd(CEngineContext& engine, CInput& input, const tagFrontEndOptions& options);
    // Puts the earlier signal handlers back.
    ~CHeadlessFrontEnd();
    CHeadlessFrontEnd(const CHeadlessFrontEnd&) = delete;
    CHeadlessFrontEnd& operator=(const CHeadlessFrontEnd&) = delete;

    // Replaces the script (a file path, as the script above says); the replay
    // restarts at the next input frame. False (the old script stays) when it
    // cannot be read or parsed.
    bool LoadScript(const char* path);
    // The same with the script's text.
    bool SetScript(const std::string& text);
    // True once every event of the script was posted (and without a script).
    bool ScriptFinished() const { return m_next >= m_events.size(); }
    // True once a script was loaded from a file (LoadScript succeeded).
    bool ScriptLoaded() const { return m_scriptLoaded; }
    // Why the last LoadScript failed ("line 6: unknown key", "cannot open
    // \"/home/me/hunt.txt\": No such file or directory"); empty after a success.
    const std::string& ScriptError() const { return m_scriptError; }

    // Called by CInput::Update: reads the terminal, posts due script events and
    // the releases of last frame's presses, and passes close requests on.
    void Poll();
    // The script's mouse is at (x, y) now (the video mode changed): its next
    // button events are there until it moves.
    void MovePointer(int x, int y) {
        m_mouseX = x;
        m_mouseY = y;
    }
    // The oldest waiting line that no wait ahead in the script keeps (see
    // CInput::TakeTerminalLine); 0 when none waits.
    int TakeLine(char* buffer, int size);
    // True while standard input is read.
    bool TerminalEnabled() const { return m_terminalFd >= 0; }
    // The descriptor read for typed lines, -1 when none is.
    int TerminalDescriptor() const { return m_terminalFd; }
    // Seconds until Poll has something to post: 0 when something is due now
    // (a press to release, a script event), the wait until the next script
    // event, else a very long time (1e9: only a typed line or a close brings
    // anything). A script held by a "wait" or a full line queue waits for lines.
    double SecondsToNextEvent() const;

private:
    // A line waiting to be taken: typed on the terminal, or a script's "line".
    struct PendingLine {
        std::string text;
        bool typed = false;
    };

    // Makes events the script, replayed from the next input frame.
    void UseScript(std::vector<tagScriptEvent> events);
    void ReadTerminal();
    void AddLine(std::string line, bool typed);
    // The index in m_lines of the oldest line the console may take (one that no
    // wait ahead keeps), or m_lines.size().
    size_t FirstConsoleLine() const;
    // Takes the first typed line that reads text; false when none does.
    bool TakeWaitedLine(const std::string& text);
    void PostKey(int code, bool down);
    // Hands one due script event to the input (or the line queue, the window).
    void PostScriptEvent(const tagScriptEvent& e);
    void PostButton(int code, bool down);

    CEngineContext& m_engine;
    CInput& m_input;
    std::vector<tagScriptEvent> m_events;
    std::vector<size_t> m_waits;  // the indices of the script's "wait" events, in order
    size_t m_next = 0;
    bool m_started = false;
    bool m_waitHeld = false;  // the next event is a wait that found no line when due
    double m_start = 0.0;
    std::vector<int> m_releaseNext;  // keys pressed by "press", released next frame
    std::deque<PendingLine> m_lines;
    std::string m_partial;
    int m_terminalFd = -1;
    bool m_terminalIsTty = false;
    bool m_signalsInstalled = false;
    bool m_scriptLoaded = false;
    std::string m_scriptError;
    int m_mouseX = 0, m_mouseY = 0;
    bool m_keyDown[256] = {};
};

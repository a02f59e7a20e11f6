#pragma once
// The dedicated server's status window, on the terminal.
//
// Once a hosted match has become a dedicated server the game stops drawing and
// shows this window instead: it writes to standard output the window's caption,
// each status text when it changes, as "<label> <text>" lines:
//     Server name: <the match's server name, or "SERVER CLOSED...">
//     Location: <the level name>
//     Game type: <"Best_Trophy", "Most_Points" or "First_Trophy">
//     Connected players: <"%d / %d": players connected, player limit>
//     Match progress: <elapsed and limit, or the waiting state>
// and every new log line without its level tag. Lines typed on standard input are
// the window's chat box: each runs as a console line (ExecuteConsoleLine); the
// line "QUIT" (any case) is the window's quit button and sets the main loop's
// quit flag. The end of piped input only ends the chat box (a server started
// without input keeps running); Ctrl-D on a terminal, SIGINT and SIGTERM close
// the program as the window's close button would.
//
// New log lines are found by the log's serial numbers, so a buffer that has
// dropped its oldest lines never makes the window repeat or skip a line; a line
// shorter than its tag is skipped.
#include <cstdint>
#include <cstdio>
#include <string>

// What the status texts are made from.
struct DedicatedStatus {
    bool hasMatchAgent = false;
    std::string serverName;
    std::string levelName;
    int gameType = 3;  // 0-2 named, 3 none
    int players = 0;
    int maxPlayers = 0;
    bool gameRunning = false;
    float elapsedSeconds = 0.0f;
    int timeLimitMinutes = 0;
};

enum DedicatedText : int {
    DedicatedTextServerName = 0,  // control 1005
    DedicatedTextLocation,        // 1008
    DedicatedTextGameType,        // 1009
    DedicatedTextPlayers,         // 1010
    DedicatedTextProgress,        // 1011
    DedicatedTextCount,
};

// The five texts for a status: without a match agent "SERVER CLOSED..." and four
// empty texts; while a game runs the progress is "%dmin / %dmin" (elapsed whole
// minutes, the limit) or "%dmin" when the limit is 0; between games "match is
// over, will begin in a few seconds." with players connected, else "match is
// over, waiting for a client to begin.".
void BuildDedicatedTexts(const DedicatedStatus& status, std::string texts[DedicatedTextCount]);
// The status of the program's match controller.
DedicatedStatus ReadDedicatedStatus();

class CDedicatedWindow {
public:
    static constexpr int kMaxTypedLine = 255;

    // out: where the window writes (standard output in the game).
    explicit CDedicatedWindow(FILE* out);
    ~CDedicatedWindow();
    CDedicatedWindow(const CDedicatedWindow&) = delete;
    CDedicatedWindow& operator=(const CDedicatedWindow&) = delete;

    // Shows the window: the caption, then a first refresh. readsInput: typed lines
    // come from the engine's terminal input. The log lines up to shownSerial were
    // shown on the terminal already (0: none were).
    void Show(bool readsInput, uint64_t shownSerial = 0);
    // Once per frame: runs the typed lines, writes the new log lines and the
    // status texts that changed.
    void Refresh();
    // The window's own close: writes the log lines not shown yet and ends it.
    void Close();
    bool IsShown() const { return m_shown; }

    // One typed line as the chat box hands it over: cut at the first carriage
    // return or line feed and at 255 characters, then run ("QUIT" quits).
    void RunTypedLine(const char* text);
    // Writes the log lines added since the last one shown.
    void ShowNewLogLines();
    void ShowStatus(const DedicatedStatus& status);
    uint64_t GetLastShownSerial() const { return m_lastSerial; }

private:
    FILE* m_out;
    bool m_shown = false;
    bool m_readsInput = false;
    uint64_t m_lastSerial = 0;
    std::string m_texts[DedicatedTextCount];
    bool m_textsShown = false;
};

// Turns the running hosted match into a dedicated server with its window: only in
// run mode 2 (else 0). Stops the music, releases the profiles' resources, opens the
// window on standard output, forgets the main window, clears the key map and turns
// key reading off, deletes the interface of a player's copy (whose log stops
// echoing on the terminal: the window writes the lines from there on, each once),
// and reloads the hunter and item profiles' resources. 1 when the window is open.
int OpenDedicatedServerWindow();
// 1 while the window is open.
int IsDedicatedWindowOpen();
// Once per frame while the window is open.
void RefreshDedicatedWindow();
// Closes and deletes the window (exit sequence).
void CloseDedicatedServerWindow();

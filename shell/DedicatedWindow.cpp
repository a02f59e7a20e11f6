/*
 * Builds the dedicated server's terminal window from three sources: status texts read from the
 * match controller, new log lines found by serial number, and typed lines run as console commands.
 * OpenDedicatedServerWindow converts a running dedicated-mode match, and ShowWindow creates the
 * window object that Shell() shares. The main loop calls RefreshDedicatedWindow each frame, which
 * drains typed lines, then writes new log lines, then the status texts that changed.
 * CloseDedicatedServerWindow writes the last log lines and deletes the object.
 */
#include "shell/DedicatedWindow.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/LogText.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "screens/UIManager.h"
#include "shell/ConsoleLine.h"
#include "shell/MouseCapture.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellContext.h"
#include "world/LevelLoading.h"

namespace {

// Indexed by DedicatedText, in the order the status lines are written.
const char* const kLabels[DedicatedTextCount] = {
    "Server name:", "Location:", "Game type:", "Connected players:", "Match progress:",
};

constexpr const char* kCaption = "Quarrow - Dedicated Server";

// Output longer than 127 characters is cut by snprintf; both integers are always passed, so a
// format with one conversion simply ignores the second.
std::string Format(const char* format, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Trim(const char* text) {
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t') ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    return std::string(begin, end);
}

// The log lines a player's copy already showed on the terminal (its log echoes
// there): from now on the window writes them, so the echo stops and the window
// starts after them. 0 (the window shows the whole log) without an echo.
uint64_t TakeOverLogEcho() {
    CLog* log = GetGameLog();
    if (log == nullptr)
        return 0;
    // Reading the last serial and silencing the echo under one lock keeps any line from being
    // logged between the two steps, where it would be echoed and then written again by the window.
    log->Lock();
    uint64_t shown = 0;
    if (log->GetEcho() != nullptr) {
        shown = log->GetTextBuffer().LastSerial();
        log->SetEcho(nullptr);
    }
    log->Unlock();
    return shown;
}

// Shows the window on standard output with the engine's terminal input as its
// chat box; forgets the main window and hands the keys over to nobody.
int ShowWindow() {
    Shell().dedicatedWindow = std::make_unique<CDedicatedWindow>(stdout);
    CInput* input = GetGameInput();
    // Typed lines are read only when the engine has an input object whose front-end has its
    // terminal enabled.
    const bool readsInput = input != nullptr && input->GetFrontEnd().TerminalEnabled();
    Shell().dedicatedWindow->Show(readsInput, TakeOverLogEcho());
    if (CServices* services = GetEngineServices())
        services->mainWindow = nullptr;
    if (input) {
        input->ClearKeyMap();
        input->SetKeyReadingStatus(0);
    }
    return 1;
}

}  // namespace

void BuildDedicatedTexts(const DedicatedStatus& status, std::string texts[DedicatedTextCount]) {
    for (int i = 0; i < DedicatedTextCount; ++i) texts[i].clear();
    if (!status.hasMatchAgent) {
        texts[DedicatedTextServerName] = "SERVER CLOSED...";
        return;
    }
    texts[DedicatedTextServerName] = status.serverName;
    texts[DedicatedTextLocation] = status.levelName;
    // Game types outside 0..2, including the 3 that ReadDedicatedStatus uses for none, leave the
    // game-type text empty.
    if (status.gameType >= 0 && status.gameType < 3)
        texts[DedicatedTextGameType] = kGameTypeNames[status.gameType];
    texts[DedicatedTextPlayers] = Format("%d / %d", status.players, status.maxPlayers);
    if (status.gameRunning) {
        // Elapsed time is truncated to whole minutes: 150 seconds with a 20-minute limit gives
        // "2min / 20min"; a zero or negative time shows 0.
        const int elapsed =
            status.elapsedSeconds > 0.0f ? static_cast<int>(status.elapsedSeconds / 60.0f) : 0;
        texts[DedicatedTextProgress] =
            status.timeLimitMinutes == 0
                ? Format("%dmin", elapsed, 0)
                : Format("%dmin / %dmin", elapsed, status.timeLimitMinutes);
    } else if (status.players > 0) {
        texts[DedicatedTextProgress] = "match is over, will begin in a few seconds.";
    } else {
        texts[DedicatedTextProgress] = "match is over, waiting for a client to begin.";
    }
}

DedicatedStatus ReadDedicatedStatus() {
    DedicatedStatus status;
    const CHunterEngine* match = GetHunterEngine();
    const CMatchAgent* agent = match ? match->GetMatchAgent() : nullptr;
    status.hasMatchAgent = agent != nullptr;
    if (!agent)
        return status;
    status.serverName = agent->GetText(kParamServerName);
    const CLevelResource* level =
        match->GetDatabase()
            ? FindLevel(*match->GetDatabase(), agent->GetText(kParamLocation).c_str())
            : nullptr;
    status.levelName = level ? level->GetName() : "";
    // Capping at 3 turns any unknown game type into the no-name value.
    status.gameType = static_cast<int>(std::min<uint32_t>(agent->GetValue(kParamGameType), 3u));
    status.players = match->GetLocalPeer() ? match->GetLocalPeer()->GetPlayerCount() : 0;
    status.maxPlayers = static_cast<int>(agent->GetValue(kParamMaxPlayers));
    status.gameRunning = match->IsGameStarted() != 0;
    status.elapsedSeconds = agent->GetElapsedSeconds();
    status.timeLimitMinutes = static_cast<int>(agent->GetValue(kParamTimeLimit));
    return status;
}

CDedicatedWindow::CDedicatedWindow(FILE* out) : m_out(out) {}

CDedicatedWindow::~CDedicatedWindow() {
    if (m_shown)
        Close();
}

void CDedicatedWindow::Show(bool readsInput, uint64_t shownSerial) {
    m_shown = true;
    m_readsInput = readsInput;
    // Starting from the serial already echoed keeps those lines from appearing twice; m_shown is
    // set before Refresh, which otherwise returns at once.
    m_lastSerial = shownSerial;
    if (m_out) {
        std::fprintf(m_out, "%s\n", kCaption);
        std::fflush(m_out);
    }
    Refresh();
}

void CDedicatedWindow::RunTypedLine(const char* text) {
    if (text == nullptr)
        return;
    // A writable copy is needed because ExecuteConsoleLine cuts the command word in place;
    // snprintf limits it to 255 characters.
    char line[kMaxTypedLine + 1];
    std::snprintf(line, sizeof line, "%s", text);
    line[std::strcspn(line, "\r\n")] = '\0';
    // Only blanks and tabs around QUIT are ignored; Close then writes the log lines still waiting
    // before the window ends.
    if (strcasecmp(Trim(line).c_str(), "QUIT") == 0) {
        SetQuitFlag(1);
        Close();
        return;
    }
    ExecuteConsoleLine(line);
}

void CDedicatedWindow::ShowNewLogLines() {
    CLog* log = GetGameLog();
    std::vector<CTextBuffer::Line> lines;
    // Lines are copied under the log's lock and written after it is released, so terminal output
    // never holds up logging; the serial advances even without an output stream.
    if (CTextBuffer* buffer = LockLogText(log))
        m_lastSerial = buffer->CopyLinesAfter(m_lastSerial, lines);
    UnlockLogText(log);
    if (m_out == nullptr)
        return;
    for (const CTextBuffer::Line& line : lines)
        if (line.text.size() >= 3)
            std::fprintf(m_out, "%s\n", line.text.c_str() + 3);
    if (!lines.empty())
        std::fflush(m_out);
}

void CDedicatedWindow::ShowStatus(const DedicatedStatus& status) {
    std::string texts[DedicatedTextCount];
    BuildDedicatedTexts(status, texts);
    bool wrote = false;
    for (int i = 0; i < DedicatedTextCount; ++i) {
        // The first call writes all five lines; later calls write only texts that differ from the
        // stored ones, which are updated even when there is no output stream.
        if (m_textsShown && texts[i] == m_texts[i])
            continue;
        m_texts[i] = texts[i];
        if (m_out) {
            // Server and level names come from peers and files: shown, never obeyed.
            std::string shown;
            AppendVisibleText(shown, texts[i].data(), texts[i].size());
            std::fprintf(m_out, "%s %s\n", kLabels[i], shown.c_str());
            wrote = true;
        }
    }
    m_textsShown = true;
    if (wrote)
        std::fflush(m_out);
}

void CDedicatedWindow::Refresh() {
    if (!m_shown)
        return;
    CInput* input = GetGameInput();
    // A typed QUIT closes the window, so the loop stops draining lines once m_shown drops, and the
    // check after it skips the rest of the refresh.
    if (m_readsInput && input) {
        char line[kMaxTypedLine + 1];
        while (m_shown && input->TakeTerminalLine(line, sizeof line)) RunTypedLine(line);
    }
    if (!m_shown)
        return;
    ShowNewLogLines();
    ShowStatus(ReadDedicatedStatus());
}

void CDedicatedWindow::Close() {
    if (!m_shown)
        return;
    ShowNewLogLines();
    m_shown = false;
}

int OpenDedicatedServerWindow() {
    CHunterEngine* match = GetHunterEngine();
    if (match == nullptr || match->GetRunMode() != RunModeDedicated)
        return 0;
    if (CSettingsAndMusic* media = Shell().settingsAndMusic.get())
        media->StopMusicStream(0);
    CDatabase* database = match->GetDatabase();
    // Every profile's resources are released before the display goes; only hunter and item
    // profiles are reloaded once the interface is gone.
    if (database) {
        for (CProfile* p = database->GetFirst(); p != nullptr; p = database->GetNext())
            p->Release();
    }
    // The engine closes its window and its sound device.
    CEngineInterface* engine = GetEngineInterface();
    // A failed display release stops the conversion here, before the window is created.
    if (engine && !engine->ReleaseDisplay())
        return 0;
    if (!ShowWindow())
        return 0;
    // The game has no menus from now on (nothing calls this from inside the
    // interface: the host screens ask the main loop, the console runs its lines
    // outside the interface's own work).
    ReleaseMouseCapture();
    SetUIManager(nullptr);
    Shell().ui.reset();
    // The match still needs the data of the hunters and items.
    if (database) {
        for (CProfile* p = database->GetFirst(); p != nullptr; p = database->GetNext())
            if (p->GetType() == kProfileHunters || p->GetType() == kProfileItems)
                p->LoadResources(nullptr);
    }
    return 1;
}

int IsDedicatedWindowOpen() {
    // Stays 0 after a typed QUIT: the object exists until CloseDedicatedServerWindow but is no
    // longer shown.
    return Shell().dedicatedWindow && Shell().dedicatedWindow->IsShown() ? 1 : 0;
}

void RefreshDedicatedWindow() {
    if (Shell().dedicatedWindow)
        Shell().dedicatedWindow->Refresh();
}

void CloseDedicatedServerWindow() {
    if (Shell().dedicatedWindow) {
        // Close does nothing when QUIT already closed the window, so the next call is what writes
        // the lines logged since then; the reset's destructor then finds the window closed.
        Shell().dedicatedWindow->Close();
        // What the exit sequence logged after the operator closed the window.
        Shell().dedicatedWindow->ShowNewLogLines();
    }
    Shell().dedicatedWindow.reset();
}

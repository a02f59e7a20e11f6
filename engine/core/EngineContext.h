#pragma once
// The engine's ground: what it was made with (the window title, the root data
// folder, the setup record, whether it is a dedicated server, the program's
// message pump), its log and disk, the close request and the quit code, and the
// front-ends' report lines. The engine handle (CZelvo, engine/Zelvo.h) is one,
// and hands itself as this to the services it makes above the core (graphics,
// sound and input with their front-ends, the world): none of them names the
// handle, which stands above them all.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"  // QR_PRINTF
#include "engine/core/SetupData.h"

class CDisk;

// The program's window-message pump, called by the engine whenever it wants the
// window messages handled.
using MessageCallback = void (*)();

class CEngineContext {
public:
    // The title is cut at 127 characters, the root folder at 259; a null setup
    // record reads as all zero.
    CEngineContext(const char* title, const char* rootFolder, MessageCallback pump, bool dedicated,
                   const tagSetupData* setup);
    CEngineContext(const CEngineContext&) = delete;
    CEngineContext& operator=(const CEngineContext&) = delete;

    // What the engine was created with.
    bool IsDedicated() const { return m_dedicated; }
    const tagSetupData& GetSetupData() const { return m_setup; }
    const char* GetTitle() const { return m_title; }
    // The log and the disk; null before the engine made them.
    CLog* GetLog() const { return m_log.get(); }
    CDisk* GetDisk() const { return m_disk.get(); }

    // Message-quit call: WM_QUIT arrived with this exit code; the close flag is set.
    void OnQuitMessage(int exitCode);
    // Non-zero once the window was closed (or the headless front-end asked to quit).
    int IsCloseRequested() const { return m_closeRequested ? 1 : 0; }
    // Sets the close flag, as closing the window does.
    void RequestClose() { m_closeRequested = true; }
    // The exit code of the quit message.
    int GetQuitCode() const { return m_quitCode; }
    // Calls the game's message pump (when one was given).
    void PumpMessages();

    // A line of the front-ends about the window, the 3D view and the sound
    // device: kept until the first frame begins (so the log opens with the
    // game's banner), then logged as a normal line.
    void ReportFrontEnd(const char* format, ...) QR_PRINTF(2, 3);
    // Logs the kept lines (the first begin frame calls it).
    void FlushFrontEndReport();

protected:
    ~CEngineContext();
    // Makes the log ("game\game.log") and the disk on the root folder, the
    // first of the engine's services.
    void OpenLogAndDisk();
    // Ends the disk, then the log: the last of the engine's services to go.
    void CloseLogAndDisk();

private:
    std::unique_ptr<CLog> m_log;
    std::unique_ptr<CDisk> m_disk;
    std::vector<std::string> m_report;
    bool m_reported = false;  // the first frame began: lines go to the log at once
    tagSetupData m_setup;
    MessageCallback m_pump = nullptr;
    char m_title[128] = {};
    char m_root[260] = {};
    bool m_dedicated = false;
    bool m_closeRequested = false;
    int m_quitCode = 0;
};

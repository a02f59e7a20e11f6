#pragma once
// What the engine's groups ask of the engine that made them: what it was made
// with, its log and disk, the close request, the program's message pump and the
// front-ends' report lines. The engine handle (CZelvo, engine/Zelvo.h) answers
// it, and hands itself as this to the services it makes (graphics, sound and
// input with their front-ends, the world): none of them names the handle, which
// stands above them all.
#include "engine/core/Log.h"  // QR_PRINTF
#include "engine/core/SetupData.h"

class CDisk;

class CEngineContext {
public:
    virtual ~CEngineContext() = default;

    // The setup record the engine was made with.
    virtual const tagSetupData& GetSetupData() const = 0;
    // Whether the engine is a dedicated server's.
    virtual bool IsDedicated() const = 0;
    // The window title (cut at 127 characters).
    virtual const char* GetTitle() const = 0;
    // The engine's log and disk; null before the engine made them.
    virtual CLog* GetLog() const = 0;
    virtual CDisk* GetDisk() const = 0;
    // Sets the close flag, as closing the window does.
    virtual void RequestClose() = 0;
    // Calls the game's message pump (when one was given).
    virtual void PumpMessages() = 0;

    // A line of the front-ends about the window, the 3D view and the sound
    // device: kept until the first frame begins (so the log opens with the
    // game's banner), then logged as a normal line.
    void ReportFrontEnd(const char* format, ...) QR_PRINTF(2, 3);

protected:
    // Keeps or logs one front-end line (ReportFrontEnd formats it).
    virtual void AddFrontEndLine(const char* line) = 0;
};

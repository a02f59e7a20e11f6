#pragma once
// The globals of the program's frame, shared by start-up (Application.cpp) and the
// main loop (MainLoop.cpp). Everything else reaches them through the accessors of
// shell/Application.h.
#include <memory>

#include "shell/StartupOptions.h"

class CGameSettings;
class CHunterEngine;
class CGameLoadingListener;
class CUserConsole;
class CEngineConsoleText;

namespace app_state {
extern std::unique_ptr<CGameSettings> settings;
extern std::unique_ptr<CHunterEngine> match;
extern std::unique_ptr<CGameLoadingListener> loadingListener;
extern std::unique_ptr<CUserConsole> console;
extern std::unique_ptr<CEngineConsoleText> consoleText;
extern StartupOptions options;
// A player's copy has a main window (the headless front-end stands in for it);
// a dedicated server has none.
extern bool mainWindow;
extern bool settingsLoaded;
extern int hostRequest;
extern float savedMixerVolume;
}  // namespace app_state

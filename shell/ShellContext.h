#pragma once
// The shell's part of the program context: the state of start-up, the main loop,
// the console, the dedicated window and the player profiles. What lower layers
// need (the engine, the match controller, the quit flag, the language) is in
// common/ProgramContext.h; this part holds what only the shell knows the types
// of. Reached through Shell(); the accessors of the shell headers (GetGameSettings,
// GetPlayerProfiles, IsGamePaused, ...) read and write the same fields.
#include <memory>
#include <string>
#include <vector>

#include "match/ObservationCamera.h"
#include "profile/PlayerProfile.h"
#include "shell/HostAutoStart.h"
#include "shell/Screenshots.h"
#include "shell/StartupOptions.h"

class CGameSettings;
class CHunterEngine;
class CHunterItemFactory;
class CNetworkPeerFactory;
class CSettingsAndMusic;
class CGameLoadingListener;
class CUserConsole;
class CEngineConsoleText;
class CDedicatedWindow;
class CMatchEventListener;
class CShellReportedMatch;
class CShellScreenServices;
class CReportedMatch;
class GsGlue;
class GsSearch;
class UIManager;

struct ShellContext {
    ShellContext();
    ~ShellContext();

    // Made by start-up, deleted by shutdown (the console and the window by the
    // exit sequence).
    std::unique_ptr<CGameSettings> settings;
    // The network peers the match controller makes for hosting and joining
    // (declared before it: it outlives the controller, which keeps a pointer).
    std::unique_ptr<CNetworkPeerFactory> networkPeers;
    // The items of the hunters the match controller makes (declared before it for
    // the same reason).
    std::unique_ptr<CHunterItemFactory> itemMaker;
    // The game settings' application and the music (declared before the
    // controller: it outlives it, and the controller reads its applied settings).
    std::unique_ptr<CSettingsAndMusic> settingsAndMusic;
    std::unique_ptr<CHunterEngine> match;
    std::unique_ptr<CGameLoadingListener> loadingListener;
    std::unique_ptr<CUserConsole> console;
    std::unique_ptr<CEngineConsoleText> consoleText;
    std::unique_ptr<CDedicatedWindow> dedicatedWindow;
    // The game-event listener every match start is given: the interface's
    // (screens/GameEventListener.h) in a player's copy, the headless one
    // (shell/ShellEventListener.h) in a dedicated server.
    std::unique_ptr<CMatchEventListener> eventListener;
    // The match the server-list reporting reads (the match controller's).
    std::unique_ptr<CShellReportedMatch> reportedMatch;
    // The server-list reporting glue while the reported match is published, the
    // match it reports, and the internet search of the SearchStart command
    // (shell/ServerListHooks.h).
    std::unique_ptr<GsGlue> serverGlue;
    const CReportedMatch* serverGlueMatch = nullptr;
    std::unique_ptr<GsSearch> serverSearch;
    // What the screens ask of the shell (made before the UI manager, which keeps
    // a pointer) and the UI manager of a player's copy (published in Program().ui).
    std::unique_ptr<CShellScreenServices> screenServices;
    std::unique_ptr<UIManager> ui;

    StartupOptions options;
    // A player's copy has a main window (the headless front-end stands in for
    // it); a dedicated server has none.
    bool mainWindow = false;
    bool settingsLoaded = false;
    // The host screens' request for a hosted match, run once by the main loop.
    int hostRequest = 0;
    // The system mixer volume found at start (0..1), -1 when it could not be read.
    float savedMixerVolume = -1.0f;
    // Why the server-list path could not be registered (logged once the log exists).
    std::string registryError;
    // Set once start-up loads the player profiles: only then does the exit
    // sequence save them.
    bool profilesLoaded = false;
    // The dedicated server's automatic match start.
    float hostCountdown = kHostAutoStartInitial;
    // The screenshot key's state in the last frame that looked at it (the main
    // loop's, or a loading screen's while a load holds the loop).
    CScreenshotKey screenshotKey;
    // The game pause the in-game menus asked for.
    int paused = 0;
    // The playback's camera mode and speed (shell/PlaybackControls.h).
    int playbackViewMode = 0;
    int playbackSpeed = 0;

    // The player profiles and the index of the selected one (-1 for none).
    std::vector<CPlayerProfile> profiles;
    int selectedProfile = -1;

    // "-Connect:" waits for the interface's preload when there is an interface.
    bool connectPending = false;
    // The password the Connect command joins with (set by its second value; never
    // saved).
    std::string joinPassword;
    // The start point picked on the level map, as fractions of its width and
    // height (the middle until the map screen picks one).
    float startPointU = 0.5f;
    float startPointV = 0.5f;
    // The game-event listener's game keys (an in-game dialog turns them off) and
    // its enabled flag (the chat input turns it off): the game reads no key while
    // either is off.
    int gameKeysOn = 1;
    int listenerEnabled = 1;
    // The wildlife observation camera the main loop drives.
    CObservationCamera observationCamera;
};

ShellContext& Shell();

// The program's match controller, as its Setup published it in the program context
// (its Release withdraws it); null before start-up makes it and after shutdown.
// Below the shell the running controller is reached through the agent context
// (match/MatchContext.h, GetContextMatch).
CHunterEngine* GetHunterEngine();
// Publishes a controller by hand (one that was not set up).
void SetHunterEngine(CHunterEngine* engine);

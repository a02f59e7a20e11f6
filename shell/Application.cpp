#include "shell/Application.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/Zelvo.h"
#include "match/HunterEngine.h"
#include "match/MatchParameters.h"
#include "platform/Com.h"
#include "platform/DisplayModes.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"
#include "platform/Registry.h"
#include "platform/ShellExecute.h"
#include "common/AppGlobals.h"
#include "shell/ApplicationState.h"
#include "shell/ConsoleText.h"
#include "shell/DedicatedWindow.h"
#include "shell/GameCommands.h"
#include "shell/GameLoadingListener.h"
#include "common/GameSettings.h"
#include "shell/HostAutoStart.h"
#include "common/Localization.h"
#include "common/MachineSettings.h"
#include "shell/PlayerProfile.h"
#include "shell/StartupOptions.h"
#include "shell/TimedScreen.h"
#include "shell/UserConsole.h"

namespace {

constexpr const char* kTitle = "Quarrow";
constexpr const char* kVersion = "1.0";
constexpr const char* kProductTag = "QRWONE";
constexpr const char* kSettingsFile = "Profiles\\Settings.cfg";
constexpr const char* kSettingsFileFromBase = "Game\\Profiles\\Settings.cfg";
constexpr const char* kServerListKey = "SOFTWARE\\Listwell\\games";
constexpr const char* kServerListValue = "qrwoned";

// The command line for the commands that parse it (MatchHost takes it whole).
std::vector<char> Writable(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

// The settings' video mode checked against the display modes: when it is not
// offered, the largest mode not above it (width, height and bits) takes its place.
void ValidateVideoMode(int32_t* values) {
    const int w = values[SettingVideoHRes];
    const int h = values[SettingVideoVRes];
    const int bits = values[SettingVideoBits];
    if (DisplayModes::Has(w, h, bits))
        return;
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : DisplayModes::All()) {
        if (mode.width > w || mode.height > h || mode.bits > bits)
            continue;
        if (best == nullptr ||
            static_cast<long long>(mode.width) * mode.height >
                static_cast<long long>(best->width) * best->height ||
            (mode.width == best->width && mode.height == best->height && mode.bits > best->bits))
            best = &mode;
    }
    if (best != nullptr) {
        values[SettingVideoHRes] = best->width;
        values[SettingVideoVRes] = best->height;
        values[SettingVideoBits] = best->bits;
    }
}

// The front-end options of the engine: the environment's, then the command line's;
// a dedicated server always reads its operator's lines from standard input.
void SetUpFrontEnd(const char* commandLine, bool dedicated) {
    tagFrontEndOptions options = GetFrontEndOptions();
    const tagFrontEndOptions given = ParseFrontEndOptions(commandLine);
    if (!given.inputScript.empty())
        options.inputScript = given.inputScript;
    if (given.terminal != -1)
        options.terminal = given.terminal;
    if (dedicated && options.terminal == -1)
        options.terminal = 1;
    SetFrontEndOptions(options);
}

void LogBanner(CLog& log, const char* engineVersion) {
    const std::string heavy(78, '='), light(78, '-');
    log.Normal("%s", "");
    log.Normal("%s", heavy.c_str());
    log.Normal("  %s, version %s", kTitle, kVersion);
    log.Normal("  Zelvo Engine, version %s", engineVersion ? engineVersion : "");
    log.Normal("%s", light.c_str());
    log.Normal("  Developed by Fernwick (www.fernwick.example)");
    log.Normal("  Published by Olvex (www.olvex.example)");
    log.Normal("%s", heavy.c_str());
    log.Normal("%s", "");
}

// Step 6 of start-up: the player profiles and the selected one.
bool LoadAndSelectProfiles(CLog* log, const StartupOptions& options) {
    ExecuteCommand(CmdLoadProfiles, nullptr);
    if (GetPlayerProfiles().empty()) {
        char name[] = "Player";
        ExecuteCommand(CmdNewProfile, name);
        if (log)
            log->Warning("A default player profile named \"Player\" was created.");
    }
    CPlayerProfile* selected = GetSelectedProfile();
    if (selected == nullptr) {
        if (log)
            log->Error("Could not load and select a player profile!");
        return false;
    }
    if (log)
        log->Debug("Using player profile named \"%s\".", selected->playerName.c_str());
    if (options.selectName) {
        const int index = FindPlayerProfile(options.name.c_str());
        if (index >= 0) {
            selected->SetSelected(false);
            SetSelectedProfileIndex(index);
            GetPlayerProfiles()[static_cast<size_t>(index)].SetSelected(true);
        }
    }
    return true;
}

void OfferLog() {
    const int answer = MessageBoxA(nullptr,
                                   "An error has occurred while running the game,\nand it will be "
                                   "closed.\n\nDo you want to view the log file?",
                                   kTitle, MB_YESNO | MB_ICONERROR);
    if (answer != IDYES)
        return;
    // The engine writes the log below the program's working folder.
    char argument[4200];
    std::snprintf(argument, sizeof argument, "\"%s\\game\\game.log\"",
                  PathResolver::GetBaseFolder().c_str());
    ShellExecuteA(nullptr, "open", "notepad", argument, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace

// ---- the program's globals

namespace app_state {
std::unique_ptr<CGameSettings> settings;
std::unique_ptr<CHunterEngine> match;
std::unique_ptr<CGameLoadingListener> loadingListener;
std::unique_ptr<CUserConsole> console;
std::unique_ptr<CEngineConsoleText> consoleText;
StartupOptions options;
bool mainWindow = false;
bool settingsLoaded = false;
int hostRequest = 0;
float savedMixerVolume = -1.0f;
}  // namespace app_state

CGameSettings* GetGameSettings() {
    return app_state::settings.get();
}
CUserConsole* GetUserConsole() {
    return app_state::console.get();
}
int IsDedicatedProcess() {
    return app_state::options.dedicated ? 1 : 0;
}
float GetSavedMixerVolume() {
    return app_state::savedMixerVolume;
}
void SetHostRequest(int on) {
    app_state::hostRequest = on ? 1 : 0;
}
int IsHostRequested() {
    return app_state::hostRequest;
}

int RegisterServerListPath(const char* path) {
    if (path == nullptr || *path == '\0')
        return 0;
    return Registry::SetString(kServerListKey, kServerListValue, path) ? 1 : 0;
}

void ShowServerListError(int code) {
    // Shown as "QR_ListwellError.sss" with Localize("[Listwell_Error_%d]", code) by
    // the menus' manager; a program without menus has nowhere to show it.
    (void)code;
}

void PollFoundServers() {
    // The internet search of the server-list service and the match controller's LAN
    // or address search hand over found servers here; neither search exists in this
    // program yet, so there is nothing to take.
}

void PumpWindowMessages() {
    CInput* input = GetGameInput();
    if (input == nullptr)
        return;
    tagWindowMessage message;
    while (input->PeekWindowMessage(&message, 1)) {
        if (message.message == kWmQuit) {
            if (CZelvo* engine = GetEngineHandle())
                engine->OnQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        input->DispatchWindowMessage(message);
        // ... then to the menus' manager when it exists and takes input.
    }
}

int InitApplication(int debugLog, int /*packFlag*/, int preset) {
    using namespace app_state;
    const bool dedicated = options.dedicated;

    // 1-2. Settings: the file, a preset, or the machine's probe.
    settings.reset(new (std::nothrow) CGameSettings());
    if (!settings)
        return 0;
    CDisk baseDisk("");
    settingsLoaded = settings->Load(kSettingsFileFromBase, &baseDisk) != 0;
    if (!settingsLoaded || preset != PresetNone)
        settings->SetPreset(preset != PresetNone ? preset : PresetMedium, 1);
    bool probed = false;
    int probeMemory = 0, probeCpu = 0, probeVideo = 0, probeShaders = 0, probePreset = PresetMedium;
    if (preset == PresetNone && !settingsLoaded) {
        probeMemory = ProbeSystemMemoryMB();
        probeCpu = ProbeCpuMHz();
        probeVideo = ProbeVideoMemoryMB();
        probeShaders = ProbePixelShaders();
        probePreset = ChooseAutoPreset(probeVideo, probeMemory, probeShaders, probeCpu);
        settings->SetPreset(probePreset, 1);
        probed = true;
    }

    // 3. The video mode and the engine's setup record.
    ValidateVideoMode(settings->GetValues());
    tagSetupData setup;
    BuildSetupData(&setup, settings->GetValues(), 1);

    // 4. The engine.
    CZelvo* engine = CreateZelvo(kTitle, "Game", nullptr, nullptr, PumpWindowMessages,
                                 dedicated ? 1 : 0, &setup);
    if (engine == nullptr) {
        std::fprintf(stderr, "Could not create the engine.\n");
        return 0;
    }
    SetEngineHandle(engine);
    SetEngineServices(engine->GetServices());
    CServices* services = engine->GetServices();
    CLog* log = services->log;
    log->SetOutputMode(LogOutputMode(debugLog != 0));
    // A player's copy shows its log on the terminal; a dedicated server's window
    // writes the log lines itself.
    if (!dedicated)
        log->SetEcho(stdout);
    mainWindow = !dedicated;

    // 5. Banner.
    LogBanner(*log, services->engine->GetVersion());

    // 6. How the settings were chosen.
    if (probed) {
        log->Normal("*** AUTO-DETECTING MACHINE SETTINGS:");
        log->Normal("  System Memory = %dmb", probeMemory);
        log->Normal("  CPU Mhz       = ~%dmhz", probeCpu);
        log->Normal("  Video Memory  = %dmb", probeVideo);
        log->Normal("  Has Shaders   = %s", probeShaders ? "YES" : "NO");
    }
    if (preset != PresetNone)
        log->Warning("Settings file manually set by user as %s settings.", GetPresetName(preset));
    else if (probed)
        log->Warning("Settings file not found. Auto-detected settings for your machine as %s.",
                     GetPresetName(probePreset));

    // 7. A black screen while loading.
    if (!dedicated && services->grfx) {
        for (int i = 0; i < 3; ++i) {
            services->grfx->FillScreen(1, 1, 0, 0, 0);
            services->grfx->ShowVirtualScreen();
        }
    }

    // 8-9.
    services->disk->LoadPacks(".");
    match.reset(new (std::nothrow) CHunterEngine());
    if (!match)
        return 0;

    // 10. The mixer and the settings.
    if (!dedicated) {
        savedMixerVolume = TakeOverMixerVolume(*settings, settingsLoaded ? 1 : 0);
        match->ApplySettings(*settings, nullptr);
    }

    // 11. The controller's set-up publishes the engine and itself.
    NetworkSettings network;
    InitNetworkSettings(&network);
    network.port = 23457;
    if (!match->Setup(engine, kTitle, kVersion, network))
        return 0;

    // 12-14. Loading listener; the menus, their splash screens and the game-event
    // listener come with the menus' manager.
    loadingListener.reset(new (std::nothrow) CGameLoadingListener());
    if (!loadingListener)
        return 0;
    if (!dedicated && ShowTimedScreen("QR_Olvex.sss", 0.5f, 4.0f))
        ShowTimedScreen("QR_Fernwick.sss", 0.5f, 4.0f);

    // 15-16. Language texts and the game data.
    LoadLanguage(GetLanguageName());
    if (!match->Init(kProductTag, nullptr)) {
        log->Error("Error while loading initial game data!");
        return 0;
    }
    return 1;
}

void ShutdownApplication() {
    using namespace app_state;
    settings.reset();
    match.reset();
    loadingListener.reset();
    ReleaseLanguage();
    if (CZelvo* engine = GetEngineHandle()) {
        if (CLog* log = engine->GetServices()->log)
            log->SetEcho(nullptr);
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(engine);
    }
    mainWindow = false;
}

int QuarrowMain(const char* commandLine) {
    using namespace app_state;
    const std::string line = commandLine ? commandLine : "";
    bool error = false;
    SetQuitFlag(0);
    hostRequest = 0;
    savedMixerVolume = -1.0f;
    SetHostCountdown(kHostAutoStartInitial);

    // 1-3.
    CoInitializeEx(nullptr, 0);
    char programPath[260];
    if (GetModuleFileNameA(nullptr, programPath, sizeof programPath))
        RegisterServerListPath(programPath);
    options = ParseStartupOptions(line.c_str());
    SetLanguageName(options.language.c_str());
    SetUpFrontEnd(line.c_str(), options.dedicated);

    bool runLoop = false;
    if (!InitApplication(options.logDebugs ? 1 : 0, 1, options.preset)) {
        error = true;
    } else {
        CServices* services = GetEngineServices();
        CLog* log = services ? services->log : nullptr;
        runLoop = true;
        // 5. The user console.
        if (!options.dedicated) {
            console.reset(new (std::nothrow) CUserConsole());
            if (!console || !console->Init(DefaultUserConsoleSetup())) {
                error = true;
                runLoop = false;
            } else if (services && services->grfx) {
                consoleText.reset(new (std::nothrow) CEngineConsoleText(*services->grfx));
                if (consoleText && consoleText->Load())
                    console->SetTextOutput(consoleText.get());
            }
        }
        // 6-8. Profiles.
        if (runLoop && !LoadAndSelectProfiles(log, options)) {
            error = true;
            runLoop = false;
        }
        // 10. The dedicated server's or "-Host" match.
        if (runLoop && options.dedicated) {
            std::vector<char> argument = Writable(line);
            if (!ExecuteCommand(CmdMatchHost, argument.data())) {
                if (CHunterEngine::HasMatchStarters()) {
                    runLoop = false;
                } else {
                    if (log)
                        log->Warning(
                            "*** This program cannot host matches yet: the dedicated "
                            "server runs its window without a match.");
                    runLoop = OpenDedicatedWindowWithoutMatch() != 0;
                }
            }
        } else if (runLoop && options.host) {
            if (CPlayerProfile* profile = GetSelectedProfile())
                profile->matchParameters.SetValue(kParamDedicatedServer, 0);
            std::vector<char> argument = Writable(line);
            if (!ExecuteCommand(CmdMatchHost, argument.data()))
                runLoop = false;
        }
        // Without menus the shell joins the "-Connect:" server itself.
        if (runLoop && options.connect) {
            std::vector<char> address = Writable(options.connectAddress);
            ExecuteCommand(CmdConnect, address.data());
        }
        // 11.
        if (runLoop) {
            if (RunMainLoop()) {
                if (!error && settings && services)
                    settings->Save(kSettingsFile, services->disk);
                ShowTimedScreen("QR_DEMO.sss", 0.5f, 12.0f);
            } else {
                error = true;
            }
        }
    }

    // The exit sequence.
    if (savedMixerVolume >= 0.0f && mainWindow && !IsDedicatedWindowOpen())
        MixerSetVolume(savedMixerVolume);
    ExecuteCommand(CmdSaveProfiles, nullptr);
    console.reset();
    consoleText.reset();
    CloseDedicatedServerWindow();
    mainWindow = false;
    ShutdownApplication();
    CoUninitialize();
    if (error)
        OfferLog();
    return 0;
}

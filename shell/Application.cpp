#include "shell/Application.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/MachineSettings.h"
#include "common/ProgramContext.h"
#include "common/SafeFile.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "engine/render/SceneRenderer.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UiDraw2D.h"
#include "gui/UiSoundSink.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/MatchParameters.h"
#include "match/RemoteNetworkPeer.h"
#include "platform/Com.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"
#include "platform/Registry.h"
#include "platform/ShellExecute.h"
#include "screens/GameEventListener.h"
#include "screens/ScreenOps.h"
#include "screens/UIManager.h"
#include "shell/ConsoleText.h"
#include "shell/DedicatedWindow.h"
#include "shell/GameCommands.h"
#include "shell/GameLoadingListener.h"
#include "shell/HostAutoStart.h"
#include "shell/MouseCapture.h"
#include "shell/PlayerProfile.h"
#include "shell/RunFolder.h"
#include "shell/ServerListHooks.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "shell/ShellReportedMatch.h"
#include "shell/ShellScreenServices.h"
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
// offered, the last offered mode not above it (width, height and bits) takes its
// place.
void ValidateSettingsVideoMode(int32_t* values) {
    int w = values[SettingVideoHRes], h = values[SettingVideoVRes], bits = values[SettingVideoBits];
    if (ValidateVideoMode(&w, &h, &bits)) {
        values[SettingVideoHRes] = w;
        values[SettingVideoVRes] = h;
        values[SettingVideoBits] = bits;
    }
}

// The front-end options of the engine: the environment's, then the command line's.
// Standard input is read whether it is a terminal, a pipe or a file, unless
// "-TerminalInput:0" (or the environment) turns it off: a scripted run's lines
// run like typed ones, and the end of a pipe or file only stops the reading.
// A player's copy asks for a window unless "-Headless"; the engine opens it
// when a display is there.
void SetUpFrontEnd(const StartupOptions& given) {
    tagFrontEndOptions options = GetFrontEndOptions();
    options.window = given.headless || given.dedicated ? 0 : 1;
    options.windowed = given.windowed ? 1 : 0;
    if (!given.inputScript.empty())
        options.inputScript = given.inputScript;
    if (given.terminalInput != -1)
        options.terminal = given.terminalInput;
    if (options.terminal == -1)
        options.terminal = 1;
    SetFrontEndOptions(options);
}

// "-Seed:" and "-FrameStep:": the program's generators start from the given seed
// instead of the clock, and the engine clock moves by fixed steps, so that a run
// with the same input repeats itself.
void SetUpRepeatableRun(const StartupOptions& options) {
    if (options.seeded) {
        Program().random.SetSeed(options.seed);
        Program().secondRandom.SetSeed(options.seed);
    }
    SetClockStep(options.frameStep);
}

void LogRepeatableRun(CLog& log, const StartupOptions& options) {
    if (options.seeded)
        log.Normal("*** Random numbers seeded with %d.", static_cast<int>(options.seed));
    if (options.frameStep > 0.0)
        log.Normal("*** The clock moves by steps of %g seconds.", options.frameStep);
}

// An error that ends start-up: written on standard error, where a failing
// program is read, and logged (without the echo a player's copy gives its log on
// the terminal, which would show the line twice).
void ReportStartupError(CLog* log, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (log == nullptr)
        return;
    log->Lock();
    FILE* echo = log->GetEcho();
    log->SetEcho(nullptr);
    log->Error("%s", text.c_str());
    log->SetEcho(echo);
    log->Unlock();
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

// The player profiles ("Player" made when there is none) and the selected one,
// which "-Name:" may change.
bool LoadAndSelectProfiles(CLog* log, const StartupOptions& options) {
    // From here on the exit sequence saves the profiles.
    Shell().profilesLoaded = true;
    ExecuteCommand(CmdLoadProfiles, nullptr);
    if (GetPlayerProfiles().empty()) {
        char name[] = "Player";
        if (ExecuteCommand(CmdNewProfile, name) && log)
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
        } else if (log) {
            log->Warning("No player profile named \"%s\" for option \"-Name:\": \"%s\" stays selected.",
                         options.name.c_str(), selected->playerName.c_str());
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

// ---- the shell's state

CGameSettings* GetGameSettings() {
    return Shell().settings.get();
}
CUserConsole* GetUserConsole() {
    return Shell().console.get();
}
void SetHostRequest(int on) {
    Shell().hostRequest = on ? 1 : 0;
}
int IsHostRequested() {
    return Shell().hostRequest;
}

int RegisterServerListPath(const char* path) {
    if (path == nullptr || *path == '\0')
        return 0;
    return Registry::SetString(kServerListKey, kServerListValue, path) ? 1 : 0;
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
        // ... then to the interface, unless the user console takes the keys.
        UIManager* ui = Shell().ui.get();
        CUserConsole* console = GetUserConsole();
        if (ui && !(console && console->IsOpen()))
            ui->QueueInput(message);
    }
}

// ---- start-up steps

namespace {

// How the settings were chosen: the file, a preset given on the command line, or
// the machine's probe (with what it found).
struct SettingsChoice {
    bool probed = false;
    int memoryMB = 0, cpuMHz = 0, videoMB = 0, shaders = 0;
    int preset = PresetMedium;
};

// The settings: the file when it can be read; a preset given on the command line
// wins over it; without either the machine's probe picks the preset.
SettingsChoice ChooseSettings(CGameSettings& settings, int preset) {
    ShellContext& shell = Shell();
    CDisk baseDisk("");
    // What a save that was stopped left behind is of no use: the file it was to
    // replace is whole.
    baseDisk.Delete(TemporaryPathOf(kSettingsFileFromBase).c_str());
    shell.settingsLoaded = settings.Load(kSettingsFileFromBase, &baseDisk) != 0;
    if (!shell.settingsLoaded || preset != PresetNone)
        settings.SetPreset(preset != PresetNone ? preset : PresetMedium, 1);
    SettingsChoice choice;
    if (preset == PresetNone && !shell.settingsLoaded) {
        choice.memoryMB = ProbeSystemMemoryMB();
        choice.cpuMHz = ProbeCpuMHz();
        choice.videoMB = ProbeVideoMemoryMB();
        choice.shaders = ProbePixelShaders();
        choice.preset = ChooseAutoPreset(choice.videoMB, choice.memoryMB, choice.shaders,
                                         choice.cpuMHz);
        settings.SetPreset(choice.preset, 1);
        choice.probed = true;
    }
    return choice;
}

void LogSettingsChoice(CLog& log, const SettingsChoice& choice, int preset) {
    const std::string& fileError = Shell().settings->GetFileError();
    if (!fileError.empty())
        log.Warning("Settings file \"%s\" could not be read (%s).", kSettingsFile,
                    fileError.c_str());
    for (const std::string& warning : Shell().settings->GetValueWarnings())
        log.Warning("Settings file \"%s\": %s.", kSettingsFile, warning.c_str());
    if (choice.probed) {
        log.Normal("*** AUTO-DETECTING MACHINE SETTINGS:");
        log.Normal("  System Memory = %dmb", choice.memoryMB);
        log.Normal("  CPU Mhz       = ~%dmhz", choice.cpuMHz);
        log.Normal("  Video Memory  = %dmb", choice.videoMB);
        log.Normal("  Has Shaders   = %s", choice.shaders ? "YES" : "NO");
    }
    if (preset != PresetNone)
        log.Warning("Settings file manually set by user as %s settings.", GetPresetName(preset));
    else if (choice.probed && !fileError.empty())
        log.Warning("Auto-detected settings for your machine as %s.", GetPresetName(choice.preset));
    else if (choice.probed)
        log.Warning("Settings file not found. Auto-detected settings for your machine as %s.",
                    GetPresetName(choice.preset));
}

// What went wrong before the log existed: the log file itself, the registry
// file, option values that fell back to their defaults.
void LogEarlyProblems(CLog& log) {
    const ShellContext& shell = Shell();
    if (!log.GetFileError().empty())
        log.Error("%s", log.GetFileError().c_str());
    if (!shell.registryError.empty())
        log.Error("Could not register the game for the server list: %s.",
                  shell.registryError.c_str());
    for (const std::string& warning : shell.options.warnings) log.Warning("%s", warning.c_str());
}

// An input script asked for that the engine's front-end could not load ends
// start-up rather than leaving the game idle without its input; so does
// "-InputScript:" naming no file.
bool CheckInputScript(CServices& services) {
    const StartupOptions& options = Shell().options;
    const std::string& script = options.inputScript;
    if (options.inputScriptGiven && script.empty()) {
        ReportStartupError(services.log,
                           "Could not use the input script \"\": \"-InputScript:\" "
                           "names no file. Start-up ends here.");
        return false;
    }
    if (script.empty() || services.input == nullptr ||
        services.input->GetFrontEnd().ScriptLoaded())
        return true;
    const std::string& why = services.input->GetFrontEnd().ScriptError();
    ReportStartupError(services.log, "Could not use the input script \"" + script + "\": " +
                                         (why.empty() ? "it was not loaded" : why) +
                                         ". Start-up ends here.");
    return false;
}

// The engine, built from the settings' video mode; its handle and services are
// published in the program context. Null when it could not be made.
CZelvo* CreateEngine(CGameSettings& settings, int debugLog, bool dedicated) {
    ValidateSettingsVideoMode(settings.GetValues());
    tagSetupData setup;
    BuildSetupData(&setup, settings.GetValues(), 1);
    CZelvo* engine = CreateZelvo(kTitle, "Game", nullptr, nullptr, PumpWindowMessages,
                                 dedicated ? 1 : 0, &setup);
    if (engine == nullptr) {
        std::fprintf(stderr, "Could not create the engine.\n");
        return nullptr;
    }
    SetEngineHandle(engine);
    SetEngineServices(engine->GetServices());
    CLog* log = engine->GetServices()->log;
    log->SetOutputMode(LogOutputMode(debugLog != 0));
    // A player's copy shows its log on the terminal; a dedicated server's window
    // writes the log lines itself.
    if (!dedicated)
        log->SetEcho(stdout);
    Shell().mainWindow = !dedicated;
    return engine;
}

// A black screen while the game data loads.
void ClearScreenWhileLoading(CServices& services) {
    if (services.grfx == nullptr)
        return;
    for (int i = 0; i < 3; ++i) {
        services.grfx->FillScreen(1, 1, 0, 0, 0);
        services.grfx->ShowVirtualScreen();
    }
}

// The match controller: made, given the settings (a player's copy takes over the
// system mixer first) and set up, which publishes it in the program context.
bool CreateMatchController(CZelvo* engine, bool dedicated) {
    ShellContext& shell = Shell();
    shell.match = std::make_unique<CHunterEngine>();
    shell.networkPeers = std::make_unique<CNetworkPeerMaker>();
    shell.itemMaker = std::make_unique<CItemMaker>();
    shell.settingsAndMusic =
        std::make_unique<CSettingsAndMusic>(engine->GetServices(), shell.match.get());
    shell.match->SetAppliedSettings(&shell.settingsAndMusic->Applier());
    shell.match->SetNetworkPeerFactory(shell.networkPeers.get());
    shell.match->SetItemFactory(shell.itemMaker.get());
    if (!dedicated) {
        shell.savedMixerVolume = TakeOverMixerVolume(*shell.settings, shell.settingsLoaded ? 1 : 0);
        shell.settingsAndMusic->ApplySettings(*shell.settings, nullptr);
    }
    NetworkSettings network;
    InitNetworkSettings(&network);
    network.port = shell.options.networkPort != 0 ? shell.options.networkPort : 23457;
    return shell.match->Setup(engine, kTitle, kVersion, network) != 0;
}

// The interface of a player's copy: the root screen-script reader, the 2D
// drawing object, the interface's sound sink and the UI manager, which parses
// the language's screen scripts, then the blank screen.
bool CreateInterface(CServices& services) {
    ShellContext& shell = Shell();
    shell.screenServices = std::make_unique<CShellScreenServices>();
    auto reader = std::make_unique<ScreenScriptReader>(services.disk);
    auto draw = std::make_unique<UiDraw2D>(services.grfx, services.engine);
    auto sounds = std::make_unique<UiSoundSink>(services.sndfx, services.engine);
    shell.ui = std::make_unique<UIManager>(std::move(draw), std::move(sounds), std::move(reader),
                                           GetScreenScriptPath(nullptr),
                                           shell.screenServices.get());
    SetUIManager(shell.ui.get());
    shell.ui->RequestScreen(kScreenBlank);
    return shell.ui->Update(0) != 0;
}

}  // namespace

int InitApplication(int debugLog, int /*packFlag*/, int preset) {
    ShellContext& shell = Shell();
    const bool dedicated = shell.options.dedicated;
    shell.settings = std::make_unique<CShellGameSettings>();
    const SettingsChoice choice = ChooseSettings(*shell.settings, preset);
    CZelvo* engine = CreateEngine(*shell.settings, debugLog, dedicated);
    if (engine == nullptr)
        return 0;
    CServices* services = engine->GetServices();
    CLog* log = services->log;
    LogBanner(*log, services->engine->GetVersion());
    LogEarlyProblems(*log);
    LogRepeatableRun(*log, Shell().options);
    LogSettingsChoice(*log, choice, preset);
    if (!CheckInputScript(*services))
        return 0;
    if (!dedicated)
        ClearScreenWhileLoading(*services);
    services->disk->LoadPacks(".");
    if (!CreateMatchController(engine, dedicated))
        return 0;
    shell.loadingListener = std::make_unique<CGameLoadingListener>();
    if (!dedicated && !CreateInterface(*services))
        return 0;
    if (!dedicated && ShowTimedScreen("QR_Olvex.sss", 0.5f, 4.0f))
        ShowTimedScreen("QR_Fernwick.sss", 0.5f, 4.0f);
    if (dedicated)
        shell.eventListener = std::make_unique<CShellEventListener>();
    else
        shell.eventListener = std::make_unique<CGameEventListener>();
    shell.reportedMatch = std::make_unique<CShellReportedMatch>();
    LoadLanguage(GetLanguageName());
    if (!shell.match->Init(kProductTag, nullptr)) {
        ReportStartupError(log, "Error while loading initial game data!");
        return 0;
    }
    return 1;
}

void ShutdownApplication() {
    ShellContext& shell = Shell();
    shell.settings.reset();
    shell.match.reset();
    // The music stops at once with the controller.
    shell.settingsAndMusic.reset();
    shell.eventListener.reset();
    shell.reportedMatch.reset();
    shell.loadingListener.reset();
    SetUIManager(nullptr);
    shell.ui.reset();
    shell.screenServices.reset();
    ReleaseLanguage();
    if (CZelvo* engine = GetEngineHandle()) {
        if (CLog* log = engine->GetServices()->log)
            log->SetEcho(nullptr);
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(engine);
    }
    shell.mainWindow = false;
}

// ---- the life of the program

namespace {

// What comes before the engine: COM, the server-list path, the options, the
// language and the engine's front-end.
void StartProcess(const std::string& line) {
    ShellContext& shell = Shell();
    SetQuitFlag(0);
    shell.hostRequest = 0;
    shell.savedMixerVolume = -1.0f;
    SetHostCountdown(kHostAutoStartInitial);
    shell.screenshotKey = CScreenshotKey();
    CoInitializeEx(nullptr, 0);
    shell.registryError.clear();
    shell.profilesLoaded = false;
    char programPath[260];
    if (GetModuleFileNameA(nullptr, programPath, sizeof programPath) &&
        !RegisterServerListPath(programPath))
        shell.registryError = Registry::LastError();
    shell.options = ParseStartupOptions(line.c_str());
    SetLanguageName(shell.options.language.c_str());
    SetUpFrontEnd(shell.options);
    SetUpRepeatableRun(shell.options);
    // "-Render": the engine draws the 3D scenes under the interface.
    if (shell.options.render)
        SetRenderOptions({true});
}

// The user console of a player's copy, with the engine's text output when the
// graphics can give one. False when the console could not be made.
bool CreateUserConsole(CServices* services) {
    ShellContext& shell = Shell();
    shell.console = std::make_unique<CUserConsole>();
    if (!shell.console->Init(DefaultUserConsoleSetup()))
        return false;
    if (services && services->grfx) {
        shell.consoleText = std::make_unique<CEngineConsoleText>(*services->grfx);
        if (shell.consoleText->Load())
            shell.console->SetTextOutput(shell.consoleText.get());
    }
    return true;
}

// The match a dedicated server or "-Host" starts with. False when start-up ends
// here (the main loop does not run); the failed command has said why.
bool StartHostedMatch(const std::string& line) {
    const StartupOptions& options = Shell().options;
    if (!options.dedicated && !options.host)
        return true;
    if (options.host && !options.dedicated)
        if (CPlayerProfile* profile = GetSelectedProfile())
            profile->matchParameters.SetValue(kParamDedicatedServer, 0);
    std::vector<char> argument = Writable(line);
    return ExecuteCommand(CmdMatchHost, argument.data()) != 0;
}

// How the life of the program ended: a normal end, a start-up that stopped
// without an error box (a match that could not be hosted), or an error.
enum class Outcome { Ran, Stopped, Failed };

// The main loop; after a normal end the settings file and the closing screen.
Outcome RunGame(CServices* services) {
    ShellContext& shell = Shell();
    if (!RunMainLoop())
        return Outcome::Failed;
    if (shell.settings && services && !shell.settings->Save(kSettingsFile, services->disk) &&
        services->log)
        services->log->Error("Could not save the settings file \"%s\" (%s).", kSettingsFile,
                             shell.settings->GetFileError().c_str());
    ShowTimedScreen("QR_DEMO.sss", 0.5f, 12.0f);
    return Outcome::Ran;
}

// Everything after the engine is up: console, profiles, the starting match, the
// main loop.
Outcome RunStartedGame(const std::string& line) {
    ShellContext& shell = Shell();
    CServices* services = GetEngineServices();
    CLog* log = services ? services->log : nullptr;
    if (!shell.options.dedicated && !CreateUserConsole(services))
        return Outcome::Failed;
    if (!LoadAndSelectProfiles(log, shell.options))
        return Outcome::Failed;
    if (shell.ui)
        shell.ui->RequestScreen(kScreenMainMenu);
    if (!StartHostedMatch(line))
        return Outcome::Stopped;
    // The interface joins the "-Connect:" server once its resources are
    // preloaded; without one the shell joins it itself.
    if (shell.options.connect && shell.ui) {
        shell.connectPending = true;
    } else if (shell.options.connect) {
        std::vector<char> address = Writable(shell.options.connectAddress);
        ExecuteCommand(CmdConnect, address.data());
    }
    return RunGame(services);
}

// Always run at the end: the mixer given back, the profiles saved, the globals
// deleted, the engine destroyed, and after an error the offer to view the log.
void RunExitSequence(bool error) {
    ShellContext& shell = Shell();
    if (shell.savedMixerVolume >= 0.0f && shell.mainWindow && !IsDedicatedWindowOpen())
        MixerSetVolume(shell.savedMixerVolume);
    if (shell.profilesLoaded)
        ExecuteCommand(CmdSaveProfiles, nullptr);
    shell.console.reset();
    shell.consoleText.reset();
    ShutdownServerList();
    CloseDedicatedServerWindow();
    // The pointer shows again before the window goes.
    ReleaseMouseCapture();
    shell.mainWindow = false;
    ShutdownApplication();
    CoUninitialize();
    SetClockStep(0.0);
    if (error)
        OfferLog();
}

}  // namespace

int QuarrowMain(const char* commandLine) {
    const std::string line = commandLine ? commandLine : "";
    // Before anything is written: the run folder must hold Game/ and be free.
    CRunFolder runFolder;
    std::string problem;
    if (!runFolder.Claim(PathResolver::GetBaseFolder(), &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    StartProcess(line);
    Outcome outcome = Outcome::Failed;
    if (InitApplication(Shell().options.logDebugs ? 1 : 0, 1, Shell().options.preset))
        outcome = RunStartedGame(line);
    RunExitSequence(outcome == Outcome::Failed);
    return outcome == Outcome::Ran ? 0 : 1;
}

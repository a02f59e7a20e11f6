#pragma once
// The program context: the state the whole program shares, in one place. Start-up
// fills it (the engine and its services, the match controller, the language),
// the main loop and the commands read and change it (the quit flag), shutdown
// empties it again; tests set what they need around a temporary engine.
//
// Every layer from common/ up reaches it through Program() or through the
// accessors below, which read and write the same fields. The shell's own state
// (settings, console, profiles, ...) is in shell/ShellContext.h; HACKING.md lists
// both under "Program context".
#include <memory>
#include <string>

#include "common/Random.h"
#include "engine/core/Log.h"

class CZelvo;
struct CServices;
class CEngineInterface;
class CLog;
class CDisk;
class CGrfx;
class CSndfx;
class CInput;
class CIndexedText;
class CHunterEngine;
class CAgentContext;
class UIManager;
class CLoadingListener;

struct ProgramContext {
    ProgramContext();
    ~ProgramContext();

    // The engine handle made by CreateZelvo and its services block; null before
    // start-up makes them and after DestroyZelvo.
    CZelvo* engine = nullptr;
    CServices* services = nullptr;
    // The one match controller; set by its Setup, cleared by its Release.
    CHunterEngine* match = nullptr;
    // What the agents use of the running match (agents/AgentContext.h); published
    // while a match runs.
    CAgentContext* agents = nullptr;
    // The interface's UI manager (screens/UIManager.h); set by start-up in a
    // player's copy, null in a dedicated server and after shutdown.
    UIManager* ui = nullptr;
    // The loading listener a level's terrain load passes the engine's progress
    // to (data/LoadingListener.h); set only while the terrain loads.
    CLoadingListener* levelLoadListener = nullptr;
    // The main loop's quit flag: 0 at start, 1 once a quit condition was met.
    int quit = 0;
    // The language chosen at start-up ("English" or "Portuguese").
    char language[260] = "English";
    // The language's texts and the disk they were read through (Localization).
    std::unique_ptr<CIndexedText> languageTexts;
    CDisk* languageTextsDisk = nullptr;
    // The random generators: the game's, a second one, and one that always
    // starts from the default seed.
    CRandom random;
    CRandom secondRandom;
    CRandom fixedRandom{CRandom::kDefaultSeed};
};

ProgramContext& Program();

// The engine handle; null before CreateZelvo and after DestroyZelvo.
CZelvo* GetEngineHandle();
void SetEngineHandle(CZelvo* engine);

// The services block of the engine handle; null until published.
CServices* GetEngineServices();
void SetEngineServices(CServices* services);

// Members of the published services block; each null when there is no block or
// the block lacks it.
CEngineInterface* GetEngineInterface();
CLog* GetGameLog();
// Writes text as one error line to the game log, when there is one (the text is
// data, never a format).
void LogGameError(const char* text);
inline void LogGameError(const std::string& text) {
    LogGameError(text.c_str());
}
// One error line made of a format and its arguments, as CLog::Error writes it
// (the compiler checks the arguments against the format; they are data).
void LogGameErrorFormat(const char* format, ...) QR_PRINTF(1, 2);
// The same as one debug line, and as one normal line.
void LogGameDebug(const char* text);
void LogGameNormal(const char* text);
CDisk* GetGameDisk();
CGrfx* GetGameGrfx();
CSndfx* GetGameSndfx();
CInput* GetGameInput();

// The main loop's quit flag.
int IsQuitRequested();
void SetQuitFlag(int on);

// The language name, at most 259 characters.
const char* GetLanguageName();
void SetLanguageName(const char* name);

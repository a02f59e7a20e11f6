#pragma once
// The program-wide handles of the shell: the engine handle, the engine's services
// block (published by the match controller's setup), the main loop's quit flag and
// the language name. Each is reached through one accessor; start-up sets them and
// clears them again at shutdown, tests set them around a temporary engine.
class CZelvo;
struct CServices;
class CEngineInterface;
class CLog;
class CDisk;
class CGrfx;
class CSndfx;
class CInput;

// The engine handle made by CreateZelvo; null before it and after DestroyZelvo.
CZelvo* GetEngineHandle();
void SetEngineHandle(CZelvo* engine);

// The services block of the engine handle; null until published.
CServices* GetEngineServices();
void SetEngineServices(CServices* services);

// Members of the published services block; each null when there is no block or
// the block lacks it.
CEngineInterface* GetEngineInterface();
CLog* GetGameLog();
CDisk* GetGameDisk();
CGrfx* GetGameGrfx();
CSndfx* GetGameSndfx();
CInput* GetGameInput();

// The main loop's quit flag: 0 at start, set to 1 by the quit conditions.
int IsQuitRequested();
void SetQuitFlag(int on);

// The language chosen at start-up ("English" or "Portuguese"), at most 259 characters.
const char* GetLanguageName();
void SetLanguageName(const char* name);

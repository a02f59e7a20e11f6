#pragma once
// The program's frame: start-up, the main loop and shutdown.
//
// QuarrowMain runs the whole life of the game on one thread: COM, the server-list
// path in the registry, the command-line options, InitApplication (engine, settings,
// banner, match controller, language texts, the game data), the user console (not
// on a dedicated server), the player profiles (a default "Player" when there is
// none) and their selection, the dedicated server's or "-Host" match, then
// RunMainLoop until the quit flag is set; then the settings file and the closing
// screen after a normal end, and always the exit sequence (profiles saved, globals
// deleted, engine destroyed, and after a failure the offer to view the log).
//
// Without menus (a program built without the UI manager, and every dedicated
// server) the start-up goes on as a dedicated server does where it can: no
// screens are requested or shown, no window messages go to a UI, and "-Connect:"
// is carried out by the shell itself once start-up is done. Lines typed on the
// terminal run through ExecuteConsoleLine, the same path as the console's Enter.
class CGameSettings;
class CUserConsole;

// The process entry (WinMain): after its own clean-up, answers 0 after a normal
// end and 1 when start-up failed (no game data, no engine, an unusable input
// script, a "-Host" or dedicated match that could not be started) or the main
// loop ended with an error.
int QuarrowMain(const char* commandLine);

// Brings up the engine and the globals (see above); 1 on success, 0 on failure.
// preset: 0-3, or 4 for none.
int InitApplication(int debugLog, int packFlag, int preset);
// Frames until the quit flag is set; 1 for a normal end, 0 when the engine's
// end-of-loop call reports an error.
int RunMainLoop();
// Deletes the globals (settings, match controller, loading listener) and destroys
// the engine.
void ShutdownApplication();
// The window-message pump given to the engine: takes every queued message, applies
// it to the engine's input, and passes a quit message on to the engine handle.
void PumpWindowMessages();

// Writes the program file's path as "qrwoned" under "SOFTWARE\Listwell\games" for
// the server-list service; a failure is ignored (answers 0).
int RegisterServerListPath(const char* path);
// The server-list error callback: logs the localized "[Listwell_Error_%d]" of the
// code as a warning and, with an interface, shows it in the box
// "QR_ListwellError.sss".
void ShowServerListError(int code);
// The per-frame pump of the servers found by a search.
void PollFoundServers();

// The host screens' request for a hosted match: the main loop runs MatchHost once.
void SetHostRequest(int on);
int IsHostRequested();

// The program's settings and console (null when absent).
CGameSettings* GetGameSettings();
CUserConsole* GetUserConsole();

#pragma once
// The numbered game commands: the one control surface of the game. The console
// turns typed lines into command numbers (ExecuteConsoleLine), the screens call
// ExecuteCommand with numbers directly, and the shell runs a few at start-up and
// exit. Every command answers with log lines that begin with ">>> " (success at
// normal level, refusals at error level) and returns 1 for success, 0 for failure.
// The numbers below are the callers' names for the commands; the one table in
// GameCommands.cpp gives each its console name and its handler.

enum GameCommand : int {
    CmdQuit = 0,
    CmdChat = 1,  // no name: reached by number or by console text without a slash
    CmdHelp = 2,
    CmdLoadProfiles = 3,
    CmdNewProfile = 4,
    CmdSaveProfiles = 5,
    CmdDelProfile = 6,
    CmdListProfiles = 7,
    CmdSelProfile = 8,
    CmdMatchSingle = 9,
    CmdMatchHost = 10,
    CmdSearchStart = 11,
    CmdSearchStop = 12,
    CmdConnect = 13,
    CmdMatchFinish = 14,
    CmdInitGame = 15,
    CmdFinishGame = 16,
    CmdSpectate = 17,
    CmdEnterGame = 18,
    CmdListResources = 19,
    CmdRecStart = 20,
    CmdRecStop = 21,
    CmdRecCancel = 22,
    CmdPlayback = 23,
    CmdCallvote = 24,
    CmdYes = 25,
    CmdNo = 26,
    CmdChangeMap = 27,
    CmdTimeLimit = 28,
    CmdGameType = 29,
    CmdKick = 30,
    CmdBan = 31,
    CmdUnkickAll = 32,
    CmdUnbanAll = 33,
    CmdListPlayers = 34,
    CmdWildlifeMode = 35,
    CmdSuperGPS = 36,
    CmdNoFearAnimals = 37,
    GameCommandCount = 38,
};

// The name of command `number`; null for the chat line (1) and outside 0-37.
const char* GetGameCommandName(int number);
// The first command (in number order) named `name` without regard to case; -1 when none.
int FindGameCommand(const char* name);

// Runs command `number` with `argument` (null for none; an empty string is an
// argument). Answers 0 without logging while the engine handle, the engine
// interface or the match controller does not exist. A number outside 0-37 logs
// the error ">>> Command not implemented!!!" and answers 1. Commands that split
// their argument write terminators into it: pass a buffer you own.
int ExecuteCommand(int number, char* argument);

// Shows a chat or notification line: nothing for a null text; otherwise the text
// is written to the log at normal level as plain text (never as a format) and,
// while the in-game screen is up, added to its message lines in the colour (red,
// green, blue; null for the default colour).
void PrintChatMessage(const char* text, const unsigned char* rgb);

// The decimal number at the start of `text`: blanks skipped, an optional sign,
// then digits; no digits reads 0. A number beyond the 32-bit range saturates at
// its bound instead of overflowing.
int ReadDecimalSaturated(const char* text);

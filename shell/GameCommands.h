#pragma once
// The numbered game commands: the one control surface of the game. The console
// turns typed lines into command numbers (ExecuteConsoleLine), the screens call
// ExecuteCommand through their seam (CShellServices), and the shell runs a few at
// start-up and exit. Every command answers with log lines that begin with ">>> " (success at
// normal level, refusals at error level) and returns 1 for success, 0 for failure.
// The numbers are screens/GameCommand.h's (the list the screens share); the one
// table in GameCommands.cpp gives each its console name and its handler.
#include "screens/GameCommand.h"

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

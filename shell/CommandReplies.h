#pragma once
// Replies shared by the game commands: log helpers and the fixed refusal texts
// that several commands give. Every refusal is logged at error level and answers 0.
#include "engine/core/Log.h"  // QR_PRINTF

void CommandReplyNormal(const char* format, ...) QR_PRINTF(1, 2);
void CommandReplyWarning(const char* format, ...) QR_PRINTF(1, 2);
void CommandReplyError(const char* format, ...) QR_PRINTF(1, 2);

// ">>> A match is currently running. Must call "\MatchFinish" to finish it first."
int RefuseMatchRunning();
// ">>> A game is not running at this moment."
int RefuseGameNotRunning();
// ">>> A game is currently running. Must call "\FinishGame" to finish it first."
int RefuseGameRunning();
// ">>> A match is not running at this moment."
int RefuseMatchNotRunning();
// ">>> No player profile selected!!!"
int RefuseNoProfile();
// ">>> Level "<name>" not found!!!"
int RefuseLevelNotFound(const char* name);
// ">>> A single-player or multiplayer host match must be running."
int RefuseNeedsSingleOrHostMatch();
// ">>> A multiplayer host match must be running."
int RefuseNeedsHostMatch();
// The vote commands (24-26) outside a host or client match: the dedicated-server
// texts in dedicated mode, else ">>> A multiplayer match must be running."
int RefuseVoteCommand(int command, int runMode);
// ">>> A single-player match must be running."
int RefuseNeedsSinglePlayerMatch();

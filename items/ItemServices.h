#pragma once
// What items read of the running match and the engine, each answer harmless when
// there is none: the log, the frame time and match clock of the agents' context,
// the engine's world and the level.
#include "common/Random.h"

class CLevelServices;
class CLog;
class CWorldServices;

// The game log, null without one.
CLog* ItemLog();
// Seconds of the current frame; 0 without a match.
float ItemFrameTime();
// The match clock in seconds; 0 without a match.
float ItemMatchClock();
// The engine's world (objects, queries, camera): the match's, else the published
// engine's; null without either.
CWorldServices* ItemWorld();
// The level of the running match; null without one.
CLevelServices* ItemLevel();
// The generator item effects draw from (the game's shared one).
CRandom& ItemRandom();

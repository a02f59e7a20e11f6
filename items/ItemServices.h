#pragma once
// What items read of the running match and the engine, each answer harmless when
// there is none: the log, the frame time and match clock of the agents' context,
// the engine's world and the level, the match's season, seed, parameters and
// cheats, and the globals profile.
#include <cstdint>

#include "common/Random.h"

class CGlobalsResource;
class CLevelServices;
class CLog;
class CMatchResource;
class CPlayableLevel;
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
// The same as the playable level of the world (terrain, trees, water, ground
// types, wind); null when the level is no playable level.
CPlayableLevel* ItemPlayableLevel();
// The generator item effects draw from (the game's shared one).
CRandom& ItemRandom();
// The match's run mode (2: a dedicated server, which has no view); 0 without a
// match.
int ItemRunMode();
// The season of the running game (0 Pre-Rut, 1 Rut, 2 Post-Rut); 0 without one.
int ItemSeason();
// The match's parameters record, null while there is no match agent.
const CMatchResource* ItemMatchParameters();
// The match's random seed (the record's default without a match agent).
uint32_t ItemMatchSeed();
// Whether the match controller has cheat n (0 "Super GPS") on; 0 without one.
int ItemCheatEnabled(int n);
// The globals profile of the running level, null without one.
const CGlobalsResource* ItemGlobals();

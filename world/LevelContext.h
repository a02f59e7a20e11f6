#pragma once
// What creating and running a playable level needs of the match and the engine.
// The match controller fills one when a game starts (run mode, the match
// parameters that shape the level, the globals profile, its settings) and hands
// it to CPlayableLevel::CreateLevel; the level keeps a copy.
#include <cstdint>

class CWorldServices;
class CSndfx;
class CGlobalsResource;
class CRandom;

struct CLevelContext {
    // The engine interface object (resources, levels, objects); required.
    CWorldServices* world = nullptr;
    // Sound for the level's own loops (windmills, weather); none when null.
    CSndfx* sound = nullptr;
    // The global variables profile; required.
    const CGlobalsResource* globals = nullptr;
    // Non-zero while a match agent exists: without one no level is created and the
    // view distance takes no match setting.
    int matchRunning = 0;
    // The match controller's run mode (2: dedicated server).
    int runMode = 6;
    // Match parameters, in percent.
    int treeDensityPercent = 100;
    int viewDistancePercent = 100;
    // Random draws of the level (hotspot timers); the shared generator when null.
    CRandom* random = nullptr;
    // The match controller's copy of the game settings (SettingsCount words, see
    // common/GameSettings.h), read again every frame so that a change shows at once;
    // null: the High preset's values.
    const int32_t* settings = nullptr;
};

// A settings word of the context (its High preset value without settings; 0 for an
// index outside the table).
int LevelSetting(const CLevelContext& context, int index);

#pragma once
// A trophy record of a species as the game-end tests need one: antlered (a buck)
// or not (a doe), the rest left at its defaults.
#include "agents/TrophyRecord.h"

inline TrophyRecord TrophyOf(const char* species, bool antlers = true) {
    TrophyRecord t;
    t.speciesName = species;
    t.hasAntlers = antlers ? 1 : 0;
    t.gender = antlers ? 0 : 1;
    return t;
}

#pragma once
// Map points: a place of the level as fractions of the level's map picture. U runs
// from the west edge (0) to the east edge (1); V from the north edge (0) to the
// south edge (1), so world Z falls as V grows: X = U x width - width / 2 and Z =
// (1 - V) x height - height / 2, the level's grid cells times their size giving
// width and height (the start point the player picks on the map uses the same).
#include "engine/core/Math.h"

class CPlayableLevel;

struct CMapPoint {
    float u = 0.0f;
    float v = 0.0f;
};

// The map point of a world position, held to the map (0..1 each way).
CMapPoint WorldToMapPoint(const CPlayableLevel& level, const vec3& position);

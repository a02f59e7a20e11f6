/*
 * Converts a world position to fractions of the level's map picture, using the grid's cell count
 * times the cell size as the level's width and height.
 */
#include "items/MapPoint.h"

#include <algorithm>
#include <cmath>

#include "world/PlayableLevel.h"

namespace {

float Width(const CPlayableLevel& level) {
    return static_cast<float>(level.GetGridWidth()) * level.GetCellSize();
}

float Height(const CPlayableLevel& level) {
    return static_cast<float>(level.GetGridHeight()) * level.GetCellSize();
}

}  // namespace

CMapPoint WorldToMapPoint(const CPlayableLevel& level, const vec3& position) {
    CMapPoint p;
    const float w = Width(level), h = Height(level);
    // A zero, negative or NaN size, or a non-finite X or Z, returns the point (0, 0).
    if (!(w > 0.0f) || !(h > 0.0f) || !(std::isfinite(position.x) && std::isfinite(position.z)))
        return p;
    // For example, with width 1000, X 250 gives (250 + 500) / 1000 = 0.75; with height 1000, Z 250
    // gives V = 1 - 0.75 = 0.25.
    p.u = std::clamp((position.x + 0.5f * w) / w, 0.0f, 1.0f);
    p.v = std::clamp(1.0f - (position.z + 0.5f * h) / h, 0.0f, 1.0f);
    return p;
}

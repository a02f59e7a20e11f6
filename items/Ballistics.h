#pragma once
// The arithmetic of a shot, apart from the world it flies through: a weapon's
// energy and penetration curves, the straight segments that follow its drop
// curve, the random turn of each pellet, and the point where a shot meets water.
//
// Curves are lists of (distance in metres, value) points in profile order. The
// drop curve's values are tenths of a world unit (10 world units a metre).
#include <utility>
#include <vector>

#include "agents/AgentContext.h"
#include "engine/core/Math.h"

namespace ballistics {

using Points = std::vector<std::pair<float, float>>;

// Distances below this many metres are read as this distance: the curves grow as
// 1/d in front of their first point, and a shot from point blank must not answer
// an infinite value.
inline constexpr float kMinCurveDistance = 1.0f;
// World units a metre.
inline constexpr float kUnitsPerMetre = kWorldUnitsPerMetre;

// The value of an energy or penetration curve at a distance, divided among the
// pellets (shotsPerFire 0 counts as 1): 0 for an empty curve; in front of the first
// point that point's value scaled by first distance / d; between two points the
// straight line between them; past the last point its value scaled by last
// distance / d.
float CurveAtDistance(const Points& curve, float distance, int shotsPerFire);

// The end of drop segment `index` of a pellet from origin along the unit direction
// dir, for a shot of `range` world units: false when the curve yields no segment
// of that index. An empty curve yields one segment, straight to the range.
bool DropSegmentEnd(const Points& drop, int index, float range, const vec3& origin, const vec3& dir,
                    vec3* end);

// The direction of one pellet: dir turned, in its own frame, by the pitch
// r3 x spread + aimUp, the yaw r2 x spread and the roll r1 x spread (degrees;
// r1..r3 in [-1, 1)). A positive pitch lifts the shot.
vec3 PelletDirection(const vec3& dir, float r1, float r2, float r3, float spread, float aimUp);

// Where a shot segment from start to its impact crosses a water surface at
// height waterHeight: false when the impact lies above the surface (the shot
// never reached the water). The point lies on the segment, its height 0.1 under
// the surface; a segment that starts under water splashes at its start.
bool WaterSplashPoint(const vec3& start, const vec3& impact, float waterHeight, vec3* point);

}  // namespace ballistics

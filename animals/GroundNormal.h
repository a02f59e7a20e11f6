#pragma once
// The ground normal an animal's body leans to: the kept normal turns toward the
// ground's at (angle x 6 + 5) degrees a second, so a small tilt settles slowly
// and a large one quickly. A target without a direction (zero length, not a
// number) or no angle between the two leaves the kept normal as it is, so the
// animal keeps its orientation instead of taking a broken one.
#include "engine/core/Math.h"

// The kept normal after `seconds` of turning toward `target`; a kept normal
// without a direction is replaced by the target's (or straight up).
vec3 TurnGroundNormal(const vec3& kept, const vec3& target, float seconds);
// v at unit length, or `fallback` when v has no direction or is not a number.
vec3 UnitOr(const vec3& v, const vec3& fallback);

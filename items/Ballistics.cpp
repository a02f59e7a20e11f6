/*
 * Evaluates a weapon's profile curves apart from the world it flies through. Energy and
 * penetration are read at a distance, the drop curve is turned into the ends of straight segments
 * along the aim, each pellet's direction is turned randomly, and the point where a segment meets
 * water is found. Each function works only on its arguments.
 */
#include "items/Ballistics.h"

#include <algorithm>
#include <cmath>

namespace ballistics {

float CurveAtDistance(const Points& curve, float distance, int shotsPerFire) {
    if (curve.empty())
        return 0.0f;
    const float k = 1.0f / static_cast<float>(shotsPerFire > 0 ? shotsPerFire : 1);
    // A distance under 1 metre, or NaN (the comparison fails for it), is read as 1 metre.
    const float d = distance >= kMinCurveDistance ? distance : kMinCurveDistance;  // NaN too
    for (size_t i = 0; i < curve.size(); ++i) {
        const auto& [x, value] = curve[i];
        // The loop looks for the first point lying farther than d; points at or before d are
        // skipped.
        if (!(x > d))
            continue;
        if (i == 0)
            return x / d * value * k;
        const auto& [x0, v0] = curve[i - 1];
        const float t = (d - x0) / (x - x0);  // x > d >= x0: no division by zero
        // Example: points (10, 200) and (20, 100) at d = 15 give t = 0.5 and a value of 150; with
        // 2 pellets that is 75.
        return (v0 + (value - v0) * t) * k;
    }
    const auto& [last, value] = curve.back();
    // Example: a last point (20, 100) at d = 40 gives 20 / 40 x 100 = 50.
    return last / d * value * k;
}

bool DropSegmentEnd(const Points& drop, int index, float range, const vec3& origin, const vec3& dir,
                    vec3* end) {
    if (drop.empty()) {
        if (index != 0)
            return false;
        *end = origin + dir * range;
        return true;
    }
    if (index < 0 || index >= static_cast<int>(drop.size()))
        return false;
    // The point's metres become world units along dir, and its tenths become the downward drop in
    // world units.
    float x = drop[static_cast<size_t>(index)].first * kUnitsPerMetre;
    float y = drop[static_cast<size_t>(index)].second * 0.1f;
    if (index == 0) {
        // A one-point curve with a range short of its point shortens the segment and scales the
        // drop in proportion: half the distance gives half the drop.
        if (drop.size() == 1 && range < x) {
            y = y * range / x;
            x = range;
        }
    } else if (range < x) {
        const float x0 = drop[static_cast<size_t>(index) - 1].first * kUnitsPerMetre;
        const float y0 = drop[static_cast<size_t>(index) - 1].second * 0.1f;
        // When the previous point already lies at or past the range, the shot ended in an earlier
        // segment and this index yields none.
        if (range <= x0)
            return false;
        y = y0 + (y - y0) * (range - x0) / (x - x0);
        x = range;
    }
    *end = origin + dir * x;
    // The drop only lowers the height; x is measured along dir, not along the ground.
    end->y -= y;
    return true;
}

vec3 PelletDirection(const vec3& dir, float r1, float r2, float r3, float spread, float aimUp) {
    mat3 frame, turn;
    CreateUVNFromVector(&frame, dir);
    AnglesDegToUVN(r3 * spread + aimUp, r2 * spread, r1 * spread, &turn);
    return Mat3Apply(frame, turn.n);
}

bool WaterSplashPoint(const vec3& start, const vec3& impact, float waterHeight, vec3* point) {
    if (!(impact.y <= waterHeight))
        return false;
    *point = impact;
    // A level segment skips the division and splashes at the impact itself.
    if (start.y != impact.y) {
        // t is the fraction of the way from start to impact at which the surface is crossed. The
        // clamp makes a start under water give t = 0, so the splash lands at the start.
        const float t = std::clamp((start.y - waterHeight) / (start.y - impact.y), 0.0f, 1.0f);
        *point = start + (impact - start) * t;
    }
    point->y = waterHeight - 0.1f;
    return true;
}

}  // namespace ballistics

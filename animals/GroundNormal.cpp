/*
 * Turns a kept ground normal toward a target normal at a rate that grows with the angle between
 * them, guarding each step against vectors that have no direction.
 */
#include "animals/GroundNormal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNormalRadToDeg = 57.29578f;

}  // namespace

vec3 UnitOr(const vec3& v, const vec3& fallback) {
    const float length = Vec3Length(v);
    // A length above 1e-6 that is finite is required, so NaN, infinite and near-zero vectors take
    // the fallback.
    return length > 1e-6f && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

vec3 TurnGroundNormal(const vec3& kept, const vec3& target, float seconds) {
    const vec3 up(0.0f, 1.0f, 0.0f);
    const vec3 from = UnitOr(kept, vec3());
    const vec3 to = UnitOr(target, vec3());
    if (Vec3Length(from) == 0.0f)
        return Vec3Length(to) > 0.0f ? to : up;
    if (Vec3Length(to) == 0.0f)
        return from;
    const float cosine = std::clamp(Vec3Dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kNormalRadToDeg;
    // The negated test also catches a NaN angle.
    if (!(angle > 0.0f) || !std::isfinite(seconds) || seconds <= 0.0f)
        return from;
    // For a 10 degree gap over 1/30 s, the rate is 10 x 6 + 5 = 65 degrees a second and t = (1/30)
    // x 65 / 10 ≈ 0.217 of the gap. The clamp lets a long step land on the target.
    const float t = std::clamp(seconds * (angle * 6.0f + 5.0f) / angle, 0.0f, 1.0f);
    return UnitOr(from * (1.0f - t) + to * t, from);
}

/*
 * Implements the angle, wrapped-value, table and line interpolation, segment clipping and cubic
 * Bezier helpers as free functions with no shared state. The angle helpers build on
 * AngleDifference. Its adjust mode shifts an angle by 360 so that a plain linear blend then takes
 * the short way, and LerpAngle and InterpolateAngleOnLine rely on that. ClipSegmentToRect feeds
 * four boundary tests through ClipTest, which narrows one shared entry/leave interval. Every
 * Bezier function goes through BezierPoint, which takes the end point before the second control.
 */
#include "common/Geometry.h"

#include <algorithm>
#include <cmath>

float WrapAngle360(float& angle) {
    // fmod keeps the sign of the dividend, so -30 stays -30 here and the next step turns it into
    // 330.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 itself, which is 0.
    if (angle >= 360.0f)
        angle = 0.0f;
    return angle;
}

float AngleDifference(float& a, float b, bool adjust) {
    const float d1 = std::fabs(a + 360.0f - b);
    const float d2 = std::fabs(a - b);
    const float d3 = std::fabs(a - 360.0f - b);
    // Example: a = 350, b = 10 gives d1 = 700, d2 = 340 and d3 = 20, so d3 wins and with adjust a
    // becomes -10, which is 20 degrees from b.
    if (d1 < d2 && d1 < d3) {
        if (adjust)
            a += 360.0f;
        return d1;
    }
    // The comparisons are strict, so a tie between d2 and d3 goes to d3, which also moves a when
    // adjusting.
    if (d2 < d3)
        return d2;
    if (adjust)
        a -= 360.0f;
    return d3;
}

float AngleDifference(float a, float b) {
    return AngleDifference(a, b, false);
}

float LerpAngle(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // a is a local copy, so the adjustment only affects the blend: a = 350, b = 10, t = 0.5 makes
    // a = -10 and answers 0.
    AngleDifference(a, b, true);
    return (1.0f - t) * a + t * b;
}

float ApproachValue(float value, float target, float factor) {
    if (value == target)
        return value;
    const float next = value + (target - value) * factor;
    // The clamp towards the target keeps factors above 1 from overshooting: value 0, target 10 and
    // factor 1.5 give 15, which is cut to 10.
    return value < target ? std::min(next, target) : std::max(next, target);
}

float HorizontalDistance(const vec3& p, const vec3& q) {
    const float dx = q.x - p.x, dz = q.z - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

float PlanarDistance(const vec3& p, const vec3& q, vec3* direction) {
    const float dx = q.x - p.x, dz = q.z - p.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A zero-length offset gives a zero direction instead of dividing by zero.
    if (direction)
        *direction = length > 0.0f ? vec3(dx / length, 0.0f, dz / length) : vec3();
    return length;
}

void MoveTowards2D(float& x, float& z, float targetX, float targetZ, float step) {
    const float dx = targetX - x, dz = targetZ - z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The negated test also returns on a NaN length, and a point already on the target stops here
    // too, leaving x and z unchanged.
    if (!(length > 0.0f))
        return;
    const float nx = x + dx / length * step;
    const float nz = z + dz / length * step;
    // Each axis is clamped on its own, so a step longer than the remaining distance lands exactly
    // on the target; a zero delta snaps to the target coordinate.
    x = (dx > 0.0f) ? std::min(nx, targetX) : (dx < 0.0f ? std::max(nx, targetX) : targetX);
    z = (dz > 0.0f) ? std::min(nz, targetZ) : (dz < 0.0f ? std::max(nz, targetZ) : targetZ);
}

float WrapValue(float v, float period) {
    v = std::fmod(v, period);
    if (v < 0.0f)
        v += period;
    return v;
}

float WrappedDistance(float a, float b, float period) {
    // For period 360, a = 350 and b = 10 this is min(340, 20, 700) = 20.
    return std::min({std::fabs(a - b), std::fabs(a - (b + period)), std::fabs(a - (b - period))});
}

float LerpWrapped(float a, float b, float period, float t) {
    float nearest = b;
    float best = std::fabs(a - b);
    // Only a strictly smaller distance replaces b, so ties keep b itself.
    for (float candidate : {b + period, b - period}) {
        const float d = std::fabs(a - candidate);
        if (d < best) {
            best = d;
            nearest = candidate;
        }
    }
    // The blend runs in unwrapped space and only the result is wrapped: a = 350, b = 10, period
    // 360 and t = 0.5 pick nearest = 370, giving 360, which wraps to 0.
    return WrapValue(a + (nearest - a) * t, period);
}

void GetLerpIndices(float x, int lastIndex, bool wrap, int& i0, int& i1, float& fraction) {
    // A NaN would poison floor and the clamps, so it falls back to the first entry.
    if (std::isnan(x))
        x = 0.0f;
    if (lastIndex < 0)
        lastIndex = 0;
    const float floorX = std::floor(x);
    // Clamped as a float first: the int conversion of a huge value is undefined.
    const float clamped = std::clamp(floorX, 0.0f, static_cast<float>(lastIndex));
    i0 = static_cast<int>(clamped);
    i1 = i0 + 1;
    // Example: lastIndex 4 and x = 4.3 give i0 = 4, with i1 = 0 when wrapping and 4 otherwise, and
    // fraction 0.3.
    if (i1 > lastIndex)
        i1 = wrap ? 0 : lastIndex;
    // Out-of-range x pins to an end: x = -2 gives i0 = 0 and fraction 0.
    fraction = std::clamp(x - static_cast<float>(i0), 0.0f, 1.0f);
}

float InterpolateOnLine(float x0, float y0, float x1, float y1, float y) {
    // A horizontal line has no single answer; answering x1 avoids dividing by zero.
    if (y1 == y0)
        return x1;
    // This extrapolates as well: the line through (0, 0) and (10, 10) at y = 15 gives 15.
    return x1 + (y - y1) * (x1 - x0) / (y1 - y0);
}

float InterpolateAngleOnLine(float a0, float y0, float a1, float y1, float y) {
    // Bringing a1 next to a0 first makes the line cross 0/360 the short way: a0 = 350 and a1 = 10
    // make a1 = 370.
    AngleDifference(a1, a0, true);
    float a = (y1 == y0) ? a1 : a1 + (y - y1) * (a1 - a0) / (y1 - y0);
    return WrapAngle360(a);
}

bool ClipTest(float p, float q, float& tEnter, float& tLeave) {
    // A negative p means the segment enters across this boundary at t = q / p; a positive p means
    // it leaves there.
    if (p < 0.0f) {
        const float t = q / p;
        if (t > tLeave)
            return false;
        tEnter = std::max(tEnter, t);
    } else if (p > 0.0f) {
        const float t = q / p;
        if (t < tEnter)
            return false;
        tLeave = std::min(tLeave, t);
    } else if (q < 0.0f) {
        return false;
    }
    return true;
}

bool ClipSegmentToRect(float minX, float minY, float maxX, float maxY, float& x0, float& y0,
                       float& x1, float& y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    float tEnter = 0.0f, tLeave = 1.0f;
    // The four tests are left, right, bottom and top; short-circuiting stops at the first
    // rejection, before any coordinate is written.
    if (!ClipTest(-dx, x0 - minX, tEnter, tLeave) || !ClipTest(dx, maxX - x0, tEnter, tLeave) ||
        !ClipTest(-dy, y0 - minY, tEnter, tLeave) || !ClipTest(dy, maxY - y0, tEnter, tLeave))
        return false;
    // The end point is moved first because both updates use the original x0 and y0 as their base;
    // moving the start first would shift the end.
    if (tLeave < 1.0f) {
        x1 = x0 + tLeave * dx;
        y1 = y0 + tLeave * dy;
    }
    if (tEnter > 0.0f) {
        x0 = x0 + tEnter * dx;
        y0 = y0 + tEnter * dy;
    }
    return true;
}

void BezierPoint(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2, vec3* out,
                 float t) {
    const float s = 1.0f - t;
    // These are the cubic Bernstein weights; they sum to 1, so t = 0 gives p0 and t = 1 gives p3.
    const float b0 = s * s * s, b1 = 3.0f * t * s * s, b2 = 3.0f * t * t * s, b3 = t * t * t;
    *out = vec3(b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p3.x,
                b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p3.y,
                b0 * p0.z + b1 * c1.z + b2 * c2.z + b3 * p3.z);
}

void BezierPointAndDirection(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2,
                             vec3* point, vec3* direction, float t) {
    BezierPoint(p0, c1, p3, c2, point, t);
    vec3 from, to;
    // Near the ends the control-point tangents replace the forward difference, which also keeps t
    // + 0.0001 from passing 1.
    if (t <= 0.0001f) {
        from = p0;
        to = c1;
    } else if (t >= 0.9999f) {
        from = c2;
        to = p3;
    } else {
        from = *point;
        BezierPoint(p0, c1, p3, c2, &to, t + 0.0001f);
    }
    *direction = Vec3Normalize(to - from);
}

float BezierLength(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2) {
    // The steps are counted, not summed, so exactly twenty points lie below 1.0.
    constexpr int kSteps = 20;
    float length = 0.0f;
    vec3 previous = p0;
    for (int i = 1; i <= kSteps; ++i) {
        vec3 point;
        BezierPoint(p0, c1, p3, c2, &point, i == kSteps ? 1.0f : static_cast<float>(i) / kSteps);
        // Each chord is no longer than the arc it spans, so the sum is a slight underestimate of
        // the curve's length.
        length += Vec3Distance(previous, point);
        previous = point;
    }
    return length;
}

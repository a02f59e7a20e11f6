#pragma once
// Angle and distance arithmetic in the horizontal plane (x and z), interpolation
// on tables, lines and wrapped values, segment clipping and cubic Bezier curves.
// Angles are degrees. The distance between two points in space is the engine's
// Vec3Distance (engine/core/Math.h).
#include "engine/core/Math.h"

// ---- angles
// angle = fmod(angle, 360), plus 360 when negative, so it lies in [0, 360); also
// answered.
float WrapAngle360(float& angle);
// The smallest of |a + 360 - b|, |a - b| and |a - 360 - b| (ties go to the later
// one). With adjust, a is moved by +360 or -360 when the first or the last of the
// three is chosen, so that it lies next to b.
float AngleDifference(float& a, float b, bool adjust);
float AngleDifference(float a, float b);
// Blends two angles the short way: t clamped to [0, 1], a brought next to b, then
// (1 - t) a + t b. The result is not wrapped.
float LerpAngle(float a, float b, float t);

// ---- values and distances
// value + (target - value) x factor, never passing the target.
float ApproachValue(float value, float target, float factor);
// Distance of p and q over x and z.
float HorizontalDistance(const vec3& p, const vec3& q);
// *direction = (q - p) over x and z, y 0, scaled to length 1 (all zero for
// length 0); answers the length.
float PlanarDistance(const vec3& p, const vec3& q, vec3* direction);
// Moves (x, z) towards the target by step; a coordinate that would pass the
// target's is set to it.
void MoveTowards2D(float& x, float& z, float targetX, float targetZ, float step);
// fmod(v, period), plus period when negative.
float WrapValue(float v, float period);
// The smallest of |a - b|, |a - (b + period)| and |a - (b - period)|.
float WrappedDistance(float a, float b, float period);
// Moves a towards the nearest of b, b + period and b - period by factor t and
// wraps the result with WrapValue.
float LerpWrapped(float a, float b, float period, float t);

// ---- interpolation
// For a table with entries 0..lastIndex: i0 = floor(x) clamped to [0, lastIndex];
// i1 = i0 + 1, which past lastIndex becomes 0 when wrapping, else lastIndex;
// fraction = x - i0 clamped to [0, 1]. A value that is not a number counts as 0.
void GetLerpIndices(float x, int lastIndex, bool wrap, int& i0, int& i1, float& fraction);
// The x of the line through (x0, y0) and (x1, y1) at height y; x1 when y1 = y0.
float InterpolateOnLine(float x0, float y0, float x1, float y1, float y);
// The same for angles: a1 is first brought next to a0; the result is wrapped into
// [0, 360).
float InterpolateAngleOnLine(float a0, float y0, float a1, float y1, float y);

// ---- clipping
// One boundary test of Liang-Barsky clipping; false rejects the segment.
bool ClipTest(float p, float q, float& tEnter, float& tLeave);
// Clips the segment (x0, y0)-(x1, y1) to the rectangle (boundaries left, right,
// bottom, top). Answers false, leaving the segment as it was, when it lies outside.
bool ClipSegmentToRect(float minX, float minY, float maxX, float maxY, float& x0, float& y0,
                       float& x1, float& y1);

// ---- cubic Bezier curves: start p0, first control c1, end p3, second control c2
// (the end point comes before the second control).
void BezierPoint(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2, vec3* out,
                 float t);
// The point at t and the unit direction of the curve there: for t <= 0.0001 from p0
// towards c1, for t >= 0.9999 from c2 towards p3, otherwise from the point at t
// towards the point at t + 0.0001.
void BezierPointAndDirection(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2,
                             vec3* point, vec3* direction, float t);
// The length of the polyline through the points at t = 0, 0.05, ..., 0.95 and 1.
float BezierLength(const vec3& p0, const vec3& c1, const vec3& p3, const vec3& c2);

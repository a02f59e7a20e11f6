#pragma once
// Engine-internal geometry of the world services: affine transforms for the
// link hierarchy (axes may carry scale and a mirror), quaternion helpers for
// bone poses, and the segment/triangle test shared by every query. Built on the
// one math vocabulary of engine/core/Math.h; game code has no use for this header.
#include <cmath>

#include "engine/core/Math.h"

// world = origin + ax * x + ay * y + az * z. The axes are the rotated, scaled and
// possibly mirrored unit axes of the local frame.
struct CAffine {
    vec3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    vec3 origin;

    vec3 Apply(const vec3& p) const { return origin + ax * p.x + ay * p.y + az * p.z; }
    vec3 ApplyDir(const vec3& d) const { return ax * d.x + ay * d.y + az * d.z; }

    // Frame (rows U, V, N) with a per-axis scale, placed at origin.
    static CAffine FromFrame(const vec3& position, const mat3& frame, const vec3& scale) {
        CAffine a;
        a.ax = frame.u * scale.x;
        a.ay = frame.v * scale.y;
        a.az = frame.n * scale.z;
        a.origin = position;
        return a;
    }
    // this o inner: applies inner first, then this.
    CAffine Compose(const CAffine& inner) const {
        CAffine r;
        r.ax = ApplyDir(inner.ax);
        r.ay = ApplyDir(inner.ay);
        r.az = ApplyDir(inner.az);
        r.origin = Apply(inner.origin);
        return r;
    }
    // The orientation frame of the axes with the scale taken out (a mirrored axis
    // stays mirrored).
    mat3 Frame() const {
        mat3 m;
        m.u = Vec3Normalize(ax);
        m.v = Vec3Normalize(ay);
        m.n = Vec3Normalize(az);
        if (m.u == vec3())
            m.u = vec3(1, 0, 0);
        if (m.v == vec3())
            m.v = vec3(0, 1, 0);
        if (m.n == vec3())
            m.n = vec3(0, 0, 1);
        return m;
    }
    // The largest axis length: a bound of how much the transform stretches.
    float MaxScale() const {
        float a = Vec3Length(ax), b = Vec3Length(ay), c = Vec3Length(az);
        return a > b ? (a > c ? a : c) : (b > c ? b : c);
    }
    // Local coordinates of a world point; false when the axes are degenerate.
    bool Inverse(const vec3& world, vec3* local) const {
        vec3 d = world - origin;
        vec3 c0 = Vec3Cross(ay, az);
        float det = Vec3Dot(ax, c0);
        if (!(std::fabs(det) > 1e-12f))
            return false;
        float inv = 1.0f / det;
        local->x = Vec3Dot(d, c0) * inv;
        local->y = Vec3Dot(d, Vec3Cross(az, ax)) * inv;
        local->z = Vec3Dot(d, Vec3Cross(ax, ay)) * inv;
        return true;
    }
};

inline quat QuatMul(const quat& a, const quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline quat QuatConjugate(const quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}
inline quat QuatNormalize(const quat& q) {
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 0.0f) || !std::isfinite(len))
        return quat();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}
inline vec3 QuatRotate(const quat& q, const vec3& v) {
    vec3 u(q.x, q.y, q.z);
    vec3 t = Vec3Cross(u, v) * 2.0f;
    return v + t * q.w + Vec3Cross(u, t);
}
inline mat3 QuatFrame(const quat& q) {
    mat3 m;
    QuaternionToUVN(q, &m);
    return m;
}

inline bool Vec3Finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Segment/ray against one triangle, both faces. dir need not be unit; t is the
// parameter along dir (hit point = origin + dir * t), accepted in [0, tMax].
inline bool RayTriangle(const vec3& origin, const vec3& dir, const vec3& a, const vec3& b,
                        const vec3& c, float tMax, float* t) {
    const vec3 e1 = b - a, e2 = c - a;
    const vec3 p = Vec3Cross(dir, e2);
    const float det = Vec3Dot(e1, p);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const vec3 s = origin - a;
    const float u = Vec3Dot(s, p) * inv;
    if (u < -1e-6f || u > 1.0f + 1e-6f)
        return false;
    const vec3 q = Vec3Cross(s, e1);
    const float v = Vec3Dot(dir, q) * inv;
    if (v < -1e-6f || u + v > 1.0f + 1e-6f)
        return false;
    const float tt = Vec3Dot(e2, q) * inv;
    if (tt < 0.0f || tt > tMax)
        return false;
    *t = tt;
    return true;
}

// Unit normal of a triangle turned to face up (y >= 0) when faceUp is set.
inline vec3 TriangleNormal(const vec3& a, const vec3& b, const vec3& c, bool faceUp) {
    vec3 n = Vec3Normalize(Vec3Cross(b - a, c - a));
    if (faceUp && n.y < 0.0f)
        n = -n;
    return n;
}

// The twelve triangles of a box in local coordinates, each as three corner indices
// into the corner order (bit 0 x max, bit 1 y max, bit 2 z max). Normals are
// taken facing away from the box centre by the users, not from the winding.
inline constexpr int kBoxTriangles[12][3] = {
    {0, 2, 3}, {0, 3, 1},  // z-min
    {4, 5, 7}, {4, 7, 6},  // z-max
    {0, 4, 6}, {0, 6, 2},  // x-min
    {1, 3, 7}, {1, 7, 5},  // x-max
    {0, 1, 5}, {0, 5, 4},  // y-min
    {2, 6, 7}, {2, 7, 3},  // y-max
};
inline vec3 BoxCorner(const vec3& mn, const vec3& mx, int i) {
    return {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
}

// Segment (origin + dir x t, t in 0..1) against an axis-aligned box.
inline bool SegmentHitsBox(const vec3& o, const vec3& d, const vec3& mn, const vec3& mx) {
    float t0 = 0.0f, t1 = 1.0f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
    for (int a = 0; a < 3; ++a) {
        if (ds[a] == 0.0f) {
            if (os[a] < lo[a] || os[a] > hi[a])
                return false;
            continue;
        }
        const float inv = 1.0f / ds[a];
        float ta = (lo[a] - os[a]) * inv, tb = (hi[a] - os[a]) * inv;
        if (ta > tb) {
            const float tmp = ta;
            ta = tb;
            tb = tmp;
        }
        if (ta > t0)
            t0 = ta;
        if (tb < t1)
            t1 = tb;
        if (t0 > t1)
            return false;
    }
    return true;
}

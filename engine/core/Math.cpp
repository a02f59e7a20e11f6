/*
 * Implements the vector, frame, angle and quaternion helpers declared in the header, where a
 * frame's rows U, V, N are right, up and forward. Degree angles are converted to radians once on
 * entry. The frame builders normalise their direction and give the identity frame for a zero one,
 * and CreateUVNFromDirUp falls back to CreateUVNFromVector when its up vector is unusable. The
 * quaternion conversions read the frame rows as the columns of the rotation matrix.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29577951f;

}  // namespace

// ---- vectors

float Vec3Direction(const vec3& from, const vec3& to, vec3* out) {
    vec3 d = to - from;
    // Coincident points give the zero direction and a returned length of 0, instead of a division
    // by zero.
    float len = Vec3Length(d);
    *out = len > 0.0f ? d * (1.0f / len) : vec3();
    return len;
}

void InterpolP3D(const vec3& a, const vec3& b, float t, vec3* out) {
    *out = a + (b - a) * t;
}

void Vec3Scale(vec3* v, float s) {
    *v *= s;
}

// ---- frames

mat3 Mat3Identity() {
    return mat3();
}

mat3 Mat3Transpose(const mat3& m) {
    mat3 t;
    t.u = {m.u.x, m.v.x, m.n.x};
    t.v = {m.u.y, m.v.y, m.n.y};
    t.n = {m.u.z, m.v.z, m.n.z};
    return t;
}

mat3 MatrixMul(const mat3& a, const mat3& b) {
    mat3 out;
    out.u = Mat3Apply(a, b.u);
    out.v = Mat3Apply(a, b.v);
    out.n = Mat3Apply(a, b.n);
    return out;
}

// Computing into a temporary before assigning is what allows out to alias a or b.
void MatrixMul(mat3* out, const mat3& a, const mat3& b) {
    *out = MatrixMul(a, b);
}

// ---- angles

void AnglesToVector(float pitch, float yaw, vec3* out) {
    // Example: pitch 0 and yaw 90 give (1, 0, 0), so positive yaw turns towards +X. Pitch 90 gives
    // (0, 1, 0) for any yaw.
    float p = pitch * kDegToRad, y = yaw * kDegToRad;
    float cp = std::cos(p);
    *out = {cp * std::sin(y), std::sin(p), cp * std::cos(y)};
}

void VectorToAngles(const vec3& dir, float* pitch, float* yaw) {
    float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (flat == 0.0f && dir.y == 0.0f) {
        *pitch = 0.0f;
        *yaw = 0.0f;
        return;
    }
    *pitch = std::atan2(dir.y, flat) * kRadToDeg;
    // With no horizontal part the yaw is undefined and set to 0. Otherwise atan2(x, z) is measured
    // from +Z towards +X, so (-1, 0, 0) gives -90, which is wrapped below to 270.
    float y = flat > 0.0f ? std::atan2(dir.x, dir.z) * kRadToDeg : 0.0f;
    if (y < 0.0f)
        y += 360.0f;
    if (y >= 360.0f)
        y = 0.0f;  // -tiny + 360 may round up to 360
    *yaw = y;
}

void CreateUVNFromVector(mat3* out, const vec3& dir) {
    vec3 n = Vec3Normalize(dir);
    if (n == vec3()) {
        *out = mat3();
        return;
    }
    // Up x N lies in the horizontal plane, so U stays level. Example: N = (0, 0, 1) gives U = (1,
    // 0, 0) and V = N x U = (0, 1, 0).
    vec3 u = Vec3Cross(vec3(0, 1, 0), n);  // level right vector
    float len = Vec3Length(u);
    if (len < 1e-6f) {
        // Straight up or down: the right vector of heading 0, as the angle
        // conventions give for pitch +-90 at yaw 0.
        u = vec3(1, 0, 0);
    } else {
        u = u * (1.0f / len);
    }
    out->n = n;
    out->u = u;
    out->v = Vec3Cross(n, u);
}

void CreateUVNFromDirUp(mat3* out, const vec3& dir, const vec3& up) {
    vec3 n = Vec3Normalize(dir);
    if (n == vec3()) {
        *out = mat3();
        return;
    }
    vec3 u = Vec3Cross(up, n);
    float len = Vec3Length(u);
    if (!(len >= 1e-6f) || !std::isfinite(len)) {
        // No usable up vector (zero or along the direction).
        CreateUVNFromVector(out, n);
        return;
    }
    out->n = n;
    out->u = u * (1.0f / len);
    out->v = Vec3Cross(n, out->u);
}

void RadianusToUVN(float pitch, float yaw, float roll, mat3* out) {
    float sp = std::sin(pitch), cp = std::cos(pitch);
    float sy = std::sin(yaw), cy = std::cos(yaw);
    float sr = std::sin(roll), cr = std::cos(roll);
    // u0 and v0 are the frame before roll, and roll rotates them within their own plane. All
    // angles 0 give the identity rows.
    vec3 n(cp * sy, sp, cp * cy);
    vec3 u0(cy, 0.0f, -sy);
    vec3 v0(-sp * sy, cp, -sp * cy);
    out->n = n;
    out->u = u0 * cr + v0 * sr;
    out->v = v0 * cr - u0 * sr;
}

void AnglesDegToUVN(float pitch, float yaw, float roll, mat3* out) {
    RadianusToUVN(pitch * kDegToRad, yaw * kDegToRad, roll * kDegToRad, out);
}

// ---- quaternions

// The frame's rows U, V, N are the columns of the rotation matrix R that the
// quaternion stands for (R turns +X, +Y, +Z onto U, V, N).
void UVNToQuaternion(const mat3& m, quat* out) {
    // R[row][col] with column c = row c of the frame.
    float r00 = m.u.x, r10 = m.u.y, r20 = m.u.z;
    float r01 = m.v.x, r11 = m.v.y, r21 = m.v.z;
    float r02 = m.n.x, r12 = m.n.y, r22 = m.n.z;
    float trace = r00 + r11 + r22;
    quat q;
    // Choosing the largest of the trace and the diagonal entries keeps s away from zero. Example:
    // the identity has trace 3, so s = 4, w = 1 and x, y, z are 0.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (r21 - r12) / s;
        q.y = (r02 - r20) / s;
        q.z = (r10 - r01) / s;
    } else if (r00 > r11 && r00 > r22) {
        float s = std::sqrt(std::max(0.0f, 1.0f + r00 - r11 - r22)) * 2.0f;
        // When the clamped radicand is zero this avoids a division by zero; the normalisation
        // below rescales the result.
        if (s == 0.0f)
            s = 1.0f;
        q.w = (r21 - r12) / s;
        q.x = 0.25f * s;
        q.y = (r01 + r10) / s;
        q.z = (r02 + r20) / s;
    } else if (r11 > r22) {
        float s = std::sqrt(std::max(0.0f, 1.0f + r11 - r00 - r22)) * 2.0f;
        if (s == 0.0f)
            s = 1.0f;
        q.w = (r02 - r20) / s;
        q.x = (r01 + r10) / s;
        q.y = 0.25f * s;
        q.z = (r12 + r21) / s;
    } else {
        float s = std::sqrt(std::max(0.0f, 1.0f + r22 - r00 - r11)) * 2.0f;
        if (s == 0.0f)
            s = 1.0f;
        q.w = (r10 - r01) / s;
        q.x = (r02 + r20) / s;
        q.y = (r12 + r21) / s;
        q.z = 0.25f * s;
    }
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0.0f) {
        q.x /= len;
        q.y /= len;
        q.z /= len;
        q.w /= len;
    } else if (len == 0.0f) {
        q = quat();
    }
    // A frame holding NaN gives a NaN quaternion, which the packers refuse.
    *out = q;
}

void QuaternionToUVN(const quat& in, mat3* out) {
    double len = std::sqrt(double(in.x) * in.x + double(in.y) * in.y + double(in.z) * in.z +
                           double(in.w) * in.w);
    if (!(len > 0.0) || !std::isfinite(len)) {
        *out = mat3();
        return;
    }
    float x = float(in.x / len), y = float(in.y / len), z = float(in.z / len),
          w = float(in.w / len);
    // Columns of the rotation matrix, stored as the frame's rows.
    out->u = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
    out->v = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
    out->n = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
}

void InterpolateQuaternions(const quat& a, const quat& b, float t, quat* out) {
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    quat e = b;
    if (cosom < 0.0f) {  // the shorter arc: b and -b are the same turn
        cosom = -cosom;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // The slerp weights divide by sin(omega), which nears zero as cosom nears 1. Example: cosom 0
    // and t 0.5 give omega = pi/2 and both weights sin(pi/4) = 0.707.
    if (cosom < 0.9995f) {
        float omega = std::acos(std::min(cosom, 1.0f));
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {  // nearly equal: linear, then normalised below
        s0 = 1.0f - t;
        s1 = t;
    }
    quat q{s0 * a.x + s1 * e.x, s0 * a.y + s1 * e.y, s0 * a.z + s1 * e.z, s0 * a.w + s1 * e.w};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0.0f && std::isfinite(len)) {
        q.x /= len;
        q.y /= len;
        q.z /= len;
        q.w /= len;
    }
    *out = q;
}

// ---- misc

float FastBias(float x, float bias) {
    if (!(x > 0.0f))
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    // The clamp keeps both logarithms finite and nonzero. Example: bias 0.25 gives the exponent
    // log 0.25 / log 0.5 = 2, so x = 0.5 maps to 0.25.
    bias = std::clamp(bias, 1e-6f, 1.0f - 1e-6f);
    return std::pow(x, std::log(bias) / std::log(0.5f));
}

int CheckTwoSpheresIntersect(const vec3& c1, float r1, const vec3& c2, float r2) {
    float r = r1 + r2;
    // Squared distance is compared with the squared sum of the radii, which avoids a square root.
    // Equality counts, so touching spheres intersect.
    return Vec3DistanceSquared(c1, c2) <= r * r ? 1 : 0;
}

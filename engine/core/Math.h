#pragma once
// The engine's one math vocabulary: vectors, orientation frames, quaternions and
// the renderer's 4 x 4 matrices.
//
// Handedness (used everywhere, tested in tests/engine): world Y is up. A frame
// (mat3) holds three rows U (right), V (up) and N (the viewing direction). The
// heading (yaw) 0 looks along +Z; positive yaw turns from +Z towards +X; positive
// pitch looks up. Angles are degrees unless the name says radians.

#include <cmath>

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr vec3() = default;
    constexpr vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    constexpr vec3 operator+(const vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr vec3 operator-(const vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr vec3 operator-() const { return {-x, -y, -z}; }
    vec3& operator+=(const vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    vec3& operator-=(const vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const vec3&) const = default;
};

// Orientation frame: rows U (right), V (up), N (forward).
struct mat3 {
    vec3 u{1, 0, 0}, v{0, 1, 0}, n{0, 0, 1};
    constexpr bool operator==(const mat3&) const = default;
};

struct quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr bool operator==(const quat&) const = default;
};

// A 4 x 4 matrix, column-major as OpenGL takes it (the identity at first).
struct CMat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
};

// ---- vectors (the small ones inline: the queries call them per triangle)
inline float Vec3Dot(const vec3& a, const vec3& b) {  // a . b
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline vec3 Vec3Cross(const vec3& a, const vec3& b) {  // a x b
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3Length(const vec3& a) {  // |a|
    return std::sqrt(Vec3Dot(a, a));
}
inline float Vec3Distance(const vec3& a, const vec3& b) {  // |a - b|
    return Vec3Length(a - b);
}
// a / |a|; the zero vector (and one of NaN or infinite length) gives zero.
inline vec3 Vec3Normalize(const vec3& a) {
    const float len = Vec3Length(a);
    if (!(len > 0.0f) || !std::isfinite(len))
        return vec3();
    return a * (1.0f / len);
}
inline float Vec3DistanceSquared(const vec3& a, const vec3& b) {  // |a - b|^2
    const vec3 d = a - b;
    return Vec3Dot(d, d);
}
// Unit vector from `from` to `to` into *out (all zero when they coincide); answers the distance.
float Vec3Direction(const vec3& from, const vec3& to, vec3* out);
// Linear interpolation: a at t = 0, b at t = 1.
void InterpolP3D(const vec3& a, const vec3& b, float t, vec3* out);
void Vec3Scale(vec3* v, float s);                            // *v *= s

// ---- frames
mat3 Mat3Identity();                // rows +X, +Y, +Z
mat3 Mat3Transpose(const mat3& m);  // the inverse of a pure rotation
// out = a x b as transforms: b is applied first, then a. Each row of b is read
// as a direction in a's frame and taken to world: row i of out = Mat3Apply(a, row i
// of b). So MatrixMul(parent, child) places a child frame given in parent
// coordinates, and the N row of MatrixMul(frame, CreateUVNFromVector(localDir)) is
// localDir in world coordinates. out may alias a or b.
void MatrixMul(mat3* out, const mat3& a, const mat3& b);
mat3 MatrixMul(const mat3& a, const mat3& b);                // a x b
// local (u, v, n coordinates) to world
inline vec3 Mat3Apply(const mat3& m, const vec3& local) {
    return m.u * local.x + m.v * local.y + m.n * local.z;
}
// world to local coordinates
inline vec3 Mat3ApplyTransposed(const mat3& m, const vec3& world) {
    return {Vec3Dot(m.u, world), Vec3Dot(m.v, world), Vec3Dot(m.n, world)};
}

// Direction of pitch and yaw (degrees): unit vector.
void AnglesToVector(float pitch, float yaw, vec3* out);
// Pitch and yaw (degrees, yaw in [0, 360)) of a direction; the zero vector gives 0, 0.
void VectorToAngles(const vec3& dir, float* pitch, float* yaw);
// Frame whose N is the (normalised) direction, V as close to world up as possible.
void CreateUVNFromVector(mat3* out, const vec3& dir);
// Frame from a direction and an up vector (up is re-orthogonalised).
void CreateUVNFromDirUp(mat3* out, const vec3& dir, const vec3& up);
// Frame from pitch (about U), yaw (about world Y) and roll (about N), radians.
// Its N is AnglesToVector of the same pitch and yaw; positive roll turns U
// towards V. The frame is roll first, then pitch, then yaw.
void RadianusToUVN(float pitch, float yaw, float roll, mat3* out);
// As RadianusToUVN with degrees (each multiplied by 0.017453292).
void AnglesDegToUVN(float pitch, float yaw, float roll, mat3* out);
// Frame <-> unit quaternion: the quaternion turns +X, +Y, +Z onto U, V, N.
// QuaternionToUVN normalises its input; a zero or non-finite one gives the identity.
// UVNToQuaternion of a frame holding NaN answers NaN (so packers refuse it).
void UVNToQuaternion(const mat3& m, quat* out);
void QuaternionToUVN(const quat& q, mat3* out);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
void InterpolateQuaternions(const quat& a, const quat& b, float t, quat* out);

// The engine's bias curve on [0, 1]: x^(log(bias)/log(0.5)); FastBias(0.5, b) == b.
float FastBias(float x, float bias);
// Non-zero when the two spheres overlap or touch.
int CheckTwoSpheresIntersect(const vec3& c1, float r1, const vec3& c2, float r2);

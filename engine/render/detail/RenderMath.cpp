/*
 * Builds a scene draw's 4 x 4 matrices and its view volume's planes from one camera's position,
 * frame and field of view. Mat4View and Mat4Perspective give the camera's transforms, Mat4Mul
 * composes them, Mat4FromAffine lifts an object's pose, and CFrustum culls bounding spheres.
 * Entries a builder leaves unset keep a default CMat4's values.
 */
#include "engine/render/detail/RenderMath.h"

#include <cmath>

CMat4 Mat4Mul(const CMat4& a, const CMat4& b) {
    CMat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            // Entry (row, c) is the dot product of a's row and b's column.
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

CMat4 Mat4FromAffine(const CAffine& a) {
    CMat4 r;
    const vec3* columns[4] = {&a.ax, &a.ay, &a.az, &a.origin};
    for (int c = 0; c < 4; ++c) {
        r.at(0, c) = columns[c]->x;
        r.at(1, c) = columns[c]->y;
        r.at(2, c) = columns[c]->z;
    }
    return r;
}

CMat4 Mat4View(const vec3& p, const mat3& f) {
    CMat4 r;
    // Rows U, V and -N map the forward axis to -Z. The fourth column, minus each row's dot with
    // the eye, sends the eye to the origin.
    const vec3 rows[3] = {f.u, f.v, -f.n};
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = rows[i].x;
        r.at(i, 1) = rows[i].y;
        r.at(i, 2) = rows[i].z;
        r.at(i, 3) = -Vec3Dot(rows[i], p);
    }
    return r;
}

CMat4 Mat4Perspective(float fovDegrees, float aspect, float n, float f) {
    CMat4 r;
    // The cotangent of half the horizontal field: 90 degrees gives 1.
    const float sx = 1.0f / std::tan(fovDegrees * 0.5f * 0.017453292f);
    r.at(0, 0) = sx;
    r.at(1, 1) = sx * aspect;
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = -1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

CFrustum::CFrustum(const vec3& p, const mat3& f, float fovDegrees, float aspect, float n,
                   float farDistance) {
    const float tx = std::tan(fovDegrees * 0.5f * 0.017453292f);
    // The vertical half-field tangent: at 90 degrees and aspect 2, tx is 1 and ty is 0.5.
    const float ty = tx / aspect;
    // Side planes through the eye: inward normals mix N with the side axis.
    const vec3 normals[4] = {Vec3Normalize(f.n * tx + f.u), Vec3Normalize(f.n * tx - f.u),
                             Vec3Normalize(f.n * ty + f.v), Vec3Normalize(f.n * ty - f.v)};
    for (int i = 0; i < 4; ++i) {
        m_normal[i] = normals[i];
        m_distance[i] = -Vec3Dot(normals[i], p);
    }
    m_normal[4] = f.n;
    m_distance[4] = -Vec3Dot(f.n, p) - n;
    m_normal[5] = -f.n;
    m_distance[5] = Vec3Dot(f.n, p) + farDistance;
}

// A sphere is hidden only when its centre lies more than radius behind some plane.
bool CFrustum::SphereVisible(const vec3& c, float radius) const {
    for (int i = 0; i < 6; ++i)
        if (Vec3Dot(m_normal[i], c) + m_distance[i] < -radius)
            return false;
    return true;
}

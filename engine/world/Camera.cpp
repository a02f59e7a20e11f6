/*
 * Implements the camera's setters and its two view queries. The setters clamp or reject
 * out-of-range input, so the stored angle, clip range and viewport stay usable. Both queries move
 * a world point into camera space by dotting its offset from the eye with the U, V and N rows.
 * ProjectPoint then maps that point to pixels through a focal length derived from the horizontal
 * field of view. IsSphereInView measures the sphere's distance to the near, far and four side
 * planes.
 */
#include "engine/world/Camera.h"

#include <cmath>

void CCamera::SetFOV(float degrees) {
    if (!std::isfinite(degrees))
        return;
    // A finite value is clamped, not rejected: 0 becomes 1 and 200 becomes 179. This keeps the
    // tangent of the half angle finite and positive in both queries.
    m_fov = degrees < 1.0f ? 1.0f : (degrees > 179.0f ? 179.0f : degrees);
}

void CCamera::SetClipDistances(float nearDistance, float farDistance) {
    // The negated comparisons also reject NaN, since any comparison with NaN is false. A rejected
    // call leaves both distances unchanged.
    if (!(nearDistance > 0.0f) || !(farDistance > nearDistance) || !std::isfinite(farDistance))
        return;
    m_near = nearDistance;
    m_far = farDistance;
}

void CCamera::SetViewport(float left, float top, float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
        return;
    // Only the size can reject the call; a non-finite corner falls back to 0 instead.
    m_left = std::isfinite(left) ? left : 0.0f;
    m_top = std::isfinite(top) ? top : 0.0f;
    m_width = width;
    m_height = height;
}

int CCamera::ProjectPoint(const vec3& world, float* x, float* y) const {
    const vec3 d = world - m_position;
    const float cx = Vec3Dot(d, m_orientation.u), cy = Vec3Dot(d, m_orientation.v);
    const float cz = Vec3Dot(d, m_orientation.n);
    // Points on or behind the eye plane have no projection, and nothing is written to x or y then.
    if (!(cz > 0.0f) || !std::isfinite(cx) || !std::isfinite(cy))
        return 0;
    // Pixels per camera-space unit at depth 1. With width 800 and 60 degrees, tan(30°)≈0.577 gives
    // focal≈693; 0.017453292 turns degrees into radians.
    const float focal = (m_width * 0.5f) / std::tan(m_fov * 0.5f * 0.017453292f);
    const float sx = m_left + m_width * 0.5f + cx * focal / cz;
    // Screen y grows downward while camera y grows up, hence the minus.
    const float sy = m_top + m_height * 0.5f - cy * focal / cz;
    if (x)
        *x = sx;
    if (y)
        *y = sy;
    if (cz < m_near || cz > m_far)
        return 0;
    if (sx < m_left || sx >= m_left + m_width || sy < m_top || sy >= m_top + m_height)
        return 0;
    return 1;
}

int CCamera::IsSphereInView(const vec3& centre, float radius) const {
    if (!(radius >= 0.0f))
        radius = 0.0f;
    const vec3 d = centre - m_position;
    const float cx = Vec3Dot(d, m_orientation.u), cy = Vec3Dot(d, m_orientation.v);
    const float cz = Vec3Dot(d, m_orientation.n);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(cz))
        return 0;
    // Rejects only spheres lying wholly before the near plane or wholly beyond the far plane.
    if (cz + radius < m_near || cz - radius > m_far)
        return 0;
    // Side planes through the eye: half angles across and up.
    const float tx = std::tan(m_fov * 0.5f * 0.017453292f);
    // The vertical half-angle tangent follows the aspect ratio, so 800 by 600 with tx 0.577 gives
    // ty≈0.433. This matches the single focal length ProjectPoint uses for both axes.
    const float ty = tx * (m_height / m_width);
    auto outside = [&](float c, float t) {
        // plane normal (1, -t) normalised in the (c, z) plane; distance of the centre
        const float len = std::sqrt(1.0f + t * t);
        // fabs folds the left and right (or top and bottom) planes into one test. The sphere is
        // out only when its centre lies more than radius beyond the plane, so a sphere straddling
        // a plane counts as visible.
        return (std::fabs(c) - t * cz) / len > radius;
    };
    if (outside(cx, tx) || outside(cy, ty))
        return 0;
    return 1;
}

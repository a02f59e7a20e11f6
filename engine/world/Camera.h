#pragma once
// A scene camera: pose, field of view, clip distances and the viewport it is
// projected into. Nothing is drawn; the camera answers where a world point lands
// on screen and whether a sphere can be seen.
//
// The field of view is the horizontal angle in degrees. Camera space: x along U
// (right), y along V (up), z along N (forward). Screen pixels grow right and down
// from the viewport's top-left corner.
#include "engine/core/Math.h"

class CCamera {
public:
    // The pose: world position and orientation frame (rows U, V, N).
    void SetPosition(const vec3& p) { m_position = p; }
    const vec3& GetPosition() const { return m_position; }
    void SetOrientation(const mat3& m) { m_orientation = m; }
    const mat3& GetOrientation() const { return m_orientation; }
    // Degrees, kept within 1..179.
    void SetFOV(float degrees);
    float GetFOV() const { return m_fov; }
    // near > 0 and far > near, else the call is ignored.
    void SetClipDistances(float nearDistance, float farDistance);
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    // The screen rectangle the view is projected into, in pixels (kept as given).
    void SetViewport(float left, float top, float width, float height);
    float GetViewportWidth() const { return m_width; }
    float GetViewportHeight() const { return m_height; }

    // Pixel position of a world point. Non-zero when it lies in front of the camera
    // within the clip distances and inside the viewport; 0 otherwise (the pixel
    // position is still written when the point lies in front of the camera).
    int ProjectPoint(const vec3& world, float* x, float* y) const;
    // Non-zero when any part of the sphere may be inside the view volume.
    int IsSphereInView(const vec3& centre, float radius) const;

private:
    vec3 m_position;
    mat3 m_orientation;
    float m_fov = 60.0f;
    float m_near = 1.0f;
    float m_far = 10000.0f;
    float m_left = 0.0f, m_top = 0.0f;
    float m_width = 800.0f, m_height = 600.0f;
};

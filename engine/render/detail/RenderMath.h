#pragma once
// The renderer's small matrix vocabulary: products of 4 x 4 matrices (CMat4,
// column-major as OpenGL takes them, engine/core/Math.h), the view and
// projection of a scene camera and the view volume's planes for culling.
//
// World space is the engine's (Y up, a frame's rows U right, V up, N forward);
// GL eye space looks down -Z, so the eye's z is minus the distance along N.
#include "engine/core/Math.h"
#include "engine/world/detail/WorldGeometry.h"

// a x b: b is applied first.
CMat4 Mat4Mul(const CMat4& a, const CMat4& b);
// The transform of an affine map (axes as columns, then the origin).
CMat4 Mat4FromAffine(const CAffine& a);
// World to eye for a camera at position with frame (rows U, V, N).
CMat4 Mat4View(const vec3& position, const mat3& frame);
// Perspective projection: horizontal field of view in degrees, width over height.
CMat4 Mat4Perspective(float fovDegrees, float aspect, float nearDistance, float farDistance);

// The view volume of a camera: four side planes and the near and far planes,
// each as a unit normal pointing inwards and a distance.
class CFrustum {
public:
    CFrustum(const vec3& position, const mat3& frame, float fovDegrees, float aspect,
             float nearDistance, float farDistance);
    // False when the sphere lies wholly outside.
    bool SphereVisible(const vec3& centre, float radius) const;

private:
    vec3 m_normal[6];
    float m_distance[6] = {};
};

/*
 * Holds the motion code shared by the first-person bodies. That covers setters that ignore
 * non-finite values, clamped input slots, friction and acceleration of the velocity, splitting a
 * frame into substeps, and ray probes against the physics world. CreateFPSBody builds a walker or
 * a simple mover by kind. Drive is the per-step path: friction when grounded or flying, then
 * acceleration toward the wish direction scaled by the clamped drive input, then m_speed refreshed
 * from the velocity.
 */
#include "agents/FPSBody.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSPhysics.h"
#include "agents/FPSSimpleMover.h"
#include "agents/FPSWalker.h"
#include "common/Geometry.h"
#include "engine/world/Queries.h"

bool IsFiniteVector(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CFPSBody::Drive(const vec3& wish, float speedLimit, float acceleration, float friction,
                     bool fly, float dt) {
    // Airborne without fly, no friction applies, so the body keeps its speed.
    if (m_onGround || fly)
        ApplyFriction(&m_velocity, friction, dt);
    // The drive input scales the target speed: an input of 0.5 with speedLimit 6 aims at 3 along
    // wish.
    Accelerate(&m_velocity, wish, Input(kInputDrive) * speedLimit, acceleration, dt);
    // A non-finite result zeroes the velocity so that the value does not carry into later steps.
    if (!IsFiniteVector(m_velocity))
        m_velocity = vec3();
    m_speed = Vec3Length(m_velocity);
}

void CFPSBody::SetPosition(const vec3& position) {
    if (IsFiniteVector(position))
        m_position = position;
}

void CFPSBody::SetVelocity(const vec3& velocity) {
    if (!IsFiniteVector(velocity))
        return;
    m_velocity = velocity;
    m_speed = Vec3Length(velocity);
}

void CFPSBody::ResetVelocity() {
    m_velocity = vec3();
    m_speed = 0.0f;
}

void CFPSBody::SetHeading(float heading) {
    if (std::isfinite(heading))
        m_heading = WrapAngle360(heading);
}

void CFPSBody::SetPitch(float pitch) {
    if (std::isfinite(pitch))
        m_pitch = pitch;
}

std::unique_ptr<CFPSBody> CreateFPSBody(int kind, CFPSPhysics* world) {
    switch (kind) {
    case kBodyWalker:
        return std::make_unique<CFPSWalker>(world);
    case kBodySimpleMover:
        return std::make_unique<CFPSSimpleMover>(world);
    default:
        // An unknown kind yields null, so callers must check the result.
        return nullptr;
    }
}

void CFPSBody::SetInput(int index, float value) {
    // An index outside 0..kInputCount-1 is ignored, and GetInput returns 0 for it.
    if (index >= 0 && index < kInputCount)
        m_inputs[index] = value;
}

float CFPSBody::GetInput(int index) const {
    return index >= 0 && index < kInputCount ? m_inputs[index] : 0.0f;
}

void CFPSBody::ClearInputs() {
    std::fill(std::begin(m_inputs), std::end(m_inputs), 0.0f);
}

float CFPSBody::Input(int index) const {
    const float v = GetInput(index);
    // A non-finite input reads as 0, and any other value is clamped to plus or minus kInputLimit.
    return std::isfinite(v) ? std::max(-kInputLimit, std::min(kInputLimit, v)) : 0.0f;
}

void CFPSBody::ApplyFriction(vec3* velocity, float friction, float dt) {
    const float s = Vec3Length(*velocity);
    if (!(s > 0.0f))
        return;
    // The loss is linear in dt. Speed 10, friction 4 and dt 0.1 leave 6, so the velocity is scaled
    // by 0.6. When friction*dt reaches 1, the body stops.
    const float reduced = std::max(0.0f, s - s * friction * dt);
    *velocity *= reduced / s;
}

void CFPSBody::Accelerate(vec3* velocity, const vec3& dir, float maxSpeed, float accel, float dt) {
    const float along = Vec3Dot(*velocity, dir);
    // Only the part along dir counts against maxSpeed. For a unit dir, a velocity of 4 along it
    // with maxSpeed 6 leaves room 2. With accel 10 and dt 0.1 the cap is 6, so the push is 2.
    const float room = maxSpeed - along;
    if (!(room > 0.0f))
        return;
    const float add = std::min(room, accel * dt * maxSpeed);
    const float before2 = Vec3Dot(*velocity, *velocity);
    *velocity += dir * add;
    // The push goes along dir only, so a velocity that points elsewhere (a body
    // that turns) keeps its part across dir and gains speed each step: the
    // push may turn the velocity, but never make it faster than the top speed
    // or than it already was. Squared speeds are compared, so a push within
    // the limit (nearly every step) takes no square root.
    const float after2 = Vec3Dot(*velocity, *velocity);
    const float most2 = std::max(maxSpeed * maxSpeed, before2);
    if (after2 > most2)
        *velocity *= std::sqrt(most2 / after2);
}

int CFPSBody::SplitFrame(float dt, float* steps, int capacity) {
    int count = 0;
    // The frame is capped at kMaxFrame and cut into kSubStep pieces, with the last piece shorter.
    // Pieces beyond capacity are dropped, and a dt of zero or less gives 0 steps.
    float remaining = std::min(dt, kMaxFrame);
    while (remaining > 0.0f && count < capacity) {
        const float step = std::min(remaining, kSubStep);
        steps[count++] = step;
        remaining -= step;
    }
    return count;
}

int CFPSBody::RayTest(const vec3& from, const vec3& direction, float length, float* hitHeight,
                      vec3* hitNormal) const {
    const vec3 unit = Vec3Normalize(direction);
    // Without a world, with non-finite input, a zero direction or a length that is not positive
    // and finite, the result is no hit and the outputs are untouched.
    if (!m_world || !IsFiniteVector(from) || !IsFiniteVector(unit) || unit == vec3() ||
        !(length > 0.0f) || !std::isfinite(length))
        return 0;
    const vec3 to = from + unit * length;
    CCollisionQueryResult* cqr = m_world->RayQuery(from, to, -1, 1, 1);
    vec3 point, normal;
    const int hit = RaytraceCQR(cqr, from, unit, length, &point, &normal, nullptr);
    // The query result is released right after tracing. Only the copied point and normal are used
    // afterwards.
    ReleaseCQR(cqr);
    if (hit && hitHeight)
        *hitHeight = point.y;
    if (hit && hitNormal)
        *hitNormal = normal;
    return hit;
}

float CFPSBody::GroundProbe(const vec3& position) const {
    float height = 0.0f;
    // The ray starts one unit above the position, so ground slightly above the feet is still
    // found, and it reaches 10000 down.
    if (RayTest(position + vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f), 10000.0f, &height,
                nullptr))
        return height;
    // With no hit, the height falls back to the terrain height, and to 0 without a world.
    return m_world ? m_world->GetTerrainHeight(position.x, position.z, 0) : 0.0f;
}

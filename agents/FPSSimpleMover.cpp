/*
 * Moves a body that collides with nothing and follows the terrain. Step turns and drives it like a
 * walker, moves it by its velocity and fall speed, keeps it inside the world bounds and then lifts
 * it onto the ground. GroundHeight keeps the last height and normal until x or z changes.
 */
#include "agents/FPSSimpleMover.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSPhysics.h"

namespace {

float Keep(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}

}  // namespace

int CFPSSimpleMover::Step(float dt) {
    if (!(dt > 0.0f) || m_params.Frozen)
        return 1;
    dt = std::min(dt, kMaxFrame);
    SetHeading(m_heading - Input(kInputTurn));
    SetPitch(m_pitch + Input(kInputPitch));
    const vec3 local(Input(kInputRight) - Input(kInputLeft),
                     m_params.Fly ? Input(kInputUp) - Input(kInputDown) : 0.0f,
                     Input(kInputForward) - Input(kInputBackward));
    mat3 frame;
    AnglesDegToUVN(0.0f, -m_heading, 0.0f, &frame);
    const vec3 wish = Mat3Apply(frame, Vec3Normalize(local));

    const float gravity = GetWorld() ? GetWorld()->Parameters().Gravity : 100.0f;
    const float fullFall = gravity * m_params.GravityFactor;
    // Standing resets the fall speed to its full value, so a body leaving the ground falls at full
    // speed at once; in the air it rises by twice that per second.
    if (m_onGround)
        m_fallSpeed = m_params.UseGravity ? fullFall : 0.0f;
    else if (m_params.UseGravity)
        m_fallSpeed = std::min(m_fallSpeed + 2.0f * fullFall * dt, fullFall);
    Drive(wish, m_params.SpeedLimit, m_params.Acceleration, m_params.Friction, m_params.Fly != 0,
          dt);

    vec3 p = m_position;
    p.x += m_velocity.x * dt;
    p.z += m_velocity.z * dt;
    // With gravity the vertical move comes from the fall speed alone, and the clamp below puts a
    // grounded body back.
    p.y += m_params.UseGravity ? -m_fallSpeed * dt : m_velocity.y * dt;
    // This ignores the world's WorldWalls switch; with half size 10240 and radius 5, x stays in
    // [-10235, 10235].
    if (!m_params.NoGroundClamp && m_params.UseWorldWalls && GetWorld()) {
        const CFPSWorldParameters& world = GetWorld()->Parameters();
        p.x = Keep(p.x, -world.HalfSizeX + m_params.Radius, world.HalfSizeX - m_params.Radius);
        p.z = Keep(p.z, -world.HalfSizeZ + m_params.Radius, world.HalfSizeZ - m_params.Radius);
    }
    if (IsFiniteVector(p))
        m_position = p;
    const float ground = GroundHeight();
    m_onGround = 0;
    if (!m_params.NoGroundClamp && m_position.y - m_params.HeightOffset < ground) {
        m_onGround = 1;
        m_position.y = ground + m_params.HeightOffset;
    }
    return 1;
}

float CFPSSimpleMover::GroundHeight() {
    // The cached x and z start at the largest float, so the first call asks the terrain.
    if (m_position.x == m_lastQueryX && m_position.z == m_lastQueryZ)
        return m_groundHeight;
    m_lastQueryX = m_position.x;
    m_lastQueryZ = m_position.z;
    ++m_groundQueries;
    // The ground normal is written only here, so it stays unchanged while the body does not move
    // sideways.
    m_groundHeight = GetWorld() ? GetWorld()->GetTerrainHeight(m_position.x, m_position.z, 0,
                                                               &m_groundNormal)
                                : 0.0f;
    return m_groundHeight;
}

#pragma once
// CISLObject: the behaviour of a free object an item leaves in the world for a
// short while: a shell an item script ejects (it flies off under gravity) or the
// dust or blood of a bullet's impact (it stays where it is). When its time is up
// the behaviour releases its object, and with it itself.
#include "engine/core/Math.h"
#include "engine/world/SceneObject.h"

class CWorldServices;

class CISLObject : public CObjectBehaviorBase {
public:
    // Gravity of a falling object, world units a second squared (10 units a metre).
    static constexpr float kGravity = 98.0f;
    static constexpr float kEjectedSeconds = 3.0f;
    static constexpr float kEffectSeconds = 2.0f;

    // velocity in world units a second; gravity 0 keeps the object up.
    CISLObject(CWorldServices& world, const vec3& velocity, float gravity, float lifeSeconds);

    // Makes the object of a model or effect file at a place and gives it this
    // behaviour. The object's id, or -1 when the engine cannot make it.
    static int Create(CWorldServices& world, const char* file, const vec3& position,
                      const mat3& orientation, const vec3& velocity, float gravity,
                      float lifeSeconds);

    int Update(float frameSeconds) override;
    const vec3& GetVelocity() const { return m_velocity; }
    float GetAge() const { return m_age; }

private:
    CWorldServices& m_world;
    vec3 m_velocity;
    float m_gravity;
    float m_life;
    float m_age = 0.0f;
};

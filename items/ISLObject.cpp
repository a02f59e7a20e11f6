/*
 * Moves a free world object each update under a constant downward acceleration and, once its
 * lifetime is used up, has the world release the object. Create builds the object and attaches a
 * new behaviour to it, and Update advances it.
 */
#include "items/ISLObject.h"

#include "engine/world/WorldServices.h"

CISLObject::CISLObject(CWorldServices& world, const vec3& velocity, float gravity,
                       float lifeSeconds)
    : m_world(world), m_velocity(velocity), m_gravity(gravity), m_life(lifeSeconds) {}

int CISLObject::Create(CWorldServices& world, const char* file, const vec3& position,
                       const mat3& orientation, const vec3& velocity, float gravity,
                       float lifeSeconds) {
    const int id = world.CreateObject(file, position, orientation);
    C3DObject* object = id >= 0 ? world.GetObject(id) : nullptr;
    if (!object)
        return -1;
    // Create fails with -1 before any behaviour is made when the engine gives no object for the
    // file.
    object->SetBehavior(new CISLObject(world, velocity, gravity, lifeSeconds));
    return id;
}

int CISLObject::Update(float frameSeconds) {
    C3DObject* object = GetOwner();
    if (!object)
        return 0;
    m_age += frameSeconds;
    // Written as a negated test so that a NaN lifetime also ends the object on its first update.
    if (!(m_age < m_life)) {
        // Releasing the object retires this behaviour after the scene step.
        m_world.ReleaseObject(object->GetId());
        return 0;
    }
    // Velocity changes before position, so gravity already acts on this step: with gravity 98 and
    // a 0.1 second step, y speed drops by 9.8 before the object moves.
    m_velocity.y -= m_gravity * frameSeconds;
    object->SetPosition(object->GetPosition() + m_velocity * frameSeconds);
    return 1;
}

#include "world/TimedEffect.h"

#include "engine/world/WorldServices.h"

int CTimedEffect::Update(float frameSeconds) {
    m_left -= frameSeconds;
    if (m_left > 0.0f || !GetOwner())
        return 1;
    // Releasing the owner destroys this behaviour after the scene step.
    m_world.ReleaseObject(GetOwner()->GetId());
    return 0;
}

/*
 * Grows a blood puddle's owner from nothing to a full scale over 30 seconds of frames in which it
 * is shown, with scale and opacity both following the square root of age.
 */
#include "animals/BloodPuddleBehavior.h"

#include <algorithm>
#include <cmath>

CBloodPuddleBehavior::CBloodPuddleBehavior(float size) {
    const float scale = size / 30.0f;
    // Size 15 gives 0.5 and size 60 is held at 1.0; a non-finite quotient falls back to the
    // smallest scale.
    m_fullScale = std::isfinite(scale) ? std::clamp(scale, 0.2f, 1.0f) : 0.2f;
}

int CBloodPuddleBehavior::Update(float frameSeconds) {
    C3DObject* object = GetOwner();
    if (!object || !(object->GetVisibility() > 0.0f))
        return 1;
    const float k = std::clamp(m_age / kGrowSeconds, 0.0f, 1.0f);
    object->SetScale(std::sqrt(k) * m_fullScale);
    object->SetOpacity(std::sqrt(k));
    if (std::isfinite(frameSeconds) && frameSeconds > 0.0f)
        m_age += frameSeconds;
    return 1;
}

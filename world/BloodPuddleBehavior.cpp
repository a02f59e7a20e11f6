/*
 * Grows a blood puddle in: CreateOn makes a layer child on a model and gives it this behaviour.
 * Each Update then scales and fades the puddle in while it is visible.
 */
#include "world/BloodPuddleBehavior.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/world/SceneObject.h"

CBloodPuddleBehavior::CBloodPuddleBehavior(float size)
    : m_fullScale(std::isfinite(size) ? std::clamp(size / 30.0f, 0.2f, 1.0f) : 0.2f) {}

int CBloodPuddleBehavior::Update(float frameSeconds) {
    C3DObject* puddle = GetOwner();
    if (!puddle || !(puddle->GetVisibility() > 0.0f))
        return 1;
    const float k = std::clamp(m_age / kGrowSeconds, 0.0f, 1.0f);
    puddle->SetScale(std::sqrt(k) * m_fullScale);
    puddle->SetOpacity(std::sqrt(k));
    if (std::isfinite(frameSeconds) && frameSeconds > 0.0f)
        m_age += frameSeconds;
    return 1;
}

C3DObject* CBloodPuddleBehavior::CreateOn(C3DObject* model) {
    if (!model)
        return nullptr;
    C3DObject* puddle = model->GetLinkedObject(model->CreateLayerChild(kPuddleLayer));
    if (!puddle)
        return nullptr;
    // The puddle object owns its behaviour.
    puddle->SetBehavior(std::make_unique<CBloodPuddleBehavior>(puddle->GetLayerSize()).release());
    return puddle;
}

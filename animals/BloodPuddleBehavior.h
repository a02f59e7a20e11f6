#pragma once
// CBloodPuddleBehavior: rides on the blood puddle a dead animal leaves and lets it
// grow and fade in over 30 seconds, to a full scale taken from the size the
// puddle object reports when it is made (size / 30, held in 0.2..1.0).
#include "engine/world/SceneObject.h"

class CBloodPuddleBehavior : public CObjectBehaviorBase {
public:
    static constexpr float kGrowSeconds = 30.0f;

    // size: the size the puddle object reported.
    explicit CBloodPuddleBehavior(float size);

    // While the owner is shown: k = age / 30 held in 0..1, scale = sqrt(k) x full
    // scale, opacity = sqrt(k); then age += frame seconds. Answers 1.
    int Update(float frameSeconds) override;

    float GetAge() const { return m_age; }
    float GetFullScale() const { return m_fullScale; }

private:
    float m_age = 0.0f;
    float m_fullScale = 0.2f;
};

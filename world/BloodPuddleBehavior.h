#pragma once
// CBloodPuddleBehavior: the pool of blood that grows where an animal died. The
// puddle is a layer object made on the animal's model; while it is shown it grows
// and fades in over kGrowSeconds: with k = age / kGrowSeconds (at most 1) its scale
// is sqrt(k) x the full scale and its opacity sqrt(k). The full scale is the layer's
// own size / 30, held to 0.2..1.
#include "world/ObjectBehavior.h"

class CBloodPuddleBehavior : public CObjectBehavior {
public:
    static constexpr const char* kPuddleLayer = "Data\\CommonFX\\Blood\\BloodPudle.lay";
    static constexpr float kGrowSeconds = 30.0f;

    // size: what the puddle object reports as its size when it is made.
    explicit CBloodPuddleBehavior(float size);

    int Update(float frameSeconds) override;
    int GetBehaviorType() const override { return kBehaviorBloodPuddle; }

    float GetAge() const { return m_age; }
    float GetFullScale() const { return m_fullScale; }

    // Makes the puddle on a model (a layer child at its origin) with its behaviour;
    // the puddle's object, or null when the layer cannot be made.
    static C3DObject* CreateOn(C3DObject* model);

private:
    float m_age = 0.0f;
    float m_fullScale;
};

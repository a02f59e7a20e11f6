#pragma once
// CObjectBehavior: the game's behaviours that ride on an engine object (the
// windmill, the hit marks, the blood puddle, and later the GPS and the item-script
// objects). Each answers a type so that callers can tell which one an object
// carries: a shot asks whether its target keeps hit marks (type 2).
#include "engine/world/SceneObject.h"

class CObjectBehavior : public CObjectBehaviorBase {
public:
    enum BehaviorType : int {
        kBehaviorPlain = 0,
        kBehaviorWindmill = 1,
        kBehaviorHitMarks = 2,
        kBehaviorBloodPuddle = 3,
    };

    int Update(float frameSeconds) override { return 0; }
    virtual int GetBehaviorType() const { return kBehaviorPlain; }
};

// The game behaviour an object carries, null when it has none or an engine-only one.
inline CObjectBehavior* GetObjectBehavior(const C3DObject* object) {
    return object ? dynamic_cast<CObjectBehavior*>(object->GetBehavior()) : nullptr;
}

#pragma once
// CHitMarkReceiver: the behaviour of an object that keeps the marks of the shots
// that hit it (a shooting target's hit marks, CHitMarksBehavior). A bullet or an
// arrow that hits an object whose behaviour is one places a mark there.
#include "engine/core/Math.h"

class CHitMarkReceiver {
public:
    // The kind of marks the object keeps; shooting targets keep kind 2.
    static constexpr int kTargetMarks = 2;

    virtual ~CHitMarkReceiver() = default;
    virtual int GetHitMarkKind() const = 0;
    // A mark of a layer file at a point, pressed in along a direction.
    virtual void PlaceHitMark(const char* file, const vec3& point, const vec3& direction) = 0;
    // Takes an arrow's object (an engine object id) into the target: the target
    // keeps it and releases it with itself. 0 when it does not take it (the arrow
    // then stays the bow's).
    virtual int AttachObject(int objectId) = 0;
};

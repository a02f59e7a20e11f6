#pragma once
// CTimedEffect: the behaviour of a short effect object (a puff of dust where a shot
// struck): it releases its object once its seconds have run out.
#include "world/ObjectBehavior.h"

class CWorldServices;

class CTimedEffect : public CObjectBehavior {
public:
    CTimedEffect(CWorldServices& world, float seconds) : m_world(world), m_left(seconds) {}

    // Counts the frame off; when no time is left the object is released. 1 while it
    // lasts, 0 once released.
    int Update(float frameSeconds) override;
    float GetSecondsLeft() const { return m_left; }

private:
    CWorldServices& m_world;
    float m_left;
};

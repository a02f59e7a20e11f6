#pragma once
// CWindmillObject: the behaviour of a level object that carries an "@windmill"
// helper point. Each frame, while the match gives a wind, the "@support" helper
// turns its head into the wind, the "@helix" helper spins with the wind's
// strength and the "@sound" helper's sound (the file its custom text names) loops
// with a pitch that rises with the wind.
#include "world/LevelObjects.h"
#include "world/ObjectBehavior.h"

class CSndfx;

class CWindmillObject : public CObjectBehavior {
public:
    // Degrees a second the helix turns at full wind.
    static constexpr float kHelixDegreesPerSecond = 90.0f;

    // wind belongs to the level and outlives the behaviour; sound may be null.
    CWindmillObject(const CLevelWind* wind, CSndfx* sound);
    ~CWindmillObject() override;

    // Finds the three helper points on the object it is attached to; -1 for each
    // one the model lacks. Answers 1 (a windmill without them simply stands).
    int Init();
    int Update(float frameSeconds) override;
    int GetBehaviorType() const override { return kBehaviorWindmill; }

    int GetSupportHelper() const { return m_support; }
    int GetSoundHelper() const { return m_sound; }
    int GetHelixHelper() const { return m_helix; }
    float GetHelixAngle() const { return m_helixAngle; }
    // The looping sound's playback handle, -1 while none plays.
    int GetSoundPlayback() const { return m_playback; }

private:
    void TurnSupport();
    void SpinHelix(float frameSeconds);
    void PlaySound();

    const CLevelWind* m_wind;
    CSndfx* m_sndfx;
    int m_support = -1;
    int m_sound = -1;
    int m_helix = -1;
    float m_supportYaw = 0.0f;  // the support's own placement angle
    float m_helixAngle = 0.0f;
    int m_playback = -1;
    int m_soundRate = 0;
};

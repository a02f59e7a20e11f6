#pragma once
// CHunterViewShake: what moves the hunter's view besides the player: the shakes of
// fired weapons, each fading out over its duration, and the tremor of holding an
// aim, drawn from two gradient-noise signals (seeds 7 and 77).
#include <vector>

#include "engine/core/PerlinNoise.h"

class CRandom;

class CHunterViewShake {
public:
    struct Shake {
        float strength = 0.0f;
        float pitchAmplitude = 0.0f;  // degrees
        float yawAmplitude = 0.0f;    // degrees
        float start = 0.0f;           // match clock
        float duration = 0.0f;        // seconds
        float rate = 0.0f;            // 1 / duration, 0 for no duration
    };

    CHunterViewShake() : m_noise7(7), m_noise77(77) {}

    // A new shake at the match clock `now`: with r = Weapons skill x 0.5, the pitch
    // amplitude (5 .. 10) x strength x (1 - r), the yaw amplitude (0 .. 3) x strength
    // x (1 - r) to a random side, the duration between the two given x (1 - r).
    void Add(float strength, float minDuration, float maxDuration, float weaponsSkill, float now,
             CRandom& random);
    // The offsets at `now`: shakes whose time is over leave the list; the others
    // add sin(sqrt(elapsed / duration) x pi) times their amplitudes; the mean
    // strength is that of the live shakes (0 without one). Then the tremor's noise.
    void Update(float now, float tremor);
    // The aiming tremor after holding an aim for `heldSeconds`: 0 before `start`,
    // rising to `strength` at `finish`, `strength` after it.
    static float Tremor(float heldSeconds, float start, float finish, float strength);

    float GetPitchOffset() const { return m_pitch; }
    float GetYawOffset() const { return m_yaw; }
    float GetMeanStrength() const { return m_mean; }
    int GetShakeCount() const { return static_cast<int>(m_shakes.size()); }
    const std::vector<Shake>& GetShakes() const { return m_shakes; }

private:
    std::vector<Shake> m_shakes;
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_mean = 0.0f;
    CPerlinGradientNoise2 m_noise7;
    CPerlinGradientNoise2 m_noise77;
};

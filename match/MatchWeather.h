#pragma once
// CMatchWeather: the match's wind, weather amount, thunder and rainbow, as the
// match agent keeps them. Every value follows from the match's seed and clock
// through four gradient-noise generators, so every copy of the match computes
// the same wind at the same clock; only the rainbow's timing is decided by the
// authoritative copy and travels in the match status.
//
// With t the match clock (seconds), G the global variables and
// off(k) = fmod((seed >> 20, signed) x 3.1415927 x k, 1000):
//   weather amount  sqrt(clamp01(weatherNoise(t x WeatherChangeSpeed + off(20.3333))
//                   + 0.5)) x weather percent / 100
//   wind heading    n = directionNoise(t x WindDirectionChangeSpeed + off(31.1437)),
//                   n = sign(n) x FastBias(|n|, 0.775), clamp01(n + 0.5) x 360
//   wind strength   (amount x F + 1 - F) x sqrt(clamp01(strengthNoise(t x
//                   WindStrengthChangeSpeed + off(47.6731)) + 0.5)),
//                   F = WeatherAmountAffectsWindStrengthFactor
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

class CGlobalsResource;
class CPerlinGradientNoise2;
class CRandom;

struct CWindValues {
    float weatherAmount = 0.0f;  // 0..1
    float windHeading = 0.0f;    // degrees 0..360
    vec3 windDirection;
    float windStrength = 0.0f;  // 0..1
};

class CMatchWeather {
public:
    CMatchWeather();
    ~CMatchWeather();
    CMatchWeather(const CMatchWeather&) = delete;
    CMatchWeather& operator=(const CMatchWeather&) = delete;

    // New generators from the seed; the wind is computed afresh; `random` is
    // seeded with the seed and its next draw decides whether this match may show
    // a rainbow (at most RainbowProb of them do); the rainbow starts over.
    void Reset(uint32_t seed, CRandom& random, const CGlobalsResource* globals);
    // Destroys the generators (the wind then reads 0).
    void Clear();

    // The wind at clock t; recomputed only when t differs from the last clock.
    const CWindValues& At(float t, int weatherPercent, const CGlobalsResource* globals);

    // One frame of thunder at clock t: the strength (0..1) of a thunder that is due
    // now (the thunder noise crossed zero while the weather is strong enough),
    // else -1.
    float StepThunder(float t, const CGlobalsResource& globals);
    // One frame of the rainbow on the authoritative copy: the amount follows the
    // timer (0.1 a second up while it runs, down when it ran out), and the first
    // strong rain followed by strong sun starts the one rainbow of the match.
    void StepRainbow(float dt, float weatherAmount, CRandom& random,
                     const CGlobalsResource& globals);

    float GetRainbowAmount() const { return m_rainbowAmount; }
    void SetRainbowAmount(float amount) { m_rainbowAmount = amount; }
    float GetRainbowTimer() const { return m_rainbowTimer; }
    int IsRainbowAllowed() const { return m_rainbowAllowed; }
    // The clock the cached wind belongs to (-1 when none yet).
    float GetWindTime() const { return m_windTime; }

private:
    float Offset(float k) const;

    uint32_t m_seed = 0;
    std::unique_ptr<CPerlinGradientNoise2> m_direction, m_strength, m_weather, m_thunder;
    float m_windTime = -1.0f;
    CWindValues m_wind;
    float m_thunderPrevious = 0.0f;
    int32_t m_rainbowAllowed = 0;
    int32_t m_rainbowSunSeen = 0;
    int32_t m_rainbowRainSeen = 0;
    float m_rainbowTimer = 0.0f;
    float m_rainbowAmount = 0.0f;
};

#pragma once
// Seeded gradient noise: smooth, repeatable random signals for wind, weather,
// thunder, aiming tremor and fish courses. The same seed gives the same values
// on every machine (no hidden randomness).
#include <cstdint>

class CPerlinGradientNoise2 {
public:
    // Builds the gradients of a seed; every seed is valid.
    explicit CPerlinGradientNoise2(uint32_t seed);

    uint32_t GetSeed() const { return m_seed; }  // the seed it was built from

    // One-dimensional noise of t (usually a time in seconds): smooth, in
    // [-0.5, 0.5], 0 at whole numbers. Non-finite or huge t gives 0.
    float Noise1(float t) const;
    // The same signal; lets a generator be called like a function: noise(t).
    float operator()(float t) const { return Noise1(t); }
    // Two-dimensional noise: smooth, in [-0.5, 0.5], 0 at whole-number points.
    float Noise2(float x, float y) const;

private:
    static constexpr int kSize = 256;
    uint32_t m_seed;
    uint8_t m_perm[2 * kSize];  // a shuffle of 0..255, twice over
    float m_grad1[kSize];       // in [-1, 1]
    float m_grad2[kSize][2];    // unit vectors
};

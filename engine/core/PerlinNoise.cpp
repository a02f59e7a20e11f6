#include "engine/core/PerlinNoise.h"

#include <cmath>
#include <utility>

namespace {

// splitmix32-style stream: a fixed, well-mixed sequence from the seed.
class SeedStream {
public:
    explicit SeedStream(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        uint32_t z = (m_state += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }
    // Uniform in [-1, 1].
    float NextSigned() { return static_cast<float>(Next() >> 8) * (2.0f / 16777215.0f) - 1.0f; }

private:
    uint32_t m_state;
};

// Fade 6f^5 - 15f^4 + 10f^3: zero slope and curvature at the lattice points.
float Fade(float f) {
    return f * f * f * (f * (6.0f * f - 15.0f) + 10.0f);
}

// Lattice coordinates beyond this lose their fraction in float and would not
// fit an int; such inputs answer 0.
constexpr float kLimit = 8388608.0f;  // 2^23

}  // namespace

CPerlinGradientNoise2::CPerlinGradientNoise2(uint32_t seed) : m_seed(seed) {
    SeedStream stream(seed);
    for (int i = 0; i < kSize; ++i) {
        m_perm[i] = static_cast<uint8_t>(i);
        m_grad1[i] = stream.NextSigned();
        float gx, gy, len;
        do {  // a direction drawn evenly from the unit disc
            gx = stream.NextSigned();
            gy = stream.NextSigned();
            len = gx * gx + gy * gy;
        } while (len > 1.0f || len < 1e-4f);
        len = std::sqrt(len);
        m_grad2[i][0] = gx / len;
        m_grad2[i][1] = gy / len;
    }
    for (int i = kSize - 1; i > 0; --i) {
        int j = static_cast<int>(stream.Next() % static_cast<uint32_t>(i + 1));
        std::swap(m_perm[i], m_perm[j]);
    }
    for (int i = 0; i < kSize; ++i) m_perm[kSize + i] = m_perm[i];
}

float CPerlinGradientNoise2::Noise1(float t) const {
    if (!(std::fabs(t) < kLimit))
        return 0.0f;
    float fl = std::floor(t);
    int i0 = static_cast<int>(fl) & (kSize - 1);
    int i1 = (i0 + 1) & (kSize - 1);
    float f = t - fl;
    float a = f * m_grad1[m_perm[i0]];
    float b = (f - 1.0f) * m_grad1[m_perm[i1]];
    // |a|, |b| <= 0.5 where they are blended towards: the result stays in [-0.5, 0.5].
    return a + Fade(f) * (b - a);
}

float CPerlinGradientNoise2::Noise2(float x, float y) const {
    if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit))
        return 0.0f;
    float flx = std::floor(x), fly = std::floor(y);
    int ix = static_cast<int>(flx) & (kSize - 1);
    int iy = static_cast<int>(fly) & (kSize - 1);
    float fx = x - flx, fy = y - fly;
    auto corner = [&](int dx, int dy) {
        int h = m_perm[m_perm[(ix + dx) & (kSize - 1)] + ((iy + dy) & (kSize - 1))];
        return m_grad2[h][0] * (fx - dx) + m_grad2[h][1] * (fy - dy);
    };
    float sx = Fade(fx), sy = Fade(fy);
    float bottom = corner(0, 0) + sx * (corner(1, 0) - corner(0, 0));
    float top = corner(0, 1) + sx * (corner(1, 1) - corner(0, 1));
    // Unit gradients give at most sqrt(1/2) in magnitude; scale into [-0.5, 0.5].
    return (bottom + sy * (top - bottom)) * 0.70710678f;
}

/*
 * Checks CPerlinGradientNoise2's one-dimensional and two-dimensional noise. The same seed gives
 * bit-identical values, and another seed gives mostly different ones. Values are zero at
 * whole-number inputs, stay within ±0.5, change slowly and still reach beyond ±0.1. Not-a-number,
 * infinite and huge inputs give zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/PerlinNoise.h"

namespace {

TEST(PerlinNoise, SameSeedSameSignal) {
    CPerlinGradientNoise2 a(7), b(7), c(77);
    int differ = 0;
    for (int i = 0; i < 500; ++i) {
        float t = i * 0.173f;
        // Exact float equality: the same seed and input must give the very same bits.
        ASSERT_EQ(a.Noise1(t), b.Noise1(t));
        ASSERT_EQ(a.Noise2(t, -t), b.Noise2(t, -t));
        if (a.Noise1(t) != c.Noise1(t))
            ++differ;
    }
    // With seed 77, more than 400 of the 500 samples must differ from seed 7's.
    EXPECT_GT(differ, 400);
    EXPECT_EQ(a.GetSeed(), 7u);
    EXPECT_EQ(a(1.25f), a.Noise1(1.25f));
}

TEST(PerlinNoise, ZeroAtWholeNumbers) {
    CPerlinGradientNoise2 n(28);
    for (float t : {0.0f, 1.0f, 2.0f, 255.0f, 256.0f, 1000.0f, -1.0f, -77.0f}) {
        EXPECT_EQ(n.Noise1(t), 0.0f) << t;
        // The two-dimensional form is checked only with x whole and y = 3.
        EXPECT_EQ(n.Noise2(t, 3.0f), 0.0f) << t;
    }
}

TEST(PerlinNoise, BoundedSmoothAndVaried) {
    for (uint32_t seed : {7u, 16u, 75u, 88u, 0xFFFFFFFFu}) {
        CPerlinGradientNoise2 n(seed);
        float lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
        for (int i = 0; i < 20000; ++i) {
            // t runs from -100 up to about 146 (20000 × 0.0123 - 100).
            float t = i * 0.0123f - 100.0f;
            float v = n.Noise1(t);
            lo1 = std::min(lo1, v);
            hi1 = std::max(hi1, v);
            float w = n.Noise2(t, i * 0.0311f);
            lo2 = std::min(lo2, w);
            hi2 = std::max(hi2, w);
            // A step of 1e-3 may move the value by at most 5e-3, which bounds the slope at about
            // 5.
            ASSERT_NEAR(n.Noise1(t), n.Noise1(t + 1e-3f), 5e-3f) << "not smooth at " << t;
        }
        EXPECT_GE(lo1, -0.5f);
        EXPECT_LE(hi1, 0.5f);
        EXPECT_GE(lo2, -0.5f);
        EXPECT_LE(hi2, 0.5f);
        EXPECT_LT(lo1, -0.1f);
        EXPECT_GT(hi1, 0.1f);
    }
}

TEST(PerlinNoise, OutlandishInputGivesZero) {
    CPerlinGradientNoise2 n(1);
    EXPECT_EQ(n.Noise1(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(n.Noise1(std::numeric_limits<float>::infinity()), 0.0f);
    // 1e30 is finite, yet it too must give exactly zero.
    EXPECT_EQ(n.Noise1(1e30f), 0.0f);
    EXPECT_EQ(n.Noise2(0.5f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace

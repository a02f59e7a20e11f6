// The animal's noise channels: the compact gradient table gives the values of the
// full noise table of the same seed, and a channel holds, scales and signals its
// value as the body language reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animals/NoiseChannel.h"
#include "common/Random.h"

TEST(NoiseChannel, GivesTheValuesOfTheFullTableOfItsSeed) {
    for (int32_t seed : {1, 7919, -5, 123456789}) {
        SCOPED_TRACE(seed);
        const auto table = std::make_unique<CNoiseTable>(seed);
        CNoiseChannel channel;
        channel.frequency = 1.0f;
        channel.Seed(seed);
        ASSERT_TRUE(channel.HasGradients());
        for (double x = -300.0; x < 600.0; x += 0.37)
            ASSERT_EQ(channel.Noise(x), table->Noise1(x)) << x;
        EXPECT_EQ(channel.Noise(std::nan("")), 0.0);
    }
}

// A channel seeded again reads its new table, also in the cell it read last.
TEST(NoiseChannel, ASeedAgainGivesTheNewTablesValuesInTheSameCell) {
    CNoiseChannel channel;
    channel.frequency = 1.0f;
    channel.Seed(11);
    const double before = channel.Noise(3.25);
    channel.Seed(12);
    const auto table = std::make_unique<CNoiseTable>(12);
    EXPECT_EQ(channel.Noise(3.25), table->Noise1(3.25));
    EXPECT_NE(channel.Noise(3.25), before);
}

TEST(NoiseChannel, FrequencyZeroKeepsNoTableAndAnswersZero) {
    CNoiseChannel channel;
    channel.Seed(42);
    EXPECT_FALSE(channel.HasGradients());
    EXPECT_EQ(channel.Update(12.5f), 0.0f);
}

TEST(NoiseChannel, UpdateHoldsScalesAndFlagsSignChanges) {
    CNoiseChannel channel;
    channel.frequency = 0.5f;
    channel.phase = 3.0f;
    channel.Seed(99);
    const auto table = std::make_unique<CNoiseTable>(99);
    float previous = 0.0f;
    for (float t = 0.0f; t < 40.0f; t += 0.25f) {
        const float expected =
            std::fmax(-1.0f, std::fmin(1.0f, float(2.0 * table->Noise1(double(t * 0.5f + 3.0f)))));
        ASSERT_FLOAT_EQ(channel.Update(t), expected);
        EXPECT_EQ(channel.signChanged, (previous >= 0.0f) != (expected >= 0.0f) ? 1u : 0u);
        previous = expected;
    }
    channel.clampEnabled = 1;
    channel.clampMin = 0.1f;
    channel.clampMax = 0.2f;
    channel.amplitude = -2.0f;
    const float v = channel.Update(7.0f);
    EXPECT_GE(v, -0.4f);
    EXPECT_LE(v, -0.2f);
}

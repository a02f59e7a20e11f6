/*
 * Checks CRandom against a 64-bit reference of its step, using golden sequences, negative seeds
 * and the range of each derived draw. It also checks CNoiseTable, whose gradient and permutation
 * tables are drawn from a CRandom in a fixed order and whose Noise1 blends two lattice gradients
 * with a quintic fade. The program-wide generators and noise table are checked last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/Random.h"

namespace {

// Straightforward reference of the generator step in 64-bit arithmetic:
// state = low16 * 24660 + floor(state / 65536), wrapped to a signed 32-bit value.
int64_t ReferenceStep(int64_t state) {
    int64_t low = state & 0xFFFF;
    // state - low is an exact multiple of 65536, so the division has no remainder and also floors
    // for negative states, where C++ division would otherwise truncate toward zero. From
    // INT32_MIN: low 0, high -32768.
    int64_t high = (state - low) / 65536;  // exact floor division
    int64_t next = low * 24660 + high;
    next = ((next % 4294967296LL) + 4294967296LL) % 4294967296LL;
    return next >= 2147483648LL ? next - 4294967296LL : next;
}

std::vector<int> ReferenceNext16(int64_t state, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        state = ReferenceStep(state);
        // Only the low 16 bits of each new state are compared, which is what Next16 returns.
        out.push_back(static_cast<int>(state & 0xFFFF));
    }
    return out;
}

std::vector<int> Draw16(CRandom& r, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(r.Next16());
    return out;
}

TEST(Random, GoldenSequenceFromTheDefaultSeed) {
    CRandom r(CRandom::kDefaultSeed);
    std::vector<int> got = Draw16(r, 4);
    EXPECT_EQ(got, (std::vector<int>{56730, 37356, 46290, 19408}));
    EXPECT_EQ(r.GetState(), 1141525456);

    CRandom again(CRandom::kDefaultSeed);
    // 441862349 is written out as a literal so the reference runs from that fixed number,
    // independent of kDefaultSeed; 1000 draws must match exactly.
    EXPECT_EQ(Draw16(again, 1000), ReferenceNext16(441862349, 1000));

    CRandom wide(CRandom::kDefaultSeed);
    // Next31 joins two draws: the first 16 bits shifted left 15, ORed with the second shifted
    // right 1. Here 56730<<15 | 37356>>1 = 1858928640 + 18678 = 1858947318.
    EXPECT_EQ(wide.Next31(), 1858947318);
    EXPECT_EQ(wide.Next31(), 1516840424);
}

TEST(Random, NegativeStatesShiftArithmetically) {
    // 0x80000000: low half 0, upper half -32768 when the shift is arithmetic.
    CRandom r(INT32_MIN);
    EXPECT_EQ(r.Next16(), 32768);
    EXPECT_EQ(r.GetState(), -32768);
    EXPECT_EQ(r.Next16(), 65535);
    EXPECT_EQ(r.GetState(), 808058879);

    for (int32_t seed : {-1, -123456789, INT32_MIN + 1, INT32_MAX}) {
        SCOPED_TRACE(seed);
        CRandom g(seed);
        // The extreme and negative seeds must follow the reference for 200 draws.
        EXPECT_EQ(Draw16(g, 200), ReferenceNext16(seed, 200));
    }
}

TEST(Random, SeedZeroIsTheDefaultSeed) {
    CRandom zero(0);
    CRandom fixed(1);
    // Seed 0, given through the constructor or SetSeed, is replaced by kDefaultSeed. ResetSeed
    // returns to the same sequence.
    fixed.SetSeed(0);
    EXPECT_EQ(zero.GetState(), CRandom::kDefaultSeed);
    EXPECT_EQ(fixed.GetState(), CRandom::kDefaultSeed);
    CRandom reset(77);
    reset.ResetSeed();
    EXPECT_EQ(Draw16(zero, 50), ReferenceNext16(441862349, 50));
    EXPECT_EQ(Draw16(reset, 50), ReferenceNext16(441862349, 50));
}

TEST(Random, NextModZeroDrawsNothing) {
    CRandom r(1234);
    // With modulus 0 the result is 0 and no draw is made, so the state stays 1234.
    EXPECT_EQ(r.NextMod(0), 0);
    EXPECT_EQ(r.GetState(), 1234);
    CRandom ref(1234);
    // A nonzero modulus costs exactly one Next31, taken modulo the argument.
    int32_t want = ref.Next31() % 10;
    EXPECT_EQ(r.NextMod(10), want);
    EXPECT_EQ(r.GetState(), ref.GetState());
}

TEST(Random, DerivedDrawsStayInRange) {
    CRandom r(99);
    for (int i = 0; i < 20000; ++i) {
        int32_t n31 = r.Next31();
        ASSERT_GE(n31, 0);
        float f = r.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float s = r.NextSignedFloat();
        ASSERT_GE(s, -1.0f);
        ASSERT_LT(s, 1.0f);
        int32_t m = r.NextMod(7);
        ASSERT_GE(m, 0);
        ASSERT_LT(m, 7);
        // A negative modulus still gives a result that is not negative.
        ASSERT_GE(r.NextMod(-7), 0);
        ASSERT_LE(r.NextBit(), 1);
    }
    // InvMax31 must be exactly 2^-31, the scale that maps Next31 into [0, 1).
    EXPECT_EQ(CRandom::InvMax31(), std::ldexp(1.0f, -31));
}

TEST(Random, NextFloatNeverReachesOne) {
    // From this seed the first Next31 lies in its top 64 values, which a float
    // rounds up to 2^31; the plain product would be exactly 1.
    const int32_t seed = 13369049;
    int64_t s = ReferenceStep(seed);
    int64_t a = s & 0xFFFF;
    int64_t b = ReferenceStep(s) & 0xFFFF;
    // Confirms the seed really gives a first Next31 of at least 2^31 - 64 before the float path is
    // tested.
    ASSERT_GE((a << 15) | (b >> 1), 2147483647LL - 63);

    CRandom r(seed);
    // 0.99999994f is the largest float below 1, so NextFloat is capped under 1 rather than
    // rounding up to it.
    EXPECT_EQ(r.NextFloat(), 0.99999994f);
    r.SetSeed(seed);
    EXPECT_LT(r.NextSignedFloat(), 1.0f);
}

TEST(NoiseTable, SameSeedSameTables) {
    CNoiseTable a(4711), b(4711), c(4712);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // The upper half repeats the lower.
    for (int i = 0; i < 258; ++i) {
        // The 258 compared pairs reach indices 512 and 513, so the tables run two entries past
        // twice 256.
        ASSERT_EQ(a.m_permutation[256 + i], a.m_permutation[i]);
        ASSERT_EQ(a.m_gradient1[256 + i], a.m_gradient1[i]);
    }
}

TEST(NoiseTable, BuiltFromTheGeneratorInTheStatedOrder) {
    // Six draws per entry: g1, two for g2, three for g3; then the shuffle.
    const int32_t seed = 321;
    CRandom r(seed);
    double g1[256];
    for (int i = 0; i < 256; ++i) {
        g1[i] = r.NextSignedFloat();
        // Only the first of the six signed-float draws for each entry becomes g1; the other five
        // are drawn and dropped here.
        for (int k = 0; k < 5; ++k) r.NextSignedFloat();
    }
    int perm[256];
    for (int i = 0; i < 256; ++i) perm[i] = i;
    // The shuffle runs from index 255 down to 1 and swaps each position with one drawn from all
    // 256 by NextMod(256), after every gradient draw.
    for (int i = 255; i >= 1; --i) std::swap(perm[i], perm[r.NextMod(256)]);

    CNoiseTable t(seed);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(t.m_gradient1[i], g1[i]);
        ASSERT_EQ(t.m_permutation[i], perm[i]);
        // Each second gradient must have unit length.
        ASSERT_NEAR(std::hypot(t.m_gradient2[i][0], t.m_gradient2[i][1]), 1.0, 1e-9);
    }
}

TEST(NoiseTable, NoiseIsZeroAtWholeNumbersAndBoundedBetween) {
    CNoiseTable t(1999);
    for (double x : {0.0, 1.0, 17.0, 255.0, 256.0, 1000.0, -3.0, -300.0}) {
        // At whole numbers f is 0, so both u and the fade s are 0. This holds for negative inputs
        // too.
        EXPECT_EQ(t.Noise1(x), 0.0) << x;
    }
    double lo = 0, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        double v = t.Noise1(i * 0.0137 - 50.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -0.5);
    EXPECT_LE(hi, 0.5);
    EXPECT_LT(lo, -0.05);
    EXPECT_GT(hi, 0.05);
    // Smooth: a tiny step moves the value only a little.
    EXPECT_NEAR(t.Noise1(10.5), t.Noise1(10.5001), 1e-3);
    // Inputs below -256 stay continuous across a lattice point too.
    EXPECT_NEAR(t.Noise1(-300.0001), t.Noise1(-299.9999), 1e-3);
}

TEST(NoiseTable, Noise1FollowsTheFormula) {
    CNoiseTable t(5);
    const double x = 3.3;
    // Adding 256 keeps tt positive for x above -256, so the int cast floors. For x = 3.3: tt =
    // 259.3, i = 259, b0 = 3, b1 = 4, f ≈ 0.3.
    double tt = x + 256.0;
    int i = static_cast<int>(tt);
    int b0 = i & 255, b1 = (b0 + 1) & 255;
    double f = tt - i;
    double u = f * t.m_gradient1[t.m_permutation[t.m_permutation[b0]]];
    double v = (f - 1) * t.m_gradient1[t.m_permutation[t.m_permutation[b1]]];
    // Quintic fade 6f^5 - 15f^4 + 10f^3. At f = 0.3: 0.027 * (0.3 * (1.8 - 15) + 10) = 0.027 *
    // 6.04 ≈ 0.163.
    double s = f * f * f * (f * (6 * f - 15) + 10);
    EXPECT_DOUBLE_EQ(t.Noise1(x), u + s * (v - u));
}

TEST(Random, GlobalGeneratorsAreProgramWide) {
    EXPECT_NE(&GetGlobalRandom(), &GetSecondRandom());
    // The global table equals one freshly built from kGlobalNoiseSeed.
    EXPECT_TRUE(GetGlobalNoiseTable() == CNoiseTable(kGlobalNoiseSeed));
}

}  // namespace

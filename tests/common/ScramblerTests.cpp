#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "common/Scrambler.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Scrambler, KnownStreamForASeedWithTheTopBitSet) {
    // 0xDEADBEEF is a negative state: the step's arithmetic shift matters.
    CScrambler s;
    Bytes b(8, 0);
    s.Scramble(0xDEADBEEF, b.data(), b.size());
    EXPECT_EQ(b, (Bytes{0x19, 0x0c, 0xe5, 0xee, 0xd9, 0xe7, 0xee, 0xfd}));
}

TEST(Scrambler, ApplyingTwiceWithTheSameSeedRestores) {
    Bytes original;
    for (int i = 0; i < 300; ++i) original.push_back(static_cast<uint8_t>(i * 7));
    for (uint32_t seed :
         {1u, kJoinRecordSeed, kServerInfoSeed, kRecordingSummarySeed, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        CScrambler s;
        Bytes b = original;
        s.Scramble(seed, b.data(), b.size());
        EXPECT_NE(b, original);
        s.Scramble(seed, b.data(), b.size());
        EXPECT_EQ(b, original);
    }
}

TEST(Scrambler, LengthZeroChangesNothing) {
    CScrambler s;
    s.SetSeed(12345);
    uint8_t byte = 0x5A;
    s.Apply(&byte, 0);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(s.GetState(), 12345);
}

TEST(Scrambler, SeedZeroContinuesFromThePreviousState) {
    Bytes whole(10, 0), split(10, 0);
    CScrambler a;
    a.Scramble(777, whole.data(), 10);
    CScrambler b;
    b.Scramble(777, split.data(), 4);
    b.Scramble(0, split.data() + 4, 6);
    EXPECT_EQ(split, whole);
}

TEST(Scrambler, UsesTheGeneratorStep) {
    CScrambler s;
    s.SetSeed(99);
    uint8_t byte = 0;
    s.Apply(&byte, 1);
    EXPECT_EQ(s.GetState(), CRandom::Step(99));
    EXPECT_EQ(byte, static_cast<uint8_t>(CRandom::Step(99) & 0xFF));
}

// Made seeds key saved files and exchanged records, so their values are fixed:
// answers worked out once from the formula Scrambler.h gives.
TEST(Scrambler, MadeSeedsHaveFixedValues) {
    struct Case {
        uint32_t length;
        uint32_t constant;
        uint32_t seed;
    };
    const Case cases[] = {
        {0, 0x51A7E, 0x7F4F666Bu},
        {10, 0x51A7E, 0xAD702681u},
        {11, 0x51A7E, 0x4BA9ACCEu},
        {10, 0x51A7F, 0xAD702680u},
        // The constant that would turn length 1234 into 0 gets the stand-in.
        {1234, 0x26B31347, 0x1F3D5B79u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScrambler::MakeSeed(c.length, c.constant), c.seed)
            << c.length << " " << c.constant;
    for (uint32_t len = 0; len < 100000; ++len) ASSERT_NE(CScrambler::MakeSeed(len, 0x51A7E), 0u);
}

TEST(Scrambler, TextSeedsHaveFixedValues) {
    struct Case {
        const char* text;
        uint32_t seed;
    };
    const Case cases[] = {
        {"1.0.3", 0x72BF9FD4u},
        {"1.0.4", 0x226F904Bu},
        {"", 0xC5FDB434u},
        {nullptr, 0xC5FDB434u},  // no text counts as empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScrambler::MakeTextSeed(c.text, 0x51A7E), c.seed) << (c.text ? c.text : "null");
}

// The kept streams give exactly what stepping the generator gives, whatever the
// order of seeds and lengths: short and long runs, runs across the checkpoints,
// runs past the longest kept, more seeds than are kept, and a run that goes on
// from where a kept one ended.
TEST(Scrambler, KnownOutputsForEveryRunLength) {
    // Digests (64-bit FNV-1a of the bytes and the state after each run) of what
    // the scrambler wrote for these seeds and lengths before its kept streams were
    // tuned: short runs worked out step by step and long ones XORed from a kept
    // stream must give the same bytes, from the first use of a seed and again.
    // Each run is followed by 3 bytes scrambled with seed 0, from the state it
    // ended in.
    struct Case {
        uint32_t seed;
        uint64_t digest;
    };
    const Case cases[] = {
        {0x00000001u, 0x3E6978113ADC7C57ull}, {0x51A7E000u, 0x986E010E2C7D8407ull},
        {0xDEADBEEFu, 0x214DC00A6C2EA5F3ull}, {0x7FFFFFFFu, 0xC7EFD1D982DC7B34ull},
        {0x80000000u, 0xE067D76D7A3FA6D2ull},
    };
    const size_t lengths[] = {1, 15, 16, 17, 31, 63, 64, 65, 255, 256, 257, 1000, 1400, 4099};
    CScrambler s;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round << " seed " << c.seed);
            uint64_t digest = 1469598103934665603ull;
            for (size_t length : lengths) {
                Bytes b(length + 3);
                for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + length);
                s.Scramble(c.seed, b.data(), length);
                s.Scramble(0, b.data() + length, 3);
                for (uint8_t x : b) digest = (digest ^ x) * 1099511628211ull;
                digest = (digest ^ static_cast<uint32_t>(s.GetState())) * 1099511628211ull;
            }
            EXPECT_EQ(digest, c.digest);
        }
    }
}

TEST(Scrambler, KeptStreamsMatchTheGenerator) {
    auto reference = [](int32_t state, Bytes bytes) {
        for (uint8_t& b : bytes) {
            state = CRandom::Step(state);
            b ^= static_cast<uint8_t>(state & 0xFF);
        }
        return std::make_pair(bytes, state);
    };
    // clang-format off
    const size_t lengths[] = {1,    15,   16,   17,  31,  32, 33, 63, 64, 255, 256, 257, 1000,
                              CScrambler::kMaxKeptBytes, 512, 4096, 100, 36,
                              CScrambler::kMaxKeptBytes + 1};
    // clang-format on
    CScrambler s;
    for (int round = 0; round < 3; ++round) {
        for (uint32_t seed = 1; seed <= CScrambler::kMaxKeptStreams + 2; ++seed) {
            for (size_t length : lengths) {
                Bytes data(length);
                for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 31 + seed);
                const uint32_t fullSeed = seed * 0x9E3779B1u;
                const auto [expected, state] = reference(static_cast<int32_t>(fullSeed), data);
                s.Scramble(fullSeed, data.data(), data.size());
                ASSERT_EQ(data, expected) << seed << " / " << length;
                ASSERT_EQ(s.GetState(), state) << seed << " / " << length;
                // Going on without a new seed continues the same stream.
                Bytes more(70, 0);
                const auto [moreExpected, moreState] = reference(state, more);
                s.Scramble(0, more.data(), more.size());
                ASSERT_EQ(more, moreExpected) << seed << " / " << length;
                ASSERT_EQ(s.GetState(), moreState);
            }
        }
    }
}

// The state a kept run leaves is worked out only when needed: a run that goes on
// without a new seed right after one (its state never read) follows the stream,
// over more seeds than are kept (each new one pushes an older stream out).
TEST(Scrambler, ARunWithoutASeedGoesOnWhereAKeptRunStopped) {
    CScrambler s;
    for (size_t length : {size_t{16}, size_t{34}, size_t{1400}}) {
        for (uint32_t seed = 1; seed <= CScrambler::kMaxKeptStreams + 3; ++seed) {
            SCOPED_TRACE(testing::Message() << seed << " / " << length);
            const uint32_t fullSeed = seed * 0x2545F491u;
            Bytes run(length, 0), more(40, 0);
            s.ScrambleInto(fullSeed, run.data(), run.data(), length);
            s.Scramble(0, more.data(), more.size());
            int32_t state = static_cast<int32_t>(fullSeed);
            for (size_t i = 0; i < length; ++i) state = CRandom::Step(state);
            for (uint8_t b : more) {
                state = CRandom::Step(state);
                ASSERT_EQ(b, static_cast<uint8_t>(state & 0xFF));
            }
            EXPECT_EQ(s.GetState(), state);
        }
    }
}

// A run's key, XORed in piece by piece and copied as it goes, gives what
// scrambling the run in place gives, and leaves the state where that leaves it;
// runs the scrambler does not keep have no key and leave the state alone. The
// one-call scrambled copy matches the run in place either way.
TEST(Scrambler, RunKeysScrambleLikeTheRunInPlace) {
    struct Case {
        uint32_t seed;
        size_t length;
        bool kept;
    };
    const Case cases[] = {
        {0x51A7E000u, 16, true},   {0x51A7E001u, 33, true},
        {0xDEADBEEFu, 1400, true}, {0x80000000u, CScrambler::kMaxKeptBytes, true},
        {0x51A7E000u, 15, false},  {0x51A7E000u, CScrambler::kMaxKeptBytes + 1, false},
        {0, 100, false},
    };
    CScrambler s;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seed << " / " << c.length);
        Bytes plain(c.length);
        for (size_t i = 0; i < c.length; ++i) plain[i] = static_cast<uint8_t>(i * 13 + 7);
        Bytes inPlace = plain;
        s.Scramble(c.seed == 0 ? 1u : c.seed, inPlace.data(), 0);  // a known state first
        s.Scramble(c.seed, inPlace.data(), inPlace.size());
        const int32_t after = s.GetState();

        // The one-call copy gives the same bytes and state, kept run or not.
        Bytes scrambledCopy(c.length);
        s.Scramble(c.seed == 0 ? 1u : c.seed, plain.data(), 0);
        s.ScrambleInto(c.seed, scrambledCopy.data(), plain.data(), c.length);
        EXPECT_EQ(scrambledCopy, inPlace);
        EXPECT_EQ(s.GetState(), after);

        s.Scramble(c.seed == 0 ? 1u : c.seed, plain.data(), 0);
        const int32_t before = s.GetState();
        const uint8_t* key = s.RunKey(c.seed, c.length);
        ASSERT_EQ(key != nullptr, c.kept);
        if (!key) {
            EXPECT_EQ(s.GetState(), before);
            continue;
        }
        EXPECT_EQ(s.GetState(), after);
        // Pieces of uneven lengths at uneven offsets, into another buffer.
        Bytes copied(c.length);
        for (size_t at = 0, piece = 1; at < c.length; at += piece, piece = piece * 3 % 67 + 1) {
            const size_t n = std::min(piece, c.length - at);
            CScrambler::XorInto(copied.data() + at, plain.data() + at, key + at, n);
        }
        EXPECT_EQ(copied, inPlace);
        CScrambler::XorInto(copied.data(), copied.data(), key, c.length);
        EXPECT_EQ(copied, plain) << "XORed in place it comes back";
    }
}

}  // namespace

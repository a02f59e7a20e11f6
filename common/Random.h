#pragma once
// The game's random numbers: one small generator class with a repeatable
// sequence (tables built from a fixed seed depend on it bit for bit), and a
// seeded one-dimensional gradient-noise table for smooth random sway.
#include <cstdint>

class CRandom {
public:
    static constexpr int32_t kDefaultSeed = 441862349;

    // Seeds from the clock (SeedFromTime).
    CRandom();
    // Seeds with SetSeed(seed).
    explicit CRandom(int32_t seed) { SetSeed(seed); }

    // SetSeed(time(nullptr)); answers the new state.
    int32_t SeedFromTime();
    // state = seed, or kDefaultSeed when the seed is 0.
    void SetSeed(int32_t seed) { m_state = seed != 0 ? seed : kDefaultSeed; }
    void SetSeed(uint32_t seed) { SetSeed(static_cast<int32_t>(seed)); }
    void ResetSeed() { m_state = kDefaultSeed; }
    int32_t GetState() const { return m_state; }

    // One step; the new state's low 16 bits (0..65535).
    int Next16();
    // Low bit of one step.
    int NextBit() { return Next16() & 1; }
    // Two steps: (first << 15) | (second >> 1); 0..2^31-1.
    int32_t Next31();
    // 2^-31.
    static float InvMax31() { return 4.656612873077392578125e-10f; }
    // float(Next31) * 2^-31, in [0, 1).
    float NextFloat();
    // 2 * NextFloat - 1 from one draw, in [-1, 1).
    float NextSignedFloat();
    // Next31 mod n (n's sign is ignored); 0 without drawing when n is 0.
    int32_t NextMod(int32_t n);

    // The generator step shared with the byte scrambler:
    // state = (state & 0xFFFF) * 24660 + (state >> 16, arithmetic), wrapping.
    // Inline, so loops keep the state in a register.
    static int32_t Step(int32_t state) {
        // Unsigned arithmetic: the product of the low half and 24660 fits 32
        // bits and the sum wraps; the shift of the signed state is arithmetic.
        const uint32_t s = static_cast<uint32_t>(state);
        const uint32_t high = static_cast<uint32_t>(state >> 16);
        return static_cast<int32_t>((s & 0xFFFFu) * 24660u + high);
    }

private:
    int32_t m_state = kDefaultSeed;
};

// Seeded 1D gradient noise. Tables of 514 entries; entries 256..513 repeat 0..257.
class CNoiseTable {
public:
    static constexpr int kSize = 256;
    static constexpr int kEntries = 2 * kSize + 2;

    explicit CNoiseTable(int32_t seed);

    // Smooth noise, about [-0.5, 0.5]; 0 at whole numbers.
    double Noise1(double x) const;

    bool operator==(const CNoiseTable&) const = default;

    int32_t m_permutation[kEntries];
    double m_gradient1[kEntries];
    double m_gradient2[kEntries][2];
    double m_gradient3[kEntries][3];
};

// The program-wide generators, created on first use:
// the shared generator most game code draws from (seeded from the clock),
CRandom& GetGlobalRandom();
// the second generator (seeded from the clock; the weather reseeds it),
CRandom& GetSecondRandom();
// the generator that starts from the fixed default seed,
CRandom& GetFixedRandom();
// and the program's noise table (fixed seed kGlobalNoiseSeed).
constexpr int32_t kGlobalNoiseSeed = 7919;
const CNoiseTable& GetGlobalNoiseTable();

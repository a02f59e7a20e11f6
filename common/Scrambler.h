#pragma once
// Keyed byte scrambler: hides saved and exchanged bytes from casual reading.
// Scrambling and unscrambling are the same operation (XOR with a stream drawn
// from the random generator's step), so the same seed and length undo it.
// Every user sets the seed immediately before applying.
//
// The stream from a seed is the same every time, and the packet queues scramble
// every transmission from their own fixed seed, so a scrambler keeps the
// streams of the last few seeds it was set to and only XORs them in again.
#include <cstddef>
#include <cstdint>
#include <vector>

class CScrambler {
public:
    // A seed of 0 leaves the state unchanged; any other seed becomes the state.
    void SetSeed(uint32_t seed);
    // For each byte in order: one generator step (CRandom::Step), then XOR the
    // byte with the new state's low 8 bits. A length of 0 changes nothing.
    void Apply(uint8_t* buffer, size_t length);
    // SetSeed then Apply.
    void Scramble(uint32_t seed, uint8_t* buffer, size_t length) {
        SetSeed(seed);
        Apply(buffer, length);
    }

    int32_t GetState() const {
        SettleState();
        return m_state;
    }

    // The key of a run of length bytes scrambled from seed: Scramble(seed, buffer,
    // length) XORs byte i with key[i]. The state is left as that call leaves it,
    // so a caller may XOR the run in pieces (and copy as it goes) instead. Null,
    // with the state unchanged, when such a run is not kept (seed 0, or a length
    // outside kMinKeptBytes..kMaxKeptBytes): Scramble it then. The key stays valid
    // until the scrambler is used again.
    const uint8_t* RunKey(uint32_t seed, size_t length);
    // to[i] = from[i] ^ key[i] for i < length; to may be from.
    static void XorInto(uint8_t* to, const uint8_t* from, const uint8_t* key, size_t length);
    // Copies length bytes from `from` to `to` scrambled from seed, as a copy and
    // Scramble(seed, to, length) would (the state left the same way), in one pass
    // where the run's key is kept. to may be from.
    void ScrambleInto(uint32_t seed, uint8_t* to, const uint8_t* from, size_t length);

    // Streams kept: the most recently used seeds, each up to kMaxKeptBytes long
    // (longer runs are worked out as they go, as are runs shorter than
    // kMinKeptBytes and runs that continue from an earlier one).
    static constexpr size_t kMaxKeptStreams = 8;
    static constexpr size_t kMinKeptBytes = 16;
    static constexpr size_t kMaxKeptBytes = 80 * 1024;

    // The one formula for every seed built at run time (profile files, trophy
    // exports, recording blocks, packet queues): a seed that depends on a
    // length and the caller's fixed constant and is never 0, so it always
    // replaces the state. Each role passes its own constant.
    //   seed = (length * 0x9E3779B1 + 0x7F4A7C15) XOR constant, wrapping;
    //   a result of 0 becomes 0x1F3D5B79.
    static uint32_t MakeSeed(uint32_t length, uint32_t constant);
    // The same for seeds built from texts (such as version strings): the text's
    // bytes (to its terminator; null counts as empty) are folded into one
    // 32-bit value (FNV-1a) that takes the place of the length above.
    static uint32_t MakeTextSeed(const char* text, uint32_t constant);

private:
    // The key stream from one starting state: byte i is the low 8 bits of the
    // state after i + 1 steps; checkpoints[k] is the state after k * 16 steps.
    struct KeyStream {
        int32_t start = 0;
        int32_t end = 0;  // the state after bytes.size() steps
        std::vector<uint8_t> bytes;
        std::vector<int32_t> checkpoints;
        uint64_t lastUse = 0;
    };
    // The kept stream from start, at least length bytes long.
    KeyStream& StreamFrom(int32_t start, size_t length);
    static void Extend(KeyStream& stream, size_t length);
    static int32_t StateAfter(const KeyStream& stream, size_t steps);
    // A run XORed from a kept stream leaves the state that many steps along it;
    // it is worked out only when read (every user sets a seed before the next
    // run, so mostly it never is).
    void SettleState() const;

    mutable int32_t m_state = 0;
    mutable int m_settleStream = -1;  // the stream the state lies along, or -1
    size_t m_settleSteps = 0;
    bool m_fromSeed = false;  // the state was set by a seed and not used yet
    std::vector<KeyStream> m_streams;
    uint64_t m_uses = 0;
};

// The program-wide instance (used from the main thread only).
CScrambler& GetScrambler();

// Fixed seeds of the records that use one.
constexpr uint32_t kJoinRecordSeed = 0x4C2A917;
constexpr uint32_t kServerInfoSeed = 0x2E6B0D3;
constexpr uint32_t kRecordingSummarySeed = 0x6A1F5C8;

#include "common/Scrambler.h"

#include <cstring>

#include "common/Random.h"

namespace {

// A kept stream notes the state every this many steps, so the state after a run
// is found with at most 15 steps.
constexpr size_t kCheckpointSteps = 16;

// Scrambles length bytes with the stream that follows state; answers the state
// after the last step. The state stays in a register.
int32_t ApplyFrom(int32_t state, uint8_t* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        state = CRandom::Step(state);
        buffer[i] ^= static_cast<uint8_t>(static_cast<uint32_t>(state) & 0xFFu);
    }
    return state;
}

// The loader picks a clone before the thread sanitizer's runtime is up, and that
// build would check the picking itself: there the function has no clones.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QR_SCRAMBLER_NO_CLONES 1
#endif
#endif
#ifdef QR_SCRAMBLER_NO_CLONES
#define QR_SCRAMBLER_CLONES
#else
#define QR_SCRAMBLER_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// to = from ^ key. A kept key is XORed in over whole runs, many kilobytes at a
// time: where the processor has 32-byte vector registers a clone of this function
// uses them.
QR_SCRAMBLER_CLONES void XorKeyInto(uint8_t* to, const uint8_t* from, const uint8_t* key,
                                    size_t length) {
    using Block = uint64_t __attribute__((vector_size(32)));
    size_t i = 0;
    for (; i + sizeof(Block) <= length; i += sizeof(Block)) {
        Block a, b;
        std::memcpy(&a, from + i, sizeof a);
        std::memcpy(&b, key + i, sizeof b);
        a ^= b;
        std::memcpy(to + i, &a, sizeof a);
    }
    for (; i < length; ++i) to[i] = static_cast<uint8_t>(from[i] ^ key[i]);
}

}  // namespace

void CScrambler::SetSeed(uint32_t seed) {
    if (seed != 0) {
        m_state = static_cast<int32_t>(seed);
        m_settleStream = -1;
        m_fromSeed = true;
    }
}

void CScrambler::Apply(uint8_t* buffer, size_t length) {
    const bool fromSeed = m_fromSeed;
    m_fromSeed = false;
    if (length == 0)
        return;
    if (!fromSeed || length < kMinKeptBytes || length > kMaxKeptBytes) {
        SettleState();
        m_state = ApplyFrom(m_state, buffer, length);
        return;
    }
    const KeyStream& stream = StreamFrom(m_state, length);
    XorInto(buffer, buffer, stream.bytes.data(), length);
    m_settleStream = static_cast<int>(&stream - m_streams.data());
    m_settleSteps = length;
}

const uint8_t* CScrambler::RunKey(uint32_t seed, size_t length) {
    if (seed == 0 || length < kMinKeptBytes || length > kMaxKeptBytes)
        return nullptr;
    const KeyStream& stream = StreamFrom(static_cast<int32_t>(seed), length);
    m_settleStream = static_cast<int>(&stream - m_streams.data());
    m_settleSteps = length;
    m_fromSeed = false;
    return stream.bytes.data();
}

void CScrambler::SettleState() const {
    if (m_settleStream < 0)
        return;
    m_state = StateAfter(m_streams[static_cast<size_t>(m_settleStream)], m_settleSteps);
    m_settleStream = -1;
}

void CScrambler::XorInto(uint8_t* to, const uint8_t* from, const uint8_t* key, size_t length) {
    if (length >= 64) {
        XorKeyInto(to, from, key, length);
        return;
    }
    // A short run (a message or two) a word at a time, without the call.
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, from + i, 8);
        std::memcpy(&b, key + i, 8);
        a ^= b;
        std::memcpy(to + i, &a, 8);
    }
    for (; i < length; ++i) to[i] = static_cast<uint8_t>(from[i] ^ key[i]);
}

void CScrambler::ScrambleInto(uint32_t seed, uint8_t* to, const uint8_t* from, size_t length) {
    if (const uint8_t* key = RunKey(seed, length)) {
        XorInto(to, from, key, length);
        return;
    }
    if (to != from && length > 0)
        std::memcpy(to, from, length);
    Scramble(seed, to, length);
}

CScrambler::KeyStream& CScrambler::StreamFrom(int32_t start, size_t length) {
    ++m_uses;
    KeyStream* found = nullptr;
    for (KeyStream& s : m_streams)
        if (s.start == start) {
            found = &s;  // a start is kept once
            break;
        }
    if (!found) {
        // A stream is about to be replaced or the list to move: the state that
        // lies along one is worked out first.
        SettleState();
        if (m_streams.size() < kMaxKeptStreams) {
            found = &m_streams.emplace_back();
        } else {
            found = &m_streams.front();  // the least recently used gives way
            for (KeyStream& s : m_streams)
                if (s.lastUse < found->lastUse)
                    found = &s;
        }
        found->start = found->end = start;
        found->bytes.clear();
        found->checkpoints.assign(1, start);
    }
    found->lastUse = m_uses;
    if (found->bytes.size() < length)
        Extend(*found, length);
    return *found;
}

void CScrambler::Extend(KeyStream& stream, size_t length) {
    size_t i = stream.bytes.size();
    stream.bytes.resize(length);
    uint8_t* bytes = stream.bytes.data();
    int32_t state = stream.end;
    for (; i < length; ++i) {
        state = CRandom::Step(state);
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(state) & 0xFFu);
        if ((i + 1) % kCheckpointSteps == 0)
            stream.checkpoints.push_back(state);
    }
    stream.end = state;
}

int32_t CScrambler::StateAfter(const KeyStream& stream, size_t steps) {
    int32_t state = stream.checkpoints[steps / kCheckpointSteps];
    for (size_t i = 0; i < steps % kCheckpointSteps; ++i) state = CRandom::Step(state);
    return state;
}

uint32_t CScrambler::MakeSeed(uint32_t length, uint32_t constant) {
    uint32_t seed = (length * 0x9E3779B1u + 0x7F4A7C15u) ^ constant;
    return seed != 0 ? seed : 0x1F3D5B79u;
}

uint32_t CScrambler::MakeTextSeed(const char* text, uint32_t constant) {
    uint32_t hash = 2166136261u;
    for (const char* p = text ? text : ""; *p; ++p) {
        hash ^= static_cast<uint8_t>(*p);
        hash *= 16777619u;
    }
    return MakeSeed(hash, constant);
}

CScrambler& GetScrambler() {
    static CScrambler scrambler;
    return scrambler;
}

#undef QR_SCRAMBLER_CLONES
#undef QR_SCRAMBLER_NO_CLONES

#include "common/Scrambler.h"

#include "common/Random.h"

void CScrambler::SetSeed(uint32_t seed) {
    if (seed != 0)
        m_state = static_cast<int32_t>(seed);
}

void CScrambler::Apply(uint8_t* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        m_state = CRandom::Step(m_state);
        buffer[i] ^= static_cast<uint8_t>(static_cast<uint32_t>(m_state) & 0xFFu);
    }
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

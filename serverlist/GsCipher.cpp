#include "serverlist/GsCipher.h"

namespace {

// The key schedule's running values, kept across the draws of one CipherInit.
struct KeyStream {
    const uint8_t* key;
    int length;
    uint8_t r = 0;
    int p = 0;
};

// A value 0..limit drawn from the key and the cards. After eleven rounds the draw
// is folded into range, so the loop ends by the twelfth.
int KeyRand(const GsCipherState& state, KeyStream& ks, int limit) {
    if (limit == 0)
        return 0;
    int mask = 1;
    while (mask < limit) mask = 2 * mask + 1;
    int rounds = 0;
    int u;
    do {
        ks.r = static_cast<uint8_t>(state.cards[ks.r] + ks.key[ks.p]);
        if (++ks.p >= ks.length) {
            ks.p = 0;
            ks.r = static_cast<uint8_t>(ks.r + ks.length);
        }
        u = mask & ks.r;
        if (++rounds > 11)
            u %= limit;
    } while (u > limit);
    return u;
}

// Moves the cards for one byte and answers the byte that masks it.
uint8_t NextMask(GsCipherState* s) {
    s->ratchet = static_cast<uint8_t>(s->ratchet + s->cards[s->rotor]);
    ++s->rotor;
    const uint8_t t = s->cards[s->lastCipher];
    s->cards[s->lastCipher] = s->cards[s->ratchet];
    s->cards[s->ratchet] = s->cards[s->lastPlain];
    s->cards[s->lastPlain] = s->cards[s->rotor];
    s->cards[s->rotor] = t;
    s->avalanche = static_cast<uint8_t>(s->avalanche + s->cards[t]);
    const uint8_t a = s->cards[static_cast<uint8_t>(s->cards[s->avalanche] + s->cards[s->rotor])];
    const uint8_t inner = static_cast<uint8_t>(s->cards[s->lastPlain] + s->cards[s->lastCipher] +
                                               s->cards[s->ratchet]);
    return static_cast<uint8_t>(a ^ s->cards[s->cards[inner]]);
}

// One byte through the mask either way; the cards then remember the plain and
// the cipher byte of it.
uint8_t CipherStep(GsCipherState* s, uint8_t byte, bool enciphering) {
    const uint8_t out = static_cast<uint8_t>(byte ^ NextMask(s));
    s->lastPlain = enciphering ? byte : out;
    s->lastCipher = enciphering ? out : byte;
    return out;
}

}  // namespace

void CipherInit(GsCipherState* state, const uint8_t* key, int keyLength) {
    if (key == nullptr || keyLength <= 0) {
        for (int i = 0; i < 256; ++i) state->cards[i] = static_cast<uint8_t>(255 - i);
        state->rotor = 1;
        state->ratchet = 3;
        state->avalanche = 5;
        state->lastPlain = 7;
        state->lastCipher = 11;
        return;
    }
    KeyStream ks{key, keyLength > 255 ? 255 : keyLength};
    for (int i = 0; i < 256; ++i) state->cards[i] = static_cast<uint8_t>(i);
    for (int i = 255; i >= 0; --i) {
        const int j = KeyRand(*state, ks, i);
        const uint8_t swap = state->cards[i];
        state->cards[i] = state->cards[j];
        state->cards[j] = swap;
    }
    state->rotor = state->cards[1];
    state->ratchet = state->cards[3];
    state->avalanche = state->cards[5];
    state->lastPlain = state->cards[7];
    state->lastCipher = state->cards[ks.r];
}

uint8_t DecipherByte(GsCipherState* state, uint8_t byte) {
    return CipherStep(state, byte, false);
}

void DecipherBuffer(GsCipherState* state, uint8_t* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) buffer[i] = DecipherByte(state, buffer[i]);
}

uint8_t EncipherByte(GsCipherState* state, uint8_t byte) {
    return CipherStep(state, byte, true);
}

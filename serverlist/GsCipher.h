#pragma once
// The list-reply stream cipher: a keyed card-shuffling cipher whose output
// depends on the previous plain and cipher bytes, so every byte is processed in
// order and exactly once. The browser deciphers what the list master sends after
// its short header; EncipherByte is the master's side of the same stream.
#include <cstddef>
#include <cstdint>

struct GsCipherState {
    uint8_t cards[256];
    uint8_t rotor;
    uint8_t ratchet;
    uint8_t avalanche;
    uint8_t lastPlain;
    uint8_t lastCipher;
};

// Keys the state with keyLength bytes (1-255); 0 (or no key) gives the unkeyed
// state, and a longer key uses its first 255 bytes.
void CipherInit(GsCipherState* state, const uint8_t* key, int keyLength);
uint8_t DecipherByte(GsCipherState* state, uint8_t byte);
void DecipherBuffer(GsCipherState* state, uint8_t* buffer, size_t length);
uint8_t EncipherByte(GsCipherState* state, uint8_t byte);

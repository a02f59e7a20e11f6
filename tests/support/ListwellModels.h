#pragma once
// Small, plain models of the Listwell service's byte transforms, written apart
// from the game's code and as directly as the layouts read: the tests check the
// game against them, and the master-server fixture uses them for its side of
// the protocol. They favour obviousness over speed.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace listwell_model {

using Bytes = std::vector<uint8_t>;

// The challenge answer's keyed mixing (an empty key acts as one zero byte).
inline Bytes KeyedMix(const std::string& keyText, Bytes data) {
    Bytes key(keyText.begin(), keyText.end());
    if (key.empty())
        key.push_back(0);
    int s[256];
    for (int i = 0; i < 256; ++i) s[i] = i;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + key[i % key.size()] + s[i]) % 256;
        std::swap(s[i], s[j]);
    }
    int x = 0, y = 0;
    for (uint8_t& b : data) {
        x = (x + b + 1) % 256;
        y = (y + s[x]) % 256;
        std::swap(s[x], s[y]);
        b = static_cast<uint8_t>(b ^ s[(s[x] + s[y]) % 256]);
    }
    return data;
}

// Base64 with zero-filled short groups and no padding: 4 characters a group.
inline std::string Base64(const Bytes& data) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        int bits[24] = {};
        for (int k = 0; k < 3; ++k) {
            const int byte = i + k < data.size() ? data[i + k] : 0;
            for (int b = 0; b < 8; ++b) bits[k * 8 + b] = (byte >> (7 - b)) & 1;
        }
        for (int c = 0; c < 4; ++c) {
            int v = 0;
            for (int b = 0; b < 6; ++b) v = v * 2 + bits[c * 6 + b];
            out += alphabet[v];
        }
    }
    return out;
}

// The list key: the client challenge mixed with the secret key and the server
// challenge.
inline Bytes MixListKey(Bytes challenge, const std::string& secret, const Bytes& server) {
    for (size_t i = 0; i < server.size(); ++i) {
        const unsigned keyByte =
            secret.empty() ? 0u : static_cast<uint8_t>(secret[i % secret.size()]);
        const size_t k = keyByte * i;
        challenge[k % 8] ^= static_cast<uint8_t>(challenge[i % 8] ^ server[i]);
    }
    return challenge;
}

// The service's string hash, h * 0x9CCF9319 + lower-case(c) with 32-bit wrap.
inline uint32_t Hash(const std::string& text) {
    uint64_t h = 0;
    for (unsigned char c : text)
        h = (h * 0x9CCF9319ull + static_cast<unsigned>(std::tolower(c))) % 4294967296ull;
    return static_cast<uint32_t>(h);
}

// The list-reply stream cipher, state and both directions.
class Cipher {
public:
    explicit Cipher(const Bytes& key) {
        if (key.empty()) {
            for (int i = 0; i < 256; ++i) cards[i] = 255 - i;
            rotor = 1, ratchet = 3, avalanche = 5, lastPlain = 7, lastCipher = 11;
            return;
        }
        for (int i = 0; i < 256; ++i) cards[i] = i;
        int r = 0;
        size_t p = 0;
        for (int i = 255; i >= 0; --i) {
            int j = 0;
            if (i > 0) {
                int m = 1;
                while (m < i) m = 2 * m + 1;
                for (int round = 1;; ++round) {
                    r = (cards[r] + key[p]) % 256;
                    ++p;
                    if (p == key.size()) {
                        p = 0;
                        r = (r + static_cast<int>(key.size())) % 256;
                    }
                    j = m & r;
                    if (round > 11)
                        j %= i;
                    if (j <= i)
                        break;
                }
            }
            std::swap(cards[i], cards[j]);
        }
        rotor = cards[1], ratchet = cards[3], avalanche = cards[5], lastPlain = cards[7];
        lastCipher = cards[r];
    }
    uint8_t Decipher(uint8_t b) {
        const int p = b ^ Mask();
        lastPlain = p;
        lastCipher = b;
        return static_cast<uint8_t>(p);
    }
    uint8_t Encipher(uint8_t p) {
        const int c = p ^ Mask();
        lastPlain = p;
        lastCipher = c;
        return static_cast<uint8_t>(c);
    }
    Bytes Encipher(Bytes data) {
        for (uint8_t& b : data) b = Encipher(b);
        return data;
    }
    Bytes Decipher(Bytes data) {
        for (uint8_t& b : data) b = Decipher(b);
        return data;
    }

private:
    int Mask() {
        ratchet = (ratchet + cards[rotor]) % 256;
        rotor = (rotor + 1) % 256;
        const int t = cards[lastCipher];
        cards[lastCipher] = cards[ratchet];
        cards[ratchet] = cards[lastPlain];
        cards[lastPlain] = cards[rotor];
        cards[rotor] = t;
        avalanche = (avalanche + cards[t]) % 256;
        return cards[(cards[avalanche] + cards[rotor]) % 256] ^
               cards[cards[(cards[lastPlain] + cards[lastCipher] + cards[ratchet]) % 256]];
    }

    int cards[256];
    int rotor, ratchet, avalanche, lastPlain, lastCipher;
};

}  // namespace listwell_model

/*
 * Implements the keyed mixing, Base64 encoding and both challenge steps. GsChallengeAnswer mixes a
 * copy of the master's challenge with the secret key and encodes the result. GsMakeClientChallenge
 * draws eight printable characters whose low bits are chained from the earlier ones. GsMixListKey
 * folds the server challenge into the client challenge in place, giving the list-reply key.
 */
#include "serverlist/GsChallenge.h"

#include <cstring>

#include "serverlist/GsSystem.h"

namespace {

constexpr uint8_t kNoKey[1] = {0};
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void GsKeyedMix(const uint8_t* key, size_t keyLength, uint8_t* data, size_t length) {
    // A missing or empty key becomes a single zero byte, so the key index modulo keyLength never
    // divides by zero.
    if (key == nullptr || keyLength == 0) {
        key = kNoKey;
        keyLength = 1;
    }
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + key[static_cast<size_t>(i) % keyLength] + s[i]);
        const uint8_t t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    uint8_t x = 0;
    uint8_t y = 0;
    for (size_t n = 0; n < length; ++n) {
        // Unlike the keying loop, x steps by the data byte before that byte is masked, so the mask
        // sequence depends on the input bytes as well as the key.
        x = static_cast<uint8_t>(x + data[n] + 1);
        y = static_cast<uint8_t>(y + s[x]);
        const uint8_t t = s[x];
        s[x] = s[y];
        s[y] = t;
        data[n] = static_cast<uint8_t>(data[n] ^ s[static_cast<uint8_t>(s[x] + s[y])]);
    }
}

std::string GsBase64(const uint8_t* data, size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    // A final group of one or two bytes is padded with zeros and still emits four characters; 2
    // input bytes give 4 characters, with no padding sign.
    for (size_t i = 0; i < length; i += 3) {
        const uint32_t b0 = data[i];
        const uint32_t b1 = i + 1 < length ? data[i + 1] : 0;
        const uint32_t b2 = i + 2 < length ? data[i + 2] : 0;
        const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        out += kBase64[(group >> 18) & 63];
        out += kBase64[(group >> 12) & 63];
        out += kBase64[(group >> 6) & 63];
        out += kBase64[group & 63];
    }
    return out;
}

std::string GsChallengeAnswer(const char* secretKey, const uint8_t* challenge, size_t length) {
    std::string mixed(reinterpret_cast<const char*>(challenge), length);
    const size_t keyLength = secretKey ? std::strlen(secretKey) : 0;
    GsKeyedMix(reinterpret_cast<const uint8_t*>(secretKey), keyLength,
               reinterpret_cast<uint8_t*>(mixed.data()), mixed.size());
    return GsBase64(reinterpret_cast<const uint8_t*>(mixed.data()), mixed.size());
}

void GsMakeClientChallenge(GsRandom& random, uint8_t c[kGsClientChallengeSize]) {
    // The 93 values from '!' reach '}'; the parity bump below can add one more, reaching '~'.
    c[0] = static_cast<uint8_t>('!' + random.Next() % 93);
    int a = 0;
    for (int i = 1; i < kGsClientChallengeSize; ++i) {
        // a is the low bit c[i] must have, chained from the previous character and the first one;
        // a drawn character of the wrong parity is raised by one.
        const int t = ((c[i - 1] ^ i) & 1) ^ a ^ (c[0] & 1) ^ (c[0] < 79 ? 1 : 0);
        a = t ^ (c[i - 1] < c[0] ? 1 : 0);
        c[i] = static_cast<uint8_t>('!' + random.Next() % 93);
        if ((c[i] & 1) != a)
            ++c[i];
    }
}

void GsMixListKey(uint8_t challenge[kGsClientChallengeSize], const char* secretKey,
                  const uint8_t* serverChallenge, size_t serverLength) {
    const size_t keyLength = secretKey ? std::strlen(secretKey) : 0;
    for (size_t i = 0; i < serverLength; ++i) {
        // Byte i of the server challenge is folded into challenge[k % 8] with k the key byte times
        // i; at i = 0, k is 0 and challenge[0] becomes serverChallenge[0]. With an empty key every
        // step folds into challenge[0].
        const size_t keyByte = keyLength ? static_cast<uint8_t>(secretKey[i % keyLength]) : 0;
        const size_t k = keyByte * i;
        challenge[k % 8] =
            static_cast<uint8_t>(challenge[k % 8] ^ challenge[i % 8] ^ serverChallenge[i]);
    }
}

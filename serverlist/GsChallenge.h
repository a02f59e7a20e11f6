#pragma once
// The two challenges between the game and the service's masters.
//
// Reporting: the master sends a challenge text; the game answers it enciphered
// with the keyed mixing below (keyed by the secret key) and Base64-encoded.
// Browsing: the game sends an 8-character client challenge with its list
// request; the list master answers with a server challenge, and both sides mix
// the two with the secret key into the key of the list-reply cipher.
//
// An empty secret key counts as a key of one zero byte in both mixings.
#include <cstddef>
#include <cstdint>
#include <string>

class GsRandom;

// The keyed mixing: a 256-byte state keyed by key, then every data byte masked
// in place (the stepping takes each byte before it is changed).
void GsKeyedMix(const uint8_t* key, size_t keyLength, uint8_t* data, size_t length);
// Standard Base64, three bytes to four characters; a short last group is filled
// with zero bytes and still gives four characters, with no padding character.
std::string GsBase64(const uint8_t* data, size_t length);
// The answer to a master's challenge: GsBase64 of the challenge mixed with the key.
std::string GsChallengeAnswer(const char* secretKey, const uint8_t* challenge, size_t length);

constexpr int kGsClientChallengeSize = 8;
// Eight printable characters ('!'..'~') with the parity pattern the list master
// expects.
void GsMakeClientChallenge(GsRandom& random, uint8_t challenge[kGsClientChallengeSize]);
// Mixes the client challenge in place with the secret key and the server
// challenge; the 8 bytes then key the list-reply cipher.
void GsMixListKey(uint8_t challenge[kGsClientChallengeSize], const char* secretKey,
                  const uint8_t* serverChallenge, size_t serverLength);

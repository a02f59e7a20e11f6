// The service's byte transforms against fixed bytes (worked out apart from the
// game's code) and against the plain models of support/ListwellModels.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "serverlist/GsChallenge.h"
#include "serverlist/GsCipher.h"
#include "serverlist/GsService.h"
#include "serverlist/GsStrings.h"
#include "serverlist/GsSystem.h"
#include "support/ListwellModels.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

using sl_test::B;
using sl_test::Bytes;

// Enciphers byte by byte through EncipherByte, while Decipher uses DecipherBuffer, so the
// fixed-bytes test crosses both paths.
Bytes Encipher(const Bytes& key, Bytes data) {
    GsCipherState state;
    CipherInit(&state, key.data(), static_cast<int>(key.size()));
    for (uint8_t& b : data) b = EncipherByte(&state, b);
    return data;
}

Bytes Decipher(const Bytes& key, Bytes data) {
    GsCipherState state;
    CipherInit(&state, key.data(), static_cast<int>(key.size()));
    DecipherBuffer(&state, data.data(), data.size());
    return data;
}

TEST(ListCipher, FixedKeyAndTextGiveFixedBytesBothWays) {
    const Bytes key = B("QrW1t8z!");
    const Bytes plain = B("Quarrow list 01");
    const Bytes cipher = {0xeb, 0x00, 0x13, 0xca, 0x69, 0x8f, 0xd5, 0x6c,
                          0x6a, 0xf3, 0x36, 0x55, 0x23, 0xcc, 0x49};
    EXPECT_EQ(Encipher(key, plain), cipher);
    EXPECT_EQ(Decipher(key, cipher), plain);
    // The unkeyed state (key length 0).
    const Bytes unkeyed = {0xef, 0xeb, 0x39, 0x8c, 0x11, 0x69, 0xe9, 0x6c};
    EXPECT_EQ(Encipher({}, {0, 1, 2, 3, 4, 5, 6, 7}), unkeyed);
}

TEST(ListCipher, AgreesWithTheModelForManyKeysAndSplitsAnywhere) {
    uint32_t seed = 12345;
    // Each draw keeps bits 16 to 23 of a linear congruential state, so every run tests the same 40
    // keys and data.
    auto next = [&] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int round = 0; round < 40; ++round) {
        // Key lengths cycle through 1 to 17 bytes.
        Bytes key(1 + round % 17);
        for (uint8_t& b : key) b = next();
        Bytes data(300);
        for (uint8_t& b : data) b = next();
        listwell_model::Cipher model(key);
        const Bytes expected = model.Encipher(data);
        ASSERT_EQ(Encipher(key, data), expected) << "round " << round;
        // Two calls over the halves decipher like one call over the whole.
        GsCipherState state;
        CipherInit(&state, key.data(), static_cast<int>(key.size()));
        Bytes split = expected;
        // cut runs from 1 to 299, never 0 or 300, so both calls get at least one byte; round 39
        // gives 1 + 273 = 274.
        const size_t cut = 1 + static_cast<size_t>(round) * 7 % 299;
        DecipherBuffer(&state, split.data(), cut);
        DecipherBuffer(&state, split.data() + cut, split.size() - cut);
        ASSERT_EQ(split, data) << "round " << round;
    }
    // The same key builds the same state twice.
    GsCipherState a, b;
    const Bytes key = B("abcdefgh");
    CipherInit(&a, key.data(), 8);
    CipherInit(&b, key.data(), 8);
    // memcmp covers the whole state, so CipherInit must set every byte of it the same way for a
    // given key.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(ListCipher, DegenerateKeysStillShuffleIntoAPermutation) {
    // Keys whose draws keep missing their range take the folded draw after eleven
    // rounds; every key ends in a permutation of the 256 cards.
    const Bytes keys[] = {Bytes(1, 0), Bytes(8, 0), Bytes(8, 0xFF), Bytes(255, 0x80),
                          Bytes(300, 7)};
    for (const Bytes& key : keys) {
        GsCipherState state;
        CipherInit(&state, key.data(), static_cast<int>(key.size()));
        bool seen[256] = {};
        // Every one of the 256 values must occur, which for 256 cards means each occurs exactly
        // once.
        for (uint8_t card : state.cards) seen[card] = true;
        for (bool s : seen) ASSERT_TRUE(s) << key.size();
        // Only the first 255 key bytes count: the 300-byte key is compared with a model given just
        // those 255.
        const Bytes used(key.begin(),
                         key.begin() + static_cast<long>(std::min<size_t>(key.size(), 255)));
        EXPECT_EQ(Encipher(key, Bytes(64, 0x5A)),
                  listwell_model::Cipher(used).Encipher(Bytes(64, 0x5A)))
            << key.size();
    }
}

TEST(ChallengeAnswer, KeyedMixingAndBase64OfAFixedChallenge) {
    // Key "Tk9dEr", challenge "QrWc7k2p": mixed bytes 63 c8 6d af 31 e0 a8 06
    // (worked out with a separate script of the mixing), then Base64 with the short
    // last group zero-filled to four characters.
    Bytes data = B("QrWc7k2p");
    GsKeyedMix(reinterpret_cast<const uint8_t*>("Tk9dEr"), 6, data.data(), data.size());
    EXPECT_EQ(data, (Bytes{0x63, 0xc8, 0x6d, 0xaf, 0x31, 0xe0, 0xa8, 0x06}));
    // 8 bytes make two full groups of three and one group of two, so 12 characters.
    EXPECT_EQ(GsBase64(data.data(), data.size()), "Y8htrzHgqAYA");
    // The answer is the mixing and Base64 in one call, and the models agree with it.
    EXPECT_EQ(GsChallengeAnswer("Tk9dEr", B("QrWc7k2p").data(), 8), "Y8htrzHgqAYA");
    EXPECT_EQ(GsChallengeAnswer("Tk9dEr", B("QrWc7k2p").data(), 8),
              listwell_model::Base64(listwell_model::KeyedMix("Tk9dEr", B("QrWc7k2p"))));

    struct Case {
        Bytes in;
        const char* out;
    };
    // A one-byte group is filled with AA and a two-byte group with one A, where standard Base64
    // would pad with =; empty input gives an empty string.
    const Case groups[] = {
        {{}, ""},
        {{0xFF}, "/wAA"},
        {{0xFF, 0xEE}, "/+4A"},
        {{'M', 'a', 'n'}, "TWFu"},
        {{'M', 'a', 'n', 'M'}, "TWFuTQAA"},
    };
    for (const Case& c : groups) EXPECT_EQ(GsBase64(c.in.data(), c.in.size()), c.out);
}

TEST(ChallengeAnswer, AnEmptySecretKeyActsAsOneZeroByte) {
    // No division by a zero key length; both mixings take a zero byte.
    Bytes data = B("xyz");
    GsKeyedMix(nullptr, 0, data.data(), data.size());
    EXPECT_EQ(data, (Bytes{0xa3, 0x82, 0xfa}));
    uint8_t challenge[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const uint8_t server[3] = {1, 2, 3};
    GsMixListKey(challenge, "", server, 3);
    // Only the first byte changes, from 'a' to 0x01; the other seven come back as bcdefgh.
    EXPECT_EQ(Bytes(challenge, challenge + 8),
              (Bytes{0x01, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}));
}

TEST(ListKey, ClientChallengeMixedWithKeyAndServerChallenge) {
    uint8_t challenge[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const Bytes server = B("sRv9qL2xTm");
    GsMixListKey(challenge, "Tk9dEr", server.data(), server.size());
    // Bytes 6 and 7 come back unchanged as g and h, though the server challenge has ten bytes.
    EXPECT_EQ(Bytes(challenge, challenge + 8),
              (Bytes{0x54, 0x62, 0x5c, 0x54, 0x7e, 0x76, 0x67, 0x68}));
}

TEST(ListKey, ClientChallengesArePrintableWithTheirParityPattern) {
    GsRandom random;
    for (uint32_t seed = 1; seed < 300; ++seed) {
        random.Seed(seed);
        uint8_t c[8];
        GsMakeClientChallenge(random, c);
        // a carries the expected low bit of the previous byte into the next step.
        int a = 0;
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(c[i] >= '!' && c[i] <= '~') << seed;
        for (int i = 1; i < 8; ++i) {
            // Each byte's low bit follows from the byte before it, the running bit a and the first
            // byte: its low bit, whether it is below 79, and whether the previous byte is below
            // it.
            const int t = ((c[i - 1] ^ i) & 1) ^ a ^ (c[0] & 1) ^ (c[0] < 79 ? 1 : 0);
            a = t ^ (c[i - 1] < c[0] ? 1 : 0);
            ASSERT_EQ(c[i] & 1, a) << "seed " << seed << " byte " << i;
        }
    }
}

TEST(ServiceNames, MastersOfTheGameNameAndTheHash) {
    // h = h * 0x9CCF9319 + c over "qrwoned" (mod 2^32) = 3553081328, and
    // 3553081328 mod 20 = 8.
    EXPECT_EQ(GsStringHash("qrwoned"), 3553081328u);
    EXPECT_EQ(GsStringHash("QRWONED"), 3553081328u);
    EXPECT_EQ(listwell_model::Hash("qrwoned"), 3553081328u);
    // The 8 in ms8 is the hash mod 20 worked above; case does not change the name, since the hash
    // ignores it.
    EXPECT_EQ(GsListMasterHostName("qrwoned"), "qrwoned.ms8.listwell.example");
    EXPECT_EQ(GsMasterHostName("qrwoned"), "qrwoned.master.listwell.example");
    EXPECT_STREQ(GsKeyName(1), "hostname");
    EXPECT_STREQ(GsKeyName(19), "password");
    EXPECT_STREQ(GsKeyName(29), "score_t");
    // Key names exist for 1 to 29; 0 and 30 give null.
    EXPECT_EQ(GsKeyName(0), nullptr);
    EXPECT_EQ(GsKeyName(30), nullptr);
}

TEST(ServiceNames, TheSecretKeyIsSixPrintableCharactersKeptOutOfTheProgramFile) {
    const std::string key = sl_test::SecretKey();
    ASSERT_EQ(key.size(), 6u);
    for (char c : key) EXPECT_TRUE(c > ' ' && c < 127);
    // Neither this test program nor the game holds the key's characters in a row.
    std::vector<std::string> files = {"/proc/self/exe"};
#ifdef QR_GAME_EXECUTABLE
    // When the build defines QR_GAME_EXECUTABLE, the game program is searched too.
    files.push_back(QR_GAME_EXECUTABLE);
#endif
    for (const std::string& file : files) {
        // Opening at the end makes tellg the file's size, so one read takes the whole program.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        ASSERT_TRUE(in) << file;
        std::string program(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(program.data(), static_cast<std::streamsize>(program.size()));
        ASSERT_TRUE(in) << file;
        // A size over 100000 bytes shows a real program was read, so a miss in find means
        // something.
        ASSERT_GT(program.size(), 100000u) << file;
        EXPECT_EQ(program.find(key), std::string::npos) << file;
    }
}

}  // namespace

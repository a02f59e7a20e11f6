// The RIFF PCM WAV header reader: a table of good and bad headers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/gfx/detail/Wave.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v little-endian over four bytes that must already exist at `at`; the vector is not grown,
// so 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The 16-bit counterpart: low byte first, at `at`.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A LIST chunk of odd size (padded) placed between "fmt " and "data".
Bytes WithListChunk() {
    // 100 bytes of 16-bit mono are 50 samples, hence the case's 50 / 22050 seconds.
    Bytes w = EncodeWave(1, 22050, 16, Bytes(100, 0));
    // The size field says 3 but four bytes follow: an odd-sized chunk carries one pad byte, so the
    // reader must step over 3 + 1 bytes to reach "data".
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the "data" chunk's id sits, as the bad-header cases below show, so the
    // list lands between "fmt " and "data".
    w.insert(w.begin() + 36, list.begin(), list.end());
    // The RIFF size at offset 4 counts everything after the first 8 bytes and must grow with the
    // insert.
    Put32(w, 4, static_cast<uint32_t>(w.size() - 8));
    return w;
}

}  // namespace

TEST(Wave, GoodHeaders) {
    struct Case {
        const char* what;
        Bytes file;
        int channels, frequency, bits;
        double seconds;
    };
    // Seconds are data bytes over channels times bytes per sample times frequency: 4000 / (2 × 1 ×
    // 8000) = 0.25 and 44100 × 4 / (2 × 2 × 44100) = 1.0.
    const Case cases[] = {
        {"8-bit mono", EncodeWave(1, 11025, 8, Bytes(11025, 128)), 1, 11025, 8, 1.0},
        {"16-bit mono", EncodeWave(1, 22050, 16, Bytes(22050, 0)), 1, 22050, 16, 0.5},
        {"8-bit stereo", EncodeWave(2, 8000, 8, Bytes(4000, 128)), 2, 8000, 8, 0.25},
        {"16-bit stereo", EncodeWave(2, 44100, 16, Bytes(44100 * 4, 0)), 2, 44100, 16, 1.0},
        {"odd data size, padded", EncodeWave(1, 8000, 8, Bytes(801, 128)), 1, 8000, 8,
         801 / 8000.0},
        {"a padded chunk before the data", WithListChunk(), 1, 22050, 16, 50 / 22050.0},
        {"no samples", EncodeWave(1, 22050, 16, Bytes()), 1, 22050, 16, 0.0},
    };
    for (const Case& c : cases) {
        tagWaveFormat f;
        std::string why;
        // The second argument is how many bytes are at hand and the third is the whole file's
        // size; here they are the same.
        ASSERT_TRUE(ParseWaveHeader(c.file.data(), c.file.size(), c.file.size(), &f, &why))
            << c.what << ": " << why;
        EXPECT_EQ(f.channels, c.channels) << c.what;
        EXPECT_EQ(f.frequency, c.frequency) << c.what;
        EXPECT_EQ(f.bitsPerSample, c.bits) << c.what;
        EXPECT_NEAR(f.seconds, c.seconds, 1e-9) << c.what;
        EXPECT_LE(f.dataOffset + f.dataBytes, c.file.size()) << c.what;
    }
    // Only the head of a long file needs to be at hand.
    const Bytes big = EncodeWave(1, 8000, 8, Bytes(80000, 128));
    tagWaveFormat f;
    // Only 64 bytes are at hand, yet 80000 bytes of 8-bit mono at 8000 Hz give 10 seconds, since
    // the data size is checked against the file's size rather than against the bytes given.
    ASSERT_TRUE(ParseWaveHeader(big.data(), 64, big.size(), &f, nullptr));
    EXPECT_DOUBLE_EQ(f.seconds, 10.0);
}

TEST(Wave, BadHeadersAreRefused) {
    // The mutations below rely on this layout: RIFF size at 4, "WAVE" at 8, "fmt " at 12, its size
    // at 16, format at 20, channels at 22, rate at 24, byte rate at 28, block align at 32, bits at
    // 34, "data" at 36 and its size at 40; the data holds 400 bytes, so 401 runs one byte past the
    // end.
    const Bytes good = EncodeWave(2, 22050, 16, Bytes(400, 0));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
    };
    const Case cases[] = {
        {"not RIFF", [](Bytes& w) { w[0] = 'X'; }},
        {"not WAVE", [](Bytes& w) { w[8] = 'A'; }},
        {"RIFF size beyond the file", [](Bytes& w) { Put32(w, 4, 100000); }},
        {"truncated data", [](Bytes& w) { w.resize(w.size() - 10); }},
        {"truncated in the header", [](Bytes& w) { w.resize(30); }},
        {"data size beyond the file", [](Bytes& w) { Put32(w, 40, 401); }},
        {"wrong chunk: no fmt", [](Bytes& w) { std::memcpy(&w[12], "junk", 4); }},
        {"wrong chunk: no data", [](Bytes& w) { std::memcpy(&w[36], "dat_", 4); }},
        {"data before fmt",
         [](Bytes& w) {
             // The data chunk, from 36 to the end, is put ahead of the fmt chunk, which runs from
             // 12 to 36; the total length stays the same and only the order differs.
             Bytes d(w.begin() + 36, w.end());
             Bytes f(w.begin() + 12, w.begin() + 36);
             w.resize(12);
             w.insert(w.end(), d.begin(), d.end());
             w.insert(w.end(), f.begin(), f.end());
         }},
        {"fmt chunk too short", [](Bytes& w) { Put32(w, 16, 14); }},
        {"not PCM", [](Bytes& w) { Put16(w, 20, 3); }},
        {"no channels", [](Bytes& w) { Put16(w, 22, 0); }},
        {"sample rate 0", [](Bytes& w) { Put32(w, 24, 0); }},
        {"12 bits", [](Bytes& w) { Put16(w, 34, 12); }},
        {"block align wrong", [](Bytes& w) { Put16(w, 32, 3); }},
        {"byte rate wrong", [](Bytes& w) { Put32(w, 28, 1234); }},
        {"chunk size runs past the end", [](Bytes& w) { Put32(w, 16, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so exactly one fault is present at a time.
        Bytes w = good;
        c.change(w);
        tagWaveFormat f;
        std::string why;
        EXPECT_FALSE(ParseWaveHeader(w.data(), w.size(), w.size(), &f, &why)) << c.what;
        // Each refusal must also come with a reason.
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // Every strict prefix of a good file, down to zero bytes, is refused when the file size
    // matches the cut.
    for (size_t n = 0; n < good.size(); ++n) {
        tagWaveFormat f;
        EXPECT_FALSE(ParseWaveHeader(good.data(), n, n, &f, nullptr)) << n;
    }
}

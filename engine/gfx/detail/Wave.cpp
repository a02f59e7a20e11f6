/*
 * Reads and writes PCM WAV files by hand, using little-endian byte helpers. ParseWaveHeader walks
 * the RIFF chunks from byte 12 and checks the format chunk. It stops at the first data chunk and
 * fills a tagWaveFormat whose offset and byte count let a caller read the samples later, in one go
 * or in pieces. DecodeWaveFrames turns whole frames of those bytes into signed 16-bit samples of
 * one or two channels, appending them to the caller's vector. EncodeWave goes the other way,
 * writing a 44-byte header of one format chunk and one data chunk followed by the samples.
 */
#include "engine/gfx/detail/Wave.h"

#include <cstring>

namespace {

// Assembles the bytes least significant first whatever the host's byte order, so bytes 10 00 00 00
// give 16.
uint32_t WaveU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t WaveU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Appends x as four little-endian bytes, the layout WaveU32 reads back.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>((x >> (8 * i)) & 0xFF));
}

// Only the low 16 bits of x are written; higher bits are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}

// Always returns false so a caller can return its result directly; the message is stored only when
// error is non-null.
bool WaveFail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool ParseWaveHeader(const uint8_t* data, size_t available, size_t fileSize, tagWaveFormat* out,
                     std::string* error) {
    if (!data || !out)
        return WaveFail(error, "no data");
    // Chunk headers are looked for only within the smaller of the bytes given and the file's size.
    if (available > fileSize)
        available = fileSize;
    if (available < 12)
        return WaveFail(error, "file shorter than a RIFF header");
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return WaveFail(error, "not a RIFF WAVE file");
    // The RIFF size counts from byte 8, so a size field of 36 puts the end at 44; the end may fall
    // short of the file but not past it.
    const uint64_t riffEnd = 8ull + WaveU32(data + 4);
    if (riffEnd > fileSize)
        return WaveFail(error, "RIFF size larger than the file");

    tagWaveFormat fmt;
    bool haveFmt = false;
    size_t pos = 12;
    while (true) {
        // Each chunk header needs 8 bytes inside both the bytes given and the RIFF body, so
        // running out before a data chunk fails.
        if (pos + 8 > available || pos + 8 > riffEnd)
            return WaveFail(error, "no data chunk");
        const uint8_t* id = data + pos;
        const uint32_t size = WaveU32(data + pos + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16)
                return WaveFail(error, "format chunk too short");
            // Only the 16 bytes read here must be present; any extra bytes of a longer format
            // chunk are skipped by the step at the loop's end.
            if (body + 16 > available)
                return WaveFail(error, "format chunk cut short");
            const uint8_t* f = data + body;
            if (WaveU16(f) != 1)
                return WaveFail(error, "not PCM");
            fmt.channels = WaveU16(f + 2);
            const uint32_t rate = WaveU32(f + 4);
            const uint32_t byteRate = WaveU32(f + 8);
            fmt.blockAlign = WaveU16(f + 12);
            fmt.bitsPerSample = WaveU16(f + 14);
            if (fmt.channels < 1 || fmt.channels > 8)
                return WaveFail(error, "bad channel count");
            if (rate < 1000 || rate > 384000)
                return WaveFail(error, "bad sample rate");
            fmt.frequency = static_cast<int>(rate);
            const int bits = fmt.bitsPerSample;
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return WaveFail(error, "bad bits per sample");
            // For 2 channels of 16 bits the block must be exactly 4 bytes, and with the byte-rate
            // test below all three fields must agree.
            if (fmt.blockAlign != fmt.channels * bits / 8)
                return WaveFail(error, "bad block align");
            // The largest rate (384000) times the largest block (8 channels of 32 bits, 32 bytes)
            // is 12288000, so this product stays well inside 32 bits.
            if (byteRate != rate * static_cast<uint32_t>(fmt.blockAlign))
                return WaveFail(error, "bad byte rate");
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFmt)
                return WaveFail(error, "data chunk before the format chunk");
            // The samples are read later, so the data chunk is checked against the whole file size
            // rather than the bytes given.
            if (body + size > fileSize || body + size > riffEnd)
                return WaveFail(error, "data chunk longer than the file");
            fmt.dataOffset = static_cast<uint32_t>(body);
            fmt.dataBytes = size;
            // Counts whole frames only: 44101 bytes at block align 4 make 11025 frames, 0.25 s at
            // 44100 Hz.
            fmt.seconds = static_cast<double>(size / static_cast<uint32_t>(fmt.blockAlign)) /
                          static_cast<double>(fmt.frequency);
            *out = fmt;
            return true;
        }
        // An odd-sized chunk is followed by one pad byte, so a chunk of size 3 at byte 12 puts the
        // next header at 12 + 8 + 3 + 1 = 24.
        const uint64_t next = body + size + (size & 1u);
        if (next > riffEnd)
            return WaveFail(error, "chunk runs past the end of the file");
        pos = static_cast<size_t>(next);
    }
}

int DecodedChannels(const tagWaveFormat& format) {
    // Any channel count other than 1 maps to 2.
    return format.channels == 1 ? 1 : 2;
}

namespace {

// One sample of `bytes` (little-endian) as a signed 16-bit value.
int16_t Sample16(const uint8_t* p, int bytes) {
    switch (bytes) {
        case 1:
            // Unsigned 8-bit samples are centred on 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 2:
            return static_cast<int16_t>(WaveU16(p));
        default:  // 24 and 32 bits: the top two bytes
            // The sample is little-endian, so its last two bytes hold its high part; for a 24-bit
            // sample these are p[1] and p[2].
            return static_cast<int16_t>(WaveU16(p + bytes - 2));
    }
}

}  // namespace

size_t DecodeWaveFrames(const uint8_t* bytes, size_t byteCount, const tagWaveFormat& format,
                        std::vector<int16_t>* out) {
    const int sampleBytes = format.bitsPerSample / 8;
    const size_t block = static_cast<size_t>(format.blockAlign);
    // The checks use only the format passed in, and a block must hold at least one sample for
    // every channel.
    if (!bytes || !out || sampleBytes < 1 || sampleBytes > 4 || format.channels < 1 ||
        block < static_cast<size_t>(sampleBytes * format.channels))
        return 0;
    // A trailing partial frame is left out: 10 bytes at block 4 give 2 frames.
    const size_t frames = byteCount / block;
    const int keep = DecodedChannels(format);
    // Reserves on top of what out already holds, because results are appended.
    out->reserve(out->size() + frames * static_cast<size_t>(keep));
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t* p = bytes + f * block;
        out->push_back(Sample16(p, sampleBytes));
        // The second kept sample sits sampleBytes into the frame, and any channels after the
        // second are dropped.
        if (keep == 2)
            out->push_back(Sample16(p + (format.channels > 1 ? sampleBytes : 0), sampleBytes));
    }
    return frames;
}

// The header comes straight from the arguments: for 2 channels, 44100 Hz and 16 bits, blockAlign
// is 4 and the byte rate is 176400.
std::vector<uint8_t> EncodeWave(int channels, int frequency, int bitsPerSample,
                                const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> v;
    // The 44 header bytes, the samples and a possible pad byte, so the vector is not reallocated
    // while it is filled.
    v.reserve(44 + samples.size() + 1);
    const auto putTag = [&v](const char* tag) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(tag[i]));
    };
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    // An odd data size gets one zero pad byte, matching the chunk step in ParseWaveHeader.
    const uint32_t pad = dataSize & 1u;
    putTag("RIFF");
    // Counts everything after this field: "WAVE" (4), the format chunk's header and body (8 + 16),
    // the data header (8), the samples and the pad.
    Put32(v, 4 + 8 + 16 + 8 + dataSize + pad);
    putTag("WAVE");
    putTag("fmt ");
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(channels));
    Put32(v, static_cast<uint32_t>(frequency));
    Put32(v, static_cast<uint32_t>(frequency) * blockAlign);
    Put16(v, blockAlign);
    Put16(v, static_cast<uint32_t>(bitsPerSample));
    putTag("data");
    // The data size leaves out the pad byte, so a reader gets back exactly the samples given.
    Put32(v, dataSize);
    v.insert(v.end(), samples.begin(), samples.end());
    if (pad)
        v.push_back(0);
    return v;
}

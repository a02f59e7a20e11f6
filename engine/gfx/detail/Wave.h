#pragma once
// WAV sound files: the RIFF PCM header reader (and a writer for tools and tests).
//
// A sound file is a RIFF file of form "WAVE" (little-endian):
//   0 "RIFF", 4 u32 size of the rest, 8 "WAVE", then chunks: 4-byte id, u32 size,
//   the data, one pad byte when the size is odd.
//   "fmt " (at least 16 bytes): u16 format 1 (PCM), u16 channels 1..8, u32 sample
//     rate 1000..384000, u32 bytes per second (= rate x block align), u16 block
//     align (= channels x bits / 8), u16 bits per sample 8, 16, 24 or 32.
//   "data": the samples; it must come after "fmt " and lie wholly inside the file.
//   Other chunks are skipped.
// A header is refused when a chunk runs past the bytes given, the RIFF size
// disagrees with the file (larger than it), "fmt " is missing, short or holds
// values out of range, or "data" is missing or longer than the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct tagWaveFormat {
    int channels = 0;
    int frequency = 0;  // samples per second
    int bitsPerSample = 0;
    int blockAlign = 0;
    uint32_t dataOffset = 0;  // where the samples start in the file
    uint32_t dataBytes = 0;
    double seconds = 0.0;  // length at its own frequency
};

// Reads the header from the first `available` bytes of a file of `fileSize`
// bytes (available may be shorter than the file when only its head was read).
bool ParseWaveHeader(const uint8_t* data, size_t available, size_t fileSize, tagWaveFormat* out,
                     std::string* error);

// The channels a decoded sound keeps: 1 for a mono file, 2 for every other
// (a file of more channels keeps its first two, front left and right).
int DecodedChannels(const tagWaveFormat& format);
// Decodes whole sample frames (block-aligned bytes of the format, a trailing
// partial frame ignored) into signed 16-bit samples of DecodedChannels
// channels, appended to *out; answers the frames decoded. 8-bit samples are
// unsigned, wider ones signed and cut to their top 16 bits.
size_t DecodeWaveFrames(const uint8_t* bytes, size_t byteCount, const tagWaveFormat& format,
                        std::vector<int16_t>* out);

// A whole PCM WAV file: header plus the given sample bytes.
std::vector<uint8_t> EncodeWave(int channels, int frequency, int bitsPerSample,
                                const std::vector<uint8_t>& samples);

// Writes the sample sounds the game names (interface clicks, chat and screenshot
// sounds, the keep-alive "Void.wav", the two music files, the common weapon, item
// and world sounds) as small real RIFF PCM WAV files.
//
//   MakeSounds [game folder]      (default "Game" below the working folder)
//
// The samples are made with integer arithmetic only (triangle tones, sweeps and a
// fixed-seed noise), so running the tool again writes the same bytes anywhere.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/detail/Wave.h"

namespace {

// kTone slides linearly from freqStart to freqEnd, kNoise is a pseudo-random sequence that ignores
// both frequencies, kSilence writes zeros, and kChord mixes three triangles at freqStart, freqEnd
// and twice freqStart.
enum Shape { kTone, kNoise, kSilence, kChord };

struct SoundDescriptor {
    const char* path;  // below the game folder, "/" separators
    int rate;
    int bits;
    // The length sets the sample count as rate * millis / 1000, so 22050 Hz for 60 ms gives 1323
    // samples.
    int millis;
    Shape shape;
    int freqStart;  // Hz; the tone slides to freqEnd
    int freqEnd;
    // Looped sounds skip the linear fade, so their last sample is not forced towards zero.
    bool loop;  // no fade: the end meets the start
};

// main writes one file per entry, in this order. Synthesize writes one byte per sample when bits
// is 8 and two bytes otherwise.
constexpr SoundDescriptor kSounds[] = {
    {"Data/Interface/Sounds/ButtonPress.wav", 22050, 16, 60, kTone, 1200, 900, false},
    {"Data/Interface/Sounds/Keypress.wav", 22050, 16, 30, kTone, 2000, 2000, false},
    {"Data/Interface/Sounds/Slide.wav", 22050, 16, 40, kTone, 700, 900, false},
    {"Data/Interface/Sounds/Spin.wav", 22050, 16, 40, kTone, 900, 700, false},
    {"Data/Interface/Sounds/ChatMsg.wav", 22050, 16, 150, kTone, 880, 1320, false},
    {"Data/Interface/Sounds/GetTrophy.wav", 22050, 16, 400, kChord, 523, 784, false},
    {"Data/Interface/Sounds/GotIllegal.wav", 22050, 16, 300, kTone, 400, 200, false},
    {"Data/Interface/Sounds/Screenshot.wav", 22050, 16, 120, kNoise, 0, 0, false},
    {"Data/Interface/Sounds/SoundTest.wav", 22050, 16, 250, kTone, 440, 440, false},
    {"Data/Interface/Sounds/Drop.wav", 22050, 16, 80, kTone, 500, 250, false},
    {"Data/Interface/Sounds/Drag.wav", 22050, 16, 80, kTone, 250, 500, false},
    {"Data/Interface/Sounds/Trashcan.wav", 22050, 16, 150, kNoise, 0, 0, false},
    {"Data/Interface/Sounds/Action.wav", 22050, 16, 100, kTone, 660, 990, false},
    {"Data/Interface/Sounds/ChangeItem.wav", 22050, 16, 70, kTone, 1500, 1100, false},
    {"Data/Interface/Sounds/Rotate.wav", 22050, 16, 90, kTone, 600, 800, false},
    {"Data/Interface/Sounds/Void.wav", 11025, 8, 50, kSilence, 0, 0, true},
    {"Media/Main.wav", 11025, 8, 1000, kChord, 262, 392, true},
    {"Media/Trophy Room.wav", 11025, 8, 1000, kChord, 220, 330, true},
    {"Data/Weapons/Common/Sounds/BulletFlyBy1.wav", 22050, 16, 200, kTone, 3000, 1500, false},
    {"Data/Weapons/Common/Sounds/BulletFlyBy2.wav", 22050, 16, 180, kTone, 2600, 1200, false},
    {"Data/Weapons/Common/Sounds/BulletHitGround.wav", 22050, 16, 120, kNoise, 0, 0, false},
    {"Data/Weapons/Common/Sounds/BulletHitWood.wav", 22050, 16, 100, kTone, 300, 180, false},
    {"Data/Weapons/Common/Sounds/BulletHitBody.wav", 22050, 16, 100, kTone, 150, 90, false},
    {"Data/Weapons/Common/Sounds/ArrowHitBody.wav", 22050, 16, 90, kTone, 180, 110, false},
    {"Data/Weapons/Common/Sounds/ArrowHitGround.wav", 22050, 16, 90, kNoise, 0, 0, false},
    {"Data/Weapons/Common/Sounds/ArrowHitWood.wav", 22050, 16, 80, kTone, 350, 200, false},
    {"Data/Items/Common/Sounds/ZoomIn.wav", 22050, 16, 80, kTone, 800, 1200, false},
    {"Data/Items/Common/Sounds/ZoomOut.wav", 22050, 16, 80, kTone, 1200, 800, false},
    {"Data/World/Sounds/Train/TrainLoop.wav", 11025, 8, 500, kNoise, 0, 0, true},
    {"Data/World/Sounds/Train/TrainHorn.wav", 11025, 8, 600, kChord, 311, 370, false},
    {"Data/World/Sounds/Cars/CarLoop.wav", 11025, 8, 500, kTone, 90, 90, true},
    {"Data/World/Objects/Windmill/Windmill.wav", 11025, 8, 400, kTone, 140, 140, true},
};

// A triangle wave of a 32-bit phase, -32767..32767.
int Triangle(uint32_t phase) {
    // The top 16 bits of the phase make one cycle: p = 0 gives -32768, p = 32767 gives 32766, and
    // the fall back mirrors the rise, so p = 65535 gives -32768 again.
    const int64_t p = phase >> 16;  // 0..65535
    const int64_t v = p < 32768 ? p * 2 - 32768 : (65535 - p) * 2 - 32768;
    return static_cast<int>(v);
}

// Scales the frequency into a fraction of the 2^32 phase cycle per sample, so the phase wraps freq
// times a second. 440 Hz at 22050 gives 1889785610240 / 22050 = 85704562. The shift is done in
// int64 so that it cannot overflow.
uint32_t PhaseStep(int64_t freq, int rate) {
    return static_cast<uint32_t>((freq << 32) / rate);
}

std::vector<uint8_t> Synthesize(const SoundDescriptor& s) {
    const int64_t n = static_cast<int64_t>(s.rate) * s.millis / 1000;
    std::vector<uint8_t> bytes;
    uint32_t phaseA = 0, phaseB = 0, phaseC = 0;
    // The noise always starts from this fixed seed, which keeps the output identical from run to
    // run.
    uint32_t noise = 0x2545F491u;
    for (int64_t i = 0; i < n; ++i) {
        int64_t v = 0;
        switch (s.shape) {
            case kSilence:
                v = 0;
                break;
            case kTone: {
                // Linear slide with truncating division. For ButtonPress, with n = 1323 and i =
                // 661, f is 1200 + (-300 * 661) / 1323 = 1200 - 149 = 1051 Hz.
                const int64_t f = s.freqStart + (s.freqEnd - s.freqStart) * i / n;
                phaseA += PhaseStep(f, s.rate);
                v = Triangle(phaseA);
                break;
            }
            case kNoise:
                // A linear congruential step that wraps modulo 2^32 in unsigned arithmetic; its
                // upper 16 bits, read as signed, are the sample.
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<int16_t>(noise >> 16);
                break;
            case kChord:
                phaseA += PhaseStep(s.freqStart, s.rate);
                phaseB += PhaseStep(s.freqEnd, s.rate);
                phaseC += PhaseStep(s.freqStart * 2, s.rate);
                // Dividing the sum of the three voices by three keeps the mix inside a single
                // triangle's range.
                v = (Triangle(phaseA) + Triangle(phaseB) + Triangle(phaseC)) / 3;
                break;
        }
        // Half volume; one-shot sounds fade out over their length.
        v = v / 2;
        if (!s.loop)
            v = v * (n - i) / n;
        if (s.bits == 8) {
            // 8-bit WAV samples are unsigned around 128. After halving, |v| stays below 16384, so
            // v / 256 lies within ±63 and the byte stays within 65..191.
            bytes.push_back(static_cast<uint8_t>(128 + v / 256));
        } else {
            // The 16-bit sample is stored as two's complement, low byte first.
            const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
            bytes.push_back(static_cast<uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
    }
    return EncodeWave(1, s.rate, s.bits, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path game = argc > 1 ? argv[1] : "Game";
    int failures = 0;
    for (const SoundDescriptor& s : kSounds) {
        const std::filesystem::path path = game / s.path;
        std::error_code ec;
        // Directory errors go to ec and are ignored here; a missing folder then shows up as the
        // fopen failure below.
        std::filesystem::create_directories(path.parent_path(), ec);
        const std::vector<uint8_t> wav = Synthesize(s);
        FILE* f = std::fopen(path.string().c_str(), "wb");
        const bool ok = f && std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
        // A failed close also counts as a failure, so a single file can add two failures.
        if (f && std::fclose(f) != 0)
            ++failures;
        if (!ok) {
            std::fprintf(stderr, "MakeSounds: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    // The count printed is the table's size, not the number of files written successfully.
    std::printf("MakeSounds: %d files\n", static_cast<int>(sizeof(kSounds) / sizeof(kSounds[0])));
    return failures ? 1 : 0;
}

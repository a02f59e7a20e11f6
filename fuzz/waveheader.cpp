// Fuzzes the WAV header reader with arbitrary file contents, whole and with only
// the file's head at hand.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/detail/Wave.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_waveheader {

QR_FUZZ_TARGET(waveheader) {
    tagWaveFormat f;
    std::string why;
    if (ParseWaveHeader(data, size, size, &f, &why)) {
        if (static_cast<uint64_t>(f.dataOffset) + f.dataBytes > size)
            __builtin_trap();
        if (f.blockAlign <= 0 || f.frequency <= 0)
            __builtin_trap();
    }
    // The head alone, in a longer file.
    const size_t head = size / 2;
    if (ParseWaveHeader(data, head, size, &f, &why)) {
        if (f.dataOffset > size)
            __builtin_trap();
    }
    return 0;
}

}  // namespace fuzz_waveheader

// Fuzz target for the player's own files: the first byte selects
//   0  CPlayerProfile::Read on unscrambled profile bytes;
//   1  the trophy export reader on the bytes as stored;
//   2  the trophy export reader on export contents that the harness stamps
//      with their CRC and scrambles, so the decoder itself is reached;
//   3  the hunter section of a profile.
// A profile that is kept must write and read back as the same profile.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Packing.h"
#include "common/Scrambler.h"
#include "fuzz/FuzzTarget.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "shell/TrophyExport.h"

namespace fuzz_profile_files {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Profile(const uint8_t* data, int size) {
    CPlayerProfile first;
    const int status = first.Read(data, size);
    if (status & (CPlayerProfile::kUnrecoverable | CPlayerProfile::kIncompatible))
        return;
    std::vector<uint8_t> bytes(kProfileWorkBufferSize);
    const int n = first.Write(bytes.data(), kProfileWorkBufferSize);
    if (n < 0)
        return;  // larger than the work buffer
    CPlayerProfile second;
    Check(second.Read(bytes.data(), n) == CPlayerProfile::kOk);
    Check(second == first);
}

void Export(const uint8_t* data, int size) {
    std::string name;
    TrophyRecord trophy;
    ReadTrophyExport(data, size, &name, &trophy);
}

void StampedExport(const uint8_t* data, int size) {
    std::vector<uint8_t> file(data, data + size);
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, file.data(), static_cast<uInt>(size)));
    file.resize(file.size() + 4);
    PackU32(crc, file.data() + size, 4);
    GetScrambler().Scramble(MakeTrophyExportSeed(static_cast<uint32_t>(file.size())), file.data(),
                            file.size());
    std::string name;
    TrophyRecord trophy;
    ReadTrophyExport(file.data(), static_cast<int>(file.size()), &name, &trophy);
}

void Hunter(const uint8_t* data, int size) {
    HunterEntry first;
    if (first.Read(data, size) < 0)
        return;
    std::vector<uint8_t> a(static_cast<size_t>(size) + 64), b(a.size());
    const int na = first.Write(a.data(), static_cast<int>(a.size()));
    Check(na >= 0);
    HunterEntry second;
    Check(second.Read(a.data(), na) == na);
    Check(second == first);
}

}  // namespace

QR_FUZZ_TARGET(profile_files) {
    if (size < 1 || size > (1 << 18))
        return 0;
    const uint8_t* body = data + 1;
    const int n = static_cast<int>(size - 1);
    switch (data[0] % 4) {
        case 0:
            Profile(body, n);
            break;
        case 1:
            Export(body, n);
            break;
        case 2:
            StampedExport(body, n);
            break;
        case 3:
            Hunter(body, n);
            break;
    }
    return 0;
}

}  // namespace fuzz_profile_files

/*
 * Writes and reads a single trophy as a scrambled file. ExportBody's Fields template gives the one
 * field order that both CPacker on export and ReadFields on import go through, so the two
 * directions stay in step. The CRC is appended after packing, and the whole buffer, CRC included,
 * is scrambled with a seed made from the final length.
 */
#include "shell/TrophyExport.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "engine/core/Disk.h"
#include "common/ProgramContext.h"
#include "common/Packing.h"
#include "common/SafeFile.h"
#include "common/Scrambler.h"

namespace {

uint32_t Crc32(const uint8_t* bytes, int length) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(length)));
}

// What the CRC covers: version, the exporting player's name, the trophy.
struct ExportBody {
    std::string playerName;
    TrophyRecord trophy;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(kTrophyExportVersion);
        s.String(self.playerName);
        return s.Record(self.trophy);
    }
};

}  // namespace

uint32_t MakeTrophyExportSeed(uint32_t length) {
    return CScrambler::MakeSeed(length, kTrophyExportSeedConstant);
}

int ExportTrophyFile(CDisk& disk, const std::string& playerName, const TrophyRecord& trophy,
                     const char* path) {
    if (!path)
        return 0;
    // Left uninitialised; only the first Result() bytes are scrambled and written.
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kTrophyExportBufferSize);
    CPacker p(buffer.get(), kTrophyExportBufferSize);
    const ExportBody body{playerName, trophy};
    p.Record(body);
    // The CRC is added only while the packing still fits; otherwise Result() is negative and the
    // export returns 0 without touching the disk.
    if (p.Ok())
        p.U32(Crc32(buffer.get(), p.Used()));
    const int length = p.Result();
    if (length < 0)
        return 0;
    GetScrambler().Scramble(MakeTrophyExportSeed(static_cast<uint32_t>(length)), buffer.get(),
                            static_cast<size_t>(length));
    return WriteFileReplacing(disk, path, buffer.get(), static_cast<size_t>(length));
}

int ExportTrophyFile(const std::string& playerName, const TrophyRecord& trophy, const char* path) {
    CDisk* disk = GetGameDisk();
    return disk ? ExportTrophyFile(*disk, playerName, trophy, path) : 0;
}

int ReadTrophyExport(const uint8_t* bytes, int length, std::string* playerName,
                     TrophyRecord* trophy) {
    // Five bytes is the least that holds the 4-byte CRC and one body byte. The input is copied, so
    // the caller's bytes stay scrambled.
    if (!bytes || length < 5 || !playerName || !trophy)
        return 0;
    std::vector<uint8_t> plain(bytes, bytes + length);
    GetScrambler().Scramble(MakeTrophyExportSeed(static_cast<uint32_t>(length)), plain.data(),
                            plain.size());
    const int body = length - 4;
    uint32_t stored = 0;
    if (UnpackU32(plain.data() + body, 4, &stored) != 4 || stored != Crc32(plain.data(), body))
        return 0;
    ExportBody read;
    // Decoding must use exactly the bytes before the CRC, so trailing bytes fail. The outputs are
    // moved in only after every check has passed.
    if (ReadFields(read, plain.data(), body) != body)
        return 0;
    *playerName = std::move(read.playerName);
    *trophy = std::move(read.trophy);
    return 1;
}

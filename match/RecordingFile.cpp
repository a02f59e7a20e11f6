/*
 * Builds and parses the layout of a recording file: a preamble, a run of scrambled blocks that
 * each hold one piece of the frame stream either stored or zlib-compressed, an int32 0 terminator,
 * and a scrambled summary whose length sits unscrambled in the last four bytes. Writers append to
 * an in-memory vector in file order: preamble, blocks, blocks end, summary. Readers work through a
 * CDisk handle. They take the preamble from the front, then the summary from the end, which also
 * tells where the blocks stop, then unpack the blocks up to that point into a stream file. A
 * block's seed depends on its kind and its byte count, so writer and reader must derive both the
 * same way.
 */
#include "match/RecordingFile.h"

#include <strings.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "common/NameUtils.h"
#include "common/Packing.h"
#include "common/Scrambler.h"
#include "engine/core/Disk.h"

const uint8_t kRecordingFrameMarker[kRecordingMarkerBytes] = {3, 'F', 'R', 'M'};
const uint8_t kRecordingEndMarker[kRecordingMarkerBytes] = {3, 'B', 'Y', 'E'};

namespace {

constexpr uint32_t kStoredBlockConstant = 0x5D31A7C3;
constexpr uint32_t kCompressedBlockConstant = 0x3B6E92F1;
constexpr int kMaxText = 255;
// The numbered names tried for a kept temporary recording ("noname(999)" at most).
constexpr int kMaxKeptRecordingTries = 1000;

// Each value becomes the four bytes PackU32 gives. It is used for the version, every block length
// word, the terminator and the summary length.
void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    PackU32(value, bytes, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// False on a short read or when UnpackU32 does not consume exactly four bytes; *value is not to be
// relied on then.
bool ReadU32(CDisk& disk, int file, uint32_t* value) {
    uint8_t bytes[4];
    return disk.Read(file, bytes, 4) && UnpackU32(bytes, 4, value) == 4;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

// One constant per kind, so a stored block and a compressed block of the same length are scrambled
// from different seeds.
uint32_t RecordingBlockSeed(bool compressed, uint32_t length) {
    return CScrambler::MakeSeed(length,
                                compressed ? kCompressedBlockConstant : kStoredBlockConstant);
}

bool IsInsideRecordingFolder(const char* path) {
    if (!path)
        return false;
    const size_t folder = std::strlen(kRecordingFolder);
    // The prefix is compared without regard to case, and a separator must follow it. "Records\x"
    // is refused, and so is "Rec" alone, where the next char is the terminator.
    if (strncasecmp(path, kRecordingFolder, folder) != 0 || !IsSeparator(path[folder]))
        return false;
    // Every later component is a name: ".." would climb out of the folder.
    const char* p = path + folder + 1;
    // Set once a real component appears, so "Rec\", "Rec\\" and "Rec\.\" all answer false while
    // "Rec/./x.rec" answers true.
    bool named = false;
    while (*p) {
        const char* end = p;
        while (*end && !IsSeparator(*end)) ++end;
        const size_t n = static_cast<size_t>(end - p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return false;
        named = named || (n > 0 && !(n == 1 && p[0] == '.'));
        // Steps past the separator. Empty components from doubled separators loop without setting
        // named, so "Rec\a\..\b" is still refused when ".." comes up.
        p = *end ? end + 1 : end;
    }
    return named;
}

std::string KeptRecordingName(CDisk& disk, const std::string& fileName) {
    const size_t ending = std::strlen(kTemporaryRecordingEnding);
    // Anything not ending in ".tmp.rec", in any case, is returned unchanged.
    if (fileName.size() < ending ||
        strcasecmp(fileName.c_str() + fileName.size() - ending, kTemporaryRecordingEnding) != 0)
        return fileName;
    const std::string stem = fileName.substr(0, fileName.size() - ending);
    const size_t slash = stem.find_last_of("\\/");
    // For "Rec\noname.tmp.rec": stem "Rec\noname", folder "Rec\", name "noname", and the first try
    // is "Rec\noname.rec".
    const std::string folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? stem : stem.substr(slash + 1);
    // A file named just ".tmp.rec" leaves an empty name, so the default stem stands in.
    if (name.empty())
        name = "noname";
    for (int tries = 0; tries < kMaxKeptRecordingTries; ++tries) {
        const std::string kept = folder + name + ".rec";
        if (!disk.Exist(kept.c_str()))
            return kept;
        // Each taken name is bumped by BumpNameSuffixString. When it cannot bump, or the tries run
        // out, the temporary name is kept.
        if (!BumpNameSuffixString(name))
            break;
    }
    return fileName;
}

// ---- writing

bool AppendRecordingPreamble(std::vector<uint8_t>& out, const std::string& title,
                             const std::string& version) {
    // Each text's length goes into one byte, so the check runs before anything is appended, and
    // out is untouched on false.
    if (title.size() > kMaxText || version.size() > kMaxText)
        return false;
    AppendU32(out, kRecordingVersion);
    // Each text is written as its length byte and then its bytes, with no terminator.
    for (const std::string* text : {&title, &version}) {
        out.push_back(static_cast<uint8_t>(text->size()));
        out.insert(out.end(), text->begin(), text->end());
    }
    return true;
}

bool AppendRecordingBlock(std::vector<uint8_t>& out, const uint8_t* piece, int length) {
    return AppendRecordingBlock(out, piece, length, GetScrambler());
}

bool AppendRecordingBlock(std::vector<uint8_t>& out, const uint8_t* piece, int length,
                          CScrambler& scrambler) {
    if (!piece || length <= 0 || length > kRecordingPieceBytes)
        return false;
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (!packed)
        return false;
    // Compressed only into less room than the piece: a piece that does not shrink
    // is stored as it is.
    uLongf packedLength = static_cast<uLongf>(length - 1);
    const bool compressed =
        length > 1 && compress2(packed.get(), &packedLength, piece, static_cast<uLong>(length),
                                kRecordingCompressionLevel) == Z_OK;
    const uint32_t n =
        compressed ? static_cast<uint32_t>(packedLength) : static_cast<uint32_t>(length);
    if (!compressed)
        std::memcpy(packed.get(), piece, n);
    // Scrambling happens in place, and only after the kind and n are settled, because both feed
    // the seed.
    scrambler.Scramble(RecordingBlockSeed(compressed, n), packed.get(), n);
    // Compressed blocks carry their length negated as an int32: 70 packed bytes write -70, a
    // stored 70 writes 70.
    AppendU32(out, compressed ? static_cast<uint32_t>(-static_cast<int32_t>(n)) : n);
    out.insert(out.end(), packed.get(), packed.get() + n);
    return true;
}

bool AppendRecordingBlockCompressed(std::vector<uint8_t>& out, const uint8_t* piece, int length,
                                    const uint8_t* packed, size_t packedLength,
                                    CScrambler& scrambler) {
    if (!piece || length <= 0 || length > kRecordingPieceBytes)
        return false;
    // The rule of the block made in one go: compressed only into less room than
    // the piece.
    const bool compressed = length > 1 && packed && packedLength <= static_cast<size_t>(length - 1);
    const uint32_t n =
        compressed ? static_cast<uint32_t>(packedLength) : static_cast<uint32_t>(length);
    // A copy is needed because scrambling works in place and both inputs are const.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[n]);
    if (!bytes)
        return false;
    std::memcpy(bytes.get(), compressed ? packed : piece, n);
    scrambler.Scramble(RecordingBlockSeed(compressed, n), bytes.get(), n);
    AppendU32(out, compressed ? static_cast<uint32_t>(-static_cast<int32_t>(n)) : n);
    out.insert(out.end(), bytes.get(), bytes.get() + n);
    return true;
}

void AppendRecordingBlocksEnd(std::vector<uint8_t>& out) {
    // Zero never appears as a block length, since every block holds at least one byte.
    AppendU32(out, 0u);
}

bool AppendRecordingSummary(std::vector<uint8_t>& out, const RecordingHeader& header) {
    uint8_t bytes[kRecordingSummaryRoom];
    // Write answers negative when the header does not fit the fixed room.
    const int n = header.Write(bytes, kRecordingSummaryRoom);
    if (n < 0)
        return false;
    GetScrambler().Scramble(kRecordingSummarySeed, bytes, static_cast<size_t>(n));
    out.insert(out.end(), bytes, bytes + n);
    // The length follows the summary unscrambled, so a reader can find the summary by seeking to
    // the last four bytes.
    AppendU32(out, static_cast<uint32_t>(n));
    return true;
}

// ---- reading

bool ReadRecordingPreamble(CDisk& disk, int file, const std::string& title,
                           const std::string& version) {
    uint32_t stored = 0;
    std::string storedTitle, storedVersion;
    // The checks run in order: a wrong version stops before the texts are read. The texts are
    // compared without regard to case.
    return ReadU32(disk, file, &stored) && stored == kRecordingVersion &&
           DiskReadString(disk, file, &storedTitle) && DiskReadString(disk, file, &storedVersion) &&
           strcasecmp(storedTitle.c_str(), title.c_str()) == 0 &&
           strcasecmp(storedVersion.c_str(), version.c_str()) == 0;
}

bool ReadRecordingSummary(CDisk& disk, int file, RecordingHeader* header, int* blocksEnd) {
    const int position = disk.Tell(file);
    const int size = disk.GetSize(file);
    // At least the four bytes of the length word must lie past the position.
    if (!header || position < 0 || size < 0 || size - position < 4)
        return false;
    uint32_t n = 0;
    bool ok = disk.Seek(file, size - 4, CDisk::kSeekSet) >= 0 && ReadU32(disk, file, &n);
    // The length must fit between the position and its own 4 bytes.
    ok = ok && n <= static_cast<uint32_t>(kRecordingSummaryRoom) &&
         n <= static_cast<uint32_t>(size - position - 4);
    const int start = ok ? size - 4 - static_cast<int>(n) : 0;
    uint8_t bytes[kRecordingSummaryRoom];
    ok = ok && disk.Seek(file, start, CDisk::kSeekSet) >= 0 &&
         disk.Read(file, bytes, static_cast<int>(n));
    if (ok) {
        GetScrambler().Scramble(kRecordingSummarySeed, bytes, n);
        RecordingHeader read;
        ok = read.Read(bytes, static_cast<int>(n)) == static_cast<int>(n);
        if (ok)
            *header = read;
    }
    // The position is restored on every path. A failed restore answers false even when the header
    // read.
    if (disk.Seek(file, position, CDisk::kSeekSet) < 0)
        return false;
    // blocksEnd is where the summary begins, the limit UnpackRecordingBlocks keeps blocks within.
    if (ok && blocksEnd)
        *blocksEnd = start;
    return ok;
}

int DecodeRecordingBlock(int32_t length, uint8_t* bytes, uint8_t* out) {
    // The most negative length has no positive counterpart: it is out of range too.
    if (length == 0 || length == INT32_MIN || !bytes || !out)
        return -1;
    const bool compressed = length < 0;
    const int32_t n = compressed ? -length : length;
    if (n > kRecordingPieceBytes)
        return -1;
    // Unscrambled in place with the seed of the same kind and byte count the writer used.
    GetScrambler().Scramble(RecordingBlockSeed(compressed, static_cast<uint32_t>(n)), bytes,
                            static_cast<size_t>(n));
    if (!compressed) {
        std::memcpy(out, bytes, static_cast<size_t>(n));
        return n;
    }
    // Output is bounded by a piece. Data that would inflate past it, or that is corrupt, makes
    // uncompress fail and answers -1.
    uLongf unpacked = kRecordingPieceBytes;
    if (uncompress(out, &unpacked, bytes, static_cast<uLong>(n)) != Z_OK)
        return -1;
    return static_cast<int>(unpacked);
}

bool UnpackRecordingBlocks(CDisk& disk, int file, int blocksEnd, int stream) {
    // Both buffers are allocated once for all blocks and left uninitialised, since each read or
    // decode fills what is used.
    auto in = std::make_unique_for_overwrite<uint8_t[]>(kRecordingPieceBytes);
    auto out = std::make_unique_for_overwrite<uint8_t[]>(kRecordingPieceBytes);
    for (;;) {
        const int position = disk.Tell(file);
        uint32_t word = 0;
        // Each length word must lie wholly before blocksEnd. Reaching blocksEnd without a zero
        // word fails.
        if (position < 0 || blocksEnd - position < 4 || !ReadU32(disk, file, &word))
            return false;
        const int32_t length = static_cast<int32_t>(word);
        if (length == 0)
            return true;
        // Checked before anything is read: in range, and within what is left.
        if (length == INT32_MIN)
            return false;
        const int32_t n = length < 0 ? -length : length;
        // The block's body must also end before blocksEnd, checked before it is read into the
        // buffer.
        if (n > kRecordingPieceBytes || n > blocksEnd - position - 4 ||
            !disk.Read(file, in.get(), n))
            return false;
        const int bytes = DecodeRecordingBlock(length, in.get(), out.get());
        // A block that decodes to zero bytes is skipped without writing.
        if (bytes < 0 || (bytes > 0 && !disk.Write(stream, out.get(), bytes)))
            return false;
    }
}

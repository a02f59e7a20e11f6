// The recording file's parts read back through the disk: preamble, blocks and
// summary, and what each kind of damage makes of them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/Packing.h"
#include "engine/core/Disk.h"
#include "match/MatchRecords.h"
#include "match/RecordingFile.h"
#include "support/TempBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

void AppendI32(Bytes& out, int32_t value) {
    uint8_t b[4];
    PackU32(value, b, 4);
    out.insert(out.end(), b, b + 4);
}

RecordingHeader Summary() {
    RecordingHeader header;
    header.length = 12.5f;
    header.levelFileName = "Data\\World\\Levels\\Kansas\\Profile.txt";
    header.levelName = "Kansas";
    header.playerName = "Alice";
    header.followedPlayer = CObjectRef(-1, 4);
    header.killReportCount = 2;
    header.killFlag = 1;
    return header;
}

class RecordingFileTest : public ::testing::Test {
protected:
    // The preamble, then what `blocks` holds, then the summary.
    static Bytes File(const Bytes& blocks, const char* title = "Quarrow") {
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use the fatal
        // assertions.
        Bytes file;
        EXPECT_TRUE(AppendRecordingPreamble(file, title, "1.0"));
        file.insert(file.end(), blocks.begin(), blocks.end());
        EXPECT_TRUE(AppendRecordingSummary(file, Summary()));
        return file;
    }

    // The base path "Game/Rec/t.rec" is the same file that m_disk, rooted at "Game", opens as
    // "Rec\\t.rec".
    void Write(const Bytes& bytes) {
        m_base.WriteFile("Game/Rec/t.rec", std::string(bytes.begin(), bytes.end()));
    }

    // Opens the file as a playback does: preamble, summary, then the blocks into
    // the stream file. Which step failed, or "ok"; the stream in *stream.
    std::string Open(Bytes* stream = nullptr, RecordingHeader* header = nullptr) {
        const int file = m_disk.Open("Rec\\t.rec", CDisk::kRead);
        if (file < 0)
            return "open";
        std::string result = "ok";
        RecordingHeader read;
        int blocksEnd = 0;
        // The reader is given "QUARROW" while File writes "Quarrow" by default, so this check
        // passes only if the title comparison ignores case.
        if (!ReadRecordingPreamble(m_disk, file, "QUARROW", "1.0")) {
            result = "preamble";
        } else if (!ReadRecordingSummary(m_disk, file, &read, &blocksEnd)) {
            result = "summary";
        } else {
            // The unpacked blocks go to a stream file beside the recording, which is then read
            // back through m_base.
            const int out = m_disk.Open("Rec\\t.rec.temp_rec", CDisk::kWrite);
            if (!UnpackRecordingBlocks(m_disk, file, blocksEnd, out))
                result = "blocks";
            m_disk.Close(out);
        }
        m_disk.Close(file);
        // The header is handed out even when a step failed, holding whatever was read by then.
        if (header)
            *header = read;
        if (stream && result == "ok") {
            const std::string bytes = m_base.ReadFile("Game/Rec/t.rec.temp_rec");
            stream->assign(bytes.begin(), bytes.end());
        }
        return result;
    }

    TempBase m_base;
    CDisk m_disk{"Game"};
};

TEST_F(RecordingFileTest, PiecesAreStoredOrCompressedAndReadBack) {
    // A full piece of seeded random bytes, so that the piece does not shrink and is stored.
    const Bytes noise = RandomBytes(kRecordingPieceBytes, 7);
    const Bytes zeros(5000, 0);
    Bytes blocks;
    ASSERT_TRUE(AppendRecordingBlock(blocks, noise.data(), static_cast<int>(noise.size())));
    // Random bytes do not shrink: stored whole, with a positive length.
    uint32_t first = 0;
    UnpackU32(blocks.data(), 4, &first);
    EXPECT_EQ(static_cast<int32_t>(first), kRecordingPieceBytes);
    EXPECT_EQ(blocks.size(), 4u + kRecordingPieceBytes);
    ASSERT_TRUE(AppendRecordingBlock(blocks, zeros.data(), static_cast<int>(zeros.size())));
    // The second block starts right after the first. A negative length marks it compressed, and
    // its magnitude, the compressed size, stays under 100 bytes for 5000 zeros.
    uint32_t second = 0;
    UnpackU32(blocks.data() + 4 + kRecordingPieceBytes, 4, &second);
    EXPECT_LT(static_cast<int32_t>(second), 0);
    EXPECT_LT(-static_cast<int32_t>(second), 100);
    AppendRecordingBlocksEnd(blocks);
    Write(File(blocks));

    Bytes stream;
    RecordingHeader header;
    ASSERT_EQ(Open(&stream, &header), "ok");  // the title differs only in case
    Bytes wanted = noise;
    wanted.insert(wanted.end(), zeros.begin(), zeros.end());
    EXPECT_EQ(stream, wanted);
    EXPECT_EQ(header.playerName, "Alice");
    EXPECT_EQ(header.followedPlayer, CObjectRef(-1, 4));
    EXPECT_EQ(header.killReportCount, 2u);

    // Zero bytes, or one byte more than a piece, are refused.
    EXPECT_FALSE(AppendRecordingBlock(blocks, noise.data(), 0));
    EXPECT_FALSE(AppendRecordingBlock(blocks, noise.data(), kRecordingPieceBytes + 1));
}

// The seeds of the two kinds of block are fixed: recordings saved before must
// still read. A 3-byte piece cannot shrink, so it is stored.
TEST_F(RecordingFileTest, StoredBlockBytes) {
    const Bytes piece = {1, 2, 3};
    Bytes block;
    ASSERT_TRUE(AppendRecordingBlock(block, piece.data(), 3));
    EXPECT_EQ(block, (Bytes{3, 0, 0, 0, 0xDC, 0x34, 0x6D}));
    // For the same length of 3, a stored block and a compressed one get different seeds.
    EXPECT_NE(RecordingBlockSeed(false, 3), RecordingBlockSeed(true, 3));
}

TEST_F(RecordingFileTest, DamagedFiles) {
    const Bytes piece = RandomBytes(100, 3);
    Bytes good;
    // One stored block of 100 random bytes (4 + 100 bytes), then the 4-byte end of the blocks.
    AppendRecordingBlock(good, piece.data(), 100);
    AppendRecordingBlocksEnd(good);

    // Builds a block header with any length, followed by `bytes` filler bytes of 0x55 and a zero
    // int32 where the end of the blocks would sit.
    auto withLength = [](int32_t length, size_t bytes) {
        Bytes b;
        AppendI32(b, length);
        b.resize(b.size() + bytes, 0x55);
        AppendI32(b, 0);
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* result;
    };
    std::vector<Case> cases;
    {
        Bytes file = File(good);
        // The preamble's first byte is changed, so it no longer matches what the reader expects.
        file[0] = 2;  // version 2
        cases.push_back({"wrong version", file, "preamble"});
    }
    cases.push_back({"another title", File(good, "Quarrel"), "preamble"});
    {
        Bytes file = File(good);
        // The summary's length sits in the file's last 4 bytes. Setting it to the whole file's
        // size claims more bytes than lie before it.
        PackU32(static_cast<uint32_t>(file.size()), file.data() + file.size() - 4, 4);
        cases.push_back({"summary length beyond the file", file, "summary"});
        PackU32(0xFFFFFFFFu, file.data() + file.size() - 4, 4);
        cases.push_back({"summary length of all ones", file, "summary"});
    }
    {
        Bytes file = File(good);
        uint32_t n = 0;
        UnpackU32(file.data() + file.size() - 4, 4, &n);
        // Claims exactly one byte more than the summary record really takes.
        PackU32(n + 1, file.data() + file.size() - 4, 4);
        cases.push_back({"summary one byte longer than its record", file, "summary"});
    }
    // The bytes of a preamble alone, with no blocks and no summary after them.
    cases.push_back({"summary missing",
                     Bytes{3, 0, 0, 0, 7, 'Q', 'u', 'a', 'r', 'r', 'o', 'w', 3, '1', '.', '0'},
                     "summary"});
    {
        // The 4-byte length and 56 of the block's 100 bytes, so the block ends before its stated
        // length.
        Bytes truncated(good.begin(), good.begin() + 60);  // half of the stored block
        cases.push_back({"truncated block", File(truncated), "blocks"});
    }
    // INT32_MIN has no positive int32 counterpart, so it cannot be read as a compressed size.
    cases.push_back({"most negative length", File(withLength(INT32_MIN, 16)), "blocks"});
    cases.push_back(
        {"length above a piece", File(withLength(kRecordingPieceBytes + 1, 16)), "blocks"});
    cases.push_back({"compressed bytes that are not", File(withLength(-16, 16)), "blocks"});
    // Dropping the last 4 bytes of `good` removes the end of the blocks.
    cases.push_back({"no end of the blocks", File(Bytes(good.begin(), good.end() - 4)), "blocks"});
    for (const Case& c : cases) {
        Write(c.file);
        EXPECT_EQ(Open(), c.result) << c.what;
    }
    // The intact file still opens, so each case above failed only because of its own change.
    Write(File(good));
    EXPECT_EQ(Open(), "ok");
}

// Cases cover parent steps that climb out, rooted and drive paths, a lookalike folder name, the
// folder itself with no file, empty, and null.
TEST(RecordingPaths, InsideTheRecordingFolder) {
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"Rec\\hunt.rec", true},
        {"rec/Sub/hunt.rec", true},
        {"REC\\a\\.\\b.rec", true},
        {"Rec\\..\\Profiles\\p.pro", false},
        {"Rec\\a\\..\\..\\x.rec", false},
        {"Rec\\..", false},
        {"\\Rec\\hunt.rec", false},
        {"/etc/passwd", false},
        {"C:\\Rec\\x.rec", false},
        {"Records\\x.rec", false},
        {"Rec", false},
        {"Rec\\", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideRecordingFolder(c.path), c.inside) << (c.path ? c.path : "null");
}

}  // namespace

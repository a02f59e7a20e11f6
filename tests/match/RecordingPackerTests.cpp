// The blocks packed while a recording runs are the bytes that packing the whole
// stream when it is saved gives: piece for piece of 128 KB, stored or
// compressed, scrambled from the same seeds, however the stream was handed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "match/RecordingFile.h"
#include "match/RecordingPacker.h"

namespace {

using PackerBytes = std::vector<uint8_t>;

// The blocks of a stream as saving packed them before blocks were packed while
// recording: the stream read back whole, cut into pieces, each appended as a
// block, then the end of the blocks.
PackerBytes PackedWhole(const PackerBytes& stream) {
    PackerBytes out;
    for (size_t at = 0; at < stream.size(); at += kRecordingPieceBytes) {
        const size_t n = std::min<size_t>(kRecordingPieceBytes, stream.size() - at);
        EXPECT_TRUE(AppendRecordingBlock(out, stream.data() + at, static_cast<int>(n)));
    }
    AppendRecordingBlocksEnd(out);
    return out;
}

// A stream of frames like a recording's: a marker, a length and a body of
// slowly changing numbers (compressible), with bursts of noise (not).
PackerBytes FrameLikeStream(size_t size, uint32_t seed, int noisePercent) {
    std::mt19937 random(seed);
    PackerBytes stream;
    uint32_t frame = 0;
    while (stream.size() < size) {
        const uint8_t marker[4] = {3, 'F', 'R', 'M'};
        stream.insert(stream.end(), marker, marker + 4);
        const size_t body = 200 + random() % 3000;
        for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(body >> (8 * i)));
        for (size_t i = 0; i < body; ++i) {
            const bool noise = static_cast<int>(random() % 100) < noisePercent;
            stream.push_back(noise ? static_cast<uint8_t>(random())
                                   : static_cast<uint8_t>((frame + i / 16) & 0xFF));
        }
        ++frame;
    }
    stream.resize(size);
    return stream;
}

// Hands the stream over in chunks of irregular sizes (a frame at a time).
void HandOver(CRecordingPacker& packer, const PackerBytes& stream, uint32_t seed) {
    std::mt19937 random(seed);
    size_t at = 0;
    while (at < stream.size()) {
        const size_t n = std::min<size_t>(1 + random() % 70000, stream.size() - at);
        packer.Append(stream.data() + at, n);
        at += n;
    }
}

TEST(RecordingPacker, BlocksAreTheBytesOfPackingTheWholeStream) {
    struct Case {
        const char* what;
        size_t size;
        int noisePercent;
    };
    const Case cases[] = {
        {"only the end marker", 4, 0},
        {"one byte short of a piece", kRecordingPieceBytes - 1, 5},
        {"exactly one piece", kRecordingPieceBytes, 5},
        {"a piece and a byte", kRecordingPieceBytes + 1, 5},
        {"several pieces, compressible", 5 * kRecordingPieceBytes + 12345, 3},
        {"several pieces, noise (stored blocks)", 3 * kRecordingPieceBytes + 7, 100},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        const PackerBytes stream = FrameLikeStream(c.size, seed++, c.noisePercent);
        CRecordingPacker packer;
        ASSERT_TRUE(packer.Start()) << c.what;
        HandOver(packer, stream, seed++);
        PackerBytes out = {0xAA};  // appended to, never replaced
        uint64_t streamBytes = 0;
        ASSERT_TRUE(packer.Finish(out, &streamBytes)) << c.what;
        EXPECT_FALSE(packer.IsActive()) << c.what;
        EXPECT_EQ(streamBytes, c.size) << c.what;
        PackerBytes expected = {0xAA};
        const PackerBytes whole = PackedWhole(stream);
        expected.insert(expected.end(), whole.begin(), whole.end());
        EXPECT_EQ(out, expected) << c.what;
    }
}

// A packer starts again after a finished or an abandoned stream with nothing of
// it left; one never started or already finished packs nothing; one destroyed
// mid-stream stops its worker.
TEST(RecordingPacker, StreamsStartAfreshAndEndCleanly) {
    const PackerBytes first = FrameLikeStream(3 * kRecordingPieceBytes, 7, 3);
    const PackerBytes second = FrameLikeStream(2 * kRecordingPieceBytes + 99, 8, 3);
    CRecordingPacker packer;
    PackerBytes out;
    EXPECT_FALSE(packer.Finish(out, nullptr));  // never started
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(packer.Start());
    HandOver(packer, first, 1);
    packer.Abandon();
    EXPECT_FALSE(packer.IsActive());
    packer.Append(first.data(), first.size());  // ignored while inactive
    EXPECT_FALSE(packer.Finish(out, nullptr));
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(packer.Start());
    HandOver(packer, first, 2);
    ASSERT_TRUE(packer.Start());  // the first stream is dropped unfinished
    HandOver(packer, second, 3);
    ASSERT_TRUE(packer.Finish(out, nullptr));
    EXPECT_EQ(out, PackedWhole(second));

    CRecordingPacker dropped;
    ASSERT_TRUE(dropped.Start());
    HandOver(dropped, first, 4);
}

}  // namespace

// The record cursors as records use them: one field function run by CPacker
// and CUnpacker, with its checks, lists, presence bits and versions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/Packing.h"
#include "common/Serializable.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::WriteAll;

// A list entry with a field function of its own.
struct Mark {
    std::string name;
    uint16_t count = 0;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        // The String result is not returned. The stream's own state records a failure, and the
        // returned U16 result reports it.
        s.String(self.name);
        return s.U16(self.count);
    }
    bool operator==(const Mark&) const = default;
};

// A nested record with only Write/Read (no field function).
struct Stamp {
    uint16_t value = 0;
    int Write(uint8_t* b, int room) const { return PackU16(value, b, room); }
    int Read(const uint8_t* b, int room) { return UnpackU16(b, room, &value); }
    bool operator==(const Stamp&) const = default;
};

// Every kind of field once. Version 2 had no marks; the speed travels only
// when it is not 0.
struct Sample {
    static constexpr uint8_t kVersion = 3;
    static constexpr uint8_t kSpeedBit = 0x01;

    int32_t season = 0;  // 0..2, refused outside
    int32_t grade = 0;   // above 4 reads as 4
    int32_t hand = -1;
    bool flag = false;
    char tag[6] = "";
    CObjectRef target;  // may be invalid
    Stamp stamp;
    std::vector<Mark> marks;
    float speed = 0.0f;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        // The writer emits kVersion. When reading, U8 overwrites it with the stored version, which
        // then decides below whether marks are present.
        uint8_t version = kVersion;
        s.U8(version);
        // Range refuses stored versions outside 2..3, so 1 and 4 both make the read fail with -1.
        s.Range(version, 2, kVersion);
        s.U8(self.season);
        s.Range(self.season, 0, 2);
        s.U8(self.grade);
        // Clamp does not refuse. A stored grade of 9 reads as 4.
        s.Clamp(self.grade, 0, 4);
        s.S8(self.hand);
        // A set flag is written as 0xFF, as the byte table shows.
        s.Flag(self.flag, 0xFF);
        s.String(self.tag);
        s.Ref(self.target, true);
        s.Record(self.stamp);
        // Version 2 records have no mark list, so a version-2 read leaves marks exactly as they
        // were.
        if (version >= 3)
            s.List8(self.marks, 3);
        uint8_t present = 0;
        // Only the writer derives the presence byte from speed. The reader takes it from the
        // bytes.
        if constexpr (!Stream::IsReading())
            present = self.speed != 0.0f ? kSpeedBit : 0;
        s.U8(present);
        // The speed travels only when its bit is set; an absent speed reads back as 0.0f.
        s.Optional(present & kSpeedBit, self.speed);
        return s.Ok();
    }
    // WriteFields and ReadFields run Fields with a CPacker or a CUnpacker. Both return the number
    // of bytes used, or -1 on refusal.
    int Write(uint8_t* b, int room) const { return WriteFields(*this, b, room); }
    int Read(const uint8_t* b, int room) { return ReadFields(*this, b, room); }

    bool operator==(const Sample& o) const {
        // tag is a char array, so it is compared as text with strcmp.
        return season == o.season && grade == o.grade && hand == o.hand && flag == o.flag &&
               std::strcmp(tag, o.tag) == 0 && target == o.target && stamp == o.stamp &&
               marks == o.marks && speed == o.speed;
    }
};

Sample Filled() {
    Sample r;
    r.season = 2;
    r.grade = 3;
    r.hand = -1;
    r.flag = true;
    std::strcpy(r.tag, "ab");
    r.stamp.value = 0x0A0B;
    r.marks = {{"x", 0x0102}};
    r.speed = 1.5f;
    return r;
}

// The bytes of Filled(), field by field.
const Bytes kFilledBytes = {
    3,                                               // version
    2, 3, 0xFF, 0xFF,                                // season, grade, hand -1, flag
    2, 'a', 'b',                                     // tag
    0x81, 0x69, 0x67, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // target: invalid
    0x0B, 0x0A,                                      // stamp
    1, 1, 'x', 0x02, 0x01,                           // one mark
    0x01, 0x00, 0x00, 0xC0, 0x3F,                    // speed present: 1.5
};
// Byte offsets into kFilledBytes, counted from its rows: the mark count follows 1 + 4 + 3 + 8 + 2
// = 18 bytes.
constexpr size_t kSeasonAt = 1, kGradeAt = 2, kVersionAt = 0, kMarkCountAt = 18;

TEST(RecordFields, OneFieldFunctionWritesAndReadsEveryKindOfField) {
    const Sample r = Filled();
    const Bytes b = WriteAll(r);
    EXPECT_EQ(b, kFilledBytes);
    Sample back;
    ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    EXPECT_EQ(back, r);
    // Each prefix shorter than the full record is handed to the helper, which expects it to be
    // refused.
    ExpectEveryPrefixRefused<Sample>(b);
}

TEST(RecordFields, OptionalFieldTravelsOnlyWhenPresent) {
    Sample r = Filled();
    r.speed = 0.0f;
    const Bytes b = WriteAll(r);
    // Four fewer bytes: the float is left out, but the presence byte stays as 0.
    ASSERT_EQ(b.size(), kFilledBytes.size() - 4);
    EXPECT_EQ(b.back(), 0) << "no presence bit";
    // Starting from 1.5 shows that the read resets speed rather than leaving the old value.
    Sample back = Filled();  // a speed left from before
    ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    EXPECT_EQ(back.speed, 0.0f) << "an absent field reads as its empty value";
}

TEST(RecordFields, OlderVersionReadsWithoutItsLaterFields) {
    Bytes v2 = kFilledBytes;
    v2[kVersionAt] = 2;
    // Drops the count byte and the one mark (length 1, 'x', u16): 5 bytes in all.
    v2.erase(v2.begin() + kMarkCountAt, v2.begin() + kMarkCountAt + 5);
    Sample back;
    back.marks = {{"kept", 1}};
    ASSERT_EQ(back.Read(v2.data(), static_cast<int>(v2.size())), static_cast<int>(v2.size()));
    EXPECT_EQ(back.season, 2);
    EXPECT_EQ(back.marks, (std::vector<Mark>{{"kept", 1}}));
    // Fields after the skipped list still read correctly from their shifted positions.
    EXPECT_EQ(back.speed, 1.5f);
}

TEST(RecordFields, ReadingChecks) {
    const struct {
        const char* what;
        size_t at;
        uint8_t byte;
        bool reads;
    } cases[] = {
        {"version below the oldest", kVersionAt, 1, false},
        {"version above the newest", kVersionAt, 4, false},
        {"season above its range", kSeasonAt, 3, false},
        {"grade above its limit reads as the limit", kGradeAt, 9, true},
        {"more marks than the bytes left could hold", kMarkCountAt, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = kFilledBytes;
        b[c.at] = c.byte;
        Sample back;
        back.marks = {{"kept", 1}};
        const int n = back.Read(b.data(), static_cast<int>(b.size()));
        // A refused read returns -1; an accepted one returns the full length.
        EXPECT_EQ(n, c.reads ? static_cast<int>(b.size()) : -1);
        if (c.reads) {
            EXPECT_EQ(back.grade, 4);
        } else if (c.at == kMarkCountAt) {
            EXPECT_EQ(back.marks.size(), 1u) << "the list is replaced only by a complete read";
        }
    }

    // Ranges compare across signedness; not-a-number is outside every range.
    uint8_t buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    CUnpacker u(buf, 4);
    uint32_t big = 0;
    u.U32(big);
    // 4294967295 is compared as itself, not wrapped to -1, so it lies outside -1..5.
    EXPECT_FALSE(u.Range(big, -1, 5));
    CUnpacker clamp(buf, 4);
    float f = std::numeric_limits<float>::quiet_NaN();
    // NaN clamps to the lower bound, and Clamp still reports success.
    EXPECT_TRUE(clamp.Clamp(f, 0.0f, 1.0f));
    EXPECT_EQ(f, 0.0f);
    f = 7.0f;
    clamp.Clamp(f, 0.0f, 1.0f);
    EXPECT_EQ(f, 1.0f);
}

TEST(RecordFields, WritingRefusals) {
    Sample r = Filled();
    // All 6 bytes are filled, leaving no terminator, so the write is refused and WriteAll gives no
    // bytes.
    std::memset(r.tag, 'z', sizeof r.tag);  // no terminator
    EXPECT_TRUE(WriteAll(r).empty());

    r = Filled();
    // 256 marks cannot be counted in one byte, so the write is refused; 255 can be.
    r.marks.resize(256);  // one more than a u8 count can say
    EXPECT_TRUE(WriteAll(r).empty());
    r.marks.resize(255);
    EXPECT_FALSE(WriteAll(r).empty());

    // Checks judge what is read; Require holds on both sides.
    uint8_t buf[4];
    CPacker p(buf, 4);
    // On a writer, Check and Range always pass, because they judge only values that are read.
    EXPECT_TRUE(p.Check(false));
    EXPECT_TRUE(p.Range(9, 0, 2));
    // Require fails on the writer too, and the packer's Result becomes -1.
    EXPECT_FALSE(p.Require(false));
    EXPECT_EQ(p.Result(), -1);
}

TEST(RecordFields, WholeReadLeavesTheRecordAsItWasOnRefusal) {
    Bytes b = kFilledBytes;
    b[kGradeAt] = 1;
    // Dropping the last byte leaves the speed incomplete, so the read fails only at the final
    // field.
    b.resize(b.size() - 1);  // the speed is cut short
    Sample partial;
    EXPECT_EQ(ReadFields(partial, b.data(), static_cast<int>(b.size())), -1);
    // ReadFields writes straight into the record, so grade 1 is kept even though the read failed.
    EXPECT_EQ(partial.grade, 1) << "fields read before the failure stay read";

    Sample whole;
    whole.grade = 4;
    // ReadWholeFields leaves the record unchanged on failure; grade stays 4.
    EXPECT_EQ(ReadWholeFields(whole, b.data(), static_cast<int>(b.size())), -1);
    EXPECT_EQ(whole.grade, 4);
    EXPECT_EQ(ReadWholeFields(whole, kFilledBytes.data(), static_cast<int>(kFilledBytes.size())),
              static_cast<int>(kFilledBytes.size()));
    EXPECT_EQ(whole, Filled());
}

}  // namespace

/*
 * Tests the byte packing layer. Each Pack call writes a value's little-endian wire form into a
 * buffer with a given room and answers the byte count, or -1, leaving the buffer untouched, when
 * the room is too small or the value is NaN. Each Unpack call reads that form back and answers the
 * bytes consumed or -1. Strings carry a one-byte length and blobs a four-byte length. CPacker and
 * CUnpacker chain these calls over one buffer, stop at the first failure, and report once through
 * Result whether the whole record fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/Packing.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Any byte still equal to this after a call shows the call did not write there.
constexpr uint8_t kFill = 0xCC;  // marks bytes a primitive must not touch
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One writer/reader pair: the value's exact wire bytes, how to write it, and
// how to read it back and compare with the original (answers "value matched").
struct PrimitiveCase {
    const char* name;
    // Its size is the exact room the primitive needs, both to write and to read.
    Bytes wire;
    std::function<int(uint8_t*, int)> pack;
    std::function<int(const uint8_t*, int, bool* matched)> unpack;
};

std::vector<PrimitiveCase> Cases() {
    // Static, so the capture-free lambdas below can use these arrays without capturing them.
    static const char kText[] = "Deer";
    static const uint8_t kBlob[3] = {7, 8, 9};
    const vec3 v(1.0f, -2.0f, 0.5f);
    const quat q{0.0f, 1.0f, 0.0f, 0.0f};
    return {
        {"U8",
         {0xAB},
         [](uint8_t* b, int r) { return PackU8(0xAB, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             uint8_t x = 0;
             int a = UnpackU8(b, r, &x);
             *m = x == 0xAB;
             return a;
         }},
        {"U16",
         {0x34, 0x12},
         [](uint8_t* b, int r) { return PackU16(0x1234, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             uint16_t x = 0;
             int a = UnpackU16(b, r, &x);
             *m = x == 0x1234;
             return a;
         }},
        {"U32",
         {0x78, 0x56, 0x34, 0x12},
         [](uint8_t* b, int r) { return PackU32(uint32_t{0x12345678}, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             uint32_t x = 0;
             int a = UnpackU32(b, r, &x);
             *m = x == 0x12345678u;
             return a;
         }},
        {"U32 signed",
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](uint8_t* b, int r) { return PackU32(int32_t{-2}, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             int32_t x = 0;
             int a = UnpackU32(b, r, &x);
             *m = x == -2;
             return a;
         }},
        {"Dword",
         {0xEF, 0xBE, 0xAD, 0xDE},
         [](uint8_t* b, int r) { return PackDword(uint32_t{0xDEADBEEF}, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             uint32_t x = 0;
             int a = UnpackDword(b, r, &x);
             *m = x == 0xDEADBEEFu;
             return a;
         }},
        {"Float",
         {0x00, 0x00, 0xC0, 0x3F},
         [](uint8_t* b, int r) { return PackFloat(1.5f, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             float x = 0;
             int a = UnpackFloat(b, r, &x);
             *m = x == 1.5f;
             return a;
         }},
        {"Vector3",
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F},
         [v](uint8_t* b, int r) { return PackVector3(v, b, r); },
         [v](const uint8_t* b, int r, bool* m) {
             vec3 x;
             int a = UnpackVector3(b, r, &x);
             *m = x == v;
             return a;
         }},
        {"Quaternion",
         {0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0},
         [q](uint8_t* b, int r) { return PackQuaternion(q, b, r); },
         [q](const uint8_t* b, int r, bool* m) {
             quat x;
             int a = UnpackQuaternion(b, r, &x);
             *m = x == q;
             return a;
         }},
        // The identity frame travels as the identity quaternion (0, 0, 0, 1).
        {"Orientation",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F},
         [](uint8_t* b, int r) { return PackOrientation(mat3(), b, r); },
         [](const uint8_t* b, int r, bool* m) {
             mat3 x;
             // Preset to non-identity values, so a read that left x alone could not pass the
             // match.
             x.u = {9, 9, 9};
             int a = UnpackOrientation(b, r, &x);
             *m = x == mat3();
             return a;
         }},
        {"String",
         {4, 'D', 'e', 'e', 'r'},
         [](uint8_t* b, int r) { return PackString(kText, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             // Preset to "old", so only a real read makes the answer "Deer".
             std::string x = "old";
             int a = UnpackString(b, r, &x);
             *m = x == "Deer";
             return a;
         }},
        {"StdString",
         {4, 'D', 'e', 'e', 'r'},
         [](uint8_t* b, int r) { return PackStdString(std::string(kText), b, r); },
         [](const uint8_t* b, int r, bool* m) {
             char x[256] = "old";
             int a = UnpackString(b, r, x, sizeof x);
             *m = std::strcmp(x, "Deer") == 0;
             return a;
         }},
        {"Blob",
         {3, 0, 0, 0, 7, 8, 9},
         [](uint8_t* b, int r) { return PackBlob(kBlob, 3, b, r); },
         [](const uint8_t* b, int r, bool* m) {
             uint8_t x[3] = {};
             int a = UnpackBlob(b, r, x, 3);
             *m = std::memcmp(x, kBlob, 3) == 0;
             return a;
         }},
    };
}

TEST(Packing, EachPrimitiveAtTheEdgeOfItsRoom) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const int need = static_cast<int>(c.wire.size());
        // For U16, needing 2, the rooms are -1, 0, 1, 2 and 3; only 2 and 3 fit.
        for (int room : {-1, 0, need - 1, need, need + 1}) {
            SCOPED_TRACE(room);
            const bool fits = room >= need;
            // Two spare bytes so that a write one past the wire form would land on a marked byte.
            Bytes buf(need + 2, kFill);
            EXPECT_EQ(c.pack(buf.data(), room), fits ? need : -1);
            if (fits) {
                EXPECT_EQ(Bytes(buf.begin(), buf.begin() + need), c.wire);
            } else {
                EXPECT_EQ(buf, Bytes(need + 2, kFill)) << "a refused write touched the buffer";
            }
            // Even a successful write must stop at exactly need bytes, never writing the spare
            // room.
            EXPECT_EQ(buf[need], kFill) << "wrote past its wire form";

            Bytes in = c.wire;
            // One extra byte so the room of need + 1 is really readable; the read must still
            // answer need.
            in.push_back(0);
            bool matched = false;
            EXPECT_EQ(c.unpack(in.data(), room, &matched), fits ? need : -1);
            if (fits) {
                EXPECT_TRUE(matched);
            }
        }
    }
}

TEST(Packing, RefusedReadsLeaveTheDestinationAlone) {
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint32_t u = 77;
    EXPECT_EQ(UnpackU32(bytes, 3, &u), -1);
    EXPECT_EQ(u, 77u);
    quat q{1, 2, 3, 4};
    // A quaternion needs 16 bytes, so 15 is refused with q unchanged.
    EXPECT_EQ(UnpackQuaternion(bytes, 15, &q), -1);
    EXPECT_EQ(q, (quat{1, 2, 3, 4}));
    std::string s = "keep";
    const uint8_t str[] = {5, 'a', 'b'};
    EXPECT_EQ(UnpackString(str, 3, &s), -1);  // claims 5 bytes, only 2 present
    EXPECT_EQ(s, "keep");
}

TEST(Packing, NaNIsRefusedByWritersAndReaders) {
    uint8_t buf[100];
    std::memset(buf, kFill, sizeof buf);
    // Each writer checks for NaN before writing, so a refused call leaves every byte filled.
    EXPECT_EQ(PackFloat(kNaN, buf, 100), -1);
    EXPECT_EQ(PackVector3(vec3(0, kNaN, 0), buf, 100), -1);
    EXPECT_EQ(PackQuaternion(quat{0, 0, 0, kNaN}, buf, 100), -1);
    mat3 bad;
    bad.n = {kNaN, kNaN, kNaN};
    EXPECT_EQ(PackOrientation(bad, buf, 100), -1);
    for (uint8_t b : buf) ASSERT_EQ(b, kFill) << "a refused NaN wrote bytes";

    // Infinity passes.
    EXPECT_EQ(PackFloat(std::numeric_limits<float>::infinity(), buf, 100), 4);

    uint8_t nanBytes[16];
    // Four copies of the NaN bit pattern, enough for a quaternion or an orientation.
    for (int i = 0; i < 4; ++i) std::memcpy(nanBytes + 4 * i, &kNaN, 4);

    float f = 1.0f;
    EXPECT_EQ(UnpackFloat(nanBytes, 4, &f), -1);
    EXPECT_TRUE(std::isnan(f)) << "UnpackFloat stores the value before refusing it";

    vec3 v(1, 1, 1);
    uint8_t vecBytes[12];
    PackFloat(2.0f, vecBytes, 4);
    std::memcpy(vecBytes + 4, &kNaN, 4);
    PackFloat(3.0f, vecBytes + 8, 4);
    // UnpackVector3 stores all three components, including the NaN, before answering -1, while the
    // quaternion and orientation readers below leave their targets unchanged.
    EXPECT_EQ(UnpackVector3(vecBytes, 12, &v), -1);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_EQ(v.z, 3.0f);

    quat q{1, 2, 3, 4};
    EXPECT_EQ(UnpackQuaternion(nanBytes, 16, &q), -1);
    EXPECT_EQ(q, (quat{1, 2, 3, 4}));
    mat3 m;
    m.u = {5, 5, 5};
    mat3 before = m;
    EXPECT_EQ(UnpackOrientation(nanBytes, 16, &m), -1);
    EXPECT_EQ(m, before);
}

TEST(Packing, StringLengthLimits) {
    std::vector<uint8_t> buf(300, kFill);
    // An empty string is the single length byte 0; nullptr packs the same way.
    EXPECT_EQ(PackString("", buf.data(), 1), 1);
    EXPECT_EQ(buf[0], 0);
    std::string out = "x";
    EXPECT_EQ(UnpackString(buf.data(), 1, &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(PackString(nullptr, buf.data(), 1), 1);

    std::string s255(255, 'a');
    // 255 characters need 256 bytes, the length byte included; 255 bytes of room is refused.
    EXPECT_EQ(PackString(s255.c_str(), buf.data(), 256), 256);
    EXPECT_EQ(buf[0], 255);
    EXPECT_EQ(PackString(s255.c_str(), buf.data(), 255), -1);
    EXPECT_EQ(UnpackString(buf.data(), 256, &out), 256);
    EXPECT_EQ(out, s255);
    char fixed[256];
    // The fixed-buffer form needs room for the terminator too, so 255 characters need 256 chars.
    EXPECT_EQ(UnpackString(buf.data(), 256, fixed, sizeof fixed), 256);
    EXPECT_EQ(std::string(fixed), s255);
    EXPECT_EQ(UnpackString(buf.data(), 256, fixed, 255), -1) << "no room for the terminator";

    std::fill(buf.begin(), buf.end(), kFill);
    std::string s256(256, 'b');
    // A one-byte length caps strings at 255 characters; 256 is refused whatever the room, and the
    // buffer stays untouched.
    EXPECT_EQ(PackString(s256.c_str(), buf.data(), 300), -1);
    EXPECT_EQ(PackStdString(s256, buf.data(), 300), -1);
    EXPECT_EQ(buf[0], kFill);
}

TEST(Packing, EmbeddedNulCutsTheTextButNotTheAnswer) {
    const uint8_t bytes[] = {5, 'a', 'b', 0, 'c', 'd', 'Z'};
    std::string out;
    // Length 5 consumes 'a', 'b', NUL, 'c', 'd': 6 bytes in all with the length byte, though the
    // text stops at the NUL.
    EXPECT_EQ(UnpackString(bytes, sizeof bytes, &out), 6);
    EXPECT_EQ(out, "ab");
    char fixed[3];
    // "ab" and its terminator fit the three-char buffer exactly.
    EXPECT_EQ(UnpackString(bytes, sizeof bytes, fixed, sizeof fixed), 6);
    EXPECT_STREQ(fixed, "ab");
    // The next field starts after the n bytes, not after the NUL.
    uint8_t next = 0;
    EXPECT_EQ(UnpackU8(bytes + 6, 1, &next), 1);
    EXPECT_EQ(next, 'Z');
}

TEST(Packing, BlobLengthMismatchIsRefusedWithRoomToSpare) {
    const uint8_t data[4] = {1, 2, 3, 4};
    uint8_t buf[64];
    // Four length bytes plus four data bytes.
    ASSERT_EQ(PackBlob(data, 4, buf, sizeof buf), 8);
    uint8_t out[8] = {};
    // The stored length must equal the size asked for exactly: 3 and 5 are both refused even
    // though 64 bytes are available, and out stays zero.
    EXPECT_EQ(UnpackBlob(buf, sizeof buf, out, 3), -1);
    EXPECT_EQ(UnpackBlob(buf, sizeof buf, out, 5), -1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(UnpackBlob(buf, sizeof buf, out, 4), 8);
    EXPECT_EQ(out[3], 4);

    // A huge stored length never reads past the room.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 1};
    // A length of 0xFFFFFFFF is refused because only one byte follows it, and packing that length
    // is refused against 64 bytes of room.
    EXPECT_EQ(UnpackBlob(huge, sizeof huge, out, 0xFFFFFFFFu), -1);
    EXPECT_EQ(PackBlob(data, 0xFFFFFFFFu, buf, sizeof buf), -1);

    // An empty blob is its length word alone.
    EXPECT_EQ(PackBlob(nullptr, 0, buf, 4), 4);
    // With zero length a null source or destination is accepted.
    EXPECT_EQ(UnpackBlob(buf, 4, nullptr, 0), 4);
}

TEST(Packing, OrientationRoundTripsThroughTheQuaternion) {
    mat3 frame;
    // Three non-zero angles give a frame with no axis left in place, so every matrix entry goes
    // through the quaternion.
    AnglesDegToUVN(20.0f, 135.0f, -10.0f, &frame);
    uint8_t buf[16];
    ASSERT_EQ(PackOrientation(frame, buf, 16), 16);
    mat3 back;
    ASSERT_EQ(UnpackOrientation(buf, 16, &back), 16);
    const vec3 want[3] = {frame.u, frame.v, frame.n};
    const vec3 got[3] = {back.u, back.v, back.n};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1e-5f);
        EXPECT_NEAR(want[i].y, got[i].y, 1e-5f);
        EXPECT_NEAR(want[i].z, got[i].z, 1e-5f);
    }
}

TEST(Packing, BitOperationsTakeTheIndexModulo32) {
    uint32_t mask = 0;
    SetBit(&mask, 3);
    EXPECT_EQ(mask, 8u);
    EXPECT_EQ(IsBitClear(mask, 3), 0);
    // Indexes are taken modulo 32: 35 is bit 3, 63 is bit 31.
    EXPECT_EQ(IsBitClear(mask, 35), 0);
    EXPECT_EQ(IsBitClear(mask, 4), 1);
    SetBit(&mask, 63);
    EXPECT_EQ(mask, 0x80000008u);
    ClearBit(&mask, 35);
    EXPECT_EQ(mask, 0x80000000u);
    SetBit(&mask, -1);  // -1 mod 32 is bit 31
    ClearBit(&mask, 31);
    EXPECT_EQ(mask, 0u);
}

TEST(Packer, ReportsOnceWhetherTheWholeRecordFit) {
    uint8_t buf[9];
    std::memset(buf, kFill, sizeof buf);
    CPacker p(buf, sizeof buf);
    // 1 byte, then "abc" as its length byte plus three characters, then four: 9 bytes in all.
    p.U8(1);
    p.String("abc");  // 4 bytes
    p.U32(7u);        // 4 more: 9 in total, fits exactly
    EXPECT_EQ(p.Result(), 9);
    EXPECT_TRUE(p.Ok());

    CPacker small(buf, 8);
    small.U8(1);
    small.String("abc");
    // After 5 bytes only 3 of the 8 remain, too few for the U32.
    EXPECT_FALSE(small.U32(7u));
    EXPECT_FALSE(small.U8(2)) << "nothing after the first failure";
    EXPECT_EQ(small.Result(), -1);
    // Used counts only the bytes written before the failure.
    EXPECT_EQ(small.Used(), 5);

    // Reads back the record the first packer wrote into buf.
    CUnpacker u(buf, 9);
    uint8_t version = 0;
    std::string text;
    uint32_t value = 0;
    u.U8(version);
    u.String(text);
    u.U32(value);
    EXPECT_EQ(u.Result(), 9);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(value, 7u);

    CUnpacker shortRead(buf, 8);
    shortRead.U8(version);
    shortRead.String(text);
    // Preset to 99 so the check shows a refused read leaves its target alone.
    value = 99;
    EXPECT_FALSE(shortRead.U32(value));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(shortRead.Result(), -1);

    // An answer larger than the room left is a failure too.
    CPacker liar(buf, 2);
    // Step takes a byte count as a primitive would answer it; 3 exceeds the 2 bytes of room.
    EXPECT_FALSE(liar.Step(3));
    EXPECT_EQ(liar.Result(), -1);
}

}  // namespace

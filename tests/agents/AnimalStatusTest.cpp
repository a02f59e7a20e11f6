// The animal status records: optional fields behind presence bits, the deer index
// check, the duck's signed value, blending and prediction.
#include <gtest/gtest.h>

#include <limits>

#include "agents/AnimalStatus.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::Concat;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::ReadBack;
using record_bytes::WriteAll;

const Bytes kStillBytes(28, 0x00);  // position, heading and velocity all 0.0

// Every optional field of the animal part set: Code 7, Vector (1, 2, 3), Fraction 0.5,
// Mode 2, and an agent bit 0x0001.
template <class T>
T Full() {
    T s;
    s.Code = 7;
    s.Vector = vec3(1.0f, 2.0f, 3.0f);
    s.Fraction = 0.5f;
    s.Mode = 2;
    s.Flags = CAnimalStatus::kVectorPresent | 0x0001;
    return s;
}

const Bytes kFullAnimalTail = {
    0x07,                    // code 7
    0x00, 0x00, 0x80, 0x3F,  // vector 1.0
    0x00, 0x00, 0x00, 0x40,  // 2.0
    0x00, 0x00, 0x40, 0x40,  // 3.0
    0x00, 0x00, 0x00, 0x3F,  // fraction 0.5
    0x02,                    // mode 2
};

}  // namespace

TEST(AnimalStatus, NothingOptionalIsThirtyBytes) {
    CAnimalStatus s;
    EXPECT_EQ(s.GetSize(), 68);
    const Bytes bytes = WriteAll(s);
    EXPECT_EQ(bytes, Concat(kStillBytes, {0x00, 0x00}));
    CAnimalStatus back;
    back.Code = 9;
    back.Mode = 0;
    back.Fraction = 0.3f;
    back.Vector = vec3(4, 4, 4);
    ASSERT_EQ(back.Read(bytes.data(), 30), 30);
    EXPECT_EQ(back.Code, 0);
    EXPECT_EQ(back.Vector, vec3());
    EXPECT_EQ(back.Fraction, 0.0f);
    EXPECT_EQ(back.Mode, 4);
    EXPECT_EQ(back.Equals(s), 1);
}

TEST(AnimalStatus, EveryOptionalFieldFollowsItsBit) {
    const CAnimalStatus s = Full<CAnimalStatus>();
    const Bytes bytes = WriteAll(s);
    // 0x0001 | 0x0008 from the agent, 0x0040 | 0x0080 | 0x0100 added by Write.
    EXPECT_EQ(bytes, Concat(Concat(kStillBytes, {0xC9, 0x01}), kFullAnimalTail));
    EXPECT_EQ(bytes.size(), 48u);
    EXPECT_EQ(s.Flags, 0x0009u);  // Write leaves the record's own Flags alone
    const CAnimalStatus back = ReadBack<CAnimalStatus>(bytes);
    EXPECT_EQ(back.Flags, 0x01C9u);  // so the record read back is not Equal to it
    EXPECT_EQ(back.Equals(s), 0);
    EXPECT_EQ(back.Code, 7);
    EXPECT_EQ(back.Vector, vec3(1, 2, 3));
    EXPECT_EQ(back.Mode, 2);
    ExpectEveryPrefixRefused<CAnimalStatus>(bytes);

    struct Case {
        int32_t code, mode;
        vec3 vector;
        uint32_t flags;
        Bytes tail;
    } cases[] = {
        {0, 4, vec3(5, 5, 5), 0, {0x00, 0x00}},             // the vector without its bit
        {0, 0, vec3(), 0, {0x00, 0x01, 0x00}},              // mode 0 travels
        {-1, 4, vec3(), 0, {0x40, 0x00, 0xFF}},             // code -1 travels as 255
        {0, 4, vec3(), 0x0008, {0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CAnimalStatus a;
        a.Code = c.code;
        a.Mode = c.mode;
        a.Vector = c.vector;
        a.Flags = c.flags;
        const Bytes out = WriteAll(a);
        EXPECT_EQ(out, Concat(kStillBytes, c.tail)) << c.code << " " << c.mode;
        const CAnimalStatus r = ReadBack<CAnimalStatus>(out);
        EXPECT_EQ(r.Code, c.code == -1 ? 255 : c.code);
        EXPECT_EQ(r.Mode, c.mode);
        EXPECT_EQ(r.Vector, (c.flags & 0x0008) ? c.vector : vec3());
    }
    CAnimalStatus bad;
    bad.Fraction = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(WriteAll(bad).empty());
}

TEST(AnimalStatus, DeerIndexTravelsOnlyInRange) {
    CDeerStatus s;
    EXPECT_EQ(s.GetSize(), 72);
    EXPECT_EQ(s.DeerIndex, 5);
    s.DeerIndex = 3;  // without its bit it does not travel
    Bytes bytes = WriteAll(s);
    EXPECT_EQ(bytes.size(), 30u);
    EXPECT_EQ(ReadBack<CDeerStatus>(bytes).DeerIndex, 5);

    s.Flags = CDeerStatus::kDeerIndexPresent;
    bytes = WriteAll(s);
    EXPECT_EQ(bytes, Concat(kStillBytes, {0x00, 0x20, 0x03}));
    EXPECT_EQ(ReadBack<CDeerStatus>(bytes).DeerIndex, 3);
    ExpectEveryPrefixRefused<CDeerStatus>(bytes);

    // An index every reader would refuse never goes on the wire: the bit is dropped.
    for (int32_t index : {5, 6, 255, -1}) {
        s.DeerIndex = index;
        bytes = WriteAll(s);
        EXPECT_EQ(bytes, Concat(kStillBytes, {0x00, 0x00})) << index;
        EXPECT_EQ(ReadBack<CDeerStatus>(bytes).DeerIndex, 5);
    }
    EXPECT_EQ(s.Flags, CDeerStatus::kDeerIndexPresent);
    // A reader refuses such bytes from elsewhere.
    for (uint8_t index : {5, 6, 255}) {
        const Bytes crafted = Concat(kStillBytes, {0x00, 0x20, index});
        CDeerStatus r;
        EXPECT_EQ(r.Read(crafted.data(), static_cast<int>(crafted.size())), -1) << int(index);
    }
}

TEST(AnimalStatus, BirdAndDuckFractions) {
    CBirdStatus bird;
    EXPECT_EQ(bird.GetSize(), 72);
    bird.BirdFraction = 0.7f;  // without bit 0x1000 it does not travel
    EXPECT_EQ(ReadBack<CBirdStatus>(WriteAll(bird)).BirdFraction, 0.0f);
    bird.BirdFraction = 0.75f;
    bird.Flags = CBirdStatus::kBirdFractionPresent;
    const Bytes birdBytes = WriteAll(bird);
    EXPECT_EQ(birdBytes, Concat(kStillBytes, {0x00, 0x10, 0x00, 0x00, 0x40, 0x3F}));
    EXPECT_EQ(ReadBack<CBirdStatus>(birdBytes).BirdFraction, 0.75f);

    // The largest record of all: a duck with every optional field.
    CDuckStatus duck = Full<CDuckStatus>();
    EXPECT_EQ(duck.GetSize(), 76);
    duck.Flags |= CBirdStatus::kBirdFractionPresent;
    duck.BirdFraction = 0.75f;
    duck.DuckFraction = -0.5f;
    const Bytes duckBytes = WriteAll(duck);
    EXPECT_EQ(duckBytes, Concat(Concat(Concat(kStillBytes, {0xC9, 0x11}), kFullAnimalTail),
                                {
                                    0x00, 0x00, 0x40, 0x3F,  // bird fraction 0.75
                                    0x00, 0x00, 0x00, 0xBF,  // duck fraction -0.5
                                }));
    EXPECT_EQ(duckBytes.size(), 56u);
    EXPECT_EQ(ReadBack<CDuckStatus>(duckBytes).DuckFraction, -0.5f);
    ExpectEveryPrefixRefused<CDuckStatus>(duckBytes);

    struct Case {
        uint32_t flags;
        float readBack;
    } cases[] = {{0x4000, 0.0f}, {0x8000, 1.0f}, {0xC000, 0.0f}};
    for (const Case& c : cases) {
        CDuckStatus d;
        d.DuckFraction = 0.3f;
        d.Flags = c.flags;
        const Bytes b = WriteAll(d);
        EXPECT_EQ(b.size(), 30u) << c.flags;
        EXPECT_EQ(ReadBack<CDuckStatus>(b).DuckFraction, c.readBack) << c.flags;
    }
}

TEST(AnimalStatus, InterpolationTakesStepsFromBAtOneHalf) {
    CDeerStatus a = Full<CDeerStatus>(), b;
    a.DeerIndex = 1;
    b.DeerIndex = 4;
    b.Code = 9;
    b.Mode = 1;
    b.Flags = 0x2000;
    b.Fraction = 1.0f;
    b.Vector = vec3(3, 2, 1);
    struct Case {
        float t;
        bool fromB;
        float fraction;
        float vectorX;
    } cases[] = {
        {0.0f, false, 0.5f, 1.0f}, {0.49f, false, 0.745f, 1.98f}, {0.5f, true, 0.75f, 2.0f},
        {1.0f, true, 1.0f, 3.0f},  {2.0f, true, 1.5f, 5.0f},  // blends are not clamped
    };
    for (const Case& c : cases) {
        CDeerStatus r = a;
        r.Interpolate(a, b, c.t);
        const CDeerStatus& step = c.fromB ? b : a;
        EXPECT_EQ(r.Flags, step.Flags) << c.t;
        EXPECT_EQ(r.Code, step.Code) << c.t;
        EXPECT_EQ(r.Mode, step.Mode) << c.t;
        EXPECT_EQ(r.DeerIndex, step.DeerIndex) << c.t;
        EXPECT_NEAR(r.Fraction, c.fraction, 1e-5f) << c.t;
        EXPECT_NEAR(r.Vector.x, c.vectorX, 1e-5f) << c.t;
    }
    struct DuckCase {
        float a, b, t, expected;
    } ducks[] = {
        {0.4f, -0.8f, 0.5f, -0.6f}, {-0.4f, 0.8f, 0.5f, 0.6f}, {0.0f, -1.0f, 0.25f, -0.25f},
    };
    for (const DuckCase& c : ducks) {
        CDuckStatus da, db;
        da.DuckFraction = c.a;
        db.DuckFraction = c.b;
        da.BirdFraction = 0.0f;
        db.BirdFraction = 1.0f;
        CDuckStatus r = da;
        r.Interpolate(da, db, c.t);
        EXPECT_NEAR(r.DuckFraction, c.expected, 1e-5f) << c.a << " " << c.b;
        EXPECT_NEAR(r.BirdFraction, c.t, 1e-5f);  // the bird part blends too
    }
}

TEST(AnimalStatus, PredictionsAreHeldBetweenZeroAndOne) {
    CBirdStatus a, b;
    a.Time = 0.0f;
    b.Time = 1.0f;
    a.Fraction = 0.2f;
    b.Fraction = 0.6f;
    a.BirdFraction = 0.9f;
    b.BirdFraction = 0.5f;
    a.Mode = 1;
    struct Case {
        float time, fraction, birdFraction;
    } cases[] = {{1.5f, 0.8f, 0.3f}, {2.0f, 1.0f, 0.1f}, {5.0f, 1.0f, 0.0f}, {-5.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        CBirdStatus r = b;
        r.Extrapolate(a, b, c.time);
        EXPECT_NEAR(r.Fraction, c.fraction, 1e-5f) << c.time;
        EXPECT_NEAR(r.BirdFraction, c.birdFraction, 1e-5f) << c.time;
        EXPECT_EQ(r.Mode, 4);  // steps keep the copy's values
    }
    a.Time = b.Time;  // equal stamps: b's values, held
    CBirdStatus r = a;
    r.Extrapolate(a, b, 9.0f);
    EXPECT_FLOAT_EQ(r.Fraction, 0.6f);

    // A duck keeps its own sign and does not predict the bird's value.
    CDuckStatus da, db;
    da.Time = 0.0f;
    db.Time = 1.0f;
    da.DuckFraction = 0.2f;
    db.DuckFraction = -0.4f;
    da.BirdFraction = 0.1f;
    db.BirdFraction = 0.2f;
    for (float own : {0.5f, -0.5f}) {
        CDuckStatus copy;
        copy.DuckFraction = own;
        copy.BirdFraction = 0.7f;
        copy.Extrapolate(da, db, 1.5f);
        EXPECT_NEAR(copy.DuckFraction, own < 0.0f ? -0.5f : 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(copy.BirdFraction, 0.7f);
    }
}

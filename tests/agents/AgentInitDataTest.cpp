// The creation-data records of the agent kinds and the animal and bottle events: their
// bytes, round trips and refusals.
#include <gtest/gtest.h>

#include <limits>

#include "agents/AgentInitData.h"
#include "agents/AnimalEvent.h"
#include "agents/BottleAgent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::Concat;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::ReadBack;
using record_bytes::WriteAll;

// X 1.0, Z 2.0, heading 90.0.
const Bytes kStartBytes = {
    0x00, 0x00, 0x80, 0x3F,  // X 1.0
    0x00, 0x00, 0x00, 0x40,  // Z 2.0
    0x00, 0x00, 0xB4, 0x42,  // heading 90.0
};

// Gives any record with X, Z and Heading the start that kStartBytes holds.
template <class T>
void SetStart(T& r) {
    r.X = 1.0f;
    r.Z = 2.0f;
    r.Heading = 90.0f;
}

// A hunter "Hy" of player (3, 4) with one item name "Gun" (choice 1), skills 0.5 first
// and 1.0 last, 50 points, skin 2, infraction 1, and one vehicle state (held).
CHunterInitData SampleHunter() {
    CHunterInitData h;
    SetStart(h);
    h.Player = CObjectRef(3, 4);
    h.Model = "Hy";
    h.Items.push_back({"Gun", 1});
    // Index 0 and index 7 are the first and last of the eight skill floats in the 40-byte blob;
    // points and a spare word fill the rest.
    h.Skills.skills[0] = 0.5f;
    h.Skills.skills[7] = 1.0f;
    h.Skills.points = 50;
    h.SkinNumber = 2;
    h.Infraction = 1;
    // The state is owned through a unique_ptr, which is why Clone has to copy it rather than share
    // it.
    auto holder = std::make_unique<CHolderStateRecord>();
    holder->Flag = 1;
    h.ItemStates.emplace_back(kItemVehicle, std::move(holder));
    return h;
}

// 12 + 8 + 3 + 6 + 44 + 1 + 1 + 3 = 78 bytes in all.
const Bytes kHunterBytes = Concat(kStartBytes, {
    0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // player (3, 4)
    0x02, 'H', 'y',                                  // model
    0x01, 0x03, 'G', 'u', 'n', 0x01,                 // one item name, choice 1
    0x28, 0x00, 0x00, 0x00,                          // blob of 40 bytes:
    0x00, 0x00, 0x00, 0x3F,                          //   tracking 0.5
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              //   three skills 0.0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              //   three more
    0x00, 0x00, 0x80, 0x3F,                          //   responsibility 1.0
    0x32, 0x00, 0x00, 0x00,                          //   points 50
    0x00, 0x00, 0x00, 0x00,                          //   spare 0
    0x02,                                            // skin 2
    0x01,                                            // infraction 1
    0x01, 0x02, 0x01,                                // one state: vehicle, held
});

}  // namespace

TEST(AgentInitData, MovableSpectatorTrainAndCarBytes) {
    CMovableInitData m;
    // GetSize is 20 while only 12 bytes are written, so it is not the written length.
    EXPECT_EQ(m.GetSize(), 20);
    SetStart(m);
    EXPECT_EQ(WriteAll(m), kStartBytes);
    const CMovableInitData mb = ReadBack<CMovableInitData>(kStartBytes);
    EXPECT_EQ(mb.X, 1.0f);
    EXPECT_EQ(mb.Z, 2.0f);
    EXPECT_EQ(mb.Heading, 90.0f);
    // Every shorter prefix of the bytes must fail to read.
    ExpectEveryPrefixRefused<CMovableInitData>(kStartBytes);

    CSpectatorInitData spectator;  // holds a start, writes and reads nothing
    SetStart(spectator);
    EXPECT_EQ(spectator.GetSize(), 20);
    EXPECT_EQ(spectator.Write(nullptr, 0), 0);
    EXPECT_EQ(spectator.Read(kStartBytes.data(), 12), 0);

    CTrainInitData train;
    CCarInitData car;
    EXPECT_EQ(train.Index, -1);
    EXPECT_EQ(train.GetSize(), 24);
    // A default car writes a zero start and an index of -1 as four 0xFF bytes.
    EXPECT_EQ(WriteAll(car), Concat(Bytes(12, 0x00), {0xFF, 0xFF, 0xFF, 0xFF}));
    SetStart(train);
    train.Index = 3;
    const Bytes trainBytes = WriteAll(train);
    EXPECT_EQ(trainBytes, Concat(kStartBytes, {0x03, 0x00, 0x00, 0x00}));
    // Train and car share one layout, so train bytes read back into a car.
    EXPECT_EQ(ReadBack<CCarInitData>(trainBytes).Index, 3);
    ExpectEveryPrefixRefused<CTrainInitData>(trainBytes);
    auto clone = car.Clone();
    // Clone keeps the dynamic type.
    EXPECT_NE(dynamic_cast<CCarInitData*>(clone.get()), nullptr);
}

TEST(AgentInitData, PlayerWithAndWithoutScore) {
    CPlayerInitData p;
    EXPECT_EQ(p.GetSize(), 56);
    EXPECT_EQ(p.Score, (PlayerScore{0, 0, -1.0f, -1.0f}));
    p.Name = "Bob";
    const Bytes plain = WriteAll(p);
    // Without a score, the name goes out with a one-byte length and then a 0 flag.
    EXPECT_EQ(plain, (Bytes{0x03, 'B', 'o', 'b', 0x00}));
    p.HasScore = true;
    p.Score = {1, 2, 10.0f, 4.0f};
    const Bytes scored = WriteAll(p);
    EXPECT_EQ(scored, (Bytes{
                          0x03, 'B', 'o', 'b',     // name
                          0x01,                    // has a score
                          0x01, 0x02,              // out, taken
                          0x00, 0x00, 0x20, 0x41,  // total 10.0
                          0x00, 0x00, 0x80, 0x40,  // best 4.0
                      }));
    ExpectEveryPrefixRefused<CPlayerInitData>(scored);
    // Reading without a score leaves the score as it was.
    CPlayerInitData r = ReadBack<CPlayerInitData>(scored);
    EXPECT_EQ(r.Score, p.Score);
    // Reading the five plain bytes into a record that already holds a score clears HasScore but
    // leaves the score values as they were.
    ASSERT_EQ(r.Read(plain.data(), 5), 5);
    EXPECT_FALSE(r.HasScore);
    EXPECT_EQ(r.Score, p.Score);
}

TEST(AgentInitData, AnimalBytesReadBackUnsigned) {
    CAnimalInitData a;
    EXPECT_EQ(a.GetSize(), 72);
    // Value1 defaults to 3.
    EXPECT_EQ(a.Value1, 3);
    SetStart(a);
    a.Name = "Doe";
    a.Value1 = 2;
    a.Value2 = -1;
    a.Value3 = 4;
    a.Value4 = 1.5f;
    a.Value5 = 7;
    a.Value6 = 0x01020304;
    // Value1 to Value3 travel as one byte each, so -1 is written as 0xFF.
    const Bytes bytes = WriteAll(a);
    EXPECT_EQ(bytes, Concat(kStartBytes, {
                                             0x03, 'D', 'o', 'e',     // name
                                             0x02, 0xFF, 0x04,        // the three bytes
                                             0x00, 0x00, 0xC0, 0x3F,  // 1.5
                                             0x07, 0x00, 0x00, 0x00,  // 7
                                             0x04, 0x03, 0x02, 0x01,  // 0x01020304
                                         }));
    const CAnimalInitData r = ReadBack<CAnimalInitData>(bytes);
    EXPECT_EQ(r.Value2, 255);  // no sign on the way back
    EXPECT_EQ(r.Value6, 0x01020304u);
    ExpectEveryPrefixRefused<CAnimalInitData>(bytes);
}

TEST(AgentInitData, BottleBytes) {
    CBottleInitData b;
    EXPECT_EQ(b.GetSize(), 64);
    b.ObjectIndex = 2;
    b.Position = vec3(1.0f, 2.0f, 3.0f);
    b.Variant = 1;
    const Bytes bytes = WriteAll(b);
    EXPECT_EQ(bytes, (Bytes{
                         0x02,                                            // type 2
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // position
                         0x00, 0x00, 0x40, 0x40,                          //
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // quaternion
                         0x00, 0x00, 0x80, 0x3F,                          //   (0, 0, 0, 1)
                         0x01,                                            // broken
                     }));
    const CBottleInitData r = ReadBack<CBottleInitData>(bytes);
    EXPECT_EQ(r.ObjectIndex, 2);
    EXPECT_EQ(r.Variant, 1);
    // The identity quaternion reads back as the identity matrix.
    EXPECT_EQ(r.Orientation, mat3());
    ExpectEveryPrefixRefused<CBottleInitData>(bytes);
    CBottleInitData none;  // no type travels as 255 and reads back as none
    const Bytes noneBytes = WriteAll(none);
    EXPECT_EQ(noneBytes[0], 0xFF);
    EXPECT_EQ(ReadBack<CBottleInitData>(noneBytes).ObjectIndex, -1);
    none.ObjectIndex = 255;  // would read back as none: refused
    EXPECT_TRUE(WriteAll(none).empty());
}

TEST(HunterInitData, BytesAndRoundTrip) {
    const CHunterInitData h = SampleHunter();
    // GetSize is 136 plus the size of the single holder record this hunter holds.
    EXPECT_EQ(h.GetSize(), 136 + CHolderStateRecord().GetSize());
    const Bytes bytes = WriteAll(h);
    EXPECT_EQ(bytes, kHunterBytes);
    const CHunterInitData r = ReadBack<CHunterInitData>(bytes);
    EXPECT_EQ(r.Player, CObjectRef(3, 4));
    EXPECT_EQ(r.Model, "Hy");
    ASSERT_EQ(r.Items.size(), 1u);
    EXPECT_EQ(r.Items[0], (CHunterItemName{"Gun", 1}));
    EXPECT_EQ(r.Skills, h.Skills);
    EXPECT_EQ(r.SkinNumber, 2);
    EXPECT_EQ(r.Infraction, 1);
    ASSERT_EQ(r.ItemStates.size(), 1u);
    EXPECT_EQ(r.ItemStates[0].Type, kItemVehicle);
    const auto* holder = dynamic_cast<const CHolderStateRecord*>(r.ItemStates[0].State.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Flag, 1);
    ExpectEveryPrefixRefused<CHunterInitData>(bytes);

    // A copy copies the item states.
    auto clone = h.Clone();
    auto* copy = dynamic_cast<CHunterInitData*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->ItemStates.size(), 1u);
    // Distinct pointers show the state record was copied, and the copy still writes the same
    // bytes.
    EXPECT_NE(copy->ItemStates[0].State.get(), h.ItemStates[0].State.get());
    EXPECT_EQ(WriteAll(*copy), bytes);

    // Without item names and states: 12 + 8 + (1 + 2) + 1 + 44 + 1 + 1 + 1 bytes.
    CHunterInitData bare = h;
    bare.Items.clear();
    bare.ItemStates.clear();
    EXPECT_EQ(WriteAll(bare).size(), 71u);
    // With no states held, GetSize is back to 136.
    EXPECT_EQ(bare.GetSize(), 136);
    // The skills block travels as it is, numbers or not; the hunter clamps it later.
    bare.Skills.skills[3] = std::numeric_limits<float>::quiet_NaN();
    // A NaN skill leaves the written length unchanged.
    EXPECT_EQ(WriteAll(bare).size(), 71u);
}

TEST(HunterInitData, RefusesWhatItCannotHold) {
    // Offsets into kHunterBytes: the skin byte, then the infraction, the state count and
    // the first state's type.
    const size_t skin = kHunterBytes.size() - 5;
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"skin 3", skin, 3},
        {"infraction 4", skin + 1, 4},
        {"item type 18", skin + 3, 18},
        {"item type 255", skin + 3, 255},
        {"a type without a state record (GPS)", skin + 3, 12},
        {"a type without a state record (weapon)", skin + 3, 0},
        {"a state record that does not read: blind, one byte short", skin + 3, 11},
        {"two states promised, one there", skin + 2, 2},
        {"a blob of another length", 29, 0x27},
    };
    for (const Case& c : cases) {
        Bytes bytes = kHunterBytes;
        bytes[c.offset] = c.value;
        CHunterInitData r;
        // Each case changes one byte, and Read must answer -1, not a short count.
        EXPECT_EQ(r.Read(bytes.data(), static_cast<int>(bytes.size())), -1) << c.what;
    }
    // A record that would write a state it does not have is refused as well.
    CHunterInitData h = SampleHunter();
    // An item state entry without a record makes the write produce nothing.
    h.ItemStates[0].State.reset();
    EXPECT_TRUE(WriteAll(h).empty());
    // The accepted edges.
    Bytes edge = kHunterBytes;
    // Infraction 3 is the highest accepted value, since 4 is refused above. Type 10 reads a holder
    // record, just as the vehicle type does.
    edge[skin + 1] = 3;      // infraction 3
    edge[skin + 3] = 10;     // horse: also a holder record
    CHunterInitData r = ReadBack<CHunterInitData>(edge);
    EXPECT_EQ(r.Infraction, 3);
    EXPECT_EQ(r.ItemStates[0].Type, kItemHorse);
}

TEST(AnimalEvent, BytesOfEachSubKind) {
    const Bytes sender = {0x05, 0x00, 0x00, 0x00};
    CAnimalEvent e;
    // GetSize is 100 for every sub-kind, while each sub-kind writes only its own fields after the
    // 4-byte sender id.
    EXPECT_EQ(e.GetSize(), 100);
    e.SenderId = 5;
    e.Ref = CObjectRef(1, 2);
    e.Byte1 = 3;
    e.Value = 1.5f;
    e.Byte2 = 1;
    e.Byte3 = 2;
    e.Vector1 = vec3(1.0f, 2.0f, 3.0f);
    e.Vector2 = vec3(0.0f, 0.0f, -1.0f);
    e.Index = -1;
    e.Text = "Rifle";
    struct Case {
        int32_t subKind;
        Bytes payload;
    } cases[] = {
        {0,
         {0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0,  // sub-kind 0, reference (1, 2)
          0x03, 0x00, 0x00, 0xC0, 0x3F, 0x01, 0x02}},
        {1,
         {0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // vec
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,        // vec
          0xFF,                                         // a negative index
          0x03,                                         // byte 3
          0x05, 'R', 'i', 'f', 'l', 'e'}},
        {2, {0x02}},
        {3, {0x03, 0xFF}},
    };
    // Every sub-kind must round trip: writing what was read gives back the same bytes.
    for (const Case& c : cases) {
        e.SubKind = c.subKind;
        const Bytes bytes = WriteAll(e);
        EXPECT_EQ(bytes, Concat(sender, c.payload)) << c.subKind;
        CAnimalEvent r = ReadBack<CAnimalEvent>(bytes);
        EXPECT_EQ(r.SubKind, c.subKind);
        EXPECT_EQ(r.SenderId, 5);
        EXPECT_EQ(WriteAll(r), bytes);
        ExpectEveryPrefixRefused<CAnimalEvent>(bytes);
    }
    // Sub-kind 4 is unknown: writing it gives nothing, and reading its five bytes answers -1.
    e.SubKind = 4;
    EXPECT_TRUE(WriteAll(e).empty());
    const Bytes four = Concat(sender, {0x04});
    CAnimalEvent r;
    EXPECT_EQ(r.Read(four.data(), 5), -1);

    CBottleEvent bottle;
    bottle.SenderId = 7;
    // A bottle event writes only its sender id, though its GetSize is 12.
    EXPECT_EQ(WriteAll(bottle), (Bytes{0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(bottle.GetSize(), 12);
}

// The item state records: which type gets which record, and the bytes of each.
#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>
#include <vector>

#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::ReadBack;
using record_bytes::WriteAll;

// Twelve bytes that the tests expect a record to write for vec3(1, 2, 3). kFourFiveSix below does
// the same for vec3(4, 5, 6), so expected records can be built from whole vectors.
const Bytes kOneTwoThree = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
const Bytes kFourFiveSix = {0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40};
// Sixteen bytes that the placeable record is expected to write for a default mat3 orientation.
// They follow its object position.
const Bytes kIdentityQuaternion = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F};

// Concatenates the parts in the order given into one expected byte string. For example,
// Join({{0x01}, kOneTwoThree}) gives 13 bytes.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(ItemStateRecord, FactoryByItemType) {
    // The loop runs from -1 up to and including kItemTypeCount. Both values lie outside the listed
    // types, so they fall to the default case and must give no record.
    for (int type = -1; type <= kItemTypeCount; ++type) {
        std::unique_ptr<ItemStateRecord> r = CreateItemStateRecord(type);
        switch (type) {
            case kItemVehicle:
            case kItemHunterHolder:
            case kItemHorse:
                EXPECT_TRUE(dynamic_cast<CHolderStateRecord*>(r.get())) << type;
                break;
            case kItemBlind:
            case kItemTripod:
            case kItemTreestand:
                EXPECT_TRUE(dynamic_cast<CPlaceableStateRecord*>(r.get())) << type;
                break;
            case kItemElectronicCall:
                EXPECT_TRUE(dynamic_cast<CEmitterStateRecord*>(r.get())) << type;
                break;
            case kItemFood:
                EXPECT_TRUE(dynamic_cast<CFoodStateRecord*>(r.get())) << type;
                break;
            default:
                EXPECT_EQ(r, nullptr) << type;  // GPS and weapon included
        }
        // Each record the factory makes must clone to the same most-derived class. typeid on the
        // two references compares dynamic types, not the static ItemStateRecord.
        if (r) {
            auto copy = r->CloneState();
            ASSERT_NE(copy, nullptr);
            const ItemStateRecord& original = *r;
            const ItemStateRecord& copied = *copy;
            EXPECT_EQ(typeid(copied), typeid(original));
        }
    }
}

// A set flag writes only the flag byte, so the heading is dropped. A clear flag adds the heading
// and position: 1 + 4 + 12 = 17 bytes.
TEST(ItemStateRecord, HolderIsOneByteWhileHeld) {
    CHolderStateRecord h;
    h.Flag = 1;
    h.Heading = 45.0f;
    EXPECT_EQ(WriteAll(h), (Bytes{0x01}));
    h.Flag = 0;
    h.Heading = 90.0f;
    h.Position = vec3(1.0f, 2.0f, 3.0f);
    const Bytes free = WriteAll(h);
    EXPECT_EQ(free, Join({{0x00}, {0x00, 0x00, 0xB4, 0x42}, kOneTwoThree}));
    EXPECT_EQ(free.size(), 17u);
    ExpectEveryPrefixRefused<CHolderStateRecord>(free);
    CHolderStateRecord r = ReadBack<CHolderStateRecord>(free);
    EXPECT_EQ(r.Heading, 90.0f);
    EXPECT_EQ(r.Position, h.Position);
    const Bytes held = {0x07};  // any set byte counts as set
    // Reading a one-byte held record over one that carried a placement zeroes the heading and
    // position rather than keeping the old values.
    ASSERT_EQ(r.Read(held.data(), 1), 1);
    EXPECT_EQ(r.Flag, 1);
    EXPECT_EQ(r.Heading, 0.0f);
    EXPECT_EQ(r.Position, vec3());
    // GetSize is only checked as an upper bound on what a write can need, not as the exact written
    // length.
    EXPECT_GE(h.GetSize(), 17);
}

TEST(ItemStateRecord, PlaceableBytes) {
    CPlaceableStateRecord p;
    // With neither flag set, only the two flag bytes travel.
    EXPECT_EQ(WriteAll(p), (Bytes{0x00, 0x00}));
    p.Occupied = 1;
    p.SeatPosition = vec3(1.0f, 2.0f, 3.0f);
    p.Placed = 1;
    p.ObjectPosition = vec3(4.0f, 5.0f, 6.0f);
    const Bytes full = WriteAll(p);
    EXPECT_EQ(full, Join({{0x01}, kOneTwoThree, {0x01}, kFourFiveSix, kIdentityQuaternion}));
    // 42 = occupied flag 1 + seat 12 + placed flag 1 + object position 12 + orientation 16.
    EXPECT_EQ(full.size(), 42u);
    EXPECT_GE(p.GetSize(), 42);
    ExpectEveryPrefixRefused<CPlaceableStateRecord>(full);
    CPlaceableStateRecord r = ReadBack<CPlaceableStateRecord>(full);
    EXPECT_EQ(r.SeatPosition, p.SeatPosition);
    EXPECT_EQ(r.ObjectPosition, p.ObjectPosition);
    EXPECT_EQ(r.ObjectOrientation, mat3());
    // Neither occupied nor placed: the seat stays, the object goes back to the origin.
    r.ObjectOrientation.u = vec3(0, 1, 0);
    const Bytes none = {0x00, 0x00};
    ASSERT_EQ(r.Read(none.data(), 2), 2);
    EXPECT_EQ(r.SeatPosition, p.SeatPosition);
    EXPECT_EQ(r.ObjectPosition, vec3());
    EXPECT_EQ(r.ObjectOrientation, mat3());
}

TEST(ItemStateRecord, EmitterBytes) {
    CEmitterStateRecord e;
    e.EmitterPosition = vec3(9, 9, 9);  // does not travel while inactive
    EXPECT_EQ(WriteAll(e), (Bytes{0x00}));
    e.Active = 1;
    e.EmitterPosition = vec3(1.0f, 2.0f, 3.0f);
    e.SecondVector = vec3(4.0f, 5.0f, 6.0f);
    const Bytes active = WriteAll(e);
    // 25 = active flag 1 + two vectors of 12 bytes each.
    EXPECT_EQ(active, Join({{0x01}, kOneTwoThree, kFourFiveSix}));
    EXPECT_GE(e.GetSize(), 25);
    ExpectEveryPrefixRefused<CEmitterStateRecord>(active);
    CEmitterStateRecord r = ReadBack<CEmitterStateRecord>(active);
    EXPECT_EQ(r.SecondVector, e.SecondVector);
    const Bytes off = {0x00};
    ASSERT_EQ(r.Read(off.data(), 1), 1);
    EXPECT_EQ(r.EmitterPosition, vec3());
    EXPECT_EQ(r.SecondVector, vec3());
    // One component that is not a number makes the whole write fail. WriteAll then returns no
    // bytes at all, not a partial record.
    e.SecondVector.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(WriteAll(e).empty());
}

TEST(ItemStateRecord, FoodListUpTo255Entries) {
    CFoodStateRecord f;
    EXPECT_EQ(WriteAll(f), (Bytes{0x00}));
    f.Entries.push_back({vec3(1.0f, 2.0f, 3.0f), vec3(4.0f, 5.0f, 6.0f)});
    f.Entries.push_back({vec3(4.0f, 5.0f, 6.0f), vec3(1.0f, 2.0f, 3.0f)});
    const Bytes two = WriteAll(f);
    // A count byte comes first, then each entry's two vectors at 24 bytes per entry. Two entries
    // give 1 + 48 = 49 bytes.
    EXPECT_EQ(two, Join({{0x02}, kOneTwoThree, kFourFiveSix, kFourFiveSix, kOneTwoThree}));
    EXPECT_GE(f.GetSize(), static_cast<int>(two.size()));
    ExpectEveryPrefixRefused<CFoodStateRecord>(two);
    // Reading appends what was read to the list; a read that fails part-way, on
    // short bytes or on a float that is not a number in its last entry, adds
    // nothing of it.
    CFoodStateRecord r = ReadBack<CFoodStateRecord>(two);
    EXPECT_EQ(r.Entries, f.Entries);
    // Reading the same bytes a second time appends the two entries again, so the list holds four.
    ASSERT_EQ(r.Read(two.data(), static_cast<int>(two.size())), static_cast<int>(two.size()));
    std::vector<CFoodStateRecord::Entry> twice = f.Entries;
    twice.insert(twice.end(), f.Entries.begin(), f.Entries.end());
    EXPECT_EQ(r.Entries, twice);
    Bytes notANumber = two;
    notANumber[two.size() - 4 + 3] = 0x7F;  // the last float's bits 0x7FC00000
    notANumber[two.size() - 4 + 2] = 0xC0;
    for (const Bytes& bad : {Bytes(two.begin(), two.end() - 1), notANumber}) {
        EXPECT_EQ(r.Read(bad.data(), static_cast<int>(bad.size())), -1);
        EXPECT_EQ(r.Entries, twice);
    }

    // 255 is the largest count the single count byte can hold. The full write is 1 + 24 × 255 =
    // 6121 bytes, below the 1 << 14 (16384) passed to WriteAll here.
    f.Entries.assign(255, {vec3(), vec3()});
    const Bytes full = WriteAll(f, 1 << 14);
    EXPECT_EQ(full.size(), 1u + 24u * 255u);
    EXPECT_EQ(full[0], 0xFF);
    EXPECT_GE(f.GetSize(), static_cast<int>(full.size()));
    f.Entries.push_back({vec3(), vec3()});  // 256 cannot be counted in a byte
    EXPECT_TRUE(WriteAll(f, 1 << 14).empty());
}

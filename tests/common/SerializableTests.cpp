/*
 * Checks the copy and ownership rules of the serializable base and of two small records. The base
 * writes and reads zero bytes. A record's destructor nulls its companion's back-link only when
 * that link names the record itself, and then deletes the companion. A copy or clone keeps the
 * record's fields, and no copy, clone or assignment takes the companion. CNetRecord and CObjectRef
 * are checked as leaf records: size, Clone, wire form, the validity check on read, refusal of
 * short room, and ordering.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/Serializable.h"

namespace {

// A companion that reports its own deletion and what its back-link held then.
struct TrackedCompanion : CRecordCompanion {
    // Flag the test owns and keeps alive past the companion, so the destructor has somewhere to
    // report that it ran.
    bool* deleted;
    // Receives m_owner as the companion sees it while being destroyed, so the test can tell
    // whether the record touched the back-link before the delete.
    CSerializable** ownerAtDeath;
    TrackedCompanion(bool* d, CSerializable** o) : deleted(d), ownerAtDeath(o) {}
    // Runs after the owning record has done whatever it does to m_owner, so the copied value shows
    // that step's result.
    ~TrackedCompanion() override {
        *deleted = true;
        *ownerAtDeath = m_owner;
    }
};

// A record with one field, to check the base's copy rules.
struct ScoreRecord : CSerializable {
    int score = 0;
    // CloneOf is the base's copy helper; the clone test below expects score kept and no companion.
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return sizeof(ScoreRecord); }
};

TEST(Serializable, BaseWriteAndReadUseNoBytes) {
    ScoreRecord r;
    uint8_t buf[4] = {1, 2, 3, 4};
    // Calls the base versions past the overrides: 4 bytes of room still give 0, and buf keeps its
    // first byte.
    EXPECT_EQ(r.CSerializable::Write(buf, 4), 0);
    EXPECT_EQ(r.CSerializable::Read(buf, 0), 0);
    EXPECT_EQ(buf[0], 1);
}

TEST(Serializable, DestructorClearsTheBackLinkThenDeletesTheCompanion) {
    bool deleted = false;
    // Starts as a value that is not null, so reading nullptr afterwards shows the link was cleared
    // rather than never set.
    CSerializable* ownerAtDeath = reinterpret_cast<CSerializable*>(1);
    {
        ScoreRecord r;
        auto c = std::make_unique<TrackedCompanion>(&deleted, &ownerAtDeath);
        c->m_owner = &r;
        r.SetCompanion(std::move(c));
    }
    EXPECT_TRUE(deleted);
    // The back-link named r, so r cleared it before the companion's destructor read it.
    EXPECT_EQ(ownerAtDeath, nullptr);

    // A back-link naming another record is left alone.
    ScoreRecord other;
    deleted = false;
    {
        ScoreRecord r;
        auto c = std::make_unique<TrackedCompanion>(&deleted, &ownerAtDeath);
        c->m_owner = &other;
        r.SetCompanion(std::move(c));
    }
    EXPECT_TRUE(deleted);
    // other outlives the inner scope, and the companion saw its address unchanged.
    EXPECT_EQ(ownerAtDeath, &other);
}

TEST(Serializable, CopiesAndClonesNeverShareTheCompanion) {
    bool deleted = false;
    CSerializable* ownerAtDeath = nullptr;
    ScoreRecord r;
    r.score = 42;
    // m_owner is left unset here; the test only follows ownership through copies.
    r.SetCompanion(std::make_unique<TrackedCompanion>(&deleted, &ownerAtDeath));

    ScoreRecord copy(r);
    EXPECT_EQ(copy.score, 42);
    EXPECT_EQ(copy.GetCompanion(), nullptr);

    std::unique_ptr<CSerializable> clone = r.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<ScoreRecord&>(*clone).score, 42);
    EXPECT_EQ(clone->GetCompanion(), nullptr);

    ScoreRecord assigned;
    // Assignment leaves the source's companion where it was and deletes nothing, since deleted is
    // still false below.
    assigned = r;
    EXPECT_EQ(assigned.GetCompanion(), nullptr);
    EXPECT_NE(r.GetCompanion(), nullptr);
    EXPECT_FALSE(deleted);
}

TEST(NetRecord, EmptyRecordAnswersZeroEvenWithoutRoom) {
    CNetRecord r;
    // An empty CNetRecord reports a size of 8 yet writes and reads 0 bytes, so null buffers with
    // no room are accepted.
    EXPECT_EQ(r.GetSize(), 8);
    EXPECT_EQ(r.Write(nullptr, 0), 0);
    EXPECT_EQ(r.Read(nullptr, 0), 0);
    std::unique_ptr<CSerializable> clone = r.Clone();
    ASSERT_NE(clone, nullptr);
    // dynamic_cast shows that Clone builds the derived type, not a bare base.
    EXPECT_NE(dynamic_cast<CNetRecord*>(clone.get()), nullptr);
}

TEST(ObjectRef, DefaultAndResetAreTheInvalidValue) {
    CObjectRef r;
    // -9999999 is the id marker of an invalid reference, paired with index -1.
    EXPECT_EQ(r.id, -9999999);
    EXPECT_EQ(r.index, -1);
    r = {5, 6};
    r.Reset();
    EXPECT_EQ(r, CObjectRef());
}

// In this table a reference fails only when its id is the marker or its index is -1; other
// negative ids and the int32 limits pass.
TEST(ObjectRef, ValidityTableOnRead) {
    struct Case {
        int32_t id, index;
        bool valid;
    } cases[] = {
        {3, 0, true},
        {0, 7, true},
        {-5, 2, true},  // any id but the marker
        {-9999999, 5, false},
        {3, -1, false},
        {-9999999, -1, false},
        {INT32_MIN, 0, true},
        {INT32_MAX, INT32_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "," << c.index);
        CObjectRef src(c.id, c.index);
        EXPECT_EQ(src.IsValid(), c.valid);
        uint8_t buf[8];
        ASSERT_EQ(src.Write(buf, 8), 8);

        CObjectRef strict;
        // A strict read of an invalid reference answers -1 but still stores both words, as the
        // next check shows.
        EXPECT_EQ(strict.Read(buf, 8), c.valid ? 8 : -1);
        EXPECT_EQ(strict, src) << "both words are stored even when refused";
        CObjectRef lax;
        // With true as the third argument the validity check is skipped and 8 bytes are taken
        // whatever the values.
        EXPECT_EQ(lax.Read(buf, 8, true), 8);
        EXPECT_EQ(lax, src);
    }
}

TEST(ObjectRef, WireFormIsIdThenIndexLittleEndian) {
    uint8_t buf[9];
    std::memset(buf, 0xCC, sizeof buf);
    // Writes 8 bytes into 9 of room; the ninth keeps its 0xCC fill.
    EXPECT_EQ(CObjectRef(0x01020304, -2).Write(buf, 9), 8);
    // Id 0x01020304 becomes bytes 4, 3, 2, 1 and index -2 becomes FE FF FF FF: two little-endian
    // 32-bit words, id first.
    const uint8_t want[9] = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xCC};
    EXPECT_EQ(std::memcmp(buf, want, 9), 0);
}

TEST(ObjectRef, ShortOrNegativeRoomReadsAndWritesNothing) {
    uint8_t buf[8];
    CObjectRef(1, 2).Write(buf, 8);
    // Every room below 8 is refused with -1, zero, negatives and INT32_MIN among them.
    for (int room : {7, 0, -1, -8, INT32_MIN}) {
        SCOPED_TRACE(room);
        uint8_t out[8];
        std::memset(out, 0xCC, sizeof out);
        EXPECT_EQ(CObjectRef(1, 2).Write(out, room), -1);
        // Nothing is written partly: every byte keeps the fill.
        for (uint8_t b : out) EXPECT_EQ(b, 0xCC);
        CObjectRef r(7, 7);
        EXPECT_EQ(r.Read(buf, room, true), -1);
        // The lax read also leaves its target untouched when room is short.
        EXPECT_EQ(r, CObjectRef(7, 7));
    }
}

// Compares id first and then index, both as signed values, so -1 sorts before 0.
TEST(ObjectRef, OrderedByIdThenIndexAsSignedNumbers) {
    EXPECT_LT(CObjectRef(-1, 9), CObjectRef(0, 0));
    EXPECT_LT(CObjectRef(2, -1), CObjectRef(2, 0));
    EXPECT_LT(CObjectRef(2, 5), CObjectRef(3, 0));
}

}  // namespace

/*
 * Tests the byte form of the records hunters exchange in a match: agent events, chat and vote
 * records, vote messages, status records, trophies and hunter skills. Most tests follow the same
 * pattern. A filled record is written with WriteAll, read back, compared, and checked with
 * ExpectEveryPrefixRefused, which requires every shorter prefix to read as -1. Other tests pin
 * exact bytes, the values a reader refuses or clamps, and what a failed read leaves behind.
 * SampleTrophy and FilledStatus build the filled records that several tests share.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterSkills.h"
#include "agents/TrophyRecord.h"
#include "common/Random.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::WriteAll;

// Sets every trophy field to a non-default value, including two hits, one with an empty weapon
// name, so a field dropped on the wire or by a clone fails the equality checks.
TrophyRecord SampleTrophy() {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = 0;
    t.modelIndex = 2;
    t.skinIndex = 1;
    t.sizeFactor = 0.5f;
    t.hasAntlers = 1;
    t.antlerData = 0xA1B2C3D4;
    t.weight = 180.25f;
    t.antlerValue = 7;
    t.score = 142.5f;
    t.recordFlag = 1;
    for (int i = 0; i < TrophyRecord::kBonusCount; ++i) t.bonus[static_cast<size_t>(i)] = 10u + i;
    t.gameplayLevel = 1;
    t.antlerType = 2;
    t.locationName = "Kansas";
    t.customLocation = 1;
    t.locationLength = 4096;
    t.season = 2;
    t.quality = 3;
    t.locationText = "Data\\World\\Levels\\Kansas\\Profile.txt";
    t.secondName = "Big One";
    t.weaponName = "BoltRifle2";
    t.distance = 88.0f;
    t.hits.push_back({"BoltRifle2", 1, {1, 2, 3}, {0, 0, 1}, 12});
    t.hits.push_back({"", 2, {-1, 0, 5}, {1, 0, 0}, 3});
    t.year = 2024;
    t.month = 11;
    t.day = 3;
    t.hour = 6;
    t.minute = 45;
    t.second = 59;
    return t;
}

// ---- CAgentEvent and the player's record

TEST(AgentEvent, SenderIdIsFourBytes) {
    CAgentEvent e;
    // A fresh event holds sender -9999999, the same id the vote test below refuses as a kick
    // target.
    EXPECT_EQ(e.SenderId, -9999999);
    EXPECT_EQ(e.GetSize(), 12);
    e.SenderId = 0x01020304;
    // The sender id travels little-endian, so 0x01020304 is written as 4, 3, 2, 1.
    EXPECT_EQ(WriteAll(e), (Bytes{4, 3, 2, 1}));
    CAgentEvent back;
    const Bytes b = WriteAll(e);
    // Read returns the number of bytes it consumed, or -1 when fewer than the four sender bytes
    // are given.
    EXPECT_EQ(back.Read(b.data(), 4), 4);
    EXPECT_EQ(back.SenderId, 0x01020304);
    EXPECT_EQ(back.Read(b.data(), 3), -1);
}

TEST(AgentEventRecord, ChatLineLimitAndBytes) {
    // MakeChat refuses a text longer than 128 characters by returning null; it does not truncate.
    EXPECT_NE(CAgentEventRecord::MakeChat(5, std::string(128, 'c')), nullptr);
    EXPECT_EQ(CAgentEventRecord::MakeChat(5, std::string(129, 'c')), nullptr);

    auto chat = CAgentEventRecord::MakeChat(5, "hi");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetSize(), 116);
    // After the four sender bytes come the kind byte 0, a one-byte length of 2, and the characters
    // with no terminator.
    EXPECT_EQ(WriteAll(*chat), (Bytes{5, 0, 0, 0, 0, 2, 'h', 'i'}));
}

TEST(AgentEventRecord, VoteRequestQueuesRequestThenOwnYes) {
    CVoteMessage request;
    request.Type = CVoteMessage::kTimeLimit;
    request.Value = 30;
    // The request comes first and the requester's own yes vote second, both carrying the
    // requester's sender id.
    auto records = CAgentEventRecord::MakeVoteRequest(-1, request);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Kind, CAgentEventRecord::kVoteRequest);
    EXPECT_EQ(records[0]->Vote.Type, CVoteMessage::kTimeLimit);
    EXPECT_EQ(records[0]->Vote.Value, 30u);
    EXPECT_EQ(records[1]->Kind, CAgentEventRecord::kVote);
    EXPECT_EQ(records[1]->VoteValue, 1);
    EXPECT_EQ(records[1]->SenderId, -1);
    // Sender -1 goes out as four 0xFF bytes, then kind 1, vote type 2, and the value 30 as four
    // little-endian bytes; the yes vote is kind 2 with value byte 1.
    EXPECT_EQ(WriteAll(*records[0]), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 30, 0, 0, 0}));
    EXPECT_EQ(WriteAll(*records[1]), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 1}));
}

TEST(AgentEventRecord, EveryKindRoundTripsAndKindFourIsRefused) {
    CAgentEventRecord fresh;
    EXPECT_EQ(fresh.Kind, -1);
    EXPECT_EQ(fresh.Vote.GameType, 3);
    EXPECT_EQ(fresh.TotalScore, -1.0f);
    EXPECT_TRUE(WriteAll(fresh).empty());  // no kind yet: nothing to send

    // Kinds 0 to 3 are the valid ones. Every field is filled for every kind, and the per-kind
    // checks only look at the fields that kind carries.
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        CAgentEventRecord r;
        r.SenderId = 42;
        r.Kind = kind;
        r.Text = "hello";
        r.Vote.Type = CVoteMessage::kChangeMap;
        r.Vote.MapName = "Kansas";
        r.Vote.MapByte = 1;
        r.VoteValue = 0;
        r.Out = 1;
        r.Taken = 3;
        r.TotalScore = 250.5f;
        r.BestScore = 150.25f;
        const Bytes b = WriteAll(r);
        ASSERT_FALSE(b.empty());
        CAgentEventRecord back;
        ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
        EXPECT_EQ(back.SenderId, 42);
        EXPECT_EQ(back.Kind, kind);
        if (kind == 0) {
            EXPECT_EQ(back.Text, "hello");
        }
        if (kind == 1) {
            EXPECT_EQ(back.Vote.MapName, "Kansas");
        }
        if (kind == 3) {
            EXPECT_EQ(back.Taken, 3);
            EXPECT_EQ(back.BestScore, 150.25f);
        }
        ExpectEveryPrefixRefused<CAgentEventRecord>(b);
        auto copy = r.Clone();
        auto* typed = dynamic_cast<CAgentEventRecord*>(copy.get());
        ASSERT_NE(typed, nullptr);
        // The clone must write the same bytes, so it keeps every field its kind sends.
        EXPECT_EQ(WriteAll(*typed), b);
    }
    // Kind byte 4, after a sender of 0, is refused on read.
    const Bytes four = {0, 0, 0, 0, 4, 0};
    CAgentEventRecord r;
    EXPECT_EQ(r.Read(four.data(), 6), -1);
}

TEST(AgentEventRecord, ReadingRefusesAnOverlongChatAndAVoteOtherThanYesOrNo) {
    CAgentEventRecord chat;
    chat.SenderId = 1;
    chat.Kind = CAgentEventRecord::kChat;
    // A record built by hand gets past the MakeChat limit and writes 129 characters, but reading
    // refuses anything above kMaxChatLength.
    for (size_t length : {size_t{128}, size_t{129}}) {
        chat.Text.assign(length, 'c');
        const Bytes b = WriteAll(chat);
        CAgentEventRecord back;
        EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())),
                  length <= CAgentEventRecord::kMaxChatLength ? static_cast<int>(b.size()) : -1)
            << length;
    }
    // A vote's value byte reads only as 0 or 1; the values 2 and 255 are refused.
    for (uint8_t value : {0, 1, 2, 255}) {
        const Bytes b = {1, 0, 0, 0, 2, value};
        CAgentEventRecord back;
        EXPECT_EQ(back.Read(b.data(), 6), value <= 1 ? 6 : -1) << int{value};
    }
}

// ---- CVoteMessage

TEST(VoteMessage, PayloadByTypeAndReadingLimits) {
    struct Case {
        CVoteMessage::VoteType type;
        Bytes bytes;
    };
    CVoteMessage v;
    v.MapName = "K";
    v.MapByte = 1;
    v.Value = 0x0100;
    v.Target = CObjectRef(7, 2);
    v.GameType = 2;
    // The type byte comes first, then a payload that depends on the type. Finish has none. A map
    // change has the name length, the name and the map byte. The time limit value 0x0100 goes out
    // as 0, 1, 0, 0. Game type has one byte. Kick and ban carry the object reference's two fields
    // as little-endian int32s, 7 and 2.
    const Case cases[] = {
        {CVoteMessage::kFinish, {0}},
        {CVoteMessage::kChangeMap, {1, 1, 'K', 1}},
        {CVoteMessage::kTimeLimit, {2, 0, 1, 0, 0}},
        {CVoteMessage::kGameType, {3, 2}},
        {CVoteMessage::kKick, {4, 7, 0, 0, 0, 2, 0, 0, 0}},
        {CVoteMessage::kBan, {5, 7, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        v.Type = c.type;
        EXPECT_EQ(WriteAll(v), c.bytes);
        CVoteMessage back;
        EXPECT_EQ(back.Read(c.bytes.data(), static_cast<int>(c.bytes.size())),
                  static_cast<int>(c.bytes.size()));
        EXPECT_EQ(back.Type, c.type);
        ExpectEveryPrefixRefused<CVoteMessage>(c.bytes);
    }
    EXPECT_STREQ(CVoteMessage::kTypeNames[CVoteMessage::kChangeMap], "change_map");

    CVoteMessage back;
    const Bytes mapByte7 = {1, 0, 7};
    // A map byte of 7 is accepted, but it reads back as 2.
    EXPECT_EQ(back.Read(mapByte7.data(), 3), 3);
    EXPECT_EQ(back.MapByte, 2);
    const Bytes gameType3 = {3, 3};
    // Game type 3 is refused on read, although a fresh record holds 3 by default.
    EXPECT_EQ(back.Read(gameType3.data(), 2), -1);
    const Bytes invalidKick = {4, 0x81, 0x69, 0x67, 0xFF, 0, 0, 0, 0};  // id -9999999
    EXPECT_EQ(back.Read(invalidKick.data(), 9), -1);
    const Bytes type6 = {6};
    EXPECT_EQ(back.Read(type6.data(), 1), -1);
    // Type 6 is past the last vote type, so nothing is written and reading it is refused.
    v.Type = 6;
    EXPECT_TRUE(WriteAll(v).empty());
}

// ---- EventStatusRecord

EventStatusRecord FilledStatus(int kind) {
    // Fills every field that any kind uses, so each kind writes its full payload whichever fields
    // it picks.
    EventStatusRecord r;
    r.SenderId = 3;
    r.Kind = kind;
    r.HandIndex = 1;
    r.ItemIndex = 4;
    r.Count = 5;
    r.ZoomLevel = 2;
    r.HitPart = 6;
    r.Taunt = 7;
    r.Seed = 123456;
    r.CallMode = 1;
    r.Vector1 = {1.5f, 2.5f, 3.5f};
    r.Vector2 = {0.0f, -1.0f, 0.0f};
    // Orientation stays the identity: its quaternion form is exact.
    r.HitValue = 0.75f;
    r.HitKind = 2;
    r.Target = CObjectRef(11, 3);
    r.Trophy = SampleTrophy();
    r.OutValue = 3;
    r.HitGrade = 1;
    return r;
}

TEST(EventStatusRecord, EveryKindRoundTripsWithItsPayloadSize) {
    // Payload bytes after the 4-byte sender and the kind byte.
    const int payload[EventStatusRecord::kKindCount] = {
        1, 2, 2, 29, 12, 12, 28, 8, 8, -1, 8 + 1 + 4 + 1 + 12 + 12 + 1 + 1,
        2, 2, 1, 1,  28, 0,  25, 1, 2, 0,  8};
    // An entry of -1 (kind 9) leaves the size unchecked. Kind 10's entry is the sum of its fields,
    // 48 bytes.
    for (int kind = 0; kind < EventStatusRecord::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const EventStatusRecord r = FilledStatus(kind);
        const Bytes b = WriteAll(r);
        ASSERT_FALSE(b.empty());
        if (payload[kind] >= 0) {
            EXPECT_EQ(static_cast<int>(b.size()), 5 + payload[kind]);
        }
        EventStatusRecord back;
        ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
        EXPECT_EQ(back.Kind, kind);
        EXPECT_EQ(WriteAll(back), b);  // everything the kind carries came back
        ExpectEveryPrefixRefused<EventStatusRecord>(b);
    }
    EXPECT_EQ(EventStatusRecord().GetSize(), 400);
}

TEST(EventStatusRecord, NegativeIndexTravelsAsFF) {
    EventStatusRecord r;
    r.SenderId = 0;
    r.Kind = EventStatusRecord::kUseItem;
    r.HandIndex = -1;
    // A hand index of -1 goes out as the single byte 0xFF, after sender 0 and kind 0.
    EXPECT_EQ(WriteAll(r), (Bytes{0, 0, 0, 0, 0, 0xFF}));
    r.HandIndex = 255;  // indistinguishable from -1
    const Bytes b = WriteAll(r);
    EXPECT_EQ(b.back(), 0xFF);
    EventStatusRecord back;
    back.HandIndex = 9;
    // Reading overwrites the preset 9 and turns 0xFF back into -1, so a written 255 also returns
    // as -1.
    ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), 6);
    EXPECT_EQ(back.HandIndex, -1);
}

TEST(EventStatusRecord, ReadingRefusals) {
    EventStatusRecord hit = FilledStatus(EventStatusRecord::kHit);
    hit.HitKind = 3;  // writes, but does not read back
    Bytes b = WriteAll(hit);
    ASSERT_FALSE(b.empty());
    EventStatusRecord back;
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), -1);

    // With HitKind back at 0, a HitGrade of 5 is refused on read.
    hit.HitKind = 0;
    hit.HitGrade = 5;
    b = WriteAll(hit);
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), -1);

    EventStatusRecord out = FilledStatus(EventStatusRecord::kOutOfHunt);
    // An OutValue of 4 writes but is refused on read.
    out.OutValue = 4;
    b = WriteAll(out);
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), -1);

    // Kind 22 is refused on read, and a record of that kind writes nothing.
    const Bytes kind22 = {0, 0, 0, 0, 22};
    EXPECT_EQ(back.Read(kind22.data(), 5), -1);
    EventStatusRecord bad = FilledStatus(22);
    EXPECT_TRUE(WriteAll(bad).empty());

    EventStatusRecord nan = FilledStatus(EventStatusRecord::kLeaveVehicle);
    // A NaN in a vector stops the write entirely.
    nan.Vector1.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(WriteAll(nan).empty());
    // These are the same kind-4 bytes built by hand, with a NaN in the vector's y; reading refuses
    // them too.
    Bytes nanBytes = {0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0};
    EXPECT_EQ(back.Read(nanBytes.data(), static_cast<int>(nanBytes.size())), -1);

    // A target event may name no agent.
    EventStatusRecord shot = FilledStatus(EventStatusRecord::kShotReported);
    // A reset target still writes and reads back as a whole record, and it stays invalid after the
    // round trip.
    shot.Target.Reset();
    b = WriteAll(shot);
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    EXPECT_FALSE(back.Target.IsValid());
}

TEST(EventStatusRecord, CloneCopiesTheTrophy) {
    const EventStatusRecord r = FilledStatus(EventStatusRecord::kKillReported);
    // Clone copies the nested trophy, including its hits and texts, not only the event fields.
    auto copy = r.Clone();
    auto* typed = dynamic_cast<EventStatusRecord*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Trophy, r.Trophy);
}

TEST(EventStatusRecord, ProjectileRecordFromAnItem) {
    CRandom random(1234);
    const vec3 pos{1, 2, 3}, dir{0, 0, 1};
    // The arguments are sender 7, item index 2, the random source, and the shot's position and
    // direction.
    auto r = EventStatusRecord::MakeProjectile(7, 2, random, pos, dir);
    EXPECT_EQ(r->Kind, EventStatusRecord::kProjectile);
    EXPECT_EQ(r->SenderId, 7);
    EXPECT_EQ(r->ItemIndex, 2);
    EXPECT_LE(r->Seed, 9999998u);
    EXPECT_EQ(r->Vector1, pos);
    EXPECT_EQ(r->Vector2, dir);
    CRandom same(1234);
    // The seed is the first NextMod(9999999) draw from the source, so it lies in 0..9999998, and
    // the same seed 1234 reproduces it.
    EXPECT_EQ(r->Seed, static_cast<uint32_t>(same.NextMod(9999999)));
}

// ---- TrophyRecord

TEST(TrophyRecord, DefaultRecordBytes) {
    const TrophyRecord t;
    const Bytes b = WriteAll(t);
    // A default trophy writes exactly kMinWireBytes, all of them zero except two.
    ASSERT_EQ(static_cast<int>(b.size()), TrophyRecord::kMinWireBytes);
    Bytes expected(TrophyRecord::kMinWireBytes, 0);
    expected[0] = 10;  // version
    expected[75] = 4;  // antler type: none
    EXPECT_EQ(b, expected);
}

TEST(TrophyRecord, RoundTripWithHitsAndPrefixes) {
    const TrophyRecord t = SampleTrophy();
    const Bytes b = WriteAll(t);
    ASSERT_FALSE(b.empty());
    TrophyRecord back;
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    // The equality check compares every field, the hit list included.
    EXPECT_EQ(back, t);
    ExpectEveryPrefixRefused<TrophyRecord>(b);
    Bytes wrongVersion = b;
    // Only version byte 10 is read; 9 is refused.
    wrongVersion[0] = 9;
    EXPECT_EQ(back.Read(wrongVersion.data(), static_cast<int>(b.size())), -1);
}

// Out-of-range values are written as they are, but the reader clamps them. Gender 7 and level 9
// read as 2, antler type 200 as 4, season 3 as 2, quality 4 as 3, and the first hit's kind 5 as 2.
TEST(TrophyRecord, OversizedValuesReadAsTheirLimit) {
    TrophyRecord t = SampleTrophy();
    t.gender = 7;
    t.gameplayLevel = 9;
    t.antlerType = 200;
    t.season = 3;
    t.quality = 4;
    t.hits[0].kind = 5;
    const Bytes b = WriteAll(t);
    TrophyRecord back;
    ASSERT_EQ(back.Read(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    EXPECT_EQ(back.gender, 2);
    EXPECT_EQ(back.gameplayLevel, 2);
    EXPECT_EQ(back.antlerType, 4);
    EXPECT_EQ(back.season, 2);
    EXPECT_EQ(back.quality, 3);
    EXPECT_EQ(back.hits[0].kind, 2);
}

TEST(TrophyRecord, HitCountBeyondTheBytesLeftIsRefused) {
    const TrophyRecord t;
    Bytes b = WriteAll(t);
    // The hit count sits just before the 7 date bytes.
    const size_t countAt = b.size() - 7 - 4;
    // The counts include 0x7FFFFFFF and 0xFFFFFFFF, the largest positive value and, if read as
    // signed, a negative one. Each must be refused.
    for (uint32_t count : {1u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Bytes tampered = b;
        std::memcpy(&tampered[countAt], &count, 4);
        tampered.resize(tampered.size() + 16, 0);  // some bytes, far too few for the count
        TrophyRecord back;
        // The placeholder hit shows that a refused read leaves the earlier list in place.
        back.hits.push_back({});
        EXPECT_EQ(back.Read(tampered.data(), static_cast<int>(tampered.size())), -1);
        EXPECT_EQ(back.hits.size(), 1u);  // the list is replaced only by a complete read
    }
}

// ---- HunterSkills

TEST(HunterSkills, ClampsAndWritesFortyOneBytes) {
    HunterSkills s;
    // Init starts a hunter with 50 free points.
    s.Init();
    EXPECT_EQ(s.points, 50);
    // The skills include values above 1, below 0 and a NaN, to show how Write treats each.
    s.skills = {1.5f, -0.5f, 0.25f, 1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                0.5f, 0.75f};
    s.points = 12;
    s.spare = -2;
    Bytes b(64);
    // Write returns kWireSize, which is 41 bytes: version byte 4, eight floats, then points and
    // spare as little-endian int32s.
    ASSERT_EQ(s.Write(b.data(), 64), HunterSkills::kWireSize);
    b.resize(HunterSkills::kWireSize);
    EXPECT_EQ(s.skills[0], 1.0f);  // clamped in memory too
    EXPECT_EQ(s.skills[1], 0.0f);
    EXPECT_EQ(s.skills[5], 0.0f);
    const Bytes head(b.begin(), b.begin() + 9);
    // After version 4, the first skill, clamped to 1.0f, reads 00 00 80 3F, and the second,
    // clamped to 0, reads as four zeros.
    EXPECT_EQ(head, (Bytes{4, 0, 0, 0x80, 0x3F, 0, 0, 0, 0}));
    const Bytes tail(b.end() - 8, b.end());
    // Points 12 and spare -2 end the record, the latter as FE FF FF FF.
    EXPECT_EQ(tail, (Bytes{12, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

    HunterSkills back;
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), HunterSkills::kWireSize);
    EXPECT_EQ(back, s);
    ExpectEveryPrefixRefused<HunterSkills>(b);
    // Version byte 3 is refused.
    b[0] = 3;
    EXPECT_EQ(back.Read(b.data(), static_cast<int>(b.size())), -1);
}

TEST(HunterSkills, ReaderClampsStoredValues) {
    Bytes b(HunterSkills::kWireSize, 0);
    b[0] = 4;
    const float two = 2.0f, minus = -3.0f;
    // Bytes 1 and 5 hold the first two skills. The reader clamps 2.0 to 1 and -3.0 to 0, as Write
    // does.
    std::memcpy(&b[1], &two, 4);
    std::memcpy(&b[5], &minus, 4);
    HunterSkills s;
    ASSERT_EQ(s.Read(b.data(), static_cast<int>(b.size())), HunterSkills::kWireSize);
    EXPECT_EQ(s.skills[0], 1.0f);
    EXPECT_EQ(s.skills[1], 0.0f);
}

// AddSkillPoints caps free points at 100, and also at whatever room is left under 200 in the total
// that the cases' comments count. A cap never lowers points that are already above it, and a
// negative add changes nothing.
TEST(HunterSkills, AddSkillPointsKeepsBothCaps) {
    const struct {
        int32_t points;
        float skill;  // each of the eight skills
        int32_t add;
        int32_t result;
    } cases[] = {
        {95, 0.0f, 10, 100},                      // free points stop at 100
        {50, 0.0f, 10, 60},  {50, 0.2f, 30, 60},  // 50 + 7 x 20 = 190: room for 10 more
        {50, 0.25f, 10, 50},                      // 50 + 7 x 25 = 225: no room at all
        {120, 0.0f, 5, 120},                      // above 100 already: nothing is taken away
        {40, 0.0f, -5, 40},
    };
    for (const auto& c : cases) {
        HunterSkills s;
        s.skills.fill(c.skill);
        s.points = c.points;
        s.AddSkillPoints(c.add);
        EXPECT_EQ(s.points, c.result) << c.points << " + " << c.add;
    }
}

}  // namespace

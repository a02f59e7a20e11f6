// The match agent's message record: the golden bytes of each type, round trips,
// every shorter prefix refused, and the values a reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::WriteAll;

// Every message opens with the sender id as four little-endian bytes and the type as one byte, so
// each golden case below starts with 2, 0, 0, 0 and then its type.
CMatchMessage Message(int type) {
    CMatchMessage m;
    m.SenderId = 2;
    m.Type = type;
    return m;
}

// Covers every type but results, which has its own test. A parameter is a subkind byte followed by
// either a length-prefixed text or a four-byte little-endian value, depending on the subkind.
TEST(MatchMessage, GoldenBytesOfEachType) {
    CMatchMessage text = Message(CMatchMessage::kParameter);
    text.SubKind = kParamServerName;
    text.Text = "Camp";
    CMatchMessage value = Message(CMatchMessage::kParameter);
    value.SubKind = kParamTimeLimit;
    value.Value = 0x01020304;
    CMatchMessage seed = Message(CMatchMessage::kSeed);
    seed.Seed = 0xA0B0C0D0;
    CMatchMessage clock = Message(CMatchMessage::kClock);
    clock.Clock = 1.0f;
    CMatchMessage level = Message(CMatchMessage::kLevel);
    level.Text = "K";
    CMatchMessage started = Message(CMatchMessage::kVoteStarted);
    started.Ref = CObjectRef(5, 1);
    started.VoteRequest.Type = CVoteMessage::kTimeLimit;
    started.VoteRequest.Value = 30;
    started.VotesNeeded = 2;
    CMatchMessage cast = Message(CMatchMessage::kVoteCast);
    cast.VotesYes = 1;
    cast.VotesNo = 0;
    cast.Ref = CObjectRef(-1, 1);
    CMatchMessage ended = Message(CMatchMessage::kVoteEnded);
    ended.VotePassed = 1;
    CMatchMessage server = Message(CMatchMessage::kText);
    server.Text = "hi";
    struct Case {
        const char* what;
        CMatchMessage message;
        Bytes bytes;
    };
    // Wider numbers are little-endian: seed 0xA0B0C0D0 becomes D0 C0 B0 A0, 1.0f is 00 00 80 3F,
    // and an object reference is two four-byte ints, so CObjectRef(-1, 1) is FF FF FF FF then 1,
    // 0, 0, 0.
    const Case cases[] = {
        {"text parameter", text, {2, 0, 0, 0, 0, 9, 4, 'C', 'a', 'm', 'p'}},
        {"value parameter", value, {2, 0, 0, 0, 0, 17, 4, 3, 2, 1}},
        {"game start", Message(CMatchMessage::kGameStart), {2, 0, 0, 0, 1}},
        {"seed", seed, {2, 0, 0, 0, 2, 0xD0, 0xC0, 0xB0, 0xA0}},
        {"clock", clock, {2, 0, 0, 0, 3, 0x00, 0x00, 0x80, 0x3F}},
        {"level", level, {2, 0, 0, 0, 4, 1, 'K'}},
        {"vote started",
         started,
         {2, 0, 0, 0, 6, 5, 0, 0, 0, 1, 0, 0, 0,  // the caller
          2, 30, 0, 0, 0,                         // time_limit 30
          2}},                                    // votes needed
        {"vote cast", cast, {2, 0, 0, 0, 7, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"vote ended", ended, {2, 0, 0, 0, 8, 1}},
        {"text", server, {2, 0, 0, 0, 9, 2, 'h', 'i'}},
    };
    // For each case the writer must give the golden bytes, the reader must consume exactly all of
    // them, writing the read copy must give the same bytes again, and no shorter prefix may be
    // accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteAll(c.message), c.bytes);
        CMatchMessage back;
        ASSERT_EQ(back.Read(c.bytes.data(), static_cast<int>(c.bytes.size())),
                  static_cast<int>(c.bytes.size()));
        EXPECT_EQ(WriteAll(back), c.bytes);
        ExpectEveryPrefixRefused<CMatchMessage>(c.bytes);
    }
}

// Results begin with the result code and a one-byte entry count, so the head here is sender, type
// 5, code 1 and two entries; a trophy follows only an entry whose winner flag is set.
TEST(MatchMessage, ResultsCarryTheWinnersTrophyOnly) {
    CMatchMessage m = Message(CMatchMessage::kResults);
    m.ResultCode = 1;
    CMatchResultEntry winner;
    winner.Hunter = CObjectRef(-1, 2);
    winner.Name = "Al";
    winner.IsWinner = 1;
    winner.Taken = 2;
    winner.TotalScore = 2.0f;
    winner.BestScore = 1.5f;
    winner.Trophy.speciesName = "Whitetail";
    winner.Trophy.score = 1.5f;
    CMatchResultEntry other;
    other.Hunter = CObjectRef(4, 0);
    other.Name = "Bo";
    other.IsOut = 1;
    other.Trophy.speciesName = "not sent";
    m.Results = {winner, other};
    const Bytes bytes = WriteAll(m);
    CMatchResultEntry empty;
    const Bytes head = {2, 0, 0, 0, 5, 1, 2};
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7), head);
    // The second entry is the last 22 bytes: no trophy follows it.
    const Bytes last = {4, 0, 0, 0,    0,    0,    0,    0,    2,    'B',  'o',
                        0, 1, 0, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xBF};
    // These bytes are the reference (4, 0) as two ints, the length-prefixed name, three one-byte
    // fields with only the out flag set, and the two unset scores as -1.0f; the trophy set on this
    // entry is absent.
    EXPECT_EQ(Bytes(bytes.end() - 22, bytes.end()), last);
    CMatchMessage back;
    ASSERT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    ASSERT_EQ(back.Results.size(), 2u);
    EXPECT_EQ(back.Results[0].Trophy, winner.Trophy);
    EXPECT_EQ(back.Results[0].Name, "Al");
    // The loser's trophy is never sent, so the reader leaves it at its default; that is why it is
    // compared with a fresh entry's trophy and not with "not sent".
    EXPECT_EQ(back.Results[1].Trophy, empty.Trophy);
    EXPECT_EQ(back.Results[1].IsOut, 1);
    ExpectEveryPrefixRefused<CMatchMessage>(bytes);
}

TEST(MatchMessage, ReadersRefuseWhatNoMessageHolds) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"type 10", {2, 0, 0, 0, 10}},
        {"parameter 23", {2, 0, 0, 0, 0, 23, 0, 0, 0, 0}},
        {"result code 5", {2, 0, 0, 0, 5, 5, 0}},
        {"results of more entries than bytes", {2, 0, 0, 0, 5, 0, 200, 0, 0}},
        {"an invalid voter", {2, 0, 0, 0, 7, 1, 0, 0x81, 0x69, 0x67, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a vote request of type 9", {2, 0, 0, 0, 6, 5, 0, 0, 0, 1, 0, 0, 0, 9, 2}},
    };
    for (const Case& c : cases) {
        CMatchMessage m;
        // Each case must return -1. The results case claims 200 entries with two bytes left, and
        // it is refused rather than read past the end.
        EXPECT_EQ(m.Read(c.bytes.data(), static_cast<int>(c.bytes.size())), -1) << c.what;
    }
    // Writers refuse them too.
    CMatchMessage bad = Message(CMatchMessage::kTypeCount);
    EXPECT_TRUE(WriteAll(bad).empty());
    bad = Message(CMatchMessage::kParameter);
    bad.SubKind = 23;
    EXPECT_TRUE(WriteAll(bad).empty());
    bad = Message(CMatchMessage::kResults);
    bad.ResultCode = 5;
    EXPECT_TRUE(WriteAll(bad).empty());
    bad.ResultCode = 0;
    bad.Results.resize(256);
    // The entry count is one byte, so 256 entries cannot be written even though the 65536-byte
    // buffer has room.
    EXPECT_TRUE(WriteAll(bad, 65536).empty());
    EXPECT_EQ(CMatchMessage().GetSize(), 156);
}

TEST(MatchMessage, TextParametersAreTheLocationAndTheThreeTexts) {
    std::vector<int> texts;
    // Scanning from -1 up to kMatchParameterCount inclusive also checks that the out-of-range ids
    // at both ends are not text parameters.
    for (int i = -1; i <= kMatchParameterCount; ++i)
        if (CMatchMessage::IsTextParameter(i))
            texts.push_back(i);
    EXPECT_EQ(texts, (std::vector<int>{kParamLocation, kParamServerName, kParamMessageOfTheDay,
                                       kParamPassword}));
}

}  // namespace

// A recording frame's bytes: the golden layout, a round trip, every prefix and
// each reading check.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "match/RecordingFrame.h"
#include "support/RecordBytes.h"
#include "world/LevelAgentRecord.h"

namespace {

using record_bytes::Bytes;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::WriteAll;

// A frame with one entry of each list: the level agent made, the player's ping,
// a chat line of the player, one agent gone.
CRecordingFrame SmallFrame() {
    CRecordingFrame frame;
    frame.time = 1.5f;
    auto level = std::make_unique<LevelAgentRecord>();
    level->levelName = "K";
    frame.newAgents.push_back(RecordedAgent{CObjectRef(-1, 2), kAgentLevel, std::move(level)});
    auto ping = std::make_unique<CPlayerStatus>();
    ping->Ping = 300;
    frame.statuses[CObjectRef(-1, 1)] = RecordedStatus{kAgentPlayer, std::move(ping)};
    RecordedEvents chat;
    chat.ref = CObjectRef(-1, 1);
    chat.kind = kAgentPlayer;
    chat.events.push_back(CAgentEventRecord::MakeChat(-1, "hi"));
    frame.eventGroups.push_back(std::move(chat));
    frame.removed.push_back(CObjectRef(-1, 5));
    return frame;
}

const Bytes kSmallFrame = {
    0x00, 0x00, 0xC0, 0x3F,                  // time 1.5
    1,    0,    0,    0,                     // one new agent
    0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0,   0,    //   ref {-1, 2}
    6,                                       //   kind Level
    1,    'K',                               //   its level name
    1,    0,    0,    0,                     // one status
    0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,   0,    //   ref {-1, 1}
    8,                                       //   kind Player
    0x2C, 0x01,                              //   ping 300
    1,    0,    0,    0,                     // one event group
    0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,   0,    //   ref {-1, 1}
    8,    1,                                 //   kind Player, one event
    0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 'h', 'i',  //   sender -1, chat "hi"
    1,    0,    0,    0,                     // one removal
    0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0,   0,    //   ref {-1, 5}
};

TEST(RecordingFrame, GoldenBytesRoundTripAndPrefixes) {
    const CRecordingFrame frame = SmallFrame();
    const Bytes bytes = WriteAll(frame);
    EXPECT_EQ(bytes, kSmallFrame);
    EXPECT_GE(frame.EstimateSize(), static_cast<int>(bytes.size()) - 16);

    CRecordingFrame back;
    ASSERT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(back.time, 1.5f);
    ASSERT_EQ(back.newAgents.size(), 1u);
    const auto* level = dynamic_cast<const LevelAgentRecord*>(back.newAgents[0].data.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "K");
    const auto* ping =
        dynamic_cast<const CPlayerStatus*>(back.statuses.at(CObjectRef(-1, 1)).status.get());
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->Ping, 300);
    ASSERT_EQ(back.eventGroups.size(), 1u);
    const auto* chat = dynamic_cast<const CAgentEventRecord*>(back.eventGroups[0].events[0].get());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->Text, "hi");
    EXPECT_EQ(back.removed, std::vector<CObjectRef>{CObjectRef(-1, 5)});
    EXPECT_EQ(WriteAll(back), bytes);
    ExpectEveryPrefixRefused<CRecordingFrame>(bytes);

    CRecordingFrame empty;
    EXPECT_EQ(WriteAll(empty), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// One byte of the golden frame changed, and what the reader makes of it: each
// refused, and a refused read leaves the frame empty.
TEST(RecordingFrame, ReadingChecks) {
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"time not finite", 0, {0x00, 0x00, 0x80, 0x7F}},
        {"agent count beyond the bytes", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"agent count negative", 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"invalid agent reference", 8, {0x81, 0x69, 0x67, 0xFF}},
        {"kind out of range", 16, {15}},
        {"creation data of another kind", 16, {2}},
        {"status count beyond the bytes", 19, {0, 0, 0, 1}},
        {"status kind out of range", 31, {200}},
        {"event count beyond the bytes", 47, {200}},
        {"removal count beyond the bytes", 56, {2}},
    };
    for (const Case& c : cases) {
        Bytes bytes = kSmallFrame;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
        CRecordingFrame frame = SmallFrame();
        EXPECT_EQ(frame.Read(bytes.data(), static_cast<int>(bytes.size())), -1) << c.what;
        EXPECT_TRUE(frame.IsEmpty()) << c.what;
    }

    // The same agent's status twice in one frame.
    CRecordingFrame twice;
    const Bytes one = {0,    0,    0, 0, 0,    0,    0, 0,    2,    0,    0,    0,    0xFF, 0xFF,
                       0xFF, 0xFF, 1, 0, 0,    0,    8, 0x2C, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 1,
                       0,    0,    0, 8, 0x2C, 0x01, 0, 0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(twice.Read(one.data(), static_cast<int>(one.size())), -1);
}

TEST(RecordingFrame, AGroupHoldsAtMost255EventsAndBadRecordsAreNotWritten) {
    CRecordingFrame frame;
    RecordedEvents many;
    many.ref = CObjectRef(-1, 1);
    many.kind = kAgentPlayer;
    for (int i = 0; i < 300; ++i) many.events.push_back(CAgentEventRecord::MakeChat(-1, "x"));
    frame.eventGroups.push_back(std::move(many));
    const Bytes bytes = WriteAll(frame, 1 << 16);
    ASSERT_FALSE(bytes.empty());
    CRecordingFrame back;
    ASSERT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(back.eventGroups[0].events.size(), 255u);

    // A kind the factories do not know, a missing record, a NaN status: refused,
    // as is a frame that does not fit.
    CRecordingFrame bad = SmallFrame();
    bad.newAgents[0].kind = kAgentKindCount;
    EXPECT_TRUE(WriteAll(bad).empty());
    bad = SmallFrame();
    bad.newAgents[0].data.reset();
    EXPECT_TRUE(WriteAll(bad).empty());
    bad = SmallFrame();
    auto nan = std::make_unique<CMovableStatus>();
    nan->Heading = std::numeric_limits<float>::quiet_NaN();
    bad.statuses[CObjectRef(-1, 9)] = RecordedStatus{kAgentMovable, std::move(nan)};
    EXPECT_TRUE(WriteAll(bad).empty());
    EXPECT_TRUE(WriteAll(SmallFrame(), static_cast<int>(kSmallFrame.size()) - 1).empty());
}

}  // namespace

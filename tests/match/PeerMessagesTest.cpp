// The messages of the three queues of a connection: golden bytes of each form,
// the queue seeds, the reading checks of a connection message, and the writers'
// splitting of what does not fit one message (groups of at most 255 events,
// messages of at most 65535 bytes, a refusing queue failing the build).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "common/Packing.h"
#include "match/PeerMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Collects the messages a writer sends; refuses from message `refuseAt` on.
struct Sink {
    // Each kept message is copied into its own vector, so a writer can reuse its buffer as soon as
    // the sink returns.
    std::vector<Bytes> messages;
    // -1 never refuses; with 0 the first message is refused, with 2 the first two are kept and the
    // third and later ones refused.
    int refuseAt = -1;
    // The callback captures this, so the Sink must outlive every writer it is handed to.
    PeerMessageSink Take() {
        return [this](const uint8_t* bytes, int length) {
            // Refused messages are not stored, so once the kept count reaches refuseAt every later
            // call is refused too.
            if (refuseAt >= 0 && static_cast<int>(messages.size()) >= refuseAt)
                return false;
            messages.emplace_back(bytes, bytes + length);
            return true;
        };
    }
};

Bytes Write(const ConnectionMessage& m) {
    Bytes b(64);
    // 64 bytes is ample for the accept and refusal messages written here; the longest, Accept(5,
    // "Bob"), is 9 bytes.
    const int n = m.Write(b.data(), static_cast<int>(b.size()));
    // A negative count would turn into a huge size_t, so it becomes an empty result that fails any
    // comparison.
    b.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return b;
}

CAgentEventRecord Chat(int32_t sender, const std::string& text) {
    CAgentEventRecord e;
    e.SenderId = sender;
    e.Kind = CAgentEventRecord::kChat;
    e.Text = text;
    return e;
}

// What a queue-1 message holds, read back: entry refs and kinds, then each group's
// ref and event count. Only player entries and chat events are read here.
struct AgentMessage {
    // Each entry's ref with its kind byte; groups keep their ref with the event count, and their
    // kind byte is read but dropped.
    std::vector<std::pair<CObjectRef, int>> entries;
    std::vector<std::pair<CObjectRef, int>> groups;
    std::vector<std::string> texts;
    // Set only when every read succeeded and no byte is left over.
    bool ok = false;
};

// Mirrors the writer's layout: a 16-bit entry count, each entry a ref, a kind byte, then player
// init data, a presence byte and an optional status; then a 16-bit group count, each group a ref,
// a kind byte, a count byte and that many chat events.
AgentMessage ReadPlayerMessage(const Bytes& bytes) {
    AgentMessage m;
    CUnpacker s(bytes.data(), static_cast<int>(bytes.size()));
    uint32_t n = 0;
    s.U16(n);
    // s.Ok() in the condition stops the loop once a read fails, instead of walking a garbage
    // count.
    for (uint32_t i = 0; i < n && s.Ok(); ++i) {
        CObjectRef ref;
        int32_t kind = 0;
        s.Ref(ref);
        s.U8(kind);
        m.entries.emplace_back(ref, kind);
        // A removed entry is only its ref and kind; no data or status follows.
        if (kind == kRemovedAgentKind)
            continue;
        CPlayerInitData data;
        CPlayerStatus status;
        int32_t has = 0;
        // Each nested Read parses from the cursor within the remaining room, and Step moves the
        // cursor past what it used.
        s.Step(data.Read(s.Cursor(), s.Room()));
        s.U8(has);
        if (has)
            s.Step(status.Read(s.Cursor(), s.Room()));
    }
    // n is reused, now for the group count.
    s.U16(n);
    for (uint32_t i = 0; i < n && s.Ok(); ++i) {
        CObjectRef ref;
        int32_t kind = 0, count = 0;
        s.Ref(ref);
        s.U8(kind);
        s.U8(count);
        m.groups.emplace_back(ref, count);
        for (int e = 0; e < count && s.Ok(); ++e) {
            CAgentEventRecord chat;
            s.Step(chat.Read(s.Cursor(), s.Room()));
            m.texts.push_back(chat.Text);
        }
    }
    // Room() == 0 rejects trailing bytes, so a message with extra padding or an unread group
    // fails.
    m.ok = s.Ok() && s.Room() == 0;
    return m;
}

TEST(PeerMessages, ConnectionMessagesHaveTheirBytes) {
    // An accept is type 0, the id as 4 little-endian bytes, a length byte, then the name without a
    // terminator.
    EXPECT_EQ(Write(ConnectionMessage::Accept(5, "Bob")),
              (Bytes{0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 'B', 'o', 'b'}));
    // A refusal is type 1 followed by a single reason byte.
    EXPECT_EQ(Write(ConnectionMessage::Refuse(4)), (Bytes{0x01, 0x04}));

    ConnectionMessage read;
    const Bytes accept = {0x00, 0x07, 0x00, 0x00, 0x00, 0x03, 'A', 'n', 'n'};
    // false means not yet joined; 0 means every reading check passed.
    ASSERT_EQ(read.Read(accept.data(), static_cast<int>(accept.size()), false), 0);
    EXPECT_EQ(read.type, ConnectionMessage::kAccept);
    EXPECT_EQ(read.connectionId, 7);
    EXPECT_STREQ(read.playerName, "Ann");
}

// Each reading check of a queue-0 message, by the number it logs.
TEST(PeerMessages, ConnectionMessageChecksAnswerTheirNumbers) {
    // 48 characters, one more than the 47 allowed.
    const std::string longName(48, 'x');
    // The length byte matches the appended name, so only the name-length check can fail.
    Bytes tooLong = {0x00, 0x01, 0x00, 0x00, 0x00, 48};
    tooLong.insert(tooLong.end(), longName.begin(), longName.end());
    struct Case {
        const char* what;
        Bytes bytes;
        bool joined;
        int number;
    };
    // Each number is what Read returns for that check; the joined cases show that an accept or a
    // refusal after joining is rejected.
    const Case cases[] = {
        {"no bytes", {}, false, 13},
        {"an unknown type", {0x02}, false, 11},
        {"an accept when joined", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, true, 8},
        {"a short id", {0x00, 0x01, 0x00}, false, 2},
        {"a negative id", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, false, 3},
        {"the recording's id", {0x00, 0x7F, 0x96, 0x98, 0x00, 0x00}, false, 3},
        {"a cut name", {0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 'a'}, false, 4},
        {"a name longer than 47", tooLong, false, 4},
        {"a refusal when joined", {0x01, 0x04}, true, 10},
        {"a refusal without reason", {0x01}, false, 9},
        {"a refusal with reason 19", {0x01, 19}, false, 9},
        {"a byte left over", {0x01, 0x04, 0x00}, false, 12},
        {"an accept with a byte left over", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x09}, false, 12},
    };
    for (const Case& c : cases) {
        ConnectionMessage m;
        EXPECT_EQ(m.Read(c.bytes.data(), static_cast<int>(c.bytes.size()), c.joined), c.number)
            << c.what;
    }
    // Every shorter prefix of an accept is refused.
    const Bytes whole = Write(ConnectionMessage::Accept(5, "Bob"));
    // cut runs from 0 to 8, so every proper prefix, the empty one included, is tried.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        ConnectionMessage m;
        EXPECT_NE(m.Read(whole.data(), static_cast<int>(cut), false), 0) << "cut at " << cut;
    }
    // The largest id a connection has is accepted.
    const Bytes last = {0x00, 0x7E, 0x96, 0x98, 0x00, 0x00};
    ConnectionMessage m;
    // 7E 96 98 00 little-endian is 0x0098967E = 9999998; one more, 9999999, is refused with 3
    // above.
    EXPECT_EQ(m.Read(last.data(), static_cast<int>(last.size()), false), 0);
    EXPECT_EQ(m.connectionId, 9999998);
}

TEST(PeerMessages, AgentMessageWithOneEntryAndOneGroupHasItsBytes) {
    CPlayerInitData data;
    data.Name = "Bob";
    CPlayerStatus status;
    status.Ping = 40;
    const CAgentEventRecord chat = Chat(2, "hi");
    const CAgentEvent* events[] = {&chat};
    Bytes buffer(kMaxPeerMessage);
    Sink sink;
    CAgentMessageWriter writer(buffer.data(), kMaxPeerMessage, sink.Take());
    // Entries must all be added before any group (see the ordered writer below).
    ASSERT_TRUE(writer.AddAgent(CObjectRef(2, 0), kAgentPlayer, data, &status));
    ASSERT_TRUE(writer.AddEvents(CObjectRef(2, 0), kAgentPlayer, events, 1));
    // Finish sends what was gathered; without it the sink stays empty.
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], (Bytes{
                                    0x01, 0x00,                                      // 1 entry
                                    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // ref 2:0
                                    0x08,                                            // player
                                    0x03, 'B',  'o',  'b',  0x00,  // name, no score
                                    0x01, 0x28, 0x00,              // status: ping 40
                                    0x01, 0x00,                    // 1 group
                                    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // ref 2:0
                                    0x08, 0x01,                                      // 1 event
                                    0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 'h',  'i',   // chat
                                }));
}

// Golden bytes: the ref -1:4 as two little-endian 32-bit ints, then floats 1.0 = 0x3F800000, 2.0 =
// 0x40000000, 3.0 = 0x40400000, 90.0 = 0x42B40000, then twelve zero bytes.
TEST(PeerMessages, StatusMessageAndRemovalHaveTheirBytes) {
    CMovableStatus status;
    status.Position = vec3(1.0f, 2.0f, 3.0f);
    status.Heading = 90.0f;
    Bytes buffer(kMaxPeerMessage);
    Sink sink;
    CStatusMessageWriter statuses(buffer.data(), kMaxPeerMessage, sink.Take());
    ASSERT_TRUE(statuses.AddStatus(CObjectRef(-1, 4), status));
    ASSERT_TRUE(statuses.Finish());
    // The same buffer is reused by a second writer; the first message was already copied into the
    // sink.
    CAgentMessageWriter agents(buffer.data(), kMaxPeerMessage, sink.Take());
    ASSERT_TRUE(agents.AddRemoval(CObjectRef(3, 1)));
    ASSERT_TRUE(agents.Finish());
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0], (Bytes{
                                    0x01, 0x00,                                      // 1 status
                                    0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00,  // ref -1:4
                                    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // x, y
                                    0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0xB4, 0x42,  // z, 90
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // velocity
                                    0x00, 0x00, 0x00, 0x00,
                                }));
    // A removal: one entry, ref 3:1, a kind byte with no data after it, then a zero group count.
    EXPECT_EQ(sink.messages[1], (Bytes{0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                       0x0F, 0x00, 0x00}));
    // Nothing gathered: nothing sent.
    CStatusMessageWriter empty(buffer.data(), kMaxPeerMessage, sink.Take());
    // Finishing with nothing gathered still succeeds and sends no message.
    EXPECT_TRUE(empty.Finish());
    EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(PeerMessages, QueueSeeds) {
    // Queue 0 is the constant alone: any title and version read a refusal.
    EXPECT_EQ(PeerQueueSeed(0, "Quarrow", "1.0"), 0x5B3C71E9u);
    // Only the constant matters for queue 0, so title and version change nothing.
    EXPECT_EQ(PeerQueueSeed(0, "Other", "2.5"), 0x5B3C71E9u);
    // "Quarrow" sums to 753 and "1.0" to 143: 896 = 0x380, plus the queue index.
    EXPECT_EQ(PeerQueueSeed(1, "Quarrow", "1.0"), 0x5B3C756Au);
    EXPECT_EQ(PeerQueueSeed(2, "Quarrow", "1.0"), 0x5B3C756Bu);
    // Characters count as signed bytes.
    EXPECT_EQ(PeerQueueSeed(1, "\xFF", ""), 0x5B3C71E9u);
    EXPECT_EQ(PeerQueueFlag(0), 1);
    EXPECT_EQ(PeerQueueFlag(1), 1);
    // Flags 1, 1, 0 are the flags the lossy-link test gives its three queues.
    EXPECT_EQ(PeerQueueFlag(2), 0);
}

// 600 events of one agent: three groups (255, 255, 90) in one message; with long
// lines the groups and the entries spread over several messages, each within
// 65535 bytes, and read back in order.
TEST(PeerMessages, WritersSplitWhatDoesNotFitOneMessage) {
    std::vector<CAgentEventRecord> chats;
    for (int i = 0; i < 600; ++i) chats.push_back(Chat(1, std::to_string(i)));
    std::vector<const CAgentEvent*> events;
    // events points into chats, which never grows after this, so the texts changed in place below
    // are what the writers see.
    for (const auto& c : chats) events.push_back(&c);
    Bytes buffer(kMaxPeerMessage);
    Sink sink;
    CAgentMessageWriter short_(buffer.data(), kMaxPeerMessage, sink.Take());
    // 600 events split into groups of 255, 255 and 90 in one message.
    ASSERT_TRUE(short_.AddEvents(CObjectRef(1, 0), kAgentPlayer, events.data(), 600));
    ASSERT_TRUE(short_.Finish());
    ASSERT_EQ(sink.messages.size(), 1u);
    AgentMessage m = ReadPlayerMessage(sink.messages[0]);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.groups.size(), 3u);
    EXPECT_EQ(m.groups[0].second, 255);
    EXPECT_EQ(m.groups[1].second, 255);
    EXPECT_EQ(m.groups[2].second, 90);

    // 120-character lines: about 490 events fill a message.
    sink.messages.clear();
    for (int i = 0; i < 600; ++i)
        chats[static_cast<size_t>(i)].Text = std::string(120, 'a' + i % 26);
    CPlayerInitData data;
    data.Name = "Player";
    CAgentMessageWriter long_(buffer.data(), kMaxPeerMessage, sink.Take());
    // 8000 entries plus 600 long lines are far more than one 65535-byte message holds, so the
    // writer must flush several.
    for (int i = 0; i < 8000; ++i)
        ASSERT_TRUE(long_.AddAgent(CObjectRef(1, i), kAgentPlayer, data, nullptr));
    ASSERT_TRUE(long_.AddEvents(CObjectRef(1, 0), kAgentPlayer, events.data(), 600));
    ASSERT_TRUE(long_.Finish());
    ASSERT_GE(sink.messages.size(), 4u);
    std::vector<std::string> texts;
    size_t entries = 0;
    for (const Bytes& message : sink.messages) {
        EXPECT_LE(message.size(), 65535u);
        AgentMessage read = ReadPlayerMessage(message);
        ASSERT_TRUE(read.ok);
        entries += read.entries.size();
        texts.insert(texts.end(), read.texts.begin(), read.texts.end());
        // Groups stay capped at 255 events even when a group is split across messages.
        for (const auto& [ref, count] : read.groups) EXPECT_LE(count, 255);
    }
    EXPECT_EQ(entries, 8000u);
    ASSERT_EQ(texts.size(), 600u);
    // Texts read across all messages must keep the order the events were added in.
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], chats[i].Text) << i;
}

TEST(PeerMessages, AWriterFailsWhenTheQueueRefusesOrAPieceCanNeverFit) {
    Bytes buffer(kMaxPeerMessage);
    CPlayerInitData data;
    data.Name = "Player";
    const CAgentEventRecord chat = Chat(1, "hi");
    const CAgentEvent* events[] = {&chat};
    Sink unused;
    // This sink is never reached, because the writer refuses the removal before sending anything.
    CAgentMessageWriter ordered(buffer.data(), kMaxPeerMessage, unused.Take());
    ASSERT_TRUE(ordered.AddEvents(CObjectRef(1, 0), kAgentPlayer, events, 1));
    // Once a group is added, any further entry, removal included, is refused.
    EXPECT_FALSE(ordered.AddRemoval(CObjectRef(1, 1))) << "entries come before the groups";

    Sink refusing;
    // 0 refuses the first message, so Finish fails and nothing is kept.
    refusing.refuseAt = 0;
    CAgentMessageWriter agents(buffer.data(), kMaxPeerMessage, refusing.Take());
    ASSERT_TRUE(agents.AddAgent(CObjectRef(1, 0), kAgentPlayer, data, nullptr));
    EXPECT_FALSE(agents.Finish());

    // A status that does not fit the room even alone.
    Sink sink;
    CMovableStatus status;
    // 20 bytes cannot hold even one status message (38 bytes in the golden form above), so
    // AddStatus fails and Finish reports it too.
    CStatusMessageWriter small(buffer.data(), 20, sink.Take());
    EXPECT_FALSE(small.AddStatus(CObjectRef(1, 0), status));
    EXPECT_FALSE(small.Finish());
    EXPECT_TRUE(sink.messages.empty());
    // A status that cannot be written (not a number).
    status.Heading = std::numeric_limits<float>::quiet_NaN();
    CStatusMessageWriter nan(buffer.data(), kMaxPeerMessage, sink.Take());
    EXPECT_FALSE(nan.AddStatus(CObjectRef(1, 0), status));
}

}  // namespace

// The packet buffer: framing, scrambling, the error flag and the pending limit,
// and three queues each way over a real lossy link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/Server.h"
#include "match/PacketBuffer.h"
#include "common/Scrambler.h"
#include "support/DatagramRelay.h"
#include "support/TransportClock.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSeed = 0x1234ABCDu;

// A transmission as it travels: the plain items scrambled with the seed.
Bytes Scrambled(Bytes plain, uint32_t seed = kSeed) {
    GetScrambler().Scramble(seed, plain.data(), plain.size());
    return plain;
}

Bytes Message(const CPacketBuffer& q, int index) {
    auto& queue = const_cast<CPacketBuffer&>(q);
    int length = 0;
    const uint8_t* bytes = queue.Take(index, &length);
    return bytes ? Bytes(bytes, bytes + length) : Bytes();
}

TEST(PacketBuffer, PutIncomingSplitsRuns) {
    struct Case {
        const char* what;
        Bytes plain;  // before scrambling
        int answer;
        int error;
        std::vector<Bytes> messages;
    };
    const Case cases[] = {
        {"three bytes: length 1 and one byte", {1, 0, 0x5A}, 1, 0, {{0x5A}}},
        {"length 5 but two bytes", {5, 0, 1, 2}, 0, 1, {}},
        {"one byte", {7}, 0, 1, {}},
        {"length 0 item", {0, 0}, 1, 0, {}},
        {"length 0 between messages", {1, 0, 9, 0, 0, 2, 0, 3, 4}, 1, 0, {{9}, {3, 4}}},
        {"good message then a short one", {2, 0, 1, 2, 3, 0, 1}, 0, 1, {{1, 2}}},
        {"good message then one stray byte", {1, 0, 8, 0}, 0, 1, {{8}}},
    };
    for (const Case& c : cases) {
        CPacketBuffer q(1, kSeed);
        ASSERT_EQ(q.Init(), 1);
        const Bytes wire = Scrambled(c.plain);
        EXPECT_EQ(q.PutIncoming(wire.data(), static_cast<int>(wire.size())), c.answer) << c.what;
        EXPECT_EQ(q.GetError(), c.error) << c.what;
        ASSERT_EQ(q.Count(), static_cast<int>(c.messages.size())) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(Message(q, static_cast<int>(i)), c.messages[i]) << c.what;
    }
    CPacketBuffer q(1, kSeed);
    ASSERT_EQ(q.Init(), 1);
    const uint8_t any = 0;
    EXPECT_EQ(q.PutIncoming(&any, 0), 0);
    EXPECT_EQ(q.PutIncoming(nullptr, 4), 0);
    EXPECT_EQ(q.GetError(), 0);
}

TEST(PacketBuffer, PushOutgoingLimits) {
    CPacketBuffer q(1, kSeed);
    ASSERT_EQ(q.Init(), 1);
    const Bytes big(CPacketBuffer::kMaxMessage + 1, 0x11);
    EXPECT_EQ(q.PushOutgoing(big.data(), 0), 1);  // length 0: nothing queued
    EXPECT_EQ(q.OutgoingCount(), 0);
    EXPECT_EQ(q.PushOutgoing(big.data(), CPacketBuffer::kMaxMessage + 1), 0);  // can't be framed
    EXPECT_EQ(q.PushOutgoing(big.data(), -1), 0);
    EXPECT_EQ(q.PushOutgoing(nullptr, 3), 0);
    EXPECT_EQ(q.GetError(), 0);  // refusals are not faults of the connection
    EXPECT_EQ(q.OutgoingCount(), 0);
    EXPECT_EQ(q.PushOutgoing(big.data(), CPacketBuffer::kMaxMessage), 1);
    EXPECT_EQ(q.OutgoingCount(), 1);

    // The largest message fits the room the engine offers.
    Bytes room(CPacketQueue::kMinTakeRoom);
    int length = 0;
    EXPECT_EQ(q.TakeOutgoing(static_cast<int>(room.size()), room.data(), &length), 1);
    EXPECT_EQ(length, CPacketBuffer::kMaxMessage + 2);
    CPacketBuffer r(1, kSeed);
    ASSERT_EQ(r.Init(), 1);
    EXPECT_EQ(r.PutIncoming(room.data(), length), 1);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(Message(r, 0), Bytes(big.begin(), big.end() - 1));
}

TEST(PacketBuffer, TakeOutgoingFramesAndScrambles) {
    CPacketBuffer q(0, kSeed);
    ASSERT_EQ(q.Init(), 1);
    EXPECT_EQ(q.GetFlag(), 0);
    ASSERT_EQ(q.PushOutgoing("\x01\x02\x03", 3), 1);
    ASSERT_EQ(q.PushOutgoing("\x04", 1), 1);
    ASSERT_EQ(q.PushOutgoing("\x05\x06\x07\x08\x09\x0A", 6), 1);
    uint8_t buffer[16] = {};
    int length = -1;
    // Room for the first two items only (5 + 3 bytes); the third stays queued.
    ASSERT_EQ(q.TakeOutgoing(9, buffer, &length), 1);
    ASSERT_EQ(length, 8);
    EXPECT_EQ(q.OutgoingCount(), 1);
    EXPECT_EQ(q.GetPendingCalls(), 1);
    const Bytes plain = {3, 0, 1, 2, 3, 1, 0, 4};
    EXPECT_EQ(Bytes(buffer, buffer + length), Scrambled(plain));
    // Nothing fits: nothing written.
    ASSERT_EQ(q.TakeOutgoing(7, buffer, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(q.GetPendingCalls(), 2);
    // Emptying the list resets the count.
    ASSERT_EQ(q.TakeOutgoing(8, buffer, &length), 1);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(q.GetPendingCalls(), 0);
    ASSERT_EQ(q.TakeOutgoing(8, buffer, &length), 1);
    EXPECT_EQ(length, 0);
}

// Messages pushed while earlier ones still wait go out after them, and every
// transmission is exactly the items that fit, framed and scrambled: the queue
// is checked against a plain list of the waiting messages, with lists that grow
// well past a first allocation and are taken from in pieces.
TEST(PacketBuffer, MessagesPushedWhileOthersWaitGoOutInOrder) {
    std::mt19937 rng(29);
    CPacketBuffer q(1, kSeed);
    ASSERT_EQ(q.Init(), 1);
    std::deque<Bytes> waiting;
    Bytes buffer(CPacketQueue::kMinTakeRoom);
    for (int round = 0; round < 200; ++round) {
        for (int i = rng() % 40; i > 0; --i) {
            Bytes m(1 + rng() % (round % 5 == 0 ? 1000 : 120));
            for (auto& b : m) b = static_cast<uint8_t>(rng());
            ASSERT_EQ(q.PushOutgoing(m.data(), static_cast<int>(m.size())), 1);
            waiting.push_back(m);
        }
        // A few small rooms, and every fourth round one that takes everything.
        const int calls = round % 4 == 3 ? 1 : static_cast<int>(rng() % 4);
        for (int call = 0; call < calls; ++call) {
            const int room = round % 4 == 3 ? static_cast<int>(buffer.size())
                                            : static_cast<int>(rng() % 1500);
            Bytes plain;
            while (!waiting.empty() &&
                   plain.size() + 2 + waiting.front().size() <= static_cast<size_t>(room)) {
                const Bytes& m = waiting.front();
                plain.push_back(static_cast<uint8_t>(m.size() & 0xFF));
                plain.push_back(static_cast<uint8_t>(m.size() >> 8));
                plain.insert(plain.end(), m.begin(), m.end());
                waiting.pop_front();
            }
            int length = -1;
            ASSERT_EQ(q.TakeOutgoing(room, buffer.data(), &length), 1) << round;
            ASSERT_EQ(Bytes(buffer.data(), buffer.data() + length), Scrambled(plain)) << round;
            ASSERT_EQ(q.OutgoingCount(), static_cast<int>(waiting.size())) << round;
        }
    }
    EXPECT_EQ(q.GetError(), 0);
}

TEST(PacketBuffer, SixteenCallsLeavingMessagesBehindBreakTheQueue) {
    uint8_t buffer[64];
    int length = 0;
    const Bytes message(100, 0x22);
    {
        CPacketBuffer q(1, kSeed);
        ASSERT_EQ(q.Init(), 1);
        ASSERT_EQ(q.PushOutgoing(message.data(), 100), 1);
        for (int call = 1; call <= 15; ++call)
            ASSERT_EQ(q.TakeOutgoing(sizeof(buffer), buffer, &length), 1) << call;
        EXPECT_EQ(q.GetError(), 0);
        EXPECT_EQ(q.TakeOutgoing(sizeof(buffer), buffer, &length), 0);
        EXPECT_EQ(q.GetError(), 1);
        EXPECT_EQ(q.OutgoingCount(), 1);
    }
    {
        // Fifteen short calls, then one that empties the list: the count starts over.
        CPacketBuffer q(1, kSeed);
        ASSERT_EQ(q.Init(), 1);
        ASSERT_EQ(q.PushOutgoing(message.data(), 100), 1);
        for (int call = 1; call <= 15; ++call)
            ASSERT_EQ(q.TakeOutgoing(sizeof(buffer), buffer, &length), 1);
        Bytes room(CPacketQueue::kMinTakeRoom);
        ASSERT_EQ(q.TakeOutgoing(static_cast<int>(room.size()), room.data(), &length), 1);
        EXPECT_EQ(q.GetPendingCalls(), 0);
        ASSERT_EQ(q.PushOutgoing(message.data(), 100), 1);
        for (int call = 1; call <= 15; ++call)
            ASSERT_EQ(q.TakeOutgoing(sizeof(buffer), buffer, &length), 1) << call;
        EXPECT_EQ(q.GetError(), 0);
    }
}

TEST(PacketBuffer, IncomingEntriesAndTheirUnreadFlag) {
    CPacketBuffer q(1, kSeed);
    ASSERT_EQ(q.Init(), 1);
    ASSERT_EQ(q.PushIncoming("ab", 2), 1);
    ASSERT_EQ(q.PushIncoming("c", 1), 1);
    ASSERT_EQ(q.PushIncoming("x", 0), 1);
    ASSERT_EQ(q.Count(), 2);
    int length = 0, unread = -1;
    const uint8_t* bytes = q.Take(1, &length, &unread);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(bytes[0], 'c');
    EXPECT_EQ(unread, 1);
    q.Take(1, &length, &unread);
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(q.Take(2, &length), nullptr);
    EXPECT_EQ(q.Take(-1, &length), nullptr);
    EXPECT_EQ(length, 0);
    q.FreeIncoming();
    EXPECT_EQ(q.Count(), 0);
    ASSERT_EQ(q.PushOutgoing("z", 1), 1);
    ASSERT_EQ(q.PushIncoming("z", 1), 1);
    ASSERT_EQ(q.Init(), 1);  // Init empties both lists
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.OutgoingCount(), 0);
}

// Random messages through random rooms between two queues with the same seed
// arrive whole and in order; a zero seed works too, whatever state the shared
// scrambler was left in.
TEST(PacketBuffer, RandomSplitRoundTrip) {
    for (const uint32_t seed : {kSeed, 0u}) {
        std::mt19937 rng(seed + 17);
        CPacketBuffer writer(1, seed), reader(1, seed);
        ASSERT_EQ(writer.Init(), 1);
        ASSERT_EQ(reader.Init(), 1);
        std::vector<Bytes> sent;
        Bytes buffer(CPacketQueue::kMinTakeRoom);
        for (int round = 0; round < 100; ++round) {
            // A frame's worth of messages, then the engine drains the queue with
            // rooms that are mostly too small; every eighth room is the full one.
            for (int i = rng() % 30; i > 0; --i) {
                Bytes m(rng() % 300);
                for (auto& b : m) b = static_cast<uint8_t>(rng());
                ASSERT_EQ(writer.PushOutgoing(m.data(), static_cast<int>(m.size())), 1);
                if (!m.empty())
                    sent.push_back(m);
            }
            for (int call = 0; writer.OutgoingCount() > 0; ++call) {
                const int room =
                    call % 8 == 7 ? static_cast<int>(buffer.size()) : static_cast<int>(rng() % 700);
                int length = 0;
                ASSERT_EQ(writer.TakeOutgoing(room, buffer.data(), &length), 1);
                ASSERT_LE(length, room);
                uint8_t other[5] = {};
                GetScrambler().Scramble(0xDEADBEEF, other, sizeof(other));  // disturb the state
                if (length > 0) {
                    ASSERT_EQ(reader.PutIncoming(buffer.data(), length), 1);
                }
            }
        }
        EXPECT_EQ(reader.GetError(), 0);
        ASSERT_EQ(reader.Count(), static_cast<int>(sent.size()));
        for (size_t i = 0; i < sent.size(); ++i)
            ASSERT_EQ(Message(reader, static_cast<int>(i)), sent[i]) << i;
    }
    // Another seed reads something else (or nothing).
    CPacketBuffer writer(1, kSeed), stranger(1, kSeed + 1);
    ASSERT_EQ(writer.Init(), 1);
    ASSERT_EQ(stranger.Init(), 1);
    const Bytes m = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(writer.PushOutgoing(m.data(), 8), 1);
    uint8_t buffer[64];
    int length = 0;
    ASSERT_EQ(writer.TakeOutgoing(sizeof(buffer), buffer, &length), 1);
    stranger.PutIncoming(buffer, length);
    EXPECT_TRUE(stranger.GetError() == 1 || stranger.Count() != 1 || Message(stranger, 0) != m);
}

// The queues as the network peer uses them: three each way with the peer's
// flags and seeds, over a link that loses a fifth of its datagrams. The
// transport's clock moves a millisecond a frame, so its waits between
// retransmissions, and its time-out of the connection, count frames however
// slowly a loaded machine runs them.
TEST(PacketBuffer, ThreeQueuesEachWayOverALossyLink) {
    CHeldTransportClock clock;
    CServer server;
    ASSERT_EQ(server.Start("Quarrow", 0, 1), 1);
    CDatagramRelay::Conditions lossy;
    lossy.lossShare = 0.2;
    lossy.delayShare = 0.1;
    CDatagramRelay relay(server.GetPort(), lossy);
    ASSERT_TRUE(relay.IsOpen());
    CClient client;
    ASSERT_EQ(client.Connect(relay.GetAddress().c_str(), "join", 4), 1);

    auto step = [&] {
        server.UpdateIncomingNetworkData();
        if (client.IsConnected())
            client.UpdateIncomingNetworkData();
        relay.Pump();
        server.UpdateOutgoingNetworkData();
        if (client.IsConnected())
            client.UpdateOutgoingNetworkData();
        relay.Pump();
        clock.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    int id = -1;
    uint8_t join[CServer::kMaxJoinData];
    int joinLength = 0;
    char address[64];
    for (int i = 0; i < 20000 && (id < 0 || !client.IsConnected()); ++i) {
        if (id < 0)
            id = server.AcceptNewConnection(join, sizeof(join), &joinLength, address,
                                            sizeof(address));
        step();
    }
    ASSERT_GE(id, 0);
    ASSERT_EQ(client.IsConnected(), 1);

    const int flags[3] = {1, 1, 0};
    const uint32_t seedBase = 0x51A7E000u;
    std::vector<std::unique_ptr<CPacketBuffer>> hostQ, clientQ;
    for (int i = 0; i < 3; ++i) {
        hostQ.push_back(std::make_unique<CPacketBuffer>(flags[i], seedBase + i));
        clientQ.push_back(std::make_unique<CPacketBuffer>(flags[i], seedBase + i));
        ASSERT_EQ(hostQ[i]->Init(), 1);
        ASSERT_EQ(clientQ[i]->Init(), 1);
        ASSERT_EQ(server.AttachQueue(id, i, hostQ[i].get()), 1);
        ASSERT_EQ(client.AttachQueue(i, clientQ[i].get()), 1);
    }

    constexpr uint32_t kMessages = 400;
    std::vector<std::vector<uint32_t>> got(6);  // host queues 0-2, client queues 0-2
    uint32_t sent = 0;
    auto reliableDone = [&] {
        return got[0].size() == kMessages && got[1].size() == kMessages &&
               got[3].size() == kMessages && got[4].size() == kMessages;
    };
    for (int frame = 0; frame < 30000 && !reliableDone(); ++frame) {
        // Several messages per frame on every queue: they share transmissions.
        for (int k = 0; k < 5 && sent < kMessages; ++k, ++sent) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(hostQ[i]->PushOutgoing(&sent, 4), 1);
                ASSERT_EQ(clientQ[i]->PushOutgoing(&sent, 4), 1);
            }
        }
        step();
        for (int i = 0; i < 3; ++i) {
            for (auto* q : {hostQ[i].get(), clientQ[i].get()}) {
                const int slot = (q == hostQ[i].get() ? 0 : 3) + i;
                for (int m = 0; m < q->Count(); ++m) {
                    int length = 0;
                    const uint8_t* bytes = q->Take(m, &length);
                    ASSERT_EQ(length, 4);
                    uint32_t n;
                    std::memcpy(&n, bytes, 4);
                    got[slot].push_back(n);
                }
                q->FreeIncoming();
                ASSERT_EQ(q->GetError(), 0);
            }
        }
    }
    ASSERT_TRUE(reliableDone());
    EXPECT_GT(relay.Dropped(), 0u);
    for (int slot : {0, 1, 3, 4}) {
        for (uint32_t n = 0; n < kMessages; ++n) ASSERT_EQ(got[slot][n], n) << slot;
    }
    for (int slot : {2, 5}) {
        for (size_t k = 1; k < got[slot].size(); ++k) ASSERT_LT(got[slot][k - 1], got[slot][k]);
    }
    EXPECT_GT(hostQ[0]->GetLatency(), 0.0f);
    EXPECT_GT(clientQ[2]->GetLatency(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        server.AttachQueue(id, i, nullptr);
        client.AttachQueue(i, nullptr);
    }
}

}  // namespace

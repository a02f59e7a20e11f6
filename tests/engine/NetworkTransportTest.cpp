// The engine's server and client objects on real sockets (127.0.0.1, ports
// chosen by the system), with a lossy relay between them where reliability is
// at stake.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Client.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/Server.h"
#include "engine/net/detail/LinkWatch.h"
#include "engine/net/detail/SocketBatch.h"
#include "support/DatagramRelay.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/TransportClock.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kTitle = "Quarrow transport test";

// A queue that sends one transmission per TakeOutgoing and keeps what it gets.
class TestQueue : public CPacketQueue {
public:
    explicit TestQueue(int flag) : m_flag(flag) {}
    int GetFlag() override { return m_flag; }
    int TakeOutgoing(int room, uint8_t* buffer, int* length) override {
        ++takeCalls;
        *length = 0;
        if (out.empty())
            return 1;
        const Bytes& next = out.front();
        if (static_cast<int>(next.size()) > room)
            return 0;
        std::memcpy(buffer, next.data(), next.size());
        *length = static_cast<int>(next.size());
        out.pop_front();
        return 1;
    }
    int PutIncoming(const uint8_t* data, int length) override {
        ++putCalls;
        in.emplace_back(data, data + length);
        return 1;
    }
    void SendNumber(uint32_t n, size_t size = 8) {
        Bytes b(size < 4 ? 4 : size, static_cast<uint8_t>(n * 7));
        std::memcpy(b.data(), &n, 4);
        out.push_back(b);
    }
    static uint32_t Number(const Bytes& b) {
        uint32_t n = 0;
        std::memcpy(&n, b.data(), 4);
        return n;
    }

    std::deque<Bytes> out;
    std::vector<Bytes> in;
    int takeCalls = 0;
    int putCalls = 0;

private:
    int m_flag;
};

// A queue that tells the length of its next transmission before giving it
// (so the engine takes it straight into the packet it sends), overstating it by
// `overstate` bytes.
class AnnouncingQueue : public TestQueue {
public:
    AnnouncingQueue(int flag, int overstate) : TestQueue(flag), m_overstate(overstate) {}
    int OutgoingLength(int room) override {
        return out.empty() ? 0 : static_cast<int>(out.front().size()) + m_overstate;
    }

private:
    int m_overstate;
};

// One server and one client in this process, optionally through a relay.
class Link {
public:
    Link() {
        for (CLog* log : {&serverLog, &clientLog})
            log->SetOutputMode(CLog::kOutNormal | CLog::kOutDebug | CLog::kOutWarning |
                               CLog::kOutError);
        EXPECT_EQ(server.Start(kTitle, 0, 1), 1);
    }
    explicit Link(CHeldTransportClock* held) : Link() { clock = held; }

    std::string ServerAddress() const { return "127.0.0.1:" + std::to_string(server.GetPort()); }

    void UseRelay(const CDatagramRelay::Conditions& conditions) {
        relay = std::make_unique<CDatagramRelay>(server.GetPort(), conditions);
        ASSERT_TRUE(relay->IsOpen());
    }

    bool Connect(const std::string& join) {
        const std::string address = relay ? relay->GetAddress() : ServerAddress();
        return client.Connect(address.c_str(), join.data(), static_cast<int>(join.size())) == 1;
    }

    // One frame on both sides.
    void Step() {
        OnClock(serverAheadMs, [&] { server.UpdateIncomingNetworkData(); });
        OnClock(clientAheadMs, [&] {
            if (client.IsConnected())
                client.UpdateIncomingNetworkData();
        });
        if (relay)
            relay->Pump();
        OnClock(serverAheadMs, [&] { server.UpdateOutgoingNetworkData(); });
        OnClock(clientAheadMs, [&] {
            if (client.IsConnected())
                client.UpdateOutgoingNetworkData();
        });
        if (relay)
            relay->Pump();
        if (clock)
            clock->Step(stepMs);
        if (sleeps)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Steps until pred holds; false when it never did within the bound.
    template <class Pred>
    bool RunUntil(Pred pred, int maxSteps = 20000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (pred())
                return true;
            Step();
        }
        return pred();
    }

    // Connects and accepts; answers the connection id (-1 on failure).
    int Join(const std::string& join = "join") {
        if (!Connect(join))
            return -1;
        int id = -1;
        uint8_t data[CServer::kMaxJoinData];
        int length = 0;
        char address[64] = {};
        RunUntil([&] {
            id = server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address));
            return id >= 0;
        });
        RunUntil([&] { return client.IsConnected() == 1; });
        return id;
    }

    // Messages go to and fro on queue 0 of connection id, one at a time, until
    // each side has seen `rounds` of them acknowledged. The transport's estimate
    // of the round trip starts at half a second and moves an eighth of the way
    // to each measure: on a link that loses datagrams before it settles, each
    // retransmission waits from half a second up, doubling to the longest wait.
    // Settled, the waits start from what the link's round trips take. False when a
    // message never arrived.
    bool SettleRoundTrips(int id, int rounds) {
        TestQueue serverQ(1), clientQ(1);
        if (server.AttachQueue(id, 0, &serverQ) != 1 || client.AttachQueue(0, &clientQ) != 1)
            return false;
        bool delivered = true;
        for (int n = 0; n < rounds && delivered; ++n) {
            clientQ.SendNumber(static_cast<uint32_t>(n));
            delivered = RunUntil([&] { return serverQ.in.size() == static_cast<size_t>(n) + 1; });
            serverQ.SendNumber(static_cast<uint32_t>(n));
            delivered = delivered &&
                        RunUntil([&] { return clientQ.in.size() == static_cast<size_t>(n) + 1; });
        }
        server.AttachQueue(id, 0, nullptr);
        client.AttachQueue(0, nullptr);
        return delivered;
    }

    // Joins through a relay that carries everything at first, settles the round
    // trips (the loss begins once the estimate stands on measures), then loses and
    // delays as `lossy` says. The connection id, -1 when the join or the settling
    // failed.
    int JoinOverALossyLink(const CDatagramRelay::Conditions& lossy) {
        UseRelay({});
        const int id = Join();
        if (id < 0 || !SettleRoundTrips(id, 48))
            return -1;
        relay->SetConditions(lossy);
        return id;
    }

    // Runs f with the held clock `ahead` milliseconds on (a side's own clock).
    template <class F>
    void OnClock(uint32_t ahead, F f) {
        if (clock)
            clock->Step(ahead);
        f();
        if (clock)
            clock->Step(0u - ahead);
    }

    // A held transport clock, when the test made one before this link: each step
    // moves it stepMs milliseconds. Held, the transport waits for nothing real
    // (the loopback hands a datagram over as it is sent), so a test may let the
    // steps run without a pause. Each side reads it this many milliseconds on (as
    // unsigned numbers: a side whose clock reads behind is ahead by nearly 2^32).
    CHeldTransportClock* clock = nullptr;
    uint32_t stepMs = 1;
    bool sleeps = true;
    uint32_t serverAheadMs = 0;
    uint32_t clientAheadMs = 0;
    // What each side logs (in memory, debug lines too).
    CLog serverLog;
    CLog clientLog;
    CServer server{&serverLog};
    CClient client{&clientLog};
    std::unique_ptr<CDatagramRelay> relay;
};

TEST(NetworkTransport, ConnectionIsOfferedWithJoinDataAndAddress) {
    Link link;
    const std::string join = "player=Deerslayer;version=1.0";
    ASSERT_TRUE(link.Connect(join));
    uint8_t data[CServer::kMaxJoinData];
    int length = -1;
    char address[64] = {};
    int id = -1;
    ASSERT_TRUE(link.RunUntil([&] {
        id = link.server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address));
        return id >= 0;
    }));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), join);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_TRUE(link.RunUntil([&] { return link.client.IsConnected() == 1; }));
    EXPECT_EQ(link.server.GetConnectionCount(), 1);

    // A second client gets the next id from the counter.
    CClient second;
    const std::string address2 = link.ServerAddress();
    ASSERT_EQ(second.Connect(address2.c_str(), "x", 1), 1);
    int id2 = -1;
    ASSERT_TRUE(link.RunUntil([&] {
        second.IsConnected();
        id2 =
            link.server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address));
        return id2 >= 0;
    }));
    EXPECT_EQ(id2, 1);
    EXPECT_EQ(
        link.server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address)), -1);
}

TEST(NetworkTransport, JoinDataAtTheLimitIsOfferedAndEmptyJoinDataToo) {
    for (const size_t size : {size_t{0}, size_t{CServer::kMaxJoinData}}) {
        Link link;
        const std::string join(size, 'j');
        ASSERT_TRUE(link.Connect(join));
        uint8_t data[CServer::kMaxJoinData];
        int length = -1;
        char address[64] = {};
        ASSERT_TRUE(link.RunUntil([&] {
            return link.server.AcceptNewConnection(data, sizeof(data), &length, address,
                                                   sizeof(address)) >= 0;
        })) << size;
        EXPECT_EQ(length, static_cast<int>(size));
    }
    CClient client;
    const std::string tooLong(CClient::kMaxJoinData + 1, 'j');
    EXPECT_EQ(client.Connect("127.0.0.1:9", tooLong.data(), static_cast<int>(tooLong.size())), 0);
    EXPECT_EQ(client.Connect("127.0.0.1:9", nullptr, -1), 0);
    for (const char* bad :
         {"", ":", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:12a"})
        EXPECT_EQ(client.Connect(bad, "j", 1), 0) << bad;
}

// A raw transport client, for what our own client never sends.
class RawClient {
public:
    RawClient(int port, enet_uint32 connectData) {
        host = enet_host_create(nullptr, 1, 9, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        peer = enet_host_connect(host, &address, 9, connectData);
    }
    ~RawClient() {
        if (host)
            enet_host_destroy(host);
    }
    // Services once; records connect and disconnect.
    void Service() {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                disconnected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    void Send(int channel, const Bytes& bytes) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(peer, static_cast<enet_uint8>(channel), packet), 0);
        enet_host_flush(host);
    }
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnected = false;
};

constexpr enet_uint32 kOurConnectData = 0x51524E31u;

TEST(NetworkTransport, JoinDataOverTheLimitRefusesTheConnection) {
    Link link;
    RawClient raw(link.server.GetPort(), kOurConnectData);
    ASSERT_TRUE(link.RunUntil([&] {
        raw.Service();
        return raw.connected;
    }));
    raw.Send(0, Bytes(CServer::kMaxJoinData + 1, 0x55));
    ASSERT_TRUE(link.RunUntil([&] {
        raw.Service();
        return raw.disconnected;
    }));
    uint8_t data[CServer::kMaxJoinData];
    int length = 0;
    char address[64];
    EXPECT_EQ(
        link.server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address)), -1);
    EXPECT_EQ(link.server.NextDroppedConnection(), -1);  // never the game's
}

TEST(NetworkTransport, ForeignConnectRequestsAndSilentClientsAreRefused) {
    Link link;
    RawClient foreign(link.server.GetPort(), 0);
    ASSERT_TRUE(link.RunUntil([&] {
        foreign.Service();
        return foreign.disconnected;
    }));

    // A client that never sends its join data is closed once its time is up. The
    // engine clock runs fast here: half a second per step.
    static double fakeNow = 0.0;
    fakeNow = GetTimeDouble();
    SetTimeSource([] { return fakeNow; });
    RawClient silent(link.server.GetPort(), kOurConnectData);
    bool connected = false;
    const bool closed = link.RunUntil([&] {
        fakeNow += 0.5;
        silent.Service();
        connected = connected || silent.connected;
        return silent.disconnected;
    });
    SetTimeSource(nullptr);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(closed);
    uint8_t data[CServer::kMaxJoinData];
    int length = 0;
    char address[64];
    EXPECT_EQ(
        link.server.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address)), -1);
}

// Three queues each way through a link that loses 20% of the datagrams and
// holds back others: the reliable queues deliver everything in order, the
// unreliable one never delivers a transmission older than one it delivered. The
// transport's clock moves a millisecond a step: on the real clock, a loaded
// machine's slow steps stretch the transport's waits between retransmissions, and
// a message that waits the time-out of the connection for its acknowledgement
// gives the link up.
TEST(NetworkTransport, QueuesKeepTheirPromisesUnderLoss) {
    CHeldTransportClock clock;
    Link link(&clock);
    const int id = link.JoinOverALossyLink({.lossShare = 0.2, .delayShare = 0.2, .delayPumps = 6});
    ASSERT_GE(id, 0);

    const int flags[3] = {1, 1, 0};
    std::vector<std::unique_ptr<TestQueue>> serverQ, clientQ;
    for (int i = 0; i < 3; ++i) {
        serverQ.push_back(std::make_unique<TestQueue>(flags[i]));
        clientQ.push_back(std::make_unique<TestQueue>(flags[i]));
        ASSERT_EQ(link.server.AttachQueue(id, i, serverQ[i].get()), 1);
        ASSERT_EQ(link.client.AttachQueue(i, clientQ[i].get()), 1);
    }

    constexpr uint32_t kReliableCount = 300;
    uint32_t unreliableSent = 0;
    uint32_t reliableSent = 0;
    auto done = [&] {
        for (int i = 0; i < 2; ++i)
            if (serverQ[i]->in.size() < kReliableCount || clientQ[i]->in.size() < kReliableCount)
                return false;
        return true;
    };
    for (int step = 0; step < 30000 && !done(); ++step) {
        // A few reliable messages per frame (some large enough to need several
        // datagrams), one unreliable per frame while the reliable ones flow (every
        // tenth of those too large for one datagram).
        for (int k = 0; k < 3 && reliableSent < kReliableCount; ++k, ++reliableSent) {
            const size_t size = reliableSent % 50 == 0 ? 3000 : 16;
            for (int i = 0; i < 2; ++i) {
                serverQ[i]->SendNumber(reliableSent, size);
                clientQ[i]->SendNumber(reliableSent, size);
            }
        }
        if (reliableSent < kReliableCount || step % 4 == 0) {
            const size_t size = unreliableSent % 10 == 5 ? 3000 : 8;
            serverQ[2]->SendNumber(unreliableSent, size);
            clientQ[2]->SendNumber(unreliableSent, size);
            ++unreliableSent;
        }
        link.Step();
    }
    ASSERT_TRUE(done()) << "connected " << link.client.IsConnected() << " server connections "
                        << link.server.GetConnectionCount() << " got " << serverQ[0]->in.size()
                        << "/" << serverQ[1]->in.size() << "/" << clientQ[0]->in.size() << "/"
                        << clientQ[1]->in.size() << " relay fwd " << link.relay->Forwarded()
                        << " dropped " << link.relay->Dropped() << " strangers "
                        << link.relay->Strangers();
    EXPECT_GT(link.relay->Dropped(), 0u);
    EXPECT_GT(link.relay->Delayed(), 0u);
    for (TestQueue* q : {serverQ[0].get(), serverQ[1].get(), clientQ[0].get(), clientQ[1].get()}) {
        ASSERT_EQ(q->in.size(), kReliableCount);
        for (uint32_t n = 0; n < kReliableCount; ++n) {
            ASSERT_EQ(TestQueue::Number(q->in[n]), n);
            ASSERT_EQ(q->in[n].size(), n % 50 == 0 ? 3000u : 16u);
        }
    }
    for (TestQueue* q : {serverQ[2].get(), clientQ[2].get()}) {
        EXPECT_FALSE(q->in.empty());
        for (size_t k = 1; k < q->in.size(); ++k)
            ASSERT_LT(TestQueue::Number(q->in[k - 1]), TestQueue::Number(q->in[k]));
        EXPECT_GT(q->GetLatency(), 0.0f);
    }
}

// A path as a distant player's on a poor line can be: each way half a second,
// give or take 150 ms, a fifth of the datagrams lost and three in ten of the rest
// held back past later ones. The held clock moves kPoorStepMs a step of the link,
// which pumps the relay twice: a pump is 5 ms.
constexpr uint32_t kPoorStepMs = 10;
CDatagramRelay::Conditions PoorPath(double lossShare) {
    return {.lossShare = lossShare,
            .delayShare = 0.3,
            .delayPumps = 40,
            .latencyPumps = 100,
            .jitterPumps = 30};
}

// Joins over the poor path without loss, settles the round trips there, then
// loses as the path does. The connection id, -1 when the join failed.
int JoinOverAPoorPath(Link& link) {
    link.stepMs = kPoorStepMs;
    link.sleeps = false;
    link.UseRelay(PoorPath(0.0));
    const int id = link.Join();
    if (id < 0 || !link.SettleRoundTrips(id, 16))
        return -1;
    link.relay->SetConditions(PoorPath(0.2));
    return id;
}

std::string LogText(CLog& log) {
    std::string text;
    for (const std::string& line : log_lines::Tagged(log)) text += line + "\n";
    return text;
}

// A client far away on a poor line stays connected for as long as the line
// carries anything: for five minutes of the transport's clock, with records
// going both ways every tenth of a second and with statuses alone (which nobody
// acknowledges, so the link's own keepalive is all that is), neither side gives
// the other up, and every record comes, in order. A reliable transmission lost
// a few times in a row is sent again at the pace of the link's round trip, not
// ever more rarely until one wait alone outlasts the time-out of the connection.
TEST(NetworkTransport, APoorLinkThatStillCarriesStaysUpForMinutes) {
    struct Case {
        const char* name;
        int recordEverySteps;  // 0: none
    };
    const Case cases[] = {{"records both ways", 10}, {"statuses alone", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHeldTransportClock clock;
        Link link(&clock);
        const int id = JoinOverAPoorPath(link);
        ASSERT_GE(id, 0);
        TestQueue serverRecords(1), clientRecords(1), serverStatuses(0), clientStatuses(0);
        ASSERT_EQ(link.server.AttachQueue(id, 0, &serverRecords), 1);
        ASSERT_EQ(link.server.AttachQueue(id, 1, &serverStatuses), 1);
        ASSERT_EQ(link.client.AttachQueue(0, &clientRecords), 1);
        ASSERT_EQ(link.client.AttachQueue(1, &clientStatuses), 1);

        constexpr int kSteps = 5 * 60 * 1000 / static_cast<int>(kPoorStepMs);
        uint32_t records = 0;
        uint32_t statuses = 0;
        // When each record was sent, and the longest any took to come.
        std::vector<int> sentAt;
        int longest = 0;
        auto timeRecords = [&](int step) {
            for (const TestQueue* q : {&serverRecords, &clientRecords})
                if (!q->in.empty()) {
                    const uint32_t n = TestQueue::Number(q->in.back());
                    if (n < sentAt.size())
                        longest = std::max(longest, step - sentAt[n]);
                }
        };
        for (int step = 0; step < kSteps; ++step) {
            if (c.recordEverySteps > 0 && step % c.recordEverySteps == 0) {
                serverRecords.SendNumber(records);
                clientRecords.SendNumber(records);
                sentAt.push_back(step);
                ++records;
            }
            if (step % 3 == 0) {
                serverStatuses.SendNumber(statuses);
                clientStatuses.SendNumber(statuses);
                ++statuses;
            }
            link.Step();
            ASSERT_EQ(link.server.NextDroppedConnection(), -1)
                << "given up after " << step * kPoorStepMs / 1000 << " s\n"
                << LogText(link.serverLog);
            ASSERT_EQ(link.client.IsConnected(), 1)
                << "lost after " << step * kPoorStepMs / 1000 << " s\n"
                << LogText(link.clientLog);
            timeRecords(step);
        }
        ASSERT_TRUE(link.RunUntil([&] {
            return serverRecords.in.size() == records && clientRecords.in.size() == records;
        }));
        for (const TestQueue* q : {&serverRecords, &clientRecords})
            for (uint32_t n = 0; n < records; ++n) ASSERT_EQ(TestQueue::Number(q->in[n]), n);
        for (const TestQueue* q : {&serverStatuses, &clientStatuses}) {
            EXPECT_GT(q->in.size(), statuses / 5);
            EXPECT_LT(q->in.size(), statuses);
        }
        EXPECT_GT(link.relay->Dropped(), link.relay->Forwarded() / 10);
        // A record comes within the time the transport promises, however often it
        // was lost on the way (the last of a burst of records counted at least).
        EXPECT_LT(longest * static_cast<int>(kPoorStepMs),
                  static_cast<int>(CTransmissionStamp::kMostTransportLateSeconds * 1000.0f));
        if (c.recordEverySteps > 0) {
            EXPECT_GT(longest, 0);
        }
    }
}

// A path whose delay steps up, from 50 ms each way to 600 (a player's line when
// someone else on it starts a download), or a busy machine that answers late,
// makes every round trip slower than the last few. The link still carries every
// datagram, in order: each status sent either way arrives, none is shed by its
// sender for the slower round trips, while records flow as a game's do.
TEST(NetworkTransport, StatusesAreNotShedWhenTheRoundTripGrows) {
    CHeldTransportClock clock;
    Link link(&clock);
    link.stepMs = kPoorStepMs;
    link.sleeps = false;
    link.UseRelay({.latencyPumps = 10});
    const int id = link.Join();
    ASSERT_GE(id, 0);
    ASSERT_TRUE(link.SettleRoundTrips(id, 16));
    link.relay->SetConditions({.latencyPumps = 120});
    TestQueue serverRecords(1), clientRecords(1), serverStatuses(0), clientStatuses(0);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &serverRecords), 1);
    ASSERT_EQ(link.server.AttachQueue(id, 1, &serverStatuses), 1);
    ASSERT_EQ(link.client.AttachQueue(0, &clientRecords), 1);
    ASSERT_EQ(link.client.AttachQueue(1, &clientStatuses), 1);
    constexpr int kSteps = 20 * 1000 / static_cast<int>(kPoorStepMs);
    uint32_t records = 0;
    uint32_t statuses = 0;
    for (int step = 0; step < kSteps; ++step) {
        if (step % 10 == 0) {
            serverRecords.SendNumber(records);
            clientRecords.SendNumber(records);
            ++records;
        }
        serverStatuses.SendNumber(statuses);
        clientStatuses.SendNumber(statuses);
        ++statuses;
        link.Step();
    }
    ASSERT_TRUE(link.RunUntil([&] {
        return serverRecords.in.size() == records && clientRecords.in.size() == records &&
               serverStatuses.in.size() == statuses && clientStatuses.in.size() == statuses;
    })) << "statuses " << serverStatuses.in.size() << " and " << clientStatuses.in.size()
        << " of " << statuses;
    for (const TestQueue* q : {&serverStatuses, &clientStatuses})
        for (uint32_t n = 0; n < statuses; ++n) ASSERT_EQ(TestQueue::Number(q->in[n]), n);
}

// A peer that went away is given up once what waits for its acknowledgement was
// sent the time-out of the connection ago (a record, or on a quiet link the
// transport's keepalive), no sooner, and each side's log says why.
TEST(NetworkTransport, ALinkThatCarriesNothingIsGivenUpAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        bool record;       // the server sends a record as the link breaks
        const char* what;  // what the reason names as unacknowledged
    };
    const Case cases[] = {{"a record waits", true, "reliable data on queue 0 unacknowledged for "},
                          {"a quiet link", false, "the keepalive unacknowledged for "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHeldTransportClock clock;
        Link link(&clock);
        link.stepMs = kPoorStepMs;
        link.sleeps = false;
        link.UseRelay({});
        const int id = link.Join();
        ASSERT_GE(id, 0);
        TestQueue serverRecords(1), clientRecords(1);
        ASSERT_EQ(link.server.AttachQueue(id, 0, &serverRecords), 1);
        ASSERT_EQ(link.client.AttachQueue(0, &clientRecords), 1);
        // Everything sent so far is acknowledged.
        for (int n = 0; n < 100; ++n) link.Step();

        CDatagramRelay::Conditions cut;
        cut.lossShare = 1.0;
        link.relay->SetConditions(cut);
        if (c.record)
            serverRecords.SendNumber(1);
        const uint32_t cutAt = CHeldTransportClock::Now();
        int dropped = -1;
        ASSERT_TRUE(link.RunUntil([&] {
            dropped = link.server.NextDroppedConnection();
            return dropped >= 0;
        }));
        EXPECT_EQ(dropped, id);
        const uint32_t waited = CHeldTransportClock::Now() - cutAt;
        EXPECT_GE(waited, CTransmissionStamp::kLinkGivesUpMs);
        EXPECT_LE(waited, CTransmissionStamp::kLinkGivesUpMs + 1000);
        ASSERT_TRUE(link.RunUntil([&] { return link.client.IsConnected() == 0; }));

        const std::string given = "*** Network: connection " + std::to_string(id) +
                                  " (127.0.0.1) given up: " + c.what;
        std::vector<std::string> lines = log_lines::AtLevel(link.serverLog, 'N');
        ASSERT_EQ(lines.size(), 1u) << LogText(link.serverLog);
        EXPECT_EQ(lines[0].rfind(given, 0), 0u) << lines[0];
        // It was sent again all along at the pace of the longest wait, at the least.
        const size_t sent = lines[0].find(", sent ");
        ASSERT_NE(sent, std::string::npos) << lines[0];
        EXPECT_GE(std::atoi(lines[0].c_str() + sent + 7),
                  static_cast<int>(netlink::kGiveUpMs / netlink::kMostRetransmitWaitMs))
            << lines[0];
        EXPECT_NE(lines[0].find("; the last acknowledgement 3"), std::string::npos) << lines[0];
        const std::string lost = "*** Network: connection lost (given up: ";
        lines = log_lines::AtLevel(link.clientLog, 'D');
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(lost, 0), 0u) << LogText(link.clientLog);
    }
}

// A connect request nobody answers is sent again at the pace of the longest
// wait for as long as the client keeps the attempt: past the time-out of a made
// link (which the test above gives up at 30 s) and past the library's own, so a
// server that starts on that port 40 s or nearly two minutes later still gets it
// and takes the client in (the game ends its attempt by its own clock). The long
// wait for the answer counts against nothing sent after it: join data lost for
// the first three seconds of the link are sent again and arrive. Until the
// server starts, the relay in front of its port drops every request, and the
// client's debug log says every 10 s that its request goes on.
TEST(NetworkTransport, AConnectRequestGoesOnUntilAServerStartsAndAnswersIt) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    constexpr uint32_t kStepMs = 100;
    for (const uint32_t startsAfterMs : {40000u, 110000u}) {
        SCOPED_TRACE(startsAfterMs);
        CHeldTransportClock clock;
        CLog clientLog, serverLog;
        for (CLog* log : {&clientLog, &serverLog})
            log->SetOutputMode(CLog::kOutNormal | CLog::kOutDebug | CLog::kOutWarning |
                               CLog::kOutError);
        CDatagramRelay relay(port, {.lossShare = 1.0});
        ASSERT_TRUE(relay.IsOpen());
        CClient client(&clientLog);
        ASSERT_EQ(client.Connect(relay.GetAddress().c_str(), "join", 4), 1);
        for (uint32_t t = 0; t < startsAfterMs; t += kStepMs) {
            ASSERT_EQ(client.IsConnected(), 0);
            ASSERT_EQ(client.UpdateIncomingNetworkData(), 1)
                << "given up after " << t / 1000 << " s\n" << LogText(clientLog);
            relay.Pump();
            clock.Step(kStepMs);
        }
        EXPECT_GE(relay.Dropped(), startsAfterMs / netlink::kMostRetransmitWaitMs);

        CServer server(&serverLog);
        ASSERT_EQ(server.Start(kTitle, port, 1), 1);
        relay.SetConditions({});
        int id = -1;
        uint8_t join[CServer::kMaxJoinData];
        int length = 0;
        char from[64] = {};
        bool connected = false;
        int cutFor = -1;  // steps the relay still drops everything
        for (int n = 0; n < 20000 && id < 0; ++n) {
            server.UpdateIncomingNetworkData();
            client.UpdateIncomingNetworkData();
            if (!connected && client.IsConnected() == 1) {
                connected = true;
                relay.SetConditions({.lossShare = 1.0});  // the join data go first
                cutFor = 300;
            }
            if (cutFor >= 0 && cutFor-- == 0)
                relay.SetConditions({});
            relay.Pump();
            server.UpdateOutgoingNetworkData();
            relay.Pump();
            clock.Step(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            id = server.AcceptNewConnection(join, sizeof join, &length, from, sizeof from);
        }
        ASSERT_GE(id, 0) << LogText(clientLog) << LogText(serverLog);
        EXPECT_EQ(client.IsConnected(), 1) << LogText(clientLog);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(join), size_t(length)), "join");

        std::vector<std::string> told;
        const std::string address = relay.GetAddress();
        for (const std::string& line : log_lines::AtLevel(clientLog, 'D'))
            if (line.rfind("*** Network: no answer from " + address + " for ", 0) == 0)
                told.push_back(line);
        ASSERT_EQ(told.size(), startsAfterMs / 10000) << LogText(clientLog);
        EXPECT_EQ(told.back(), "*** Network: no answer from " + address + " for " +
                                   std::to_string(startsAfterMs / 10000 * 10) +
                                   " s; the connect request goes on");
    }
}

// A queue that keeps the stamps of what it gets, and how many transmissions of
// `reliable` had come when each came.
class StampQueue : public TestQueue {
public:
    StampQueue(int flag, const TestQueue* reliable) : TestQueue(flag), m_reliable(reliable) {}
    int WaitsForReliable() override { return m_reliable ? 1 : 0; }
    int PutStampedIncoming(const uint8_t* data, int length,
                           const CTransmissionStamp& stamp) override {
        stamps.push_back(stamp);
        reliableBefore.push_back(m_reliable ? m_reliable->in.size() : 0);
        return PutIncoming(data, length);
    }
    std::vector<CTransmissionStamp> stamps;
    std::vector<size_t> reliableBefore;

private:
    const TestQueue* m_reliable;
};

// Every transmission carries its sender's update (one number for all its queues,
// a larger one for a later update) and clock; one held back on the way comes
// late by the time it was held. Over a link that loses and delays datagrams an
// unreliable transmission is never handed over before the reliable ones sent
// before it, however late they come: what a client did shows in the order he did
// it.
TEST(NetworkTransport, StampsKeepTheSendersOrderAcrossItsQueues) {
    CHeldTransportClock clock;
    Link link(&clock);
    const int id = link.JoinOverALossyLink({.lossShare = 0.2, .delayShare = 0.3, .delayPumps = 8});
    ASSERT_GE(id, 0);

    StampQueue records(1, nullptr);
    StampQueue statuses(0, &records);
    TestQueue sentRecords(1), sentStatuses(0);
    ASSERT_EQ(link.server.AttachQueue(id, 1, &records), 1);
    ASSERT_EQ(link.server.AttachQueue(id, 2, &statuses), 1);
    ASSERT_EQ(link.client.AttachQueue(1, &sentRecords), 1);
    ASSERT_EQ(link.client.AttachQueue(2, &sentStatuses), 1);
    // Status n goes after the records sent up to then: recordsBefore[n] of them.
    std::vector<uint32_t> recordsBefore;
    uint32_t recordsSent = 0;
    for (uint32_t step = 0; step < 400; ++step) {
        if (step % 3 == 0)
            sentRecords.SendNumber(recordsSent++);
        recordsBefore.push_back(recordsSent);
        sentStatuses.SendNumber(step);
        link.Step();
    }
    ASSERT_TRUE(link.RunUntil([&] { return records.in.size() == recordsSent; }));
    EXPECT_GT(link.relay->Dropped(), 0u);
    ASSERT_FALSE(statuses.in.empty());
    for (size_t k = 0; k < statuses.in.size(); ++k) {
        const uint32_t n = TestQueue::Number(statuses.in[k]);
        EXPECT_GE(statuses.reliableBefore[k], recordsBefore[n]) << "status " << n;
        if (k > 0) {
            EXPECT_LT(TestQueue::Number(statuses.in[k - 1]), n);
            EXPECT_TRUE(statuses.stamps[k - 1].IsBefore(statuses.stamps[k]));
        }
    }
    // A record and the status sent in the same update carry one sequence and
    // clock; the record of a later update a later one.
    bool late = false;
    for (size_t k = 0; k < records.in.size(); ++k) {
        const CTransmissionStamp& stamp = records.stamps[k];
        EXPECT_TRUE(stamp.IsStamped());
        EXPECT_TRUE(k == 0 || records.stamps[k - 1].IsBefore(stamp));
        late = late || stamp.lateSeconds > 0.0f;
        const uint32_t n = TestQueue::Number(records.in[k]);
        for (size_t j = 0; j < statuses.in.size(); ++j)
            if (TestQueue::Number(statuses.in[j]) == n * 3) {
                EXPECT_EQ(statuses.stamps[j].sequence, stamp.sequence);
                EXPECT_EQ(statuses.stamps[j].sentMs, stamp.sentMs);
            }
    }
    EXPECT_TRUE(late) << "a datagram held back by the relay comes late";
}

// A jump of either side's clock, forward or back by 20 s (a time service setting
// a clock right), makes transmissions look late or early by as much. Looking
// early moves the connection's quickest at once; looking late lasts only until
// the quickest of the transmissions before the jump is forgotten (two spans of
// CTransmissionStamp::kQuickestSpanMs at the most), and from then on every
// record is as timely as before: a record held 12 s on a slow path passes the
// bound of what the transport delivers again. Frames of 50 ms of both clocks.
TEST(NetworkTransport, LatenessGetsOverAJumpOfEitherSidesClock) {
    constexpr uint32_t kFrameMs = 50;
    const struct {
        const char* what;
        bool host;         // whose clock jumps (for good)
        int32_t jumpMs;    // by how much
        float lateAtOnce;  // seconds, the first record after the jump
    } cases[] = {
        {"the host's clock 20 s on", true, 20000, 20.0f},
        {"the host's clock 20 s back", true, -20000, 0.0f},
        {"the client's clock 20 s on", false, 20000, 0.0f},
        {"the client's clock 20 s back", false, -20000, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeldTransportClock clock;
        Link link(&clock);
        const int id = link.Join();
        ASSERT_GE(id, 0);
        StampQueue records(1, nullptr);
        TestQueue sent(1);
        ASSERT_EQ(link.server.AttachQueue(id, 1, &records), 1);
        ASSERT_EQ(link.client.AttachQueue(1, &sent), 1);
        uint32_t number = 0;
        auto frames = [&](uint32_t ms) {  // a record a frame
            for (uint32_t t = 0; t < ms; t += kFrameMs) {
                sent.SendNumber(number++);
                link.Step();
                clock.Step(kFrameMs - 1);
            }
        };
        auto allCame = [&] { return link.RunUntil([&] { return records.in.size() == number; }); };
        frames(2000);
        ASSERT_TRUE(allCame());
        for (uint32_t n = 0; n < number; ++n) EXPECT_LT(records.stamps[n].lateSeconds, 0.5f) << n;
        (c.host ? link.serverAheadMs : link.clientAheadMs) = static_cast<uint32_t>(c.jumpMs);
        const uint32_t firstAfter = number;
        const uint32_t recovered =
            number + (2 * CTransmissionStamp::kQuickestSpanMs + 1000) / kFrameMs;
        frames(2 * CTransmissionStamp::kQuickestSpanMs + 6000);
        ASSERT_TRUE(allCame());
        EXPECT_NEAR(records.stamps[firstAfter].lateSeconds, c.lateAtOnce, 0.5f);
        uint32_t late = 0;  // records that came late after it was over
        for (uint32_t n = recovered; n < number; ++n)
            late += records.stamps[n].lateSeconds < 0.5f ? 0 : 1;
        EXPECT_EQ(late, 0u) << "of " << number - recovered;
    }
}

// A peer that stamps a record 40 s before it sends it (a shot held back to be
// judged from where he stood long before) is seen that late, beyond what the
// transport ever brings, whether his other records flow or he sent nothing for
// 40 s before it; his records after it are as timely as before. The peer is a
// transport client that writes its own stamps.
TEST(NetworkTransport, ARecordItsSenderHeldBackStaysLate) {
    constexpr uint32_t kFrameMs = 50;
    const struct {
        const char* what;
        uint32_t silentMs;  // before the record held back
    } cases[] = {
        {"while his other records flow", 0},
        {"after 40 s of silence", 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeldTransportClock clock;
        Link link(&clock);
        RawClient peer(link.server.GetPort(), kOurConnectData);
        ASSERT_TRUE(link.RunUntil([&] {
            peer.Service();
            return peer.connected;
        }));
        peer.Send(0, Bytes{'j'});
        int id = -1;
        ASSERT_TRUE(link.RunUntil([&] {
            peer.Service();
            uint8_t data[CServer::kMaxJoinData];
            int length = 0;
            char address[64];
            id = link.server.AcceptNewConnection(data, sizeof data, &length, address,
                                                 sizeof address);
            return id >= 0;
        }));
        StampQueue records(1, nullptr);
        ASSERT_EQ(link.server.AttachQueue(id, 1, &records), 1);
        uint32_t sequence = 0;
        // A record on queue 1 (channel 2) stamped `backMs` before now.
        auto send = [&](uint32_t backMs) {
            Bytes b;
            for (const uint32_t word : {++sequence, CHeldTransportClock::Now() - backMs})
                for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(word >> (8 * k)));
            b.insert(b.end(), {1, 0, 'r', 'e', 'c'});  // reliable, no counts; its bytes
            peer.Send(2, b);
        };
        auto frames = [&](uint32_t ms, bool records) {
            for (uint32_t t = 0; t < ms; t += kFrameMs) {
                if (records)
                    send(0);
                peer.Service();
                link.Step();
                clock.Step(kFrameMs - 1);
            }
        };
        frames(2000, true);
        frames(c.silentMs, false);
        const size_t heldBack = sequence;
        send(40000);
        frames(2000, true);
        ASSERT_TRUE(link.RunUntil([&] {
            peer.Service();
            return records.stamps.size() == sequence;
        }));
        for (size_t n = 0; n < records.stamps.size(); ++n) {
            if (n == heldBack)
                EXPECT_GT(records.stamps[n].lateSeconds,
                          CTransmissionStamp::kMostTransportLateSeconds);
            else
                EXPECT_LT(records.stamps[n].lateSeconds, 0.5f) << n;
        }
        EXPECT_FALSE(peer.disconnected);
    }
}

// Transmissions a queue announces are delivered as it gave them, reliable and
// unreliable, also when it gave fewer bytes than it announced (what it gave is
// no longer in the queue, so nothing of it may be dropped).
TEST(NetworkTransport, AnnouncedTransmissionsArriveAsTheQueueGaveThem) {
    for (int overstate : {0, 5}) {
        SCOPED_TRACE(overstate);
        Link link;
        const int id = link.Join();
        ASSERT_GE(id, 0);
        AnnouncingQueue reliable(1, overstate), unreliable(0, overstate);
        TestQueue gotReliable(1), gotUnreliable(0);
        ASSERT_EQ(link.server.AttachQueue(id, 0, &reliable), 1);
        ASSERT_EQ(link.server.AttachQueue(id, 1, &unreliable), 1);
        ASSERT_EQ(link.client.AttachQueue(0, &gotReliable), 1);
        ASSERT_EQ(link.client.AttachQueue(1, &gotUnreliable), 1);
        for (uint32_t n = 0; n < 5; ++n) {
            reliable.SendNumber(n, 20 + n);
            unreliable.SendNumber(100 + n, 30);
            ASSERT_TRUE(link.RunUntil([&] { return gotReliable.in.size() == n + 1; }));
            ASSERT_TRUE(link.RunUntil([&] { return gotUnreliable.in.size() == n + 1; }));
            EXPECT_EQ(gotReliable.in[n].size(), 20 + n);
            EXPECT_EQ(TestQueue::Number(gotReliable.in[n]), n);
            EXPECT_EQ(gotUnreliable.in[n].size(), 30u);
            EXPECT_EQ(TestQueue::Number(gotUnreliable.in[n]), 100 + n);
        }
    }
}

// A burst of datagrams bigger than one read of the socket (64 datagrams) and than
// one of the library's service calls handles (256): one server update delivers
// every transmission, in order on each queue, and reads the socket once more only
// while a read came back full (it stops at the first that found it empty).
TEST(NetworkTransport, OneUpdateDeliversAWholeBurstAndStopsReadingOnceEmpty) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    for (int i = 0; i < 50; ++i) link.Step();  // the join's acknowledgements settle
    TestQueue serverReliable(1), serverUnreliable(0), clientReliable(1), clientUnreliable(0);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &serverReliable), 1);
    ASSERT_EQ(link.server.AttachQueue(id, 1, &serverUnreliable), 1);
    ASSERT_EQ(link.client.AttachQueue(0, &clientReliable), 1);
    ASSERT_EQ(link.client.AttachQueue(1, &clientUnreliable), 1);
    // Each client update sends its one transmission in a datagram of its own.
    constexpr uint32_t kEach = 150;
    for (uint32_t n = 0; n < kEach; ++n) {
        clientReliable.SendNumber(n, 40);
        ASSERT_EQ(link.client.UpdateOutgoingNetworkData(), 1);
        clientUnreliable.SendNumber(n, 40);
        ASSERT_EQ(link.client.UpdateOutgoingNetworkData(), 1);
    }
    const netlink::SocketCallCounts before = netlink::GetSocketCallCounts();
    ASSERT_EQ(link.server.UpdateIncomingNetworkData(), 1);
    const netlink::SocketCallCounts after = netlink::GetSocketCallCounts();
    EXPECT_EQ(after.datagramsReceived - before.datagramsReceived, 2 * kEach);
    EXPECT_EQ(after.receiveCalls - before.receiveCalls, (2 * kEach) / netlink::kReceiveSlots + 1);
    for (TestQueue* q : {&serverReliable, &serverUnreliable}) {
        ASSERT_EQ(q->in.size(), kEach);
        for (uint32_t n = 0; n < kEach; ++n) ASSERT_EQ(TestQueue::Number(q->in[n]), n);
    }
    link.server.AttachQueue(id, 0, nullptr);
    link.server.AttachQueue(id, 1, nullptr);
    link.client.AttachQueue(0, nullptr);
    link.client.AttachQueue(1, nullptr);
}

// The server's library is shown only the peer slots up to the last one in use:
// clients that connect together all find a slot at once (a connect request
// dropped for want of one would be sent again only after half a second), and a
// client in a high slot keeps talking after those below it left and new ones took
// their slots.
TEST(NetworkTransport, ClientsJoiningTogetherAndLeavingInAnyOrderKeepTheirSlots) {
    CServer server;
    ASSERT_EQ(server.Start(kTitle, 0, 1), 1);
    const std::string address = "127.0.0.1:" + std::to_string(server.GetPort());
    constexpr int kClients = 4;
    CClient clients[kClients];
    TestQueue serverQ[kClients] = {TestQueue(1), TestQueue(1), TestQueue(1), TestQueue(1)};
    TestQueue clientQ[kClients] = {TestQueue(1), TestQueue(1), TestQueue(1), TestQueue(1)};
    int ids[kClients] = {-1, -1, -1, -1};
    // Steps until every client in [from, to) is accepted; false past the bound.
    auto joinTogether = [&](int from, int to, int maxSteps) {
        for (int i = from; i < to; ++i)
            if (clients[i].Connect(address.c_str(), "j", 1) != 1)
                return false;
        int accepted = 0;
        for (int step = 0; step < maxSteps && accepted < to - from; ++step) {
            server.UpdateIncomingNetworkData();
            uint8_t join[CServer::kMaxJoinData];
            int length = 0;
            char from_[64];
            for (int id; (id = server.AcceptNewConnection(join, sizeof join, &length, from_,
                                                          sizeof from_)) >= 0;)
                ids[from + accepted++] = id;
            for (int i = from; i < to; ++i) clients[i].IsConnected();
            server.UpdateOutgoingNetworkData();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return accepted == to - from;
    };
    // A message each way between the server and client i.
    auto talk = [&](int i, uint32_t n) {
        if (server.AttachQueue(ids[i], 0, &serverQ[i]) != 1 ||
            clients[i].AttachQueue(0, &clientQ[i]) != 1)
            return false;
        const size_t had = serverQ[i].in.size();
        serverQ[i].SendNumber(n);
        clientQ[i].SendNumber(n);
        for (int step = 0; step < 2000; ++step) {
            server.UpdateIncomingNetworkData();
            clients[i].UpdateIncomingNetworkData();
            server.UpdateOutgoingNetworkData();
            clients[i].UpdateOutgoingNetworkData();
            if (serverQ[i].in.size() > had && clientQ[i].in.size() > had)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool both = serverQ[i].in.size() == had + 1 && clientQ[i].in.size() == had + 1 &&
                          TestQueue::Number(serverQ[i].in.back()) == n &&
                          TestQueue::Number(clientQ[i].in.back()) == n;
        server.AttachQueue(ids[i], 0, nullptr);
        clients[i].AttachQueue(0, nullptr);
        return both;
    };
    ASSERT_TRUE(joinTogether(0, 1, 2000));
    ASSERT_TRUE(joinTogether(1, 3, 100)) << "two connect requests in one pass";
    ASSERT_TRUE(talk(2, 1));
    // The two lower slots go; the highest one still talks, and a new client fills
    // a freed slot.
    clients[0].Disconnect();
    server.DropConnection(ids[1]);
    for (int step = 0; step < 50; ++step) {
        server.UpdateIncomingNetworkData();
        server.UpdateOutgoingNetworkData();
        clients[1].UpdateIncomingNetworkData();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(talk(2, 2));
    ASSERT_TRUE(joinTogether(3, 4, 100));
    ASSERT_TRUE(talk(3, 3));
    ASSERT_TRUE(talk(2, 4));
    EXPECT_EQ(server.GetConnectionCount(), 2);
}

TEST(NetworkTransport, DataWaitForTheirQueueAndDetachedQueuesAreNeverCalled) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    TestQueue clientQ0(1), clientQ1(1), serverQ0(1), serverQ1(1);
    ASSERT_EQ(link.client.AttachQueue(0, &clientQ0), 1);
    ASSERT_EQ(link.client.AttachQueue(1, &clientQ1), 1);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &serverQ0), 1);
    // Queue 1 on the server is not attached yet: its data must wait.
    clientQ1.SendNumber(1);
    clientQ1.SendNumber(2);
    clientQ0.SendNumber(99);  // sent in the same flush, behind the others
    ASSERT_TRUE(link.RunUntil([&] { return !serverQ0.in.empty(); }));
    ASSERT_EQ(link.server.AttachQueue(id, 1, &serverQ1), 1);
    ASSERT_EQ(serverQ1.in.size(), 2u);  // handed over at the attach, in order
    EXPECT_EQ(TestQueue::Number(serverQ1.in[0]), 1u);
    EXPECT_EQ(TestQueue::Number(serverQ1.in[1]), 2u);

    // Detach on both sides; neither queue is called again.
    ASSERT_EQ(link.server.AttachQueue(id, 1, nullptr), 1);
    ASSERT_EQ(link.client.AttachQueue(1, nullptr), 1);
    const int puts = serverQ1.putCalls;
    const int takes = clientQ1.takeCalls;
    clientQ1.SendNumber(3);
    clientQ0.SendNumber(100);
    for (int i = 0; i < 50; ++i) link.Step();
    EXPECT_EQ(serverQ1.putCalls, puts);
    EXPECT_EQ(clientQ1.takeCalls, takes);
    EXPECT_EQ(clientQ1.out.size(), 1u);

    // Bad indices and unknown connections.
    EXPECT_EQ(link.server.AttachQueue(id, CServer::kMaxQueues, &serverQ1), 0);
    EXPECT_EQ(link.server.AttachQueue(id, -1, &serverQ1), 0);
    EXPECT_EQ(link.server.AttachQueue(id + 100, 0, &serverQ1), 0);
    EXPECT_EQ(link.client.AttachQueue(CClient::kMaxQueues, &clientQ1), 0);
}

TEST(NetworkTransport, ClientLeavingIsReportedOnceToTheServer) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    TestQueue q(1);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &q), 1);
    link.client.Disconnect();
    EXPECT_EQ(link.client.IsConnected(), 0);
    int reported = -1;
    ASSERT_TRUE(link.RunUntil([&] {
        reported = link.server.NextDroppedConnection();
        return reported >= 0;
    }));
    EXPECT_EQ(reported, id);
    for (int i = 0; i < 20; ++i) {
        link.Step();
        ASSERT_EQ(link.server.NextDroppedConnection(), -1);
    }
    EXPECT_EQ(link.server.GetConnectionCount(), 0);
    EXPECT_EQ(link.server.ReadyToSend(id), 0);
}

TEST(NetworkTransport, ServerDroppingAClientEndsItsConnection) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    TestQueue serverQ(1), clientQ(1);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &serverQ), 1);
    ASSERT_EQ(link.client.AttachQueue(0, &clientQ), 1);
    EXPECT_EQ(link.server.ReadyToSend(id), 1);
    // A last message queued before the drop still arrives.
    serverQ.SendNumber(7);
    link.server.UpdateOutgoingNetworkData();
    link.server.DropConnection(id);
    ASSERT_TRUE(link.RunUntil([&] { return link.client.IsConnected() == 0; }));
    ASSERT_EQ(clientQ.in.size(), 1u);
    EXPECT_EQ(TestQueue::Number(clientQ.in[0]), 7u);
    EXPECT_EQ(link.client.UpdateIncomingNetworkData(), 0);
    EXPECT_EQ(link.client.UpdateOutgoingNetworkData(), 0);
    EXPECT_EQ(link.client.ReadyToSend(), 0);
    // The game dropped it itself, so it is not reported back.
    EXPECT_EQ(link.server.NextDroppedConnection(), -1);
}

TEST(NetworkTransport, StoppingTheServerDisconnectsTheClient) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    EXPECT_EQ(link.client.IsConnected(), 1);
    EXPECT_EQ(link.client.ReadyToSend(), 1);
    link.server.Stop();
    EXPECT_EQ(link.server.IsRunning(), 0);
    EXPECT_EQ(link.server.NextDroppedConnection(), -1);
    ASSERT_TRUE(link.RunUntil([&] {
        link.client.UpdateIncomingNetworkData();
        return link.client.IsConnected() == 0;
    }));
    EXPECT_EQ(link.server.UpdateIncomingNetworkData(), 0);
}

TEST(NetworkTransport, TooMuchDataForAnUnattachedQueueClosesTheConnection) {
    Link link;
    const int id = link.Join();
    ASSERT_GE(id, 0);
    TestQueue clientQ(1);
    ASSERT_EQ(link.client.AttachQueue(1, &clientQ), 1);
    for (int n = 0; n < 5000; ++n) clientQ.SendNumber(static_cast<uint32_t>(n));
    int reported = -1;
    ASSERT_TRUE(link.RunUntil([&] {
        reported = link.server.NextDroppedConnection();
        return reported >= 0;
    }));
    EXPECT_EQ(reported, id);
    EXPECT_TRUE(link.RunUntil([&] { return link.client.IsConnected() == 0; }));
}

TEST(NetworkTransport, ReadyToSendHoldsBackWhileDataGoUndelivered) {
    Link link;
    link.UseRelay({});
    const int id = link.Join();
    ASSERT_GE(id, 0);
    TestQueue serverQ(1), clientQ(1);
    ASSERT_EQ(link.server.AttachQueue(id, 0, &serverQ), 1);
    ASSERT_EQ(link.client.AttachQueue(0, &clientQ), 1);
    EXPECT_EQ(link.client.ReadyToSend(), 1);

    CDatagramRelay::Conditions cut;
    cut.lossShare = 1.0;
    link.relay->SetConditions(cut);
    for (int n = 0; n < 40; ++n) clientQ.SendNumber(static_cast<uint32_t>(n), 16000);
    link.client.UpdateOutgoingNetworkData();
    EXPECT_EQ(link.client.ReadyToSend(), 0);

    link.relay->SetConditions({});
    ASSERT_TRUE(link.RunUntil([&] { return serverQ.in.size() == 40; }));
    EXPECT_TRUE(link.RunUntil([&] { return link.client.ReadyToSend() == 1; }));
}

TEST(NetworkTransport, ServerWithoutSocketAndPortOverride) {
    CServer local;
    ASSERT_EQ(local.Start(kTitle, CServer::kNoSocket, 1), 1);
    EXPECT_EQ(local.IsRunning(), 1);
    EXPECT_EQ(local.GetPort(), CServer::kNoSocket);
    EXPECT_EQ(local.UpdateIncomingNetworkData(), 1);
    EXPECT_EQ(local.UpdateOutgoingNetworkData(), 1);
    uint8_t data[CServer::kMaxJoinData];
    int length = 0;
    char address[64];
    EXPECT_EQ(local.AcceptNewConnection(data, sizeof(data), &length, address, sizeof(address)), -1);
    EXPECT_EQ(local.NextDroppedConnection(), -1);
    EXPECT_EQ(local.SetServerData("info", 4), 1);
    EXPECT_EQ(local.SetServerData("info", -1), 0);
    EXPECT_EQ(local.SetServerData(nullptr, CServer::kMaxServerData + 1), 0);

    // The override replaces the game's port (0: any free port) but never opens a
    // socket for a local match.
    CServer overridden;
    overridden.SetPortOverride(0);
    ASSERT_EQ(overridden.Start(kTitle, 23457, 1), 1);
    EXPECT_GT(overridden.GetPort(), 0);
    EXPECT_NE(overridden.GetPort(), 23457);
    ASSERT_EQ(overridden.Start(kTitle, CServer::kNoSocket, 1), 1);
    EXPECT_EQ(overridden.GetPort(), CServer::kNoSocket);

    // A port in use can't be opened twice.
    CServer first, second;
    ASSERT_EQ(first.Start(kTitle, 0, 1), 1);
    EXPECT_EQ(second.Start(kTitle, first.GetPort(), 1), 0);
    EXPECT_EQ(second.IsRunning(), 0);
    EXPECT_EQ(second.UpdateIncomingNetworkData(), 0);
}

}  // namespace

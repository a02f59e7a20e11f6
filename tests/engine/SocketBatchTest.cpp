// The transport's socket calls as this program makes them: send passes that hand a
// pass's datagrams to the kernel in one call, receive passes that read in batches,
// and the plain calls outside a pass. Real sockets on 127.0.0.1; the server and
// client objects' own passes are checked through their updates.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/Server.h"
#include "engine/net/detail/SocketBatch.h"

namespace {

using BatchBytes = std::vector<uint8_t>;

// A UDP socket bound to a free port of 127.0.0.1, not blocking (as the transport's).
struct BatchSocket {
    BatchSocket() {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0) {
            address.host = at.sin_addr.s_addr;
            address.port = ntohs(at.sin_port);
        }
    }
    ~BatchSocket() {
        if (fd >= 0)
            close(fd);
    }
    BatchSocket(const BatchSocket&) = delete;
    BatchSocket& operator=(const BatchSocket&) = delete;

    int fd = -1;
    ENetAddress address{};
};

BatchBytes BatchDatagram(int n, size_t size) {
    BatchBytes b(size, static_cast<uint8_t>(n));
    b[0] = static_cast<uint8_t>(n);
    b[1] = static_cast<uint8_t>(n >> 8);
    return b;
}

int SendThroughTransport(const BatchSocket& from, const ENetAddress& to, const BatchBytes& bytes) {
    // Two buffers, as the transport gathers a header and its commands.
    const size_t split = bytes.size() / 2;
    ENetBuffer buffers[2];
    buffers[0].data = const_cast<uint8_t*>(bytes.data());
    buffers[0].dataLength = split;
    buffers[1].data = const_cast<uint8_t*>(bytes.data()) + split;
    buffers[1].dataLength = bytes.size() - split;
    return enet_socket_send(from.fd, &to, buffers, 2);
}

// What the transport's receive answers: the length (0 nothing waiting, -2 skipped),
// the bytes and the sender.
struct BatchReceived {
    int length = 0;
    BatchBytes bytes;
    ENetAddress from{};
};

BatchReceived ReceiveThroughTransport(const BatchSocket& on, size_t room = 4096) {
    BatchReceived r;
    r.bytes.assign(room, 0);
    ENetBuffer buffer;
    buffer.data = r.bytes.data();
    buffer.dataLength = room;
    r.length = enet_socket_receive(on.fd, &r.from, &buffer, 1);
    r.bytes.resize(r.length > 0 ? static_cast<size_t>(r.length) : 0);
    return r;
}

// Waits until a datagram is queued on the socket (loopback queues a datagram
// while it is sent, in order; this only guards against a slow machine).
bool BatchWaitQueued(const BatchSocket& on) {
    uint8_t first[8];
    for (int i = 0; i < 5000; ++i) {
        if (recv(on.fd, first, sizeof first, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) >= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(SocketBatch, ASendPassHoldsItsDatagramsAndSendsThemInOrderInOneCall) {
    BatchSocket sender, first, second;
    ASSERT_GE(sender.fd, 0);
    const netlink::SocketCallCounts before = netlink::GetSocketCallCounts();
    netlink::BeginSendPass(sender.fd);
    std::vector<BatchBytes> sent;
    for (int n = 0; n < 10; ++n) {
        sent.push_back(BatchDatagram(n, 20 + static_cast<size_t>(n) * 100));
        EXPECT_EQ(SendThroughTransport(sender, n % 2 ? second.address : first.address, sent.back()),
                  static_cast<int>(sent.back().size()))
            << "a held datagram counts as sent";
    }
    uint8_t probe[16];
    EXPECT_EQ(recv(first.fd, probe, sizeof probe, MSG_DONTWAIT), -1) << "nothing left yet";
    EXPECT_TRUE(netlink::EndSendPass());
    const netlink::SocketCallCounts after = netlink::GetSocketCallCounts();
    EXPECT_EQ(after.sendCalls - before.sendCalls, 1);
    EXPECT_EQ(after.datagramsSent - before.datagramsSent, 10);
    for (int n = 0; n < 10; ++n) {
        const BatchSocket& to = n % 2 ? second : first;
        BatchBytes in(4096);
        const ssize_t got = recv(to.fd, in.data(), in.size(), MSG_DONTWAIT);
        ASSERT_EQ(got, static_cast<ssize_t>(sent[static_cast<size_t>(n)].size())) << n;
        in.resize(static_cast<size_t>(got));
        EXPECT_EQ(in, sent[static_cast<size_t>(n)]) << n;
    }
    // Outside a pass every datagram goes at once, one call each.
    EXPECT_EQ(SendThroughTransport(sender, first.address, sent[0]),
              static_cast<int>(sent[0].size()));
    EXPECT_EQ(netlink::GetSocketCallCounts().sendCalls - after.sendCalls, 1);
    BatchBytes in(4096);
    EXPECT_EQ(recv(first.fd, in.data(), in.size(), MSG_DONTWAIT),
              static_cast<ssize_t>(sent[0].size()));
    // A pass on a socket that is gone reports the failure.
    const int closed = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(closed, 0);
    close(closed);
    netlink::BeginSendPass(closed);
    EXPECT_GT(enet_socket_send(closed, &first.address, nullptr, 0), -1);
    EXPECT_FALSE(netlink::EndSendPass());
    EXPECT_TRUE(netlink::EndSendPass()) << "no pass open: nothing to send";
}

namespace {

// The datagrams the wire observer saw: destination port and length, in order.
std::vector<std::pair<int, size_t>>& BatchWire() {
    static std::vector<std::pair<int, size_t>> seen;
    return seen;
}
void ObserveBatchWire(ENetSocket, const ENetAddress* to, size_t length) {
    BatchWire().emplace_back(to ? to->port : 0, length);
}

// One pass from `sender` to two sockets, interleaved: to the first four of 1400
// bytes, one of 700, then two of 1400 again; to the second three of 900. Each
// socket must read exactly its datagrams, in order; the observer sees each once.
void SendTwoDestinations(const BatchSocket& sender) {
    BatchSocket first, second;
    std::vector<BatchBytes> toFirst, toSecond;
    const size_t firstSizes[] = {1400, 1400, 1400, 1400, 700, 1400, 1400};
    for (size_t i = 0; i < 7; ++i) toFirst.push_back(BatchDatagram(int(i), firstSizes[i]));
    for (int i = 0; i < 3; ++i) toSecond.push_back(BatchDatagram(100 + i, 900));
    BatchWire().clear();
    netlink::SetWireObserver(ObserveBatchWire);
    const netlink::SocketCallCounts before = netlink::GetSocketCallCounts();
    netlink::BeginSendPass(sender.fd);
    for (size_t i = 0; i < 7; ++i) {
        SendThroughTransport(sender, first.address, toFirst[i]);
        if (i < 3)
            SendThroughTransport(sender, second.address, toSecond[i]);
    }
    EXPECT_TRUE(netlink::EndSendPass());
    netlink::SetWireObserver(nullptr);
    EXPECT_EQ(netlink::GetSocketCallCounts().datagramsSent - before.datagramsSent, 10);
    std::vector<size_t> seenFirst, seenSecond;
    for (const auto& [port, length] : BatchWire())
        (port == first.address.port ? seenFirst : seenSecond).push_back(length);
    EXPECT_EQ(seenFirst, std::vector<size_t>(std::begin(firstSizes), std::end(firstSizes)));
    EXPECT_EQ(seenSecond, (std::vector<size_t>{900, 900, 900}));
    for (const auto* pair : {&toFirst, &toSecond}) {
        const BatchSocket& on = pair == &toFirst ? first : second;
        for (const BatchBytes& expected : *pair) {
            ASSERT_TRUE(BatchWaitQueued(on));
            BatchBytes in(4096);
            const ssize_t got = recv(on.fd, in.data(), in.size(), MSG_DONTWAIT);
            ASSERT_EQ(got, static_cast<ssize_t>(expected.size()));
            in.resize(static_cast<size_t>(got));
            EXPECT_EQ(in, expected);
        }
        uint8_t probe[16];
        EXPECT_EQ(recv(on.fd, probe, sizeof probe, MSG_DONTWAIT), -1) << "nothing more";
    }
}

}  // namespace

// A pass hands each destination's datagrams of one length to the kernel together
// (it cuts them apart again); what arrives is what was sent, datagram for datagram.
// A socket whose datagrams the kernel will not cut (no checksums for it) sends them
// one by one, in a thread whose passes do so from then on.
TEST(SocketBatch, EachDestinationsDatagramsArriveAsSentWhetherOrNotTheKernelCutsThem) {
    BatchSocket sender;
    ASSERT_GE(sender.fd, 0);
    SendTwoDestinations(sender);
    std::thread([] {
        BatchSocket plain;
        const int on = 1;
        ASSERT_EQ(setsockopt(plain.fd, SOL_SOCKET, SO_NO_CHECK, &on, sizeof on), 0);
        SendTwoDestinations(plain);
        SendTwoDestinations(plain);
    }).join();
}

TEST(SocketBatch, AReceivePassReadsInBatchesAndStopsOnceTheSocketWasEmpty) {
    BatchSocket sender, receiver;
    const int count = netlink::kReceiveSlots + 6;
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(n, 40)), 40);
    ASSERT_TRUE(BatchWaitQueued(receiver));
    const netlink::SocketCallCounts before = netlink::GetSocketCallCounts();
    netlink::BeginReceivePass(receiver.fd);
    for (int n = 0; n < count; ++n) {
        const BatchReceived r = ReceiveThroughTransport(receiver);
        ASSERT_EQ(r.length, 40) << n;
        EXPECT_EQ(r.bytes, BatchDatagram(n, 40)) << "in order";
        EXPECT_EQ(r.from.host, sender.address.host);
        EXPECT_EQ(r.from.port, sender.address.port);
    }
    EXPECT_EQ(ReceiveThroughTransport(receiver).length, 0);
    const int calls =
        static_cast<int>(netlink::GetSocketCallCounts().receiveCalls - before.receiveCalls);
    EXPECT_EQ(calls, 2) << "a full batch, then the rest (fewer than asked for: empty)";
    // What arrives after the pass found the socket empty waits for the next pass.
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(500, 40)), 40);
    ASSERT_TRUE(BatchWaitQueued(receiver));
    EXPECT_EQ(ReceiveThroughTransport(receiver).length, 0);
    EXPECT_EQ(netlink::GetSocketCallCounts().receiveCalls - before.receiveCalls, calls);
    netlink::EndReceivePass();
    netlink::BeginReceivePass(receiver.fd);
    EXPECT_EQ(ReceiveThroughTransport(receiver).bytes, BatchDatagram(500, 40));
    netlink::EndReceivePass();
    // Outside a pass: one call a datagram, 0 when none waits.
    EXPECT_EQ(ReceiveThroughTransport(receiver).length, 0);
}

TEST(SocketBatch, DatagramsAPassLeftAreHandedOutFirstUnlessTheSocketIsForgotten) {
    BatchSocket sender, receiver;
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(n, 30)), 30);
    ASSERT_TRUE(BatchWaitQueued(receiver));
    netlink::BeginReceivePass(receiver.fd);
    EXPECT_EQ(ReceiveThroughTransport(receiver).bytes, BatchDatagram(0, 30));
    netlink::EndReceivePass();
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(5, 30)), 30);
    // The four read and left come before the one still in the kernel.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(ReceiveThroughTransport(receiver).bytes, BatchDatagram(n, 30)) << n;

    netlink::BeginReceivePass(receiver.fd);
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(6, 30)), 30);
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(7, 30)), 30);
    ASSERT_TRUE(BatchWaitQueued(receiver));
    EXPECT_EQ(ReceiveThroughTransport(receiver).bytes, BatchDatagram(6, 30));
    netlink::ForgetSocket(receiver.fd);
    EXPECT_EQ(ReceiveThroughTransport(receiver).length, 0) << "the read one went with the socket";
}

TEST(SocketBatch, AConnectedSocketsPassesNameItsPeerAndAClosedPortFailsNothing) {
    BatchSocket client, server;
    ASSERT_TRUE(netlink::ConnectSocket(client.fd, server.address));
    // Sent without naming the peer: one datagram alone, then three in one call.
    for (int count : {1, 3}) {
        netlink::BeginSendPass(client.fd, &server.address);
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(SendThroughTransport(client, server.address, BatchDatagram(n, 50)), 50);
        EXPECT_TRUE(netlink::EndSendPass());
        for (int n = 0; n < count; ++n) {
            const BatchReceived r = ReceiveThroughTransport(server);
            EXPECT_EQ(r.bytes, BatchDatagram(n, 50)) << count << " " << n;
            EXPECT_EQ(r.from.port, client.address.port);
        }
    }
    // What the pass reads is answered as from the peer.
    ASSERT_EQ(SendThroughTransport(server, client.address, BatchDatagram(9, 30)), 30);
    ASSERT_TRUE(BatchWaitQueued(client));
    netlink::BeginReceivePass(client.fd, &server.address);
    const BatchReceived r = ReceiveThroughTransport(client);
    EXPECT_EQ(r.bytes, BatchDatagram(9, 30));
    EXPECT_EQ(r.from.host, server.address.host);
    EXPECT_EQ(r.from.port, server.address.port);
    netlink::EndReceivePass();

    // The peer's port closes: the kernel's reports about it (port unreachable)
    // neither fail a pass nor a read, as they never reach an unconnected socket.
    ENetAddress gone{};
    {
        BatchSocket closing;
        gone = closing.address;
    }
    ASSERT_TRUE(netlink::ConnectSocket(client.fd, gone));
    for (int pass = 0; pass < 3; ++pass) {
        netlink::BeginSendPass(client.fd, &gone);
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(SendThroughTransport(client, gone, BatchDatagram(n, 40)), 40);
        EXPECT_TRUE(netlink::EndSendPass()) << pass;
        netlink::BeginReceivePass(client.fd, &gone);
        EXPECT_EQ(ReceiveThroughTransport(client).length, 0) << pass;
        netlink::EndReceivePass();
    }
    EXPECT_GE(SendThroughTransport(client, gone, BatchDatagram(0, 40)), 0) << "outside a pass";
    EXPECT_GE(SendThroughTransport(client, gone, BatchDatagram(1, 40)), 0);
    EXPECT_EQ(ReceiveThroughTransport(client).length, 0);
}

TEST(SocketBatch, ADatagramLargerThanTheBufferIsSkippedAsTheLibrarySkipsATruncatedOne) {
    BatchSocket sender, receiver;
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(1, 600)), 600);
    ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(2, 100)), 100);
    ASSERT_TRUE(BatchWaitQueued(receiver));
    for (const bool inPass : {true, false}) {
        SCOPED_TRACE(inPass ? "in a pass" : "outside a pass");
        if (inPass)
            netlink::BeginReceivePass(receiver.fd);
        EXPECT_EQ(ReceiveThroughTransport(receiver, 200).length, -2);
        EXPECT_EQ(ReceiveThroughTransport(receiver, 200).bytes,
                  inPass ? BatchDatagram(2, 100) : BatchBytes{});
        if (inPass) {
            netlink::EndReceivePass();
            ASSERT_EQ(SendThroughTransport(sender, receiver.address, BatchDatagram(3, 600)), 600);
            ASSERT_TRUE(BatchWaitQueued(receiver));
        }
    }
}

namespace {

class BatchTestQueue : public CPacketQueue {
public:
    int GetFlag() override { return 1; }
    int TakeOutgoing(int room, uint8_t* buffer, int* length) override {
        *length = 0;
        if (pending == 0)
            return 1;
        --pending;
        std::memset(buffer, 0x5A, 100);
        *length = 100;
        return 1;
    }
    int PutIncoming(const uint8_t*, int) override {
        ++received;
        return 1;
    }
    int pending = 0;
    int received = 0;
};

}  // namespace

TEST(SocketBatch, AServerSendsEveryConnectionsDatagramsOfAFrameInOneCall) {
    CServer server;
    ASSERT_EQ(server.Start("Quarrow batch test", 0, 1), 1);
    const std::string address = "127.0.0.1:" + std::to_string(server.GetPort());
    constexpr int kClients = 4;
    CClient clients[kClients];
    BatchTestQueue serverQueues[kClients], clientQueues[kClients];
    int ids[kClients];
    for (int i = 0; i < kClients; ++i) {
        ASSERT_EQ(clients[i].Connect(address.c_str(), "j", 1), 1);
        ids[i] = -1;
        uint8_t join[CServer::kMaxJoinData];
        int length = 0;
        char from[64];
        for (int step = 0; step < 5000 && (ids[i] < 0 || !clients[i].IsConnected()); ++step) {
            server.UpdateIncomingNetworkData();
            clients[i].UpdateIncomingNetworkData();
            if (ids[i] < 0)
                ids[i] = server.AcceptNewConnection(join, sizeof join, &length, from, sizeof from);
            server.UpdateOutgoingNetworkData();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(ids[i], 0);
        ASSERT_EQ(clients[i].IsConnected(), 1);
        ASSERT_EQ(server.AttachQueue(ids[i], 0, &serverQueues[i]), 1);
        ASSERT_EQ(clients[i].AttachQueue(0, &clientQueues[i]), 1);
    }
    for (BatchTestQueue& q : serverQueues) q.pending = 3;
    const netlink::SocketCallCounts before = netlink::GetSocketCallCounts();
    ASSERT_EQ(server.UpdateOutgoingNetworkData(), 1);
    const netlink::SocketCallCounts after = netlink::GetSocketCallCounts();
    EXPECT_EQ(after.sendCalls - before.sendCalls, 1) << "one kernel call for the frame";
    EXPECT_GE(after.datagramsSent - before.datagramsSent, kClients);
    for (int step = 0; step < 5000; ++step) {
        int all = 0;
        for (int i = 0; i < kClients; ++i) {
            clients[i].UpdateIncomingNetworkData();
            all += clientQueues[i].received;
        }
        if (all == 3 * kClients)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(clientQueues[i].received, 3) << i;
    for (int i = 0; i < kClients; ++i) {
        server.AttachQueue(ids[i], 0, nullptr);
        clients[i].AttachQueue(0, nullptr);
    }
}

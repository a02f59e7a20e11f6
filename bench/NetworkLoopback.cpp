// Messages per second through a server-client pair on 127.0.0.1: the client
// pushes a batch of small messages on each of the three packet queues of a
// connection (reliable, reliable, unreliable), the engine carries them, and the
// host takes them out of its queues.
//
// Beside it, two raw baselines of this machine:
// - BM_RawUdpLoopback: the same batches of messages as plain UDP datagrams, one
//   message a datagram, between two sockets on 127.0.0.1 (what an application
//   without a transport would send);
// - in the transport benchmark's own run: the very datagrams the transport put
//   on the wire (same count, same sizes, same direction, batch by batch),
//   recorded while it ran and sent again as plain UDP afterwards.
//
// The headline, "of_raw", is the transport's rate as a share of that replay made
// the way raw UDP sends a burst best: a batch's datagrams of one direction leave
// with one sendmmsg (a lone one with send, cheaper than a batch of one) and are
// read with recvmmsg. The transport has the same kernel calls at hand and uses
// them, so like with like the figure is the transport's own cost (queues,
// acknowledgements, bookkeeping, extra kernel calls) and nothing else; against a
// replay that spends a call on every datagram the transport would look faster
// than raw UDP whenever it batches, which says nothing about what it costs.
// That one-call-a-datagram replay is still reported, as "of_raw_one_call_each".
// The replay's sockets play the transport's roles: the server's end is one
// unconnected socket that names the client in what it sends and learns the
// sender of what it reads, as a raw UDP server for several clients must; the
// client's end is connected. "of_raw_connected" is the share of a replay with
// both ends connected, which only a server for a single client could use (the
// kernel then skips the route lookup and the addresses, about 0.2 us a datagram
// each way here).
// "socket_calls_per_batch" counts the transport's kernel calls (sends and
// receives, both ends), "raw_calls_per_batch" the batched replay's.
//
// The recording is the engine's wire observer (engine/net/detail/SocketBatch.h),
// called for every datagram the transport puts on the wire.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/Server.h"
#include "engine/net/detail/SocketBatch.h"
#include "match/PacketBuffer.h"

namespace {

// The datagrams the transport sent while recording: length and direction (true:
// to the server), and where each batch begins.
struct LoopbackWire {
    bool recording = false;
    enet_uint16 serverPort = 0;
    std::vector<std::pair<bool, uint32_t>> datagrams;
    std::vector<size_t> batchStarts;
};

LoopbackWire& LoopbackWireLog() {
    static LoopbackWire wire;
    return wire;
}

// Every datagram the transport sends passes here.
void RecordDatagram(ENetSocket, const ENetAddress* address, size_t length) {
    LoopbackWire& wire = LoopbackWireLog();
    if (wire.recording)
        wire.datagrams.emplace_back(address && address->port == wire.serverPort,
                                    static_cast<uint32_t>(length));
}

// Two UDP sockets on 127.0.0.1. As a client sends to its server (Open): the
// sender connected to the receiver. As a server sends to a client
// (OpenFromServer): the sender bound and unconnected, naming the receiver in
// every datagram (a socket serving every client cannot be connected to one),
// the receiver connected to it.
struct RawPair {
    int sender = -1;
    int receiver = -1;
    bool senderIsServer = false;
    sockaddr_in to{};  // the receiver's address

    bool Open() { return OpenSockets() && Connect(sender, to); }
    bool OpenFromServer() {
        senderIsServer = true;
        sockaddr_in from = Loopback();
        socklen_t length = sizeof from;
        return OpenSockets() &&
               bind(sender, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
               getsockname(sender, reinterpret_cast<sockaddr*>(&from), &length) == 0 &&
               Connect(receiver, from);
    }
    ~RawPair() {
        if (sender >= 0)
            close(sender);
        if (receiver >= 0)
            close(receiver);
    }
    // One datagram from the sender, named when the sender is a server's.
    ssize_t SendOne(const void* bytes, size_t length) const {
        return senderIsServer ? sendto(sender, bytes, length, 0,
                                       reinterpret_cast<const sockaddr*>(&to), sizeof to)
                              : send(sender, bytes, length, 0);
    }

    // Sends count datagrams of size bytes and receives them; answers how many
    // arrived (a datagram the receiver never sees would stop the wait: the
    // batch gives up after a second).
    int64_t Batch(int count, const std::vector<uint8_t>& message, std::vector<uint8_t>& in) {
        for (int i = 0; i < count; ++i)
            if (send(sender, message.data(), message.size(), 0) < 0)
                return 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int64_t got = 0;
        while (got < count && std::chrono::steady_clock::now() < deadline)
            if (recv(receiver, in.data(), in.size(), MSG_DONTWAIT) > 0)
                ++got;
        return got;
    }

private:
    static sockaddr_in Loopback() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static bool Connect(int socket, const sockaddr_in& peer) {
        return connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    }
    // Both sockets, the receiver bound, with room for a whole batch (nothing is
    // dropped), and its address in `to`.
    bool OpenSockets() {
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        receiver = socket(AF_INET, SOCK_DGRAM, 0);
        if (sender < 0 || receiver < 0)
            return false;
        const int room = 8 << 20;
        setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        to = Loopback();
        socklen_t length = sizeof to;
        return bind(receiver, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
               getsockname(receiver, reinterpret_cast<sockaddr*>(&to), &length) == 0;
    }
};

// Datagrams per second of the raw baseline for batches of perBatch messages,
// over batches batches.
double RawRate(int perBatch, int size, int batches) {
    RawPair raw;
    if (!raw.Open())
        return 0.0;
    std::vector<uint8_t> message(static_cast<size_t>(size), 0x42), in(65536);
    int64_t delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < batches; ++b) delivered += raw.Batch(perBatch, message, in);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() > 0.0 ? double(delivered) / took.count() : 0.0;
}

// The replay of one direction of a batch: what it took and how many kernel calls.
struct ReplayCost {
    double seconds = 0.0;
    int64_t calls = 0;
};

// Sends the recorded datagrams again as plain UDP between two sockets on
// 127.0.0.1, batch by batch: a batch's datagrams to the server are sent and
// received, then its datagrams to the client. Plain: one send and one receive
// call a datagram; batched: a batch's datagrams of one direction go with one
// sendmmsg (a lone one with send) and are read with recvmmsg. With server roles
// the sockets are used as the transport's are: the server's end is unconnected,
// names the client in what it sends and reads the sender's address with every
// datagram, the client's end is connected; without them both ends are
// connected, which no server serving several clients can be. Seconds 0 when a
// datagram went missing.
class CWireReplay {
public:
    CWireReplay(bool batched, bool serverRoles)
        : m_batched(batched), m_serverRoles(serverRoles), m_out(65536, 0x42), m_in(65536) {
        m_slots.assign(kSlots, std::vector<uint8_t>(4096));
        m_inVectors.resize(kSlots);
        m_inMessages.resize(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            m_inVectors[i] = {m_slots[static_cast<size_t>(i)].data(),
                              m_slots[static_cast<size_t>(i)].size()};
            m_inMessages[i].msg_hdr.msg_iov = &m_inVectors[i];
            m_inMessages[i].msg_hdr.msg_iovlen = 1;
        }
        m_from.resize(kSlots);
    }

    ReplayCost Run(const LoopbackWire& wire) {
        ReplayCost cost;
        if (!m_toServer.Open() ||
            !(m_serverRoles ? m_toClient.OpenFromServer() : m_toClient.Open()))
            return cost;
        const auto start = std::chrono::steady_clock::now();
        for (size_t b = 0; b < wire.batchStarts.size(); ++b) {
            const size_t from = wire.batchStarts[b];
            const size_t to =
                b + 1 < wire.batchStarts.size() ? wire.batchStarts[b + 1] : wire.datagrams.size();
            if (!SendAndTake(wire, m_toServer, from, to, true) ||
                !SendAndTake(wire, m_toClient, from, to, false))
                return cost;
        }
        cost.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.calls = m_calls;
        return cost;
    }

private:
    static constexpr int kSlots = 64;

    // The datagrams of [from, to) going one way: sent, then read until all came.
    bool SendAndTake(const LoopbackWire& wire, RawPair& pair, size_t from, size_t to,
                     bool toServer) {
        m_outVectors.clear();
        for (size_t i = from; i < to; ++i)
            if (wire.datagrams[i].first == toServer)
                m_outVectors.push_back({m_out.data(), wire.datagrams[i].second});
        const int64_t count = static_cast<int64_t>(m_outVectors.size());
        if (count == 0)
            return true;
        if (!(m_batched && count > 1 ? SendBatched(pair) : SendEach(pair)))
            return false;
        // The server's end reads who sent each datagram.
        const bool named = m_serverRoles && toServer;
        for (int i = 0; i < kSlots; ++i) {
            m_inMessages[i].msg_hdr.msg_name = named ? &m_from[i] : nullptr;
            m_inMessages[i].msg_hdr.msg_namelen = named ? sizeof(sockaddr_in) : 0;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int64_t got = 0;
        while (got < count && std::chrono::steady_clock::now() < deadline) {
            ++m_calls;
            if (!m_batched) {
                socklen_t length = sizeof(sockaddr_in);
                if (recvfrom(pair.receiver, m_in.data(), m_in.size(), MSG_DONTWAIT,
                             named ? reinterpret_cast<sockaddr*>(&m_from[0]) : nullptr,
                             named ? &length : nullptr) >= 0)
                    ++got;
                continue;
            }
            const int n =
                recvmmsg(pair.receiver, m_inMessages.data(), kSlots, MSG_DONTWAIT, nullptr);
            if (n > 0)
                got += n;
        }
        return got == count;
    }

    bool SendEach(RawPair& pair) {
        for (const iovec& v : m_outVectors) {
            ++m_calls;
            if (pair.SendOne(v.iov_base, v.iov_len) < 0)
                return false;
        }
        return true;
    }

    bool SendBatched(RawPair& pair) {
        m_outMessages.assign(m_outVectors.size(), mmsghdr{});
        for (size_t i = 0; i < m_outVectors.size(); ++i) {
            m_outMessages[i].msg_hdr.msg_iov = &m_outVectors[i];
            m_outMessages[i].msg_hdr.msg_iovlen = 1;
            if (pair.senderIsServer) {
                m_outMessages[i].msg_hdr.msg_name = &pair.to;
                m_outMessages[i].msg_hdr.msg_namelen = sizeof pair.to;
            }
        }
        for (size_t done = 0; done < m_outMessages.size();) {
            ++m_calls;
            const int sent = sendmmsg(pair.sender, m_outMessages.data() + done,
                                      static_cast<unsigned>(m_outMessages.size() - done), 0);
            if (sent < 0)
                return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }

    bool m_batched;
    bool m_serverRoles;
    RawPair m_toServer, m_toClient;
    std::vector<sockaddr_in> m_from;
    std::vector<uint8_t> m_out, m_in;
    std::vector<std::vector<uint8_t>> m_slots;
    std::vector<iovec> m_outVectors, m_inVectors;
    std::vector<mmsghdr> m_outMessages, m_inMessages;
    int64_t m_calls = 0;
};

// The raw baseline on its own: three queues' worth of messages a batch.
void BM_RawUdpLoopback(benchmark::State& state) {
    const int perQueue = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    RawPair raw;
    if (!raw.Open()) {
        state.SkipWithError("no loopback sockets");
        return;
    }
    std::vector<uint8_t> message(static_cast<size_t>(size), 0x42), in(65536);
    int64_t delivered = 0;
    for (auto _ : state) delivered += raw.Batch(3 * perQueue, message, in);
    state.SetItemsProcessed(delivered);
}

BENCHMARK(BM_RawUdpLoopback)->Args({1, 32})->Args({100, 32})->Args({100, 512})->UseRealTime();

struct Pair {
    CServer server;
    CClient client;
    int id = -1;
    std::vector<std::unique_ptr<CPacketBuffer>> hostQ, clientQ;

    bool Open() {
        if (!server.Start("Quarrow bench", 0, 1))
            return false;
        const std::string address = "127.0.0.1:" + std::to_string(server.GetPort());
        if (!client.Connect(address.c_str(), "bench", 5))
            return false;
        uint8_t join[CServer::kMaxJoinData];
        int length = 0;
        char from[64];
        bool connected = false;
        for (int i = 0; i < 5000 && (id < 0 || !connected); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            connected = client.IsConnected() != 0;
            server.UpdateIncomingNetworkData();
            if (id < 0)
                id = server.AcceptNewConnection(join, sizeof(join), &length, from, 64);
        }
        if (id < 0 || !client.IsConnected())
            return false;
        const int flags[3] = {1, 1, 0};
        for (int i = 0; i < 3; ++i) {
            hostQ.push_back(std::make_unique<CPacketBuffer>(flags[i], 0x51A7E000u + i));
            clientQ.push_back(std::make_unique<CPacketBuffer>(flags[i], 0x51A7E000u + i));
            if (!hostQ[i]->Init() || !clientQ[i]->Init())
                return false;
            if (!server.AttachQueue(id, i, hostQ[i].get()) ||
                !client.AttachQueue(i, clientQ[i].get()))
                return false;
        }
        return true;
    }
    ~Pair() {
        for (int i = 0; i < static_cast<int>(hostQ.size()); ++i) {
            server.AttachQueue(id, i, nullptr);
            client.AttachQueue(i, nullptr);
        }
    }
};

void BM_LoopbackThreeQueues(benchmark::State& state) {
    const int perQueue = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    Pair pair;
    if (!pair.Open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::vector<uint8_t> message(static_cast<size_t>(size), 0x42);
    int64_t delivered = 0;
    LoopbackWire& wire = LoopbackWireLog();
    wire = LoopbackWire{};
    wire.serverPort = static_cast<enet_uint16>(pair.server.GetPort());
    netlink::SetWireObserver(RecordDatagram);
    wire.recording = true;
    const netlink::SocketCallCounts callsBefore = netlink::GetSocketCallCounts();
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
        wire.batchStarts.push_back(wire.datagrams.size());
        for (int i = 0; i < 3; ++i)
            for (int m = 0; m < perQueue; ++m) pair.clientQ[i]->PushOutgoing(message.data(), size);
        pair.client.UpdateOutgoingNetworkData();
        // The reliable queues must get everything; the unreliable one what arrives.
        for (int spin = 0; spin < 1000000; ++spin) {
            pair.server.UpdateIncomingNetworkData();
            pair.client.UpdateIncomingNetworkData();
            if (pair.hostQ[0]->Count() >= perQueue && pair.hostQ[1]->Count() >= perQueue)
                break;
        }
        for (auto& q : pair.hostQ) {
            delivered += q->Count();
            q->FreeIncoming();
        }
    }
    const double seconds =
        state.iterations() > 0
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count()
            : 0.0;
    const netlink::SocketCallCounts calls = netlink::GetSocketCallCounts();
    wire.recording = false;
    netlink::SetWireObserver(nullptr);
    state.SetItemsProcessed(delivered);
    // The same datagrams sent raw, now, in this run.
    const ReplayCost batchedRaw = CWireReplay(true, true).Run(wire);
    const ReplayCost eachRaw = CWireReplay(false, true).Run(wire);
    const ReplayCost connectedRaw = CWireReplay(true, false).Run(wire);
    const double batches = static_cast<double>(wire.batchStarts.size());
    const auto perBatch = [batches](double total) { return batches > 0.0 ? total / batches : 0.0; };
    state.counters["socket_calls_per_batch"] = perBatch(static_cast<double>(
        calls.sendCalls - callsBefore.sendCalls + calls.receiveCalls - callsBefore.receiveCalls));
    state.counters["raw_calls_per_batch"] = perBatch(static_cast<double>(batchedRaw.calls));
    state.counters["datagrams_per_batch"] = perBatch(static_cast<double>(wire.datagrams.size()));
    uint64_t bytes = 0;
    for (const auto& d : wire.datagrams) bytes += d.second;
    state.counters["bytes_per_batch"] = perBatch(static_cast<double>(bytes));
    // The messages carried per second if the wire's datagrams cost only what raw
    // UDP costs, and the transport's rate as a share of that.
    const double rate = seconds > 0.0 ? double(delivered) / seconds : 0.0;
    const auto share = [rate, delivered](const ReplayCost& raw) {
        return raw.seconds > 0.0 ? rate / (double(delivered) / raw.seconds) : 0.0;
    };
    state.counters["raw_per_second"] =
        batchedRaw.seconds > 0.0 ? double(delivered) / batchedRaw.seconds : 0.0;
    state.counters["of_raw"] = share(batchedRaw);
    state.counters["of_raw_one_call_each"] = share(eachRaw);
    state.counters["of_raw_connected"] = share(connectedRaw);
    // The old comparison: one raw datagram a message.
    const double perMessage = RawRate(3 * perQueue, size, perQueue == 1 ? 20000 : 500);
    state.counters["of_raw_per_message"] = perMessage > 0.0 ? rate / perMessage : 0.0;
}

BENCHMARK(BM_LoopbackThreeQueues)->Args({1, 32})->Args({100, 32})->Args({100, 512})->UseRealTime();

}  // namespace

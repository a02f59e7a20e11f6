// Messages per second through a server-client pair on 127.0.0.1: the client
// pushes a batch of small messages on each of the three packet queues of a
// connection (reliable, reliable, unreliable), the engine carries them, and the
// host takes them out of its queues.
//
// Beside it, the raw baseline of this machine: the same batches of messages as
// plain UDP datagrams (one message a datagram) between two sockets on
// 127.0.0.1. The transport benchmark measures that baseline again after its own
// run and reports its rate as a share of it ("of_raw").
#include <benchmark/benchmark.h>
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
#include "match/PacketBuffer.h"

namespace {

// Two UDP sockets on 127.0.0.1, the sender connected to the receiver.
struct RawPair {
    int sender = -1;
    int receiver = -1;

    bool Open() {
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        receiver = socket(AF_INET, SOCK_DGRAM, 0);
        if (sender < 0 || receiver < 0)
            return false;
        const int room = 8 << 20;  // a whole batch fits: nothing is dropped
        setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        return connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPair() {
        if (sender >= 0)
            close(sender);
        if (receiver >= 0)
            close(receiver);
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
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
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
    state.SetItemsProcessed(delivered);
    // The raw baseline of the same batches, measured now, in this run.
    const double seconds =
        state.iterations() > 0
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count()
            : 0.0;
    const double rate = seconds > 0.0 ? double(delivered) / seconds : 0.0;
    const double raw = RawRate(3 * perQueue, size, perQueue == 1 ? 20000 : 500);
    state.counters["raw_per_second"] = raw;
    state.counters["of_raw"] = raw > 0.0 ? rate / raw : 0.0;
}

BENCHMARK(BM_LoopbackThreeQueues)->Args({1, 32})->Args({100, 32})->Args({100, 512})->UseRealTime();

}  // namespace

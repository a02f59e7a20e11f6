// Messages per second through a server-client pair on 127.0.0.1: the client
// pushes a batch of small messages on each of the three packet queues of a
// connection (reliable, reliable, unreliable), the engine carries them, and the
// host takes them out of its queues.
#include <benchmark/benchmark.h>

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
}

BENCHMARK(BM_LoopbackThreeQueues)->Args({1, 32})->Args({100, 32})->Args({100, 512})->UseRealTime();

}  // namespace

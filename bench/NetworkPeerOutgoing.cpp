// Bytes and time per frame to build the outgoing messages of a host: 16
// connections, 200 agents (one hunter of each client, the rest the host's animals
// and vehicles), every status changed each frame, each hunter with one event a
// frame and every tenth of the others with one. A frame is what the local peer
// does for the remote peers: each agent offered to every connection
// (CollectAgentUpdates), then every connection's queue-1 and queue-2 messages
// built and queued (FlushOutgoingData). The engine's taking of the queued messages
// is outside the measured time; the bytes of the messages are counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"

namespace {

constexpr int kConnections = 16;
constexpr int kAgents = 200;

// An agent whose status moves every frame.
class CMovingAgent : public CAgent {
public:
    CMovingAgent(const CObjectRef& ref, int kind) : CAgent(nullptr), m_kind(kind) {
        SetRef(ref);
        CMovableInitData data;
        Init(&data, 1);
        if (kind == kAgentHunter)
            SetOwnStatus(std::make_unique<CHunterStatus>());
        else
            SetOwnStatus(std::make_unique<CMovableStatus>());
    }
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    void Step(int frame) {
        auto* status = static_cast<CMovableStatus*>(GetStatus());
        status->Position =
            vec3(static_cast<float>(frame), 1.0f, static_cast<float>(GetRef().index));
        status->Heading = static_cast<float>(frame % 360);
        status->Velocity = vec3(1.0f, 0.0f, 0.5f);
        if (m_kind == kAgentHunter) {
            auto record = std::make_unique<EventStatusRecord>();
            record->SenderId = GetRef().id;
            record->Kind = EventStatusRecord::kFire;
            record->HandIndex = 0;
            record->Count = 3;
            PostEvent(std::move(record));
        } else if ((frame + GetRef().index) % 10 == 0) {
            PostEvent(std::make_unique<CAnimalEvent>());
        }
    }

private:
    int m_kind;
};

void BM_HostOutgoingFrame(benchmark::State& state) {
    CPlayerInitData unused;
    std::vector<std::unique_ptr<CRemoteNetworkPeer>> peers;
    for (int i = 0; i < kConnections; ++i)
        peers.push_back(CRemoteNetworkPeer::MakeDetached(i, true, unused));
    std::vector<std::unique_ptr<CMovingAgent>> agents;
    for (int i = 0; i < kConnections; ++i)
        agents.push_back(std::make_unique<CMovingAgent>(CObjectRef(i, 1), kAgentHunter));
    for (int i = kConnections; i < kAgents; ++i)
        agents.push_back(std::make_unique<CMovingAgent>(CObjectRef(-1, i),
                                                        i % 20 == 0 ? kAgentTrain : kAgentMovable));
    std::vector<uint8_t> taken(CPacketQueue::kMinTakeRoom);
    int64_t bytes = 0;
    int64_t messages = 0;
    int frame = 0;
    for (auto _ : state) {
        for (auto& agent : agents) agent->Step(frame);
        for (auto& agent : agents)
            for (auto& peer : peers) peer->CollectAgentUpdates(agent.get());
        for (auto& peer : peers)
            if (!peer->FlushOutgoingData())
                state.SkipWithError("a connection could not send");
        state.PauseTiming();
        for (auto& agent : agents) agent->ClearEvents();
        for (auto& peer : peers) {
            for (int q : {kQueueAgents, kQueueStatuses}) {
                CPacketBuffer* queue = peer->GetQueue(q);
                messages += queue->OutgoingCount();
                int length = 0;
                while (queue->OutgoingCount() > 0 &&
                       queue->TakeOutgoing(static_cast<int>(taken.size()), taken.data(), &length) &&
                       length > 0)
                    bytes += length;
            }
        }
        ++frame;
        state.ResumeTiming();
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frame ? frame : 1));
    state.counters["messages_per_frame"] =
        benchmark::Counter(static_cast<double>(messages) / static_cast<double>(frame ? frame : 1));
}
BENCHMARK(BM_HostOutgoingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

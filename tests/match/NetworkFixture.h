#pragma once
// The match controller under test with the peer protocol's connections, and a
// bare engine object at the other end of each connection (support/NetworkPlay.h):
// frames of the match and rounds of the other ends run together until what a
// test waits for is there. The engine clock is the fixture's: it moves by the
// frame time of each frame Run makes and never otherwise, so the times the match
// stamps on what arrives count frames, however fast the machine runs them.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalStatus.h"
#include "agents/HuntedAnimal.h"
#include "engine/core/Time.h"
#include "match/RemoteNetworkPeer.h"
#include "support/MatchFixture.h"
#include "support/NetworkPlay.h"

// An animal the host's hunters may wound: it writes down the hits it takes.
class CWoundable : public CAgent, public CHuntedAnimal {
public:
    CWoundable(CLocalPeer* peer, const vec3& at) : CAgent(peer) {
        CAnimalInitData data;
        Init(&data, 1);
        // The status of its kind, as a client reads it.
        auto status = std::make_unique<CAnimalStatus>();
        status->Position = at;
        SetOwnStatus(std::move(status));
    }
    int GetType(int depth) const override { return AgentKindAt(kAgentAnimal, depth); }
    int ApplyHit(const CObjectRef& shooter, int, float, int, const vec3&, const vec3&, float,
                 int) override {
        hits.push_back(shooter);
        return 1;
    }
    int FillKillRecord(TrophyRecord*, const CObjectRef&) override { return 0; }
    int GetLifeStatus() const override { return kAlive; }
    CObjectRef GetKiller() const override { return {}; }
    int IsProtected() const override { return 0; }
    int IsCounted() const override { return 1; }
    int IsAntlered() const override { return 1; }
    float GetWaterValue() const override { return 0.0f; }
    std::vector<CObjectRef> hits;
};

class NetworkFixture : public MatchFixture {
protected:
    using Bytes = network_play::Bytes;

    void SetUp() override {
        MatchFixture::SetUp();
        m_match->SetNetworkPeerFactory(&maker);
        s_clock = 10.0;
        SetTimeSource([] { return s_clock; });
    }

    // A hosted match: dedicated (no player) or with the player "Alice".
    int Host(bool dedicated, uint32_t maxPlayers = 8, const std::string& password = "") {
        const CPlayerInitData player = Player("Alice");
        ProfileParameterBlock parameters;
        parameters.SetText(kParamLocation, kKansas);
        parameters.SetValue(kParamDedicatedServer, dedicated ? 1 : 0);
        parameters.SetValue(kParamMaxPlayers, maxPlayers);
        parameters.SetText(kParamPassword, password);
        parameters.SetValue(kParamPublishInListwell, 0);
        return m_match->StartHosted(dedicated ? nullptr : &player, parameters, &listener, nullptr);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_match->GetNetworkPort()); }

    // Frames of the match (dt seconds each) with a round of every other end
    // before each, until done answers true; false when it never did.
    bool Run(const std::function<bool()>& done, std::vector<std::function<void()>> rounds,
             float dt = 0.02f) {
        return WaitUntil([&] {
            for (auto& round : rounds) round();
            if (m_match->GetRunMode() != RunModeNone) {
                s_clock += dt;
                m_match->Update(dt);
            }
            for (auto& round : rounds) round();
            return done();
        });
    }
    bool Run(const std::function<bool()>& done, network_play::CRawClient& client,
             float dt = 0.02f) {
        return Run(done, {[&client] { client.Pump(); }}, dt);
    }

    // The first message that arrives on a queue of the client.
    bool Receive(network_play::CRawClient& client, int queue, Bytes* message) {
        return Run(
            [&] {
                std::vector<Bytes> got = client.queues.Take(queue);
                if (got.empty())
                    return false;
                *message = got.front();
                return true;
            },
            client);
    }
    // Joins the hosted match as name: the connection id the host gave, -1 when
    // refused (reason then holds the reason).
    int Join(network_play::CRawClient& client, const std::string& name,
             const std::string& password = "", int* reason = nullptr,
             const std::string& title = "Quarrow", const std::string& version = "1.0") {
        Bytes reply;
        if (!client.Connect(Address(), network_play::JoinData(title, version, name, password)) ||
            !Receive(client, kQueueConnection, &reply))
            return -1;
        ConnectionMessage message;
        if (message.Read(reply.data(), static_cast<int>(reply.size()), false) != 0)
            return -1;
        if (reason)
            *reason = message.type == ConnectionMessage::kRefuse ? message.reason : -1;
        if (message.type == ConnectionMessage::kRefuse)
            return -1;
        acceptedName = message.playerName;
        return message.connectionId;
    }

    // The debug lines that start with prefix.
    std::vector<std::string> DebugLines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : LinesAt('D'))
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    CRemoteNetworkPeer* Connection(int id) {
        CLocalPeer* peer = m_match->GetLocalPeer();
        return peer ? dynamic_cast<CRemoteNetworkPeer*>(peer->FindRemotePeer(id)) : nullptr;
    }

    CNetworkPeerMaker maker;
    std::string acceptedName;
    // The engine clock (seconds); the fixture's TearDown gives the real one back.
    static inline double s_clock = 10.0;
};

// Feeds untrusted messages to the network peer's handlers of the three queues, on a
// small hosted match (a match agent and a host's player), in the role of a host's
// connection to a client (peer id 5) or of a client's connection to its host.
//
// Input: one role byte (even: host's side, odd: client's side), then messages, each
// a queue byte (taken modulo 3), a u16 length (little-endian) and that many bytes.
// Whatever the bytes, nothing crashes, a handler answers 0 or 1, and on the host's
// side every agent the client's messages leave behind is the client's own. After
// each input the match is put back as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentFactory.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/Zelvo.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/MatchResource.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"

namespace {

constexpr int32_t kClientId = 5;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

class CQuietListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int) override { return 0; }
};

// The agents of the heavy kinds (levels, hunters, animals, vehicles) stand in:
// they take any creation data and keep their kind's status. A level stands in for
// one whose name is empty does not start.
class CStandIn : public CAgent {
public:
    CStandIn(CLocalPeer* peer, int kind) : CAgent(peer), m_kind(kind) {}
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    int Init(const CSerializable* data, int isLocal) override {
        const auto* level = dynamic_cast<const LevelAgentRecord*>(data);
        if ((level && level->levelName.empty()) || !CAgent::Init(data, isLocal))
            return 0;
        SetOwnStatus(CreateAgentStatus(m_kind));
        return 1;
    }

private:
    int m_kind;
};

struct Match {
    CZelvo* engine = nullptr;
    std::unique_ptr<CHunterEngine> controller;
    CQuietListener listener;
    std::set<CObjectRef> baseline;
    CPlayerInitData player;
};

Match& TheMatch() {
    static Match* match = [] {
        auto* m = new Match();
        char folder[] = "/tmp/qr_fuzz_peer_XXXXXX";
        Check(mkdtemp(folder) != nullptr);
        PathResolver::SetBaseFolder(folder);
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        m->engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 1, nullptr);
        Check(m->engine != nullptr);
        m->engine->GetServices()->log->SetOutputMode(0);
        m->controller = std::make_unique<CHunterEngine>();
        NetworkSettings network;
        InitNetworkSettings(&network);
        network.port = 0;  // any free port
        Check(m->controller->Setup(m->engine, "Quarrow", "1.0", network) == 1);
        m->controller->SetAgentMaker([](int kind) -> std::unique_ptr<CAgent> {
            if (kind == kAgentBase || kind == kAgentMatch || kind == kAgentPlayer)
                return CreateAgent(kind);
            if (kind < 0 || kind >= kAgentKindCount)
                return nullptr;
            CHunterEngine* c = GetHunterEngine();
            return std::make_unique<CStandIn>(c ? c->GetLocalPeer() : nullptr, kind);
        });
        m->player.Name = "Alice";
        ProfileParameterBlock parameters;
        parameters.SetText(kParamLocation, "Kansas");
        parameters.SetValue(kParamPublishInListwell, 0);
        Check(m->controller->StartHosted(&m->player, parameters, &m->listener, nullptr) == 1);
        for (const auto& [ref, agent] : m->controller->GetLocalPeer()->GetAgents())
            m->baseline.insert(ref);
        m->player.Name = "Fuzz";
        return m;
    }();
    return *match;
}

// Back to the match as it was made: only its own agents, without events, its id
// and exit reason as they were.
void Restore(Match& m) {
    CLocalPeer& peer = *m.controller->GetLocalPeer();
    peer.SetId(kDecidingPeerId);
    std::vector<CObjectRef> added;
    for (const auto& [ref, agent] : peer.GetAgents())
        if (!m.baseline.count(ref))
            added.push_back(ref);
    for (const CObjectRef& ref : added) peer.RemoveAgent(ref);
    for (const auto& [ref, agent] : peer.GetAgents()) agent->ClearEvents();
    m.controller->SetPhase(kExitReasonNone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 18))
        return 0;
    Match& m = TheMatch();
    const bool host = (data[0] & 1) == 0;
    std::unique_ptr<CRemoteNetworkPeer> peer =
        CRemoteNetworkPeer::MakeDetached(host ? kClientId : kDecidingPeerId, host, m.player);
    Check(peer != nullptr);
    size_t at = 1;
    while (at + 3 <= size) {
        const int queue = data[at] % kPeerQueueCount;
        const size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
        at += 3;
        if (length > size - at)
            break;
        const int answer = peer->HandleMessage(queue, data + at, static_cast<int>(length));
        Check(answer == 0 || answer == 1);
        at += length;
        if (answer == 0)
            break;
    }
    if (host)
        for (const auto& [ref, agent] : m.controller->GetLocalPeer()->GetAgents())
            Check(m.baseline.count(ref) || ref.id == kClientId);
    peer.reset();
    Restore(m);
    return 0;
}

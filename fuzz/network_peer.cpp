// Feeds untrusted messages to the network peer's handlers of the three queues, on a
// small real match (fuzz/FuzzMatch.h: the cut-down sample level, the real level,
// match, player, hunter, animal and vehicle agents), in the role of a host's
// connection to a client (peer id 5) or of a client's connection to its host. One
// frame of the match follows messages that posted events or made agents, so the
// real agents handle what the messages left them.
//
// Input: one role byte (even: host's side, odd: client's side), then messages, each
// a queue byte (taken modulo 3), a u16 length (little-endian) and that many bytes.
// Whatever the bytes, nothing crashes, a handler answers 0 or 1, and on the host's
// side every agent the client's messages leave behind is the client's own: at most
// one player, bearing the name the client was accepted under, and hunters that name
// a player of the client's. After each input the agents the messages made go again
// and the match goes on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "agents/HunterInitData.h"
#include "fuzz/FuzzMatch.h"
#include "fuzz/FuzzTarget.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"

namespace fuzz_network_peer {

namespace {

constexpr int32_t kClientId = 5;

struct PeerMatch {
    fuzz_match::Engine e;
    std::set<CObjectRef> baseline;
    CPlayerInitData player;
};

void NoteBaseline(PeerMatch& m) {
    m.baseline.clear();
    for (const auto& [ref, agent] : m.e.controller->GetLocalPeer()->GetAgents())
        m.baseline.insert(ref);
}

PeerMatch& TheMatch() {
    static PeerMatch* match = [] {
        auto* m = new PeerMatch();
        fuzz_match::PrepareBase("qr_fuzz_peer_");
        fuzz_match::StartEngine(m->e);
        fuzz_match::StartRealHost(m->e);
        NoteBaseline(*m);
        std::fprintf(stderr, "network_peer: the match's agents: %s\n",
                     fuzz_match::AgentKinds(*m->e.controller).c_str());
        m->player.Name = "Fuzz";
        return m;
    }();
    return *match;
}

// Back to the match's own agents, without events, its id and exit reason as they
// were; a match that ended (a level that went) starts again.
void Restore(PeerMatch& m) {
    CHunterEngine& controller = *m.e.controller;
    if (controller.GetRunMode() != RunModeNone) {
        CLocalPeer& peer = *controller.GetLocalPeer();
        peer.SetId(kDecidingPeerId);
        std::vector<CObjectRef> added;
        for (const auto& [ref, agent] : peer.GetAgents())
            if (!m.baseline.count(ref))
                added.push_back(ref);
        for (const CObjectRef& ref : added) peer.RemoveAgent(ref);
        for (const auto& [ref, agent] : peer.GetAgents()) agent->ClearEvents();
        controller.SetPhase(ExitReason::kNone);
    }
    if (controller.GetRunMode() == RunModeNone || !controller.GetLevelAgent()) {
        controller.StopSession(ExitReason::kFinishedByUser);
        fuzz_match::StartRealHost(m.e);
        NoteBaseline(m);
    }
}

// On the host's side: the client's agents are its own, its one player bears its
// accepted name, and its hunters name a player of the client's.
void CheckClientsOwn(const PeerMatch& m) {
    int players = 0;
    for (const auto& [ref, agent] : m.e.controller->GetLocalPeer()->GetAgents()) {
        fuzz_match::Check(m.baseline.count(ref) || ref.id == kClientId);
        if (ref.id != kClientId)
            continue;
        if (agent->GetType(-1) == kAgentPlayer) {
            ++players;
            fuzz_match::Check(m.player.Name == agent->GetName());
        }
        if (const auto* hunter = dynamic_cast<const CHunterInitData*>(agent->GetInitData()))
            fuzz_match::Check(hunter->Player.id == kClientId);
    }
    fuzz_match::Check(players <= 1);
}

}  // namespace

QR_FUZZ_TARGET(network_peer) {
    if (size < 1 || size > (1 << 18))
        return 0;
    PeerMatch& m = TheMatch();
    const bool host = (data[0] & 1) == 0;
    std::unique_ptr<CRemoteNetworkPeer> peer =
        CRemoteNetworkPeer::MakeDetached(host ? kClientId : kDecidingPeerId, host, m.player);
    fuzz_match::Check(peer != nullptr);
    size_t at = 1;
    while (at + 3 <= size) {
        const int queue = data[at] % kPeerQueueCount;
        const size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
        at += 3;
        if (length > size - at)
            break;
        const int answer = peer->HandleMessage(queue, data + at, static_cast<int>(length));
        fuzz_match::Check(answer == 0 || answer == 1);
        at += length;
        if (answer == 0)
            break;
    }
    CHunterEngine& controller = *m.e.controller;
    if (host)
        CheckClientsOwn(m);
    peer.reset();
    // One frame when the messages posted events or made agents: the real agents
    // handle them (a frame of the whole match costs, so only then).
    bool posted = false;
    for (const auto& [ref, agent] : controller.GetLocalPeer()->GetAgents())
        posted = posted || agent->GetEventCount() > 0 || !m.baseline.count(ref);
    if (posted) {
        controller.GetLocalPeer()->SetId(kDecidingPeerId);
        controller.SetPhase(ExitReason::kNone);
        controller.Update(1.0f / 30.0f);
    }
    Restore(m);
    return 0;
}

}  // namespace fuzz_network_peer

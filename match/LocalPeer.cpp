/*
 * Owns this peer's agents, keyed by object ref, and the remote peers it talks to, keyed by id. It
 * runs each network pass: incoming data is flushed, every agent is updated and its status offered
 * to the peers that should see it, then outgoing data is flushed. Agents and remote peers are
 * announced to each other as they come and go. Removals asked for during an agent update or a walk
 * over the peers are queued and carried out afterwards, and version counters on both maps tell the
 * pass when its cached lists are stale. The match controller is told when players come and go and
 * when the host is lost.
 */
#include "match/LocalPeer.h"

#include <algorithm>

#include "agents/Agent.h"
#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/MatchContext.h"
#include "match/StatusSnapshot.h"

namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The match controller's reaction to players coming and going and to a lost host.
void RefreshServerInfo() {
    // Does nothing when the context has no match controller.
    if (CHunterEngine* match = GetContextMatch())
        match->UpdateServerInfo();
}

// SetPhase keeps the first reason it gets, so a later call cannot replace one already recorded.
void EndMatchWith(ExitReason reason) {
    if (CHunterEngine* match = GetContextMatch())
        match->SetPhase(reason);
}

}  // namespace

CLocalPeer::CLocalPeer(int32_t id, int authority, int networked)
    : CPeer(id), m_authority(authority), m_networked(networked) {}

// Zeroed first so the removals below happen at once instead of being queued.
CLocalPeer::~CLocalPeer() {
    m_updating = 0;
    m_peerWalks = 0;
    RemoveAllAgents();
    // A peer's destructor closes it (its connection, its recording) and may reach
    // back into the map: take each out first.
    while (!m_remotePeers.empty()) {
        std::unique_ptr<CRemotePeer> peer = std::move(m_remotePeers.begin()->second);
        m_remotePeers.erase(m_remotePeers.begin());
        ++m_remotePeersVersion;
        peer.reset();
    }
}

// ---- agents

bool CLocalPeer::CreateLocalAgent(std::unique_ptr<CAgent> agent) {
    // The new agent takes this peer's id and the next free index. At most one local player, one
    // local hunter and one local spectator may exist; a second of any of these kinds returns false
    // before anything changes.
    if (!agent)
        return false;
    agent->SetRef(CObjectRef(GetId(), m_nextIndex));
    CAgent** cache = nullptr;
    switch (agent->GetType(-1)) {
        case kAgentPlayer:
            cache = &m_localPlayer;
            break;
        case kAgentHunter:
            cache = &m_localHunter;
            break;
        case kAgentSpectator:
            cache = &m_localSpectator;
            break;
        default:
            break;
    }
    if (cache && *cache)
        return false;
    // The status is filled before AddAgent, so the announcements to remote peers carry current
    // values.
    agent->FillStatus();
    CAgent* added = agent.get();
    if (!AddAgent(std::move(agent)))
        return false;
    // Cached only once the map holds it: a refused agent leaves nothing behind.
    if (cache && FindAgent(added->GetRef()) == added)
        *cache = added;
    return true;
}

// A duplicate ref, a second level agent or a second match agent is refused with 0.
int CLocalPeer::AddAgent(std::unique_ptr<CAgent> agent) {
    if (!agent)
        return 0;
    const CObjectRef ref = agent->GetRef();
    const int kind = agent->GetType(-1);
    // Every refusal comes before anything changes.
    if (m_agents.count(ref) != 0 || (kind == kAgentLevel && m_levelAgent) ||
        (kind == kAgentMatch && m_matchAgent))
        return 0;
    CAgent* added = agent.get();
    m_agents.emplace(ref, std::move(agent));
    ++m_agentsVersion;
    // The next index stays above any index already used under this peer's id. For example, adding
    // an agent with index 9 makes the next local agent index 10, so refs never collide.
    if (ref.id == GetId() && ref.index >= m_nextIndex)
        m_nextIndex = ref.index + 1;
    if (kind == kAgentPlayer) {
        ++m_playerCount;
        // Only the deciding side republishes its server record, which carries the player count.
        if (m_authority)
            RefreshServerInfo();
    } else if (kind == kAgentHunter) {
        ++m_hunterCount;
    } else if (kind == kAgentLevel) {
        m_levelAgent = added;
    } else if (kind == kAgentMatch) {
        m_matchAgent = added;
    }
    // Sensing is wired both ways between the new agent and every agent already held.
    for (auto& [otherRef, other] : m_agents) {
        if (other.get() == added)
            continue;
        added->SenseTargetAdd(other.get());
        other->SenseTargetAdd(added);
    }
    // Spectators are never announced to remote peers.
    if (added->IsSpectator())
        return 1;
    std::vector<int32_t> failed;
    for (int32_t id : PeersReached(*added))
        if (CRemotePeer* peer = FindRemotePeer(id); peer && !peer->AnnounceNewAgent(added))
            failed.push_back(id);
    // Peers whose announcement failed are removed after the loop, not while it runs.
    RemoveFailedPeers(failed);
    return 1;
}

void CLocalPeer::RemoveAgent(const CObjectRef& ref, int silent) {
    auto it = m_agents.find(ref);
    if (it == m_agents.end())
        return;
    // During an update pass the removal is only queued; UpdateAgents carries it out once the pass
    // is over.
    if (m_updating) {
        m_pendingRemovals.push_back(ref);
        return;
    }
    // Where the match is decided a player leaves with his hunters, who go first:
    // none hunts on without him, and every peer hears of them before of him.
    if (m_authority && it->second->GetType(-1) == kAgentPlayer) {
        // This call recurses once for each hunter, with the same silent flag.
        for (const CObjectRef& hunter : FindPlayersHunters(ref)) RemoveAgent(hunter, silent);
        // Removing a failed peer may have taken the player already.
        it = m_agents.find(ref);
        if (it == m_agents.end())
            return;
    }
    CAgent* agent = it->second.get();
    // Every other agent stops sensing this one before any announcement or count change.
    for (auto& [otherRef, other] : m_agents)
        if (other.get() != agent)
            other->SenseTargetRemove(agent);
    // A silent removal tells no remote peer.
    if (!silent && !agent->IsSpectator()) {
        std::vector<int32_t> failed;
        for (int32_t id : PeersReached(*agent))
            if (CRemotePeer* peer = FindRemotePeer(id); peer && !peer->AnnounceRemovedAgent(ref))
                failed.push_back(id);
        RemoveFailedPeers(failed);
        // Removing a failed peer may have taken this agent already.
        it = m_agents.find(ref);
        if (it == m_agents.end() || it->second.get() != agent)
            return;
    }
    const int kind = agent->GetType(-1);
    if (kind == kAgentPlayer) {
        --m_playerCount;
        if (m_authority)
            RefreshServerInfo();
    } else if (kind == kAgentHunter) {
        --m_hunterCount;
    }
    // Cached pointers are cleared so none of them points at the destroyed agent.
    for (CAgent** cache :
         {&m_localPlayer, &m_localHunter, &m_localSpectator, &m_levelAgent, &m_matchAgent})
        if (*cache == agent)
            *cache = nullptr;
    // Out of the map first: the agent's destructor may reach back into the peer.
    std::unique_ptr<CAgent> owned = std::move(it->second);
    ++m_agentsVersion;
    m_agents.erase(it);
    owned.reset();
}

// During a pass every agent is queued. Otherwise agents are taken one at a time from the front,
// because removing a player can also remove his hunters.
void CLocalPeer::RemoveAllAgents() {
    if (m_updating) {
        for (const auto& [ref, agent] : m_agents) m_pendingRemovals.push_back(ref);
        return;
    }
    while (!m_agents.empty()) RemoveAgent(m_agents.begin()->first);
}

// Scene agents are collected first, because each removal changes the map.
void CLocalPeer::RemoveTransientAgents() {
    std::vector<CObjectRef> scene;
    for (const auto& [ref, agent] : m_agents)
        if (agent->IsSceneAgent())
            scene.push_back(ref);
    for (const CObjectRef& ref : scene) RemoveAgent(ref);
}

CAgent* CLocalPeer::FindAgent(const CObjectRef& ref) const {
    auto it = m_agents.find(ref);
    return it == m_agents.end() ? nullptr : it->second.get();
}

// A hunter belongs to a player when its init data names that player's ref.
std::vector<CObjectRef> CLocalPeer::FindPlayersHunters(const CObjectRef& player) const {
    std::vector<CObjectRef> hunters;
    for (const auto& [ref, agent] : m_agents) {
        const auto* data = dynamic_cast<const CHunterInitData*>(agent->GetInitData());
        if (agent->GetType(2) == kAgentHunter && data && data->Player == player)
            hunters.push_back(ref);
    }
    return hunters;
}

// ---- remote peers

bool CLocalPeer::Reaches(const CAgent& agent, const CRemotePeer& peer) const {
    if (m_authority)
        return peer.GetId() != agent.GetRef().id;
    return agent.IsLocal() || peer.GetType(2) == kPeerRecording;
}

// Peers already queued for removal are skipped.
std::vector<int32_t> CLocalPeer::PeersReached(const CAgent& agent) const {
    std::vector<int32_t> ids;
    for (const auto& [id, peer] : m_remotePeers)
        if (!Contains(m_pendingPeerRemovals, id) && Reaches(agent, *peer))
            ids.push_back(id);
    return ids;
}

void CLocalPeer::RemoveFailedPeers(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) RemoveRemotePeer(id);
}

// A duplicate id is refused. The new peer is told of each non-spectator agent, and the first
// refusal takes it back out and returns false.
bool CLocalPeer::AddRemotePeer(std::unique_ptr<CRemotePeer> peer) {
    if (!peer)
        return false;
    const int32_t id = peer->GetId();
    if (m_remotePeers.count(id) != 0)
        return false;
    CRemotePeer* added = peer.get();
    m_remotePeers.emplace(id, std::move(peer));
    ++m_remotePeersVersion;
    for (auto& [ref, agent] : m_agents) {
        if (agent->IsSpectator() || added->AnnounceNewAgent(agent.get()))
            continue;
        // Refused: the peer is not kept (it owned no agent yet).
        std::unique_ptr<CRemotePeer> refused = std::move(m_remotePeers[id]);
        m_remotePeers.erase(id);
        ++m_remotePeersVersion;
        refused.reset();
        return false;
    }
    return true;
}

CRemotePeer* CLocalPeer::FindRemotePeer(int32_t id) const {
    auto it = m_remotePeers.find(id);
    return it == m_remotePeers.end() ? nullptr : it->second.get();
}

// During a walk over the peers the id is queued once and 1 is returned. Otherwise the peer leaves
// the map, then the agents under its id are removed, then the peer is destroyed.
int CLocalPeer::RemoveRemotePeer(int32_t id) {
    auto it = m_remotePeers.find(id);
    if (it == m_remotePeers.end())
        return 0;
    if (m_peerWalks > 0) {
        if (!Contains(m_pendingPeerRemovals, id))
            m_pendingPeerRemovals.push_back(id);
        return 1;
    }
    std::unique_ptr<CRemotePeer> peer = std::move(it->second);
    m_remotePeers.erase(it);
    ++m_remotePeersVersion;
    std::vector<CObjectRef> owned;
    for (const auto& [ref, agent] : m_agents)
        if (ref.id == id)
            owned.push_back(ref);
    for (const CObjectRef& ref : owned) RemoveAgent(ref);
    peer.reset();
    return 1;
}

void CLocalPeer::RemovePendingPeers() {
    std::vector<int32_t> pending;
    // Swapped out, so the queue is empty while the removals run.
    pending.swap(m_pendingPeerRemovals);
    for (int32_t id : pending) RemoveRemotePeer(id);
}

// ---- the network pass

void CLocalPeer::UpdateNetwork() {
    SetPing(-1);
    // A failed incoming flush ends the pass: no agent is updated and nothing is sent.
    if (!FlushIncoming()) {
        LogGameDebug("*** \"CLocalPeer::FlushIncoming\" error...");
        return;
    }
    UpdateAgents();
    if (!FlushOutgoing())
        LogGameDebug("*** \"CLocalPeer::FlushOutgoing\" error...");
}

void CLocalPeer::ListRemotePeers(std::vector<std::pair<int32_t, CRemotePeer*>>* list,
                                 uint64_t* listed) const {
    // The list is rebuilt only when the version or the size differs from the map.
    if (*listed == m_remotePeersVersion && list->size() == m_remotePeers.size())
        return;
    list->clear();
    for (const auto& [id, peer] : m_remotePeers) list->emplace_back(id, peer.get());
    *listed = m_remotePeersVersion;
}

void CLocalPeer::ListPassAgents() {
    // The agent list is rebuilt only when the agent map has changed since it was last listed.
    if (m_passListed == m_agentsVersion)
        return;
    m_passAgents.clear();
    for (const auto& [ref, agent] : m_agents) m_passAgents.emplace_back(ref, agent.get());
    m_passListed = m_agentsVersion;
}

// Every agent's status is offered to every remote peer: the agents and the peers
// are walked from lists, taken again from their maps only when an agent's update
// changed them (agents leave only once the pass is over).
void CLocalPeer::UpdateAgents() {
    m_pendingRemovals.clear();
    m_updating = 1;
    // Each peer's update pass starts before any agent update.
    for (auto& [id, peer] : m_remotePeers) peer->BeginUpdatePass(*this);
    std::vector<std::pair<int32_t, CRemotePeer*>> peers;
    // The complement of the current version makes the first ListRemotePeers call always rebuild
    // the list.
    uint64_t peersListed = ~m_remotePeersVersion;
    ListPassAgents();
    for (size_t i = 0; i < m_passAgents.size(); ++i) {
        const auto [ref, agent] = m_passAgents[i];
        if (i + 1 < m_passAgents.size())
            __builtin_prefetch(m_passAgents[i + 1].second);
        // Agents already queued for removal during this pass are not updated.
        if (std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), ref) !=
            m_pendingRemovals.end())
            continue;
        UpdateAgent(*agent, peers, &peersListed);
        if (m_passListed != m_agentsVersion) {
            // Walked on from the first agent after this one.
            ListPassAgents();
            const auto next = std::upper_bound(
                m_passAgents.begin(), m_passAgents.end(), ref,
                [](const CObjectRef& r, const auto& entry) { return r < entry.first; });
            // One less than the position found, because the loop increments i. If the current ref
            // now sits at position 3, upper_bound gives 4, i becomes 3, and the next agent updated
            // is at 4.
            i = static_cast<size_t>(next - m_passAgents.begin()) - 1;
        }
    }
    // Every peer there is now, those that came during the pass too.
    for (auto& [id, peer] : m_remotePeers) peer->EndUpdatePass();
    m_updating = 0;
    std::vector<CObjectRef> pending;
    pending.swap(m_pendingRemovals);
    // Queued agents are removed first, then queued peers.
    for (const CObjectRef& ref : pending) RemoveAgent(ref);
    RemovePendingPeers();
}

// Updates the agent and handles its messages. A non-spectator then fills its status and offers one
// snapshot to each eligible peer. The walk counter makes any peer removal during the offers wait
// in the queue. On the deciding side every peer is offered every agent.
void CLocalPeer::UpdateAgent(CAgent& agent, std::vector<std::pair<int32_t, CRemotePeer*>>& peers,
                             uint64_t* peersListed) {
    agent.Update();
    agent.HandleMessages();
    if (!agent.IsSpectator()) {
        agent.FillStatus();
        CStatusSnapshot snapshot(agent);
        ++m_peerWalks;
        ListRemotePeers(&peers, peersListed);
        agent.BeginStatusComparisons();
        for (auto& [id, peer] : peers)
            if (!Contains(m_pendingPeerRemovals, id) &&
                (agent.IsLocal() || m_authority || peer->GetType(2) == kPeerRecording))
                peer->CollectAgentUpdatesWith(&agent, snapshot);
        agent.EndStatusComparisons();
        --m_peerWalks;
    }
    // Events are cleared only after every peer has seen them.
    agent.ClearEvents();
}

// Connections the server object lost on its own take their peers with them.
void CLocalPeer::DropEngineConnections() {
    CEngineInterface* engine = GetEngineInterface();
    if (!engine)
        return;
    CServer* server = engine->GetNetworkServer();
    // Drains every connection the server reports as dropped, until it returns a negative id.
    for (int id = server->NextDroppedConnection(); id >= 0; id = server->NextDroppedConnection())
        RemoveRemotePeer(id);
}

// On a client, a failed network read ends the match as disconnected by the server; on the deciding
// side a failure is only logged. Peers are walked from a copy of the ids, and failed peers are
// removed after the walk.
bool CLocalPeer::FlushIncoming() {
    CEngineInterface* engine = GetEngineInterface();
    if (!m_authority) {
        CClient* client = engine ? engine->GetNetworkClient() : nullptr;
        if (client && client->IsConnected() && !client->UpdateIncomingNetworkData()) {
            EndMatchWith(ExitReason::kDisconnectedByServer);
            LogGameDebug("*** \"CClient::UpdateIncomingNetworkData\" error...");
            return false;
        }
    } else {
        CServer* server = engine ? engine->GetNetworkServer() : nullptr;
        if (server && !server->UpdateIncomingNetworkData())
            LogGameDebug("*** \"CServer::UpdateIncomingNetworkData\" error...");
        DropEngineConnections();
    }
    std::vector<int32_t> ids, failed;
    for (const auto& [id, peer] : m_remotePeers) ids.push_back(id);
    ++m_peerWalks;
    for (int32_t id : ids)
        if (CRemotePeer* peer = FindRemotePeer(id);
            peer && !Contains(m_pendingPeerRemovals, id) && !peer->FlushIncomingData())
            failed.push_back(id);
    --m_peerWalks;
    RemoveFailedPeers(failed);
    RemovePendingPeers();
    // If the failed peer has the deciding id, the match ends and the pass stops.
    if (Contains(failed, kDecidingPeerId)) {
        EndMatchWith(ExitReason::kDisconnectedByServer);
        return false;
    }
    return true;
}

// The remote peers write their data first; the network object then sends it. A client sends only
// while connected.
bool CLocalPeer::FlushOutgoing() {
    std::vector<int32_t> ids, failed;
    for (const auto& [id, peer] : m_remotePeers) ids.push_back(id);
    ++m_peerWalks;
    for (int32_t id : ids)
        if (CRemotePeer* peer = FindRemotePeer(id);
            peer && !Contains(m_pendingPeerRemovals, id) && !peer->FlushOutgoingData())
            failed.push_back(id);
    --m_peerWalks;
    RemoveFailedPeers(failed);
    RemovePendingPeers();
    CEngineInterface* engine = GetEngineInterface();
    if (!m_authority) {
        CClient* client = engine ? engine->GetNetworkClient() : nullptr;
        if (client && client->IsConnected() && !client->UpdateOutgoingNetworkData()) {
            LogGameDebug("*** \"CClient::UpdateOutgoingNetworkData\" error...");
            return false;
        }
    } else if (CServer* server = engine ? engine->GetNetworkServer() : nullptr;
               server && !server->UpdateOutgoingNetworkData()) {
        LogGameDebug("*** \"CServer::UpdateOutgoingNetworkData\" error...");
        return false;
    }
    return true;
}

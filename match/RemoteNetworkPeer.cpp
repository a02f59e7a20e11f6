// The network peer's life: its queues, the client's connection, the refusal
// timer, the close, relevance, and what it gathers and sends. Admission is in
// RemoteNetworkPeerAdmission.cpp, what arrives in RemoteNetworkPeerIncoming.cpp.
#include "match/RemoteNetworkPeer.h"

#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/StatusSnapshot.h"

namespace {

CEngineInterface* Engine() {
    CHunterEngine* match = GetContextMatch();
    return match ? match->Engine() : nullptr;
}

}  // namespace

CRemoteNetworkPeer::CRemoteNetworkPeer(int32_t id) : CRemotePeer(id) {}

CRemoteNetworkPeer::~CRemoteNetworkPeer() {
    Close();
}

const char* CRemoteNetworkPeer::GetAddress() const {
    return m_hasAddress ? m_address.c_str() : nullptr;
}

CPacketBuffer* CRemoteNetworkPeer::GetQueue(int index) const {
    return index >= 0 && index < kPeerQueueCount ? m_queues[index].get() : nullptr;
}

// ---- queues

int CRemoteNetworkPeer::CreateQueues() {
    CHunterEngine* match = GetContextMatch();
    CEngineInterface* engine = Engine();
    if (!match || !engine)
        return 0;
    for (int i = 0; i < kPeerQueueCount; ++i) {
        const uint32_t seed = PeerQueueSeed(i, match->GetGameTitle(), match->GetVersion());
        m_queues[i] = std::make_unique<CPacketBuffer>(PeerQueueFlag(i), seed);
        if (!m_queues[i]->Init())
            return 0;
        // Where the match is decided, a client's statuses come after the records
        // he sent before them: his copy does what he did in his order.
        m_queues[i]->SetWaitsForReliable(m_serverRole && i == kQueueStatuses);
        const int attached =
            m_serverRole ? engine->GetNetworkServer()->AttachQueue(GetId(), i, m_queues[i].get())
                         : engine->GetNetworkClient()->AttachQueue(i, m_queues[i].get());
        if (!attached)
            return 0;
    }
    m_started = 1;
    return 1;
}

// Detached first: the engine never calls a queue again once it is detached.
void CRemoteNetworkPeer::DestroyQueues() {
    CEngineInterface* engine = Engine();
    for (int i = 0; i < kPeerQueueCount; ++i) {
        if (!m_queues[i])
            continue;
        if (engine && m_serverRole)
            engine->GetNetworkServer()->AttachQueue(GetId(), i, nullptr);
        else if (engine)
            engine->GetNetworkClient()->AttachQueue(i, nullptr);
        m_queues[i].reset();
    }
    m_started = 0;
}

bool CRemoteNetworkPeer::InitClient(const CPlayerInitData& player) {
    m_serverRole = 0;
    m_joined = 0;
    m_playerInitData = std::make_unique<CPlayerInitData>(player);
    m_connecting = 1;
    const CHunterEngine* match = GetContextMatch();
    m_connectStartTime = match ? match->GetMatchClock() : 0.0;
    return true;
}

std::unique_ptr<CRemoteNetworkPeer> CRemoteNetworkPeer::MakeDetached(
    int32_t id, bool serverRole, const CPlayerInitData& player) {
    auto peer = std::make_unique<CRemoteNetworkPeer>(id);
    if (!serverRole && !peer->InitClient(player))
        return nullptr;
    for (int i = 0; i < kPeerQueueCount; ++i) {
        peer->m_queues[i] = std::make_unique<CPacketBuffer>(PeerQueueFlag(i), 0);
        if (!peer->m_queues[i]->Init())
            return nullptr;
    }
    peer->m_serverRole = serverRole ? 1 : 0;
    peer->m_joined = serverRole ? 1 : 0;
    if (serverRole)
        peer->m_acceptedName = player.Name;
    peer->m_connecting = 0;
    peer->m_started = 1;
    peer->m_maySend = 1;
    // Its close drops no connection and ends no match.
    peer->m_closed = true;
    return peer;
}

void CRemoteNetworkPeer::Close() {
    if (m_closed)
        return;
    m_closed = true;
    DestroyQueues();
    CHunterEngine* match = GetContextMatch();
    if (!m_serverRole && match)
        match->SetPhase(ExitReason::kDisconnectedByServer);
    m_outbox.Clear();
    m_remoteAgents.clear();
    m_refreshedThisFrame.clear();
    m_history.clear();
    m_waitingStatuses.Clear();
    if (m_serverRole)
        if (CEngineInterface* engine = Engine())
            engine->GetNetworkServer()->DropConnection(GetId());
    m_playerInitData.reset();
}

// ---- the connection

int CRemoteNetworkPeer::CheckConnection() {
    CHunterEngine* match = GetContextMatch();
    CEngineInterface* engine = Engine();
    if (!match || !engine)
        return 0;
    if (!m_serverRole) {
        CClient* client = engine->GetNetworkClient();
        if (!m_connecting)
            return client->IsConnected() ? 1 : 0;
        if (client->IsConnected()) {
            m_connecting = 0;
            if (!CreateQueues())
                return 0;
            if (CMatchEventListener* listener = match->GetEventListener())
                listener->OnConnectionEstablished();
            return 1;
        }
        if (match->GetMatchClock() - m_connectStartTime > kConnectTimeoutSeconds) {
            match->SetPhase(ExitReason::kConnectTimedOut);
            return 0;
        }
        return 1;
    }
    if (m_refuseTimer >= 0.0f) {
        m_refuseTimer -= match->GetFrameTime();
        if (m_refuseTimer <= 0.0f) {
            m_refuseTimer = 0.0f;
            return 0;
        }
    }
    return 1;
}

// The round trip of queue 0 is the connection's ping; nothing is built for a
// connection slower than kMaxSendLatency or one whose sending window is full.
void CRemoteNetworkPeer::ReadLatency() {
    CHunterEngine* match = GetContextMatch();
    CEngineInterface* engine = Engine();
    const double seconds = m_queues[kQueueConnection]->GetLatency();
    const double ms = std::round(seconds * 1000.0);
    const int latency = ms < INT_MAX && ms > INT_MIN ? static_cast<int>(ms) : INT_MAX;
    CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    if (!m_serverRole && peer)
        peer->SetPing(latency);
    m_maySend = 0;
    if (latency < kMaxSendLatency && engine)
        m_maySend = m_serverRole ? engine->GetNetworkServer()->ReadyToSend(GetId())
                                 : engine->GetNetworkClient()->ReadyToSend();
}

// ---- relevance

CAgent* CRemoteNetworkPeer::FindViewer() {
    const CLocalPeer* peer = m_passPeer;
    if (!peer) {
        const CHunterEngine* match = GetContextMatch();
        peer = match ? match->GetLocalPeer() : nullptr;
    }
    if (!peer)
        return nullptr;
    // Asked for every agent and frame: the answer stands until an agent comes or goes.
    if (m_viewer && peer == m_viewerPeer && peer->GetAgentsVersion() == m_viewerVersion)
        return m_viewer;
    m_viewer = FindViewerIn(*peer);
    m_viewerPeer = m_viewer ? peer : nullptr;
    m_viewerVersion = peer->GetAgentsVersion();
    return m_viewer;
}

CAgent* CRemoteNetworkPeer::FindViewerIn(const CLocalPeer& peer) {
    if (m_viewerRef.IsValid())
        if (CAgent* viewer = peer.FindAgent(m_viewerRef))
            return viewer;
    m_viewerRef.Reset();
    // The agents of this connection lie together in the map (ordered by id).
    const CLocalPeer::AgentMap& agents = peer.GetAgents();
    for (auto it = agents.lower_bound(CObjectRef(GetId(), INT_MIN));
         it != agents.end() && it->first.id == GetId(); ++it) {
        const int kind = it->second->GetType(-1);
        if (kind == kAgentHunter || kind == kAgentSpectator) {
            m_viewerRef = it->first;
            return it->second.get();
        }
    }
    return nullptr;
}

void CRemoteNetworkPeer::BeginUpdatePass(const CLocalPeer& local) {
    m_passPeer = &local;
    m_passLevel = LookAtLevel();
    m_passViewerStatus = nullptr;
    m_passViewerMovable = nullptr;
}

void CRemoteNetworkPeer::EndUpdatePass() {
    m_passPeer = nullptr;
    m_passViewerStatus = nullptr;
    m_passViewerMovable = nullptr;
}

const CMovableStatus* CRemoteNetworkPeer::PassViewerStatus() {
    CAgent* viewer = FindViewer();
    const CAgentStatus* status = viewer ? viewer->GetStatus() : nullptr;
    if (status != m_passViewerStatus) {
        m_passViewerStatus = status;
        m_passViewerMovable = status ? status->AsMovable() : nullptr;
    }
    return m_passViewerMovable;
}

// IsSphereInView, with what the pass keeps: asked for every agent and connection.
int CRemoteNetworkPeer::IsSphereRelevant(const vec3& centre, float radius) {
    if (!m_serverRole)
        return 1;
    if (!m_passPeer)
        return IsSphereInView(FindViewer(), centre, radius);
    const CMovableStatus* viewer = PassViewerStatus();
    if (!m_passLevel.levelStands || !viewer)
        return 0;
    return CheckTwoSpheresIntersect(viewer->Position, m_passLevel.viewDistance, centre, radius);
}

float CRemoteNetworkPeer::GetViewerDistance(const vec3& position) {
    return m_serverRole ? DistanceFromViewer(FindViewer(), position) : 0.0f;
}

// ---- gathering and sending

void CRemoteNetworkPeer::CollectAgentUpdates(CAgent* agent) {
    if (!agent)
        return;
    CStatusSnapshot snapshot(*agent);
    CollectAgentUpdatesWith(agent, snapshot);
}

void CRemoteNetworkPeer::CollectAgentUpdatesWith(CAgent* agent, CStatusSnapshot& snapshot) {
    if (!agent)
        return;
    // An agent that came from this connection is never sent back to it.
    if (m_joined && m_maySend && agent->GetRef().id != GetId() &&
        !m_outbox.AddChangedStatus(*agent, this, snapshot))
        m_gatherFailed = true;
    if (agent->GetEventCount() == 0)
        return;
    const bool copied = m_outbox.AddEvents(*agent, [this, agent](const CAgentEvent& e) {
        return agent->IsEventForPeer(this, e) != 0;
    });
    if (!copied)
        m_gatherFailed = true;
}

int CRemoteNetworkPeer::AnnounceNewAgent(CAgent* agent) {
    if (!agent || agent->GetType(-1) == kRemovedAgentKind)
        return 0;
    return m_outbox.AddNewAgent(*agent) ? 1 : 0;
}

int CRemoteNetworkPeer::AnnounceRemovedAgent(const CObjectRef& ref) {
    m_outbox.AddRemoval(ref);
    return 1;
}

int CRemoteNetworkPeer::FlushOutgoingData() {
    // A copy that could not be made leaves the other side out of step for good.
    if (m_gatherFailed) {
        LogGameDebug("*** FlushOutgoingData: an update could not be kept");
        return 0;
    }
    if (!m_joined || !m_started || !m_maySend)
        return 1;
    if (m_outbox.HasAgentContent() && !SendAgentMessages())
        return 0;
    if (m_outbox.HasStatuses() && !SendStatusMessages())
        return 0;
    return 1;
}

// The block messages are written in: one for every connection of the thread,
// made on the first send and never cleared. A message is written in full and
// handed to its queue, which copies it, before the next one begins, so nothing
// in the block outlives a send; the connections of a frame then write their
// messages into the same few cache lines instead of a cold block each.
uint8_t* CRemoteNetworkPeer::SendBuffer() {
    thread_local const std::unique_ptr<uint8_t[]> block(new (std::nothrow)
                                                            uint8_t[kMaxPeerMessage]);
    return block.get();
}

int CRemoteNetworkPeer::SendAgentMessages() {
    uint8_t* buffer = SendBuffer();
    CPacketBuffer* queue = m_queues[kQueueAgents].get();
    if (!buffer || !queue) {
        m_outbox.ClearAgents();
        return 0;
    }
    CAgentMessageWriter writer(buffer, kMaxPeerMessage, [queue](const uint8_t* bytes, int length) {
        return queue->PushOutgoing(bytes, length) == 1;
    });
    return m_outbox.WriteAgents(writer) ? 1 : 0;
}

int CRemoteNetworkPeer::SendStatusMessages() {
    uint8_t* buffer = SendBuffer();
    CPacketBuffer* queue = m_queues[kQueueStatuses].get();
    if (!buffer || !queue) {
        m_outbox.ClearStatuses();
        return 0;
    }
    CStatusMessageWriter writer(buffer, kMaxPeerMessage, [queue](const uint8_t* bytes, int length) {
        return queue->PushOutgoing(bytes, length) == 1;
    });
    return m_outbox.WriteStatuses(writer) ? 1 : 0;
}

// What arrives on a network connection: the messages of the three queues read
// in the order they were sent, each check of a message with its number, the status history of
// the mirrored agents and their smoothing.
#include <algorithm>
#include <memory>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "agents/PlaceScreen.h"
#include "agents/WorldScreen.h"
#include "common/Packing.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/AgentFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"

namespace bad = bad_packet;

namespace {

CLocalPeer* LocalPeer() {
    const CHunterEngine* match = GetContextMatch();
    return match ? match->GetLocalPeer() : nullptr;
}

std::unique_ptr<CAgent> MakeAgent(int kind) {
    const CHunterEngine* match = GetContextMatch();
    return match ? match->MakeAgent(kind) : CreateAgent(kind);
}

// A record through its own Read (the classes answer by their most derived class).
bool ReadRecord(CUnpacker& s, CSerializable& record) {
    return s.Ok() && s.Step(record.Read(s.Cursor(), s.Room()));
}

}  // namespace

int CRemoteNetworkPeer::BadPacket(int number) {
    if (CLog* log = GetGameLog())
        log->Debug("*** BadPacket #%d", number);
    if (!m_serverRole)
        if (CHunterEngine* match = GetContextMatch())
            match->SetPhase(ExitReason::kBadPacket);
    return 0;
}

void CRemoteNetworkPeer::LogRefusal(const char* what) {
    if (!m_refusalsLogged.insert(what).second)
        return;
    if (CLog* log = GetGameLog())
        log->Normal("*** Refused %s from peer #%d.", what, static_cast<int>(GetId()));
}

void CRemoteNetworkPeer::ForgetRemoteAgent(const CObjectRef& ref) {
    if (ref == m_playerRef)
        m_playerRef = CObjectRef();
    m_remoteAgents.erase(ref);
    m_refreshedThisFrame.erase(ref);
    m_history.erase(ref);
    m_waitingStatuses.Forget(ref);
    m_hunterItems.erase(ref);
}

int CRemoteNetworkPeer::FlushIncomingData() {
    if (!CheckConnection()) {
        LogGameDebug("*** FlushIncomingData error #5");
        return 0;
    }
    if (!m_started)
        return 1;
    ReadLatency();
    m_refreshedThisFrame.clear();
    const int read = ReadMessages();
    if (read <= 0)
        return read == 0 ? 0 : 1;
    for (auto& queue : m_queues) queue->FreeIncoming();
    SmoothRemoteAgents();
    for (auto& queue : m_queues) {
        if (queue->GetError()) {
            LogGameDebug("*** FlushIncomingData error #1");
            return 0;
        }
    }
    return 1;
}

// The connection's messages first (a client's accept or refusal), then the
// agents' and statuses' in the order the other side sent them (MessageOrder). 1
// when all were read, 0 on a failure, -1 when the client is not (or no longer)
// joined: on a client the agents and statuses that came early wait for the
// accept, a refused connection's are never read.
int CRemoteNetworkPeer::ReadMessages() {
    CPacketBuffer& connection = *m_queues[kQueueConnection];
    for (int i = 0; !m_serverRole && i < connection.Count(); ++i) {
        int length = 0;
        const uint8_t* bytes = connection.Take(i, &length);
        if (!HandleConnectionMessage(bytes, length)) {
            LogGameDebug("*** FlushIncomingData error #4");
            return 0;
        }
    }
    if (!m_joined) {
        connection.FreeIncoming();
        if (m_serverRole) {
            m_queues[kQueueAgents]->FreeIncoming();
            m_queues[kQueueStatuses]->FreeIncoming();
        }
        return -1;
    }
    ReleaseWaitingStatuses();
    for (const auto& [queue, i] : MessageOrder()) {
        CPacketBuffer& from = *m_queues[queue];
        int length = 0;
        const uint8_t* bytes = from.Take(i, &length);
        m_reading = from.StampOf(i);
        const bool agents = queue == kQueueAgents;
        if (!(agents ? HandleAgentMessage(bytes, length) : HandleStatusMessage(bytes, length))) {
            LogGameDebug(agents ? "*** FlushIncomingData error #3"
                                : "*** FlushIncomingData error #2");
            m_reading = CTransmissionStamp();
            return 0;
        }
    }
    m_reading = CTransmissionStamp();
    return 1;
}

std::vector<std::pair<int, int>> CRemoteNetworkPeer::MessageOrder() const {
    return MessageOrderOf(*m_queues[kQueueAgents], *m_queues[kQueueStatuses]);
}

std::vector<std::pair<int, int>> CRemoteNetworkPeer::MessageOrderOf(
    const CPacketBuffer& agents, const CPacketBuffer& statuses) {
    auto queueOf = [&](int queue) -> const CPacketBuffer& {
        return queue == kQueueAgents ? agents : statuses;
    };
    std::vector<std::pair<int, int>> order;
    bool stamped = true;
    for (int i = 0; i < agents.Count() || i < statuses.Count(); ++i)
        for (const int queue : {kQueueAgents, kQueueStatuses})
            if (i < queueOf(queue).Count()) {
                order.emplace_back(queue, i);
                stamped = stamped && queueOf(queue).StampOf(i).IsStamped();
            }
    if (!stamped)
        return order;
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        const CTransmissionStamp sa = queueOf(a.first).StampOf(a.second);
        const CTransmissionStamp sb = queueOf(b.first).StampOf(b.second);
        if (sa.sequence != sb.sequence)
            return sa.IsBefore(sb);
        if (a.first != b.first)
            return a.first == kQueueAgents;
        return a.second < b.second;
    });
    return order;
}

void CRemoteNetworkPeer::ReleaseWaitingStatuses() {
    CLocalPeer* peer = LocalPeer();
    if (!peer)
        return;
    m_waitingStatuses.Release([peer](const CObjectRef& ref) { return peer->FindAgent(ref); },
                              [this](CAgent& agent, const CAgentStatus& status) {
                                  KeepStatus(agent, status);
                                  m_refreshedThisFrame.insert(agent.GetRef());
                              });
}

int CRemoteNetworkPeer::HandleMessage(int queue, const uint8_t* bytes, int length) {
    switch (queue) {
        case kQueueConnection:
            return m_serverRole ? BadPacket(bad::kConnectionEmpty)
                                : HandleConnectionMessage(bytes, length);
        case kQueueAgents:
            return HandleAgentMessage(bytes, length);
        case kQueueStatuses:
            return HandleStatusMessage(bytes, length);
        default:
            return 0;
    }
}

// ---- queue 0

int CRemoteNetworkPeer::HandleConnectionMessage(const uint8_t* bytes, int length) {
    CHunterEngine* match = GetContextMatch();
    CLocalPeer* peer = LocalPeer();
    ConnectionMessage message;
    if (const int failed = message.Read(bytes, length, m_joined != 0))
        return BadPacket(failed);
    if (!match || !peer)
        return BadPacket(bad::kPlayerNotMade);
    if (message.type == ConnectionMessage::kRefuse) {
        match->SetPhase(static_cast<ExitReason>(message.reason));  // read within 0..18
        m_joined = 0;
        return 1;
    }
    peer->SetId(message.connectionId);
    std::unique_ptr<CAgent> player = MakeAgent(kAgentPlayer);
    if (!player || !IsAgentOfKind(*player, kAgentPlayer) || !m_playerInitData)
        return BadPacket(bad::kPlayerNotMade);
    CPlayerInitData data(*m_playerInitData);
    data.Name = message.playerName;
    if (!player->Init(&data, 1)) {
        player.reset();
        if (CLog* log = GetGameLog())
            log->Error("%s", "*** Error while calling \"CPlayerAgent::Init\"!!!");
        return BadPacket(bad::kPlayerInitFailed);
    }
    if (!peer->CreateLocalAgent(std::move(player)))
        return BadPacket(bad::kPlayerNotRegistered);
    m_playerInitData.reset();
    m_joined = 1;
    if (CMatchEventListener* listener = match->GetEventListener())
        listener->OnMatchStarted();
    return 1;
}

// ---- queue 1

int CRemoteNetworkPeer::HandleAgentMessage(const uint8_t* bytes, int length) {
    if (!bytes || length <= 0)
        return BadPacket(bad::kAgentEmpty);
    CUnpacker s(bytes, length);
    if (!ReadAgentEntries(s) || !ReadEventGroups(s))
        return 0;
    return s.Room() == 0 ? 1 : BadPacket(bad::kAgentLeftOver);
}

int CRemoteNetworkPeer::ReadAgentEntries(CUnpacker& s) {
    uint32_t count = 0;
    if (!s.U16(count))
        return BadPacket(bad::kAgentCountUnreadable);
    for (uint32_t n = 0; n < count; ++n)
        if (!ReadAgentEntry(s))
            return 0;
    return 1;
}

int CRemoteNetworkPeer::ReadAgentEntry(CUnpacker& s) {
    CObjectRef ref;
    if (!s.Ref(ref))
        return BadPacket(bad::kEntryRefUnreadable);
    if (m_serverRole && ref.id != GetId())
        return BadPacket(bad::kEntryRefForeign);
    int32_t kind = 0;
    if (!s.U8(kind))
        return BadPacket(bad::kEntryKindUnreadable);
    if (kind != kRemovedAgentKind)
        return ReadNewAgent(s, ref, kind);
    RemoveOthersAgent(ref);
    return 1;
}

int CRemoteNetworkPeer::ReadNewAgent(CUnpacker& s, const CObjectRef& ref, int kind) {
    CLocalPeer* peer = LocalPeer();
    if (!peer || peer->FindAgent(ref))
        return BadPacket(bad::kEntryAgentExists);
    std::unique_ptr<CSerializable> record = CreateAgentResource(kind);
    if (!record)
        return BadPacket(bad::kEntryNoRecord);
    if (!ReadRecord(s, *record))
        return BadPacket(bad::kEntryRecordUnreadable);
    // A place outside the level, or an angle beyond its range, is a bad value like
    // any other.
    if (const char* why = CreationRefusal(*record)) {
        LogRefusal(why);
        return BadPacket(bad::kEntryRecordUnreadable);
    }
    // A client makes its player, hunter and spectator; a level, a match or an
    // animal of a client's would stand beside the host's own.
    if (m_serverRole && !IsClientAgentKind(kind))
        return BadPacket(bad::kEntryKindNotClients);
    std::unique_ptr<CAgent> agent = MakeAgent(kind);
    if (!agent)
        return BadPacket(bad::kEntryNoAgent);
    if (!IsAgentOfKind(*agent, kind))
        return BadPacket(bad::kEntryKindMismatch);
    if (m_serverRole && !TakeClientsAgent(kind, *record))
        return BadPacket(bad::kEntryNotClientsOwn);
    CClientHunterItems items = ScreenHunterItems(*record);
    agent->SetRef(ref);
    if (!agent->Init(record.get(), 0)) {
        agent.reset();
        if (kind != kAgentLevel)
            return BadPacket(bad::kEntryInitFailed);
        LogGameDebug("*** Not existing level / BadPacket #22");
        if (!m_serverRole)
            if (CHunterEngine* match = GetContextMatch())
                match->SetPhase(ExitReason::kMapNotFound);
        return 0;
    }
    // Where it starts is held to where the agent can be: the level's vehicles
    // anywhere on their routes, a hunter within the walls.
    if (const char* why = NewAgentRefusal(*agent)) {
        LogRefusal(why);
        return BadPacket(bad::kEntryRecordUnreadable);
    }
    record.reset();
    ForgetRemoteAgent(ref);
    CarryClientsHunter(*agent);
    if (!items.KeepsAll())
        m_hunterItems.emplace(ref, std::move(items));
    // The status that came with it is taken before the agent joins the peer, which
    // makes it known to the other peers: they, and this side, first see it where
    // it is, not where its creation left it (a joining hunter at the level's
    // middle).
    if (!ReadEntryStatus(s, *agent)) {
        ForgetRemoteAgent(ref);
        return 0;
    }
    if (!peer->AddAgent(std::move(agent)) || !peer->FindAgent(ref)) {
        ForgetRemoteAgent(ref);
        return BadPacket(bad::kEntryNotAdded);
    }
    m_remoteAgents.insert(ref);
    m_refreshedThisFrame.insert(ref);  // shown where its entry put it
    if (m_serverRole && kind == kAgentPlayer)
        m_playerRef = ref;
    return 1;
}

// A client speaks only for itself: one player, under the name the host gave it at
// its join (the duplicate-name rule holds only so), with no score of its own
// making (the host keeps the scores), and hunters of that player alone (a hunter's
// player is whom a kick for shooting people reaches, and whose name its deeds
// carry), one standing at a time (TakeClientsHunter).
bool CRemoteNetworkPeer::TakeClientsAgent(int kind, CSerializable& record) {
    CLocalPeer* peer = LocalPeer();
    const bool hasPlayer = m_playerRef.IsValid() && peer && peer->FindAgent(m_playerRef);
    if (auto* player = dynamic_cast<CPlayerInitData*>(&record); player && kind == kAgentPlayer) {
        if (hasPlayer) {
            LogRefusal("a second player");
            return false;
        }
        if (player->Name != m_acceptedName) {
            LogRefusal("a player name other than the one given at the join");
            player->Name = m_acceptedName;
        }
        if (player->HasScore && !(player->Score == PlayerScore()))
            LogRefusal("a new player's score");
        player->HasScore = false;
        return true;
    }
    if (auto* hunter = dynamic_cast<CHunterInitData*>(&record)) {
        if (!hasPlayer || hunter->Player != m_playerRef) {
            LogRefusal("a hunter of another player");
            return false;
        }
        return TakeClientsHunter(*hunter);
    }
    return true;
}

int CRemoteNetworkPeer::ReadEntryStatus(CUnpacker& s, CAgent& agent) {
    int32_t hasStatus = 0;
    if (!s.U8(hasStatus) || hasStatus > 1)
        return BadPacket(bad::kEntryStatusFlagUnreadable);
    if (hasStatus == 0)
        return 1;
    std::unique_ptr<CAgentStatus> status = CreateAgentStatus(agent.GetType(-1));
    if (!status)
        return BadPacket(bad::kEntryNoStatus);
    if (!ReadRecord(s, *status))
        return BadPacket(bad::kEntryStatusUnreadable);
    if (const char* why = AgentStatusRefusal(agent, *status)) {
        LogRefusal(why);
        return BadPacket(bad::kEntryStatusUnreadable);
    }
    TakeHunterStatus(agent.GetRef(), *status);
    if (m_serverRole)
        agent.HoldPeerStatus(*status);
    agent.SetStatus(*status);
    return 1;
}

int CRemoteNetworkPeer::ReadEventGroups(CUnpacker& s) {
    uint32_t count = 0;
    if (!s.U16(count))
        return BadPacket(bad::kGroupCountUnreadable);
    for (uint32_t n = 0; n < count; ++n)
        if (!ReadEventGroup(s))
            return 0;
    return 1;
}

int CRemoteNetworkPeer::ReadEventGroup(CUnpacker& s) {
    CObjectRef ref;
    if (!s.Ref(ref))
        return BadPacket(bad::kGroupRefUnreadable);
    if (m_serverRole && ref.id != GetId())
        return BadPacket(bad::kGroupRefForeign);
    int32_t kind = 0;
    if (!s.U8(kind))
        return BadPacket(bad::kGroupKindUnreadable);
    if (kind >= kRemovedAgentKind)
        return BadPacket(bad::kGroupKindInvalid);
    int32_t count = 0;
    if (!s.U8(count))
        return BadPacket(bad::kGroupEventCountUnreadable);
    if (count == 0)
        return BadPacket(bad::kGroupEmpty);
    CLocalPeer* peer = LocalPeer();
    CAgent* agent = peer ? peer->FindAgent(ref) : nullptr;
    if (agent && !IsAgentOfKind(*agent, kind))
        return BadPacket(bad::kGroupKindMismatch);
    for (int32_t n = 0; n < count; ++n) {
        std::unique_ptr<CAgentEvent> event = CreateAgentEvent(kind);
        if (!event)
            return BadPacket(bad::kEventNoRecord);
        if (!ReadRecord(s, *event))
            return BadPacket(bad::kEventUnreadable);
        // A client speaks only for its own agents: its events carry its id. Kill
        // records and shot reports are the host's own: it makes them from its own
        // kill decisions (the animals die on the host, which tells the shooter), so
        // one from a client is never taken (nor passed on to the other clients).
        if (m_serverRole) {
            event->SenderId = GetId();
            const auto* hunterRecord = dynamic_cast<const EventStatusRecord*>(event.get());
            if (hunterRecord && hunterRecord->Kind == EventStatusRecord::kKillReported) {
                LogRefusal("a kill record");
                continue;
            }
            if (hunterRecord && hunterRecord->Kind == EventStatusRecord::kShotReported) {
                LogRefusal("a shot report");
                continue;
            }
        }
        if (!TakeHunterRecord(ref, *event))
            continue;
        event->Sent = m_reading;
        if (agent)
            agent->PostEvent(std::move(event));
    }
    return 1;
}

// ---- queue 2

int CRemoteNetworkPeer::HandleStatusMessage(const uint8_t* bytes, int length) {
    if (!bytes || length <= 0)
        return BadPacket(bad::kStatusEmpty);
    CUnpacker s(bytes, length);
    uint32_t count = 0;
    if (!s.U16(count))
        return BadPacket(bad::kStatusCountUnreadable);
    for (uint32_t n = 0; n < count; ++n) {
        bool skipRest = false;
        if (!ReadStatus(s, &skipRest))
            return 0;
        if (skipRest)
            return 1;
    }
    return s.Room() == 0 ? 1 : BadPacket(bad::kStatusLeftOver);
}

// A status for an agent this side does not hold ends the message: the size of
// what follows is known only from the agent's kind.
int CRemoteNetworkPeer::ReadStatus(CUnpacker& s, bool* skipRest) {
    CObjectRef ref;
    if (!s.Ref(ref))
        return BadPacket(bad::kStatusRefUnreadable);
    CLocalPeer* peer = LocalPeer();
    CAgent* agent = peer ? peer->FindAgent(ref) : nullptr;
    if (!agent) {
        *skipRest = true;
        return 1;
    }
    if (m_serverRole && ref.id != GetId())
        return BadPacket(bad::kStatusRefForeign);
    std::unique_ptr<CAgentStatus> status = CreateAgentStatus(agent->GetType(-1));
    if (!status)
        return BadPacket(bad::kStatusNoRecord);
    if (!ReadRecord(s, *status))
        return BadPacket(bad::kStatusUnreadable);
    // A place is held to where the agent can be: the level's own trains and cars
    // run their whole routes, past the walls.
    if (const char* why = AgentStatusRefusal(*agent, *status)) {
        LogRefusal(why);
        return BadPacket(bad::kStatusUnreadable);
    }
    TakeHunterStatus(ref, *status);
    // What this side decides is never overwritten from outside.
    if (agent->IsLocal())
        return 1;
    if (m_serverRole) {
        agent->HoldPeerStatus(*status, m_reading);
        // A status sent after a record still to be handled waits for it, and one
        // sent after a waiting status waits behind it.
        if (agent->PeerStatusWaitsFor(m_reading) != 0 || m_waitingStatuses.HasWaiting(ref)) {
            m_waitingStatuses.Keep(ref, *status, m_reading);
            return 1;
        }
    }
    KeepStatus(*agent, *status);
    m_refreshedThisFrame.insert(ref);
    return 1;
}

// The newest received status becomes the one before; the status before that goes.
// Its record, when of the status's class, takes the new status: an agent's
// statuses come every frame, and each would otherwise cost a new record.
void CRemoteNetworkPeer::KeepStatus(CAgent& agent, const CAgentStatus& status) {
    auto it = m_history.find(agent.GetRef());
    if (it != m_history.end() && it->second.older && it->second.older->CopyFrom(status)) {
        std::swap(it->second.older, it->second.newest);
        it->second.predictedUntil = status.Time + PredictionSeconds();
    } else if (std::unique_ptr<CAgentStatus> copy = status.CloneStatus()) {
        History& history = it != m_history.end() ? it->second : m_history[agent.GetRef()];
        history.older = std::move(history.newest);
        history.newest = std::move(copy);
        history.predictedUntil = status.Time + PredictionSeconds();
    }
    agent.SetStatus(status);
}

double CRemoteNetworkPeer::PredictionSeconds() const {
    const CPacketBuffer* connection = m_queues[kQueueConnection].get();
    const double trip = connection ? connection->GetLatency() : 0.0;
    return kStatusGapSeconds + std::clamp(trip, 0.0, kMaxSendLatency / 1000.0);
}

// Agents without a status this frame are shown as predicted from their last two,
// up to PredictionSeconds past the newest (as the link was when it came); from then
// on where that left them.
void CRemoteNetworkPeer::SmoothRemoteAgents() {
    const CHunterEngine* match = GetContextMatch();
    CLocalPeer* peer = LocalPeer();
    if (!match || !peer)
        return;
    const double now = match->GetGameTime();
    for (const CObjectRef& ref : m_remoteAgents) {
        if (m_refreshedThisFrame.count(ref))
            continue;
        CAgent* agent = peer->FindAgent(ref);
        auto it = m_history.find(ref);
        if (!agent || !agent->GetStatus() || it == m_history.end() || !it->second.newest ||
            !it->second.older)
            continue;
        const CAgentStatus& newest = *it->second.newest;
        const CAgentStatus& older = *it->second.older;
        std::unique_ptr<CAgentStatus> shown = newest.CloneStatus();
        if (!shown)
            continue;
        shown->Extrapolate(older, newest, std::min(now, it->second.predictedUntil));
        agent->SetStatus(*shown);
    }
}

const CAgentStatus* CRemoteNetworkPeer::GetNewestStatus(const CObjectRef& ref) const {
    auto it = m_history.find(ref);
    return it == m_history.end() ? nullptr : it->second.newest.get();
}

double CRemoteNetworkPeer::GetPredictedUntil(const CObjectRef& ref) const {
    auto it = m_history.find(ref);
    return it == m_history.end() ? 0.0 : it->second.predictedUntil;
}

const CAgentStatus* CRemoteNetworkPeer::GetOlderStatus(const CObjectRef& ref) const {
    auto it = m_history.find(ref);
    return it == m_history.end() ? nullptr : it->second.older.get();
}

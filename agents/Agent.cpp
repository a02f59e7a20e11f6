/*
 * Keeps the state every agent shares: its own creation data, its status record, a queue of
 * outgoing events, and a cache of the last status comparison. Statuses from elsewhere are taken by
 * copy, and queued events are owned until ClearEvents. HasStatusChanged reuses its last Equals
 * answer between BeginStatusComparisons and EndStatusComparisons.
 */
#include "agents/Agent.h"

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/PeerView.h"
#include "common/Random.h"

CAgent::CAgent(CLocalPeer* peer) : m_peer(peer) {}

CAgent::~CAgent() {
    // Qualified, so only the base Done runs here, whatever the dynamic type was.
    CAgent::Done();
    ClearEvents();
}

void CAgent::SetStatus(const CAgentStatus& status) {
    if (m_status.get() == &status)
        return;
    // A record of the same class takes the status in place.
    if (m_status && m_status->CopyFrom(status))
        return;
    // A failed clone leaves the old record in place instead of dropping the status.
    if (std::unique_ptr<CAgentStatus> copy = status.CloneStatus())
        m_status = std::move(copy);
}

void CAgent::SetOwnStatus(std::unique_ptr<CAgentStatus> status) {
    m_status = std::move(status);
}

const CAgentEvent* CAgent::GetEvent(int i) const {
    if (i < 0 || i >= GetEventCount())
        return nullptr;
    return m_events[static_cast<size_t>(i)].get();
}

void CAgent::PostEvent(std::unique_ptr<CAgentEvent> event) {
    if (event)
        m_events.push_back(std::move(event));
}

void CAgent::ClearEvents() {
    for (auto& event : m_events)
        event.reset();
    m_events.clear();
}

const char* CAgent::GetName() const {
    // Falls back to an empty string, so callers never get null.
    const char* name = GetAgentKindName(GetType(-1));
    return name ? name : "";
}

int CAgent::Init(const CSerializable* initData, int isLocal) {
    m_isLocal = isLocal;
    m_initData = initData ? initData->Clone() : nullptr;
    // Answers 0 for a null initData even though IsLocal is already set.
    return m_initData ? 1 : 0;
}

void CAgent::Done() {
    m_initData.reset();
    m_status.reset();
}

void CAgent::BeginStatusComparisons() {
    m_comparing = true;
    ++m_comparisonRun;
    m_comparedWith = nullptr;
}

void CAgent::EndStatusComparisons() {
    m_comparing = false;
    m_comparedWith = nullptr;
}

int CAgent::HasStatusChanged(CPeerView* peer, const CAgentStatus* previous) {
    if (!m_status)
        return 0;  // nothing to send
    if (!previous)
        return 1;
    // Outside a run the cache is never kept, so Equals runs on every call. Inside a run, with
    // records P, P, Q in a row, the first P calls Equals and remembers P, the second P reuses that
    // answer, and Q calls Equals again.
    if (!m_comparing || previous != m_comparedWith) {
        m_comparedEqual = m_status->Equals(*previous) != 0;
        m_comparedWith = m_comparing ? previous : nullptr;
    }
    if (!m_comparedEqual)
        return 1;
    // An unchanged status goes now and then anyway, drawn from the peer's own
    // generator: sending must not move the match's.
    CRandom* own = peer ? peer->GetPeerRandom() : nullptr;
    return (own ? *own : GetGlobalRandom()).NextBit();
}

int CAgent::IsEventForPeer(const CPeerView* peer, const CAgentEvent& event) const {
    // A null peer gets every event.
    return peer && event.SenderId == peer->GetPeerId() ? 0 : 1;
}

#pragma once
// CPeerOutbox: what a remote peer has gathered for the other side since it last
// sent: the agents to create there (with copies of their creation data and
// status) and the agents removed, in the order they came; each agent's events,
// one group per agent in the order the agents first had events; the statuses
// that changed (in reference order); and, per agent, a copy of the status last sent, which the agent
// compares its status with (CAgent::HasStatusChanged).
//
// The network peer (match/RemoteNetworkPeer.h) writes its queue-1 and queue-2
// messages from it; the copies are its own, so the agents may change or go
// meanwhile.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/Serializable.h"
#include "match/SentStatus.h"

class CAgent;
class CAgentEvent;
class CAgentMessageWriter;
class CAgentStatus;
class CPeerView;
class CStatusMessageWriter;
class CStatusSnapshot;

class CPeerOutbox {
public:
    struct NewAgent {
        CObjectRef ref;
        int32_t kind = 0;  // 0..14, or kRemovedAgentKind for a removal
        std::unique_ptr<CSerializable> data;
        CSentStatus status;
    };
    struct EventGroup {
        CObjectRef ref;
        int32_t kind = 0;
        std::vector<std::unique_ptr<CAgentEvent>> events;
    };
    // A status waiting to be sent and the copy kept as the one last sent are one
    // copy, shared: neither is changed once made. Each holds it, so an entry is
    // two words: a frame writes one for nearly every agent and connection. The
    // copy's bytes (CSentStatus::Encoded, encoded once for every connection by
    // CStatusMessageWriter::Encode) are what its message holds; empty, the message
    // writes the status itself.
    struct PendingStatus {
        CObjectRef ref;
        CSentStatus status;
    };

    CPeerOutbox();
    ~CPeerOutbox();
    CPeerOutbox(const CPeerOutbox&) = delete;
    CPeerOutbox& operator=(const CPeerOutbox&) = delete;

    // The agent, to be created on the other side: copies of its creation data as
    // it stands now (FillInitData) and of its status, which also becomes the last
    // sent. False when it has no creation data or a copy cannot be made.
    bool AddNewAgent(CAgent& agent);
    // An agent that left: its removal entry. Its gathered events and status go,
    // since they would reach nothing.
    void AddRemoval(const CObjectRef& ref);
    // Copies of the agent's queued events that `wanted` accepts, appended to the
    // agent's group (made with the agent's kind when missing). False when a copy
    // cannot be made.
    bool AddEvents(const CAgent& agent, const std::function<bool(const CAgentEvent&)>& wanted);
    // A copy of the agent's status when the agent says it changed for this view
    // since the last sent one; the copy (the snapshot's, which other outboxes may
    // share) also becomes the last sent. False when a copy cannot be made.
    bool AddChangedStatus(CAgent& agent, CPeerView* view, CStatusSnapshot& snapshot);

    bool HasAgentContent() const { return !m_newAgents.empty() || !m_groups.empty(); }
    bool HasStatuses() const { return !m_statuses.empty(); }
    // Every entry, then every group; then forgets them. False when the writer
    // failed (what was gathered is forgotten all the same).
    bool WriteAgents(CAgentMessageWriter& writer);
    bool WriteStatuses(CStatusMessageWriter& writer);
    void ClearAgents();
    void ClearStatuses();
    // Everything, the last sent statuses included.
    void Clear();

    const CAgentStatus* LastSent(const CObjectRef& ref) const;
    const std::vector<NewAgent>& NewAgents() const { return m_newAgents; }
    const std::vector<EventGroup>& Groups() const { return m_groups; }
    const std::vector<PendingStatus>& Statuses() const { return m_statuses; }
    // Bytes the next queue-1 and queue-2 messages are expected to take.
    int64_t AgentBytes() const { return m_agentBytes; }
    int64_t StatusBytes() const { return m_statusBytes; }

private:
    struct LastSentStatus {
        CObjectRef ref;
        CSentStatus status;
    };
    std::vector<PendingStatus>::iterator FindPending(const CObjectRef& ref);
    // The entry of ref, or where it belongs. The usual case (the entry at the hint)
    // is answered inline, the rest by FindLastSentFrom.
    std::vector<LastSentStatus>::iterator FindLastSent(const CObjectRef& ref) {
        const size_t at = m_lastSentHint;
        if (at < m_lastSent.size() && m_lastSent[at].ref == ref) {
            m_lastSentHint = at + 1;
            return m_lastSent.begin() + static_cast<std::ptrdiff_t>(at);
        }
        return FindLastSentFrom(ref);
    }
    std::vector<LastSentStatus>::iterator FindLastSentFrom(const CObjectRef& ref);

    std::vector<NewAgent> m_newAgents;
    std::vector<EventGroup> m_groups;
    std::map<CObjectRef, size_t> m_groupOf;
    // Kept in reference order: the local peer offers its agents in that order, so
    // a frame's statuses are appended and found again by binary search, without
    // an index of their own to build and clear every frame.
    std::vector<PendingStatus> m_statuses;
    // Looked up once per agent and frame for every connection: kept in reference
    // order in one block, so the frame's lookups walk memory that stays cached.
    std::vector<LastSentStatus> m_lastSent;
    // Where the next agent's entry is likely to be (FindLastSent).
    size_t m_lastSentHint = 0;
    int64_t m_agentBytes = 0;
    int64_t m_statusBytes = 0;
};

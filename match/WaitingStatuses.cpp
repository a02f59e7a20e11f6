/*
 * Holds, per agent ref, a queue of cloned statuses with their send stamps. Keep appends to the
 * queue and trims it. Release hands statuses to the caller in order, while the agent reports
 * nothing earlier pending. Forget and Clear drop queues.
 */
#include "match/WaitingStatuses.h"

#include "agents/Agent.h"
#include "agents/AgentStatus.h"

void CWaitingStatuses::Keep(const CObjectRef& ref, const CAgentStatus& status,
                            const CTransmissionStamp& sent) {
    // A status that cannot be cloned is dropped before any queue is created.
    std::unique_ptr<CAgentStatus> copy = status.CloneStatus();
    if (!copy)
        return;
    // operator[] makes an empty queue for a new ref. Past kMostWaiting the oldest entries go: the
    // 513th status evicts the first.
    std::deque<Waiting>& waiting = m_waiting[ref];
    waiting.push_back({std::move(copy), sent});
    while (waiting.size() > kMostWaiting) waiting.pop_front();
}

bool CWaitingStatuses::HasWaiting(const CObjectRef& ref) const {
    return m_waiting.count(ref) != 0;
}

size_t CWaitingStatuses::CountOf(const CObjectRef& ref) const {
    auto it = m_waiting.find(ref);
    return it == m_waiting.end() ? 0 : it->second.size();
}

void CWaitingStatuses::Release(const std::function<CAgent*(const CObjectRef&)>& find,
                               const std::function<void(CAgent&, const CAgentStatus&)>& take) {
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        CAgent* agent = find(it->first);
        std::deque<Waiting>& waiting = it->second;
        // Stops at the first status that still waits for an earlier record.
        while (agent && !waiting.empty() && agent->PeerStatusWaitsFor(waiting.front().sent) == 0) {
            const bool apart = agent->PeerStatusNeedsAFrame(*waiting.front().status);
            take(*agent, *waiting.front().status);
            waiting.pop_front();
            // After a status that needs its own frame, the rest wait for the next Release.
            if (apart)
                break;
        }
        // Queues are erased once empty or once the agent is gone, so a map entry always holds at
        // least one status and HasWaiting means some status is queued.
        if (!agent || waiting.empty())
            it = m_waiting.erase(it);
        else
            ++it;
    }
}

void CWaitingStatuses::Forget(const CObjectRef& ref) {
    m_waiting.erase(ref);
}

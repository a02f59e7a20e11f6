#pragma once
// CWaitingStatuses: where the match is decided, the statuses a client sent of his
// agents that wait for records he sent before them. The host's copy of his hunter
// does what he did in the order he did it: a status he sent after a record that
// is still to be handled (a shot held until his rifle is up in the copy's hands)
// waits until the record is, so the record is handled with his hands and seat as
// they were when he sent it (CAgent::PeerStatusWaitsFor says which record).
//
// Statuses wait in his order. Of those that wait for the same record only the
// newest is kept: a status carries the whole of what it tells, so a newer one of
// the same stretch says all an older one did.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "agents/AgentStatus.h"
#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CAgent;

class CWaitingStatuses {
public:
    // An agent's statuses kept at the most (its records the pace may hold, and
    // those of a frame): beyond them the oldest goes untaken.
    static constexpr size_t kMostWaiting = 128;

    // Keeps a copy of `status` of the agent `ref`, sent at `sent`, until the record
    // of sequence `waitsFor` is handled (0: until the statuses before it are taken).
    void Keep(const CObjectRef& ref, const CAgentStatus& status, const CTransmissionStamp& sent,
              uint32_t waitsFor);
    // Whether any status of the agent waits.
    bool HasWaiting(const CObjectRef& ref) const;
    // Hands every agent's statuses that may go now to `take`, oldest first, up to
    // the first that must still wait (the agent's PeerStatusWaitsFor); those of
    // agents `find` no longer finds are forgotten.
    void Release(const std::function<CAgent*(const CObjectRef&)>& find,
                 const std::function<void(CAgent&, const CAgentStatus&)>& take);
    void Forget(const CObjectRef& ref);
    void Clear() { m_waiting.clear(); }
    size_t CountOf(const CObjectRef& ref) const;

private:
    struct Waiting {
        std::unique_ptr<CAgentStatus> status;
        CTransmissionStamp sent;
        uint32_t waitsFor = 0;
    };
    std::map<CObjectRef, std::deque<Waiting>> m_waiting;
};

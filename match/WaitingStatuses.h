#pragma once
// CWaitingStatuses: where the match is decided, the statuses a client sent of his
// agents that wait for records he sent before them. The host's copy of his hunter
// does what he did in the order he did it: a status he sent after a record that
// is still to be handled (a shot held until his rifle is up in the copy's hands)
// waits until the record is, so the record is handled with his hands and seat as
// they were when he sent it (CAgent::PeerStatusWaitsFor says which record).
//
// Statuses wait in his order, and go in his order once they may: all of an
// agent's that may go in one frame, but for one that changes what the agent must
// see in a frame of its own (CAgent::PeerStatusNeedsAFrame: a hunter getting on
// or off his horse), after which the rest wait for the next frame.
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
    // An agent's statuses kept at the most (a few seconds of them): beyond them
    // the oldest goes untaken, as the network might have lost it.
    static constexpr size_t kMostWaiting = 512;

    // Keeps a copy of `status` of the agent `ref`, sent at `sent`, until the records
    // sent before it are handled and the statuses before it taken.
    void Keep(const CObjectRef& ref, const CAgentStatus& status, const CTransmissionStamp& sent);
    // Whether any status of the agent waits.
    bool HasWaiting(const CObjectRef& ref) const;
    // Hands every agent's statuses that may go now to `take`, oldest first, up to
    // the first that must still wait (the agent's PeerStatusWaitsFor) or just after
    // one that needs a frame of its own; those of agents `find` no longer finds are
    // forgotten.
    void Release(const std::function<CAgent*(const CObjectRef&)>& find,
                 const std::function<void(CAgent&, const CAgentStatus&)>& take);
    void Forget(const CObjectRef& ref);
    void Clear() { m_waiting.clear(); }
    size_t CountOf(const CObjectRef& ref) const;

private:
    struct Waiting {
        std::unique_ptr<CAgentStatus> status;
        CTransmissionStamp sent;
    };
    std::map<CObjectRef, std::deque<Waiting>> m_waiting;
};

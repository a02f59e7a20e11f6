#pragma once
// CAgent: the base of every simulated thing of a match (the match itself, a player, a
// spectator, the level, a hunter, an animal, a train, a car, a bottle). The local peer
// holds the agents by their reference, drives their per-frame operations and sends
// their status records and queued events to the other peers.
//
// The peer drives an agent in this order: construct (CreateAgent) -> Init -> each
// frame Update, then HandleMessages, then for the outgoing data FillStatus,
// HasStatusChanged, GetStatus, GetEventCount/GetEvent/IsEventForPeer, ClearEvents ->
// Done -> destructor. A status received from another peer is applied with SetStatus
// (movable agents then apply it to their body, ApplyStatus).
//
// The authoritative copy of an agent (IsLocal) runs its own logic and posts events; a
// copy that mirrors another peer's agent follows its status and handles its events.
// Every class with a Done of its own calls it from its own destructor too.
#include <cstdint>
#include <memory>
#include <vector>

#include "agents/AgentKind.h"
#include "common/Serializable.h"
#include "engine/net/PacketQueue.h"

class CAgentEvent;
class CAgentStatus;
class CLocalPeer;
class CPeerView;

class CAgent {
public:
    // Ref invalid, not local, no creation data, no status, no events.
    explicit CAgent(CLocalPeer* peer);
    // Runs Done, then frees the queued events.
    virtual ~CAgent();
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // 1 for the agents that live in the scene (all but the match and player agents).
    virtual int IsSceneAgent() const { return 1; }
    // The agent's status record; null until the kind's Init made one.
    CAgentStatus* GetStatus() { return m_status.get(); }
    // The creation data as it stands now (the base answers it unchanged).
    virtual CSerializable* FillInitData() { return m_initData.get(); }
    // Applies a status from another peer: the agent's own record becomes a copy of it
    // (the caller keeps what it passed).
    virtual void SetStatus(const CAgentStatus& status);
    virtual int GetEventCount() const { return static_cast<int>(m_events.size()); }
    // The i-th queued event in the order posted; null outside 0..count-1.
    virtual const CAgentEvent* GetEvent(int i) const;
    // Appends the event; the agent owns it from then on. A null event is ignored.
    virtual void PostEvent(std::unique_ptr<CAgentEvent> event);
    // Destroys every queued event, in order.
    virtual void ClearEvents();
    // The class tree: depth below 0 answers the agent's own kind, a depth on its class
    // line the kind of the class at that depth, any other depth 0.
    virtual int GetType(int depth) const { return AgentKindAt(kAgentBase, depth); }
    // The kind's name of GetType(-1).
    virtual const char* GetName() const;
    // IsLocal = isLocal; the creation data becomes a copy of initData. 0 when there is
    // nothing to copy or the copy cannot be made.
    virtual int Init(const CSerializable* initData, int isLocal);
    // Destroys the creation data and the status.
    virtual void Done();
    virtual void Update() {}
    virtual void FillStatus() {}
    virtual void HandleMessages() {}
    // Once per frame after the scene is drawn.
    virtual void Draw() {}
    virtual int IsSpectator() const { return 0; }
    // Whether the status must go to a peer that last got `previous` (null: nothing
    // yet): always when it differs; when it is equal, on about every second call (a
    // fair random bit), so an unchanged status is still refreshed. Without a previous
    // record: whenever the agent has a status. An agent without a status never asks to
    // send one.
    virtual int HasStatusChanged(CPeerView* peer, const CAgentStatus* previous);
    // The local peer's update pass asks HasStatusChanged of one status for every
    // connection in a row, and most connections last got one and the same copy:
    // between these two calls the status stays as it is, so whether it equals a
    // record is worked out once for that record and given again.
    void BeginStatusComparisons();
    void EndStatusComparisons();
    // 0 only for the peer the event came from (its id is the event's sender id).
    virtual int IsEventForPeer(const CPeerView* peer, const CAgentEvent& event) const;
    // Where the match is decided, a status another peer sent for an agent of its own
    // (a client's hunter on the host), with the stamp of the transmission it came
    // in, is first held to what this side allows of the agent (a hunter's speed),
    // and what was held logged. The base takes every status as it came.
    virtual void HoldPeerStatus(CAgentStatus& status, const CTransmissionStamp& sent = {}) {}
    // Where the match is decided: whether this agent takes a status another peer
    // sent at `sent` later, once the records that peer sent before it are handled
    // (the sequence of the first of them), or now (0). The base takes every status
    // as it comes.
    virtual uint32_t PeerStatusWaitsFor(const CTransmissionStamp& sent) const { return 0; }
    // Whether a status another peer sent changes what this agent must see in a
    // frame of its own (statuses that waited are taken several a frame, and only
    // the last is seen).
    virtual bool PeerStatusNeedsAFrame(const CAgentStatus& status) const { return false; }
    virtual void SenseTargetAdd(CAgent* agent) {}
    virtual void SenseTargetRemove(CAgent* agent) {}

    const CObjectRef& GetRef() const { return m_ref; }
    void SetRef(const CObjectRef& ref) { m_ref = ref; }
    int IsLocal() const { return m_isLocal; }
    CLocalPeer* GetPeer() const { return m_peer; }
    CSerializable* GetInitData() const { return m_initData.get(); }

protected:
    // Gives the agent its status record (the kind's Init makes it).
    void SetOwnStatus(std::unique_ptr<CAgentStatus> status);
    // Between Begin/EndStatusComparisons; the number of the comparisons' run (a new
    // one each Begin), for what a class works out once for a run.
    bool IsComparing() const { return m_comparing; }
    uint64_t ComparisonRun() const { return m_comparisonRun; }

private:
    CObjectRef m_ref;
    int32_t m_isLocal = 0;
    CLocalPeer* m_peer;
    std::unique_ptr<CSerializable> m_initData;
    std::unique_ptr<CAgentStatus> m_status;
    // Between Begin/EndStatusComparisons: the record compared last and the answer.
    bool m_comparing = false;
    uint64_t m_comparisonRun = 0;
    const CAgentStatus* m_comparedWith = nullptr;
    bool m_comparedEqual = false;
    std::vector<std::unique_ptr<CAgentEvent>> m_events;
};

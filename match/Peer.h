#pragma once
// The peers of a match. CPeer holds a peer id; CLocalPeer (match/LocalPeer.h) is
// this side of the match and holds every agent; CRemotePeer is the base of the
// other sides it talks to: one network connection (CRemoteNetworkPeer), or the
// recording being written or played back (CRemoteRecordingPeer).
//
// The class tree answers GetType(level) in place of run-time type information: a
// negative level gives the most derived type, the class's own level its own type,
// any other level is answered by the base, and the root answers 0.
//
//   class                  level  type
//   CPeer                    0     0
//   CLocalPeer               1     1
//   CRemotePeer              1     2
//   CRemoteRecordingPeer     2     3
//   CRemoteNetworkPeer       2     4
//
// Peer ids: -1 for the deciding side (single-player, host, wildlife, playback) and
// for a client's connection to its host; -9999999 for a client before its host
// assigned one; 0..9999998 for network connections; 9999999 for the recording.
#include <cstdint>

#include "agents/PeerView.h"
#include "common/Random.h"

class CAgent;
class CObjectRef;
class CLocalPeer;
class CStatusSnapshot;

enum PeerType : int {
    kPeerBase = 0,
    kPeerLocal = 1,
    kPeerRemote = 2,
    kPeerRecording = 3,
    kPeerNetwork = 4,
};

constexpr int32_t kDecidingPeerId = -1;
constexpr int32_t kUnassignedPeerId = -9999999;
constexpr int32_t kMaxConnectionId = 9999998;
constexpr int32_t kRecordingPeerId = 9999999;

class CPeer {
public:
    explicit CPeer(int32_t id) : m_id(id) {}
    virtual ~CPeer() = default;
    CPeer(const CPeer&) = delete;
    CPeer& operator=(const CPeer&) = delete;

    virtual int GetType(int level) const { return kPeerBase; }

    int32_t GetId() const { return m_id; }
    // A client takes the id its host assigns.
    void SetId(int32_t id) { m_id = id; }

private:
    int32_t m_id;
};

// One other side of the match. The local peer owns it (match/LocalPeer.h): it
// announces every agent that appears or disappears, hands it each agent's changed
// status and events, and flushes it once per frame in and once out. Any operation
// answering 0 makes the local peer remove this peer with every agent it owned.
class CRemotePeer : public CPeer, public CPeerView {
public:
    // The peer's own generator starts from a fixed seed: its draws repeat from run
    // to run and never touch the match's.
    explicit CRemotePeer(int32_t id) : CPeer(id), m_peerRandom(kPeerRandomSeed) {}

    int GetType(int level) const override {
        return level < 0 || level == 1 ? kPeerRemote : CPeer::GetType(level);
    }

    // Takes what this peer must hear of a local agent this frame: its status when
    // it changed, its queued events.
    virtual void CollectAgentUpdates(CAgent* agent) = 0;
    // The same, in the local peer's update pass, with the agent's status copied at
    // most once for every peer of the pass (a peer that keeps a copy of what it
    // sends may take that one).
    virtual void CollectAgentUpdatesWith(CAgent* agent, CStatusSnapshot& snapshot) {
        CollectAgentUpdates(agent);
    }
    // The local peer's update pass begins and ends: between the two, what the
    // relevance rule reads of the running level (whether it stands, its view
    // distance) and the local peer itself stay as they are, so a peer may look them
    // up once for the whole pass.
    virtual void BeginUpdatePass(const CLocalPeer& local) {}
    virtual void EndUpdatePass() {}
    // Reads what arrived (agents, events, statuses) into the local peer.
    virtual int FlushIncomingData() = 0;
    // Sends what was collected.
    virtual int FlushOutgoingData() = 0;
    // A new agent of the match, to be created on this peer's side.
    virtual int AnnounceNewAgent(CAgent* agent) { return 1; }
    // An agent that left the match.
    virtual int AnnounceRemovedAgent(const CObjectRef& ref) { return 1; }
    // The connection's address; null when the peer has none.
    virtual const char* GetAddress() const { return nullptr; }

    // What the agents ask of the player behind the peer: everything is of interest,
    // at no distance, unless the peer knows better.
    int32_t GetPeerId() const override { return GetId(); }
    int IsSphereRelevant(const vec3& centre, float radius) override { return 1; }
    float GetViewerDistance(const vec3& position) override { return 0.0f; }
    CRandom* GetPeerRandom() override { return &m_peerRandom; }

protected:
    // The relevance rule of the peers that follow one viewer (the remote player's
    // hunter or spectator, the recorded player): a sphere around the viewer's
    // position, as wide as the running level's view distance, must meet the
    // sphere (centre, radius). 0 while no level stands and without a viewer.
    static int IsSphereInView(CAgent* viewer, const vec3& centre, float radius);
    // The distance from the viewer's position; 0.0 without a viewer.
    static float DistanceFromViewer(CAgent* viewer, const vec3& position);
    // Where a viewer is: the position of its movable status. False when it has none.
    static bool ViewerPosition(CAgent* viewer, vec3* position);
    // What IsSphereInView reads of the match and its level, looked up once.
    struct LevelSight {
        bool levelStands = false;  // a match with its world and a running level
        float viewDistance = 0.0f;
    };
    static LevelSight LookAtLevel();
    // IsSphereInView with the level as looked up.
    static int IsSphereInView(const LevelSight& level, CAgent* viewer, const vec3& centre,
                              float radius);

private:
    static constexpr int32_t kPeerRandomSeed = 0x5EED9EE5 & 0x7FFFFFFF;
    CRandom m_peerRandom;
};

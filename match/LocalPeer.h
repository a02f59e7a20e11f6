#pragma once
// CLocalPeer: this side of a match. Every match runs through one, single-player,
// wildlife and playback included. It owns every agent of the match (its own and
// the copies of other peers' agents) keyed by reference, and the remote peers
// (network connections, the recording) keyed by peer id, and runs the per-frame
// network pass: what arrived, every agent's update and message handling, what
// each remote peer must hear, what leaves.
//
// Agents enter through CreateLocalAgent (made on this side) or AddAgent (a copy
// of another peer's agent, or one from a playback) and leave through RemoveAgent;
// a removal asked for during the update pass takes effect when the pass ends, so
// the agent map never changes under a walk of it. Remote peers enter through
// AddRemotePeer and leave through RemoveRemotePeer, taking the agents they owned
// with them; a peer that fails any announce, collect or flush is removed.
//
// Ownership: the agent or peer handed in is the local peer's from then on; when a
// call refuses it, the call has deleted it and nothing keeps a pointer to it.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/Serializable.h"
#include "match/Peer.h"

class CAgent;

class CLocalPeer : public CPeer {
public:
    using AgentMap = std::map<CObjectRef, std::unique_ptr<CAgent>>;
    using RemotePeerMap = std::map<int32_t, std::unique_ptr<CRemotePeer>>;

    // authority: 1 when this side decides the match (single-player, host,
    // dedicated, wildlife); networked: 1 for host, dedicated and client.
    CLocalPeer(int32_t id, int authority, int networked);
    // Removes every agent, then deletes every remote peer.
    ~CLocalPeer() override;

    int GetType(int level) const override {
        return level < 0 || level == 1 ? kPeerLocal : CPeer::GetType(level);
    }

    // An agent made on this side: it gets the reference {peer id, next index} and
    // becomes the cached local player (kind 8), hunter (2) or spectator (5); a
    // second one of those kinds is refused. Then FillStatus and AddAgent. False
    // when refused.
    bool CreateLocalAgent(std::unique_ptr<CAgent> agent);
    // An agent whose reference is set. Refused (0) for a reference already held and
    // for a second level (6) or match (7) agent; nothing is changed then. Counts
    // players and hunters, caches the level and match agents, lets the new agent
    // and every other sense each other, and announces it (spectators never) to the
    // remote peers that must hear of it; a peer failing the announce is removed.
    int AddAgent(std::unique_ptr<CAgent> agent);
    // Removes and deletes the agent (nothing for an unknown reference): the others
    // stop sensing it, the remote peers hear of it unless silent (or a spectator),
    // counts and caches forget it. During the update pass it is removed when the
    // pass ends. With authority a player's hunters are removed with him, before him.
    void RemoveAgent(const CObjectRef& ref, int silent = 0);
    void RemoveAllAgents();
    // Removes every agent that lives in the scene (all but the match and player
    // agents): what ends with a game.
    void RemoveTransientAgents();
    CAgent* FindAgent(const CObjectRef& ref) const;
    // The hunters (kind 2) whose creation data names the player agent `player`, in the
    // order of their references. Where the match is decided they leave with him
    // (RemoveAgent): a hunter hunts only while his player is in the match.
    std::vector<CObjectRef> FindPlayersHunters(const CObjectRef& player) const;

    // Registers a remote peer and announces every agent (spectators never) to it.
    // False when its id is taken or an announce fails: the peer is then not kept.
    bool AddRemotePeer(std::unique_ptr<CRemotePeer> peer);
    CRemotePeer* FindRemotePeer(int32_t id) const;
    // Forgets the peer, removes the agents it owned, deletes it. 0 for an unknown
    // id. During a flush of the remote peers the peer goes when the flush ends.
    int RemoveRemotePeer(int32_t id);

    // The per-frame network pass (see the file comment).
    void UpdateNetwork();
    // Its halves. False when the pass must stop (FlushIncoming) or failed.
    bool FlushIncoming();
    bool FlushOutgoing();

    // Milliseconds to the host; -1 when not measured (reset at every pass).
    void SetPing(int32_t milliseconds) { m_ping = milliseconds; }
    int32_t GetPing() const { return m_ping; }

    int IsAuthority() const { return m_authority; }
    int IsNetworked() const { return m_networked; }
    const AgentMap& GetAgents() const { return m_agents; }
    // Changes whenever an agent is added or removed: what is looked up in the map
    // stays valid while it does not change.
    uint64_t GetAgentsVersion() const { return m_agentsVersion; }
    const RemotePeerMap& GetRemotePeers() const { return m_remotePeers; }
    int GetPlayerCount() const { return m_playerCount; }
    int GetHunterCount() const { return m_hunterCount; }
    CAgent* GetLocalPlayer() const { return m_localPlayer; }
    CAgent* GetLocalHunter() const { return m_localHunter; }
    CAgent* GetLocalSpectator() const { return m_localSpectator; }
    CAgent* GetLevelAgent() const { return m_levelAgent; }
    CAgent* GetMatchAgent() const { return m_matchAgent; }
    int GetNextIndex() const { return m_nextIndex; }
    int IsUpdating() const { return m_updating; }

private:
    // Whether the agent must be announced to (and its updates collected by) the
    // peer: an agent from that peer never goes back to it; without authority only
    // this side's agents go out, the others only to a recording.
    bool Reaches(const CAgent& agent, const CRemotePeer& peer) const;
    // Each of the peers the agent reaches, by id (the map may change meanwhile).
    std::vector<int32_t> PeersReached(const CAgent& agent) const;
    void RemoveFailedPeers(const std::vector<int32_t>& ids);
    void UpdateAgents();
    // One agent's turn in the update pass: its update and messages, then what each
    // remote peer must hear of it.
    void UpdateAgent(CAgent& agent, std::vector<std::pair<int32_t, CRemotePeer*>>& peers,
                     uint64_t* peersListed);
    // m_passAgents from the map, in its order, when the map changed since they
    // were taken (m_passListed, the map's version then).
    void ListPassAgents();
    // The remote peers in map order, taken again from the map when it changed
    // since list was filled (listed answers the map's version it holds).
    void ListRemotePeers(std::vector<std::pair<int32_t, CRemotePeer*>>* list,
                         uint64_t* listed) const;
    void DropEngineConnections();
    void RemovePendingPeers();

    int32_t m_authority;
    int32_t m_networked;
    AgentMap m_agents;
    uint64_t m_agentsVersion = 0;
    int32_t m_playerCount = 0;
    int32_t m_hunterCount = 0;
    CAgent* m_localPlayer = nullptr;
    CAgent* m_localHunter = nullptr;
    CAgent* m_localSpectator = nullptr;
    CAgent* m_levelAgent = nullptr;
    CAgent* m_matchAgent = nullptr;
    int32_t m_nextIndex = 0;
    RemotePeerMap m_remotePeers;
    // Changes whenever a remote peer is added or taken out of the map.
    uint64_t m_remotePeersVersion = 0;
    int32_t m_ping = -1;
    int32_t m_updating = 0;
    std::vector<CObjectRef> m_pendingRemovals;
    // The agents the update pass walks, in reference order, and the map's version
    // they were taken at: kept from frame to frame while no agent comes or goes (a
    // walk of the map meets a node no frame touched since the last walk at every
    // step). An agent added during the pass is walked when it comes after the
    // current one, as a walk of the map would.
    std::vector<std::pair<CObjectRef, CAgent*>> m_passAgents;
    uint64_t m_passListed = ~uint64_t(0);
    // While the remote peers are walked (a flush, an announce), removals wait.
    int32_t m_peerWalks = 0;
    std::vector<int32_t> m_pendingPeerRemovals;
};

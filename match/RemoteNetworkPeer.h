#pragma once
// CRemoteNetworkPeer: one network connection as the local peer sees it. On a host
// there is one per client (server role; its peer id is the connection id the
// server object gave); on a client exactly one, for its host (client role, peer
// id -1). It owns the connection's three queues (match/PeerMessages.h has their
// messages), admits or refuses a joining client, turns what arrives into agents,
// events and statuses in the local peer, gathers what the local agents must tell
// the other side, smooths the mirrored agents that got no status in a frame, and
// tells the local peer what is of interest to the player behind the connection.
//
// Life, server role: the accept step of the match controller makes it and
// AdmitClient answers the client (accepted: Joined; refused: dropped 5 s after
// the refusal was sent, meanwhile nothing it sends is read). Client role: the join
// makes it and InitClient starts the wait for the connection (given up after
// 120 s of match clock, exit reason 11); the queues are attached once the
// connection is up, and the host's accept makes the local player agent (Joined).
// Every frame FlushIncomingData, then the agents' updates (CollectAgentUpdates),
// then FlushOutgoingData. A receive check that fails is logged as a debug line
// ("*** BadPacket #n"); on a client it ends the match (exit reason 9), on a host
// it drops the connection. The destructor closes the connection (Close).
//
// Mirrored agents keep a short status history: the status shown (which
// smoothing overwrites), a copy of the newest received status and the one received
// before it. In a frame without a status for an agent, the shown status is
// predicted from the two (CAgentStatus::Extrapolate) for the engine time now, but
// never further past the newest than a status may honestly take to come
// (PredictionSeconds): a copy whose statuses stopped holds where the prediction
// left it (a turning hunter does not turn on for ever). Within that time a turn
// goes on no further than CMovableStatus::kMostPredictedTurn past the newest
// status, so a flick between two statuses does not spin the copy.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match/ClientHunterEntry.h"
#include "match/ClientHunterItems.h"
#include "match/MatchRecords.h"
#include "match/NetworkPeerFactory.h"
#include "match/Peer.h"
#include "match/PeerOutbox.h"
#include "match/WaitingStatuses.h"

class CAgent;
class CAgentEvent;
class CAgentStatus;
class CHunterInitData;
class CLocalPeer;
class CMovableStatus;
class CPacketBuffer;
class CPlayerInitData;
class CSerializable;
class CUnpacker;

class CRemoteNetworkPeer : public CRemotePeer {
public:
    static constexpr double kConnectTimeoutSeconds = 120.0;
    static constexpr float kRefusalSeconds = 5.0f;
    // Above this latency (milliseconds) nothing is sent.
    static constexpr int kMaxSendLatency = 3000;
    // How far apart two statuses of an agent may honestly come, the link aside:
    // the other side sends one every frame or two (an unchanged one on about every
    // second frame), a frame lasts at most a tenth of a second, and one or two in a
    // row may be lost.
    static constexpr double kStatusGapSeconds = 0.25;

    explicit CRemoteNetworkPeer(int32_t id);
    // Close.
    ~CRemoteNetworkPeer() override;

    int GetType(int level) const override {
        return level < 0 || level == 2 ? kPeerNetwork : CRemotePeer::GetType(level);
    }

    // Server role: answers a new connection (address may be null; join null when
    // the client's join record could not be read): accepted, or refused with a
    // reason. 0 only when the peer could not be set up (the caller deletes it and
    // drops the connection); 1 after an accept and after a refusal.
    int AdmitClient(const char* address, const JoinRecord* join);
    // Client role: waits for the connection to the host, for the local player
    // described by player (true).
    bool InitClient(const CPlayerInitData& player);

    void CollectAgentUpdates(CAgent* agent) override;
    void CollectAgentUpdatesWith(CAgent* agent, CStatusSnapshot& snapshot) override;
    int FlushIncomingData() override;
    int FlushOutgoingData() override;
    int IsSphereRelevant(const vec3& centre, float radius) override;
    void BeginUpdatePass(const CLocalPeer& local) override;
    void EndUpdatePass() override;
    float GetViewerDistance(const vec3& position) override;
    int AnnounceNewAgent(CAgent* agent) override;
    int AnnounceRemovedAgent(const CObjectRef& ref) override;
    // The connection's address (server role); null when none was given.
    const char* GetAddress() const override;

    // Detaches and destroys the queues and forgets everything gathered. Client role:
    // the match ends with "Disconnected by server." unless it ends for another
    // reason already. Server role: the connection is dropped.
    void Close();

    // ---- a door for the fuzz target, tests and benchmarks: a peer of a role
    // without a connection (its queues attached to nothing, free to send; a
    // server-role peer counts as accepted under the player's name, a client-role
    // one waits for its accept),
    // and one message handled as if it had just arrived on a queue (a server-role
    // peer is sent nothing on queue 0). Answers the handler's answer: 0 when a
    // check failed.
    static std::unique_ptr<CRemoteNetworkPeer> MakeDetached(int32_t id, bool serverRole,
                                                            const CPlayerInitData& player);
    int HandleMessage(int queue, const uint8_t* bytes, int length);

    // ---- what the peer holds
    bool IsServerRole() const { return m_serverRole != 0; }
    bool IsJoined() const { return m_joined != 0; }
    bool IsStarted() const { return m_started != 0; }
    bool IsConnecting() const { return m_connecting != 0; }
    int MaySend() const { return m_maySend; }
    float GetRefuseTimer() const { return m_refuseTimer; }
    const JoinRecord& GetJoinRecord() const { return m_join; }
    // Server role: the name the client was accepted under (empty before, or when
    // refused); its player agent bears that name.
    const std::string& GetAcceptedName() const { return m_acceptedName; }
    // Server role: the client's player agent (invalid until it came).
    const CObjectRef& GetPlayerRef() const { return m_playerRef; }
    CPacketBuffer* GetQueue(int index) const;
    // The incoming messages of an agents' queue and a statuses' queue, as (queue
    // index, message index), in the order the other side sent them: by their
    // stamps' updates, a status message after the agents' message of the same
    // update (whose records were made before the statuses were taken), each
    // queue's own in its order. Index by index, in turn, when any message is not
    // stamped (nothing tells when it was sent).
    static std::vector<std::pair<int, int>> MessageOrderOf(const CPacketBuffer& agents,
                                                           const CPacketBuffer& statuses);
    const std::set<CObjectRef>& GetRemoteAgents() const { return m_remoteAgents; }
    const CPeerOutbox& GetOutbox() const { return m_outbox; }
    // The two received statuses kept for a mirrored agent (newest, the one before);
    // null where none is kept.
    const CAgentStatus* GetNewestStatus(const CObjectRef& ref) const;
    const CAgentStatus* GetOlderStatus(const CObjectRef& ref) const;
    // How long past its newest status a copy is predicted, in seconds of game
    // time: kStatusGapSeconds, and as late again as the link may bring a status (a
    // path that holds datagrams back holds them up to about its round trip; a
    // connection slower than kMaxSendLatency sends nothing). Past that the copy's
    // statuses have stopped (the other side is gone, stalls or sends none), and
    // predicting on would only make up its moves.
    double PredictionSeconds() const;
    // The game time up to which a mirrored agent's copy is predicted (0.0 when no
    // status of it is kept).
    double GetPredictedUntil(const CObjectRef& ref) const;

private:
    struct History {
        std::unique_ptr<CAgentStatus> newest;
        std::unique_ptr<CAgentStatus> older;
        // The game time the copy is predicted up to: the newest's time and
        // PredictionSeconds as the link was when it came (so a round trip that
        // moves does not move a copy that holds).
        double predictedUntil = 0.0;
    };

    // ---- set-up and the connection
    int CreateQueues();
    void DestroyQueues();
    int CheckConnection();
    void ReadLatency();

    // ---- incoming
    int ReadMessages();
    // MessageOrderOf this peer's agents' and statuses' queues.
    std::vector<std::pair<int, int>> MessageOrder() const;
    // The statuses that waited for a client's earlier records and may be taken now.
    void ReleaseWaitingStatuses();
    int HandleConnectionMessage(const uint8_t* bytes, int length);
    int HandleAgentMessage(const uint8_t* bytes, int length);
    int HandleStatusMessage(const uint8_t* bytes, int length);
    int ReadAgentEntries(CUnpacker& s);
    int ReadAgentEntry(CUnpacker& s);
    int ReadNewAgent(CUnpacker& s, const CObjectRef& ref, int kind);
    int ReadEntryStatus(CUnpacker& s, CAgent& agent);
    // Server role: whether a client's new agent is its own to make; its player is
    // given the name accepted at the join. Logs a refusal when not.
    bool TakeClientsAgent(int kind, CSerializable& record);
    // The items a hunter of the other side carries, screened before the hunter is
    // made (match/ClientHunterItems.h; every item kept for other agents): on a host
    // a client's hunter by the match's rules, on a client a hunter its host relays,
    // of which it leaves out only what its data lacks. The indexes of his records
    // and statuses are then made the copy's; a record naming an item dropped goes
    // no further (false, logged).
    CClientHunterItems ScreenHunterItems(CSerializable& record);
    // Server role: a client's hunter enters only while no other of its hunters
    // stands, and one made again in a game goes on as the one removed: where it
    // left, with its bag and what the speed screen measured of him
    // (match/ClientHunterEntry.h). Take answers false to refuse one (logged); Carry
    // hands a hunter made again what he carries on once he is made, and every hunter
    // of the client the refusals logged for it (m_hunterRefusals).
    bool TakeClientsHunter(CHunterInitData& hunter);
    void CarryClientsHunter(CAgent& agent);
    // The other side removes an agent of its own. On a host a client's hunters leave
    // with its player (CLocalPeer::RemoveAgent); where each hunter who leaves stood,
    // and what he would carry on, is noted.
    void RemoveOthersAgent(const CObjectRef& ref);
    void NoteClientsHunterLeaving(const CObjectRef& ref);
    bool TakeHunterRecord(const CObjectRef& ref, CAgentEvent& event);
    void TakeHunterStatus(const CObjectRef& ref, CAgentStatus& status) const;
    int ReadEventGroups(CUnpacker& s);
    int ReadEventGroup(CUnpacker& s);
    int ReadStatus(CUnpacker& s, bool* skipRest);
    void KeepStatus(CAgent& agent, const CAgentStatus& status);
    void SmoothRemoteAgents();
    // Logs "*** BadPacket #n"; a client's match ends with exit reason 9. Answers 0.
    int BadPacket(int number);
    // Logs "*** Refused <what> from peer #<id>." once for this connection.
    void LogRefusal(const char* what);
    void ForgetRemoteAgent(const CObjectRef& ref);

    // ---- outgoing
    int SendAgentMessages();
    int SendStatusMessages();
    // The block messages are written in before they go to their queue.
    static uint8_t* SendBuffer();
    CAgent* FindViewer();
    // Where the viewer stands in the update pass: the viewer's movable status (read
    // anew on every call, so a viewer updated earlier in the pass counts where it
    // went), null without one.
    const CMovableStatus* PassViewerStatus();
    CAgent* FindViewerIn(const CLocalPeer& peer);

    int32_t m_serverRole = 0;
    std::string m_address;
    bool m_hasAddress = false;
    JoinRecord m_join;
    std::string m_acceptedName;
    CObjectRef m_playerRef;
    std::unique_ptr<CPacketBuffer> m_queues[3];
    CObjectRef m_viewerRef;
    // The viewer found last, and the agents' state it was found in.
    CAgent* m_viewer = nullptr;
    const CLocalPeer* m_viewerPeer = nullptr;
    uint64_t m_viewerVersion = 0;
    // During the local peer's update pass: that peer and the level as the pass
    // began (every agent of the pass asks the relevance rule of every connection).
    const CLocalPeer* m_passPeer = nullptr;
    LevelSight m_passLevel;
    // During the pass: the viewer's status record as last read and its movable
    // part (the class of a record never changes, so the cast is asked once for it).
    const CAgentStatus* m_passViewerStatus = nullptr;
    const CMovableStatus* m_passViewerMovable = nullptr;
    float m_refuseTimer = -1.0f;
    std::unique_ptr<CPlayerInitData> m_playerInitData;
    int32_t m_connecting = 0;
    double m_connectStartTime = 0.0;
    int32_t m_joined = 0;
    int32_t m_started = 0;
    int32_t m_maySend = 0;
    std::set<CObjectRef> m_remoteAgents;
    std::set<std::string> m_refusalsLogged;
    // The agents whose status came, or which entered, in this frame's reading
    // (a few of them): the others are shown as predicted.
    std::set<CObjectRef> m_refreshedThisFrame;
    std::map<CObjectRef, History> m_history;
    // The stamp of the message being read; its records carry it.
    CTransmissionStamp m_reading;
    CWaitingStatuses m_waitingStatuses;
    // The hunters of the other side that this side dropped items of.
    std::map<CObjectRef, CClientHunterItems> m_hunterItems;
    CClientHunterEntry m_hunterEntry;
    // Server role: what the client's hunters had refused, logged once for the
    // connection however often it makes a hunter again (shared by each of them).
    std::shared_ptr<std::set<std::string>> m_hunterRefusals =
        std::make_shared<std::set<std::string>>();
    CPeerOutbox m_outbox;
    bool m_gatherFailed = false;
    bool m_closed = false;
};

// The peer protocol's connections for the match controller
// (CHunterEngine::SetNetworkPeerFactory).
class CNetworkPeerMaker : public CNetworkPeerFactory {
public:
    std::unique_ptr<CRemotePeer> CreateClientPeer(const CPlayerInitData& player) override;
    // Null for a connection id outside 0..9999998 (9999999 is the recording's).
    std::unique_ptr<CRemotePeer> CreateServerPeer(int32_t id, const char* address,
                                                  const JoinRecord* join) override;
};

/*
 * Starts and stops matches for the controller, working on the shared CMatchState together with the
 * game flow, recorder, hosting and request parts. Every starter begins with PrepareStart, which
 * stops any earlier match. It then starts the server object or connects, creates the local peer
 * with its id, authority and network flags, and creates the first agents. Failures before the run
 * mode is set go through FailStart. StopSession tears down in a fixed order: the network, the
 * game, the recording, the listener report, then the peer, physics and level, and last the other
 * parts' own state.
 */
#include "match/MatchStarter.h"

#include <cstdio>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/FPSPhysics.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/LocalPeer.h"
#include "match/MatchEventListener.h"
#include "match/MatchGameFlow.h"
#include "match/MatchHosting.h"
#include "match/MatchParameters.h"
#include "match/MatchRecorder.h"
#include "match/MatchRequests.h"
#include "match/MatchResource.h"
#include "match/MatchState.h"
#include "match/NetworkPeerFactory.h"
#include "match/RemoteRecordingPeer.h"
#include "world/PlayableLevel.h"

// ---- what every starter shares

void CMatchStarter::PreparePhysics() {
    // The physics world is rebuilt at every start; the stop in PrepareStart has already released
    // the previous one.
    m_state.physics = std::make_unique<CFPSPhysics>();
    CFPSWorldParameters parameters;
    m_state.physics->GetWorldParameters(&parameters);
    // Engine gravity is ten times the state's value; for example, 0.98 gives 9.8.
    parameters.Gravity = m_state.gravity * 10.0f;
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = 1.0f;
    parameters.HalfSizeZ = 1.0f;
    m_state.physics->SetWorldParameters(parameters);
}

void CMatchStarter::PrepareStart(CMatchEventListener* listener, CLoadingListener* loading) {
    // Stopping first means that a start over a running match reports the old match's end as
    // finished by the user.
    StopSession(ExitReason::kFinishedByUser);
    PreparePhysics();
    m_state.eventListener = listener;
    m_state.loadingListener = loading;
    // The game time counts from here: a long-running server's match keeps its
    // stamps as fine as a new one's.
    m_state.matchStartTime = GetTimeDouble();
    m_state.engineTime = 0.0;
}

// A start that fails after the listener was kept: the listener hears why, and
// what was made so far (the server object, the peer and its agents) goes again.
int CMatchStarter::FailStart(ExitReason reason) {
    if (m_state.eventListener)
        m_state.eventListener->OnMatchEnded(reason);
    m_state.runMode = RunModeNone;
    m_state.eventListener = nullptr;
    StopSession(reason);
    return 0;
}

int CMatchStarter::StartServerObject(int port, int localOnly) {
    CEngineInterface* engine = m_state.Engine();
    // The server object runs under the game title. The single-player and observation starts pass
    // port -1 with localOnly 1.
    return engine && engine->GetNetworkServer()->Start(m_state.gameTitle.c_str(), port, localOnly)
               ? 1
               : 0;
}

void CMatchStarter::CreateLocalPeer(int32_t id, int authority, int networked) {
    m_state.localPeer = std::make_unique<CLocalPeer>(id, authority, networked);
}

bool CMatchStarter::CreateMatchAgent(CMatchResource& record) {
    // A fresh seed from the global random source goes into the record before the agent reads it in
    // Init.
    record.seed = static_cast<uint32_t>(GetGlobalRandom().Next31());
    std::unique_ptr<CAgent> agent = m_state.MakeAgent(kAgentMatch);
    if (!agent) {
        LogGameError("*** Not enough memory to create \"CMatchAgent\"!!!");
        return false;
    }
    if (!agent->Init(&record, 1)) {
        agent.reset();
        LogGameError("*** Error while calling \"CMatchAgent::Init\"!!!");
        return false;
    }
    // The peer takes ownership of the agent; from here it is reached through the local peer.
    if (!m_state.localPeer->CreateLocalAgent(std::move(agent))) {
        LogGameError("*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
        return false;
    }
    return true;
}

bool CMatchStarter::CreatePlayerAgent(const CPlayerInitData& player) {
    std::unique_ptr<CAgent> agent = m_state.MakeAgent(kAgentPlayer);
    if (!agent) {
        LogGameError("*** Not enough memory to create \"CPlayerAgent\"!!!");
        return false;
    }
    if (!agent->Init(&player, 1)) {
        agent.reset();
        LogGameError("*** Error while calling \"CPlayerAgent::Init\"!!!");
        return false;
    }
    if (!m_state.localPeer->CreateLocalAgent(std::move(agent))) {
        LogGameError("*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
        return false;
    }
    return true;
}

// ---- the starters

int CMatchStarter::StartSinglePlayer(const CPlayerInitData* player, const HuntRulesBlock& rules,
                                     CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    PrepareStart(listener, loading);
    // The listener is already kept, so even a missing player is reported through FailStart.
    if (!player)
        return FailStart(ExitReason::kNoLocalPlayer);
    if (!StartServerObject(-1, 1))
        return FailStart(ExitReason::kInternalError);
    // SetPhase with none always clears the exit reason left from the last match.
    SetPhase(ExitReason::kNone);
    // This side decides the match: the deciding peer id, authority 1, not networked.
    CreateLocalPeer(kDecidingPeerId, 1, 0);
    CopySinglePlayerRules(rules, record.parameters);
    if (!CreateMatchAgent(record) || !CreatePlayerAgent(*player))
        return FailStart(ExitReason::kInternalError);
    // The run mode is set only once every agent exists, so any failure before this leaves it none.
    m_state.runMode = RunModeSinglePlayer;
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    return 1;
}

int CMatchStarter::StartHosted(const CPlayerInitData* player,
                               const ProfileParameterBlock& parameters,
                               CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    PrepareStart(listener, loading);
    // A dedicated server must have no local player and a listen host must have one; each mismatch
    // fails with its own reason.
    const bool dedicated = parameters.Value(kParamDedicatedServer) != 0;
    if (dedicated && player)
        return FailStart(ExitReason::kDedicatedWithLocalPlayer);
    if (!dedicated && !player)
        return FailStart(ExitReason::kNoLocalPlayer);
    if (!StartServerObject(m_state.networkPort, 0))
        return FailStart(ExitReason::kInternalError);
    SetPhase(ExitReason::kNone);
    // Authority and networked are both 1: the host decides and talks to clients.
    CreateLocalPeer(kDecidingPeerId, 1, 1);
    parameters.CopyTo(record.parameters);
    // A player agent is created only for a host that is not dedicated.
    if (!CreateMatchAgent(record) || (player && !CreatePlayerAgent(*player)))
        return FailStart(ExitReason::kInternalError);
    m_state.runMode = dedicated ? RunModeDedicated : RunModeHost;
    // The run mode is already set here, so StopSession itself reports the end to the listener.
    if (!m_hosting.UpdateServerInfo()) {
        LogGameError("*** Error while calling \"CHunterEngine::UpdateServerInfo\"!!!");
        // A host that cannot publish itself does not run on.
        StopSession(ExitReason::kInternalError);
        return 0;
    }
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    return 1;
}

int CMatchStarter::ConnectToServer(const CPlayerInitData& player, const CJoinSettings& connection) {
    JoinRecord join;
    join.gameTitle = m_state.gameTitle;
    join.version = m_state.version;
    join.playerName = player.Name;
    join.password = connection.password;
    uint8_t bytes[kJoinBufferBytes];
    const int length = join.Write(bytes, kJoinBufferBytes);
    if (length < 0)
        return FailStart(ExitReason::kCouldNotConnect);
    // The record can fit the 2048-byte buffer and still exceed what a connection carries, so both
    // limits are checked.
    if (length > CClient::kMaxJoinData) {
        if (CLog* log = GetGameLog())
            log->Error("*** Join data of %d bytes exceed the %d bytes a connection carries!!!",
                       length, CClient::kMaxJoinData);
        return FailStart(ExitReason::kCouldNotConnect);
    }
    char address[kAddressBytes];
    // An address with a colon is taken as having its port; otherwise the network port is appended.
    // For example, "host" with port 7777 gives "host:7777".
    const bool hasPort = connection.address.find(':') != std::string::npos;
    const int written =
        hasPort ? std::snprintf(address, sizeof address, "%s", connection.address.c_str())
                : std::snprintf(address, sizeof address, "%s:%d", connection.address.c_str(),
                                m_state.networkPort);
    // A result of 260 bytes or more was cut off by snprintf, so the start fails instead of
    // connecting to a truncated address.
    if (written < 0 || written >= kAddressBytes) {
        LogGameError("*** The server address is too long!!!");
        return FailStart(ExitReason::kCouldNotConnect);
    }
    // The listener hears the final address before the join bytes are scrambled and the connection
    // is tried.
    if (m_state.eventListener)
        m_state.eventListener->OnConnecting(address);
    ScrambleJoinRecordBytes(bytes, static_cast<size_t>(length));
    CEngineInterface* engine = m_state.Engine();
    if (!engine || !engine->GetNetworkClient()->Connect(address, bytes, length))
        return FailStart(ExitReason::kCouldNotConnect);
    return 1;
}

int CMatchStarter::JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                              CMatchEventListener* listener, CLoadingListener* loading) {
    PrepareStart(listener, loading);
    if (!player)
        return FailStart(ExitReason::kNoLocalPlayer);
    // ConnectToServer has already gone through FailStart, so its failure only returns here.
    if (!ConnectToServer(*player, connection))
        return 0;
    SetPhase(ExitReason::kNone);
    // A client starts with the unassigned peer id and no authority; the host is then added as its
    // remote peer.
    CreateLocalPeer(kUnassignedPeerId, 0, 1);
    CNetworkPeerFactory* factory = m_state.peerFactory;
    std::unique_ptr<CRemotePeer> host = factory ? factory->CreateClientPeer(*player) : nullptr;
    if (!host) {
        LogGameError("*** Error while calling \"CRemoteNetworkPeer::InitClient\"!!!");
        return FailStart(ExitReason::kInternalError);
    }
    if (!m_state.localPeer->AddRemotePeer(std::move(host)))
        return FailStart(ExitReason::kInternalError);
    // Unlike the other starters, no OnMatchStarted is sent here.
    m_state.runMode = RunModeClient;
    return 1;
}

int CMatchStarter::StartObservation(const ObservationRulesBlock& rules,
                                    CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    PrepareStart(listener, loading);
    if (!StartServerObject(-1, 1))
        return FailStart(ExitReason::kInternalError);
    SetPhase(ExitReason::kNone);
    CreateLocalPeer(kDecidingPeerId, 1, 0);
    CopyObservationRules(rules, record.parameters);
    if (!CreateMatchAgent(record))
        return FailStart(ExitReason::kInternalError);
    m_state.runMode = RunModeWildlife;
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    // The level agent is created after OnMatchStarted. If it fails, the session stops with the run
    // mode set, so the listener also hears OnMatchEnded.
    if (!m_game.CreateLevelAgent()) {
        StopSession(ExitReason::kInternalError);
        return 0;
    }
    return 1;
}

int CMatchStarter::StartPlayback(const char* fileName, CMatchEventListener* listener,
                                 CLoadingListener* loading) {
    PrepareStart(listener, loading);
    SetPhase(ExitReason::kNone);
    // Playback runs with the deciding id but without authority, and is not networked.
    CreateLocalPeer(kDecidingPeerId, 0, 0);
    m_state.runMode = RunModePlayback;
    // gameStarted is set before the file is opened, so a failed open also goes through LeaveMatch
    // in StopSession.
    m_state.gameStarted = 1;
    // A file that cannot be opened for playback (none, not a recording, outside
    // the recordings' folder) ends the start with 16.
    std::unique_ptr<CRemoteRecordingPeer> peer = m_recorder.OpenPlayback(fileName);
    if (!peer) {
        StopSession(ExitReason::kInternalError);
        return 0;
    }
    // A raw pointer is kept before the move so that the peer, now owned by the local peer, can
    // still be stepped.
    CRemoteRecordingPeer* playing = peer.get();
    if (!m_state.localPeer->AddRemotePeer(std::move(peer))) {
        StopSession(ExitReason::kInternalError);
        return 0;
    }
    m_recorder.OnPlaybackStarted();
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    // The first step makes the agents of the first frame. A recording that holds
    // nothing (its end marker alone) does not count as one that plays, nor does one
    // whose first frame is bad; one frame is shown and ends the playback. Either way
    // the match ends at the next frame (17 at the end, 18 on a bad frame).
    playing->FlushIncomingData();
    return playing->IsPlayingBack() || playing->GetFramesPlayed() > 0 ? 1 : 0;
}

// ---- the stop

void CMatchStarter::StopSession(ExitReason reason) {
    if (CEngineInterface* engine = m_state.Engine()) {
        // Both the server and the client are shut down, whatever the run mode.
        engine->GetNetworkServer()->Stop();
        engine->GetNetworkClient()->Disconnect();
    }
    if (m_state.gameStarted)
        m_game.LeaveMatch(0, 1);
    // A client's game ends here, not in LeaveMatch: its recording is kept as
    // well.
    m_recorder.KeepRecordingAtGameEnd();
    // Only a match that reached a run mode reports its end, so a stop from PrepareStart with
    // nothing running stays silent.
    if (m_state.runMode != RunModeNone) {
        m_game.ClearCheats();
        m_state.runMode = RunModeNone;
        if (m_state.eventListener)
            m_state.eventListener->OnMatchEnded(reason);
    }
    // Releasing the peer releases the agents it owns; the level below is destroyed only after
    // this.
    m_state.localPeer.reset();
    m_recorder.Reset();
    m_state.world = nullptr;
    m_state.physics.reset();
    // The match's level ends with it, once its agents are gone: nothing walks or
    // draws it any more, and the world scene is left to what the interface shows
    // next (the trophy room puts its room there).
    if (CPlayableLevel* level = CPlayableLevel::GetCurrent())
        level->GetResource().DestroyLevel();
    m_state.eventListener = nullptr;
    m_state.loadingListener = nullptr;
    m_hosting.OnMatchStopped();
    // Nothing of this match carries over into the next one.
    m_requests.Reset();
    m_game.OnMatchStopped();
}

void CMatchStarter::SetPhase(ExitReason reason) {
    // Once a reason other than none is set, later ones are ignored until none is set again. For
    // example, 17 then 18 keeps 17.
    if (m_exitReason == ExitReason::kNone || reason == ExitReason::kNone)
        m_exitReason = reason;
}

#include "match/MatchStarter.h"

#include <cstdio>
#include <new>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/FPSPhysics.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "engine/core/EngineInterface.h"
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

// ---- what every starter shares

bool CMatchStarter::PreparePhysics() {
    m_state.physics.reset(new (std::nothrow) CFPSPhysics());
    if (!m_state.physics) {
        LogGameError("*** Not enough memory to create \"CFPSPhysics\"!!!");
        return false;
    }
    CFPSWorldParameters parameters;
    m_state.physics->GetWorldParameters(&parameters);
    parameters.Gravity = m_state.gravity * 10.0f;
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = 1.0f;
    parameters.HalfSizeZ = 1.0f;
    m_state.physics->SetWorldParameters(parameters);
    return true;
}

bool CMatchStarter::PrepareStart(CMatchEventListener* listener, CLoadingListener* loading) {
    StopSession(0);
    if (!PreparePhysics()) {
        StopSession(16);
        return false;
    }
    m_state.eventListener = listener;
    m_state.loadingListener = loading;
    // The game time counts from here: a long-running server's match keeps its
    // stamps as fine as a new one's.
    m_state.matchStartTime = GetTimeDouble();
    m_state.engineTime = 0.0;
    return true;
}

// A start that fails after the listener was kept: the listener hears why, and
// what was made so far (the server object, the peer and its agents) goes again.
int CMatchStarter::FailStart(int reason) {
    if (m_state.eventListener)
        m_state.eventListener->OnMatchEnded(reason);
    m_state.runMode = RunModeNone;
    m_state.eventListener = nullptr;
    StopSession(reason);
    return 0;
}

int CMatchStarter::StartServerObject(int port, int localOnly) {
    CEngineInterface* engine = m_state.Engine();
    return engine && engine->GetNetworkServer()->Start(m_state.gameTitle.c_str(), port, localOnly)
               ? 1
               : 0;
}

bool CMatchStarter::CreateLocalPeer(int32_t id, int authority, int networked) {
    m_state.localPeer.reset(new (std::nothrow) CLocalPeer(id, authority, networked));
    if (!m_state.localPeer)
        LogGameError("*** Not enough memory to create \"CLocalPeer\"!!!");
    return m_state.localPeer != nullptr;
}

bool CMatchStarter::CreateMatchAgent(CMatchResource& record) {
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
    if (!PrepareStart(listener, loading))
        return 0;
    if (!player)
        return FailStart(15);
    if (!StartServerObject(-1, 1))
        return FailStart(16);
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 1, 0))
        return FailStart(16);
    CopySinglePlayerRules(rules, record.parameters);
    if (!CreateMatchAgent(record) || !CreatePlayerAgent(*player))
        return FailStart(16);
    m_state.runMode = RunModeSinglePlayer;
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    return 1;
}

int CMatchStarter::StartHosted(const CPlayerInitData* player,
                               const ProfileParameterBlock& parameters,
                               CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    if (!PrepareStart(listener, loading))
        return 0;
    const bool dedicated = parameters.Value(kParamDedicatedServer) != 0;
    if (dedicated && player)
        return FailStart(14);
    if (!dedicated && !player)
        return FailStart(15);
    if (!StartServerObject(m_state.networkPort, 0))
        return FailStart(16);
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 1, 1))
        return FailStart(16);
    parameters.CopyTo(record.parameters);
    if (!CreateMatchAgent(record) || (player && !CreatePlayerAgent(*player)))
        return FailStart(16);
    m_state.runMode = dedicated ? RunModeDedicated : RunModeHost;
    if (!m_hosting.UpdateServerInfo()) {
        LogGameError("*** Error while calling \"CHunterEngine::UpdateServerInfo\"!!!");
        // A host that cannot publish itself does not run on.
        StopSession(16);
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
        return FailStart(10);
    if (length > CClient::kMaxJoinData) {
        if (CLog* log = GetGameLog())
            log->Error("*** Join data of %d bytes exceed the %d bytes a connection carries!!!",
                       length, CClient::kMaxJoinData);
        return FailStart(10);
    }
    char address[kAddressBytes];
    const bool hasPort = connection.address.find(':') != std::string::npos;
    const int written =
        hasPort ? std::snprintf(address, sizeof address, "%s", connection.address.c_str())
                : std::snprintf(address, sizeof address, "%s:%d", connection.address.c_str(),
                                m_state.networkPort);
    if (written < 0 || written >= kAddressBytes) {
        LogGameError("*** The server address is too long!!!");
        return FailStart(10);
    }
    if (m_state.eventListener)
        m_state.eventListener->OnConnecting(address);
    ScrambleJoinRecordBytes(bytes, static_cast<size_t>(length));
    CEngineInterface* engine = m_state.Engine();
    if (!engine || !engine->GetNetworkClient()->Connect(address, bytes, length))
        return FailStart(10);
    return 1;
}

int CMatchStarter::JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                              CMatchEventListener* listener, CLoadingListener* loading) {
    if (!PrepareStart(listener, loading))
        return 0;
    if (!player)
        return FailStart(15);
    if (!ConnectToServer(*player, connection))
        return 0;
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kUnassignedPeerId, 0, 1))
        return FailStart(16);
    CNetworkPeerFactory* factory = m_state.peerFactory;
    std::unique_ptr<CRemotePeer> host = factory ? factory->CreateClientPeer(*player) : nullptr;
    if (!host) {
        LogGameError("*** Error while calling \"CRemoteNetworkPeer::InitClient\"!!!");
        return FailStart(16);
    }
    if (!m_state.localPeer->AddRemotePeer(std::move(host)))
        return FailStart(16);
    m_state.runMode = RunModeClient;
    return 1;
}

int CMatchStarter::StartObservation(const ObservationRulesBlock& rules,
                                    CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    if (!PrepareStart(listener, loading))
        return 0;
    if (!StartServerObject(-1, 1))
        return FailStart(16);
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 1, 0))
        return FailStart(16);
    CopyObservationRules(rules, record.parameters);
    if (!CreateMatchAgent(record))
        return FailStart(16);
    m_state.runMode = RunModeWildlife;
    if (m_state.eventListener)
        m_state.eventListener->OnMatchStarted();
    if (!m_game.CreateLevelAgent()) {
        StopSession(16);
        return 0;
    }
    return 1;
}

int CMatchStarter::StartPlayback(const char* fileName, CMatchEventListener* listener,
                                 CLoadingListener* loading) {
    if (!PrepareStart(listener, loading))
        return 0;
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 0, 0))
        return FailStart(16);
    m_state.runMode = RunModePlayback;
    m_state.gameStarted = 1;
    // A file that cannot be opened for playback (none, not a recording, outside
    // the recordings' folder) ends the start with 16.
    std::unique_ptr<CRemoteRecordingPeer> peer = m_recorder.OpenPlayback(fileName);
    if (!peer) {
        StopSession(16);
        return 0;
    }
    CRemoteRecordingPeer* playing = peer.get();
    if (!m_state.localPeer->AddRemotePeer(std::move(peer))) {
        StopSession(16);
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

void CMatchStarter::StopSession(int reason) {
    if (CEngineInterface* engine = m_state.Engine()) {
        engine->GetNetworkServer()->Stop();
        engine->GetNetworkClient()->Disconnect();
    }
    if (m_state.gameStarted)
        m_game.LeaveMatch(0, 1);
    // A client's game ends here, not in LeaveMatch: its recording is thrown away
    // as well.
    m_recorder.StopRecording(0);
    if (m_state.runMode != RunModeNone) {
        m_game.ClearCheats();
        m_state.runMode = RunModeNone;
        if (m_state.eventListener)
            m_state.eventListener->OnMatchEnded(reason);
    }
    m_state.localPeer.reset();
    m_recorder.Reset();
    m_state.world = nullptr;
    m_state.physics.reset();
    m_state.eventListener = nullptr;
    m_state.loadingListener = nullptr;
    m_hosting.OnMatchStopped();
    // Nothing of this match carries over into the next one.
    m_requests.Reset();
    m_game.OnMatchStopped();
}

void CMatchStarter::SetPhase(int reason) {
    if (m_exitReason == kExitReasonNone || reason == kExitReasonNone)
        m_exitReason = reason;
}

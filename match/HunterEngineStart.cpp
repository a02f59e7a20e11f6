// The match controller's starters (single-player, hosted, joined, wildlife), the
// stop of a match and the exit reason.
#include <cstdio>
#include <cstring>
#include <new>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/FPSPhysics.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/MatchResource.h"
#include "match/NetworkPeerFactory.h"
#include "world/PlayableLevel.h"

// Replaces any previous physics object. The defaults are read first, so only gravity, walls and
// half sizes change; gravity is scaled by ten, e.g. 0.98 gives 9.8.
bool CHunterEngine::PreparePhysics() {
    m_physics.reset(new (std::nothrow) CFPSPhysics());
    if (!m_physics) {
        LogGameError("*** Not enough memory to create \"CFPSPhysics\"!!!");
        return false;
    }
    CFPSWorldParameters parameters;
    m_physics->GetWorldParameters(&parameters);
    parameters.Gravity = m_gravity * 10.0f;
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = 1.0f;
    parameters.HalfSizeZ = 1.0f;
    m_physics->SetWorldParameters(parameters);
    return true;
}

bool CHunterEngine::PrepareStart(CMatchEventListener* listener, CLoadingListener* loading) {
    // Whatever session ran before is torn down first, so a starter can be called while a match
    // runs.
    StopSession(0);
    if (!PreparePhysics()) {
        // The new listener is not kept yet, so it hears nothing of this failure; callers return 0
        // without FailStart.
        StopSession(16);
        return false;
    }
    m_eventListener = listener;
    m_loadingListener = loading;
    // The game time counts from here: a long-running server's match keeps its
    // stamps as fine as a new one's.
    m_matchStartTime = GetTimeDouble();
    m_engineTime = 0.0;
    return true;
}

// A start that fails after the listener was kept: the listener hears why, and
// what was made so far (the server object, the peer and its agents) goes again.
int CHunterEngine::FailStart(int reason) {
    if (m_eventListener)
        m_eventListener->OnMatchEnded(reason);
    // The run mode and listener are cleared first, so StopSession neither clears cheats nor tells
    // the listener a second time.
    m_runMode = RunModeNone;
    m_eventListener = nullptr;
    StopSession(reason);
    // Always 0, so starters can return its result directly.
    return 0;
}

// Single-player and observation pass port -1 and localOnly 1; a hosted match passes its network
// port and 0. Returns 0 without an engine.
int CHunterEngine::StartServerObject(int port, int localOnly) {
    CEngineInterface* engine = Engine();
    return engine && engine->GetNetworkServer()->Start(m_gameTitle.c_str(), port, localOnly) ? 1
                                                                                             : 0;
}

bool CHunterEngine::CreateLocalPeer(int32_t id, int authority, int networked) {
    // Any previous local peer is destroyed by this reset.
    m_localPeer.reset(new (std::nothrow) CLocalPeer(id, authority, networked));
    if (!m_localPeer)
        LogGameError("*** Not enough memory to create \"CLocalPeer\"!!!");
    return m_localPeer != nullptr;
}

bool CHunterEngine::CreateMatchAgent(CMatchResource& record) {
    // Each match gets a fresh seed, written into the record before the agent's Init reads it.
    record.seed = static_cast<uint32_t>(GetGlobalRandom().Next31());
    std::unique_ptr<CAgent> agent = MakeAgent(kAgentMatch);
    if (!agent) {
        LogGameError("*** Not enough memory to create \"CMatchAgent\"!!!");
        return false;
    }
    if (!agent->Init(&record, 1)) {
        agent.reset();
        LogGameError("*** Error while calling \"CMatchAgent::Init\"!!!");
        return false;
    }
    // The local peer must already exist: every starter creates it before calling this.
    if (!m_localPeer->CreateLocalAgent(std::move(agent))) {
        LogGameError("*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
        return false;
    }
    return true;
}

bool CHunterEngine::CreatePlayerAgent(const CPlayerInitData& player) {
    std::unique_ptr<CAgent> agent = MakeAgent(kAgentPlayer);
    if (!agent) {
        LogGameError("*** Not enough memory to create \"CPlayerAgent\"!!!");
        return false;
    }
    if (!agent->Init(&player, 1)) {
        agent.reset();
        LogGameError("*** Error while calling \"CPlayerAgent::Init\"!!!");
        return false;
    }
    if (!m_localPeer->CreateLocalAgent(std::move(agent))) {
        LogGameError("*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
        return false;
    }
    return true;
}

int CHunterEngine::StartSinglePlayer(const CPlayerInitData* player, const HuntRulesBlock& rules,
                                     CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    if (!PrepareStart(listener, loading))
        return 0;
    // Checked after PrepareStart, so the listener learns of the failure through FailStart.
    if (!player)
        return FailStart(15);
    if (!StartServerObject(-1, 1))
        return FailStart(16);
    // With kExitReasonNone SetPhase always assigns, which clears the reason left by the previous
    // match.
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 1, 0))
        return FailStart(16);
    CopySinglePlayerRules(rules, record.parameters);
    if (!CreateMatchAgent(record) || !CreatePlayerAgent(*player))
        return FailStart(16);
    m_runMode = RunModeSinglePlayer;
    if (m_eventListener)
        m_eventListener->OnMatchStarted();
    return 1;
}

int CHunterEngine::StartHosted(const CPlayerInitData* player,
                               const ProfileParameterBlock& parameters,
                               CMatchEventListener* listener, CLoadingListener* loading) {
    CMatchResource record;
    if (!PrepareStart(listener, loading))
        return 0;
    // A dedicated server must have no local player and any other host must have one; each mismatch
    // fails with its own reason before the server object starts.
    const bool dedicated = parameters.Value(kParamDedicatedServer) != 0;
    if (dedicated && player)
        return FailStart(14);
    if (!dedicated && !player)
        return FailStart(15);
    if (!StartServerObject(m_networkPort, 0))
        return FailStart(16);
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 1, 1))
        return FailStart(16);
    parameters.CopyTo(record.parameters);
    if (!CreateMatchAgent(record) || (player && !CreatePlayerAgent(*player)))
        return FailStart(16);
    // Set before publishing: if that fails, StopSession sees a running mode and tells the listener
    // the match ended with reason 16.
    m_runMode = dedicated ? RunModeDedicated : RunModeHost;
    if (!UpdateServerInfo()) {
        LogGameError("*** Error while calling \"CHunterEngine::UpdateServerInfo\"!!!");
        // A host that cannot publish itself does not run on.
        StopSession(16);
        return 0;
    }
    if (m_eventListener)
        m_eventListener->OnMatchStarted();
    return 1;
}

// The join record is built and checked, and the connection is made, before any local peer exists.
// The local peer gets an unassigned id and is neither deciding nor local-only. No match-started
// event is sent here.
int CHunterEngine::JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                              CMatchEventListener* listener, CLoadingListener* loading) {
    JoinRecord join;
    if (!PrepareStart(listener, loading))
        return 0;
    if (!player)
        return FailStart(15);
    join.gameTitle = m_gameTitle;
    join.version = m_version;
    join.playerName = player->Name;
    join.password = connection.password;
    uint8_t bytes[kJoinBufferBytes];
    const int length = join.Write(bytes, kJoinBufferBytes);
    // A negative length means the record did not fit kJoinBufferBytes.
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
                                m_networkPort);
    if (written < 0 || written >= kAddressBytes) {
        LogGameError("*** The server address is too long!!!");
        return FailStart(10);
    }
    if (m_eventListener)
        m_eventListener->OnConnecting(address);
    // Scrambled only after the size checks; scrambling keeps the length.
    ScrambleJoinRecordBytes(bytes, static_cast<size_t>(length));
    CEngineInterface* engine = Engine();
    if (!engine || !engine->GetNetworkClient()->Connect(address, bytes, length))
        return FailStart(10);
    // The phase is reset only once the connect call has succeeded.
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kUnassignedPeerId, 0, 1))
        return FailStart(16);
    std::unique_ptr<CRemotePeer> host =
        m_peerFactory ? m_peerFactory->CreateClientPeer(*player) : nullptr;
    if (!host) {
        LogGameError("*** Error while calling \"CRemoteNetworkPeer::InitClient\"!!!");
        return FailStart(16);
    }
    if (!m_localPeer->AddRemotePeer(std::move(host)))
        return FailStart(16);
    m_runMode = RunModeClient;
    return 1;
}

// An observation runs locally with a deciding peer, a match agent and no player. The listener
// hears the match started before the level agent exists; if creating it fails, StopSession(16)
// tells the listener it ended.
int CHunterEngine::StartObservation(const ObservationRulesBlock& rules,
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
    m_runMode = RunModeWildlife;
    if (m_eventListener)
        m_eventListener->OnMatchStarted();
    if (!CreateLevelAgent()) {
        StopSession(16);
        return 0;
    }
    return 1;
}

// Can be called with nothing running, since each step checks its own state. The listener hears the
// end only if a run mode was set, and before the local peer and its agents are destroyed.
void CHunterEngine::StopSession(int reason) {
    if (CEngineInterface* engine = Engine()) {
        engine->GetNetworkServer()->Stop();
        engine->GetNetworkClient()->Disconnect();
    }
    if (m_gameStarted)
        LeaveMatch(0, 1);
    // A client's game ends here, not in LeaveMatch: its recording is thrown away
    // as well.
    StopRecording(0);
    if (m_runMode != RunModeNone) {
        ClearCheats();
        m_runMode = RunModeNone;
        if (m_eventListener)
            m_eventListener->OnMatchEnded(reason);
    }
    // Destroying the local peer removes all its agents and remote peers.
    m_localPeer.reset();
    m_recording = 0;
    m_playingBack = 0;
    m_world = nullptr;
    m_physics.reset();
    m_eventListener = nullptr;
    m_loadingListener = nullptr;
    m_bannedList.clear();
    // Nothing of this match carries over into the next one.
    m_pendingRequest = CVoteMessage();
    // The type is set to kNoRequest after the reset to a default message.
    m_pendingRequest.Type = kNoRequest;
    m_endOfDay = 0;
    m_localEvent = 0;
}

// The first reason other than none sticks until a reset with kExitReasonNone. For example, a
// disconnect recorded first is not replaced by a later reason.
void CHunterEngine::SetPhase(int reason) {
    if (m_exitReason == kExitReasonNone || reason == kExitReasonNone)
        m_exitReason = reason;
}

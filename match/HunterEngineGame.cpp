// The games of a match: the level's start (after the clients had time to hear of
// it), the local player's hunter or spectator, and the end of a game.
#include <algorithm>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"
#include "match/MatchResource.h"
#include "match/PlayerAgent.h"
#include "world/LevelAgent.h"

namespace {

constexpr int kWaitStepMilliseconds = 200;

}  // namespace

int CHunterEngine::FailGame(int reason, const char* line) {
    if (line)
        LogGameError(line);
    StopSession(reason);
    return 0;
}

int CHunterEngine::CreateLevelAgent() {
    if (m_gameStarted)
        return 0;
    m_gameStarted = 1;
    CMatchAgent* match = GetMatchAgent();
    if (!match) {
        StopSession(16);
        LogGameError("*** Not match agent!!!");
        return 0;
    }
    const std::string location = match->GetText(kParamLocation);
    match->PostMessageType1();
    match->PostMessageType4(location.c_str());
    if (!WaitForClients()) {
        StopSession(0);
        return 0;
    }
    return CreateLevel(location);
}

int CHunterEngine::CreateLevel(const std::string& location) {
    // The level of an earlier game may go while this one loads.
    m_world = nullptr;
    if (m_physics)
        m_physics->SetLevel(nullptr);
    std::unique_ptr<CAgent> agent = MakeAgent(kAgentLevel);
    if (!agent)
        return FailGame(16, "*** Not enough memory to create \"CLevelAgent\"!!!");
    LevelAgentRecord record;
    record.levelName = location;
    if (!agent->Init(&record, 1)) {
        const auto* failed = dynamic_cast<const CLevelAgent*>(agent.get());
        const int code = failed ? failed->GetErrorCode() : CLevelAgent::kLevelLoadFailed;
        if (CLog* log = GetGameLog())
            log->Error("*** LEVEL INIT ERROR: %s", failed ? failed->GetErrorText() : "");
        agent.reset();
        StopSession(code == CLevelAgent::kLevelNotFound ? 12 : 13);
        LogGameError("*** Error while calling \"CLevelAgent::Init\"!!!");
        return 0;
    }
    if (!m_localPeer->CreateLocalAgent(std::move(agent)))
        return FailGame(16, "*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
    CLevelAgent* level = GetLevelAgent();
    // The agents the level makes come from the same maker as the controller's.
    if (level && m_agentMaker)
        level->SetAgentMaker(m_agentMaker);
    const auto* globals =
        static_cast<const CGlobalsResource*>(m_database->GetFirstOfKind(kProfileGlobals));
    const bool animals = !(globals && globals->GetTweak(CGlobalsResource::kDontCreateAnimals));
    if (level && ((animals && !level->CreateAnimalGroups()) || !level->CreateBottles())) {
        if (CLog* log = GetGameLog())
            log->Error("*** LEVEL INIT ERROR: %s", level->GetErrorText());
        return FailGame(13, nullptr);
    }
    for (const auto& [ref, a] : m_localPeer->GetAgents())
        if (auto* player = dynamic_cast<CPlayerAgent*>(a.get()))
            player->ResetOnGameStart();
    if (CLog* log = GetGameLog(); log && level)
        log->Normal("*** Level \"%s\" loaded: %d animals in %d groups.", level->GetName(),
                    static_cast<int>(level->GetAnimalCount()),
                    static_cast<int>(level->GetGroupCount()));
    if (m_eventListener)
        m_eventListener->OnGameStarted();
    return 1;
}

int CHunterEngine::WaitForClients() {
    if (!m_localPeer || m_localPeer->GetRemotePeers().empty())
        return 1;
    const float wait = static_cast<float>(kClientWaitSeconds);
    // The game start and the level's name go out to the clients while the host
    // keeps its network going; loading the level next holds the loop still.
    if (CLog* log = GetGameLog()) {
        const size_t clients = m_localPeer->GetRemotePeers().size();
        log->Normal("*** Sending the game start to %zu connected client%s: waiting %.0f s for "
                    "it to reach them before the level loads.",
                    clients, clients == 1 ? "" : "s", kClientWaitSeconds);
    }
    if (m_eventListener && !m_eventListener->OnSendingInfo(wait))
        return 0;
    const double start = GetTimeDouble();
    // At most the rounds that fit the wait, whatever the clock says.
    const int rounds = static_cast<int>(kClientWaitSeconds * 1000.0) / kWaitStepMilliseconds;
    for (int round = 0; round < rounds && m_localPeer; ++round) {
        m_localPeer->UpdateNetwork();
        SleepMilliseconds(kWaitStepMilliseconds);
        const double elapsed = GetTimeDouble() - start;
        if (elapsed >= kClientWaitSeconds)
            break;
        if (m_eventListener && !m_eventListener->OnSendingInfo(wait - static_cast<float>(elapsed)))
            return 0;
    }
    return !m_eventListener || m_eventListener->OnSendingInfo(0.0f) ? 1 : 0;
}

int CHunterEngine::CreateMovableLocal(int kind, const CSerializable& data, const char* name) {
    std::unique_ptr<CAgent> agent = MakeAgent(kind);
    if (!agent) {
        if (CLog* log = GetGameLog())
            log->Error("*** Not enough memory to create \"%s\"!!!", name);
        StopSession(16);
        return 0;
    }
    if (!agent->Init(&data, 1)) {
        agent.reset();
        if (CLog* log = GetGameLog())
            log->Error("*** Error while calling \"%s::Init\"!!!", name);
        StopSession(16);
        return 0;
    }
    if (!m_localPeer->CreateLocalAgent(std::move(agent)))
        return FailGame(16, "*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
    return 1;
}

int CHunterEngine::CreateHunterAgent(const ControlBinding* bindings,
                                     const CHunterInitData& hunter) {
    if (m_runMode == RunModeDedicated || m_runMode == RunModePlayback ||
        m_runMode == RunModeWildlife || !m_localPeer)
        return 0;
    if (CAgent* old = m_localPeer->GetLocalHunter())
        m_localPeer->RemoveAgent(old->GetRef());
    // The player's bindings are in place before the hunter's Init, which reads the
    // "Hunt Intro" setting from them: the intro hands the camera its first view.
    m_controlCopy.assign(bindings, bindings ? bindings + kGameControlCount : bindings);
    m_controlBindings = bindings ? m_controlCopy.data() : nullptr;
    return CreateMovableLocal(kAgentHunter, hunter, "CHunterAgent");
}

int CHunterEngine::CreateSpectatorAgent(const ControlBinding* bindings,
                                        const CSpectatorInitData& data) {
    if (!m_localPeer || !CreateMovableLocal(kAgentSpectator, data, "CSpectatorAgent"))
        return 0;
    m_controlCopy.assign(bindings, bindings ? bindings + kGameControlCount : bindings);
    m_controlBindings = bindings ? m_controlCopy.data() : nullptr;
    return 1;
}

void CHunterEngine::LeaveMatch(int reason, int flag) {
    if (!m_gameStarted)
        return;
    ClearCheats();
    m_gameStarted = 0;
    m_kickedList.clear();
    // A playback that failed to open has no match agent to tell.
    if (CMatchAgent* match = GetMatchAgent())
        match->OnGameEnded(reason, flag);
    // The results are out: the game's end reaches the listener.
    if (m_eventListener)
        m_eventListener->OnGameFinished();
    // Ending a game throws a running recording away.
    StopRecording(0);
    if (m_playingBack) {
        m_playingBack = 0;
        if (m_localPeer)
            m_localPeer->RemoveRemotePeer(kRecordingPeerId);
    }
    if (m_localPeer)
        m_localPeer->RemoveTransientAgents();
}

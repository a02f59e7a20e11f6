/*
 * Holds the match state that the controller's parts share, and answers the lookups they need: the
 * engine services, the engine interface, the local peer's match and level agents, and agent
 * creation. Reset clears only the running match's members.
 */
#include "match/MatchState.h"

#include "agents/Agent.h"
#include "agents/FPSPhysics.h"
#include "common/ExactCast.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "match/AgentFactory.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "world/LevelAgent.h"

CMatchState::CMatchState() = default;
CMatchState::~CMatchState() = default;

void CMatchState::Reset() {
    // The local peer goes first, so the agents it owns are released before the database, loader
    // and physics.
    localPeer.reset();
    database.reset();
    resourceLoader.reset();
    physics.reset();
    world = nullptr;
    eventListener = nullptr;
    loadingListener = nullptr;
    runMode = RunModeNone;
    gameStarted = 0;
    frameTime = 0.0f;
    matchClock = 0.0;
    previousMatchClock = 0.0;
    engineTime = 0.0;
    matchStartTime = 0.0;
    debugAgent = CObjectRef();
}

CServices* CMatchState::Services() const {
    if (engine != nullptr)
        return engine->GetServices();
    return GetEngineServices();
}

CEngineInterface* CMatchState::Engine() const {
    CServices* services = Services();
    return services ? services->engine : nullptr;
}

CMatchAgent* CMatchState::MatchAgent() const {
    return localPeer ? ExactOrDynamicCast<CMatchAgent>(localPeer->GetMatchAgent()) : nullptr;
}

CLevelAgent* CMatchState::LevelAgent() const {
    return localPeer ? ExactOrDynamicCast<CLevelAgent>(localPeer->GetLevelAgent()) : nullptr;
}

std::unique_ptr<CAgent> CMatchState::MakeAgent(int kind) const {
    // A test's agentMaker replaces the factory entirely; an empty function falls back to
    // CreateAgent.
    return agentMaker ? agentMaker(kind) : CreateAgent(kind);
}

int CMatchState::IsGameStarted() const {
    if (gameStarted)
        return 1;
    // A client counts as started once its local peer holds a level agent, even with gameStarted 0.
    return runMode == RunModeClient && localPeer && localPeer->GetLevelAgent() ? 1 : 0;
}

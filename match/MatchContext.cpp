/*
 * Answers the match context's questions by forwarding each one to the CHunterEngine it was built
 * with. Season, difficulty, tree density and view distance come from the match agent's parameters.
 * Match seconds and day seconds come from the match agent's clock. When the controller lacks the
 * piece asked for (agent, peer, database, world, services), the answer falls back to null, 0, or 1
 * for a level switch. GetContextMatch recovers the controller from whatever context is published.
 */
#include "match/MatchContext.h"

#include <typeinfo>

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "match/AppliedSettings.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

// Asked many times an agent and frame (every relevance question of every
// connection): the published context is nearly always exactly a CMatchContext,
// which one type comparison confirms; anything else takes the general cast.
CHunterEngine* GetContextMatch() {
    CAgentContext* published = GetAgentContext();
    if (!published)
        return nullptr;
    // typeid compares the exact dynamic type, so a class derived from CMatchContext fails here and
    // is still accepted by the dynamic_cast below.
    if (typeid(*published) == typeid(CMatchContext))
        return &static_cast<CMatchContext*>(published)->GetMatch();
    auto* context = dynamic_cast<CMatchContext*>(published);
    return context ? &context->GetMatch() : nullptr;
}

void CMatchContext::OnAnimalKilled(CAgent& animal, const CKillRecord& record) {
    m_match.ReportAnimalKilled(&animal, record);
}

bool CMatchContext::IsDebugAgent(const CObjectRef& agent) {
    const CObjectRef& watched = m_match.GetDebugAgent();
    // An invalid watched ref means no debug agent is chosen; testing it first keeps an invalid
    // agent ref from matching it.
    return watched.IsValid() && watched == agent;
}

CLocalPeer* CMatchContext::GetLocalPeer() {
    return m_match.GetLocalPeer();
}

int CMatchContext::GetRunMode() {
    return m_match.GetRunMode();
}

float CMatchContext::GetFrameTime() {
    return m_match.GetFrameTime();
}

double CMatchContext::GetGameTime() {
    return m_match.GetGameTime();
}

CAgent* CMatchContext::GetMatchAgent() {
    return m_match.GetMatchAgent();
}

double CMatchContext::GetMatchSeconds() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    // Reads 0 until the match agent exists, so callers see a clock at its start.
    return agent ? agent->GetElapsedSeconds() : 0.0;
}

CFPSPhysics* CMatchContext::GetPhysics() {
    return m_match.GetPhysics();
}

CLevelServices* CMatchContext::GetLevel() {
    CLevelResource* world = m_match.GetWorld();
    // The loaded level resource is turned into its playable services; with no world standing, the
    // level reads null.
    return world ? CPlayableLevel::Of(*world) : nullptr;
}

CWorldServices* CMatchContext::GetWorldServices() {
    CServices* services = m_match.Services();
    return services ? services->engine : nullptr;
}

CDatabase* CMatchContext::GetDatabase() {
    return m_match.GetDatabase();
}

int CMatchContext::SwitchAnimalResource(const char* levelName) {
    CDatabase* database = m_match.GetDatabase();
    // Without a database nothing is loaded and 1 is returned; otherwise the loader's own result is
    // passed through.
    if (!database)
        return 1;
    CServices* services = m_match.Services();
    // The loader gets the controller's loading listener and, when services exist, their log.
    return LoadLevelData(*database, levelName, m_match.GetLoadingListener(),
                         services ? services->log : nullptr);
}

CLevelContext CMatchContext::GetLevelContext() {
    CLevelContext context;
    CServices* services = m_match.Services();
    context.world = services ? services->engine : nullptr;
    context.sound = services ? services->sndfx : nullptr;
    CDatabase* database = m_match.GetDatabase();
    // The globals record is the first globals profile in the database, or null without a database.
    context.globals =
        database ? static_cast<const CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals))
                 : nullptr;
    CMatchAgent* agent = m_match.GetMatchAgent();
    // matchRunning only tells whether a match agent exists, not whether a game is under way.
    context.matchRunning = agent ? 1 : 0;
    context.runMode = m_match.GetRunMode();
    // The level reads the applied settings; before any were applied, its defaults.
    const CAppliedSettings* applied = m_match.GetAppliedSettings();
    context.settings = applied && applied->IsApplied() ? applied->GetApplied() : nullptr;
    // Without a match agent, the two percentages keep the values CLevelContext starts with.
    if (agent) {
        context.treeDensityPercent = static_cast<int>(agent->GetValue(kParamTreeDensity));
        context.viewDistancePercent = static_cast<int>(agent->GetValue(kParamViewDistance));
    }
    return context;
}

int CMatchContext::GetSeason() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    // Season and difficulty read 0 while there is no match agent.
    return agent ? static_cast<int>(agent->GetValue(kParamSeason)) : 0;
}

int CMatchContext::GetGameplayLevel() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    return agent ? static_cast<int>(agent->GetValue(kParamDifficulty)) : 0;
}

int CMatchContext::GetSetting(int index) {
    // Before any settings were handed in, every setting reads 0.
    const CAppliedSettings* applied = m_match.GetAppliedSettings();
    // An index outside 0..SettingsCount-1 reads 0 instead of indexing the applied table.
    return applied && index >= 0 && index < SettingsCount ? applied->GetApplied()[index] : 0;
}

void CMatchContext::OnLevelReady(CLevelResource& level) {
    m_match.OnLevelReady(level);
}

int CMatchContext::AddLocalAgent(std::unique_ptr<CAgent> agent) {
    CLocalPeer* peer = m_match.GetLocalPeer();
    // Without a peer this returns 0 and the unused agent is destroyed when the parameter goes out
    // of scope.
    return peer ? peer->CreateLocalAgent(std::move(agent)) : 0;
}

void CMatchContext::RemoveLocalAgent(const CAgent& agent) {
    if (CLocalPeer* peer = m_match.GetLocalPeer())
        peer->RemoveAgent(agent.GetRef());
}

void CMatchContext::GetAgents(std::vector<CAgent*>* out) {
    if (CLocalPeer* peer = m_match.GetLocalPeer())
        for (const auto& [ref, agent] : peer->GetAgents()) out->push_back(agent.get());
}

std::unique_ptr<CAgent> CMatchContext::MakeAgent(int kind) {
    return m_match.MakeAgent(kind);
}

float CMatchContext::GetDaySeconds() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    // The day fraction scaled to seconds since 6:00. For example, a fraction of 0.5 gives 21600 s,
    // which is 12:00; with no agent the result is 0.
    return agent ? agent->GetDayFraction() * CMatchAgent::kDaySeconds : 0.0f;
}

int CMatchContext::IsBreathVisible() {
    CLevelResource* world = m_match.GetWorld();
    // GetSeason gives 0 without a match agent, so the breath switch of season 0 is read then.
    return world ? world->GetBreathVisible(GetSeason()) : 0;
}

int CMatchContext::IsNoFearAnimalsOn() {
    return m_match.IsCheatEnabled(kCheatNoFearAnimals);
}

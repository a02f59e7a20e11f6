#pragma once
// CMatchContext: the running match as the agents, the level agent and the
// animals see it (agents/AgentContext.h, world/LevelAgentHost.h, CAnimalMatch of
// agents/AnimalHunter.h), answered from the match controller. The controller
// publishes its context in Setup and withdraws it in Release; without a match
// every answer is "none".
#include "agents/AgentContext.h"
#include "agents/AnimalHunter.h"
#include "match/HunterMatchHost.h"
#include "world/LevelAgentHost.h"

class CHunterEngine;

// The match controller whose context is published (GetAgentContext): how the
// simulation and the screens reach the running controller; null while the
// published context is none or not a controller's (a test's own).
CHunterEngine* GetContextMatch();

class CMatchContext : public CAgentContext, public CLevelAgentHost, public CAnimalMatch {
public:
    explicit CMatchContext(CHunterEngine& match) : m_match(match), m_hunterHost(match) {}

    // CAgentContext
    CLocalPeer* GetLocalPeer() override;
    int GetRunMode() override;
    float GetFrameTime() override;
    double GetGameTime() override;
    CAgent* GetMatchAgent() override;
    double GetMatchSeconds() override;
    CFPSPhysics* GetPhysics() override;
    CLevelServices* GetLevel() override;
    CWorldServices* GetWorldServices() override;
    CHunterHost* GetMatchHunterHost() override { return &m_hunterHost; }
    void OnAnimalKilled(CAgent& animal, const CKillRecord& record) override;
    bool IsDebugAgent(const CObjectRef& agent) override;

    // CLevelAgentHost
    CDatabase* GetDatabase() override;
    int SwitchAnimalResource(const char* levelName) override;
    CLevelContext GetLevelContext() override;
    int GetSeason() override;
    int GetGameplayLevel() override;
    int GetSetting(int index) override;
    void OnLevelReady(CLevelResource& level) override;
    int AddLocalAgent(std::unique_ptr<CAgent> agent) override;
    void RemoveLocalAgent(const CAgent& agent) override;
    void GetAgents(std::vector<CAgent*>* out) override;
    std::unique_ptr<CAgent> MakeAgent(int kind) override;
    float GetDaySeconds() override;

    // CAnimalMatch (kills reach the controller through OnAnimalKilled)
    // The breath switch of the game's level for the game's season; 0 without a
    // level standing.
    int IsBreathVisible() override;
    int IsNoFearAnimalsOn() override;

    // The controller this context answers for.
    CHunterEngine& GetMatch() const { return m_match; }

private:
    CHunterEngine& m_match;
    CHunterMatchHost m_hunterHost;
};

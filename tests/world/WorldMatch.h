#pragma once
// The running match as the world's agents see it, for the world tests: the agents'
// context and the level agent's host in one object over a real engine and profile
// database (tests/world/KansasFixture.h). It keeps the agents handed to it, a
// physics world on the created level, the settings words the level reads, and the
// removals the agents ask for, which Step carries out after every agent's update as
// the local peer does.
#include <algorithm>
#include <memory>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/FPSPhysics.h"
#include "common/GameSettings.h"
#include "common/Random.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "match/AgentFactory.h"
#include "world/LevelAgentHost.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

class WorldMatch : public CAgentContext, public CLevelAgentHost {
public:
    WorldMatch(CZelvo* engine, CDatabase* database, CGlobalsResource* globals)
        : m_services(engine->GetServices()), m_database(database), m_globals(globals) {
        FillSettingsFromPreset(PresetHigh, settings, 1, SettingsCategoryAll);
        settings[SettingTerrainDetail] = 2;
        settings[SettingDrawBackground] = 1;
    }

    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return runMode; }
    float GetFrameTime() override { return frameTime; }
    double GetGameTime() override { return gameTime; }
    CAgent* GetMatchAgent() override { return hasMatch ? &m_matchAgent : nullptr; }
    double GetMatchSeconds() override { return matchSeconds; }
    CFPSPhysics* GetPhysics() override { return level ? &physics : nullptr; }
    CLevelServices* GetLevel() override { return Playable(); }
    CWorldServices* GetWorldServices() override { return m_services->engine; }

    CDatabase* GetDatabase() override { return m_database; }
    int SwitchAnimalResource(const char* name) override {
        return LoadLevelData(*m_database, name, nullptr, m_services->log);
    }
    CLevelContext GetLevelContext() override {
        CLevelContext c;
        c.world = m_services->engine;
        c.sound = m_services->sndfx;
        c.globals = m_globals;
        c.matchRunning = hasMatch;
        c.runMode = runMode;
        c.random = &random;
        c.settings = settings;
        return c;
    }
    int GetSeason() override { return season; }
    int GetGameplayLevel() override { return gameplayLevel; }
    int GetSetting(int index) override { return settings[index]; }
    void OnLevelReady(CLevelResource& ready) override {
        level = &ready;
        physics.SetLevel(Playable() ? Playable()->GetLevel() : nullptr);
        ++readyCalls;
    }
    int AddLocalAgent(std::unique_ptr<CAgent> agent) override {
        if (refuseAgents)
            return 0;
        agents.push_back(std::move(agent));
        return 1;
    }
    void RemoveLocalAgent(const CAgent& agent) override { removals.push_back(&agent); }
    void GetAgents(std::vector<CAgent*>* out) override {
        for (const auto& a : agents) out->push_back(a.get());
    }
    std::unique_ptr<CAgent> MakeAgent(int kind) override { return CreateAgent(kind); }
    float GetDaySeconds() override { return daySeconds; }

    CPlayableLevel* Playable() const { return level ? CPlayableLevel::Of(*level) : nullptr; }

    // One frame of the agents: the clocks move on, every agent updates and fills its
    // status, then the removals asked for are carried out.
    void Step(float seconds) {
        frameTime = seconds;
        gameTime += seconds;
        matchSeconds += seconds;
        for (size_t i = 0; i < agents.size(); ++i) {
            agents[i]->Update();
            agents[i]->FillStatus();
        }
        for (const CAgent* gone : removals)
            agents.erase(std::remove_if(agents.begin(), agents.end(),
                                        [gone](const auto& a) { return a.get() == gone; }),
                         agents.end());
        removed += int(removals.size());
        removals.clear();
    }

    int runMode = 0;
    int hasMatch = 1;
    float frameTime = 0.0f;
    float gameTime = 1.0f;
    float matchSeconds = 0.0f;
    int season = 0;
    int gameplayLevel = 1;
    int32_t settings[SettingsCount] = {};
    float daySeconds = 0.0f;
    int refuseAgents = 0;
    int readyCalls = 0;
    int removed = 0;
    CLevelResource* level = nullptr;
    CRandom random{4242};
    CFPSPhysics physics;
    std::vector<std::unique_ptr<CAgent>> agents;
    std::vector<const CAgent*> removals;

private:
    CServices* m_services;
    CDatabase* m_database;
    CGlobalsResource* m_globals;
    CAgent m_matchAgent{nullptr};
};

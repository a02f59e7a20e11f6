#pragma once
// A match for the animals on the sample level "Kansas": the real engine
// (headless) on the "Game" folder of the current base folder, the profile
// database, the level agent with its playable level, a physics world, and a
// peer of its own that gives agents their references, tells every pair of them
// of each other (SenseTargetAdd) and steps them. It publishes itself as the
// agents' context, the level's host and the animals' match while it lives. The
// level's trains and cars come and go as in a game (a test of a group's own
// life turns `traffic` off).
//
// Used by the animal tests (in a temporary base folder with a copy of the sample
// tree) and by the animal benchmarks (on the source tree). Nothing here needs
// GoogleTest.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSPhysics.h"
#include "animals/AnimalAgent.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Sndfx.h"
#include "match/AgentFactory.h"
#include "tests/animals/TestHunter.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentHost.h"
#include "world/LevelAgentRecord.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

class CAnimalTestMatch : public CAgentContext, public CLevelAgentHost, public CAnimalMatch {
public:
    static constexpr const char* kLevel = "Data\\World\\Levels\\Kansas\\Profile.txt";
    static constexpr int32_t kPeerId = 1;

    CAnimalTestMatch() = default;
    ~CAnimalTestMatch() override { Stop(); }
    CAnimalTestMatch(const CAnimalTestMatch&) = delete;
    CAnimalTestMatch& operator=(const CAnimalTestMatch&) = delete;

    // Brings up the engine, the profiles and the level; false with the reason.
    bool Start(std::string* error) {
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        tagSetupData setup;
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, &setup);
        if (!m_engine)
            return Fail(error, "no engine");
        // The tests read what the animals played.
        if (CSndfx* sndfx = m_engine->GetServices()->sndfx)
            sndfx->SetRecording(true);
        m_services = m_engine->GetServices();
        m_services->log->SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                                       CLog::kOutDebug);
        SetEngineServices(m_services);
        m_loader = std::make_unique<CEngineResourceLoader>(*m_services->engine);
        m_database =
            std::make_unique<CDatabase>(ProfileContext::FromServices(*m_services, m_loader.get()));
        if (m_database->LoadAll("QRWONE", nullptr) != 1)
            return Fail(error, "profiles did not load");
        m_globals = static_cast<CGlobalsResource*>(m_database->GetFirstOfKind(kProfileGlobals));
        // The generators at fixed seeds (as support/FixedSeeds.h sets them; the
        // animals' benchmark includes this header without the test helpers).
        GetGlobalRandom().SetSeed(20261211);
        GetSecondRandom().SetSeed(4409);
        GetFixedRandom().SetSeed(CRandom::kDefaultSeed);
        SetAgentContext(this);
        std::unique_ptr<CAgent> level = CreateAgent(kAgentLevel);
        LevelAgentRecord record;
        record.levelName = kLevel;
        if (!level || !level->Init(&record, 1))
            return Fail(error, "the level agent did not start");
        m_levelAgent = static_cast<CLevelAgent*>(level.get());
        AddLocalAgent(std::move(level));
        CPlayableLevel* playable = m_levelAgent->GetPlayableLevel();
        m_physics.SetLevel(playable->GetLevel());
        CFPSWorldParameters p;
        p.HalfSizeX = playable->GetWorldLimitX();
        p.HalfSizeZ = playable->GetWorldLimitZ();
        m_physics.SetWorldParameters(p);
        return true;
    }

    void Stop() {
        while (!agents.empty()) RemoveAgent(agents.back().get());
        m_levelAgent = nullptr;
        if (GetAgentContext() == this)
            SetAgentContext(nullptr);
        m_database.reset();
        m_loader.reset();
        if (m_engine) {
            SetEngineServices(nullptr);
            DestroyZelvo(m_engine);
            m_engine = nullptr;
        }
    }

    // ---- the animals' match
    // An animal of a profile at (x, z), initialised and handed to the peer; null
    // when Init refused it. A group leader leads; a follower joins `leader`.
    template <class Animal = CAnimalAgent>
    Animal* AddAnimal(const char* profile, int gender, float x, float z, float heading = 0.0f,
                      float size = 0.5f, uint32_t seed = 1234, CAnimalAgent* leader = nullptr,
                      bool leads = false) {
        auto animal = std::make_unique<Animal>(nullptr);
        CAnimalInitData data;
        data.X = x;
        data.Z = z;
        data.Heading = heading;
        data.Name = profile;
        data.Value1 = gender;
        data.Value2 = 0;
        data.Value3 = 0;
        data.Value4 = size;
        data.Value5 = seed;
        if (leader)
            animal->SetGroupReference(leader->GetGroupReference());
        if (leads)
            animal->LeadGroup();
        if (!animal->Init(&data, 1))
            return nullptr;
        Animal* raw = animal.get();
        AddLocalAgent(std::move(animal));
        return raw;
    }
    // A hunter stand-in on the ground at (x, z), with one weapon.
    CHunterStandIn* AddHunter(float x, float z, bool local = true) {
        auto hunter = std::make_unique<CHunterStandIn>();
        CMovableInitData data;
        data.X = x;
        data.Z = z;
        if (!hunter->Init(&data, local ? 1 : 0))
            return nullptr;
        hunter->weapons.push_back(std::make_unique<CTestWeapon>());
        CHunterStandIn* raw = hunter.get();
        m_hunters.push_back(raw);
        AddLocalAgent(std::move(hunter));
        return raw;
    }

    // `count` animals of the sample profiles in groups of up to five, placed at
    // random (by `seed`) where each may live: deer mostly, some birds on land,
    // ducks and fish on the water. Answers how many stand.
    int AddPopulation(int count, int32_t seed) {
        CRandom random(seed);
        CPlayableLevel& level = *Playable();
        std::vector<vec3> water;
        for (float z = -1100.0f; z < 1100.0f; z += 20.0f)
            for (float x = -1100.0f; x < 1100.0f; x += 20.0f)
                if (level.GetWaterAt(vec3(x, level.GetTerrainHeight(x, z, 0), z), 0.0f) >= 0)
                    water.push_back(vec3(x, 0.0f, z));
        int made = 0;
        for (int group = 0; made < count; ++group) {
            const int kind = group % 10;
            const char* profile = kind < 7    ? "Whitetail"
                                  : kind == 7 ? "Osprey"
                                  : kind == 8 ? "Mallard"
                                              : "Trout";
            const bool wet = kind >= 8;
            if (wet && water.empty())
                continue;
            vec3 centre = wet ? water[size_t(random.NextMod(int32_t(water.size())))]
                              : vec3(random.NextSignedFloat() * 900.0f, 0.0f,
                                     random.NextSignedFloat() * 900.0f);
            CAnimalAgent* leader = nullptr;
            for (int i = 0; i < 5 && made < count; ++i) {
                const float x = centre.x + (wet ? 0.0f : random.NextSignedFloat() * 60.0f);
                const float z = centre.z + (wet ? 0.0f : random.NextSignedFloat() * 60.0f);
                const int gender =
                    kind < 7 ? (i == 0 ? 0 : 1 + random.NextMod(2)) : random.NextMod(2);
                CAnimalAgent* a =
                    AddAnimal(profile, gender, x, z, random.NextFloat() * 360.0f,
                              random.NextFloat(), uint32_t(random.Next31()), leader, i == 0);
                if (!a)
                    return made;
                leader = leader ? leader : a;
                ++made;
            }
        }
        return made;
    }

    // One frame: the clocks move on, every agent updates and handles its messages,
    // the posted events are kept in `events` (this step's only) and cleared, the
    // agents that asked for their removal (a train or car at the end of its run)
    // are removed, and the engine does its frame's upkeep: the behaviours of the
    // scene's objects, the sounds that are over (the recorder of played sounds is
    // emptied).
    void Step(float dt) {
        frameTime = dt;
        matchSeconds += dt;
        gameTime += dt;
        if (m_levelAgent)
            if (CPlayableLevel* level = m_levelAgent->GetPlayableLevel())
                level->SetWind(wind);
        events.clear();
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->Update();
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->HandleMessages();
        for (const auto& agent : agents) {
            for (int e = 0; e < agent->GetEventCount(); ++e)
                events.push_back(agent->GetEvent(e)->Clone());
            agent->ClearEvents();
        }
        for (CHunterStandIn* hunter : m_hunters) hunter->EndFrame();
        RemoveAsked();
        World().UpdateScene(dt);
        m_services->sndfx->Update();
        m_services->sndfx->ClearEvents();
    }
    void Run(float seconds, float dt = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds; t += dt) Step(dt);
    }

    void RemoveAgent(CAgent* agent) {
        for (const auto& other : agents)
            if (other.get() != agent)
                other->SenseTargetRemove(agent);
        m_hunters.erase(std::remove(m_hunters.begin(), m_hunters.end(), agent), m_hunters.end());
        if (agent == m_levelAgent)
            m_levelAgent = nullptr;
        agents.erase(std::remove_if(agents.begin(), agents.end(),
                                    [agent](const auto& a) { return a.get() == agent; }),
                     agents.end());
    }

    // ---- CAgentContext
    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return runMode; }
    float GetFrameTime() override { return frameTime; }
    double GetGameTime() override { return gameTime; }
    CAgent* GetMatchAgent() override { return &m_matchAgent; }
    double GetMatchSeconds() override { return matchSeconds; }
    CFPSPhysics* GetPhysics() override { return &m_physics; }
    CLevelServices* GetLevel() override {
        return m_levelAgent ? m_levelAgent->GetPlayableLevel() : nullptr;
    }
    CWorldServices* GetWorldServices() override {
        return m_services ? m_services->engine : nullptr;
    }

    // ---- CLevelAgentHost
    CDatabase* GetDatabase() override { return m_database.get(); }
    int SwitchAnimalResource(const char* name) override {
        return LoadLevelData(*m_database, name, nullptr, m_services->log);
    }
    CLevelContext GetLevelContext() override {
        CLevelContext c;
        c.world = m_services->engine;
        c.sound = m_services->sndfx;
        c.globals = m_globals;
        c.matchRunning = 1;
        c.runMode = runMode;
        c.random = &m_levelRandom;
        return c;
    }
    int GetSeason() override { return season; }
    int GetGameplayLevel() override { return gameplayLevel; }
    int GetSetting(int index) override { return 0; }
    void OnLevelReady(CLevelResource&) override {}
    int AddLocalAgent(std::unique_ptr<CAgent> agent) override {
        const int kind = agent->GetType(-1);
        if (!traffic && (kind == kAgentTrain || kind == kAgentCar))
            return 0;
        agent->SetRef(CObjectRef(kPeerId, m_nextIndex++));
        for (const auto& other : agents) {
            agent->SenseTargetAdd(other.get());
            other->SenseTargetAdd(agent.get());
        }
        agents.push_back(std::move(agent));
        return 1;
    }
    void RemoveLocalAgent(const CAgent& agent) override { m_removals.push_back(&agent); }
    void GetAgents(std::vector<CAgent*>* out) override {
        for (const auto& a : agents) out->push_back(a.get());
    }
    std::unique_ptr<CAgent> MakeAgent(int kind) override { return CreateAgent(kind); }
    float GetDaySeconds() override { return daySeconds; }

    // ---- CAnimalMatch
    void ReportAnimalKilled(CAnimalAgent& animal, const CKillRecord& record) override {
        killed.push_back(&animal);
        kills.push_back(record);
    }
    int IsBreathVisible() override { return breath; }
    int IsNoFearAnimalsOn() override { return noFear; }

    // The agents of a kind the match holds.
    int CountOfKind(int kind) const {
        return int(std::count_if(agents.begin(), agents.end(),
                                 [kind](const auto& a) { return a->GetType(-1) == kind; }));
    }

    CLog& Log() { return *m_services->log; }
    CGlobalsResource& Globals() { return *m_globals; }
    CLevelAgent* GetLevelAgent() const { return m_levelAgent; }
    CPlayableLevel* Playable() const { return m_levelAgent->GetPlayableLevel(); }
    CWorldServices& World() { return *m_services->engine; }

    std::vector<std::unique_ptr<CAgent>> agents;
    std::vector<std::unique_ptr<CSerializable>> events;
    std::vector<CAnimalAgent*> killed;
    std::vector<CKillRecord> kills;
    int runMode = 0;
    int season = 0;
    int gameplayLevel = 1;
    float daySeconds = 4.0f * 3600.0f;  // 10:00
    float frameTime = 1.0f / 30.0f;
    float gameTime = 0.0f;
    float matchSeconds = 0.0f;
    int breath = 0;
    // The "No Fear Animals" cheat.
    int noFear = 0;
    CLevelWind wind{1, 0.0f, 0.5f};
    // Whether the trains and cars the level sends take part (refused when not).
    bool traffic = true;

private:
    void RemoveAsked() {
        std::vector<const CAgent*> asked;
        asked.swap(m_removals);
        for (const CAgent* gone : asked) {
            auto it = std::find_if(agents.begin(), agents.end(),
                                   [gone](const auto& a) { return a.get() == gone; });
            if (it != agents.end())
                RemoveAgent(it->get());
        }
    }
    bool Fail(std::string* error, const char* why) {
        if (error)
            *error = why;
        return false;
    }

    CZelvo* m_engine = nullptr;
    CServices* m_services = nullptr;
    std::unique_ptr<CEngineResourceLoader> m_loader;
    std::unique_ptr<CDatabase> m_database;
    CGlobalsResource* m_globals = nullptr;
    CLevelAgent* m_levelAgent = nullptr;
    CFPSPhysics m_physics;
    CAgent m_matchAgent{nullptr};
    CRandom m_levelRandom{4242};
    std::vector<CHunterStandIn*> m_hunters;
    std::vector<const CAgent*> m_removals;
    int32_t m_nextIndex = 0;
};

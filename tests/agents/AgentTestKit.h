#pragma once
// What the agent tests stand on: a match context of their own (published while it
// lives, with a log published as the game's log), a level that records what the agents
// ask of it, a remote peer whose answers the test sets, and a small walking agent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "agents/MovableAgent.h"
#include "agents/PeerView.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "support/FixedSeeds.h"
#include "support/LogLines.h"
#include "tests/agents/PhysicsFixture.h"

// The level as the agents see it, over a created engine level.
class CFakeLevel : public CLevelServices {
public:
    struct Bender {
        vec3 centre;
        float radius = 0.0f;
        bool removed = false;
    };
    struct BottleType {
        int whole = -1;
        int broken = -1;
    };

    CLevel* level = nullptr;
    float frustum = 1000.0f;
    std::vector<Bender> benders;
    std::vector<BottleType> bottleTypes;
    std::vector<std::string> glass;  // "type:object name:part"
    std::vector<int> hitMarkCounts;

    CLevel* GetLevelObject() override { return level; }
    float GetFrustumDistance() override { return frustum; }
    int AddDynamicObjectBender(const vec3& centre, float radius) override {
        benders.push_back({centre, radius, false});
        return static_cast<int>(benders.size()) - 1;
    }
    void MoveDynamicObjectBender(int id, const vec3& centre, float radius) override {
        benders.at(static_cast<size_t>(id)).centre = centre;
        benders.at(static_cast<size_t>(id)).radius = radius;
    }
    void RemoveDynamicObjectBender(int id) override {
        benders.at(static_cast<size_t>(id)).removed = true;
    }
    int GetBottleTypeCount() override { return static_cast<int>(bottleTypes.size()); }
    int GetBottleModel(int type, int which) override {
        const BottleType& t = bottleTypes.at(static_cast<size_t>(type));
        return which ? t.broken : t.whole;
    }
    void ApplyGlass(int type, C3DObject* object, int part) override {
        glass.push_back(std::to_string(type) + ":" + object->GetMeshName(part) + ":" +
                        std::to_string(part));
    }
    void AttachHitMarksBehavior(C3DObject* object, int count) override {
        hitMarkCounts.push_back(count);
    }
};

// A match on the sample Kansas level: physics, the engine's world, a level and a match
// agent, all published for the agents.
class CTestContext : public CAgentContext {
public:
    CTestContext() : m_previousServices(GetEngineServices()) {
        level.level = kansas.CreateLevel();
        EXPECT_NE(level.level, nullptr);
        m_services.log = &kansas.log;
        SetEngineServices(&m_services);
        fixed_seeds::SeedGeneratorsFixedly();
        SetAgentContext(this);
    }
    ~CTestContext() override {
        SetAgentContext(nullptr);
        SetEngineServices(m_previousServices);
    }

    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return runMode; }
    float GetFrameTime() override { return frameTime; }
    double GetGameTime() override { return gameTime; }
    CAgent* GetMatchAgent() override { return hasMatchAgent ? &m_matchAgent : nullptr; }
    double GetMatchSeconds() override { return matchSeconds; }
    CFPSPhysics* GetPhysics() override { return hasPhysics ? &kansas.physics : nullptr; }
    CLevelServices* GetLevel() override { return hasLevel ? &level : nullptr; }
    CWorldServices* GetWorldServices() override { return &kansas.world; }

    // The error lines logged so far.
    std::vector<std::string> Errors() { return log_lines::AtLevel(kansas.log, 'E'); }

    KansasPhysics kansas;
    CFakeLevel level;
    int runMode = 0;
    float frameTime = 1.0f / 30.0f;
    float gameTime = 100.0f;
    float matchSeconds = 0.0f;
    bool hasMatchAgent = true;
    bool hasPhysics = true;
    bool hasLevel = true;

private:
    CServices m_services;
    CServices* m_previousServices;
    CAgent m_matchAgent{nullptr};
};

// A remote peer whose answers the test sets.
class CFakePeer : public CPeerView {
public:
    int32_t id = 5;
    int relevant = 1;
    float distance = 0.0f;

    int32_t GetPeerId() const override { return id; }
    int IsSphereRelevant(const vec3&, float) override { return relevant; }
    float GetViewerDistance(const vec3&) override { return distance; }
};

// The smallest movable agent: a movable status and a walker body with a bender.
class CTestWalkerAgent : public CMovableAgent {
public:
    CTestWalkerAgent() : CMovableAgent(nullptr) {}
    int Init(const CSerializable* initData, int isLocal) override {
        if (!CMovableAgent::Init(initData, isLocal))
            return 0;
        SetOwnStatus(std::make_unique<CMovableStatus>());
        return CreateBody(kBodyWalker, 1);
    }
    CFPSWalker* Walker() const { return static_cast<CFPSWalker*>(GetBody()); }
};

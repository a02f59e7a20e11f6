#pragma once
// A stand-in for the hunter as the animals see it: a movable agent of the hunter
// kind with a simple body, a visibility radius and scent factor the test sets,
// skills, weapons that report fixed energy and penetration (or a real weapon's),
// attractants and calls, and the hits it was asked to send. Its sounds live for
// one frame (it empties its list at the start of each update, as the hunter
// does).
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "agents/FPSPhysics.h"
#include "agents/MovableAgent.h"
#include "animals/AnimalAgent.h"

class CTestWeapon : public CAnimalWeapon {
public:
    float energy = 10.0f;
    float penetration = 20.0f;  // centimetres
    int noWound = 0;
    std::string name = "Rifle";
    std::string scope;
    int bonusType = 11;
    int32_t itemId = 3;
    // A real weapon whose energy and penetration curves it reports instead.
    const CAnimalWeapon* curves = nullptr;

    int DoesNotWound() const override { return noWound; }
    float GetEnergyAtDistance(float metres) const override {
        return curves ? curves->GetEnergyAtDistance(metres) : energy;
    }
    float GetPenetrationAtDistance(float metres) const override {
        return curves ? curves->GetPenetrationAtDistance(metres) : penetration;
    }
    const char* GetWeaponName() const override { return name.c_str(); }
    const char* GetScopeName() const override { return scope.c_str(); }
    int GetTrophyBonusType() const override { return bonusType; }
    int32_t GetItemId() const override { return itemId; }
};

class CTestAttractant : public CAnimalAttractant {
public:
    int32_t id = 77;
    std::string name = "Doe estrus";
    int draws = 1;
    vec3 position;
    float duration = 30.0f;

    int32_t GetAttractantId() const override { return id; }
    const char* GetAttractantName() const override { return name.c_str(); }
    int AttractsAnimal(const CAnimalAgent&, vec3* out) override {
        *out = position;
        return draws;
    }
    float GetAttractionDuration() const override { return duration; }
};

class CHunterStandIn : public CMovableAgent, public CAnimalHunter {
public:
    CHunterStandIn() : CMovableAgent(nullptr) {}

    int GetType(int depth) const override { return AgentKindAt(kAgentHunter, depth); }
    const char* GetName() const override { return "Tester"; }
    int Init(const CSerializable* initData, int isLocal) override {
        if (!CMovableAgent::Init(initData, isLocal))
            return 0;
        SetOwnStatus(std::make_unique<CMovableStatus>());
        return CreateBody(kBodySimpleMover, 0);
    }
    void Update() override {
        if (CFPSBody* body = GetBody()) {
            body->SetInput(kInputForward, walk > 0.0f ? 1.0f : 0.0f);
            body->SetInput(kInputDrive, walk);
            body->SetInput(kInputTurn, turn);
        }
        CMovableAgent::Update();
    }
    float GetSightRadius() const override { return visibility; }
    float GetScentFactor() const override { return scent; }

    const float* GetSkillFactors() const override { return skills; }
    const char* GetHunterName() const override { return "Player"; }
    CAnimalWeapon* GetAnimalWeapon(int index) override {
        return index >= 0 && index < int(weapons.size()) ? weapons[size_t(index)].get() : nullptr;
    }
    int GetAttractantCount() const override { return int(attractants.size()); }
    CAnimalAttractant* GetAttractant(int index) override {
        return index >= 0 && index < GetAttractantCount() ? attractants[size_t(index)].get()
                                                          : nullptr;
    }
    const std::vector<CSoundEvent>& GetCallSounds() const override { return calls; }
    CAnimalAttractant* GetItemAttractant(int index) override { return GetAttractant(index); }
    void PostAnimalHit(const CAnimalHitReport& hit) override { hits.push_back(hit); }

    // The frame's sounds and calls are over (the test match calls it after every
    // agent's update, so sounds made between two steps are heard in the next).
    void EndFrame() {
        EmittedSounds().clear();
        calls.clear();
    }
    // Places the body on the ground at (x, z).
    void MoveTo(float x, float z) {
        CFPSBody* body = GetBody();
        CAgentContext* context = GetAgentContext();
        CFPSPhysics* physics = context ? context->GetPhysics() : nullptr;
        if (body && physics)
            body->SetPosition(
                vec3(x, physics->GetTerrainHeight(x, z, 0) + body->GetHeightOffset(), z));
    }
    // A call made now by the attractant at an index, heard over `radius` metres.
    void Call(int index, float radius) {
        CAgentContext* context = GetAgentContext();
        CSoundEvent call;
        call.Sound = index;
        call.Loudness = radius;
        call.Position = GetBody() ? GetBody()->GetPosition() : vec3();
        call.Time = context ? context->GetMatchSeconds() : 0.0f;
        calls.push_back(call);
    }

    float visibility = 2.0f;  // metres
    float scent = 1.0f;
    float walk = 0.0f;  // drive 0..1
    float turn = 0.0f;  // degrees a step
    float skills[8] = {};
    std::vector<std::unique_ptr<CTestWeapon>> weapons;
    std::vector<std::unique_ptr<CTestAttractant>> attractants;
    std::vector<CSoundEvent> calls;
    std::vector<CAnimalHitReport> hits;
};

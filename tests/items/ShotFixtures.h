#pragma once
// What shots meet in the item tests: a simple animal that keeps the hits it
// receives and another hunter standing in the line of fire (the level's shooting
// targets keep their marks in the real CHitMarksBehavior).
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "items/ShotTarget.h"
#include "tests/items/ItemFixture.h"

// A simple animal: an agent of the animal kind that owns one object and keeps the
// hits it received.
class CTestAnimal : public CAgent, public CShotTarget {
public:
    CTestAnimal(int object, int effect) : CAgent(nullptr), m_object(object), m_effect(effect) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentAnimal, depth); }
    int OwnsObject(int id) const override { return id == m_object; }
    void ResolveHitPoint(CWeaponItem& weapon, const CSceneHit& impact, const vec3& shooter,
                         const vec3& start, const vec3& end) override {
        hits.push_back({&weapon, impact.point, shooter, start, end});
    }
    int HasHitEffect() const override { return m_effect; }

    struct Hit {
        CWeaponItem* weapon;
        vec3 point, shooter, start, end;
    };
    std::vector<Hit> hits;

private:
    int m_object;
    int m_effect;
};

// Another hunter, standing in the line of fire.
class CTargetHunter : public CAgent, public CTestHunter {
public:
    CTargetHunter(CWorldServices& world, CHunterResource& profile)
        : CAgent(nullptr), CTestHunter(world, profile) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentHunter, depth); }
};

#pragma once
// A small animal for the hunter tests, standing in for the animal agents until they
// exist: a movable agent of kind 3 with a walker body that answers the hunter's
// questions from fields the test sets, applies hits only on the copy that owns it
// (as the animals do) and dies from the first one, and fills a trophy naming itself.
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/MovableAgent.h"
#include "agents/TrophyRecord.h"

class CTestAnimal : public CMovableAgent, public CHuntedAnimal {
public:
    struct Hit {
        CObjectRef shooter;
        int weapon = -1;
        float distance = 0.0f;
        int zone = -1;
        vec3 point;
        vec3 direction;
        float value = 0.0f;
        int reaction = -1;
    };

    CTestAnimal() : CMovableAgent(nullptr) {}

    int GetType(int depth) const override { return AgentKindAt(kAgentAnimal, depth); }
    const char* GetName() const override { return name.c_str(); }
    int Init(const CSerializable* initData, int isLocal) override {
        if (!CMovableAgent::Init(initData, isLocal))
            return 0;
        SetOwnStatus(std::make_unique<CMovableStatus>());
        return CreateBody(kBodyWalker, 0);
    }

    int ApplyHit(const CObjectRef& shooter, int weapon, float distance, int zone, const vec3& point,
                 const vec3& direction, float value, int reaction) override {
        if (!IsLocal())
            return 0;
        hits.push_back({shooter, weapon, distance, zone, point, direction, value, reaction});
        if (life != kDead) {
            life = kDead;
            killer = shooter;
        }
        return 1;
    }
    int FillKillRecord(TrophyRecord* record, const CObjectRef& shooter) override {
        if (!(killer == shooter))
            return 0;
        record->speciesName = name;
        record->gender = antlered ? 0 : 1;
        record->hasAntlers = antlered;
        record->recordFlag = antlered;
        record->score = antlered ? 120.0f : 0.0f;
        return 1;
    }
    int GetLifeStatus() const override { return life; }
    CObjectRef GetKiller() const override { return killer; }
    int IsProtected() const override { return isProtected; }
    int IsCounted() const override { return counted; }
    int IsAntlered() const override { return antlered; }
    float GetWaterValue() const override { return water; }

    std::string name = "Whitetail";
    std::vector<Hit> hits;
    int life = kAlive;
    CObjectRef killer;
    int isProtected = 0;
    int counted = 1;
    int antlered = 1;
    float water = 0.0f;
};

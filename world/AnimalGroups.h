#pragma once
// The animal groups of a level, made by the level agent when a game starts: for
// every animal of the level's prey list, the globals' number of groups for the
// match's gameplay level and season, each of one animal profile drawn among the
// profiles of that prey, its members placed around a centre that suits the animal
// (on water or on dry ground that is not a steep bank) inside the world limits.
//
// The members are agents of the profile's agent kind, made through the level
// agent's agent maker (the agent factory); a kind the factory cannot make ends the
// group with the line that says so. The first member made leads the group and the
// others follow it (world/AnimalGroupMember.h: LeadGroup, SetGroupReference).
#include <string>
#include <vector>

#include "engine/core/Math.h"

class CAnimalResource;
class CLevelAgent;
class CLevelAgentHost;
class CLog;
class CObjectRef;
class CPlayableLevel;
class CRandom;
struct AnimalGroupDescriptor;
struct SeasonGrouping;

class CAnimalGroups {
public:
    // Tries for a group centre, and for each member's place around it.
    static constexpr int kCentreTries = 1000;
    static constexpr int kMemberTries = 100;
    // A centre keeps this far inside the world limits.
    static constexpr float kBorder = 500.0f;

    CAnimalGroups(CLevelAgent& agent, CLevelAgentHost& host);

    // Makes every group of the level; false after logging the first failure.
    bool Create();

private:
    struct Prey {
        std::string instance;         // the globals' prey entry
        const int* groups = nullptr;  // its counts by gameplay level and season
        std::vector<CAnimalResource*> candidates;
    };
    bool CollectPrey(std::vector<Prey>* prey);
    bool CreateGroup(CAnimalResource& animal);
    const AnimalGroupDescriptor& PickDefinition(const SeasonGrouping& grouping);
    bool ModelProbabilitiesAddUp(const CAnimalResource& animal);
    // A place on water (water animals) or on dry ground that is not steep.
    bool Suits(const vec3& place, bool water) const;
    bool FindCentre(const CAnimalResource& animal, bool water, vec3* centre);
    // A member's place: a suitable one at random within `spread` of the centre, or
    // the centre when no try found one.
    vec3 PlaceAround(const vec3& centre, float spread, bool water);
    // Makes one member, places it and hands it to the match: the first of a group
    // (an invalid *group) leads it and *group becomes its reference, the others
    // follow that reference.
    bool CreateMember(CAnimalResource& animal, int gender, const vec3& centre, float spread,
                      bool water, CObjectRef* group);
    int PickModel(const CAnimalResource& animal, int gender);
    vec3 Ground(float x, float z) const;

    CLevelAgent& m_agent;
    CLevelAgentHost& m_host;
    CPlayableLevel& m_level;
    CRandom& m_random;
    CLog* m_log;
    int m_season = 0;
    int m_gameplayLevel = 0;
};

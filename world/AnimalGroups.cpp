/*
 * Populates the level with animal groups. Create resets the level agent's group and animal counts
 * and clamps season and gameplay level to 0..2. CollectPrey then pairs each globals prey entry
 * with the animal profiles that the level's prey names resolve to. For each prey entry with
 * candidates, the table gives how many groups to make, and each group takes a random candidate.
 * CreateGroup picks a weighted definition and a land or water centre, then makes members for each
 * gender: the first member leads, and later ones take its reference once the host has accepted it.
 * Every random draw comes from the level agent's generator, so the order of calls decides the
 * layout, and any failure logs and ends Create.
 */
#include "world/AnimalGroups.h"

#include <algorithm>
#include <cmath>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/AnimalVocabulary.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "data/ProfileText.h"
#include "data/ProfileVocabulary.h"
#include "engine/core/Log.h"
#include "world/AnimalGroupMember.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentHost.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// Out-of-range kinds give an empty name, so nothing indexes past kProfileAgentKindNames.
const char* KindName(int kind) {
    return kind >= 0 && kind < kProfileAgentKindCount ? kProfileAgentKindNames[kind] : "";
}

// A name matches a profile by its own name or by the name of its animal kind, ignoring case.
bool NameOrKind(const char* name, const CAnimalResource& animal) {
    return profile_text::EqualsNoCase(name, animal.GetName()) ||
           profile_text::EqualsNoCase(name, KindName(animal.GetAnimalType()));
}

}  // namespace

CAnimalGroups::CAnimalGroups(CLevelAgent& agent, CLevelAgentHost& host)
    : m_agent(agent),
      m_host(host),
      m_level(*agent.GetPlayableLevel()),
      m_random(agent.Random()),
      m_log(GetGameLog()) {}

bool CAnimalGroups::Create() {
    m_agent.m_groupCount = 0;
    m_agent.m_animalCount = 0;
    m_season = std::clamp(m_host.GetSeason(), 0, 2);
    m_gameplayLevel = std::clamp(m_host.GetGameplayLevel(), 0, 2);
    std::vector<Prey> prey;
    if (!CollectPrey(&prey))
        return false;
    const char* levelName = m_agent.GetLevel()->GetName();
    for (const Prey& p : prey) {
        if (p.candidates.empty())
            continue;
        // groups points at a 3x3 block read row by row, so the index picks row gameplayLevel and
        // column season; gameplay level 1 in season 2 reads entry 5.
        const int count = p.groups[m_gameplayLevel * 3 + m_season];
        for (int g = 0; g < count; ++g) {
            CAnimalResource& animal =
                *p.candidates[size_t(m_random.NextMod(int32_t(p.candidates.size())))];
            if (!CreateGroup(animal)) {
                if (m_log)
                    m_log->Error("*** Could not create \"%s\" (%s) group in level \"%s\"!!!",
                                 p.instance.c_str(), animal.GetName(), levelName);
                // Groups made before the failure stay with the host; the creation stops here.
                return false;
            }
            ++m_agent.m_groupCount;
        }
    }
    return true;
}

// The animal profiles of each prey name, joined to the globals' prey entry that
// names one of them; prey entries keep the globals' order.
bool CAnimalGroups::CollectPrey(std::vector<Prey>* prey) {
    const CGlobalsResource& globals = *m_host.GetLevelContext().globals;
    // There is one Prey per globals entry, including entries that no level name reaches. Create
    // skips those because their candidate list stays empty. The counts pointer refers into the
    // globals resource.
    for (const CGlobalsResource::PreyEntry& e : globals.GetPrey())
        prey->push_back({e.animal, &e.groups[0][0], {}});
    CDatabase& db = *m_host.GetDatabase();
    const char* levelName = m_agent.GetLevel()->GetName();
    for (const std::string& name : m_agent.GetLevel()->GetPrey()) {
        std::vector<CAnimalResource*> found;
        // Every level prey name scans the whole database through its GetFirst/GetNext cursor.
        for (CProfile* p = db.GetFirst(); p; p = db.GetNext())
            if (p->GetType() == kProfileAnimals &&
                NameOrKind(name.c_str(), *static_cast<CAnimalResource*>(p)))
                found.push_back(static_cast<CAnimalResource*>(p));
        if (found.empty()) {
            if (m_log)
                m_log->Error(
                    "*** Could not create animal profile with name or type \"%s\" when "
                    "creating groups in level \"%s\"!!!",
                    name.c_str(), levelName);
            return false;
        }
        Prey* entry = nullptr;
        // The !entry test keeps the first globals entry, in globals order, that matches any of the
        // found profiles.
        for (Prey& p : *prey)
            for (const CAnimalResource* a : found)
                if (!entry && NameOrKind(p.instance.c_str(), *a))
                    entry = &p;
        if (!entry) {
            if (m_log)
                m_log->Error(
                    "*** Could not find prey instances at globals for animal profile "
                    "with name or type \"%s\" when creating groups in level \"%s\"!!!",
                    name.c_str(), levelName);
            return false;
        }
        // Two level names can resolve to the same profiles, so duplicates are left out and do not
        // raise a profile's chance of being picked.
        for (CAnimalResource* a : found)
            if (std::find(entry->candidates.begin(), entry->candidates.end(), a) ==
                entry->candidates.end())
                entry->candidates.push_back(a);
    }
    return true;
}

const AnimalGroupDescriptor& CAnimalGroups::PickDefinition(const SeasonGrouping& grouping) {
    float total = 0.0f;
    // Negative chances count as zero. With chances 1 and 3 the total is 4, and r below 1 picks the
    // first definition.
    for (const AnimalGroupDescriptor& g : grouping.groups) total += std::max(g.chance, 0.0f);
    float r = m_random.NextFloat() * total;
    for (const AnimalGroupDescriptor& g : grouping.groups) {
        r -= std::max(g.chance, 0.0f);
        if (r < 0.0f)
            return g;
    }
    // This is reached when every chance is zero (r stays 0 and is never below 0) or when float
    // rounding leaves r at or above zero.
    return grouping.groups.back();
}

bool CAnimalGroups::ModelProbabilitiesAddUp(const CAnimalResource& animal) {
    for (const auto& models : animal.General().Models) {
        // An empty gender list is not checked, and PickModel returns -1 for it.
        if (models.empty())
            continue;
        float sum = 0.0f;
        for (const AnimalModelChoice& m : models) sum += m.probability;
        // The probabilities are fractions that must sum to 1 within 0.001.
        if (std::fabs(sum - 1.0f) > 0.001f) {
            if (m_log)
                m_log->Error(
                    "*** Animal profile \"%s\" has wrong model probabilities (the sum "
                    "must be 100). Please check it out...",
                    animal.GetName());
            return false;
        }
    }
    return true;
}

int CAnimalGroups::PickModel(const CAnimalResource& animal, int gender) {
    const auto& models = animal.General().Models[gender];
    // Walks the cumulative probabilities; the last model absorbs any rounding left over.
    float r = m_random.NextFloat();
    for (size_t i = 0; i < models.size(); ++i) {
        r -= models[i].probability;
        if (r < 0.0f)
            return int(i);
    }
    return models.empty() ? -1 : int(models.size()) - 1;
}

vec3 CAnimalGroups::Ground(float x, float z) const {
    return vec3(x, m_level.GetTerrainHeight(x, z, 0), z);
}

bool CAnimalGroups::Suits(const vec3& place, bool water) const {
    // A non-negative water result means the place is in water. A water group accepts only water,
    // and a land group needs dry ground that the tree density map does not mark as steep.
    if (m_level.GetWaterAt(place, 0.0f) >= 0)
        return water;
    return !water &&
           m_level.GetTreeDensitySystem()->GetDensityAt(place) != CTreeDensitySystem::kSteep;
}

bool CAnimalGroups::FindCentre(const CAnimalResource& animal, bool water, vec3* centre) {
    const float spanX = m_level.GetWorldLimitX() - kBorder;
    const float spanZ = m_level.GetWorldLimitZ() - kBorder;
    for (int t = 0; t < kCentreTries; ++t) {
        // x is drawn in its own statement so that it is drawn before z; the evaluation order of
        // function arguments is unspecified.
        const float x = m_random.NextSignedFloat() * spanX;
        *centre = Ground(x, m_random.NextSignedFloat() * spanZ);
        if (Suits(*centre, water))
            return true;
    }
    if (m_log)
        m_log->Error(water ? "Could not find a water position for animal \"%s\"..."
                           : "Could not find a non-water position for animal \"%s\"...",
                     animal.GetName());
    return false;
}

bool CAnimalGroups::CreateGroup(CAnimalResource& animal) {
    const SeasonGrouping& grouping = animal.Grouping(m_season);
    if (grouping.groups.empty()) {
        if (m_log)
            m_log->Error("*** No groups defined for animal \"%s\" for season \"%s\"!!!",
                         animal.GetName(), kProfileSeasonNames[m_season]);
        return false;
    }
    const AnimalGroupDescriptor& definition = PickDefinition(grouping);
    // A profile with bad model probabilities fails the whole Create, not just this group.
    if (!ModelProbabilitiesAddUp(animal))
        return false;
    const bool water = grouping.CreateOnWater != 0;
    vec3 centre;
    if (!FindCentre(animal, water, &centre))
        return false;
    CObjectRef group;  // the leader's reference once the first member is in the match
    for (int gender = 0; gender < kAnimalGenderCount; ++gender) {
        const int lo = std::max(definition.minCount[gender], 0);
        // The random span is never negative, so a maxCount below minCount leaves the count at lo
        // plus NextMod(1); minimum 2 and maximum 5 give 2 + NextMod(4).
        const int count = lo + m_random.NextMod(std::max(definition.maxCount[gender] - lo, 0) + 1);
        for (int i = 0; i < count; ++i)
            if (!CreateMember(animal, gender, centre, grouping.Radius[gender] * 10.0f, water,
                              &group))
                return false;
    }
    return true;
}

vec3 CAnimalGroups::PlaceAround(const vec3& centre, float spread, bool water) {
    for (int t = 0; t < kMemberTries; ++t) {
        const float a = m_random.NextFloat() * 6.2831853f;
        // The distance is uniform along the radius rather than over the area, so members gather
        // near the centre.
        const float d = m_random.NextFloat() * spread;
        const vec3 p = Ground(centre.x + std::sin(a) * d, centre.z + std::cos(a) * d);
        if (Suits(p, water))
            return p;
    }
    // After kMemberTries misses the member stands on the centre, which FindCentre already found
    // suitable.
    return centre;
}

bool CAnimalGroups::CreateMember(CAnimalResource& animal, int gender, const vec3& centre,
                                 float spread, bool water, CObjectRef* group) {
    const int kind = animal.GetAnimalType();
    std::unique_ptr<CAgent> member = m_agent.MakeAgent(m_host, kind);
    if (!member) {
        if (m_log)
            m_log->Error("*** Animal \"%s\" could not create behavior type \"%s\"!!!",
                         animal.GetName(), KindName(kind));
        return false;
    }
    if (member->GetType(2) != kAgentAnimal) {
        if (m_log)
            m_log->Error(
                "*** Animal \"%s\" can't have behavior type \"%s\", must be ANIMAL or "
                "derivated!!!",
                animal.GetName(), KindName(kind));
        return false;
    }
    const vec3 place = PlaceAround(centre, spread, water);
    CAnimalInitData data;
    data.X = place.x;
    data.Z = place.z;
    data.Heading = m_random.NextFloat() * 360.0f;
    data.Name = animal.GetName();
    // Value1 is the gender, Value2 the model index (-1 with no models), Value3 the skin index or
    // -1, and Value4 and Value5 random seeds; they are drawn in this order.
    data.Value1 = gender;
    data.Value2 = PickModel(animal, gender);
    data.Value3 = animal.GetSkinCount() > 0 ? m_random.NextMod(animal.GetSkinCount()) : -1;
    data.Value4 = m_random.NextFloat();
    data.Value5 = uint32_t(m_random.Next31());
    // The first member leads the group; the others follow its reference. Both are
    // set before the member reaches the match, whose peer then introduces the
    // mates to one another.
    auto* linked = dynamic_cast<CAnimalGroupMember*>(member.get());
    // An invalid group reference means this is the group's first member, so it leads.
    if (linked && group->IsValid())
        linked->SetGroupReference(*group);
    else if (linked)
        linked->LeadGroup();
    if (!member->Init(&data, 1)) {
        if (m_log)
            m_log->Error("*** Animal \"%s\" could not be initialized!!!", animal.GetName());
        return false;
    }
    // The host now owns the agent; linked still points at it and is read just below.
    if (!m_host.AddLocalAgent(std::move(member))) {
        if (m_log)
            m_log->Error("*** Animal \"%s\" could not be added to the local peer!!!",
                         animal.GetName());
        return false;
    }
    // The match gave the leader its reference when it took it.
    if (linked && !group->IsValid())
        *group = linked->GetGroupReference();
    // Only members the host accepted are counted.
    ++m_agent.m_animalCount;
    return true;
}

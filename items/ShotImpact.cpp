/*
 * Sorts a shot's scene hit into a kind. Terrain hits and objects of the level become kLevel,
 * carrying the match's level agent. Other object hits are compared with the match's agents, by the
 * hit object and by its root, to find an animal, a shot target, a hunter or a bottle; when nothing
 * matches the kind stays kOther with no agent. Answer then acts on the shooter's side: animals
 * resolve the hit themselves, and hunter or bottle hits are posted as an EventStatusRecord.
 * CheckWater, IsTarget and ShowsHitEffect read the impact that Classify built.
 */
#include "items/ShotImpact.h"

#include <vector>

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/AnimalHunter.h"
#include "agents/BottleAgent.h"
#include "agents/HunterAgent.h"
#include "animals/AnimalAgent.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/Ballistics.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "items/ShotTarget.h"
#include "items/WeaponItem.h"

namespace {

// The object itself or the model it is linked into.
int RootId(const C3DObject* object) {
    while (object && object->GetParent()) object = object->GetParent();
    // A null object gives -1.
    return object ? object->GetId() : -1;
}

// Comparing with the root as well means a hit on a part linked into a model counts as a hit on
// that model.
bool IsModel(const C3DObject* model, int id, int root) {
    return model && (model->GetId() == id || model->GetId() == root);
}

// Whether the hit object is one of a hunter's two models (or linked into one).
bool OwnsModel(CAgent* agent, int id, int root) {
    // Hunters are checked through their model pair; other item owners through GetModel(0) and
    // GetModel(1).
    if (auto* hunter = dynamic_cast<CHunterAgent*>(agent))
        return IsModel(hunter->Models().GetFirstPersonObject(), id, root) ||
               IsModel(hunter->Models().GetThirdPersonObject(), id, root);
    if (auto* owner = dynamic_cast<CItemOwner*>(agent))
        return IsModel(owner->GetModel(0), id, root) || IsModel(owner->GetModel(1), id, root);
    return false;
}

// The agent of the match whose object was hit and the impact's kind.
void FindAgent(CItemOwner& owner, int id, int root, CShotImpact* impact) {
    std::vector<CAgent*> agents;
    owner.GetMatchAgents(&agents);
    for (CAgent* agent : agents) {
        if (!agent)
            continue;
        // The first matching agent wins and the scan stops. An animal-type agent that is not a
        // CAnimalAgent is tried as a CShotTarget.
        if (agent->GetType(2) == kAgentAnimal) {
            auto* animal = dynamic_cast<CAnimalAgent*>(agent);
            auto* target = dynamic_cast<CShotTarget*>(agent);
            const bool hit = animal
                                 ? IsModel(animal->GetObject(), id, root)
                                 : target && (target->OwnsObject(id) || target->OwnsObject(root));
            if (hit) {
                impact->kind = CShotImpact::kAnimal;
                impact->agent = agent;
                return;
            }
        } else if (agent->GetType(2) == kAgentHunter) {
            if (OwnsModel(agent, id, root)) {
                impact->kind = CShotImpact::kHunter;
                impact->agent = agent;
                return;
            }
        } else if (agent->GetType(1) == kAgentBottle) {
            // An agent whose depth-1 type is kAgentBottle is cast to CBottleAgent without a check.
            const int bottle = static_cast<CBottleAgent*>(agent)->GetObjectId();
            // The guard on the bottle's id keeps a bottle with no object (-1) from matching the
            // root -1 of a null hit object.
            if (bottle >= 0 && (bottle == id || bottle == root)) {
                impact->kind = CShotImpact::kBottle;
                impact->agent = agent;
                return;
            }
        }
    }
}

// Returns the first level agent of the match, or null when there is none, so a level hit can carry
// no agent.
CAgent* FindLevelAgent(CItemOwner& owner) {
    std::vector<CAgent*> agents;
    owner.GetMatchAgents(&agents);
    for (CAgent* agent : agents)
        if (agent && agent->GetType(1) == kAgentLevel)
            return agent;
    return nullptr;
}

}  // namespace

CShotImpact CShotImpact::Classify(CItemOwner& owner, const CSceneHit& hit) {
    CShotImpact impact;
    impact.hit = hit;
    CWorldServices* world = ItemWorld();
    CLevelServices* levelServices = ItemLevel();
    CLevel* level = levelServices ? levelServices->GetLevelObject() : nullptr;
    // A terrain hit returns before any object lookup, so its object stays null.
    if (hit.type == kHitTerrain) {
        impact.kind = kLevel;
        impact.agent = FindLevelAgent(owner);
        return impact;
    }
    // A negative id or a missing world leaves object null and root -1.
    impact.object = world && hit.objectId >= 0 ? world->GetObject(hit.objectId) : nullptr;
    const int root = RootId(impact.object);
    if (hit.type == kHitObject) {
        // Level objects are checked before agents, and a match returns at once.
        if (level && (level->HasObject(hit.objectId) || level->HasObject(root))) {
            impact.kind = kLevel;
            impact.agent = FindLevelAgent(owner);
            return impact;
        }
        // Hit types other than terrain and object skip this, and so does an object matching no
        // agent; the impact stays kOther with no agent.
        FindAgent(owner, hit.objectId, root, &impact);
    }
    return impact;
}

void CShotImpact::Answer(CWeaponItem& weapon, const vec3& shooterPosition, const vec3& segmentStart,
                         const vec3& segmentEnd) const {
    CItemOwner* owner = weapon.GetOwner();
    // Only an owner that is the shooter answers. An impact with no agent sends nothing.
    if (!owner || !owner->IsShooter() || !agent)
        return;
    if (kind == kAnimal) {
        // The animal resolves the hit through the shooting hunter, who sends it on.
        auto* shooter = dynamic_cast<CAnimalHunter*>(owner->GetOwnerAgent());
        // The animal path needs both a CAnimalAgent and a shooter that is a CAnimalHunter.
        // Otherwise the agent is tried as a CShotTarget.
        if (auto* animal = dynamic_cast<CAnimalAgent*>(agent); animal && shooter)
            animal->ResolveHitPoint(*shooter, weapon.GetId(), weapon, hit.point, shooterPosition,
                                    segmentStart, segmentEnd);
        else if (auto* target = dynamic_cast<CShotTarget*>(agent))
            target->ResolveHitPoint(weapon, hit, shooterPosition, segmentStart, segmentEnd);
        return;
    }
    // A non-zero hunter-hit gate suppresses the report of a hunter hit.
    if (kind == kHunter && owner->GetHunterHitGate() != 0)
        return;
    // kLevel impacts that do carry an agent end here without a record.
    if (kind != kHunter && kind != kBottle)
        return;
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->Kind =
        kind == kHunter ? EventStatusRecord::kPeopleShooter : EventStatusRecord::kBottleHit;
    record->Target = agent->GetRef();
    // The record's ownership passes to the owner with the post.
    owner->PostItemEvent(std::move(record));
}

bool CShotImpact::CheckWater(CItemOwner& owner, const vec3& segmentStart) const {
    CWorldServices* world = ItemWorld();
    if (!world || !ItemLevel())
        return false;
    const vec3& p = hit.point;
    // Layer 1 is read as the water surface and layer 0 as the ground, so water counts only where
    // its surface stands above the ground.
    const float water = world->GetTerrainHeight(p.x, p.z, 1);
    const float ground = world->GetTerrainHeight(p.x, p.z, 0);
    vec3 splash;
    // WaterSplashPoint looks for the splash on the segment from segmentStart to the hit point at
    // the water height; when it finds none, nothing splashes.
    if (!(water > ground) || !ballistics::WaterSplashPoint(segmentStart, p, water, &splash))
        return false;
    if (CLog* log = ItemLog())
        log->Normal("*** WATER HIT");
    owner.SplashInWater(splash);
    return true;
}

bool CShotImpact::IsTarget() const {
    // A shooting target is a level object carrying the "@Target" helper.
    return kind == kLevel && object && object->FindHelper(kTargetHelper) >= 0;
}

bool CShotImpact::ShowsHitEffect() const {
    if (kind != kAnimal)
        return false;
    if (dynamic_cast<CAnimalAgent*>(agent))
        return true;  // an animal of the game always shows where it was hit
    // A shot target shows effects only when it says so.
    auto* target = dynamic_cast<CShotTarget*>(agent);
    return target && target->HasHitEffect();
}

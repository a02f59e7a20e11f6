#pragma once
// What the animals ask of the agents around them beyond the movable agent: a
// hunter (its skills, its items that wound or attract, its calls, the hit it
// sends), and the match controller that hears of a kill. The hunter, the items
// and the match controller implement these; an animal finds them with a
// dynamic_cast on the agent (or on the published agent context).
#include <cstdint>
#include <vector>

#include "agents/KillRecord.h"
#include "agents/MovableAgent.h"
#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAnimalAgent;

// A hunter's item as a shot sees it (firearms, bows).
class CAnimalWeapon {
public:
    virtual ~CAnimalWeapon() = default;
    // Non-zero for an item that does not wound (a shot with it does nothing).
    virtual int DoesNotWound() const = 0;
    // The energy and the penetration (centimetres) left at a distance in metres.
    virtual float GetEnergyAtDistance(float metres) const = 0;
    virtual float GetPenetrationAtDistance(float metres) const = 0;
    // The weapon's profile name; the attached scope's name, empty without one.
    virtual const char* GetWeaponName() const = 0;
    virtual const char* GetScopeName() const = 0;
    // The trophy bonus the weapon gives (0..10), 11 for none.
    virtual int GetTrophyBonusType() const = 0;
    // The item's id (the kill record names the weapon by it).
    virtual int32_t GetItemId() const = 0;
};

// A hunter's item that draws animals (scents, food, calls).
class CAnimalAttractant {
public:
    virtual ~CAnimalAttractant() = default;
    // The item's id (the animal rejects an id for good once it took fright).
    virtual int32_t GetAttractantId() const = 0;
    virtual const char* GetAttractantName() const = 0;
    // Non-zero when the item draws this animal; *position is where it draws it to.
    virtual int AttractsAnimal(const CAnimalAgent& animal, vec3* position) = 0;
    // Seconds an attraction by this item lasts.
    virtual float GetAttractionDuration() const = 0;
};

// A shot resolved on the shooter's side, to be sent to the animal's authority.
struct CAnimalHitReport {
    CObjectRef animal;
    int32_t weaponIndex = -1;
    float distance = 0.0f;  // metres from the shooter to the impact
    int32_t zone = 2;       // PRI 0, SEC 1, OUT 2
    vec3 localPoint;        // the impact in the frame of the bone (or of the animal)
    vec3 localDirection;
    int32_t bone = -1;  // the bone the impact rides on, -1 for the whole animal
};

// A hunter as the animals see it.
class CAnimalHunter {
public:
    virtual ~CAnimalHunter() = default;
    // Eight factors 0..1: Tracking, Stealth, Calling, Presence, Hardiness,
    // Horsemanship, Weapons, Responsibility.
    virtual const float* GetSkillFactors() const = 0;
    // The player's name behind the hunter.
    virtual const char* GetHunterName() const = 0;
    // The item at an index of the hunter's item list as a weapon; null when the
    // index is empty or the item is no weapon.
    virtual CAnimalWeapon* GetAnimalWeapon(int itemIndex) = 0;
    // The items that may draw animals (scents, food), in item-list order.
    virtual int GetAttractantCount() const = 0;
    virtual CAnimalAttractant* GetAttractant(int index) = 0;
    // The calls made this frame: Sound is the index of the calling item in the
    // item list, Loudness the call's radius in metres.
    virtual const std::vector<CSoundEvent>& GetCallSounds() const = 0;
    // The item at an index of the item list as an attractant (calls); null when none.
    virtual CAnimalAttractant* GetItemAttractant(int itemIndex) = 0;
    // Sends a resolved hit to the animal's authority (the hunter's hit message).
    virtual void PostAnimalHit(const CAnimalHitReport& hit) = 0;
};

// What the animals and the horse ask of the running match beyond the agents'
// context and the level's host, when the published context answers it (the match
// controller's does): the environment's breath switch, the "No Fear Animals"
// cheat, and a listener for kills besides the match controller (the controller
// hears of every kill through the agent context's OnAnimalKilled, so its own
// context listens to nothing here).
class CAnimalMatch {
public:
    virtual ~CAnimalMatch() = default;
    virtual void ReportAnimalKilled(CAnimalAgent& animal, const CKillRecord& record) {}
    // Non-zero when animals and horses breathe visibly (the environment's switch
    // for the season of the running game).
    virtual int IsBreathVisible() = 0;
    // Non-zero while the "No Fear Animals" cheat is on: no hunter frightens an
    // animal, whatever it sees, smells or hears of him.
    virtual int IsNoFearAnimalsOn() = 0;
};

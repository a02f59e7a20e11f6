#pragma once
// CItemOwner: what an item needs of the hunter that carries it. The hunter agent
// implements it (tests use a small hunter of their own); an item keeps its owner
// for its whole life and never outlives it.
//
// The owner answers for its two models (first person: the hands, third person:
// the body), their animation controllers, its profile, its view and stance, and it
// carries out for the item what only an agent can do: post records to the other
// peers, make sounds the animals hear, shake the view and splash water.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class C3DAnim;
class C3DObject;
class CAgent;
class CAgentEvent;
class CHunterAgent;
class CHunterItem;
class CHunterResource;

class CItemOwner {
public:
    // The two views of the hunter's models.
    enum View : int { kFirstPerson = 0, kThirdPerson = 1 };

    virtual ~CItemOwner() = default;

    // The hunter as an agent (its reference names it in records); may be null for a
    // hunter that is no agent (tests).
    virtual CAgent* GetOwnerAgent() = 0;
    // The hunter's model of a view and that model's animation controller; null
    // when the hunter has none.
    virtual C3DObject* GetModel(int view) = 0;
    virtual C3DAnim* GetAnimations(int view) = 0;
    // The hunter profile (bow hold limits and the other hunter values).
    virtual const CHunterResource* GetHunterProfile() = 0;

    // Non-zero while the hunter looks through its own eyes.
    virtual int IsFirstPersonView() = 0;
    // Non-zero while the hunter sits on a holder that can be driven.
    virtual int IsOnDrivableHolder() = 0;
    // The hunter's state value; 2 is the aiming stance.
    virtual int GetStateValue() = 0;
    // One of the hunter's attributes; attribute 6 is its handling skill (0..1):
    // reload speed and how long it can hold a drawn bow.
    virtual float GetAttribute(int index) = 0;
    // The seconds the hunter takes to raise an item (the use ramp's time).
    virtual float GetRaiseTime() = 0;
    // Non-zero when the hunter lets an item aim in again after a shot.
    virtual int AllowsAimAgain() = 0;
    // Puts the hunter into its item-view state, and back out of it.
    virtual void PushItemView() = 0;
    virtual void PopItemView() = 0;

    // Non-zero on the copy of the hunter that fires its own shots and answers the
    // hits they make (the local copy of the local player's hunter).
    virtual int IsShooter() = 0;
    // The local peer's id, stamped on the records the item makes.
    virtual int32_t GetLocalPeerId() = 0;
    // Where the hunter's eye is and where it looks (a unit vector).
    virtual void GetCameraVectors(vec3* position, vec3* direction) = 0;
    // The hunter's position in the world.
    virtual vec3 GetPosition() = 0;
    // Posts a record on the hunter's outgoing list (shots, hits of hunters and
    // bottles).
    virtual void PostItemEvent(std::unique_ptr<CAgentEvent> event) = 0;
    // A sound of a sound type that the animals hear, at a position, as loud as the
    // globals' sound radius of that type.
    virtual void MakeSound(int soundType, const vec3& position) = 0;
    // Shakes the hunter's view after a shot.
    virtual void ShotNoiseEffect(float strength, float minSeconds, float maxSeconds) = 0;
    // A splash at a point of a water surface.
    virtual void SplashInWater(const vec3& point) = 0;
    // The match value that, while 0, lets a hit on a hunter be reported.
    virtual int32_t GetHunterHitGate() = 0;
    // Every agent of the match (what a shot may hit).
    virtual void GetMatchAgents(std::vector<CAgent*>* out) = 0;

    // ---- what the other items of the hunter and its holders ask (each with the
    // answer of a hunter that has none)
    // The item at an index of the hunter's item list (a weapon finds its scope
    // after it), null outside the list.
    virtual CHunterItem* GetOwnerItem(int index) { return nullptr; }
    // The hand index of the item in hand, -1 for empty hands.
    virtual int32_t GetCurrentHandIndex() { return -1; }
    // The hunter agent the holders carry (its body, controls and state), null for
    // a hunter that is no agent.
    virtual CHunterAgent* GetHunterAgent() { return nullptr; }
    // Non-zero on the copy of the hunter its player drives.
    virtual int IsLocallyControlled() { return IsShooter(); }
    // The hunter's skill (0..1) of the eight (Tracking, Stealth, Calling, Presence,
    // Hardiness, Horsemanship, Weapons, Responsibility).
    virtual float GetSkill(int index) { return 0.0f; }
    // A scent put on: the hunter's smell is masked after `delay` seconds for
    // `duration` seconds.
    virtual void StartScentMasking(float delay, float duration) {}
    // A call the animals hear: its sound type is the calling item's index, its
    // radius the globals' call radius.
    virtual void MakeCallSound(int itemIndex, const vec3& position) {}
    // A message to the hunter's player (the in-game error texts: 0-4 placing or
    // taking down a concealment, 9 the tree stand, 10 an item too far away).
    virtual void ReportToPlayer(int message) {}
};

// The sound types an item makes (the globals' SoundRadius entries).
enum ItemSoundType : int {
    kSoundSlowFootstep = 0,
    kSoundFastFootstep = 1,
    kSoundShot = 3,
    kSoundLoading = 4,
    kSoundDryFire = 5,
    kSoundBowShot = 6,
    kSoundBulletImpact = 8,
    kSoundPresence = 7,
    kSoundArrowImpact = 9,
    kSoundBlowCall = 11,
};

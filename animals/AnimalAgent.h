#pragma once
// CAnimalAgent (kind 3): the simulated animal, and the base of the deer, bird,
// duck and fish. A movable agent with a physics body, a 3D object and its
// animation controller, a skin, antlers for the bucks of antlered species, and
// parts with their own state that it owns and wires:
//   senses (CAnimalSenses): sight, smell with the wind, hearing with the sound's
//     travel time, scents, calls and hotspots; what they meet goes to the
//     reactions (AnimalAgentReactions.cpp): fright, attraction, the group told;
//   body language (CAnimalBodyLanguage): head, ears, tail, alert, sniffs, the
//     special animations, morph targets and the bones that show them;
//   wounds (CAnimalWounds): life status, damage, the slow death, hit marks and
//     the kill's facts; the hits and Die are AnimalAgentHits.cpp;
//   marks (CAnimalMarks): blood, footprints, footsteps, dust, breath, droppings;
//   steering (CAnimalSteering): the gait and the gait asked for, the speed and
//     direction choices with their clocks, the home point, the path round the
//     trees and its following, the group's leader, the world edge; the animal's
//     virtual steering operations default to it (AnimalAgentSteering.cpp, with
//     the awareness timers of UpdateReaction).
// Its own: the channels, Think and the animations (AnimalAgentBehaviour.cpp); the agent's
// life (AnimalAgent.cpp, AnimalAgentUpdate.cpp: Init, the one frame of every
// species, status, events, the ground orientation and the water).
//
// The hunter sees it as a CHuntedAnimal: the hits its messages carry, the kill it
// may take as a trophy, the profile's protected and counted flags.
//
// The species change the frame's steps and the virtual operations below by
// overriding them, never the frame itself. An animal runs its senses and
// steering only on the authority (IsLocal); copies follow the status.
// The peer calls SenseTargetAdd/SenseTargetRemove for every pair of agents; the
// animal keeps the movable agents that are not animals as the agents it senses,
// and remembers its group mates, its level agent and the local hunter from them.
//
// A group: every member holds the group reference (the leader's own reference);
// the level links a follower with SetGroupReference before it hands it to the
// peer, and the leader with LeadGroup (world/AnimalGroupMember.h).
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agents/HuntedAnimal.h"
#include "agents/KillRecord.h"
#include "agents/MovableAgent.h"
#include "agents/TrophyRecord.h"
#include "animals/AnimalBodyLanguage.h"
#include "animals/AnimalFrame.h"
#include "animals/AnimalGaits.h"
#include "animals/AnimalMarks.h"
#include "animals/AnimalSenses.h"
#include "animals/AnimalSteering.h"
#include "animals/AnimalTables.h"
#include "animals/AnimalWounds.h"
#include "animals/HeardSounds.h"
#include "animals/NoiseChannel.h"
#include "common/ExactCast.h"
#include "engine/core/Math.h"
#include "world/AnimalGroupMember.h"
#include "world/LevelAgentHost.h"

class C3DAnim;
class C3DObject;
class CAnimalResource;
class CAnimalStatus;
class CAnimalAttractant;
class CAnimalHunter;
class CAnimalWeapon;
class CAntler;
class CLevelAgent;
class CAnimalInitData;
struct AnimState;
struct CAnimalHitReport;

class CAnimalAgent : public CMovableAgent,
                     public CHotspotSense,
                     public CHuntedAnimal,
                     public CAnimalGroupMember,
                     public AnimalTables {
public:
    enum LifeStatus : int32_t {
        kAlive = CAnimalWounds::kAlive,
        kDying = CAnimalWounds::kDying,
        kDead = CAnimalWounds::kDead
    };
    enum AiState : int32_t { kUnaware = 0, kAlert = 1, kFleeing = 2, kAttacking = 3 };
    enum KillZone : int32_t {
        kZonePrimary = CAnimalWounds::kZonePrimary,
        kZoneSecondary = CAnimalWounds::kZoneSecondary,
        kZoneOutside = CAnimalWounds::kZoneOutside,
        kZoneNone = CAnimalWounds::kZoneNone
    };
    // Status flag bits (the 0x0008 bit also makes the alert position travel).
    static constexpr uint32_t kStatusDiePri = 0x01;
    static constexpr uint32_t kStatusDieSec = 0x02;
    static constexpr uint32_t kStatusDieOut = 0x04;
    static constexpr uint32_t kStatusAlerted = 0x08;
    static constexpr uint32_t kStatusSmelling = 0x10;
    static constexpr uint32_t kStatusHitMarks = 0x20;
    // Event sub-kinds.
    static constexpr int32_t kEventKilled = 0;
    static constexpr int32_t kEventHit = 1;
    static constexpr int32_t kEventDropping = 3;
    // The first hit's reaction code until one arrives.
    static constexpr int32_t kNoHitReaction = CAnimalWounds::kNoHitReaction;
    static constexpr float kGaitStepSeconds = 0.75f;
    // Sound types of the globals' SoundRadius table.
    static constexpr int kSoundSlowFootstep = 0;
    static constexpr int kSoundFastFootstep = 1;
    static constexpr int kSoundWeaponFire = 3;
    static constexpr int kSoundMotorVehicle = 7;
    static constexpr int kSoundHunterStart = 10;

    // A stored hit shown on the animal (and carried into the trophy).
    using HitMark = CAnimalHitMark;

    static_assert(int(kNoAnimation) == CAnimalWounds::kNoDeathAnimation);
    static_assert(kNoAnimation == 29);  // the body language's "no special animation"

    explicit CAnimalAgent(CLocalPeer* peer);
    ~CAnimalAgent() override;

    // ---- CAgent and CMovableAgent operations
    int GetType(int depth) const override { return AgentKindAt(kAgentAnimal, depth); }
    const char* GetName() const override;
    int Init(const CSerializable* initData, int isLocal) override;
    void Done() override;
    void Update() override;
    void FillStatus() override;
    void HandleMessages() override;
    void SenseTargetAdd(CAgent* agent) override;
    void SenseTargetRemove(CAgent* agent) override;
    void FillBodyParameters(CFPSBody* body) override;
    // The movement step: the gait's speed into the body's inputs, then the movable step.
    void UpdateMovement() override;
    void ApplyStatus() override;
    virtual void UpdateAnimSpeed();

    // ---- the frame's steps, in the order Update calls them (the species change
    // a step by overriding it, never the order)
    // First of the frame, after the frame's facts are taken.
    virtual void SpeciesFrameStart() {}
    // The decisions of the frame (with the AI only): on the authority the senses
    // and the reaction, then the drive and Think.
    virtual void Decide(bool ai);
    // After the movement: morph targets, animations, head, the object on the
    // ground, the water (with the AI only).
    virtual void UpdatePose(bool ai);
    // The marks and effects of the frame (blood, footsteps, droppings, splashes)
    // and the carcass's upkeep.
    virtual void UpdateMarks();
    // Last of the frame but for the movement trace, after the frame counter moved
    // on: the species' sounds.
    virtual void SpeciesFrameEnd();

    // ---- the animal's operations (the species override them by name)
    virtual void UpdateAnimEvents();
    // The senses' frame (CAnimalSenses::Update); a species without senses makes
    // it a no-op.
    virtual void UpdateSenses() { m_senses.Update(); }
    // The reactions to what the senses met.
    virtual void OnSeen(CMovableAgent& agent, float distance);
    virtual void OnSmelled(CMovableAgent& agent, float distance);
    virtual void OnSmellAttract(CAnimalAttractant& item, const vec3& position);
    virtual void OnHeard(const CSoundEvent& sound, float distance);
    virtual void OnCallAttract(int32_t itemId, float duration, const CSoundEvent& sound);
    virtual void UpdateReaction();
    // The path following of each frame (the steering's movement update).
    virtual void FollowPath();
    virtual void ChooseMoveSpeed();
    virtual void UpdateMoveSpeed(int force);
    // A new direction: the given one when its rating allows it (0 when refused),
    // else one chosen by the AI state; answers 1 when the direction stands.
    virtual int ChooseMoveDirection(const vec3* direction);
    virtual void ApplyMoveSpeedAnimation();
    virtual void Think();
    virtual void SpeciesThinkHook() {}
    virtual int SpeciesHoldsHead() { return 0; }
    virtual void SpeciesMovementHook() {}
    virtual void UpdateAnimation();
    // After the animal set its animations' weights and before they are applied to
    // the object: a species blends its own over them (the deer's fight).
    virtual void SpeciesAnimationHook() {}
    // The head's three angles (pitch, yaw, roll, degrees) just before they turn the
    // head bones; a species may bend them (the deer in a locked fight).
    virtual void FilterHeadAngles(float* pitch, float* yaw, float* roll) {}
    // The bone of a skeleton area (found at Init), -1 when it has none.
    virtual int FindBone(int area) const;
    virtual void SpeciesBoneHook() {}
    virtual int UpdateGroundOrientation();
    virtual void SpeciesSoundHook() {}
    virtual float GroundTypeWeight(int category);
    virtual int CheckAnimations();
    virtual int InitBehavior();
    virtual void ChooseDeathAnimation();
    virtual void Die();
    virtual std::unique_ptr<CAnimalStatus> CreateStatus();
    virtual int ShowHitMark(const HitMark& mark);
    virtual void AlertGroup();
    virtual void OnGroupAlert(CAnimalAgent& alerting);
    // Whether a hit past the slow-death threshold leaves the animal dying for a
    // while (the animal and the deer) or kills it at once (birds, ducks, fish).
    virtual int TakesSlowDeath() const { return 1; }
    // Lays the path along a direction (species that do not walk make it a no-op).
    virtual void BuildPath(const vec3& direction);
    // Builds a buck's antler on the animal's object from its seed for the gameplay
    // level when the animal starts, with the species' antler pieces; 0 on failure.
    virtual int BuildAntler(CAntler& antler, uint32_t seed, int gameplayLevel);

    // ---- shots, hits and the kill record
    // Shooter side: resolves the kill zone the ray reached and sends the hit
    // through the shooter. Answers the report it sent.
    CAnimalHitReport ResolveHitPoint(CAnimalHunter& shooter, int weaponIndex,
                                     const CAnimalWeapon& weapon, const vec3& impactPoint,
                                     const vec3& shooterPosition, const vec3& rayStart,
                                     const vec3& rayEnd);
    // Authority side, from the hunter's hit message. 1 when applied; 0 when the
    // animal is not local, the shooter is gone, the item is none or does not wound.
    int ApplyHit(const CObjectRef& shooter, int weaponIndex, float distance, int zone,
                 const vec3& hitPoint, const vec3& direction, int hitValue, int hitReaction);
    // Fills the trophy of the kill; 0 without a killer (or when it is gone) or
    // without a hunter profile.
    int FillKillRecord(TrophyRecord* record);
    // The same two as the hunter asks them: the hit value rounded, and the trophy
    // only for the hunter who killed it.
    int ApplyHit(const CObjectRef& shooter, int weaponIndex, float distance, int zone,
                 const vec3& hitPoint, const vec3& direction, float hitValue,
                 int hitReaction) override;
    int FillKillRecord(TrophyRecord* record, const CObjectRef& shooter) override;
    CObjectRef GetKiller() const override { return m_wounds.GetKiller(); }
    // The profile's IllegalKill and IsTrophy flags; antlered with antlers grown.
    int IsProtected() const override;
    int IsCounted() const override;
    int IsAntlered() const override { return m_antler ? 1 : 0; }
    float GetWaterValue() const override { return m_waterValue; }
    // How the animal died, as Die hands it to the match controller.
    CKillRecord MakeKillRecord() const;
    // The kill zone a ray reaches: the first sphere of the primary zone, then the
    // secondary, that the ray starts in or enters within `penetration` units of
    // the impact point; OUT when none. A zero-length ray reaches only the spheres
    // it starts in.
    struct ZoneSphere {
        int32_t zone = kZoneOutside;
        vec3 centre;
        float radius = 0.0f;
    };
    static int ResolveKillZone(const std::vector<ZoneSphere>& spheres, const vec3& rayStart,
                               const vec3& rayEnd, const vec3& impactPoint, float penetration);

    // ---- senses (non-virtual)
    float GetAnimalValue();
    // A hotspot at a position calls the animal; 1 when it answers.
    int SenseHotspotAttract(const vec3& position) override;
    // Calls SenseHotspotAttract(own position) on every animal of this kind and
    // name, this one too; answers how many answered.
    int AttractSameKind();
    // Gives every animal of this animal's group (its reference) no group.
    void ReleaseFollowers();

    // ---- group
    void SetGroupReference(const CObjectRef& ref) final;
    // This animal leads a group: its group reference is its own reference.
    void LeadGroup() final { m_leadsGroup = 1; }
    int LeadsGroup() const { return m_leadsGroup; }
    // Finds the group's leader and mates again among the match's animals (after
    // group references changed hands).
    void RefreshGroupLinks();
    CObjectRef GetGroupReference() const final;

    // ---- the parts, for what they keep (the steering's gait, path and debug rays,
    // the senses' attention and attraction, the wounds, the marks, the body
    // language's special animation)
    const CAnimalSenses& Senses() const { return m_senses; }
    const CAnimalSteering& Steering() const { return m_steering; }
    // The steering asked for a gait (SetMode), as species and tests do.
    CAnimalSteering& Steering() { return m_steering; }
    const CAnimalWounds& Wounds() const { return m_wounds; }
    const CAnimalMarks& Marks() const { return m_marks; }
    const CAnimalBodyLanguage& BodyLanguage() const { return m_bodyLanguage; }

    // ---- what tests, species and the trophy read
    CAnimalResource* GetResource() const { return m_resource; }
    const CAnimalInitData* GetAnimalData() const;
    int GetGender() const { return m_gender; }
    C3DObject* GetObject() const;
    C3DAnim* GetAnim() const { return m_anim.get(); }
    CAntler* GetAntler() const { return m_antler.get(); }
    float GetModelScale() const { return m_modelScale; }
    const CAnimalGaits& GetGaits() const { return m_gaits; }
    int32_t GetLifeStatus() const override { return m_wounds.GetLifeStatus(); }
    int32_t GetAiState() const { return m_aiState; }
    float GetFleeingTime() const { return m_fleeingTime; }
    float GetAlertTime() const { return m_alertTime; }
    const vec3& GetFleeFrom() const { return m_fleeFrom; }
    float GetChannel(int channel) const;
    float GetRunAmount() const { return m_runAmount; }
    float GetSwimDepth() const { return m_waterDepth; }
    int32_t IsInWater() const { return m_inWater; }
    int32_t GetFrameCounter() const { return m_frameCounter; }
    int32_t GetQuality() const { return m_quality; }
    float GetSpeedFactor() const { return m_speedFactor; }
    const CAnimalFrame& Frame() const { return m_frame; }
    // Sets the AI state with its timers as a perception would (tests, species).
    void Frighten(const vec3& from);

    // ---- what the parts read of the animal
    // The debug trace of a breath cloud (the marks write the first of each gait):
    // "[trace] Whitetail_Female(12) breathes out at x, z m, gait WALK".
    void TraceBreath(int velocityType) const;
    // "*** " error line.
    void LogError(const char* format, ...) const;
    // Logs a line of the senses (debug, only with the LogAnimalSenses tweak); the
    // text starts after "*** %s_%s(%d) ".
    void LogSense(const char* format, ...) const;
    // A senses line (with the tweak only), after the animal's name when named.
    void LogSenseLine(bool named, const char* format, va_list args) const;
    // The local hunter among the agents sensed (null when none), whose skills
    // make marks easier to find and sounds louder.
    CAnimalHunter* LocalHunter() const { return m_localHunter; }
    CLevelAgent* LevelAgent() const { return m_levelAgent; }
    // The body of this frame (taken with the frame's facts) and its place,
    // speed and heading; zero without a body.
    CFPSBody* Body() const { return m_body; }
    vec3 BodyPosition() const;
    float BodySpeed() const;
    float BodyHeading() const;
    // Swimming: no marks on the ground, slow gaits, no attractions.
    int32_t IsSwimming() const { return m_behaviorFlags[0]; }
    // A species that never stops for the water.
    int32_t HasNoWaterStops() const { return m_behaviorFlags[1]; }
    // A wounded animal walks on.
    int32_t KeepsMoving() const { return m_behaviorFlags[2]; }
    // The seconds spent on water in a day period (0..3).
    float GetTimeOnWater(int period) const { return m_timeOnWater[period]; }
    // The group's leader (null when it has none) and an agent of the match by its
    // reference (null when it is gone).
    CAnimalAgent* GroupLeader() const { return m_groupLeader; }
    CAgent* FindAgent(const CObjectRef& ref) const;
    // The animation-event channels of this frame (species and tests set them).
    void SetChannel(int channel, float value) {
        if (channel >= 0 && channel < kChannelCount)
            m_animEvents[channel] = value;
    }
    // The states of the animation table's animations and of the morph targets
    // (null when the model has none).
    AnimState* AnimationState(int animation) const;
    AnimState* MorphState(int morph) const {
        return morph >= 0 && morph < kMorphCount ? m_morphs[morph] : nullptr;
    }
    const struct SeasonBehavior& Behavior() const;
    float GetInvModelScale() const { return m_invModelScale; }
    // The world's handle of a loaded resource, -1 when it is not loaded.

protected:
    // The animal as its body language asks it (AnimalAgentBodyLanguage.cpp).
    class CBodyLanguageAnimal final : public CAnimalBodyLanguage::Animal {
    public:
        explicit CBodyLanguageAnimal(CAnimalAgent& animal) : m_animal(animal) {}
        const CAnimalResource& Profile() const override;
        int Gender() const override;
        const SeasonBehavior& Behavior() const override;
        C3DObject* Object() const override;
        float ModelScale() const override;
        float InvModelScale() const override;
        float Channel(int channel) const override;
        void SetChannel(int channel, float value) override;
        AnimState* Animation(int animation) const override;
        AnimState* Morph(int morph) const override;
        vec3 BodyPosition() const override;
        float BodyHeading() const override;
        float BodySpeed() const override;
        float SpeedFactor() const override;
        float SwimDepth() const override;
        bool IsSwimming() const override;
        bool IsLocal() const override;
        bool IsShown() const override;
        bool HoldsHead() override;
        void FilterHeadAngles(float* pitch, float* yaw, float* roll) override;
        int FindBone(int area) const override;
        CLevelGround* Ground() const override;
        void CallOwnKind() override;

    private:
        CAnimalAgent& m_animal;
    };

    const std::vector<CAnimalAgent*>& GroupMates() const { return m_mates; }
    // The frame's facts and the body, taken once at the start of Update and of
    // each operation called from outside it.
    void RefreshFrame() {
        m_frame = TakeAnimalFrame(&m_frame);
        m_body = GetBody();
    }
    // Every agent of the match (the level host's list).
    void CollectAgents(std::vector<CAgent*>* out) const;

    // The steps and state below are the animal's own; the species (deer, bird,
    // duck, fish) build their frames, flight and fights on them.
    // Init steps.
    int InitModel();
    int InitSkin();
    int InitAntler();
    int InitAnimations();
    void InitBonesAndZones();
    void AddFootstepEvents();
    // Steps the species share.
    // The object turned to the frame (bent by the lean and bend) and set on the
    // body's place at its height.
    void PlaceObject(C3DObject& object, CFPSBody& body, mat3 frame);
    // Free movement (no ground to follow, no gravity), or the body given back to
    // gravity.
    void SetFreeMovement(bool free);
    // The animations applied: the species' hook, the visibility, then the
    // controller's step.
    void ApplyAnimations();
    // When a calm animal next changes its heading: now plus a random time within
    // the profile's range (one draw).
    float NextCalmDirectionTime();
    // The animation or the velocity a species cannot do without; false, with an
    // error line, when the profile lacks it.
    bool RequireAnimation(int animation, const char* name);
    bool RequireVelocity(int velocityType, const char* name);
    // Update steps.
    // Whether the animal stands or swims in water (birds hold themselves over it).
    virtual void UpdateWater();
    void AfterDeathUpkeep();
    // The animation events of the frame, with an error line when a footstep failed.
    void PlayAnimationEvents();
    // A dead animal's death blend grows on the authority by `perSecond` (the
    // species that reach their dead pose over time rather than at once).
    void GrowDeathBlend(float perSecond);
    // A debug line with where the animal stands and its antler, the first time and
    // whenever it has moved on 2 m from the place last written; on the authority
    // and on every copy alike, so two peers' logs can be set side by side.
    void TraceMovement();
    // The death in the same trace: "[trace] Whitetail_Male(9) died at x, z m".
    void TraceDeath();
    // Reactions.
    void Fright(const vec3& position, float distance, float fleeDistance, int sense, bool loud);
    void Attract(const vec3& position, float duration, int32_t source, int sense, bool smell);
    // Behaviour.
    void ApplyChannelOverrides();
    void SuppressChannels();
    void UpdateSpeedControls();
    void UpdateGaitAnimations();
    void UpdateDeathAnimation();
    void RunSlowDeath();
    // Hits.
    void FleeFromHit(CAgent& shooter, int hitReaction);
    void SetModeDead();
    int BoneNearest(const vec3& point) const;
    void BoneFrame(int bone, vec3* base, mat3* frame) const;
    void FillTrophyAnimal(TrophyRecord* record) const;
    int IsWorldRecordAntler(const struct AntlerDescription& antler) const;
    void FillTrophyDate(TrophyRecord* record) const;
    void PostKilledEvent();
    void LogHit(int zone, float distance, float damage, float penetration) const;

    // Profile, model and animation.
    CAnimalResource* m_resource = nullptr;
    int32_t m_gender = 0;
    int32_t m_objectId = -1;
    std::unique_ptr<C3DAnim> m_anim;
    AnimState* m_boneAnims[kAnimCount] = {};
    AnimState* m_morphs[kMorphCount] = {};
    float m_modelScale = 1.0f;
    float m_invModelScale = 1.0f;
    float m_animSpeedFactor = 1.0f;
    float m_swimOffset = 0.0f;  // the "@water" helper's height over the base
    int32_t m_bones[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<int32_t> m_primaryZoneMeshes;
    std::vector<int32_t> m_secondaryZoneMeshes;
    CAnimalGaits m_gaits;
    float m_speedFactor = 0.0f;
    float m_animEvents[kChannelCount] = {};
    // The channels whose noise moves (bit i: channel i). A channel of frequency 0
    // answers 0 every frame once set up, so the frame's pass skips it and its
    // 27-channel block is read only for the channels a species drives.
    uint32_t m_liveChannels = 0;
    std::unique_ptr<CAntler> m_antler;
    int32_t m_quality = 0;
    int32_t m_frameCounter = 0;
    int32_t m_traced = 0;  // whether the trace wrote a place yet
    vec3 m_tracedPlace;    // the place it wrote last
    CAnimalFrame m_frame;
    CFPSBody* m_body = nullptr;

    // The ground orientation.
    vec3 m_groundNormal{0.0f, 1.0f, 0.0f};
    int32_t m_groundNormalTaken = 0;

    // Senses.
    CNoiseChannel m_noise[kChannelCount];
    int32_t m_noiseCounter = 0;
    int32_t m_aiState = kUnaware;
    float m_fleeingTime = 0.0f;
    float m_alertTime = 0.0f;
    vec3 m_fleeFrom;
    vec3 m_wanderDirection;
    float m_animalValue = -1.0f;

    // Group and movement facts the steering reads.
    CObjectRef m_groupRef;
    int32_t m_leadsGroup = 0;
    float m_runAmount = 0.0f;
    float m_timeOnWater[4] = {};
    float m_waterValue = 0.0f;
    // The three behaviour flags: swimming (no marks on the ground, slow gaits, no
    // attractions), no water stops (a species may set it), keep moving (a wounded
    // animal walks on).
    int32_t m_behaviorFlags[3] = {};
    // What ApplyMoveSpeedAnimation and Think ask of the movement step: the gait's
    // speed and the factor on it.
    float m_driveSpeed = 0.0f;
    float m_driveFactor = 1.0f;

    // Water.
    int32_t m_inWater = 0;
    int32_t m_swimming = 0;
    float m_waterDepth = 0.0f;
    float m_swimHold = 0.0f;

    // The parts.
    CAnimalMarks m_marks{*this};
    CAnimalWounds m_wounds;
    CAnimalSenses m_senses{*this};
    CBodyLanguageAnimal m_bodyLanguageAnimal{*this};
    CAnimalBodyLanguage m_bodyLanguage{{.animal = m_bodyLanguageAnimal,
                                        .frame = m_frame,
                                        .gaits = m_gaits,
                                        .wounds = m_wounds,
                                        .marks = m_marks}};
    CAnimalSteering m_steering{*this};

    // What the peer told of the other agents (the movable ones are the senses').
    std::vector<CAnimalAgent*> m_mates;
    CAnimalAgent* m_groupLeader = nullptr;
    CLevelAgent* m_levelAgent = nullptr;
    CAnimalHunter* m_localHunter = nullptr;
    CAgent* m_localHunterAgent = nullptr;
    // The status record as an animal's (a species' record is of a class of its own).
    CCastCache<CAnimalStatus> m_animalStatus;
};

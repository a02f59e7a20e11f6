#pragma once
// CBirdAgent (kind 9): an animal that lives in the air at a fixed height over the
// ground, turning from heading to heading (a full turn in 5 s) and keeping away
// from the world's edge. A share of the birds fish: once, where the 100 m ahead
// are all water, the bird dives to its fishing height and comes back up with a
// trout. Shot, it falls: to the ground, or onto the water, where it floats.
// CDuckAgent builds on it.
//
// AnimalStatus.h carries the bird: the dive value (BirdFraction, bit 0x1000,
// always sent), bit 0x2000 while it carries a fish and bit 0x4 once it is not
// alive.
#include <cstdint>
#include <memory>

#include "animals/AnimalAgent.h"

class CBirdStatus;

class CBirdAgent : public CAnimalAgent {
public:
    static constexpr uint32_t kStatusDiveValue = 0x1000;
    static constexpr uint32_t kStatusFish = 0x2000;
    static constexpr uint32_t kStatusNotAlive = 0x4;
    // The animation-file table's flight animations.
    static constexpr int32_t kAnimSwim = 6;
    static constexpr int32_t kAnimDive = 7;
    static constexpr int32_t kAnimFly = 22;
    static constexpr int32_t kAnimGlide = 23;
    static constexpr int32_t kAnimFish = 24;
    static constexpr int32_t kAnimFlyDie = 25;
    static constexpr int32_t kAnimFlyFall = 26;
    static constexpr int32_t kAnimFlyGround = 27;
    static constexpr const char* kTroutModel = "Data\\Animals\\Trout\\Trout.j3d";
    static constexpr const char* kSplashSound = "Data\\Hunters\\Common\\Footsteps\\WalkWater3.wav";
    // A dive lasts as long as the bird needs to fly this far.
    static constexpr float kDiveLength = 1000.0f;

    explicit CBirdAgent(CLocalPeer* peer);
    ~CBirdAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentBird, depth); }
    int Init(const CSerializable* initData, int isLocal) override;
    // The frame's steps: the dive's previous value kept, no water of its own (it
    // flies over it), no marks but its animation events, the fish caught at the
    // end of the frame.
    void SpeciesFrameStart() override;
    void UpdateWater() override {}
    void UpdateMarks() override;
    void SpeciesFrameEnd() override;
    void FillStatus() override;
    void ApplyStatus() override;
    // Free flight while alive (no ground to follow, no gravity), then the
    // animal's movement step, then the body held at its height over the ground
    // and above the water.
    void UpdateMovement() override;
    void ApplyMoveSpeedAnimation() override;
    void SpeciesMovementHook() override;
    void UpdateReaction() override;
    // A new heading away from the world's edge; the direction given is ignored.
    // During a dive the course stays straight.
    int ChooseMoveDirection(const vec3* direction) override;
    void Think() override;
    void UpdateAnimation() override;
    int UpdateGroundOrientation() override;
    void BuildPath(const vec3& direction) override {}
    int CheckAnimations() override;
    void Die() override;
    int TakesSlowDeath() const override { return 0; }
    std::unique_ptr<CAnimalStatus> CreateStatus() override;
    // The height the bird flies at over a ground point: its flying height, lowered
    // toward its fishing height along a dive.
    virtual float GetTargetHeight(float x, float z);

    // Starts the dive when the 1000 units ahead are water all the way; true when
    // it started.
    bool TryStartDive();
    // Hangs the trout on the bird ("@fish" helper); once per bird.
    void AttachFish();

    int IsFisher() const { return m_fisher; }
    int IsFishing() const { return m_fishing; }
    int HasDived() const { return m_diveDone; }
    int CarriesFish() const { return m_carryingFish; }
    float GetDiveValue() const { return m_dive; }
    float GetTurnProgress() const { return m_turnProgress; }
    float GetTurnStart() const { return m_turnStart; }
    float GetTurnEnd() const { return m_turnEnd; }
    float GetDirectionTimer() const { return m_steering.GetDirectionTimer(); }
    int HasLanded() const { return m_landed; }
    float GetFlySpeed() const { return m_flySpeed; }
    const vec3& GetLandedNormal() const { return m_landedNormal; }

protected:
    // Whether the 1000 (or `length`) units ahead along a heading are water all
    // the way.
    bool WaterAhead(float heading, float length);
    // The bird's search for a heading: up to ten summed random steps of 15 degrees,
    // each tried 500 units ahead away from the world's edge; else toward the origin.
    float SearchFlightHeading(float from);
    // The flight's start: a first turn, the body at its height, the wings.
    void StartFlight();
    // Heading from the turn; the turn's progress grows by `rate` a second.
    void TurnStep(float rate);
    // The falls of a dead bird: die, fall, and lying on the ground.
    void UpdateFallAnimations();
    void HoldAtHeight(float vertical);
    // Whether the body lies on the ground or on the water, the normal it met there.
    bool LandedOn(vec3* normal);
    void StartAnimationAtRandomFrame(int animation);
    // The noise channels fade as the bird dies; the head turns toward the head
    // noise, its targets scaled by `hold` squared (1: the whole noise).
    void FollowHeadNoise(float hold);
    // The carcass's upkeep once the dead bird lies on the ground or the water.
    void LandedUpkeep();

    float m_turnStart = 0.0f;
    float m_turnEnd = 0.0f;
    float m_turnProgress = 1.0f;
    int32_t m_fisher = 0;
    int32_t m_diveDone = 0;
    int32_t m_fishing = 0;
    int32_t m_carryingFish = 0;
    float m_dive = 0.0f;
    float m_previousDive = 0.0f;
    int32_t m_landed = 0;
    vec3 m_landedNormal{0.0f, 1.0f, 0.0f};
    float m_flySpeed = 0.0f;
    float m_invFlySpeed = 0.0f;
    int32_t m_fishObject = -1;
    vec3 m_flightNormal{0.0f, 1.0f, 0.0f};
    // The status record as a bird's (a duck's record is of a class of its own).
    CCastCache<CBirdStatus> m_birdStatus;
};

#pragma once
// CDeerAgent (kind 4): the deer. Everything of the common animal, and the rut:
// in the Rut season an antlered buck keeps a list of rival bucks of its species
// (of other groups), searches among them for one that holds does, and the two
// fight; the winner takes over the loser's does, the loser flees and ruts no more.
//
// A fight, driven by the buck with the lower agent id (the driver, which alone
// runs the fight's timers and draws the winner once):
//   stage 0 approach   both trot toward each other;
//   stage 1 placed     the driver found a meeting place on free ground between
//                      them; each runs a curve to its side of it;
//   stage 2 in place   each stands at its place, facing the other;
//   stage 3 locked     both push to and fro and turn about a common fight point.
// It ends when its time is up, when a buck dies, turns to flee or attack, is
// wounded, loses sight of the other, or when no place fits. Only a buck that is
// alive and not fleeing can start a fight or win it.
//
// AnimalStatus.h carries the fight: the stage (DeerIndex, present while in a
// fight) and the flag bits 0x1000 (driver) and 0x2000 (in a fight).
#include <cstdint>
#include <memory>
#include <vector>

#include "animals/AnimalAgent.h"
#include "animals/NoiseChannel.h"

class CRandom;

class CDeerAgent : public CAnimalAgent {
public:
    enum FightStage : int32_t { kApproach = 0, kPlaced = 1, kInPosition = 2, kLocked = 3 };
    static constexpr uint32_t kStatusDriver = 0x1000;
    static constexpr uint32_t kStatusInFight = 0x2000;
    // Bucks of the same species search each other within this distance.
    static constexpr float kRivalDistance = 200.0f;
    static constexpr float kRivalSearchSeconds = 4.0f;

    // Who fights whom: the pair ordered by agent id, this buck's opponent and its
    // strength (antler value x size).
    struct FightRecord {
        CDeerAgent* first = nullptr;
        CDeerAgent* second = nullptr;
        CDeerAgent* opponent = nullptr;
        float strength = 0.0f;
    };

    explicit CDeerAgent(CLocalPeer* peer);
    ~CDeerAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentDeer, depth); }
    int Init(const CSerializable* initData, int isLocal) override;
    void Done() override;
    void FillStatus() override;
    void ApplyStatus() override;
    void SenseTargetAdd(CAgent* agent) override;
    void SenseTargetRemove(CAgent* agent) override;
    // The animal's steering, then the rut.
    void UpdateReaction() override;
    // A fight's approach steers toward the opponent; later stages hold the buck.
    void FollowPath() override;
    // The animal's movement step, then the buck placed on the fight.
    void UpdateMovement() override;
    void SpeciesMovementHook() override;
    int SpeciesHoldsHead() override;
    void FilterHeadAngles(float* pitch, float* yaw, float* roll) override;
    void SpeciesAnimationHook() override;
    void SpeciesSoundHook() override;
    // A buck that falls in a fight leaves it first: the other buck wins.
    void Die() override;
    std::unique_ptr<CAnimalStatus> CreateStatus() override;

    // Starts a fight between two bucks (ordered by agent id); true when it started.
    // Refused when either is not a rutting buck able to fight, or already fights.
    static bool TryStartFight(CDeerAgent& a, CDeerAgent& b);
    void StartFight(const FightRecord& record);
    // Ends this buck's fight and its opponent's. Unless aborted, the driver draws
    // the winner among the bucks that can still win.
    void EndFight(int aborted);
    // The rival search and the fight, each frame of the authority.
    void UpdateRut();
    // The driver's meeting place of the pair; false when none fits.
    bool PlaceFight();
    // Whether a buck with ownStrength beats one with opponentStrength: a draw in
    // proportion to the strengths (x1000, whole), one draw from `random`.
    static bool WinsDraw(float ownStrength, float opponentStrength, CRandom& random);

    // Alive and not fleeing: a buck that may start or win a fight.
    bool CanFight() const;
    int HasRutFlag() const { return m_rut; }
    int IsFighting() const { return m_inFight; }
    int GetFightStage() const { return m_stage; }
    int IsDriver() const { return m_driver; }
    int GetDoeCount() const { return m_doeCount; }
    const FightRecord& GetFight() const { return m_fight; }
    const std::vector<CDeerAgent*>& GetRivals() const { return m_rivals; }
    float GetFightTimeLimit() const { return m_fightLimit; }
    float GetPlacementProgress() const { return m_placeProgress; }
    const vec3& GetPlacedPoint() const { return m_placed; }
    // The antler value x the buck's model scale.
    float GetStrength();

private:
    bool SameSpecies(const CAgent& other) const;
    bool SameGroup(const CAnimalAgent& other) const;
    bool TestFights() const;
    bool Wounded() const { return m_wounds.IsWounded() != 0; }
    void SearchRival();
    void UpdateFight();
    void SteerToOpponent();
    void LockFight();
    void MoveLocked();
    void PlaceBody();
    void PlaceOnCurve();
    void HandOverDoes(CDeerAgent& winner, CDeerAgent& loser);
    void Flee(const vec3& from);
    int FightAnimation() const;

    int32_t m_rut = 0;
    int32_t m_inFight = 0;
    int32_t m_falling = 0;  // dying now: no longer able to win
    FightRecord m_fight;
    std::vector<CDeerAgent*> m_rivals;
    int32_t m_stage = kApproach;
    int32_t m_driver = 0;
    // Placement: the curve from the start through two control points to the
    // placed point, its length and how far along it the buck is.
    vec3 m_start, m_control1, m_control2, m_placed, m_placedFacing;
    float m_pathLength = 0.0f;
    float m_placeProgress = 0.0f;
    float m_searchTimer = 0.0f;
    float m_placeTimer = 0.0f;
    float m_fightLimit = 0.0f;
    float m_resteerTimer = 0.0f;
    vec3 m_approachTarget;
    // The locked fight (the driver's; the second buck follows it).
    float m_phase = 0.0f;
    float m_pushSpeed = 0.0f;
    float m_fightHeading = 0.0f;
    vec3 m_fightPoint, m_fightDirection, m_previousFightPoint, m_fightVelocity;
    CNoiseChannel m_headNoise[3];
    float m_headNoiseBlend = 0.0f;
    int32_t m_doeCount = 0;
    int32_t m_fightSound = -1;
    float m_fightAnimationWeight = 0.0f;
};

#pragma once
// CAnimalSteering: how an animal moves over the ground, a part of CAnimalAgent
// that owns that state: the gait it is at and the gait it steps toward (indexes of
// the animal's CAnimalGaits), the clocks of the next speed and direction choices,
// its home point, the direction it wants, the path laid round the trees along it
// and how far along it the animal is, the turn back from the world's edge and the
// agent it attacks.
//
// It reads the animal through its public side (the frame's facts, the profile's
// season behaviour, the AI state, the senses' attraction, the body, the group's
// leader, the water facts) and changes nothing of it but for the body's heading.
// Where the animal's own operations are virtual (ChooseMoveSpeed,
// UpdateMoveSpeed, ChooseMoveDirection, BuildPath, GroundTypeWeight) the steering
// calls them through the animal, so a species that overrides one changes the
// steering's choice; the animal's defaults of those operations forward here.
#include <cstdint>
#include <vector>

#include "animals/AnimalDebugRays.h"
#include "common/Serializable.h"
#include "engine/core/Math.h"
#include "world/TreeEvasionSystem.h"

class CAnimalAgent;
class CWorldServices;

class CAnimalSteering {
public:
    explicit CAnimalSteering(CAnimalAgent& animal) : m_animal(animal) {}
    CAnimalSteering(const CAnimalSteering&) = delete;
    CAnimalSteering& operator=(const CAnimalSteering&) = delete;

    // ---- gaits
    // The gait moves one step toward the asked one each kGaitStepSeconds.
    void StepGait();
    // Asks for a gait (held to the list; none once the animal is dead).
    void SetMode(int mode);
    int GetMoveMode() const { return m_moveMode; }
    int GetTargetMoveMode() const { return m_targetMoveMode; }
    // The gait as it stands (a copy takes it from the status, a species at start).
    void SetMoveMode(int mode) { m_moveMode = mode; }
    // The gait asked for, stored as it is (a species at start, the dead animal).
    void SetTargetMoveMode(int mode) { m_targetMoveMode = mode; }

    // ---- the animal's defaults of its steering operations
    // A gait drawn from the season's moving amounts for the day period.
    void ChooseMoveSpeed();
    // A new gait for the AI state when its clock ran out (or when forced).
    void UpdateMoveSpeed(int force);
    // A new direction: the given one when its rating allows it (0 when refused),
    // else one chosen by the AI state; answers 1 when the direction stands.
    int ChooseMoveDirection(const vec3* direction);
    // Lays the path along a direction round the trees and level objects.
    void BuildPath(const vec3& direction);
    // The path following of a frame: speed and direction choices, the point
    // ahead on the path, the leader, the world's edge, the heading.
    void FollowPath();
    // The weight of a ground category in a direction's rating.
    float GroundTypeWeight(int category) const;

    // ---- state the animal and its species read and set
    void SetHomePoint(const vec3& point);
    const vec3& GetMoveDirection() const { return m_moveDirection; }
    void SetMoveDirection(const vec3& direction) { m_moveDirection = direction; }
    // The match clock of the next direction choice.
    float GetDirectionTimer() const { return m_directionTimer; }
    void SetDirectionTimer(float time) { m_directionTimer = time; }
    // The match clock of the next speed choice.
    void SetMoveSpeedTimer(float time) { m_moveSpeedTimer = time; }
    float GetEdgeTurnTimer() const { return m_edgeTurnTimer; }
    float GetPathParameter() const { return m_pathParameter; }
    const std::vector<CPathPoint>& GetPath() const { return m_path; }

    // ---- the debug rays (the TestAnimalPathBuilding tweak, shown while the
    // animal is the match's debug agent)
    const CAnimalDebugRays& GetDebugRays() const { return m_debugRays; }
    // Removes them (the animal leaves the world; null: the world has gone).
    void ReleaseDebugRays(CWorldServices* world) { m_debugRays.Clear(world); }

private:
    float LookAhead() const;
    void FollowLeader(vec3* wanted) const;
    void TurnFromThreat();
    void TurnToward(const vec3& position, float spread);
    void SearchDirection(const vec3& direction, float spread, bool homeTest);
    float RateDirection(const vec3& direction);
    bool FarFromHome() const;
    float EdgePush(vec3* direction) const;
    void TurnFromEdge();
    bool LeadsFromEdges(const vec3& direction) const;
    void TurnHeading(const vec3& direction);
    // The world the rays are drawn in while the tweak is set and the animal is
    // the match's debug agent; null otherwise.
    CWorldServices* DebugRayWorld() const;
    // The frame's rays along the wanted and the move direction and at the path's
    // point, or every ray removed when they are not shown.
    void UpdateDebugRays(const vec3& wanted);

    CAnimalAgent& m_animal;
    int32_t m_moveMode = 0;
    int32_t m_targetMoveMode = 0;
    float m_gaitStepTimer = 0.0f;
    float m_moveSpeedTimer = 0.0f;
    int32_t m_homeFlag = 0;
    vec3 m_homePoint;
    vec3 m_moveDirection{0.0f, 0.0f, 1.0f};
    float m_directionTimer = 0.0f;
    int32_t m_pathFlag = 0;
    vec3 m_pathStart;
    std::vector<CPathPoint> m_path;
    float m_pathParameter = 0.0f;
    float m_edgeTurnTimer = 0.0f;
    CObjectRef m_target;
    CAnimalDebugRays m_debugRays;
};

// The animal's steering: the AI-state timers, the gait and direction choices, the
// rating of a direction, the path round the trees, following the path and the
// group, and the turn back from the world edge.
#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "common/Geometry.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"
#include "world/TreeEvasionSystem.h"

namespace {

float SteeringUniform(float lo, float hi) {
    return lo + GetGlobalRandom().NextFloat() * (hi - lo);
}

// The horizontal part of v at length 1; zero when it has none.
vec3 SteeringFlat(const vec3& v) {
    const vec3 f(v.x, 0.0f, v.z);
    const float length = Vec3Length(f);
    return length > 1e-6f && std::isfinite(length) ? f * (1.0f / length) : vec3();
}

bool IsZero(const vec3& v) {
    return v.x == 0.0f && v.z == 0.0f;
}

// AvoidWater modes of the profile.
constexpr int kAvoidAlways = 0, kAvoidEscaping = 2, kAvoidNotEscaping = 3;

}  // namespace

float CAnimalAgent::LookAhead() const {
    const float ahead = m_frame.globals ? m_frame.globals->GetBuildPathLookAheadDist() : 0.0f;
    return std::isfinite(ahead) && ahead > 0.0f ? ahead * 10.0f : 10.0f;
}

void CAnimalAgent::StepGait() {
    m_gaitStepTimer -= m_frame.dt;
    if (m_moveMode != m_targetMoveMode && m_gaitStepTimer <= 0.0f) {
        m_gaitStepTimer = kGaitStepSeconds;
        m_moveMode += m_targetMoveMode > m_moveMode ? 1 : -1;
    }
    m_moveMode = m_gaits.Clamp(m_moveMode);
}

void CAnimalAgent::UpdateReaction() {
    if (m_wounds.IsDead() || !m_resource)
        return;
    StepGait();
    const SeasonBehavior& b = Behavior();
    if (m_aiState == kFleeing) {
        m_fleeingTime -= m_frame.dt;
        if (m_fleeingTime < 0.0f) {
            m_fleeingTime = 0.0f;
            m_aiState = kAlert;
            m_alertTime = SteeringUniform(b.MinAlertTime, b.MaxAlertTime);
        }
    } else if (m_aiState == kAlert) {
        m_alertTime -= m_frame.dt;
        if (m_alertTime < 0.0f) {
            m_alertTime = 0.0f;
            m_aiState = kUnaware;
        }
    }
    FollowPath();
}

void CAnimalAgent::ChooseMoveSpeed() {
    if (!m_resource)
        return;
    const int period = std::clamp(m_frame.dayPeriod, 0, 3);
    const float* amounts = Behavior().MovingAmount[period][m_gender];
    float weights[kVelocityTypeCount];
    float sum = 0.0f;
    for (int k = 0; k < kVelocityTypeCount; ++k) {
        weights[k] = std::isfinite(amounts[k]) ? std::max(amounts[k], 0.0f) : 0.0f;
        if (IsWounded() && k == 3)
            weights[k] = 0.0f;  // no stotting with a wound
        sum += weights[k];
    }
    const float r = GetGlobalRandom().NextFloat() * sum;
    int chosen = 0;
    float running = 0.0f;
    for (int k = 0; k < kVelocityTypeCount; ++k) {
        if (weights[k] == 0.0f)
            continue;
        running += weights[k];
        if (running >= r) {
            chosen = k;
            break;
        }
    }
    SetMode(m_gaits.IndexOfType(chosen));
}

// Whether the animal strayed from its home point or its group's leader.
bool CAnimalAgent::FarFromHome() const {
    vec3 home;
    if (m_homeFlag)
        home = m_homePoint;
    else if (m_groupLeader && m_groupLeader != this && m_groupLeader->GetBody())
        home = m_groupLeader->BodyPosition();
    else
        return false;
    const float radius = m_resource->Grouping(m_frame.season).Radius[m_gender] * 10.0f + 150.0f;
    return Vec3DistanceSquared(BodyPosition(), home) > radius * radius;
}

void CAnimalAgent::UpdateMoveSpeed(int force) {
    if (!m_resource || m_wounds.IsDead())
        return;
    if (!(m_frame.now >= m_moveSpeedTimer) && !force)
        return;
    const SeasonBehavior& b = Behavior();
    m_moveSpeedTimer = m_frame.now + SteeringUniform(b.ChangeMoveSpeedUnawareMinTime,
                                                     b.ChangeMoveSpeedUnawareMaxTime);
    const int period = std::clamp(m_frame.dayPeriod, 0, 3);
    switch (m_aiState) {
        case kUnaware:
            ChooseMoveSpeed();
            if (m_targetMoveMode == 0) {
                if (FarFromHome() || m_senses.GetAttractionTimer() >= 0.0f)
                    SetMode(1);
            } else if (!m_behaviorFlags[1] && b.AvoidWater != kAvoidAlways &&
                       b.AvoidWater != kAvoidNotEscaping && m_waterValue >= 0.5f &&
                       m_waterValue < 1.5f && m_timeOnWater[period] <= b.MaxTimeOnWater) {
                SetMode(0);
            }
            break;
        case kAlert:
            if (!force)
                ChooseMoveSpeed();
            break;
        default:
            SetMode(m_gaits.FastestIndex());
            break;
    }
    if (m_behaviorFlags[0])
        SetMode(std::min(m_targetMoveMode, 2));
    if (m_behaviorFlags[2])
        SetMode(std::max(m_targetMoveMode, 1));
    if (m_frame.Tweak(CGlobalsResource::kFrozenAnimals))
        SetMode(0);
}

int CAnimalAgent::ChooseMoveDirection(const vec3* direction) {
    if (!m_resource || m_wounds.IsDead() || m_edgeTurnTimer > 0.0f)
        return 1;
    const int state = std::clamp<int32_t>(m_aiState, 0, kAnimalAwarenessCount - 1);
    const SeasonBehavior& b = Behavior();
    m_directionTimer =
        m_frame.now + SteeringUniform(b.ChangeMoveDirMinTime[state], b.ChangeMoveDirMaxTime[state]);
    if (direction) {
        const vec3 wanted = SteeringFlat(*direction);
        if (IsZero(wanted) || RateDirection(wanted) < 0.0f)
            return 0;
        m_moveDirection = wanted;
        BuildPath(m_moveDirection);
        return 1;
    }
    if (m_aiState == kAlert || m_aiState == kFleeing) {
        TurnFromThreat();
    } else if (m_aiState == kAttacking) {
        CAgent* target = FindAgent(m_target);
        auto* movable = dynamic_cast<CMovableAgent*>(target);
        if (movable && movable->GetBody())
            TurnToward(movable->GetBody()->GetPosition(), 120.0f);
        else
            m_target.Reset();
    } else if (m_senses.GetAttractionTimer() < 0.0f) {
        const float yaw =
            DirectionToYaw(m_moveDirection) + GetGlobalRandom().NextSignedFloat() * 15.0f;
        SearchDirection(YawToDirection(yaw), 180.0f, true);
    } else if (Vec3DistanceSquared(BodyPosition(), m_senses.GetAttractionPosition()) <= 100.0f) {
        if (!m_behaviorFlags[0])
            SetMode(0);
    } else {
        TurnToward(m_senses.GetAttractionPosition(), 120.0f);
    }
    m_pathFlag = 0;
    BuildPath(m_moveDirection);
    return 1;
}

// Away from the flee-from position, a little off, then the best way near it.
// Standing on the threat itself gives no way away: the direction stays.
void CAnimalAgent::TurnFromThreat() {
    const vec3 away = SteeringFlat(BodyPosition() - m_fleeFrom);
    if (IsZero(away))
        return;
    const float yaw = DirectionToYaw(away) + GetGlobalRandom().NextSignedFloat() * 5.0f;
    SearchDirection(YawToDirection(yaw), 90.0f, false);
}

void CAnimalAgent::TurnToward(const vec3& position, float spread) {
    const vec3 toward = SteeringFlat(position - BodyPosition());
    if (!IsZero(toward))
        SearchDirection(toward, spread, false);
}

void CAnimalAgent::SearchDirection(const vec3& direction, float spread, bool homeTest) {
    if (homeTest) {
        const bool haveHome =
            m_homeFlag || (m_groupLeader && m_groupLeader != this && m_groupLeader->GetBody());
        const vec3 home = m_homeFlag ? m_homePoint
                          : haveHome ? m_groupLeader->BodyPosition()
                                     : vec3();
        const float radius = m_resource->Grouping(m_frame.season).Radius[m_gender] * 10.0f;
        if (haveHome && Vec3DistanceSquared(BodyPosition(), home) > radius * radius) {
            const vec3 toward = SteeringFlat(home - BodyPosition());
            if (!IsZero(toward) && RateDirection(toward) >= 0.0f) {
                m_moveDirection = toward;
                return;
            }
        }
    }
    const float step = GetGlobalRandom().NextFloat() * 5.0f + 5.0f;
    const int n = std::max(0, FloatToInt(spread * 0.5f / step));
    const float base = DirectionToYaw(direction);
    float best = -1.0f;
    vec3 chosen = IsZero(SteeringFlat(direction)) ? m_moveDirection : SteeringFlat(direction);
    for (int k = 0; k <= n; ++k)
        for (int side = 0; side < (k == 0 ? 1 : 2); ++side) {
            const vec3 d = YawToDirection(base + (side ? -1.0f : 1.0f) * float(k) * step);
            const float rating = RateDirection(d);
            if (rating > best) {
                best = rating;
                chosen = d;
            }
        }
    m_moveDirection = chosen;
}

// The share of the way ahead that keeps 500 units from the world's edges, plus
// the weighted share of open ground, trees, water and slopes over three times
// that way. Negative refuses the direction.
float CAnimalAgent::RateDirection(const vec3& direction) {
    CPlayableLevel* level = m_frame.level;
    CTreeDensitySystem* density = level ? level->GetTreeDensitySystem() : nullptr;
    if (!density)
        return 1.0f;
    const vec3 here = BodyPosition();
    const float L = LookAhead() + 100.0f;
    const float limitX = level->GetWorldLimitX(), limitZ = level->GetWorldLimitZ();
    int inside = 0, all = 0;
    for (float s = 10.0f; s < L; s += 10.0f) {
        const vec3 p = here + direction * s;
        ++all;
        if (limitX - std::fabs(p.x) > 500.0f && limitZ - std::fabs(p.z) > 500.0f)
            ++inside;
    }
    const float f = all ? float(inside) / float(all) : 1.0f;
    const float weights[4] = {GroundTypeWeight(0), GroundTypeWeight(1), GroundTypeWeight(2),
                              GroundTypeWeight(3)};
    const float rating = density->DensityAlongSegment(here, direction, 3.0f * L, weights, 0) + f;
    return std::isfinite(rating) ? rating : -1.0f;
}

float CAnimalAgent::GroundTypeWeight(int category) {
    const SeasonBehavior& b = Behavior();
    const int period = std::clamp(m_frame.dayPeriod, 0, 3);
    const bool fleeing = m_aiState == kFleeing;
    switch (category) {
        case 0:
            return 0.0f;
        case 1:
            return fleeing || b.MoveToWoodsTime[period] ? 0.1f : 0.0f;
        case 2:
            if (fleeing)
                return b.AvoidWater != kAvoidAlways && b.AvoidWater != kAvoidEscaping ? 0.1f
                                                                                      : -2.0f;
            if (b.AvoidWater != kAvoidAlways && b.AvoidWater != kAvoidNotEscaping) {
                if (m_timeOnWater[period] > b.MaxTimeOnWater)
                    return 0.0f;
                return b.MoveToWaterTime[period] ? 0.1f : 0.0f;
            }
            return -2.0f;
        case 3:
            return -5.0f;
        default:
            return -1.0f;
    }
}

void CAnimalAgent::BuildPath(const vec3& direction) {
    m_pathStart = BodyPosition();
    m_path.clear();
    CTreeEvasionSystem* evasion = m_frame.level ? m_frame.level->GetTreeEvasionSystem() : nullptr;
    const vec3 d = SteeringFlat(direction);
    if (!evasion || IsZero(d))
        return;
    // Round trees and level objects; other movers are left out: gathering them
    // walks every agent of the match for every path, which two hundred animals
    // cannot afford, and the bodies of animals and hunters do not block one another.
    const int flags = CTreeEvasionSystem::kEvadeTrees | CTreeEvasionSystem::kEvadeObjects;
    if (evasion->Steer(this, m_pathStart, d, LookAhead(), flags) > 0)
        m_path = evasion->GetPath();
}

// The push away from the world's edges: for each edge nearer than 500 units the
// direction bends toward the inside; answers the strongest push (0..1).
float CAnimalAgent::EdgePush(vec3* direction) const {
    if (!m_frame.level)
        return 0.0f;
    const vec3 p = BodyPosition();
    const float limitX = m_frame.level->GetWorldLimitX(), limitZ = m_frame.level->GetWorldLimitZ();
    const struct {
        float distance;
        vec3 inward;
    } edges[4] = {{limitX - p.x, vec3(-1, 0, 0)},
                  {limitX + p.x, vec3(1, 0, 0)},
                  {limitZ - p.z, vec3(0, 0, -1)},
                  {limitZ + p.z, vec3(0, 0, 1)}};
    float strongest = 0.0f;
    for (const auto& edge : edges) {
        const float e = std::isfinite(edge.distance) ? std::max(edge.distance, 0.0f) : 0.0f;
        const float t = e * 0.002f;
        if (!(t < 1.0f))
            continue;
        const float s = std::sqrt(t);
        vec3 bent = SteeringFlat(edge.inward * (1.0f - s) + *direction * s);
        float strength = 1.0f - s;
        if (IsZero(bent)) {
            bent = edge.inward;
            strength = 1.0f;
        }
        *direction = bent;
        strongest = std::max(strongest, strength);
    }
    return strongest;
}

void CAnimalAgent::TurnHeading(const vec3& direction) {
    CFPSBody* body = Body();
    if (!body || IsZero(direction))
        return;
    const float heading = body->GetHeading();
    const float target = DirectionToBodyHeading(direction);
    if (m_frame.Tweak(CGlobalsResource::kAnimalsRunningInCircles)) {
        SetMode(m_gaits.FastestIndex());
        body->SetHeading(heading + 60.0f * m_frame.dt);
        return;
    }
    body->SetHeading(LerpAngle(heading, target, m_frame.dt * 5.0f * m_runAmount));
}

void CAnimalAgent::FollowPath() {
    UpdateMoveSpeed(0);
    const float now = m_frame.now;
    if (BodySpeed() < m_gaits.At(m_moveMode).speed * 0.9f && now >= m_directionTimer)
        ChooseMoveDirection(nullptr);
    const vec3 here = BodyPosition();
    const float t = HorizontalDistance(here, m_pathStart) / LookAhead() + 0.15f;
    m_pathParameter = std::isfinite(t) && t >= m_pathParameter ? t : 1.1f;
    if (m_pathParameter > 1.0f) {
        if (m_edgeTurnTimer > 0.0f)
            BuildPath(m_moveDirection);
        else
            ChooseMoveDirection(nullptr);
        m_pathParameter = 0.15f;
    }
    vec3 wanted = m_moveDirection;
    vec3 point;
    if (CTreeEvasionSystem::PointAlongPath(m_path, m_pathParameter, &point) &&
        HorizontalDistance(point, here) > 0.01f)
        wanted = SteeringFlat(point - here);
    FollowLeader(&wanted);
    const float push = EdgePush(&wanted);
    TurnHeading(wanted);
    if (push > 0.25f && m_edgeTurnTimer == 0.0f) {
        const vec3 centre = SteeringFlat(vec3() - here);
        if (!IsZero(centre))
            ChooseMoveDirection(&centre);
        m_edgeTurnTimer = 6.0f;
    } else {
        m_edgeTurnTimer = std::max(0.0f, m_edgeTurnTimer - m_frame.dt);
    }
}

// A follower near its leader leans toward where the leader will be.
void CAnimalAgent::FollowLeader(vec3* wanted) const {
    CAnimalAgent* leader = m_groupLeader;
    if (!leader || leader == this || !leader->GetBody() || leader->m_wounds.IsDead())
        return;
    const vec3 here = BodyPosition();
    const float distance = HorizontalDistance(here, leader->BodyPosition());
    const float speed = BodySpeed();
    const float ahead = speed > 0.0f ? distance / speed : 0.0f;
    vec3 predicted;
    leader->PredictPosition(&predicted, ahead + 0.5f);
    const float s = distance * 0.01f;
    const vec3 toward = SteeringFlat(predicted - here);
    if (!(s > 0.0f && s < 1.0f) || IsZero(toward) ||
        !(Vec3Dot(toward, BodyHeadingToDirection(BodyHeading())) > 0.0f))
        return;
    const float w = (s * 0.5f) * (s * 0.5f);
    const vec3 blended = SteeringFlat(*wanted * (1.0f - w) + toward * w);
    if (!IsZero(blended))
        *wanted = blended;
}

void CAnimalAgent::ApplyMoveSpeedAnimation() {
    m_driveSpeed = m_gaits.At(m_moveMode).speed;
}

/*
 * Steers an animal by choosing its gait and speed, choosing a flat move direction, rating
 * candidate directions, building an evasion path and following it frame by frame. Gaits come from
 * weighted day-period amounts, and directions depend on the awareness state (away from the threat,
 * toward an attack target, wandering, or toward an attraction). Directions are rated by clearance
 * from the world's edges and by the ground ahead. FollowPath drives each frame: it updates the
 * speed, may redraw the direction, advances m_pathParameter along m_path from m_pathStart, and
 * blends in the leader and the edge push before turning the body. Choices pass back through the
 * animal's own UpdateMoveSpeed, ChooseMoveSpeed, ChooseMoveDirection and BuildPath.
 * m_edgeTurnTimer holds a forced turn from the edge for six seconds.
 */
#include "animals/AnimalSteering.h"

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

// Scales one global random number by the span. For example, lo 2, hi 6 and a draw of 0.25 give 3.
float SteeringUniform(float lo, float hi) {
    return lo + GetGlobalRandom().NextFloat() * (hi - lo);
}

// The horizontal part of v at length 1; zero when it has none.
vec3 SteeringFlat(const vec3& v) {
    const vec3 f(v.x, 0.0f, v.z);
    const float length = Vec3Length(f);
    // A length below 1e-6 or a non-finite length gives the zero vector, which callers test with
    // IsZero to skip a way.
    return length > 1e-6f && std::isfinite(length) ? f * (1.0f / length) : vec3();
}

// Looks only at x and z, so a vector with only a y part counts as zero.
bool IsZero(const vec3& v) {
    return v.x == 0.0f && v.z == 0.0f;
}

// The edge's push starts 1 / kEdgePushPerUnit units (50 m) from it.
constexpr float kEdgePushPerUnit = 0.002f;
// The ways an animal turned from the edge tries, each this many degrees on
// from the way to the world's centre, out to a right angle on either side.
constexpr float kEdgeTurnStep = 10.0f;

// AvoidWater modes of the profile.
constexpr int kAvoidAlways = 0, kAvoidEscaping = 2, kAvoidNotEscaping = 3;

}  // namespace

// A dead animal keeps its target mode. Any other wanted mode is clamped to the animal's gaits
// before it becomes the target that StepGait walks toward.
void CAnimalSteering::SetMode(int mode) {
    if (m_animal.Wounds().IsDead())
        return;
    mode = m_animal.GetGaits().Clamp(mode);
    if (mode != m_targetMoveMode)
        m_targetMoveMode = mode;
}

void CAnimalSteering::SetHomePoint(const vec3& point) {
    // A non-finite point clears the flag and zeroes the point, so FarFromHome and SearchDirection
    // fall back to the group leader.
    m_homeFlag = IsFiniteVector(point) ? 1 : 0;
    m_homePoint = m_homeFlag ? point : vec3();
}

float CAnimalSteering::LookAhead() const {
    const CAnimalFrame& facts = m_animal.Frame();
    const float ahead = facts.globals ? facts.globals->GetBuildPathLookAheadDist() : 0.0f;
    // Ten times the global look-ahead distance, so 5 gives 50. Missing globals or a non-finite or
    // non-positive value give 10.
    return std::isfinite(ahead) && ahead > 0.0f ? ahead * 10.0f : 10.0f;
}

void CAnimalSteering::StepGait() {
    const CAnimalFrame& facts = m_animal.Frame();
    const CAnimalGaits& gaits = m_animal.GetGaits();
    m_gaitStepTimer -= facts.dt;
    // The gait moves one step per kGaitStepSeconds toward the target, so going from 0 to 3 takes
    // three steps. The timer keeps falling while the modes match, so the first step after a new
    // target can come at once.
    if (m_moveMode != m_targetMoveMode && m_gaitStepTimer <= 0.0f) {
        m_gaitStepTimer = CAnimalAgent::kGaitStepSeconds;
        m_moveMode += m_targetMoveMode > m_moveMode ? 1 : -1;
    }
    m_moveMode = gaits.Clamp(m_moveMode);
}

void CAnimalSteering::ChooseMoveSpeed() {
    const CAnimalFrame& facts = m_animal.Frame();
    const CAnimalGaits& gaits = m_animal.GetGaits();
    if (!m_animal.GetResource())
        return;
    const int period = std::clamp(facts.dayPeriod, 0, 3);
    const float* amounts = m_animal.Behavior().MovingAmount[period][m_animal.GetGender()];
    float weights[kVelocityTypeCount];
    float sum = 0.0f;
    for (int k = 0; k < kVelocityTypeCount; ++k) {
        // Negative or non-finite amounts weigh nothing.
        weights[k] = std::isfinite(amounts[k]) ? std::max(amounts[k], 0.0f) : 0.0f;
        if (m_animal.Wounds().IsWounded() && k == 3)
            weights[k] = 0.0f;  // no stotting with a wound
        sum += weights[k];
    }
    // Roulette draw: r lies between 0 and sum, and the first non-zero weight whose running total
    // reaches r wins. With weights 1, 0, 3 and r 2.5, the running totals are 1 and then 4, so type
    // 2 wins. With every weight zero, no type is reached and type 0 stays.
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
    // The velocity type is mapped to a gait index, and SetMode then clamps it.
    SetMode(gaits.IndexOfType(chosen));
}

// Whether the animal strayed from its home point or its group's leader.
bool CAnimalSteering::FarFromHome() const {
    const CAnimalFrame& facts = m_animal.Frame();
    vec3 home;
    if (m_homeFlag)
        home = m_homePoint;
    else if (m_animal.GroupLeader() && m_animal.GroupLeader() != &m_animal &&
             m_animal.GroupLeader()->GetBody())
        home = m_animal.GroupLeader()->BodyPosition();
    else
        return false;
    // The season's grouping radius for the animal's gender, times ten, plus 150 units of slack, so
    // radius 20 gives 350. Squared distances are compared, which needs no square root.
    const float radius =
        m_animal.GetResource()->Grouping(facts.season).Radius[m_animal.GetGender()] * 10.0f +
        150.0f;
    return Vec3DistanceSquared(m_animal.BodyPosition(), home) > radius * radius;
}

void CAnimalSteering::UpdateMoveSpeed(int force) {
    const CAnimalFrame& facts = m_animal.Frame();
    const CAnimalGaits& gaits = m_animal.GetGaits();
    if (!m_animal.GetResource() || m_animal.Wounds().IsDead())
        return;
    if (!(facts.now >= m_moveSpeedTimer) && !force)
        return;
    const SeasonBehavior& b = m_animal.Behavior();
    // The next change comes after a random span between the unaware minimum and maximum times,
    // whatever the state.
    m_moveSpeedTimer = facts.now + SteeringUniform(b.ChangeMoveSpeedUnawareMinTime,
                                                   b.ChangeMoveSpeedUnawareMaxTime);
    const int period = std::clamp(facts.dayPeriod, 0, 3);
    switch (m_animal.GetAiState()) {
        // Unaware: a fresh weighted draw. A standing animal is set walking when it strayed or
        // follows an attraction. A moving one stops at water when the profile allows water, the
        // water value lies in [0.5, 1.5), and this period's time on water has not passed
        // MaxTimeOnWater.
        case CAnimalAgent::kUnaware:
            m_animal.ChooseMoveSpeed();
            if (m_targetMoveMode == 0) {
                if (FarFromHome() || m_animal.Senses().GetAttractionTimer() >= 0.0f)
                    SetMode(1);
            } else if (!m_animal.HasNoWaterStops() && b.AvoidWater != kAvoidAlways &&
                       b.AvoidWater != kAvoidNotEscaping && m_animal.GetWaterValue() >= 0.5f &&
                       m_animal.GetWaterValue() < 1.5f &&
                       m_animal.GetTimeOnWater(period) <= b.MaxTimeOnWater) {
                SetMode(0);
            }
            break;
        case CAnimalAgent::kAlert:
            // An unforced alert update redraws the speed, while a forced one keeps the mode. Any
            // other state runs at the fastest gait.
            if (!force)
                m_animal.ChooseMoveSpeed();
            break;
        default:
            SetMode(gaits.FastestIndex());
            break;
    }
    // These overrides apply in order, so frozen animals win over all: swimming caps the mode at 2,
    // and keeping moving raises it to at least 1.
    if (m_animal.IsSwimming())
        SetMode(std::min(m_targetMoveMode, 2));
    if (m_animal.KeepsMoving())
        SetMode(std::max(m_targetMoveMode, 1));
    if (facts.Tweak(CGlobalsResource::kFrozenAnimals))
        SetMode(0);
}

int CAnimalSteering::ChooseMoveDirection(const vec3* direction) {
    const CAnimalFrame& facts = m_animal.Frame();
    // Dead, without a resource, or during an edge turn, it answers 1 and changes nothing, so the
    // edge turn's direction holds for its six seconds.
    if (!m_animal.GetResource() || m_animal.Wounds().IsDead() || m_edgeTurnTimer > 0.0f)
        return 1;
    const int state = std::clamp<int32_t>(m_animal.GetAiState(), 0, kAnimalAwarenessCount - 1);
    const SeasonBehavior& b = m_animal.Behavior();
    m_directionTimer =
        facts.now + SteeringUniform(b.ChangeMoveDirMinTime[state], b.ChangeMoveDirMaxTime[state]);
    // A given direction is flattened and refused with 0 when it is zero or rates negative.
    // Otherwise it is taken and its path built at once. The direction timer has been reset either
    // way.
    if (direction) {
        const vec3 wanted = SteeringFlat(*direction);
        if (IsZero(wanted) || RateDirection(wanted) < 0.0f)
            return 0;
        m_moveDirection = wanted;
        m_animal.BuildPath(m_moveDirection);
        return 1;
    }
    if (m_animal.GetAiState() == CAnimalAgent::kAlert ||
        m_animal.GetAiState() == CAnimalAgent::kFleeing) {
        TurnFromThreat();
    } else if (m_animal.GetAiState() == CAnimalAgent::kAttacking) {
        CAgent* target = m_animal.FindAgent(m_target);
        auto* movable = dynamic_cast<CMovableAgent*>(target);
        if (movable && movable->GetBody())
            TurnToward(movable->GetBody()->GetPosition(), 120.0f);
        else
            m_target.Reset();
    } else if (m_animal.Senses().GetAttractionTimer() < 0.0f) {
        // Wandering searches 180 degrees around the current way, nudged by up to 15 degrees, and
        // heads home first when the animal strayed.
        const float yaw =
            DirectionToYaw(m_moveDirection) + GetGlobalRandom().NextSignedFloat() * 15.0f;
        SearchDirection(YawToDirection(yaw), 180.0f, true);
    } else if (Vec3DistanceSquared(m_animal.BodyPosition(),
                                   m_animal.Senses().GetAttractionPosition()) <= 100.0f) {
        // Within 10 units of the attraction (100 squared), the animal stops unless it is swimming,
        // and the direction stays.
        if (!m_animal.IsSwimming())
            SetMode(0);
    } else {
        TurnToward(m_animal.Senses().GetAttractionPosition(), 120.0f);
    }
    m_pathFlag = 0;
    m_animal.BuildPath(m_moveDirection);
    return 1;
}

// Away from the flee-from position, a little off, then the best way near it.
// Standing on the threat itself gives no way away: the direction stays.
void CAnimalSteering::TurnFromThreat() {
    const vec3 away = SteeringFlat(m_animal.BodyPosition() - m_animal.GetFleeFrom());
    if (IsZero(away))
        return;
    // The search spans 90 degrees, 45 each side, and does not head home.
    const float yaw = DirectionToYaw(away) + GetGlobalRandom().NextSignedFloat() * 5.0f;
    SearchDirection(YawToDirection(yaw), 90.0f, false);
}

void CAnimalSteering::TurnToward(const vec3& position, float spread) {
    const vec3 toward = SteeringFlat(position - m_animal.BodyPosition());
    // A position on the animal gives no way and leaves the direction as it is.
    if (!IsZero(toward))
        SearchDirection(toward, spread, false);
}

void CAnimalSteering::SearchDirection(const vec3& direction, float spread, bool homeTest) {
    const CAnimalFrame& facts = m_animal.Frame();
    if (homeTest) {
        const bool haveHome =
            m_homeFlag || (m_animal.GroupLeader() && m_animal.GroupLeader() != &m_animal &&
                           m_animal.GroupLeader()->GetBody());
        const vec3 home = m_homeFlag ? m_homePoint
                          : haveHome ? m_animal.GroupLeader()->BodyPosition()
                                     : vec3();
        // The radius here lacks FarFromHome's 150-unit slack, so a wanderer turns home at a
        // smaller distance than the one that makes UpdateMoveSpeed set it walking. A way home that
        // rates negative falls through to the search.
        const float radius =
            m_animal.GetResource()->Grouping(facts.season).Radius[m_animal.GetGender()] * 10.0f;
        if (haveHome && Vec3DistanceSquared(m_animal.BodyPosition(), home) > radius * radius) {
            const vec3 toward = SteeringFlat(home - m_animal.BodyPosition());
            if (!IsZero(toward) && RateDirection(toward) >= 0.0f) {
                m_moveDirection = toward;
                return;
            }
        }
    }
    // The step is 5 to 10 degrees, and n steps per side cover half the spread. Spread 180 with
    // step 9 gives n 10, so 21 ways are rated. The first strictly higher rating wins, so on a tie
    // the base or the nearer way wins. If no rating beats -1, the flattened input stays, or the
    // old direction when the input is zero.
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
float CAnimalSteering::RateDirection(const vec3& direction) {
    const CAnimalFrame& facts = m_animal.Frame();
    CPlayableLevel* level = facts.level;
    CTreeDensitySystem* density = level ? level->GetTreeDensitySystem() : nullptr;
    // Without a tree density system, every way rates 1.
    if (!density)
        return 1.0f;
    const vec3 here = m_animal.BodyPosition();
    const float L = LookAhead() + 100.0f;
    const float limitX = level->GetWorldLimitX(), limitZ = level->GetWorldLimitZ();
    int inside = 0, all = 0;
    // Samples every 10 units up to L. A look-ahead of 50 gives L 150 and 14 samples, from 10 to
    // 140. f is the share lying more than 500 units inside both limits, which are taken as
    // symmetric about the origin.
    for (float s = 10.0f; s < L; s += 10.0f) {
        const vec3 p = here + direction * s;
        ++all;
        if (limitX - std::fabs(p.x) > 500.0f && limitZ - std::fabs(p.z) > 500.0f)
            ++inside;
    }
    const float f = all ? float(inside) / float(all) : 1.0f;
    const float weights[4] = {m_animal.GroundTypeWeight(0), m_animal.GroundTypeWeight(1),
                              m_animal.GroundTypeWeight(2), m_animal.GroundTypeWeight(3)};
    const float rating = density->DensityAlongSegment(here, direction, 3.0f * L, weights, 0) + f;
    // A non-finite sum refuses the way with -1.
    return std::isfinite(rating) ? rating : -1.0f;
}

float CAnimalSteering::GroundTypeWeight(int category) const {
    const CAnimalFrame& facts = m_animal.Frame();
    const SeasonBehavior& b = m_animal.Behavior();
    const int period = std::clamp(facts.dayPeriod, 0, 3);
    const bool fleeing = m_animal.GetAiState() == CAnimalAgent::kFleeing;
    // Weights handed to DensityAlongSegment: positive draws the animal and negative repels it.
    // Steep ground is always -5. Trees weigh 0.1 when fleeing or in a woods period. Water while
    // fleeing weighs 0.1 unless AvoidWater is always or escaping, in which case -2. Otherwise
    // water weighs 0.1 in a water period under MaxTimeOnWater, 0 once over, and -2 for always or
    // not-escaping.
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
                if (m_animal.GetTimeOnWater(period) > b.MaxTimeOnWater)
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

void CAnimalSteering::BuildPath(const vec3& direction) {
    const CAnimalFrame& facts = m_animal.Frame();
    // The start is set even when no path is built, so FollowPath measures progress from here. With
    // no evasion system or a zero direction, the path stays empty and the animal steers by
    // m_moveDirection alone.
    m_pathStart = m_animal.BodyPosition();
    m_path.clear();
    CTreeEvasionSystem* evasion = facts.level ? facts.level->GetTreeEvasionSystem() : nullptr;
    const vec3 d = SteeringFlat(direction);
    if (!evasion || IsZero(d))
        return;
    // Round trees and level objects; other movers are left out: gathering them
    // walks every agent of the match for every path, which two hundred animals
    // cannot afford, and the bodies of animals and hunters do not block one another.
    const int flags = CTreeEvasionSystem::kEvadeTrees | CTreeEvasionSystem::kEvadeObjects;
    // Only a positive answer from Steer replaces the empty path.
    if (evasion->Steer(&m_animal, m_pathStart, d, LookAhead(), flags) > 0)
        m_path = evasion->GetPath();
    if (CWorldServices* world = DebugRayWorld())
        m_debugRays.ShowPath(*world, m_path);
}

CWorldServices* CAnimalSteering::DebugRayWorld() const {
    const CAnimalFrame& facts = m_animal.Frame();
    // Rays are shown only with the path-building tweak on and only for the agent the context marks
    // for debugging.
    if (!facts.Tweak(CGlobalsResource::kTestAnimalPathBuilding) || !facts.context)
        return nullptr;
    if (!facts.context->IsDebugAgent(m_animal.GetRef()))
        return nullptr;
    return facts.context->GetWorldServices();
}

void CAnimalSteering::UpdateDebugRays(const vec3& wanted) {
    CWorldServices* world = DebugRayWorld();
    if (!world) {
        const CAnimalFrame& facts = m_animal.Frame();
        // Otherwise the rays are cleared, with a null world when there is no context.
        m_debugRays.Clear(facts.context ? facts.context->GetWorldServices() : nullptr);
        return;
    }
    const vec3 here = m_animal.BodyPosition();
    // The path's point the animal heads for and the one 0.01 further, which
    // turns the post (at the path's end: the way the animal moves).
    vec3 point = here, next = here;
    if (CTreeEvasionSystem::PointAlongPath(m_path, m_pathParameter, &point))
        CTreeEvasionSystem::PointAlongPath(m_path, m_pathParameter + 0.01f, &next);
    // Points that coincide or fail to compare fall back to the move direction to turn the post.
    if (!(Vec3Distance(point, next) > 0.0f))
        next = point + m_moveDirection * 0.01f;
    m_debugRays.ShowSteering(*world, here, wanted, m_moveDirection, point, next);
}

// The push away from the world's edges: for each edge nearer than 500 units the
// direction bends toward the inside; answers the strongest push (0..1).
float CAnimalSteering::EdgePush(vec3* direction) const {
    const CAnimalFrame& facts = m_animal.Frame();
    if (!facts.level)
        return 0.0f;
    const vec3 p = m_animal.BodyPosition();
    const float limitX = facts.level->GetWorldLimitX(), limitZ = facts.level->GetWorldLimitZ();
    const struct {
        float distance;
        vec3 inward;
    } edges[4] = {{limitX - p.x, vec3(-1, 0, 0)},
                  {limitX + p.x, vec3(1, 0, 0)},
                  {limitZ - p.z, vec3(0, 0, -1)},
                  {limitZ + p.z, vec3(0, 0, 1)}};
    float strongest = 0.0f;
    for (const auto& edge : edges) {
        // A distance past the limit counts as 0. The bend uses s = sqrt(distance / 500): at 125
        // units, t is 0.25 and s is 0.5, so the way is half inward with strength 0.5. At the
        // limit, the way turns fully inward at strength 1, as it also does when the blend cancels
        // out. Edges apply one after another to the same direction.
        const float e = std::isfinite(edge.distance) ? std::max(edge.distance, 0.0f) : 0.0f;
        const float t = e * kEdgePushPerUnit;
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

// Pushed hard by the world's edge, the animal turns inward: toward the world's
// centre when that way's rating allows it, else along the best-rated way of
// those that lead it no nearer any edge that pushes it, whatever that rating.
// The way to the centre may cross water or steep ground; keeping the old way
// instead would hold the animal, for the turn's six seconds and again after
// them, between its path, which leads on into the edge, and the edge's push,
// which bends it back: where the two meet a galloping animal runs round and
// round a few metres wide, for as long as the hunt lasts.
void CAnimalSteering::TurnFromEdge() {
    const vec3 centre = SteeringFlat(vec3() - m_animal.BodyPosition());
    // The centre way is first offered to ChooseMoveDirection, which takes it unless it rates
    // negative. The edge timer is still zero here, so the call is not turned away.
    if (IsZero(centre) || m_animal.ChooseMoveDirection(&centre))
        return;
    const float base = DirectionToYaw(centre);
    vec3 chosen = centre;
    float best = RateDirection(centre);
    // The centre's rating, even a negative one, is the bar to beat. Nine steps of 10 degrees each
    // side are tried, and ways leading toward a pushing edge are skipped.
    for (int k = 1; float(k) * kEdgeTurnStep <= 90.0f; ++k)
        for (const float side : {1.0f, -1.0f}) {
            const vec3 d = YawToDirection(base + side * float(k) * kEdgeTurnStep);
            if (!LeadsFromEdges(d))
                continue;
            const float rating = RateDirection(d);
            if (rating > best) {
                best = rating;
                chosen = d;
            }
        }
    m_moveDirection = chosen;
    m_pathFlag = 0;
    m_animal.BuildPath(m_moveDirection);
}

// Whether a way leads the animal no nearer any edge within the push's reach.
bool CAnimalSteering::LeadsFromEdges(const vec3& direction) const {
    const CAnimalFrame& facts = m_animal.Frame();
    if (!facts.level)
        return true;
    const vec3 p = m_animal.BodyPosition();
    const float limitX = facts.level->GetWorldLimitX(), limitZ = facts.level->GetWorldLimitZ();
    const float reach = 1.0f / kEdgePushPerUnit;
    // A way along an edge counts as leading from it (a step's rounding aside).
    constexpr float kAlong = 1e-4f;
    // An edge within 500 units forbids only ways with a part beyond 1e-4 toward it. At x = limitX
    // - 100, any way with x above 1e-4 fails.
    return !(limitX - p.x < reach && direction.x > kAlong) &&
           !(limitX + p.x < reach && direction.x < -kAlong) &&
           !(limitZ - p.z < reach && direction.z > kAlong) &&
           !(limitZ + p.z < reach && direction.z < -kAlong);
}

void CAnimalSteering::TurnHeading(const vec3& direction) {
    const CAnimalFrame& facts = m_animal.Frame();
    const CAnimalGaits& gaits = m_animal.GetGaits();
    CFPSBody* body = m_animal.Body();
    if (!body || IsZero(direction))
        return;
    const float heading = body->GetHeading();
    const float target = DirectionToBodyHeading(direction);
    // The running-in-circles tweak gallops and adds 60 x dt to the heading instead of turning
    // toward the way.
    if (facts.Tweak(CGlobalsResource::kAnimalsRunningInCircles)) {
        SetMode(gaits.FastestIndex());
        body->SetHeading(heading + 60.0f * facts.dt);
        return;
    }
    // The body turns toward the way by 5 x dt x run amount of the gap each frame. With dt 0.02 and
    // run amount 1, that is a tenth of the gap.
    body->SetHeading(LerpAngle(heading, target, facts.dt * 5.0f * m_animal.GetRunAmount()));
}

void CAnimalSteering::FollowPath() {
    const CAnimalFrame& facts = m_animal.Frame();
    const CAnimalGaits& gaits = m_animal.GetGaits();
    m_animal.UpdateMoveSpeed(0);
    const float now = facts.now;
    // The direction is redrawn when the animal runs under 90% of its gait's speed and the
    // direction timer has run out.
    if (m_animal.BodySpeed() < gaits.At(m_moveMode).speed * 0.9f && now >= m_directionTimer)
        m_animal.ChooseMoveDirection(nullptr);
    const vec3 here = m_animal.BodyPosition();
    // Progress is the horizontal distance from the path's start over the look-ahead, plus 0.15, so
    // 25 units of 50 give 0.65. A value that went backwards or is non-finite jumps to 1.1, which
    // forces a new path.
    const float t = HorizontalDistance(here, m_pathStart) / LookAhead() + 0.15f;
    m_pathParameter = std::isfinite(t) && t >= m_pathParameter ? t : 1.1f;
    // Past the end, an edge turn rebuilds the path along the same way, and otherwise a new
    // direction is chosen. The parameter restarts at 0.15.
    if (m_pathParameter > 1.0f) {
        if (m_edgeTurnTimer > 0.0f)
            m_animal.BuildPath(m_moveDirection);
        else
            m_animal.ChooseMoveDirection(nullptr);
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
    UpdateDebugRays(wanted);
    // A push above 0.25 means s below 0.75, which is within 281.25 units of an edge. It starts a
    // six-second turn only when no turn is running. Otherwise the timer counts down to zero.
    if (push > 0.25f && m_edgeTurnTimer == 0.0f) {
        TurnFromEdge();
        m_edgeTurnTimer = 6.0f;
    } else {
        m_edgeTurnTimer = std::max(0.0f, m_edgeTurnTimer - facts.dt);
    }
}

// A follower near its leader leans toward where the leader will be.
void CAnimalSteering::FollowLeader(vec3* wanted) const {
    CAnimalAgent* leader = m_animal.GroupLeader();
    // The leader itself, a leader without a body, and a dead leader are all skipped.
    if (!leader || leader == &m_animal || !leader->GetBody() || leader->Wounds().IsDead())
        return;
    const vec3 here = m_animal.BodyPosition();
    const float distance = HorizontalDistance(here, leader->BodyPosition());
    const float speed = m_animal.BodySpeed();
    // The prediction looks ahead by the time to cover the distance at the animal's speed, plus 0.5
    // seconds. Standing still uses 0.5 alone.
    const float ahead = speed > 0.0f ? distance / speed : 0.0f;
    vec3 predicted;
    leader->PredictPosition(&predicted, ahead + 0.5f);
    const float s = distance * 0.01f;
    const vec3 toward = SteeringFlat(predicted - here);
    if (!(s > 0.0f && s < 1.0f) || IsZero(toward) ||
        !(Vec3Dot(toward, BodyHeadingToDirection(m_animal.BodyHeading())) > 0.0f))
        return;
    // The lean applies only within 100 units and toward a spot ahead of the body. Its weight
    // (s/2)^2 grows with distance: at 60 units, s is 0.6 and w is 0.09, so the way leans 9% toward
    // the leader.
    const float w = (s * 0.5f) * (s * 0.5f);
    const vec3 blended = SteeringFlat(*wanted * (1.0f - w) + toward * w);
    if (!IsZero(blended))
        *wanted = blended;
}

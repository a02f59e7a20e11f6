// The rut of the deer: the rival search, the start of a fight, its four stages,
// the meeting place, the bucks' bodies while they fight, and its end with the
// winner's draw and the hand-over of the does.
#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "animals/DeerAgent.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "engine/gfx/Input.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// Test keys of the TestDeerFight tweak: start a fight, hold the fight's turning.
constexpr int kKeyStartFight = 33;
constexpr int kKeyHoldTurn = 34;
// A buck of the approach stops this near its target; the placed points are this
// far from the meeting point (x the bucks' scale); the meeting point may move
// this far sideways to find free ground, in steps of half the gap.
constexpr float kCloseEnough = 30.0f;
// The half gap is scaled by the mean model scale in PlaceFight, and by the buck's own scale in
// PlaceBody.
constexpr float kHalfGap = 5.0f;
constexpr float kSideSearch = 10.0f;
// The largest allowed difference between the terrain heights of the two placed points.
constexpr float kMaxHeightStep = 5.0f;

// Drops y and normalises. A zero, tiny or non-finite length gives the zero vector, which
// FightIsZero then reports.
vec3 FightFlat(const vec3& v) {
    const vec3 f(v.x, 0.0f, v.z);
    const float length = Vec3Length(f);
    return length > 1e-6f && std::isfinite(length) ? f * (1.0f / length) : vec3();
}

bool FightIsZero(const vec3& v) {
    // Only x and z are tested; y is ignored.
    return v.x == 0.0f && v.z == 0.0f;
}

float FightRandom01() {
    return GetGlobalRandom().NextFloat();
}

// Cubic Bézier: t = 0 gives p0, t = 1 gives p3, and t = 0.5 gives (p0 + 3p1 + 3p2 + p3) / 8.
vec3 Bezier(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

bool KeyHeld(int key) {
    // Without an input object, no key counts as held.
    CInput* input = GetGameInput();
    return input && input->KeyRead(key);
}

}  // namespace

bool CDeerAgent::CanFight() const {
    // m_falling, set in Die, bars a dying buck before its life status changes.
    return !m_falling && GetLifeStatus() == kAlive && GetAiState() != kFleeing &&
           GetBody() != nullptr;
}

void CDeerAgent::Die() {
    // A local buck that falls mid-fight marks itself falling and ends the fight not aborted, so
    // CanFight fails for it and the other buck wins in EndFight.
    if (GetLifeStatus() != kDead && m_inFight && IsLocal()) {
        m_falling = 1;
        EndFight(0);
    }
    // A dead buck ruts no more, whether or not it was fighting.
    m_rut = 0;
    CAnimalAgent::Die();
}

float CDeerAgent::GetStrength() {
    return GetAnimalValue() * GetModelScale();
}

bool CDeerAgent::WinsDraw(float ownStrength, float opponentStrength, CRandom& random) {
    auto weight = [](float s) {
        // Strength is capped at 1e6 and then taken ×1000 as a whole number, so two weights sum to
        // at most 2e9, within int32. Non-finite or non-positive strength weighs 0.
        return std::isfinite(s) && s > 0.0f ? static_cast<int32_t>(std::min(s, 1.0e6f) * 1000.0f)
                                            : 0;
    };
    const int32_t w1 = weight(ownStrength), w2 = weight(opponentStrength);
    if (w1 + w2 == 0)
        return random.NextBit() != 0;  // two bucks of no strength: a fair draw
    // Strengths 1.5 and 0.5 give weights 1500 and 500; the own buck wins when NextMod(2000) falls
    // below 1500.
    return random.NextMod(w1 + w2) < w1;
}

// ---- steering

void CDeerAgent::UpdateReaction() {
    CAnimalAgent::UpdateReaction();
    // Any buck not dead that still ruts runs the rut after the common steering.
    if (GetLifeStatus() != kDead && m_rut)
        UpdateRut();
}

void CDeerAgent::FollowPath() {
    // Outside a fight the common path applies. In a fight only the approach steers; later stages
    // are moved by PlaceBody.
    if (!m_inFight) {
        CAnimalAgent::FollowPath();
        return;
    }
    if (m_stage == kApproach)
        SteerToOpponent();
}

// The approach: toward where the opponent was, steered again every few seconds
// while that is still far; near the opponent the buck stops and waits to be placed.
void CDeerAgent::SteerToOpponent() {
    CDeerAgent* opponent = m_fight.opponent;
    CFPSBody* body = GetBody();
    if (!opponent || !body)
        return;
    const vec3 here = BodyPosition();
    m_resteerTimer -= m_frame.dt;
    // Every 3–6 s the target is taken again from the opponent's position, but only while the buck
    // is 50 or more from its current target, or has none yet.
    if (m_resteerTimer <= 0.0f) {
        m_resteerTimer = 3.0f + 3.0f * FightRandom01();
        if (HorizontalDistance(here, m_approachTarget) >= 50.0f || FightIsZero(m_approachTarget))
            m_approachTarget = opponent->BodyPosition();
    }
    const vec3 toward = FightFlat(m_approachTarget - here);
    // Within 30 of the opponent, or with no horizontal direction, steering goes to mode 0 and the
    // heading is left unchanged.
    if (HorizontalDistance(here, opponent->BodyPosition()) < kCloseEnough || FightIsZero(toward)) {
        m_steering.SetMode(0);
        return;
    }
    // The heading blends toward the target at 5 per second, capped at a full turn per frame.
    body->SetHeading(LerpAngle(body->GetHeading(), DirectionToBodyHeading(toward),
                               std::min(1.0f, m_frame.dt * 5.0f)));
}

void CDeerAgent::UpdateMovement() {
    CAnimalAgent::UpdateMovement();
    // Runs after the common movement, so a local buck's placement overrides that step.
    if (m_inFight && IsLocal())
        PlaceBody();
}

// ---- the rut

void CDeerAgent::UpdateRut() {
    if (m_inFight)
        UpdateFight();
    else
        SearchRival();
}

void CDeerAgent::SearchRival() {
    // A buck holding does does not look for rivals, except in the test mode. The search runs every
    // 4 s, and only for an unaware, unwounded buck.
    if (m_doeCount > 0 && !TestFights())
        return;
    m_searchTimer -= m_frame.dt;
    if (m_searchTimer > 0.0f)
        return;
    m_searchTimer = kRivalSearchSeconds;
    if (GetAiState() != kUnaware || Wounded())
        return;
    // Squared reach: the test mode allows √3 × 200, about 346.
    const float reach = kRivalDistance * kRivalDistance * (TestFights() ? 3.0f : 1.0f);
    for (CDeerAgent* rival : std::vector<CDeerAgent*>(m_rivals)) {
        // A rival must be free, unaware and unwounded, and hold does unless in the test mode.
        if (rival->m_inFight || rival->GetAiState() != kUnaware || rival->Wounded() ||
            (!TestFights() && rival->m_doeCount == 0))
            continue;
        if (Vec3DistanceSquared(BodyPosition(), rival->BodyPosition()) >= reach)
            continue;
        if (TryStartFight(*this, *rival))
            return;
    }
}

bool CDeerAgent::TryStartFight(CDeerAgent& a, CDeerAgent& b) {
    if (&a == &b || !a.m_rut || !b.m_rut || a.m_inFight || b.m_inFight || !a.CanFight() ||
        !b.CanFight())
        return false;
    // The lower ref index drives, and a tie makes a the driver. Both records share first and
    // second but hold their own opponent and strength.
    CDeerAgent& first = a.GetRef().index <= b.GetRef().index ? a : b;
    CDeerAgent& second = &first == &a ? b : a;
    // In the test mode a fight starts only while the start key is held.
    if (first.TestFights() && !KeyHeld(kKeyStartFight))
        return false;
    const float firstStrength = first.GetStrength(), secondStrength = second.GetStrength();
    first.StartFight({&first, &second, &second, firstStrength});
    second.StartFight({&first, &second, &first, secondStrength});
    return true;
}

void CDeerAgent::StartFight(const FightRecord& record) {
    m_fight = record;
    m_stage = kApproach;
    m_placeProgress = 0.0f;
    // The place timer runs 10–20 s; the fight limit is that plus 60–120 s, both counted from the
    // start. Draws of 0.5 and 0.25 give 15 and 90.
    m_placeTimer = 10.0f + 10.0f * FightRandom01();
    m_fightLimit = m_placeTimer + 60.0f + 60.0f * FightRandom01();
    m_resteerTimer = 0.0f;
    m_approachTarget = vec3();
    m_inFight = 1;
    // Senses are set to attention 0 and steering to mode 2 for the approach; the move-speed timer
    // is drawn from the season's unaware range.
    m_senses.SetAttention(0.0f);
    m_driver = record.first == this ? 1 : 0;
    m_steering.SetMode(2);
    const SeasonBehavior& b = Behavior();
    m_steering.SetMoveSpeedTimer(
        m_frame.now + b.ChangeMoveSpeedUnawareMinTime +
        FightRandom01() * (b.ChangeMoveSpeedUnawareMaxTime - b.ChangeMoveSpeedUnawareMinTime));
}

void CDeerAgent::UpdateFight() {
    CDeerAgent* first = m_fight.first;
    CDeerAgent* second = m_fight.second;
    // Order matters. An empty record ends the fight aborted. A dead buck ends it not aborted, so
    // the survivor wins. An AI state past kAlert ends it aborted. A wound ends it not aborted.
    if (!first || !second) {
        EndFight(1);
        return;
    }
    if (first->GetLifeStatus() != kAlive || second->GetLifeStatus() != kAlive) {
        EndFight(0);
        return;
    }
    if (first->GetAiState() > kAlert || second->GetAiState() > kAlert) {
        EndFight(1);
        return;
    }
    if (first->Wounded() || second->Wounded()) {
        EndFight(0);
        return;
    }
    // Only the driver counts the place timer. PlaceFight moves both bucks to placed, so it runs
    // once; when no place fits, the fight is aborted.
    if (m_driver && m_stage == kApproach) {
        m_placeTimer -= m_frame.dt;
        if (m_placeTimer <= 0.0f && !PlaceFight()) {
            EndFight(1);
            return;
        }
    }
    if (m_driver) {
        // The limit includes the approach; when it runs out, the driver ends the fight with a
        // draw.
        m_fightLimit -= m_frame.dt;
        if (m_fightLimit <= 0.0f) {
            EndFight(0);
            return;
        }
    }
    // Either buck's frame may lock; LockFight sets both bucks to locked, so it runs once.
    if (first->m_stage == kInPosition && second->m_stage == kInPosition)
        LockFight();
    // Only the driver advances the locked fight; the second buck reads the driver's fields in
    // PlaceBody.
    if (m_driver && m_stage == kLocked)
        MoveLocked();
}

void CDeerAgent::LockFight() {
    CDeerAgent* first = m_fight.first;
    // Both bucks start locked at phase 0 with no push, heading along the first buck's heading.
    for (CDeerAgent* buck : {m_fight.first, m_fight.second}) {
        buck->m_stage = kLocked;
        buck->m_phase = 0.0f;
        buck->m_pushSpeed = 0.0f;
        buck->m_fightHeading = first->BodyHeading();
        buck->m_fightPoint = buck->m_previousFightPoint = first->BodyPosition();
        buck->m_fightVelocity = vec3();
        buck->m_fightDirection = BodyHeadingToDirection(first->BodyHeading());
    }
    // The point between the two placed bucks.
    const vec3 middle = (first->m_placed + m_fight.second->m_placed) * 0.5f;
    for (CDeerAgent* buck : {m_fight.first, m_fight.second})
        buck->m_fightPoint = buck->m_previousFightPoint = middle;
}

// The locked fight's push and turn: a slow to-and-fro along the fight direction
// that turns now and then (not while the test key holds it).
void CDeerAgent::MoveLocked() {
    const float t = m_frame.now, dt = m_frame.dt;
    m_previousFightPoint = m_fightPoint;
    // s runs 0..1 on sin(2t); the phase advances by dt·s², and the push swings between +25 and −25
    // with cos(phase).
    const float s = (std::sin(2.0f * t) + 1.0f) * 0.5f;
    m_phase += dt * s * s;
    m_pushSpeed = 25.0f * std::cos(m_phase);
    if (!(TestFights() && KeyHeld(kKeyHoldTurn))) {
        // The heading turns up to 40° per second, weighted by 1 − s², and is kept in 0..360.
        m_fightHeading += dt * std::cos(0.1f * t) * 40.0f * (1.0f - s * s);
        m_fightHeading = std::fmod(m_fightHeading, 360.0f);
        if (m_fightHeading < 0.0f)
            m_fightHeading += 360.0f;
    }
    m_fightDirection = BodyHeadingToDirection(m_fightHeading);
    const float g = std::sin(0.7f * t);
    // g = sin(0.7t). The push is at full strength while g < 0.1 and falls linearly to 0 at g = 1;
    // g = 0.55 gives 0.5.
    float k = g < 0.1f ? 1.0f : 1.0f - (g - 0.1f) * 1.1111112f;
    if (k < 0.0001f)
        k = 0.0f;
    // The fight point moves only in x and z.
    m_fightVelocity = m_fightDirection * (k * m_pushSpeed);
    m_fightPoint.x += m_fightVelocity.x * dt;
    m_fightPoint.z += m_fightVelocity.z * dt;
}

// ---- the meeting place

bool CDeerAgent::PlaceFight() {
    CDeerAgent* first = m_fight.first;
    CDeerAgent* second = m_fight.second;
    CPlayableLevel* level = m_frame.level;
    if (!first || !second || !level)
        return false;
    const vec3 a = first->BodyPosition(), b = second->BodyPosition();
    // The axis points from the first buck toward the second; when they stand on one spot, the
    // first buck's facing is used.
    vec3 axis = FightFlat(b - a);
    if (FightIsZero(axis))
        axis = BodyHeadingToDirection(first->BodyHeading());
    const vec3 side(-axis.z, 0.0f, axis.x);
    // With both scales at 1, each placed point lies 5 from the meeting point, 10 apart.
    const float half = kHalfGap * 0.5f * (first->GetModelScale() + second->GetModelScale());
    const vec3 middle = (a + b) * 0.5f;
    CTreeDensitySystem* density = level->GetTreeDensitySystem();
    // Free ground has open tree density (or no density system) and GetWaterAt below 0 at terrain
    // height.
    auto free = [&](const vec3& p) {
        const bool open = !density || density->GetDensityAt(p) == CTreeDensitySystem::kOpen;
        return open &&
               level->GetWaterAt(vec3(p.x, level->GetTerrainHeight(p.x, p.z, 0), p.z), 0.0f) < 0;
    };
    // Candidates are the middle, then shifts of 10, 20, … 50 to either side; the first that fits
    // wins.
    for (float shift = 0.0f; shift <= kSideSearch * 5.0f; shift += kSideSearch) {
        for (float sign : {1.0f, -1.0f}) {
            const vec3 m = middle + side * (shift * sign);
            const vec3 pa = m - axis * half, pb = m + axis * half;
            const float ha = level->GetTerrainHeight(pa.x, pa.z, 0);
            const float hb = level->GetTerrainHeight(pb.x, pb.z, 0);
            if (!free(m) || !free(pa) || !free(pb) || std::fabs(ha - hb) > kMaxHeightStep)
                continue;
            // The first buck stands at pa facing the axis and the second at pb facing back, so
            // they face each other.
            first->m_placed = vec3(pa.x, ha + first->GetBody()->GetHeightOffset(), pa.z);
            first->m_placedFacing = axis;
            second->m_placed = vec3(pb.x, hb + second->GetBody()->GetHeightOffset(), pb.z);
            second->m_placedFacing = axis * -1.0f;
            for (CDeerAgent* buck : {first, second}) {
                const vec3 start = buck->BodyPosition();
                const float reach = HorizontalDistance(start, buck->m_placed) * 0.5f;
                buck->m_start = start;
                // Control points: ahead along the buck's current heading and behind the placed
                // point against its facing, each half the straight distance away, so the curve
                // leaves along the buck's heading and arrives facing the opponent.
                buck->m_control1 = start + BodyHeadingToDirection(buck->BodyHeading()) * reach;
                buck->m_control2 = buck->m_placed - buck->m_placedFacing * reach;
                buck->m_pathLength = 0.0f;
                vec3 previous = start;
                // The length is summed over 16 horizontal chords; PlaceOnCurve uses it to turn
                // speed into progress.
                for (int i = 1; i <= 16; ++i) {
                    const vec3 p = Bezier(start, buck->m_control1, buck->m_control2, buck->m_placed,
                                          float(i) / 16.0f);
                    buck->m_pathLength += HorizontalDistance(previous, p);
                    previous = p;
                }
                buck->m_placeProgress = 0.0f;
                buck->m_stage = kPlaced;
            }
            return true;
        }
    }
    return false;
}

// ---- the bodies in a fight

void CDeerAgent::PlaceBody() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    if (m_stage == kPlaced) {
        PlaceOnCurve();
    } else if (m_stage == kInPosition) {
        body->SetPosition(m_placed);
        body->SetHeading(DirectionToBodyHeading(m_placedFacing));
        body->ResetVelocity();
    } else if (m_stage == kLocked && m_fight.first) {
        const CDeerAgent& driver = *m_fight.first;
        // The second buck takes the driver's heading + 180, so it stands at fightPoint +
        // driverFacing × half. At scale 1 that puts the bucks 5 each side, 10 apart.
        const float heading = this == &driver ? driver.m_fightHeading
                                              : std::fmod(driver.m_fightHeading + 180.0f, 360.0f);
        const vec3 facing = BodyHeadingToDirection(heading);
        const float half = kHalfGap * GetModelScale();
        const vec3 at = driver.m_fightPoint - facing * half;
        const float ground =
            m_frame.level ? m_frame.level->GetTerrainHeight(at.x, at.z, 0) : BodyPosition().y;
        body->SetPosition(vec3(at.x, ground + body->GetHeightOffset(), at.z));
        body->SetHeading(heading);
        // The driver's velocity is copied so that animations on copies can read the push.
        body->SetVelocity(driver.m_fightVelocity);
    }
}

// Along the curve to the placed point at the speed of the gait asked for, which
// falls from a run to a stot as the opponent gets placed.
void CDeerAgent::PlaceOnCurve() {
    CFPSBody* body = GetBody();
    CDeerAgent* opponent = m_fight.opponent;
    const float q = opponent ? opponent->m_placeProgress : 1.0f;
    // With 6 gaits, k = 4: move mode 4 while the opponent's progress is 0, and 3 as soon as it is
    // above 0.
    const int k = GetGaits().Count() - 2;
    m_steering.SetMode(static_cast<int>(float(k) + float(3 - k) * q * q));
    // The speed is at least the standing speed. Progress grows by dt · speed / length; a zero
    // length finishes at once.
    const float speed =
        std::max(GetGaits().At(m_steering.GetMoveMode()).speed, GetGaits().GetStandingSpeed());
    if (m_pathLength > 0.0f)
        m_placeProgress =
            std::clamp(m_placeProgress + m_frame.dt * speed / m_pathLength, 0.0f, 1.0f);
    else
        m_placeProgress = 1.0f;
    const float t = m_placeProgress;
    const vec3 p = Bezier(m_start, m_control1, m_control2, m_placed, t);
    // The heading follows the tangent toward a point 0.01 further on. At t = 1 that tangent is
    // zero, so the placed facing is set below.
    const vec3 ahead = Bezier(m_start, m_control1, m_control2, m_placed, std::min(t + 0.01f, 1.0f));
    const float ground = m_frame.level ? m_frame.level->GetTerrainHeight(p.x, p.z, 0) : p.y;
    body->SetPosition(vec3(p.x, ground + body->GetHeightOffset(), p.z));
    const vec3 along = FightFlat(ahead - p);
    if (!FightIsZero(along)) {
        body->SetHeading(DirectionToBodyHeading(along));
        body->SetVelocity(along * (t < 1.0f ? speed : 0.0f));
    }
    if (m_placeProgress >= 1.0f) {
        m_stage = kInPosition;
        body->SetHeading(DirectionToBodyHeading(m_placedFacing));
        body->ResetVelocity();
    }
}

// ---- the end

void CDeerAgent::EndFight(int aborted) {
    // The guard ends the mutual call: when the opponent calls back, this buck already has
    // m_inFight 0.
    if (!m_inFight)
        return;
    CDeerAgent* opponent = m_fight.opponent;
    // Only the driver draws. When the second buck ends first, it passes aborted on, and the
    // driver, still in the fight, draws then.
    if (m_driver && !aborted && opponent) {
        // Only a buck still able to fight can win: a dead, dying or fleeing one
        // leaves the fight to the other, and when neither can, no one wins.
        CDeerAgent* winner = nullptr;
        const bool own = CanFight(), other = opponent->CanFight();
        if (own && other)
            winner = WinsDraw(m_fight.strength, opponent->m_fight.strength, GetGlobalRandom())
                         ? this
                         : opponent;
        else if (own || other)
            winner = own ? this : opponent;
        if (winner) {
            CDeerAgent& loser = winner == this ? *opponent : *this;
            HandOverDoes(*winner, loser);
            loser.m_rut = 0;
            if (loser.GetLifeStatus() == kAlive)
                loser.Flee(winner->BodyPosition());
        }
    }
    m_inFight = 0;
    m_driver = 0;
    m_stage = kApproach;
    m_fight = FightRecord();
    // The opponent is saved before the record is cleared, so its fight ends with the same aborted
    // value.
    if (opponent)
        opponent->EndFight(aborted);
}

// A winner without does takes the loser's: it leads the loser's group in its
// place, the two exchange groups, and every deer that followed the loser
// follows the winner.
void CDeerAgent::HandOverDoes(CDeerAgent& winner, CDeerAgent& loser) {
    // Only a winner without does takes them, and only from a loser that has some.
    if (winner.m_doeCount != 0 || loser.m_doeCount <= 0)
        return;
    const CObjectRef loserRef = loser.GetRef();
    const CObjectRef winnerGroup = winner.GetGroupReference();
    const CObjectRef loserGroup = loser.GetGroupReference();
    const bool loserLed = loser.LeadsGroup() != 0;
    if (loserLed)
        winner.LeadGroup();
    else
        winner.SetGroupReference(loserGroup);
    // The loser takes the winner's old group, unless that would have it follow the
    // winner it flees from.
    loser.SetGroupReference(winnerGroup == winner.GetRef() ? CObjectRef() : winnerGroup);
    // The doe count moves in whole to the winner.
    winner.m_doeCount = loser.m_doeCount;
    loser.m_doeCount = 0;
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    for (CAgent* agent : agents) {
        auto* deer = dynamic_cast<CDeerAgent*>(agent);
        if (!deer || deer == &loser || agent->GetType(3) != kAgentDeer)
            continue;
        // Deer whose group reference was the leading loser now follow the winner. The winner and
        // the loser are skipped.
        if (loserLed && deer != &winner && deer->GetGroupReference() == loserRef)
            deer->SetGroupReference(winner.GetRef());
    }
    // Every animal then refreshes its group links, so the new references take effect.
    for (CAgent* agent : agents)
        if (auto* animal = dynamic_cast<CAnimalAgent*>(agent))
            animal->RefreshGroupLinks();
}

void CDeerAgent::Flee(const vec3& from) {
    // The loser flees from the winner's position, with attention set to full.
    Frighten(from);
    m_senses.SetAttention(1.0f);
}

// The animal's frame: Update in its order, the movement step, the ground
// orientation of its object, the water, and what happens after death.
#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "animals/AnimalAgent.h"
#include "animals/GroundNormal.h"
#include "common/ExactCast.h"
#include "common/Prefetch.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"

namespace {

const vec3 kUp(0.0f, 1.0f, 0.0f);

}  // namespace

// The one frame of every species, in its order; the species change the steps
// (the virtual ones) and never the order. Without the AI (the DontRunAI tweak)
// the animal only moves on, and a copy (not IsLocal) takes its decisions from
// the authority's status instead of its own senses. The movement trace ends the
// frame of every species, deer, bird, duck and fish alike.
void CAnimalAgent::Update() {
    // The frame reads much of the animal and all of its animation states, most
    // of it long after this point: fetched together now, a frame that starts
    // with cold caches waits for them about once instead of line by line.
    PrefetchBytes(this, sizeof(CAnimalAgent));
    if (m_anim)
        m_anim->Prefetch();
    RefreshFrame();
    if (!m_resource || !Body())
        return;
    SpeciesFrameStart();
    m_driveSpeed = 0.0f;
    m_driveFactor = 1.0f;
    std::fill(std::begin(m_animEvents), std::end(m_animEvents), 0.0f);
    const bool ai = !m_frame.Tweak(CGlobalsResource::kDontRunAI);
    if (ai)
        UpdateAnimEvents();
    if (!IsLocal())
        ApplyStatus();
    Decide(ai);
    UpdateAnimSpeed();
    UpdateMovement();
    UpdatePose(ai);
    UpdateMarks();
    m_marks.RearmCustomSound();
    ++m_frameCounter;
    SpeciesFrameEnd();
    TraceMovement();
}

void CAnimalAgent::Decide(bool ai) {
    if (!ai)
        return;
    if (IsLocal()) {
        UpdateSenses();
        UpdateReaction();
    }
    ApplyMoveSpeedAnimation();
    Think();
}

void CAnimalAgent::UpdatePose(bool ai) {
    if (!ai)
        return;
    m_bodyLanguage.UpdateMorphTargets();
    UpdateAnimation();
    m_bodyLanguage.ShowOnBones();
    UpdateGroundOrientation();
    SpeciesBoneHook();
    UpdateWater();
}

void CAnimalAgent::UpdateMarks() {
    m_marks.CreateBloodDrops();
    PlayAnimationEvents();
    m_marks.UpdateDroppings();
    if (m_inWater && BodySpeed() > m_gaits.GetStandingSpeed() && m_wounds.GetDeathBlend() < 1.0f)
        SplashInWater(0, 1, nullptr);
    AfterDeathUpkeep();
}

void CAnimalAgent::SpeciesFrameEnd() {
    SpeciesSoundHook();
}

void CAnimalAgent::PlayAnimationEvents() {
    if (!m_marks.UpdateAnimationEvents())
        LogError("*** Error while creating animal footsteps!");
}

void CAnimalAgent::GrowDeathBlend(float perSecond) {
    const float blend = m_wounds.GetDeathBlend();
    if (IsLocal() && m_wounds.IsDead() && blend < 1.0f)
        m_wounds.SetDeathBlend(std::min(1.0f, blend + perSecond * m_frame.dt));
}

void CAnimalAgent::UpdateAnimSpeed() {
    m_animSpeedFactor = BodySpeed() * m_invModelScale;
}

// The body's limits from the profile, the gait's speed as its drive, then the
// movable step (a dead or frozen animal only slows down).
void CAnimalAgent::UpdateMovement() {
    CFPSBody* body = Body();
    if (!body)
        return;
    if (auto* mover = ExactOrDynamicCast<CFPSSimpleMover>(body)) {
        const AnimalPhysics& physics = m_resource->Physics();
        CFPSSimpleMoverParams& p = mover->Params();
        p.SpeedLimit = std::max(m_gaits.GetTopSpeed(), 1.0f);
        if (physics.Acceleration > 0.0f)
            p.Acceleration = physics.Acceleration;
        if (physics.Friction > 0.0f)
            p.Friction = physics.Friction;
    }
    float drive = m_driveSpeed * m_driveFactor;
    if (!std::isfinite(drive) || drive < 0.0f || m_wounds.IsDead())
        drive = 0.0f;
    if (m_frame.Tweak(CGlobalsResource::kFrozenAnimals) && IsLocal())
        drive = 0.0f;
    const float limit = std::max(m_gaits.GetTopSpeed(), 1.0f);
    body->SetInput(kInputForward, drive > 0.0f ? 1.0f : 0.0f);
    body->SetInput(kInputDrive, drive / limit);
    body->SetInput(kInputTurn, 0.0f);
    SpeciesMovementHook();
    CMovableAgent::UpdateMovement();
    const float top = m_gaits.GetInverseTopSpeed();
    m_speedFactor = std::clamp(BodySpeed() * top, 0.0f, 1.0f);
    m_runAmount = m_speedFactor;
}

int CAnimalAgent::UpdateGroundOrientation() {
    C3DObject* object = GetObject();
    CFPSBody* body = Body();
    if (!object || !body)
        return 0;
    mat3 frame;
    AnglesDegToUVN(0.0f, -body->GetHeading(), 0.0f, &frame);
    const AnimalPhysics& physics = m_resource->Physics();
    if (body->IsOnGround() && physics.AlignToGround) {
        // A ground normal without a direction keeps the animal as it stands.
        const vec3 target =
            UnitOr(body->GetGroundInfo(), m_groundNormalTaken ? m_groundNormal : kUp);
        if (!m_groundNormalTaken) {
            m_groundNormal = target;
            m_groundNormalTaken = 1;
        } else {
            m_groundNormal = TurnGroundNormal(m_groundNormal, target, m_frame.dt);
        }
        vec3 up = m_groundNormal;
        const float amount = physics.GroundAlignFactor;
        if (amount != 1.0f)
            up = UnitOr(up * amount + kUp * (1.0f - amount), kUp);
        CreateUVNFromDirUp(&frame, frame.n, up);
    }
    PlaceObject(*object, *body, frame);
    return 1;
}

void CAnimalAgent::PlaceObject(C3DObject& object, CFPSBody& body, mat3 frame) {
    const float lean = m_bodyLanguage.GetLean(), bend = m_bodyLanguage.GetBend();
    if (lean != 0.0f || bend != 0.0f) {
        mat3 local;
        AnglesDegToUVN(bend, 0.0f, lean, &local);
        frame = MatrixMul(frame, local);
    }
    object.SetOrientation(frame);
    const float adjust = m_resource->Physics().HeightAdjust[m_gender];
    const float raise = (adjust != 0.0f ? adjust : -object.GetLowestPoint()) * m_modelScale;
    vec3 base = body.GetPosition();
    base.y += raise - body.GetHeightOffset();
    if (IsFiniteVector(base))
        object.SetPosition(base);
}

void CAnimalAgent::SetFreeMovement(bool free) {
    if (auto* mover = ExactOrDynamicCast<CFPSSimpleMover>(GetBody())) {
        mover->Params().Fly = free ? 1 : 0;
        mover->Params().UseGravity = free ? 0 : 1;
    }
}

float CAnimalAgent::NextCalmDirectionTime() {
    const SeasonBehavior& b = Behavior();
    return m_frame.now + b.ChangeMoveDirMinTime[kUnaware] +
           GetGlobalRandom().NextFloat() *
               (b.ChangeMoveDirMaxTime[kUnaware] - b.ChangeMoveDirMinTime[kUnaware]);
}

// Whether the animal stands in water and swims, held at the surface and moving
// free while it swims; the time spent on water is added up by day period.
void CAnimalAgent::UpdateWater() {
    const int wasSwimming = m_swimming;
    m_inWater = 0;
    m_swimming = 0;
    m_waterDepth = 0.0f;
    CFPSBody* body = Body();
    CTerrain* terrain = m_frame.level ? m_frame.level->GetTerrain() : nullptr;
    if (body && terrain && !m_wounds.IsDead()) {
        const vec3 p = body->GetPosition();
        const float surface = terrain->GetWaterSurface(p.x, p.z);
        const float ground = terrain->GetHeightAt(p.x, p.z);
        if (surface > ground) {
            m_inWater = 1;
            m_waterDepth = surface - ground;
            if (m_waterDepth + 1.0f - 0.01f > m_swimOffset && m_swimOffset > 0.0f) {
                m_swimming = 1;
                if (!wasSwimming)
                    m_swimHold = p.y - surface;
                const float held = std::max(surface + m_swimHold, ground + body->GetHeightOffset());
                body->SetPosition(vec3(p.x, held, p.z));
            }
        }
    }
    m_waterValue = m_waterDepth;
    m_behaviorFlags[0] = m_swimming;
    // Held at the surface, a swimming body stands above its ground, and a body
    // off the ground has no friction: it would glide on at the speed it came
    // in with, whatever its gait. It swims free instead (braked as on the
    // ground, not pulled down), and gravity takes it again when it leaves.
    if (m_swimming != wasSwimming)
        SetFreeMovement(m_swimming != 0);
    if (wasSwimming && !m_swimming && body && !m_wounds.IsDead() && m_frame.level) {
        const vec3 p = body->GetPosition();
        const float ground = m_frame.level->GetTerrainHeight(p.x, p.z, 0);
        body->SetPosition(vec3(p.x, ground + body->GetHeightOffset(), p.z));
    }
    if (m_inWater)
        m_timeOnWater[std::clamp(m_frame.dayPeriod, 0, 3)] += m_frame.dt;
}

// Four seconds after death the body stops taking steps (the carcass lies still).
void CAnimalAgent::AfterDeathUpkeep() {
    if (!m_wounds.CarcassDueToFreeze(m_frame.now))
        return;
    if (auto* mover = ExactOrDynamicCast<CFPSSimpleMover>(Body())) {
        mover->ResetVelocity();
        mover->Params().Frozen = 1;
    }
}

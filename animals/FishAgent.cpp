/*
 * Simulates a fish swimming under water at a profile depth over the bottom, turning toward the
 * best water heading and wandering about it by gradient noise. Init places it at that depth with a
 * random noise phase and swim-animation frame. Each frame, UpdateReaction chooses turns and sets
 * the heading, and UpdateAnimSpeed eases the body height toward GetTargetHeight. After death, the
 * death blend grown at each frame start slows turning and driving, lifts the target toward the
 * surface and fades swimming into the dying animation. When the blend is full, UpdateMarks
 * splashes once.
 */
#include "animals/FishAgent.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "agents/AgentInitData.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "common/Geometry.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/core/PerlinNoise.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

CFishAgent::CFishAgent(CLocalPeer* peer) : CAnimalAgent(peer) {}

CFishAgent::~CFishAgent() {
    CFishAgent::Done();
}

int CFishAgent::Init(const CSerializable* initData, int isLocal) {
    if (!CAnimalAgent::Init(initData, isLocal))
        return 0;
    CFPSBody* body = GetBody();
    m_baseHeading = body->GetHeading();
    m_phaseAngle = 360.0f * GetGlobalRandom().NextFloat();
    m_phaseValue = 0.0f;
    const vec3 p = body->GetPosition();
    const float ground = m_frame.level ? m_frame.level->GetTerrainHeight(p.x, p.z, 0) : p.y;
    body->SetPosition(
        vec3(p.x, ground + Behavior().HeightFromGround * 10.0f + body->GetHeightOffset(), p.z));
    if (AnimState* swim = AnimationState(kAnimSwim))
        swim->position = GetGlobalRandom().NextFloat() * float(std::max(swim->frameCount - 1, 0));
    m_noise = std::make_unique<CPerlinGradientNoise2>(GetAnimalData()->Value5);
    // The move mode is set to the last gait, swimming, from the start.
    m_steering.SetMoveMode(m_gaits.LastIndex());
    m_steering.SetTargetMoveMode(m_gaits.LastIndex());
    return 1;
}

void CFishAgent::Done() {
    m_noise.reset();
    CAnimalAgent::Done();
}

int CFishAgent::CheckAnimations() {
    SetTurnRamp(0.0f);
    if (!RequireAnimation(kAnimSwim, "SWIM") || !RequireVelocity(CAnimalGaits::kSwim, "SWIM"))
        return 0;
    m_swimSpeed = m_resource->Physics().Velocity[CAnimalGaits::kSwim] * CAnimalGaits::kKmhToUnits;
    m_invSwimSpeed = 1.0f / m_swimSpeed;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    m_gaits.SetGaits(
        {{0, kAnimStill, fps.FPS[kAnimStill], 0.0f, 0.0f, 0.0f},
         {CAnimalGaits::kSwim, kAnimSwim, fps.FPS[kAnimSwim], m_swimSpeed, 0.0f, 0.0f}},
        m_modelScale * 0.1f * CAnimalGaits::kKmhToUnits);
    return 1;
}

// ---- the frame

// A dying fish rises to the surface over a few seconds.
void CFishAgent::SpeciesFrameStart() {
    GrowDeathBlend(0.3f);
}

// Posed every frame, with or without the AI: its animations and its object.
void CFishAgent::UpdatePose(bool) {
    UpdateAnimation();
    UpdateGroundOrientation();
}

// One splash when the dead fish reaches the surface; droppings as the profile has
// them.
void CFishAgent::UpdateMarks() {
    if (m_wounds.GetDeathBlend() >= 1.0f && !m_splashed) {
        // The flag keeps this to one splash, however long the fish floats.
        SplashInWater(1, 1, nullptr);
        m_splashed = 1;
    }
    m_marks.UpdateDroppings();
}

void CFishAgent::ApplyMoveSpeedAnimation() {
    m_driveSpeed = GetLifeStatus() == kDead ? 0.0f : m_swimSpeed;
}

void CFishAgent::UpdateMovement() {
    // Movement is free even after death, so height comes only from UpdateAnimSpeed easing toward
    // the target.
    SetFreeMovement(true);
    CAnimalAgent::UpdateMovement();
}

void CFishAgent::UpdateAnimSpeed() {
    CAnimalAgent::UpdateAnimSpeed();
    CFPSBody* body = GetBody();
    if (!body)
        return;
    vec3 p = body->GetPosition();
    const float target = GetTargetHeight(p.x, p.z) + body->GetHeightOffset();
    // The approach factor grows with frame time but is capped at 1 from dt = 0.1 on.
    p.y = ApproachValue(p.y, target, std::min(1.0f, m_frame.dt * 10.0f));
    body->SetPosition(p);
}

float CFishAgent::WaterSurface(float x, float z) const {
    CTerrain* terrain = m_frame.level ? m_frame.level->GetTerrain() : nullptr;
    // Without terrain the surface reads -1; GetTargetHeight then raises it to the bottom.
    return terrain ? terrain->GetWaterSurface(x, z) : -1.0f;
}

bool CFishAgent::InWater(const vec3& p) const {
    CPlayableLevel* level = m_frame.level;
    // Water is sampled at the terrain height under the point, and a result of 0 or more counts as
    // water.
    return level &&
           level->GetWaterAt(vec3(p.x, level->GetTerrainHeight(p.x, p.z, 0), p.z), 0.0f) >= 0;
}

float CFishAgent::GetTargetHeight(float x, float z) {
    const float bottom = m_frame.level ? m_frame.level->GetTerrainHeight(x, z, 0) : 0.0f;
    const float surface = std::max(WaterSurface(x, z), bottom);
    const C3DObject* object = GetObject();
    const CModel* model = object ? object->GetModel() : nullptr;
    const float height =
        model ? (model->GetBoundsMax().y - model->GetBoundsMin().y) * m_modelScale : 0.0f;
    // The fish's scaled model height is kept under the surface, but never below the bottom.
    const float top = std::max(surface - height, bottom);
    // With bottom 0, surface 20, model height 2 and profile height 0.5, swimming is min(5, 18) =
    // 5. A profile height of 3 would be capped at 18.
    const float swimming = std::min(bottom + Behavior().HeightFromGround * 10.0f, top);
    if (m_wounds.GetDeathBlend() == 0.0f)
        return swimming;
    // At blend 0.5, 0.5^0.75 ≈ 0.59 gives 5 + 15·0.59 ≈ 13.9; at blend 1 the fish is at the
    // surface.
    return swimming + (surface - swimming) * std::pow(m_wounds.GetDeathBlend(), 0.75f);
}

// ---- steering

void CFishAgent::UpdateReaction() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    if (GetLifeStatus() != kDead && m_turnProgress == 1.0f &&
        m_frame.now > m_steering.GetDirectionTimer())
        ChooseMoveDirection(nullptr);
    // The course wanders smoothly about the heading of the turn.
    const float wander = m_noise && GetLifeStatus() != kDead
                             ? m_noise->Noise1(m_frame.now * 0.25f + m_phaseAngle) * 2.0f * kWander
                             : 0.0f;
    m_phaseValue = wander;
    m_baseHeading = LerpAngle(m_turnStart, m_turnEnd, m_turnProgress);
    if (m_turnProgress < 1.0f)
        m_turnProgress =
            std::min(1.0f, m_turnProgress + m_frame.dt * 2.0f * (1.0f - m_wounds.GetDeathBlend()));
    body->SetHeading(m_baseHeading + wander);
}

int CFishAgent::ChooseMoveDirection(const vec3*) {
    m_steering.SetDirectionTimer(NextCalmDirectionTime());
    m_turnStart = m_baseHeading;
    const float s = GetGlobalRandom().NextSignedFloat();
    CTreeDensitySystem* density = m_frame.level ? m_frame.level->GetTreeDensitySystem() : nullptr;
    const vec3 here = BodyPosition();
    // The first rated heading always wins over the lowest float; without a density system the
    // current heading is kept.
    float best = -3.4028235e38f, chosen = m_turnStart;
    for (float k = 0.0f; k < 360.0f && density; k += 18.0f) {
        const float h = k + m_turnStart + s * 15.0f;
        const vec3 direction = BodyHeadingToDirection(h);
        float rating = density->DensityAlongSegment(here, direction, kLookAhead, kWaterWeights, 1);
        // A heading whose next point is dry loses 10, so a rating of 0.8 drops to -9.2.
        if (!InWater(here + direction))
            rating -= 10.0f;
        if (rating > best) {
            best = rating;
            chosen = h;
        }
        if (rating == 1.0f)
            break;
    }
    m_turnEnd = chosen;
    m_turnProgress = 0.0f;
    return 1;
}

void CFishAgent::Think() {
    if (m_wounds.GetDeathBlend() == 0.0f)
        m_driveFactor = 1.0f;
    else if (m_wounds.GetDeathBlend() >= 1.0f)
        m_driveFactor = 0.0f;
    else
        m_driveFactor = (1.0f - m_wounds.GetDeathBlend()) * (1.0f - m_wounds.GetDeathBlend());
}

// ---- animations and orientation

void CFishAgent::UpdateAnimation() {
    if (!m_anim)
        return;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    const bool dead = GetLifeStatus() == kDead;
    if (AnimState* swim = AnimationState(kAnimSwim)) {
        swim->mode = kAnimLoop;
        const float ratio = m_invSwimSpeed * BodySpeed();
        // Playback follows body speed over swim speed, never slower than 30 percent of the profile
        // rate.
        swim->speed = m_invModelScale * fps.FPS[kAnimSwim] * std::max(ratio, 0.3f);
        swim->weight = dead ? 1.0f - m_wounds.GetDeathBlend() : 1.0f;
    }
    if (AnimState* die = AnimationState(kAnimDieWater); die && dead) {
        if (die->mode == kAnimStopped && die->weight == 0.0f) {
            die->mode = kAnimPlay;
            die->repeats = 0;
            die->speed = m_invModelScale * fps.FPS[kAnimDieWater];
        }
        // Taking the maximum means the dying weight only grows with the blend and never drops
        // back.
        die->weight = std::max(die->weight, m_wounds.GetDeathBlend());
    }
    ApplyAnimations();
}

int CFishAgent::UpdateGroundOrientation() {
    C3DObject* object = GetObject();
    CFPSBody* body = GetBody();
    if (!object || !body)
        return 0;
    mat3 frame;
    // Only the heading is applied, negated, so the fish stays level whatever the bottom's slope.
    AnglesDegToUVN(0.0f, -body->GetHeading(), 0.0f, &frame);
    PlaceObject(*object, *body, frame);
    return 1;
}

void CFishAgent::Die() {
    // A second call on a dead fish does nothing and leaves the blend alone.
    if (GetLifeStatus() == kDead)
        return;
    CAnimalAgent::Die();
    m_wounds.SetDeathBlend(0.0f);  // rises to the surface as the blend grows
}

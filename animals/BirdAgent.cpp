/*
 * Flies a bird agent: it holds the body at a height over the terrain, turns it from heading to
 * heading, lets a fisher bird dive once over water and pick up a trout, and brings a shot bird
 * down onto the ground or the water. Init runs StartFlight and then draws whether the bird fishes.
 * Each frame, UpdateReaction advances the dive and picks new headings, TurnStep sets the heading,
 * and UpdateMovement lets the base step move the body before HoldAtHeight moves its height toward
 * GetTargetHeight. The dive value m_dive, from 0 to 1, is shared by all of these: it lowers the
 * target height and drives the fish animation and the body bend. SpeciesFrameEnd compares it with
 * the value SpeciesFrameStart kept to catch the fish, and FillStatus and ApplyStatus carry it,
 * with the fish and death flags, between peers.
 */
#include "animals/BirdAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "animals/GroundNormal.h"
#include "common/ExactCast.h"
#include "common/Geometry.h"
#include "common/Random.h"
#include "common/SoundHelpers.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

constexpr float kBirdTwoPi = 6.2831853f;
constexpr float kHalfPi = 1.5707964f;
// kLookAhead is how far ahead a candidate heading is probed; kEdgeMargin is how far inside each
// world limit that probed point must stay.
constexpr float kEdgeMargin = 500.0f;
constexpr float kLookAhead = 500.0f;

// Steps toward the target without overshooting it: from 0.3 toward 1 with a step of 0.5 gives 0.8,
// then 1.
float BirdMoveTowards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

float Random01() {
    return GetGlobalRandom().NextFloat();
}

}  // namespace

CBirdAgent::CBirdAgent(CLocalPeer* peer) : CAnimalAgent(peer) {}

CBirdAgent::~CBirdAgent() = default;

std::unique_ptr<CAnimalStatus> CBirdAgent::CreateStatus() {
    return std::make_unique<CBirdStatus>();
}

int CBirdAgent::Init(const CSerializable* initData, int isLocal) {
    if (!CAnimalAgent::Init(initData, isLocal))
        return 0;
    StartFlight();
    // A bird becomes a fisher only if the draw falls below its FishingProbability and it has a
    // fish animation; a bird that is not a fisher never starts a dive of its own.
    m_fisher = Random01() < Behavior().FishingProbability && AnimationState(kAnimFish) ? 1 : 0;
    return 1;
}

// A first turn to a random heading, the body at its height, the wings at a
// random frame.
void CBirdAgent::StartFlight() {
    CFPSBody* body = GetBody();
    m_turnStart = body->GetHeading();
    // The first turn runs from the current heading to a random heading between 0 and 360 degrees;
    // progress 0 makes TurnStep start from the current heading.
    m_turnEnd = 360.0f * Random01();
    m_turnProgress = 0.0f;
    const vec3 p = body->GetPosition();
    // The dive value is still 0 here, so the body is placed at the plain flying height.
    body->SetPosition(vec3(p.x, GetTargetHeight(p.x, p.z) + body->GetHeightOffset(), p.z));
    SetFreeMovement(true);
    StartAnimationAtRandomFrame(kAnimFly);
    StartAnimationAtRandomFrame(kAnimGlide);
    // The last gait in the list CheckAnimations builds is the flying one.
    m_steering.SetMoveMode(m_gaits.LastIndex());
    m_steering.SetTargetMoveMode(m_gaits.LastIndex());
}

void CBirdAgent::StartAnimationAtRandomFrame(int animation) {
    // max() keeps an animation with no frames at position 0 instead of a negative frame.
    if (AnimState* state = AnimationState(animation))
        state->position = Random01() * float(std::max(state->frameCount - 1, 0));
}

// The flight animation must be there and the flight speed not zero. The velocity
// list becomes standing and flying.
int CBirdAgent::CheckAnimations() {
    SetTurnRamp(0.0f);
    if (!RequireAnimation(kAnimFly, "FLY") || !RequireVelocity(CAnimalGaits::kFly, "FLY"))
        return 0;
    m_flySpeed = m_resource->Physics().Velocity[CAnimalGaits::kFly] * CAnimalGaits::kKmhToUnits;
    // This divide relies on RequireVelocity having refused a zero flight speed.
    m_invFlySpeed = 1.0f / m_flySpeed;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    m_gaits.SetGaits({{0, kAnimStill, fps.FPS[kAnimStill], 0.0f, 0.0f, 0.0f},
                      {CAnimalGaits::kFly, kAnimFly, fps.FPS[kAnimFly], m_flySpeed, 0.0f, 0.0f}},
                     m_modelScale * 0.1f * CAnimalGaits::kKmhToUnits);
    return 1;
}

// ---- status

void CBirdAgent::FillStatus() {
    CAnimalAgent::FillStatus();
    // Null when the status record is not a bird's; the base fields are filled by then.
    auto* status = m_birdStatus(GetStatus());
    if (!status)
        return;
    status->BirdFraction = m_dive;
    // The dive bit is set on every send and the fish bit is cleared, so the fish bit is set only
    // while a fish is carried.
    status->Flags = (status->Flags & ~(kStatusFish | kStatusDiveValue)) | kStatusDiveValue;
    if (m_carryingFish)
        status->Flags |= kStatusFish;
    if (GetLifeStatus() != kAlive)
        status->Flags |= kStatusNotAlive;
}

void CBirdAgent::ApplyStatus() {
    CAnimalAgent::ApplyStatus();
    const auto* status = dynamic_cast<const CBirdStatus*>(GetStatus());
    if (!status)
        return;
    // A non-finite dive value from a peer becomes 0, and any other value is clamped, so 1.4
    // becomes 1.
    m_dive =
        std::isfinite(status->BirdFraction) ? std::clamp(status->BirdFraction, 0.0f, 1.0f) : 0.0f;
    // On a receiving peer, fishing follows the dive value alone: a dive value of 0 means the bird
    // is not fishing.
    m_fishing = m_dive != 0.0f ? 1 : 0;
    if ((status->Flags & kStatusFish) && !m_carryingFish)
        AttachFish();
    if ((status->Flags & kStatusNotAlive) && GetLifeStatus() != kDead)
        Die();
}

// ---- the frame

void CBirdAgent::SpeciesFrameStart() {
    // Kept so that SpeciesFrameEnd can tell the frame in which the dive crosses 0.5.
    m_previousDive = m_dive;
}

// No blood, droppings or splashes from a bird; the carcass's upkeep once it lies.
void CBirdAgent::UpdateMarks() {
    PlayAnimationEvents();
    LandedUpkeep();
}

void CBirdAgent::LandedUpkeep() {
    if (m_landed)
        AfterDeathUpkeep();
}

// Past the lowest point of the dive the bird has caught its fish.
void CBirdAgent::SpeciesFrameEnd() {
    // The fish is caught at the crossing: a dive going from 0.45 to 0.52 catches it, and the next
    // frame starts at 0.52 or more, so it does not catch it again.
    if (GetLifeStatus() != kDead && m_previousDive < 0.5f && m_dive >= 0.5f) {
        AttachFish();
        SetChannel(kDive, 1.0f);
        if (m_frame.runMode != 2)
            PlaySound3D(kSplashSound, BodyPosition(), 1.0f, 1.0f);
    }
}

void CBirdAgent::ApplyMoveSpeedAnimation() {
    // A dead bird gets no drive speed, so its body is no longer pushed along.
    m_driveSpeed = GetLifeStatus() == kDead ? 0.0f : m_flySpeed;
}

// A living bird flies at its speed along its heading.
void CBirdAgent::SpeciesMovementHook() {
    CFPSBody* body = GetBody();
    if (body && GetLifeStatus() != kDead) {
        // Only the horizontal velocity is set here; the height is left to HoldAtHeight.
        // m_driveFactor from Think slows the bird as it dies.
        const vec3 v = BodyHeadingToDirection(body->GetHeading()) * (m_driveSpeed * m_driveFactor);
        body->SetVelocity(vec3(v.x, 0.0f, v.z));
    }
}

void CBirdAgent::UpdateMovement() {
    // Free movement ends at death, so the base movement step handles the falling body.
    SetFreeMovement(GetLifeStatus() != kDead);
    CAnimalAgent::UpdateMovement();
    HoldAtHeight(m_flySpeed);
}

// A living bird's body goes to its height over the ground; any body stays on the
// water's surface where there is water, and is then damped.
void CBirdAgent::HoldAtHeight(float vertical) {
    CFPSBody* body = GetBody();
    if (!body || !m_frame.level)
        return;
    vec3 p = body->GetPosition();
    const float offset = body->GetHeightOffset();
    if (GetLifeStatus() != kDead) {
        const float target = GetTargetHeight(p.x, p.z) + offset;
        // The height moves by at least 1 unit a second: with a target of 50, a height of 40 and a
        // step of 0.5 the body goes to 40.5, and within one step of the target it lands on it.
        const float step = std::max(vertical, 1.0f) * m_frame.dt;
        p.y = std::fabs(target - p.y) <= step ? target : p.y + (target > p.y ? step : -step);
    }
    CTerrain* terrain = m_frame.level->GetTerrain();
    // Without terrain the surface is -1; water counts only where its surface lies above the
    // ground.
    const float surface = terrain ? terrain->GetWaterSurface(p.x, p.z) : -1.0f;
    const float ground = m_frame.level->GetTerrainHeight(p.x, p.z, 0);
    // Any body below the water's surface is lifted onto it; a dead body there loses 95% of its
    // horizontal speed each frame and all of its vertical speed.
    if (surface > ground && p.y - offset < surface) {
        p.y = surface + offset;
        if (GetLifeStatus() == kDead) {
            const vec3 v = body->GetVelocity();
            body->SetVelocity(vec3(v.x * 0.05f, 0.0f, v.z * 0.05f));
        }
    }
    body->SetPosition(p);
}

float CBirdAgent::GetTargetHeight(float x, float z) {
    const float ground = m_frame.level ? m_frame.level->GetTerrainHeight(x, z, 0) : 0.0f;
    const SeasonBehavior& b = Behavior();
    if (m_dive == 0.0f)
        return ground + 10.0f * b.HeightFromGround;
    // w is 0.5 - 0.5·cos(2π·dive): 0 at the dive's start and end and 1 at 0.5, so the bird reaches
    // its fishing height halfway through the dive.
    const float w = 0.5f - 0.5f * std::sin(kBirdTwoPi * m_dive + kHalfPi);
    return ground +
           10.0f * (b.HeightFromGround + (b.FishingHeightFromGround - b.HeightFromGround) * w);
}

// ---- steering

void CBirdAgent::UpdateReaction() {
    if (GetLifeStatus() != kDead) {
        if (!m_fishing) {
            if (m_fisher && !m_diveDone)
                TryStartDive();
        } else {
            // The dive advances by the distance flown over kDiveLength: at 100 units a second it
            // lasts 10 s.
            m_dive += m_frame.dt * m_flySpeed / kDiveLength;
            if (m_dive > 1.0f) {
                m_dive = 0.0f;
                m_fishing = 0;
                // m_diveDone keeps this bird from ever starting another dive.
                m_diveDone = 1;
            }
        }
        // A new heading is chosen only after the current turn has finished and the direction timer
        // has run out, and never during a dive.
        if (!m_fishing && m_turnProgress == 1.0f && m_frame.now > m_steering.GetDirectionTimer())
            ChooseMoveDirection(nullptr);
    }
    // TurnStep also runs for a dead bird; at 0.2 a second a turn takes 5 s, and it slows as the
    // death blend grows.
    TurnStep(0.2f);
}

void CBirdAgent::TurnStep(float rate) {
    CFPSBody* body = GetBody();
    // The heading uses the progress as it stood before this frame's step.
    const float heading = LerpAngle(m_turnStart, m_turnEnd, m_turnProgress);
    if (m_turnProgress < 1.0f)
        m_turnProgress =
            std::min(1.0f, m_turnProgress + m_frame.dt * rate * (1.0f - m_wounds.GetDeathBlend()));
    if (body)
        body->SetHeading(heading);
}

bool CBirdAgent::WaterAhead(float heading, float length) {
    CTreeDensitySystem* density = m_frame.level ? m_frame.level->GetTreeDensitySystem() : nullptr;
    if (!density)
        return false;
    // The weights select only the third density channel; a result of exactly 1 means the whole
    // segment is water.
    const float waterOnly[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    return density->DensityAlongSegment(BodyPosition(), BodyHeadingToDirection(heading), length,
                                        waterOnly, 0) == 1.0f;
}

bool CBirdAgent::TryStartDive() {
    const float heading = BodyHeading();
    if (!WaterAhead(heading, kDiveLength))
        return false;
    m_fishing = 1;
    m_dive = 0.0f;
    // The turn is collapsed onto the current heading, so the dive is flown straight.
    m_turnStart = m_turnEnd = heading;
    m_turnProgress = 1.0f;
    return true;
}

int CBirdAgent::ChooseMoveDirection(const vec3*) {
    if (m_fishing)
        return 1;  // a dive is flown straight to its end, whatever startles the bird
    m_steering.SetDirectionTimer(NextCalmDirectionTime());
    m_turnStart = BodyHeading();
    m_turnEnd = SearchFlightHeading(m_turnStart);
    m_turnProgress = 0.0f;
    return 1;
}

float CBirdAgent::SearchFlightHeading(float heading) {
    const vec3 here = BodyPosition();
    const float limitX = m_frame.level ? m_frame.level->GetWorldLimitX() : 1e9f;
    const float limitZ = m_frame.level ? m_frame.level->GetWorldLimitZ() : 1e9f;
    // Each try adds a signed random step, scaled by 15 degrees, to the previous try's heading. The
    // heading is accepted when the point 500 units ahead stays more than 500 inside both world
    // limits.
    for (int attempt = 1; attempt < 10; ++attempt) {
        heading += GetGlobalRandom().NextSignedFloat() * 15.0f;
        const vec3 p = here + BodyHeadingToDirection(heading) * kLookAhead;
        if (limitX - std::fabs(p.x) > kEdgeMargin && limitZ - std::fabs(p.z) > kEdgeMargin)
            return heading;
    }
    // The fallback heads toward the origin; a bird exactly at the origin keeps the last heading it
    // tried.
    const vec3 home(-here.x, 0.0f, -here.z);
    return home.x != 0.0f || home.z != 0.0f ? DirectionToBodyHeading(home) : heading;
}

// ---- body language

void CBirdAgent::FollowHeadNoise(float hold) {
    const float k = 1.0f - m_wounds.GetDeathBlend();
    // The channels are multiplied by (1 - blend)² on every frame, so they die away quickly once
    // the bird is hurt.
    for (float& v : m_animEvents) v *= k * k;
    const AnimalSkeleton& s = m_resource->Skeleton();
    // Maps -1..1 onto lo..hi, so a noise value of 0 gives the middle of the range.
    auto map = [](float v, float lo, float hi) {
        return lo + (std::clamp(v, -1.0f, 1.0f) + 1.0f) * 0.5f * (hi - lo);
    };
    m_bodyLanguage.TurnHeadToward(
        map(m_animEvents[kHeadNoiseYaw], s.HeadMoveMinYaw, s.HeadMoveMaxYaw) * hold * hold,
        map(m_animEvents[kHeadNoisePitch], s.HeadMoveMinPitch, s.HeadMoveMaxPitch) * hold * hold,
        120.0f * m_frame.dt);
}

void CBirdAgent::Think() {
    FollowHeadNoise(1.0f);
    const float k = 1.0f - m_wounds.GetDeathBlend();
    // The custom sound plays only while the bird is unhurt.
    if (m_wounds.GetDeathBlend() == 0.0f && m_animEvents[kEmitCustomSound] != 0.0f)
        m_marks.PlayCustomSound();
    // With a death blend of 0.5 the drive factor is 0.25.
    if (m_wounds.GetDeathBlend() == 0.0f)
        m_driveFactor = 1.0f;
    else if (m_wounds.GetDeathBlend() >= 1.0f)
        m_driveFactor = 0.0f;
    else
        m_driveFactor = k * k;
}

// ---- animations

void CBirdAgent::UpdateAnimation() {
    if (!m_anim)
        return;
    const float dt = m_frame.dt;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    if (AnimState* fly = AnimationState(kAnimFly)) {
        fly->mode = kAnimLoop;
        fly->weight = 1.0f;
        // Dividing by the model scale makes a larger bird flap more slowly.
        fly->speed = m_invModelScale * fps.FPS[kAnimFly];
    }
    if (AnimState* glide = AnimationState(kAnimGlide)) {
        glide->mode = kAnimLoop;
        glide->speed = m_invModelScale * fps.FPS[kAnimGlide];
        // The glide weight moves at 1 a second toward 1 while the glide event is positive, and
        // toward 0 otherwise.
        glide->weight =
            BirdMoveTowards(glide->weight, m_animEvents[kGlide] > 0.0f ? 1.0f : 0.0f, dt);
    }
    if (AnimState* fish = AnimationState(kAnimFish)) {
        fish->mode = kAnimStopped;
        // The fish animation is not played; its frame follows the dive value directly.
        fish->position = float(std::max(fish->frameCount - 1, 0)) * m_dive;
        const float p = m_dive;
        // The weight fades in over the first tenth of the dive and out over the last: at 0.05 or
        // at 0.95 it is 0.5.
        fish->weight = !m_fishing ? 0.0f
                       : p < 0.1f ? p * 10.0f
                       : p > 0.9f ? 1.0f - (p - 0.9f) * 10.0f
                                  : 1.0f;
    }
    UpdateFallAnimations();
    ApplyAnimations();
}

void CBirdAgent::UpdateFallAnimations() {
    if (GetLifeStatus() != kDead)
        return;
    const float dt = m_frame.dt;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    AnimState* die = AnimationState(kAnimFlyDie);
    bool dieFinished = !die;
    if (die) {
        // Only an untouched state (stopped, weight 0, position 0) is started, so the die animation
        // plays once.
        if (die->mode == kAnimStopped && die->weight == 0.0f && die->position == 0.0f) {
            die->mode = kAnimPlay;
            die->repeats = 0;
            die->speed = m_invModelScale * fps.FPS[kAnimFlyDie];
        }
        die->weight = std::min(1.0f, die->weight + dt * 4.0f);
        // The fall loop fades in only after the die animation reaches its last frame, or at once
        // if the bird has no die animation.
        dieFinished = die->position >= float(std::max(die->frameCount - 1, 0));
    }
    if (AnimState* fall = AnimationState(kAnimFlyFall)) {
        fall->mode = kAnimLoop;
        fall->speed = m_invModelScale * fps.FPS[kAnimFlyFall];
        if (dieFinished)
            fall->weight = std::min(1.0f, fall->weight + dt * 4.0f);
    }
    // The lying animation starts only after LandedOn has found ground or water.
    if (AnimState* ground = AnimationState(kAnimFlyGround); ground && m_landed) {
        if (ground->mode == kAnimStopped && ground->weight == 0.0f) {
            ground->mode = kAnimPlay;
            ground->repeats = 0;
            ground->speed = m_invModelScale * fps.FPS[kAnimFlyGround];
        }
        ground->weight = std::min(1.0f, ground->weight + dt * 2.0f);
    }
}

// ---- orientation, landing, death

bool CBirdAgent::LandedOn(vec3* normal) {
    CFPSBody* body = GetBody();
    if (!body || !m_frame.level)
        return false;
    if (body->IsOnGround()) {
        *normal = body->GetGroundInfo();
        return true;
    }
    const vec3 p = body->GetPosition();
    CTerrain* terrain = m_frame.level->GetTerrain();
    const float surface = terrain ? terrain->GetWaterSurface(p.x, p.z) : -1.0f;
    // A tolerance of 0.01 lets a body that is floating on the surface count as landed.
    if (surface > m_frame.level->GetTerrainHeight(p.x, p.z, 0) &&
        p.y - body->GetHeightOffset() <= surface + 0.01f) {
        *normal = vec3(0.0f, 1.0f, 0.0f);  // lying on the water
        return true;
    }
    return false;
}

int CBirdAgent::UpdateGroundOrientation() {
    C3DObject* object = GetObject();
    CFPSBody* body = GetBody();
    if (!object || !body)
        return 0;
    // The body bends along the dive by up to 15 degrees, and the bend fades as the bird dies.
    m_bodyLanguage.SetBend(m_fishing ? 15.0f * (1.0f - m_wounds.GetDeathBlend()) *
                                           std::sin(kBirdTwoPi * m_dive)
                                     : 0.0f);
    mat3 frame;
    AnglesDegToUVN(0.0f, -body->GetHeading(), 0.0f, &frame);
    // Until the bird is hurt, the frame comes from the heading alone; after that it tilts toward
    // the up vector while falling and toward the landed normal once down.
    if (m_wounds.GetDeathBlend() != 0.0f) {
        vec3 target(0.0f, 1.0f, 0.0f);
        vec3 met;
        // Landing is taken only once; the body's velocity is reset at that moment.
        if (!m_landed && LandedOn(&met)) {
            // A normal without a direction keeps the one the bird had.
            m_landedNormal = UnitOr(met, m_flightNormal);
            m_landed = 1;
            body->ResetVelocity();
        }
        if (m_landed)
            target = m_landedNormal;
        m_flightNormal = TurnGroundNormal(m_flightNormal, target, m_frame.dt);
        CreateUVNFromDirUp(&frame, frame.n, m_flightNormal);
    }
    PlaceObject(*object, *body, frame);
    return 1;
}

void CBirdAgent::AttachFish() {
    if (m_carryingFish)
        return;
    C3DObject* object = GetObject();
    int helper = -1;
    // The trout is linked only when the model has a "@fish" helper, but the carrying flag is set
    // either way, so no second attempt is made.
    if (object && object->GetHelper("@fish", nullptr, &helper))
        m_fishObject = object->LinkObject(kTroutModel, helper, 0);
    m_carryingFish = 1;
}

void CBirdAgent::Die() {
    if (GetLifeStatus() == kDead)
        return;
    CAnimalAgent::Die();
    // Clearing the dive takes the fish animation's weight to 0 and sends a dive value of 0 to
    // peers.
    m_fishing = 0;
    m_dive = 0.0f;
    SetFreeMovement(false);
}

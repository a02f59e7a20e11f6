/*
 * Drives a duck that switches between swimming and flying through one air value, m_air: 0 on the
 * water, climbing to 1 during take-off, and running from -1 up to 0 during landing, so AirAmount
 * (its absolute value) gives the blend. UpdateReaction advances that value and the flight timer.
 * Speed, height, lean, turn rate and animation weights all read it. Disturbances on the water
 * request take-off. An expired flight timer with water ahead requests landing. FillStatus sends
 * the value to other peers, and ApplyStatus clamps what arrives.
 */
#include "animals/DuckAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "common/Geometry.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

constexpr float kDuckPi = 3.1415927f;
constexpr float kDuckHalfPi = 1.5707964f;

// Moves value toward target by at most step and never past it; 0.2 toward 1 with step 0.5 gives
// 0.7, then 1.
float DuckMoveTowards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

CDuckAgent::CDuckAgent(CLocalPeer* peer) : CBirdAgent(peer) {}

CDuckAgent::~CDuckAgent() = default;

std::unique_ptr<CAnimalStatus> CDuckAgent::CreateStatus() {
    return std::make_unique<CDuckStatus>();
}

int CDuckAgent::Init(const CSerializable* initData, int isLocal) {
    if (!CAnimalAgent::Init(initData, isLocal))
        return 0;
    StartFlight();  // on the water: the air value is 0
    return 1;
}

// Flight and swimming animations, and speeds of both. The velocity list becomes
// standing, swimming and flying.
int CDuckAgent::CheckAnimations() {
    SetTurnRamp(0.0f);
    if (!RequireAnimation(kAnimFly, "FLY") || !RequireAnimation(kAnimSwim, "SWIM") ||
        !RequireVelocity(CAnimalGaits::kFly, "FLY") ||
        !RequireVelocity(CAnimalGaits::kSwim, "SWIM"))
        return 0;
    const float* velocity = m_resource->Physics().Velocity;
    // Speeds come from the profile in km/h and are converted to world units;
    // ApplyMoveSpeedAnimation blends between them.
    m_flySpeed = velocity[CAnimalGaits::kFly] * CAnimalGaits::kKmhToUnits;
    m_invFlySpeed = 1.0f / m_flySpeed;
    m_swimSpeed = velocity[CAnimalGaits::kSwim] * CAnimalGaits::kKmhToUnits;
    const AnimalAnimationInfo& fps = m_resource->Animation();
    m_gaits.SetGaits({{0, kAnimStill, fps.FPS[kAnimStill], 0.0f, 0.0f, 0.0f},
                      {CAnimalGaits::kSwim, kAnimSwim, fps.FPS[kAnimSwim], m_swimSpeed, 0.0f, 0.0f},
                      {CAnimalGaits::kFly, kAnimFly, fps.FPS[kAnimFly], m_flySpeed, 0.0f, 0.0f}},
                     m_modelScale * 0.1f * CAnimalGaits::kKmhToUnits);
    return 1;
}

// At air 0 the target is the swimming height, at air 1 the flying height, both profile values
// times 10 over the terrain (0 without a level). Between them it follows a cosine ease, 0.5 -
// 0.5·cos(π·a). With heights 0.1 and 5 at a = 0.5, that gives ground + 1 + 49·0.5 = ground + 25.5.
float CDuckAgent::GetTargetHeight(float x, float z) {
    const float ground = m_frame.level ? m_frame.level->GetTerrainHeight(x, z, 0) : 0.0f;
    const SeasonBehavior& b = Behavior();
    const float a = AirAmount();
    if (a == 0.0f)
        return ground + 10.0f * b.SwimmingHeightFromGround;
    if (a == 1.0f)
        return ground + 10.0f * b.HeightFromGround;
    return ground + 10.0f * b.SwimmingHeightFromGround +
           10.0f * (b.HeightFromGround - b.SwimmingHeightFromGround) *
               (0.5f - 0.5f * std::sin(a * kDuckPi + kDuckHalfPi));
}

// ---- status

void CDuckAgent::FillStatus() {
    CBirdAgent::FillStatus();
    auto* status = ExactOrDynamicCast<CDuckStatus>(GetStatus());
    if (!status)
        return;
    status->DuckFraction = m_air;
    // Both bits are cleared first, so during take-off or landing neither is set. Only exactly 0
    // marks the water, and only an absolute value of exactly 1 marks flying.
    status->Flags &= ~(kStatusOnWater | kStatusFlying);
    if (m_air == 0.0f)
        status->Flags |= kStatusOnWater;
    else if (AirAmount() == 1.0f)
        status->Flags |= kStatusFlying;
}

void CDuckAgent::ApplyStatus() {
    CBirdAgent::ApplyStatus();
    // A received value outside [-1, 1] is clamped, and NaN or infinity puts the duck on the water
    // at 0.
    if (const auto* status = dynamic_cast<const CDuckStatus*>(GetStatus()))
        m_air = std::isfinite(status->DuckFraction) ? std::clamp(status->DuckFraction, -1.0f, 1.0f)
                                                    : 0.0f;
}

// ---- the frame

// A dead duck reaches its dead pose in half a second.
void CDuckAgent::SpeciesFrameStart() {
    GrowDeathBlend(2.0f);
}

// The bird's decisions, and the lean into the turn they made.
void CDuckAgent::Decide(bool ai) {
    // The heading is read before the bird decides so that UpdateLean can measure the turn made
    // this frame.
    const float previousHeading = BodyHeading();
    CBirdAgent::Decide(ai);
    UpdateLean(previousHeading);
}

// Posed every frame, with or without the AI; no morph targets.
void CDuckAgent::UpdatePose(bool) {
    UpdateAnimation();
    UpdateGroundOrientation();
    m_bodyLanguage.ShowOnBones();
}

// A puddle under the dead duck, the ripples of a swimming one, its animation
// events while alive.
void CDuckAgent::UpdateMarks() {
    if (m_wounds.GetDeathBlend() >= 1.0f)
        m_marks.CreateBloodPuddle();
    // Ripples appear only while the duck sits on the water with its head up.
    if (!m_headDive && m_air == 0.0f)
        SplashInWater(0, 1, nullptr);
    if (GetLifeStatus() != kDead)
        PlayAnimationEvents();
    LandedUpkeep();
}

// The flying duck banks into its turns; on the water it sits level.
void CDuckAgent::UpdateLean(float previousHeading) {
    if (m_air == 0.0f) {
        m_bodyLanguage.SetLean(0.0f);
        return;
    }
    const float dt = m_frame.dt;
    // The turn of this frame, the short way round (degrees a second).
    const float change = std::fmod(previousHeading - BodyHeading() + 540.0f, 360.0f) - 180.0f;
    // A zero frame time or a non-finite change gives no turn rather than a division by zero.
    const float turn = dt > 0.0f && std::isfinite(change) ? change / dt : 0.0f;
    // The lean is the turn rate times -1.5, capped at 30 degrees either way. A -200
    // degrees-a-second turn asks for 300 and gets 30.
    const float target = std::clamp(turn * -1.5f, -30.0f, 30.0f);
    // The eased lean is scaled by the death blend and the air amount, so it fades as the duck dies
    // or lands.
    m_bodyLanguage.SetLean((1.0f - m_wounds.GetDeathBlend()) *
                           ApproachValue(m_bodyLanguage.GetLean(), target, 2.0f * dt) *
                           AirAmount());
}

void CDuckAgent::ApplyMoveSpeedAnimation() {
    const float a = AirAmount();
    // Drive speed blends linearly by the air amount: swim 2 and fly 10 at a = 0.5 give 6.
    m_driveSpeed = GetLifeStatus() == kDead ? 0.0f : m_swimSpeed + (m_flySpeed - m_swimSpeed) * a;
}

void CDuckAgent::UpdateMovement() {
    SetFreeMovement(GetLifeStatus() != kDead);
    CAnimalAgent::UpdateMovement();
    // The swim speed is used only at exactly 0, so take-off and landing already hold height at the
    // fly speed.
    HoldAtHeight(m_air == 0.0f ? m_swimSpeed : m_flySpeed);
}

// ---- steering

void CDuckAgent::UpdateReaction() {
    const float dt = m_frame.dt;
    if (GetLifeStatus() != kDead) {
        // The timer only runs in full flight. Once at 0 it stays there, and landing is retried
        // each frame until water lies ahead.
        if (AirAmount() == 1.0f) {
            m_flightTimer -= dt;
            if (m_flightTimer <= 0.0f) {
                m_flightTimer = 0.0f;
                TryLand();
            }
        }
        if (m_takeOff) {
            // Take-off adds dt/6 a frame, so it reaches 1 after six seconds, then starts the
            // 30-second flight timer.
            m_air = std::fabs(m_air) + dt / kTakeOffSeconds;
            if (m_air >= 1.0f) {
                m_air = 1.0f;
                m_takeOff = 0;
                m_flightTimer = kFlightSeconds;
            }
        } else if (m_landing) {
            // Landing keeps m_air negative. Starting at 1, it becomes -1 + dt/5, then -1 + 2dt/5,
            // and so on, reaching 0 in five seconds while AirAmount falls from 1.
            m_air = -std::fabs(m_air) + dt / kLandingSeconds;
            if (m_air >= 0.0f) {
                m_air = 0.0f;
                m_landing = 0;
            }
        }
        if (!m_takeOff && !m_landing) {
            if (m_turnProgress == 1.0f && m_frame.now > m_steering.GetDirectionTimer())
                ChooseMoveDirection(nullptr);
        } else {
            // During a transition, any turn in progress is frozen at the current heading.
            m_turnStart = m_turnEnd = BodyHeading();
            m_turnProgress = 1.0f;
        }
    }
    // A turn takes 1 s on the water and 5 s in full flight.
    TurnStep(1.0f - 0.8f * AirAmount());
}

void CDuckAgent::OnDisturbed() {
    // Only a living duck on the water reacts, so disturbances in flight or mid-transition are
    // ignored.
    if (m_air == 0.0f && GetLifeStatus() == kAlive)
        m_takeOff = 1;
}

bool CDuckAgent::TryLand() {
    if (!WaterAhead(BodyHeading(), kLandingLength))
        return false;
    m_landing = 1;
    m_takeOff = 0;
    return true;
}

int CDuckAgent::ChooseMoveDirection(const vec3*) {
    m_steering.SetDirectionTimer(NextCalmDirectionTime());
    m_turnStart = BodyHeading();
    m_turnEnd = m_air == 0.0f ? BestWaterHeading(m_turnStart) : SearchFlightHeading(m_turnStart);
    m_turnProgress = 0.0f;
    return 1;
}

// Twenty headings around, each rated by the water over the 100 units ahead; the
// first one all on water ends the search.
float CDuckAgent::BestWaterHeading(float from) {
    // One random value, times 15 degrees, shifts all twenty headings of this search alike.
    const float s = GetGlobalRandom().NextSignedFloat();
    CTreeDensitySystem* density = m_frame.level ? m_frame.level->GetTreeDensitySystem() : nullptr;
    // Starting at the lowest float makes the first rated heading the choice. Without a
    // tree-density system the loop never runs and the current heading is kept.
    float best = -3.4028235e38f, chosen = from;
    for (float k = 0.0f; k < 360.0f && density; k += 18.0f) {
        const float h = k + from + s * 15.0f;
        const float rating = density->DensityAlongSegment(BodyPosition(), BodyHeadingToDirection(h),
                                                          100.0f, kWaterWeights, 1);
        if (rating > best) {
            best = rating;
            chosen = h;
        }
        if (rating == 1.0f)
            break;
    }
    return chosen;
}

// ---- body language

void CDuckAgent::Think() {
    // The head under water stays still: the head noise fades as the dive shows.
    AnimState* dive = AnimationState(kAnimDive);
    FollowHeadNoise(dive ? 1.0f - dive->weight : 1.0f);
    const float k = 1.0f - m_wounds.GetDeathBlend();
    // A dive starts only on an event, on the water, unhurt, and with the dive animation stopped;
    // it then plays once from the start.
    if (m_animEvents[kDive] != 0.0f && m_air == 0.0f && m_wounds.GetDeathBlend() == 0.0f && dive &&
        dive->mode == kAnimStopped) {
        dive->position = 0.0f;
        dive->mode = kAnimPlay;
        dive->repeats = 0;
        dive->speed = m_invModelScale * m_resource->Animation().FPS[kAnimDive];
        m_headDive = 1;
    }
    if (m_wounds.GetDeathBlend() == 0.0f && m_animEvents[kEmitCustomSound] != 0.0f && !m_headDive)
        m_marks.PlayCustomSound();
    // While unhurt, the duck stops driving during a head dive. While dying, drive falls with the
    // death blend.
    if (m_wounds.GetDeathBlend() == 0.0f)
        m_driveFactor = m_headDive ? 0.0f : 1.0f;
    else if (m_wounds.GetDeathBlend() >= 1.0f)
        m_driveFactor = 0.0f;
    else
        m_driveFactor = k;
}

// Swimming and flying blend by the air value; the head dive plays over them; a
// dead duck lies on the water, or falls as a bird does.
void CDuckAgent::UpdateAnimation() {
    if (!m_anim)
        return;
    const float dt = m_frame.dt, a = AirAmount();
    const AnimalAnimationInfo& fps = m_resource->Animation();
    const bool dead = GetLifeStatus() == kDead;
    auto loop = [&](int animation, float weight) {
        if (AnimState* state = AnimationState(animation)) {
            state->mode = kAnimLoop;
            state->speed = m_invModelScale * fps.FPS[animation];
            state->weight = weight;
        }
    };
    // At a = 0.25, swimming weighs 0.75 and flying 0.25; a dead duck drops swimming.
    loop(kAnimSwim, dead ? 0.0f : 1.0f - a);
    loop(kAnimFly, a);
    if (AnimState* glide = AnimationState(kAnimGlide))
        glide->weight = DuckMoveTowards(glide->weight, m_animEvents[kGlide] > 0.0f ? a : 0.0f, dt);
    if (AnimState* dive = AnimationState(kAnimDive)) {
        // The dive flag ends when the one-shot dive stops, and its weight fades out over a quarter
        // second.
        if (m_headDive && dive->mode == kAnimStopped)
            m_headDive = 0;
        dive->weight = DuckMoveTowards(dive->weight, m_headDive ? 1.0f : 0.0f, 4.0f * dt);
    }
    if (dead && m_air == 0.0f) {
        AnimState* die = AnimationState(kAnimDieWater);
        // Starting only from a stopped state at zero weight plays the dying animation once. Its
        // weight stays above 0 afterwards, so it is not replayed.
        if (die && die->mode == kAnimStopped && die->weight == 0.0f) {
            die->mode = kAnimPlay;
            die->repeats = 0;
            die->speed = m_invModelScale * fps.FPS[kAnimDieWater];
        }
        if (die)
            die->weight = std::min(1.0f, die->weight + 4.0f * dt);
    } else {
        UpdateFallAnimations();
    }
    ApplyAnimations();
}

void CDuckAgent::Die() {
    if (GetLifeStatus() == kDead)
        return;
    CBirdAgent::Die();
    // Transitions and the head dive are cleared so nothing continues after death.
    m_takeOff = m_landing = m_headDive = 0;
    m_wounds.SetDeathBlend(0.0f);  // reaches the dead pose over half a second
}

// The animal's body language: the noise commands of each frame, Think (head,
// ears, tail, the special animations, smelling, the slow death and the speed),
// the blending of the gait and special animations, the face's morph targets and
// the bones that turn head and tail.
#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "common/Geometry.h"
#include "common/Rounding.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "model/3DAnim.h"
#include "world/LevelAgent.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// Channels that are on (1.0) while their noise is above zero, else off.
constexpr bool kOnOff[CAnimalAgent::kChannelCount] = {
    false, false, true,  false, false, true,  true,  false, false, true,  false, true, true, false,
    true,  false, true,  false, true,  false, true,  false, true,  false, true,  false, true};

float MoveTowards(float value, float target, float step) {
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

// Maps a channel value in -1..1 into lo..hi.
float MapRange(float v, float lo, float hi) {
    return lo + (std::clamp(v, -1.0f, 1.0f) + 1.0f) * 0.5f * (hi - lo);
}

}  // namespace

void CAnimalAgent::UpdateAnimEvents() {
    for (int i = 0; i < kChannelCount; ++i) {
        const float v = m_noise[i].Update(m_frame.now);
        m_animEvents[i] = kOnOff[i] ? (v > 0.0f ? 1.0f : 0.0f) : v;
    }
}

void CAnimalAgent::Think() {
    if (IsLocal()) {
        m_alerted = m_aiState == kAlert || m_aiState == kFleeing ? 1 : 0;
        if (m_alerted)
            m_alertPosition = m_senses.GetStimulusPosition();
        m_alertLevel = m_alerted ? std::max(m_senses.GetAttention(), 0.01f) : 0.0f;
    } else {
        m_alertLevel = MoveTowards(m_alertLevel, m_alerted ? 1.0f : 0.0f, m_frame.dt);
    }
    m_behaviorFlags[2] = IsWounded() && m_wounds.GetLifeStatus() == kAlive ? 1 : 0;
    ApplyChannelOverrides();
    SuppressChannels();
    SpeciesThinkHook();
    UpdateHeadAndSpine();
    UpdateEarsAndTail();
    StartSpecialAnimations();
    UpdateSmell();
    const float slow = 1.0f - m_speedFactor * m_speedFactor;
    m_earRight *= slow;
    m_earLeft *= slow;
    if (!m_resource->Behavior(m_frame.season).AlertTailUp)
        m_tailRaise *= slow;
    if (m_animEvents[kEmitCustomSound] != 0.0f)
        m_marks.PlayCustomSound();
    if (IsLocal() && m_wounds.GetLifeStatus() == kDying)
        RunSlowDeath();
    UpdateSpeedControls();
    if (m_speedFactor > 0.5f)
        m_exertion = std::min(1.0f, m_exertion + 0.15f * m_frame.dt);
    else if (m_speedFactor < 0.2f)
        m_exertion = std::max(0.0f, m_exertion - 0.05f * m_frame.dt);
}

void CAnimalAgent::ApplyChannelOverrides() {
    if (m_smellRequest)
        m_animEvents[kSmell] = 1.0f;
    if (m_alertLevel != 0.0f)
        m_animEvents[kEarRight] = m_animEvents[kEarLeft] = 1.0f;
    const float k = (1.0f - GetDeathBlend()) * (1.0f - GetDeathBlend());
    for (float& v : m_animEvents) v *= k;
}

void CAnimalAgent::SuppressChannels() {
    auto off = [this](std::initializer_list<int> channels) {
        for (int c : channels) m_animEvents[c] = 0.0f;
    };
    if (GetDeathBlend() != 0.0f) {
        off({kEarRight, kEarLeft, kTailRoll, kScrape, kScratchEar, kRuminate, kSmell, kLick, kEat,
             kDrink, kLay, kEmitCustomSound});
        m_smellTimer = 0.0f;
    }
    if (m_inWater)
        off({kScrape, kScratchEar, kEat, kLay});
    if (m_swimming)
        off({kTailRoll, kScrape, kScratchEar, kRuminate, kEat, kDrink, kLay, kEmitCustomSound});
    if (BodySpeed() > m_gaits.GetStandingSpeed()) {
        off({kScrape, kScratchEar, kTailRoll, kEat, kDrink, kLay});
        if (m_speedFactor > 0.25f)
            off({kRuminate, kLick});
        if (m_speedFactor > 0.85f)
            off({kSmell, kEarRight, kEarLeft, kEmitCustomSound});
    }
    if (m_alertLevel != 0.0f)
        off({kTailRoll, kScrape, kScratchEar, kRuminate, kLick, kEat, kDrink, kEmitCustomSound});
}

// Head noise, the look at the alert and the sniff; the special animations other
// than scraping and laying hold the head, as does a species (a fight).
void CAnimalAgent::UpdateHeadAndSpine() {
    const bool held = m_special != kNoAnimation && m_special != kAnimScrape && m_special != kAnimLay;
    if (GetDeathBlend() >= 1.0f || m_swimming || held || SpeciesHoldsHead())
        return;
    const AnimalSkeleton& s = m_resource->Skeleton();
    const float dt = m_frame.dt;
    if (m_animEvents[kUseHeadNoise] != 0.0f) {
        m_headYawTarget = MapRange(m_animEvents[kHeadNoiseYaw], s.HeadMoveMinYaw, s.HeadMoveMaxYaw);
        m_headPitchTarget =
            MapRange(m_animEvents[kHeadNoisePitch], s.HeadMoveMinPitch, s.HeadMoveMaxPitch);
    }
    float yaw = MoveTowards(m_headYaw, m_headYawTarget, 120.0f * dt);
    float pitch = MoveTowards(m_headPitch, m_headPitchTarget, 120.0f * dt);
    m_lookAtAlert = MoveTowards(m_lookAtAlert, m_alerted ? 1.0f : 0.0f, dt);
    if (m_alerted) {
        const vec3 to = m_alertPosition - BodyPosition();
        const float angle = DirectionToYaw(to) - DirectionToYaw(BodyHeadingToDirection(BodyHeading()));
        float wrapped = std::fmod(angle + 540.0f, 360.0f) - 180.0f;
        if (!std::isfinite(wrapped))
            wrapped = 0.0f;
        const float look = std::clamp(wrapped, -89.0f, 89.0f);
        yaw = ApproachValue(yaw, look, std::min(2.0f * dt, 1.0f) * m_lookAtAlert);
    }
    pitch += (s.SmellingAngle - pitch) * m_lookAtSmell;
    yaw *= 1.0f - 0.95f * m_speedFactor;
    pitch *= 1.0f - 0.75f * m_speedFactor;
    const float noise = 0.15f - 0.075f * m_alertLevel;
    m_headYaw = std::isfinite(yaw) ? yaw : 0.0f;
    m_headPitch = std::isfinite(pitch) ? pitch : 0.0f;
    m_neckBend = (m_animEvents[kHeadNoiseYaw] * noise) * (s.HeadMoveMaxYaw - s.HeadMoveMinYaw) * 0.5f;
    m_spineBend = m_headYaw * 0.25f;
}

void CAnimalAgent::UpdateEarsAndTail() {
    const float dt = m_frame.dt;
    const bool feeding = m_special == kAnimEat || m_special == kAnimDrink;
    m_earRight = ApproachValue(m_earRight,
                               m_animEvents[kEarRight] > 0.0f && !feeding ? -90.0f : 0.0f,
                               std::min(4.0f * dt, 1.0f));
    m_earLeft = ApproachValue(m_earLeft, m_animEvents[kEarLeft] > 0.0f && !feeding ? -90.0f : 0.0f,
                              std::min(4.0f * dt, 1.0f));
    m_tailSwishTarget = std::max(0.0f, m_tailSwishTarget - 0.5f * dt);
    if (m_animEvents[kTailRoll] != 0.0f)
        m_tailSwishTarget = 1.0f;
    m_tailSwish = ApproachValue(m_tailSwish, m_tailSwishTarget, std::min(6.0f * dt, 1.0f));
    const bool up = (m_alertLevel != 0.0f && m_resource->Behavior(m_frame.season).AlertTailUp) ||
                    m_scrapePending;
    m_tailRaise = ApproachValue(m_tailRaise, up && GetDeathBlend() == 0.0f ? 120.0f : 0.0f,
                                std::min(4.0f * dt, 1.0f));
}

// Scraping (in the rut), eating, drinking, laying down and scratching an ear:
// one at a time, started from frame 0.
void CAnimalAgent::StartSpecialAnimations() {
    if (m_special != kNoAnimation)
        return;
    const int density = m_frame.level && m_frame.level->GetTreeDensitySystem()
                            ? m_frame.level->GetTreeDensitySystem()->GetDensityAt(BodyPosition())
                            : CTreeDensitySystem::kOutside;
    const int period = std::clamp(m_frame.dayPeriod, 0, 3);
    const SeasonBehavior& b = Behavior();
    auto declared = [this](int a) { return m_resource->HasAnimation(m_gender, a) && m_boneAnims[a]; };
    if (m_frame.season == 1 && m_animEvents[kScrape] > 0.0f && density == CTreeDensitySystem::kTrees &&
        declared(kAnimScrape)) {
        StartScrape();
    } else if (m_animEvents[kEat] > 0.0f && b.EatTime[period] &&
               density == CTreeDensitySystem::kTrees && declared(kAnimEat)) {
        m_eatCount = FloatToInt((m_animEvents[kEatCount] + 1.0f) * 0.5f * 4.0f + 4.0f);
        StartSpecial(kAnimEat, m_eatCount);
    } else if (m_animEvents[kDrink] > 0.0f && m_waterDepth >= 0.5f && m_waterDepth <= 1.5f &&
               declared(kAnimDrink)) {
        m_drinkCount = FloatToInt((m_animEvents[kDrinkCount] + 1.0f) * 0.5f * 4.0f + 4.0f);
        StartSpecial(kAnimDrink, m_drinkCount);
    } else if (m_animEvents[kLay] > 0.0f && b.LayTime[period] &&
               density == CTreeDensitySystem::kTrees && declared(kAnimLay)) {
        m_layDuration =
            b.LayMinDuration + (m_animEvents[kLayTime] + 1.0f) * 0.5f * (b.LayMaxDuration - b.LayMinDuration);
        StartSpecial(kAnimLay, 1);
    } else if (m_animEvents[kScratchEar] > 0.0f && declared(kAnimScratchLeft)) {
        StartSpecial(m_animEvents[kScratchEarDir] > 0.0f ? kAnimScratchLeft : kAnimScratchRight, 1);
    }
}

void CAnimalAgent::StartScrape() {
    m_scrapeCount = FloatToInt((m_animEvents[kScrapeCount] + 1.0f) * 0.5f * 3.0f + 3.0f);
    StartSpecial(kAnimScrape, m_scrapeCount);
    m_scrapePending = 1;  // the tail stays up while it scrapes
    const AnimalTracks& tracks = m_resource->Tracks();
    C3DObject* object = GetObject();
    if (!tracks.ScrapeMarks.empty() && m_levelAgent && object && m_frame.level) {
        const vec3 forward = BodyHeadingToDirection(BodyHeading());
        vec3 at = BodyPosition() + forward * (object->GetBoundingRadius() * m_modelScale * 0.5f);
        at.y = m_frame.level->GetTerrainHeight(at.x, at.z, 0) + 0.01f;
        m_levelAgent->AddGroundMark(at, forward, m_modelScale * 8.0f, 0.0f,
                                    m_marks.LayerHandle(tracks.ScrapeMarks.front().c_str()));
    }
    if (IsLocal()) {
        const int attracted = AttractSameKind();
        LogSense("scrape has attracted %d animals", attracted);
    }
}

void CAnimalAgent::StartSpecial(int animation, int count) {
    AnimState* state = m_boneAnims[animation];
    if (!state)
        return;
    m_special = animation;
    m_specialElapsed = 0.0f;
    state->position = 0.0f;
    state->mode = kAnimPlay;
    state->repeats = std::clamp(count, 1, 64) - 1;
    state->speed = m_invModelScale * m_resource->Animation().FPS[animation];
}

void CAnimalAgent::UpdateSmell() {
    const float dt = m_frame.dt;
    if (m_smellAnimation && m_smellAnimationCount > 0.0f && m_smellTimer <= 0.0f) {
        m_smellRequest = 1;
        m_smellAnimationCount -= 1.0f;
        if (m_smellAnimationCount <= 0.0f)
            m_smellAnimation = 0;
    }
    if (m_animEvents[kSmell] != 0.0f && m_smellTimer <= 0.0f) {
        m_smellTimer = m_animEvents[kSmellTime] * 4.0f + 2.5f;
        m_smellRequest = 1;
    }
    if (m_smellTimer > 0.0f) {
        m_lookAtSmell = std::min(1.0f, m_lookAtSmell + dt);
        m_smellTimer -= dt;
        if (m_smellTimer <= 0.0f) {
            m_smellTimer = 0.0f;
            m_smellRequest = 0;
        }
    } else {
        m_lookAtSmell = std::max(0.0f, m_lookAtSmell - dt);
    }
    if (m_lookAtSmell != 0.0f || m_special == kAnimEat || m_special == kAnimDrink)
        m_animEvents[kRuminate] = 0.0f;
}

// The factor on the gait's speed: 1 alive, fading while dying, 0 dead; slower
// the deeper the water, down to 0.75 where the animal swims.
void CAnimalAgent::UpdateSpeedControls() {
    if (m_wounds.IsDead())
        m_driveFactor = 0.0f;
    else if (m_wounds.GetLifeStatus() == kDying)
        m_driveFactor = 1.0f - GetDeathBlend();
    else
        m_driveFactor = 1.0f;
    if (m_waterDepth > 0.0f && m_swimOffset > 0.0f) {
        const float share = std::min(m_waterDepth / m_swimOffset, 1.0f);
        m_driveFactor *= 1.0f - 0.25f * share;
    }
}

// ---- animations

void CAnimalAgent::UpdateAnimation() {
    if (!m_anim)
        return;
    UpdateGaitAnimations();
    UpdateGallopJump();
    UpdateSpecialAnimation();
    UpdateDeathAnimation();
    ApplyAnimations();
}

void CAnimalAgent::ApplyAnimations() {
    SpeciesAnimationHook();
    // The animations always run (their frames fire the footsteps); their poses go
    // onto the bones only while the camera may see the animal.
    UpdateVisibility();
    const int pose = m_frame.runMode != 2 && (IsVisible() || WasVisible()) ? 1 : 0;
    m_anim->Update(GetObject(), m_frame.dt, pose, pose, 0);
}

void CAnimalAgent::UpdateGaitAnimations() {
    const float speed = BodySpeed(), dt = m_frame.dt;
    const bool dead = m_wounds.IsDead();
    const bool special = m_special != kNoAnimation;
    for (int i = 0; i < m_gaits.Count(); ++i) {
        const CAnimalGait& gait = m_gaits.At(i);
        AnimState* state = m_boneAnims[gait.animation];
        if (!state)
            continue;
        state->mode = kAnimLoop;
        const float ratio = gait.speed > 0.0f ? speed / gait.speed : 1.0f;
        state->speed = m_invModelScale * gait.frames * (std::isfinite(ratio) ? ratio : 1.0f);
        if (gait.animation == kAnimStill)
            state->speed *= m_exertion * 2.0f + 1.0f;
        bool shown = speed >= gait.low && speed <= gait.high && !dead;
        if (m_swimming && m_gaits.At(i).velocityType != 6 && m_gaits.IndexOfType(6) != 0)
            shown = false;
        if (m_swimming && gait.velocityType == 6)
            shown = !dead;
        if (special && gait.animation == kAnimStill)
            shown = false;
        state->weight = MoveTowards(state->weight, shown ? 1.0f : 0.0f, 2.0f * dt);
    }
    if (AnimState* layStill = m_boneAnims[kAnimLayStill])
        layStill->speed = m_invModelScale * m_resource->Animation().FPS[kAnimLayStill] *
                          (m_exertion * 2.0f + 1.0f);
}

void CAnimalAgent::UpdateGallopJump() {
    AnimState* jump = m_boneAnims[kAnimGallopJump];
    AnimState* top = m_boneAnims[kAnimGallopFast];
    const bool enabled = m_resource->Animation().UseGallopJump && jump && top &&
                         m_gaits.Count() > 0 &&
                         m_gaits.At(m_gaits.FastestIndex()).animation == kAnimGallopFast;
    if (!enabled)
        return;
    const CAnimalGait& fastest = m_gaits.At(m_gaits.FastestIndex());
    const float speed = BodySpeed();
    const int density = m_frame.level && m_frame.level->GetTreeDensitySystem()
                            ? m_frame.level->GetTreeDensitySystem()->GetDensityAt(BodyPosition())
                            : CTreeDensitySystem::kOutside;
    if (!m_jumping && density == CTreeDensitySystem::kOpen && speed > fastest.low + 1.0f &&
        m_animEvents[kGallopJump] != 0.0f && top->position >= float(top->frameCount - 1) - 1.0f) {
        m_jumping = 1;
        jump->position = 0.0f;
        jump->mode = kAnimPlay;
        jump->repeats = 0;
    }
    if (m_jumping && (speed <= fastest.low + 1.0f || jump->mode == kAnimStopped))
        m_jumping = 0;
    const float top_speed = m_gaits.GetTopSpeed();
    jump->speed = (top_speed > 0.0f ? speed / top_speed : 0.0f) * m_invModelScale *
                  m_resource->Animation().FPS[kAnimGallopJump];
    jump->weight = MoveTowards(jump->weight, m_jumping ? 1.0f : 0.0f, 4.0f * m_frame.dt);
}

// A special animation ends when it stopped or the animal moves; laying holds
// the lying pose for its duration first.
void CAnimalAgent::UpdateSpecialAnimation() {
    const float dt = m_frame.dt;
    for (int a : {kAnimLay, kAnimLayStill, kAnimEat, kAnimDrink, kAnimScrape, kAnimScratchRight,
                  kAnimScratchLeft}) {
        AnimState* state = m_boneAnims[a];
        if (!state)
            continue;
        const bool shown = m_special == a || (m_special == kAnimLay && a == kAnimLayStill &&
                                              m_boneAnims[kAnimLay] &&
                                              m_boneAnims[kAnimLay]->mode == kAnimStopped);
        state->weight = MoveTowards(state->weight, shown ? 1.0f : 0.0f, 4.0f * dt);
    }
    if (m_special == kNoAnimation)
        return;
    m_specialElapsed += dt;
    AnimState* state = m_boneAnims[m_special];
    bool over =
        !state || BodySpeed() > m_gaits.GetStandingSpeed() || m_wounds.GetLifeStatus() != kAlive;
    if (m_special == kAnimLay) {
        AnimState* still = m_boneAnims[kAnimLayStill];
        if (state && state->mode == kAnimStopped && still && still->mode == kAnimStopped)
            still->mode = kAnimLoop;
        over = over || m_specialElapsed > std::max(m_layDuration, 1.0f);
        if (over && still)
            still->mode = kAnimStopped;
    } else if (state && state->mode == kAnimStopped) {
        over = true;
    }
    if (over) {
        if (state)
            state->mode = kAnimStopped;
        m_special = kNoAnimation;
        m_scrapePending = 0;
    }
}

void CAnimalAgent::UpdateDeathAnimation() {
    AnimState* state = GetDeathAnimation() >= 0 && GetDeathAnimation() < kAnimCount
                           ? m_boneAnims[GetDeathAnimation()]
                           : nullptr;
    if (!state || !m_wounds.IsDead())
        return;
    if (state->weight == 0.0f && state->mode == kAnimStopped && state->position == 0.0f) {
        state->mode = kAnimPlay;
        state->repeats = 0;
        state->speed = m_invModelScale * m_resource->Animation().FPS[GetDeathAnimation()];
    }
    state->weight = MoveTowards(state->weight, 1.0f, 4.0f * m_frame.dt);
}

// Blinks, the eyes and lips closing in death, eating, drinking and licking.
void CAnimalAgent::UpdateMorphTargets() {
    auto play = [this](int morph, float seconds) {
        AnimState* s = m_morphs[morph];
        if (!s || s->mode != kAnimStopped)
            return;
        s->position = 0.0f;
        s->mode = kAnimPlay;
        s->repeats = 0;
        s->weight = 1.0f;
        s->speed = seconds > 0.0f ? float(std::max(s->frameCount - 1, 1)) / seconds : 30.0f;
    };
    const float blink = (30.0f - 15.0f * GetDeathBlend()) / 30.0f;
    if (m_animEvents[kBlink] > 0.0f && GetDeathBlend() <= 0.9f) {
        const bool sync = m_resource->Animation().SyncEyesBlink != 0;
        if (sync || m_animEvents[kBlinkSync] < 0.7f)
            play(kMorphBlinkLeft, blink);
        if (sync || m_animEvents[kBlinkSync] > -0.7f)
            play(kMorphBlinkRight, blink);
    }
    if (GetDeathBlend() > 0.9f)
        for (int m : {kMorphDieLeft, kMorphDieRight, kMorphDieCloseLips})
            if (AnimState* s = m_morphs[m]) {
                s->mode = kAnimStopped;
                s->position = float(std::max(s->frameCount - 1, 0));
                s->weight = 1.0f;
            }
    if (m_special == kAnimEat)
        play(kMorphEat, 30.0f * m_invModelScale / 30.0f);
    if (m_special == kAnimDrink)
        play(kMorphDrink, 30.0f * m_invModelScale / 30.0f);
    if (m_animEvents[kLick] > 0.0f)
        play(m_animEvents[kLickDir] > 0.0f ? kMorphLickLeft : kMorphLickRight, 1.0f);
    for (AnimState* s : m_morphs)
        if (s && s->mode == kAnimStopped && GetDeathBlend() <= 0.9f)
            s->weight = 0.0f;
}

// Head, spine, tail and ears onto their bones (not on a dedicated server, which
// shows nothing).
void CAnimalAgent::UpdateHeadNoise() {
    C3DObject* object = GetObject();
    if (!object || m_frame.runMode == 2 || !(IsVisible() || WasVisible()))
        return;
    CSkeletonController* skeleton = object->GetSkeletonController(0);
    if (!skeleton)
        return;
    const AnimalSkeleton& s = m_resource->Skeleton();
    auto turn = [skeleton](const std::vector<int32_t>& bones, const std::vector<float>& pitchF,
                           const std::vector<float>& yawF, const std::vector<float>& rollF,
                           float pitch, float yaw, float roll) {
        for (size_t i = 0; i < bones.size(); ++i) {
            auto factor = [i](const std::vector<float>& f) { return i < f.size() ? f[i] : 0.0f; };
            mat3 r;
            AnglesDegToUVN(pitch * factor(pitchF), yaw * factor(yawF), roll * factor(rollF), &r);
            skeleton->SetBoneExtraRotation(bones[i], r);
        }
    };
    float pitch = -m_headPitch, yaw = m_headYaw + m_neckBend, roll = 0.0f;
    FilterHeadAngles(&pitch, &yaw, &roll);
    turn(m_headBones, s.HeadMovePitchFactors, s.HeadMoveYawFactors, s.HeadMoveRollFactors, pitch,
         yaw, roll);
    const float swish = std::sin(m_frame.now * s.TailRollSpeed * 6.2831853f) * s.TailRollAngle *
                        m_tailSwish;
    turn(m_tailBones, s.TailMovePitchFactors, {}, s.TailMoveRollFactors, m_tailRaise, 0.0f, swish);
    turn(m_spineBones, {}, s.SpineMoveYawFactors, {}, 0.0f, m_spineBend, 0.0f);
    mat3 ear;
    AnglesDegToUVN(m_earLeft, 0.0f, 0.0f, &ear);
    skeleton->SetBoneExtraRotation(m_bones[10], ear);
    AnglesDegToUVN(m_earRight, 0.0f, 0.0f, &ear);
    skeleton->SetBoneExtraRotation(m_bones[11], ear);
}

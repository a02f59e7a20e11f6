// The animal's noise commands of each frame (the channels), Think (the channels'
// overrides, the body language's frame, the slow death and the speed), and the
// blending of its animations (gaits, the body language's special animations and
// gallop jump, death) onto the object.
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

// UpdateAnimEvents reads channel i as bit i of the 32-bit live mask, so a channel past the 32nd
// would shift beyond the mask's width.
static_assert(CAnimalAgent::kChannelCount <= 32, "m_liveChannels holds a bit a channel");

// Steps toward the target by at most `step` and never past it: from 0.9 towards 1 with a step of
// 0.2 the answer is 1.0, not 1.1; a value already at the target stays there.
float MoveTowards(float value, float target, float step) {
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

void CAnimalAgent::UpdateAnimEvents() {
    for (int i = 0; i < kChannelCount; ++i) {
        // A channel whose live bit is clear reads 0 without advancing its noise.
        const float v = (m_liveChannels >> i) & 1u ? m_noise[i].Update(m_frame.now) : 0.0f;
        // An on/off channel answers only 1 or 0 (noise 0.3 gives 1.0); any other channel keeps its
        // noise value (0.3 stays 0.3).
        m_animEvents[i] = kOnOff[i] ? (v > 0.0f ? 1.0f : 0.0f) : v;
    }
}

void CAnimalAgent::Think() {
    m_bodyLanguage.UpdateAlert(m_aiState == kAlert || m_aiState == kFleeing,
                               m_senses.GetAttention(), m_senses.GetStimulusPosition());
    // The keep-moving flag holds only while the animal is wounded and still alive; dying or dead
    // clears it.
    m_behaviorFlags[2] = m_wounds.IsWounded() && m_wounds.GetLifeStatus() == kAlive ? 1 : 0;
    // The overrides run before the suppressions, so a suppression can still clear the smell and
    // ear channels an override just set; the species hook and the body language then read the
    // channels as both left them.
    ApplyChannelOverrides();
    SuppressChannels();
    SpeciesThinkHook();
    m_bodyLanguage.Update();
    // The custom sound plays only if its channel survived the suppressions, so not while alert,
    // dying or running fast.
    if (m_animEvents[kEmitCustomSound] != 0.0f)
        m_marks.PlayCustomSound();
    if (IsLocal() && m_wounds.GetLifeStatus() == kDying)
        RunSlowDeath();
    UpdateSpeedControls();
    m_bodyLanguage.UpdateExertion();
}

void CAnimalAgent::ApplyChannelOverrides() {
    if (m_bodyLanguage.IsSmelling())
        m_animEvents[kSmell] = 1.0f;
    if (m_bodyLanguage.GetAlertLevel() != 0.0f)
        m_animEvents[kEarRight] = m_animEvents[kEarLeft] = 1.0f;
    // The channels fade with the square of what the death blend leaves: a blend of 0.5 scales them
    // by 0.25, and a blend of 1 zeroes them all.
    const float k = (1.0f - m_wounds.GetDeathBlend()) * (1.0f - m_wounds.GetDeathBlend());
    for (float& v : m_animEvents) v *= k;
}

void CAnimalAgent::SuppressChannels() {
    auto off = [this](std::initializer_list<int> channels) {
        for (int c : channels) m_animEvents[c] = 0.0f;
    };
    // Each condition clears its list on its own, and several may apply in one frame.
    if (m_wounds.GetDeathBlend() != 0.0f) {
        off({kEarRight, kEarLeft, kTailRoll, kScrape, kScratchEar, kRuminate, kSmell, kLick, kEat,
             kDrink, kLay, kEmitCustomSound});
        m_bodyLanguage.StopSniff();
    }
    if (m_inWater)
        off({kScrape, kScratchEar, kEat, kLay});
    if (m_swimming)
        off({kTailRoll, kScrape, kScratchEar, kRuminate, kEat, kDrink, kLay, kEmitCustomSound});
    // The faster the animal goes, the more it clears: at a speed factor of 0.5 it loses the
    // grazing and grooming channels, rumination and licking, but keeps smell and ears until past
    // 0.85.
    if (BodySpeed() > m_gaits.GetStandingSpeed()) {
        off({kScrape, kScratchEar, kTailRoll, kEat, kDrink, kLay});
        if (m_speedFactor > 0.25f)
            off({kRuminate, kLick});
        if (m_speedFactor > 0.85f)
            off({kSmell, kEarRight, kEarLeft, kEmitCustomSound});
    }
    if (m_bodyLanguage.GetAlertLevel() != 0.0f)
        off({kTailRoll, kScrape, kScratchEar, kRuminate, kLick, kEat, kDrink, kEmitCustomSound});
}

// The factor on the gait's speed: 1 alive, fading while dying, 0 dead; slower
// the deeper the water, down to 0.75 where the animal swims.
void CAnimalAgent::UpdateSpeedControls() {
    if (m_wounds.IsDead())
        m_driveFactor = 0.0f;
    else if (m_wounds.GetLifeStatus() == kDying)
        m_driveFactor = 1.0f - m_wounds.GetDeathBlend();
    else
        m_driveFactor = 1.0f;
    // The positive swim offset guards the division. Depth 0.3 with an offset of 0.6 gives a share
    // of 0.5 and a factor of 0.875; a depth at or past the offset gives 0.75.
    if (m_waterDepth > 0.0f && m_swimOffset > 0.0f) {
        const float share = std::min(m_waterDepth / m_swimOffset, 1.0f);
        m_driveFactor *= 1.0f - 0.25f * share;
    }
}

// ---- animations

void CAnimalAgent::UpdateAnimation() {
    // Without an animation controller no weights are set and nothing is applied.
    if (!m_anim)
        return;
    UpdateGaitAnimations();
    m_bodyLanguage.UpdateGallopJump();
    m_bodyLanguage.UpdateSpecialAnimation();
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
    const bool special = m_bodyLanguage.GetSpecialAnimation() != kNoAnimation;
    for (int i = 0; i < m_gaits.Count(); ++i) {
        const CAnimalGait& gait = m_gaits.At(i);
        AnimState* state = m_boneAnims[gait.animation];
        if (!state)
            continue;
        state->mode = kAnimLoop;
        // A gait of zero speed, or a ratio that is not finite, plays at its own frame rate. Gait
        // speed 2, body speed 1, 30 frames and an inverse scale of 1 give 15.
        const float ratio = gait.speed > 0.0f ? speed / gait.speed : 1.0f;
        state->speed = m_invModelScale * gait.frames * (std::isfinite(ratio) ? ratio : 1.0f);
        // Exertion speeds the standing animation: an exertion of 0.5 doubles it.
        if (gait.animation == kAnimStill)
            state->speed *= m_bodyLanguage.GetExertion() * 2.0f + 1.0f;
        bool shown = speed >= gait.low && speed <= gait.high && !dead;
        if (m_swimming && m_gaits.At(i).velocityType != 6 && m_gaits.IndexOfType(6) != 0)
            shown = false;
        // While swimming, a gait of velocity type 6 shows whenever the animal is alive, whatever
        // its speed range.
        if (m_swimming && gait.velocityType == 6)
            shown = !dead;
        if (special && gait.animation == kAnimStill)
            shown = false;
        // Weights move by 2 per second, so a gait fades fully in or out in half a second.
        state->weight = MoveTowards(state->weight, shown ? 1.0f : 0.0f, 2.0f * dt);
    }
    // The lay-still animation is not among the gaits, so it takes its rate from the profile's
    // frame rate with the same exertion factor.
    if (AnimState* layStill = m_boneAnims[kAnimLayStill])
        layStill->speed = m_invModelScale * m_resource->Animation().FPS[kAnimLayStill] *
                          (m_bodyLanguage.GetExertion() * 2.0f + 1.0f);
}

void CAnimalAgent::UpdateDeathAnimation() {
    AnimState* state =
        m_wounds.GetDeathAnimation() >= 0 && m_wounds.GetDeathAnimation() < kAnimCount
            ? m_boneAnims[m_wounds.GetDeathAnimation()]
            : nullptr;
    if (!state || !m_wounds.IsDead())
        return;
    // This holds only on the first frame the death animation is touched, so it starts once; then
    // its weight grows by 4 per second, reaching full in 0.25 s.
    if (state->weight == 0.0f && state->mode == kAnimStopped && state->position == 0.0f) {
        state->mode = kAnimPlay;
        state->repeats = 0;
        state->speed = m_invModelScale * m_resource->Animation().FPS[m_wounds.GetDeathAnimation()];
    }
    state->weight = MoveTowards(state->weight, 1.0f, 4.0f * m_frame.dt);
}

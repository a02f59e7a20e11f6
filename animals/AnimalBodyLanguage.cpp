// How the animal shows what it feels: head and spine, ears and tail, the sniffs,
// the special animations, the gallop jump, the face's morph targets, and the
// bones that show them.
#include "animals/AnimalBodyLanguage.h"

#include <algorithm>
#include <cmath>

#include "agents/LevelGround.h"
#include "animals/AnimalFrame.h"
#include "animals/AnimalGaits.h"
#include "animals/AnimalMarks.h"
#include "animals/AnimalTables.h"
#include "animals/AnimalWounds.h"
#include "common/Geometry.h"
#include "common/Rounding.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// Steps value toward target by at most step without passing it. For example, value 0, target 1 and
// step 0.3 give 0.3, and value 0.9 gives 1. A value already at the target stays there.
float BodyLanguageMoveTowards(float value, float target, float step) {
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

// Maps a channel value in -1..1 into lo..hi.
float MapRange(float v, float lo, float hi) {
    // Inputs outside -1..1 are clamped first. With lo -30 and hi 30, v = 0 maps to 0, v = -1 maps
    // to -30, and v = 2 maps to 30.
    return lo + (std::clamp(v, -1.0f, 1.0f) + 1.0f) * 0.5f * (hi - lo);
}

}  // namespace

// The lists are taken by value and moved in. ShowOnBones pairs the i-th bone of each list with the
// i-th entry of the skeleton's factor lists.
void CAnimalBodyLanguage::SetBones(std::vector<int32_t> head, std::vector<int32_t> tail,
                                   std::vector<int32_t> spine) {
    m_headBones = std::move(head);
    m_tailBones = std::move(tail);
    m_spineBones = std::move(spine);
}

// On the authority, an alert shows a level of at least 0.01 even with zero attention. That keeps
// m_alertLevel nonzero, which is the test UpdateEarsAndTail uses to raise the tail. A copy instead
// eases at 1 per second toward the m_alerted that SetAlerted set, so going from 0 to 1 takes about
// a second.
void CAnimalBodyLanguage::UpdateAlert(bool alerted, float attention, const vec3& stimulus) {
    if (m_animal.IsLocal()) {
        m_alerted = alerted ? 1 : 0;
        if (m_alerted)
            m_alertPosition = stimulus;
        m_alertLevel = m_alerted ? std::max(attention, 0.01f) : 0.0f;
    } else {
        m_alertLevel = BodyLanguageMoveTowards(m_alertLevel, m_alerted ? 1.0f : 0.0f, m_frame.dt);
    }
}

// UpdateHeadAndSpine runs before UpdateSmell, so the head reads m_lookAtSmell from the previous
// frame. With speed factor 0.5, slow is 0.75 and the ears shrink by a quarter each frame. At speed
// factor 1 they drop to 0 at once. The tail is calmed this way only in species that do not raise
// it on alert.
void CAnimalBodyLanguage::Update() {
    UpdateHeadAndSpine();
    UpdateEarsAndTail();
    StartSpecialAnimations();
    UpdateSmell();
    const float slow = 1.0f - m_animal.SpeedFactor() * m_animal.SpeedFactor();
    m_earRight *= slow;
    m_earLeft *= slow;
    if (!m_animal.Profile().Behavior(m_frame.season).AlertTailUp)
        m_tailRaise *= slow;
}

// Exertion rises at 0.15 per second above speed factor 0.5, so it goes from 0 to 1 in about 6.7 s.
// It falls at 0.05 per second below 0.2, taking 20 s to empty. Between 0.2 and 0.5 it holds.
void CAnimalBodyLanguage::UpdateExertion() {
    const float speed = m_animal.SpeedFactor(), dt = m_frame.dt;
    if (speed > 0.5f)
        m_exertion = std::min(1.0f, m_exertion + 0.15f * dt);
    else if (speed < 0.2f)
        m_exertion = std::max(0.0f, m_exertion - 0.05f * dt);
}

// The step is applied once per call, so the caller scales it by dt. The targets stay set for
// UpdateHeadAndSpine, which overwrites them only while the head-noise channel is nonzero.
void CAnimalBodyLanguage::TurnHeadToward(float yaw, float pitch, float step) {
    m_headYawTarget = yaw;
    m_headPitchTarget = pitch;
    m_headYaw = BodyLanguageMoveTowards(m_headYaw, m_headYawTarget, step);
    m_headPitch = BodyLanguageMoveTowards(m_headPitch, m_headPitchTarget, step);
}

// A new timer starts only when smelling turns on; repeated true calls leave the running timer
// alone. With the channel at 0 the timer is 2 s, and at 1 it is 6 s. Turning it off clears the
// request but leaves the timer, which UpdateSmell runs out.
void CAnimalBodyLanguage::TakeSmelling(bool smelling) {
    if (!smelling) {
        m_smellRequest = 0;
    } else if (!m_smellRequest) {
        m_smellRequest = 1;
        m_smellTimer = m_animal.Channel(AnimalTables::kSmellTime) * 4.0f + 2.0f;
    }
}

// Head noise, the look at the alert and the sniff; the special animations other
// than scraping and laying hold the head, as does a species (a fight).
void CAnimalBodyLanguage::UpdateHeadAndSpine() {
    const CAnimalFrame& facts = m_frame;
    // Eating, drinking and scratching hold the head. Scraping and laying leave it free.
    const bool held = m_special != AnimalTables::kNoAnimation &&
                      m_special != AnimalTables::kAnimScrape && m_special != AnimalTables::kAnimLay;
    // An early return leaves every head and spine angle at its last value, so ShowOnBones keeps
    // showing the last pose.
    if (m_wounds.GetDeathBlend() >= 1.0f || m_animal.IsSwimming() || held || m_animal.HoldsHead())
        return;
    const AnimalSkeleton& s = m_animal.Profile().Skeleton();
    const float dt = facts.dt;
    // Without the noise channel, the targets keep whatever was last set, for example by
    // TurnHeadToward.
    if (m_animal.Channel(AnimalTables::kUseHeadNoise) != 0.0f) {
        m_headYawTarget = MapRange(m_animal.Channel(AnimalTables::kHeadNoiseYaw), s.HeadMoveMinYaw,
                                   s.HeadMoveMaxYaw);
        m_headPitchTarget = MapRange(m_animal.Channel(AnimalTables::kHeadNoisePitch),
                                     s.HeadMoveMinPitch, s.HeadMoveMaxPitch);
    }
    // The head turns at most 120 degrees per second on each axis.
    float yaw = BodyLanguageMoveTowards(m_headYaw, m_headYawTarget, 120.0f * dt);
    float pitch = BodyLanguageMoveTowards(m_headPitch, m_headPitchTarget, 120.0f * dt);
    m_lookAtAlert = BodyLanguageMoveTowards(m_lookAtAlert, m_alerted ? 1.0f : 0.0f, dt);
    if (m_alerted) {
        const vec3 to = m_alertPosition - m_animal.BodyPosition();
        const float angle =
            DirectionToYaw(to) - DirectionToYaw(BodyHeadingToDirection(m_animal.BodyHeading()));
        // This wraps the yaw difference into -180..180: an angle of 270 gives fmod(810, 360) - 180
        // = -90. A non-finite result falls back to looking straight ahead.
        float wrapped = std::fmod(angle + 540.0f, 360.0f) - 180.0f;
        if (!std::isfinite(wrapped))
            wrapped = 0.0f;
        const float look = std::clamp(wrapped, -89.0f, 89.0f);
        // The pull toward the alert grows as m_lookAtAlert eases in at 1 per second.
        yaw = ApproachValue(yaw, look, std::min(2.0f * dt, 1.0f) * m_lookAtAlert);
    }
    // With m_lookAtSmell at 0.5, the pitch goes halfway to the skeleton's smelling angle.
    pitch += (s.SmellingAngle - pitch) * m_lookAtSmell;
    // These scale the stored angles every frame, so at full speed the yaw keeps only 5% and the
    // pitch 25% per frame, which quickly straightens the running head.
    yaw *= 1.0f - 0.95f * m_animal.SpeedFactor();
    pitch *= 1.0f - 0.75f * m_animal.SpeedFactor();
    // The noise amplitude is 0.15 when calm and 0.075 at alert level 1. With the yaw channel at 1
    // and a -40..40 yaw range, the neck bend is 1 × 0.15 × 40 = 6 degrees.
    const float noise = 0.15f - 0.075f * m_alertLevel;
    m_headYaw = std::isfinite(yaw) ? yaw : 0.0f;
    m_headPitch = std::isfinite(pitch) ? pitch : 0.0f;
    m_neckBend = (m_animal.Channel(AnimalTables::kHeadNoiseYaw) * noise) *
                 (s.HeadMoveMaxYaw - s.HeadMoveMinYaw) * 0.5f;
    m_spineBend = m_headYaw * 0.25f;
}

void CAnimalBodyLanguage::UpdateEarsAndTail() {
    const CAnimalFrame& facts = m_frame;
    const float dt = facts.dt;
    const bool feeding =
        m_special == AnimalTables::kAnimEat || m_special == AnimalTables::kAnimDrink;
    // An ear goes back to -90 degrees while its channel is positive, except while eating or
    // drinking.
    m_earRight = ApproachValue(
        m_earRight, m_animal.Channel(AnimalTables::kEarRight) > 0.0f && !feeding ? -90.0f : 0.0f,
        std::min(4.0f * dt, 1.0f));
    m_earLeft = ApproachValue(
        m_earLeft, m_animal.Channel(AnimalTables::kEarLeft) > 0.0f && !feeding ? -90.0f : 0.0f,
        std::min(4.0f * dt, 1.0f));
    // The swish target resets to 1 on each tail-roll pulse and decays at 0.5 per second, so a
    // swish fades over about 2 s after the last pulse.
    m_tailSwishTarget = std::max(0.0f, m_tailSwishTarget - 0.5f * dt);
    if (m_animal.Channel(AnimalTables::kTailRoll) != 0.0f)
        m_tailSwishTarget = 1.0f;
    m_tailSwish = ApproachValue(m_tailSwish, m_tailSwishTarget, std::min(6.0f * dt, 1.0f));
    const bool up =
        (m_alertLevel != 0.0f && m_animal.Profile().Behavior(facts.season).AlertTailUp) ||
        m_scrapePending;
    // The tail goes up only while death has not begun at all, so a dying animal lowers it.
    m_tailRaise = ApproachValue(m_tailRaise, up && m_wounds.GetDeathBlend() == 0.0f ? 120.0f : 0.0f,
                                std::min(4.0f * dt, 1.0f));
}

// Scraping (in the rut), eating, drinking, laying down and scratching an ear:
// one at a time, started from frame 0.
void CAnimalBodyLanguage::StartSpecialAnimations() {
    const CAnimalFrame& facts = m_frame;
    // Only one special animation runs at a time, so nothing new starts until
    // UpdateSpecialAnimation clears m_special.
    if (m_special != AnimalTables::kNoAnimation)
        return;
    // Without a level or a tree density system the density is kOutside, so scraping, eating and
    // laying cannot start.
    const int density =
        facts.level && facts.level->GetTreeDensitySystem()
            ? facts.level->GetTreeDensitySystem()->GetDensityAt(m_animal.BodyPosition())
            : CTreeDensitySystem::kOutside;
    // The day period is clamped to 0..3 because it indexes EatTime and LayTime.
    const int period = std::clamp(facts.dayPeriod, 0, 3);
    const SeasonBehavior& b = m_animal.Behavior();
    // An animation counts only when the profile declares it for the gender and the model has its
    // state.
    auto declared = [this](int a) {
        return m_animal.Profile().HasAnimation(m_animal.Gender(), a) && m_animal.Animation(a);
    };
    // The else-if chain sets the priority: scrape, then eat, drink, lay and scratch. Scraping also
    // needs season 1.
    if (facts.season == 1 && m_animal.Channel(AnimalTables::kScrape) > 0.0f &&
        density == CTreeDensitySystem::kTrees && declared(AnimalTables::kAnimScrape)) {
        StartScrape();
    } else if (m_animal.Channel(AnimalTables::kEat) > 0.0f && b.EatTime[period] &&
               density == CTreeDensitySystem::kTrees && declared(AnimalTables::kAnimEat)) {
        // Eat and drink counts run from 4 at channel -1 to 8 at channel 1.
        m_eatCount =
            FloatToInt((m_animal.Channel(AnimalTables::kEatCount) + 1.0f) * 0.5f * 4.0f + 4.0f);
        StartSpecial(AnimalTables::kAnimEat, m_eatCount);
    } else if (m_animal.Channel(AnimalTables::kDrink) > 0.0f && m_animal.SwimDepth() >= 0.5f &&
               m_animal.SwimDepth() <= 1.5f && declared(AnimalTables::kAnimDrink)) {
        m_drinkCount =
            FloatToInt((m_animal.Channel(AnimalTables::kDrinkCount) + 1.0f) * 0.5f * 4.0f + 4.0f);
        StartSpecial(AnimalTables::kAnimDrink, m_drinkCount);
    } else if (m_animal.Channel(AnimalTables::kLay) > 0.0f && b.LayTime[period] &&
               density == CTreeDensitySystem::kTrees && declared(AnimalTables::kAnimLay)) {
        // A lay-time channel of 0 gives the midpoint between LayMinDuration and LayMaxDuration.
        m_layDuration = b.LayMinDuration + (m_animal.Channel(AnimalTables::kLayTime) + 1.0f) *
                                               0.5f * (b.LayMaxDuration - b.LayMinDuration);
        StartSpecial(AnimalTables::kAnimLay, 1);
    } else if (m_animal.Channel(AnimalTables::kScratchEar) > 0.0f &&
               declared(AnimalTables::kAnimScratchLeft)) {
        // The direction channel picks the side. If the chosen side has no state, StartSpecial
        // starts nothing and m_special stays none.
        StartSpecial(m_animal.Channel(AnimalTables::kScratchEarDir) > 0.0f
                         ? AnimalTables::kAnimScratchLeft
                         : AnimalTables::kAnimScratchRight,
                     1);
    }
}

void CAnimalBodyLanguage::StartScrape() {
    const CAnimalFrame& facts = m_frame;
    // The scrape count runs from 3 at channel -1 to 6 at channel 1.
    m_scrapeCount =
        FloatToInt((m_animal.Channel(AnimalTables::kScrapeCount) + 1.0f) * 0.5f * 3.0f + 3.0f);
    StartSpecial(AnimalTables::kAnimScrape, m_scrapeCount);
    m_scrapePending = 1;  // the tail stays up while it scrapes
    const AnimalTracks& tracks = m_animal.Profile().Tracks();
    C3DObject* object = m_animal.Object();
    CLevelGround* ground = m_animal.Ground();
    // A mark needs scrape mark layers, the ground, the object and a level. The scrape animation
    // starts without them.
    if (!tracks.ScrapeMarks.empty() && ground && object && facts.level) {
        const vec3 forward = BodyHeadingToDirection(m_animal.BodyHeading());
        // The mark lies half the scaled bounding radius ahead of the body, 0.01 above the terrain,
        // and is sized 8 × model scale. It uses the first scrape mark layer.
        vec3 at = m_animal.BodyPosition() +
                  forward * (object->GetBoundingRadius() * m_animal.ModelScale() * 0.5f);
        at.y = facts.level->GetTerrainHeight(at.x, at.z, 0) + 0.01f;
        ground->AddGroundMark(at, forward, m_animal.ModelScale() * 8.0f, 0.0f,
                              m_marks.LayerHandle(tracks.ScrapeMarks.front().c_str()));
    }
    if (m_animal.IsLocal())
        m_animal.CallOwnKind();
}

void CAnimalBodyLanguage::StartSpecial(int animation, int count) {
    AnimState* state = m_animal.Animation(animation);
    // A missing state leaves m_special unchanged, so no special animation counts as running.
    if (!state)
        return;
    m_special = animation;
    m_specialElapsed = 0.0f;
    state->position = 0.0f;
    state->mode = kAnimPlay;
    // The count is clamped to 1..64 and stored less one, giving repeats of 0..63. The speed is the
    // animation's FPS times the inverse model scale.
    state->repeats = std::clamp(count, 1, 64) - 1;
    state->speed = m_animal.InvModelScale() * m_animal.Profile().Animation().FPS[animation];
}

void CAnimalBodyLanguage::UpdateSmell() {
    const CAnimalFrame& facts = m_frame;
    const float dt = facts.dt;
    // Sniffs queued by StartSniffs are each taken once the timer is at 0. Each one sets the
    // request, and the queue turns off when its count reaches 0.
    if (m_smellAnimation && m_smellAnimationCount > 0.0f && m_smellTimer <= 0.0f) {
        m_smellRequest = 1;
        m_smellAnimationCount -= 1.0f;
        if (m_smellAnimationCount <= 0.0f)
            m_smellAnimation = 0;
    }
    if (m_animal.Channel(AnimalTables::kSmell) != 0.0f && m_smellTimer <= 0.0f) {
        m_smellTimer = m_animal.Channel(AnimalTables::kSmellTime) * 4.0f + 2.5f;
        m_smellRequest = 1;
    }
    // While the timer runs, the head lowers to sniff at 1 per second. When the timer expires the
    // request clears, and afterwards the head rises at the same rate.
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
    // The ruminate channel is silenced while sniffing, eating or drinking.
    if (m_lookAtSmell != 0.0f || m_special == AnimalTables::kAnimEat ||
        m_special == AnimalTables::kAnimDrink)
        m_animal.SetChannel(AnimalTables::kRuminate, 0.0f);
}

void CAnimalBodyLanguage::UpdateGallopJump() {
    const CAnimalFrame& facts = m_frame;
    AnimState* jump = m_animal.Animation(AnimalTables::kAnimGallopJump);
    AnimState* top = m_animal.Animation(AnimalTables::kAnimGallopFast);
    // The jump exists only when its profile flag, both states and at least one gait exist, and the
    // fastest gait uses the fast gallop.
    const bool enabled =
        m_animal.Profile().Animation().UseGallopJump && jump && top && m_gaits.Count() > 0 &&
        m_gaits.At(m_gaits.FastestIndex()).animation == AnimalTables::kAnimGallopFast;
    if (!enabled)
        return;
    const CAnimalGait& fastest = m_gaits.At(m_gaits.FastestIndex());
    const float speed = m_animal.BodySpeed();
    const int density =
        facts.level && facts.level->GetTreeDensitySystem()
            ? facts.level->GetTreeDensitySystem()->GetDensityAt(m_animal.BodyPosition())
            : CTreeDensitySystem::kOutside;
    // A jump starts only in open ground, above the fastest gait's low speed plus 1, on the
    // channel, and once the fast gallop reaches its last frame (position ≥ frameCount - 2). That
    // way it begins at the end of a gallop cycle.
    if (!m_jumping && density == CTreeDensitySystem::kOpen && speed > fastest.low + 1.0f &&
        m_animal.Channel(AnimalTables::kGallopJump) != 0.0f &&
        top->position >= float(top->frameCount - 1) - 1.0f) {
        m_jumping = 1;
        jump->position = 0.0f;
        jump->mode = kAnimPlay;
        jump->repeats = 0;
    }
    // The jump ends when the speed drops back or the jump animation stops. Its weight eases at 4
    // per second, so it fades in or out in a quarter second.
    if (m_jumping && (speed <= fastest.low + 1.0f || jump->mode == kAnimStopped))
        m_jumping = 0;
    const float top_speed = m_gaits.GetTopSpeed();
    // The jump plays at its FPS scaled by the share of top speed. A zero top speed gives speed 0.
    jump->speed = (top_speed > 0.0f ? speed / top_speed : 0.0f) * m_animal.InvModelScale() *
                  m_animal.Profile().Animation().FPS[AnimalTables::kAnimGallopJump];
    jump->weight = BodyLanguageMoveTowards(jump->weight, m_jumping ? 1.0f : 0.0f, 4.0f * facts.dt);
}

// A special animation ends when it stopped or the animal moves; laying holds
// the lying pose for its duration first.
void CAnimalBodyLanguage::UpdateSpecialAnimation() {
    const CAnimalFrame& facts = m_frame;
    const float dt = facts.dt;
    for (int a : {AnimalTables::kAnimLay, AnimalTables::kAnimLayStill, AnimalTables::kAnimEat,
                  AnimalTables::kAnimDrink, AnimalTables::kAnimScrape,
                  AnimalTables::kAnimScratchRight, AnimalTables::kAnimScratchLeft}) {
        AnimState* state = m_animal.Animation(a);
        if (!state)
            continue;
        // The lying-still pose is shown once the lay-down animation has stopped while laying is
        // the special animation. Every other special state is shown only when it is m_special, and
        // all of them blend at 4 per second.
        const bool shown =
            m_special == a ||
            (m_special == AnimalTables::kAnimLay && a == AnimalTables::kAnimLayStill &&
             m_animal.Animation(AnimalTables::kAnimLay) &&
             m_animal.Animation(AnimalTables::kAnimLay)->mode == kAnimStopped);
        state->weight = BodyLanguageMoveTowards(state->weight, shown ? 1.0f : 0.0f, 4.0f * dt);
    }
    if (m_special == AnimalTables::kNoAnimation)
        return;
    m_specialElapsed += dt;
    AnimState* state = m_animal.Animation(m_special);
    // Any special animation ends at once without its state, above standing speed, or when the
    // animal is no longer alive.
    bool over = !state || m_animal.BodySpeed() > m_gaits.GetStandingSpeed() ||
                m_wounds.GetLifeStatus() != CAnimalWounds::kAlive;
    if (m_special == AnimalTables::kAnimLay) {
        AnimState* still = m_animal.Animation(AnimalTables::kAnimLayStill);
        // When the lay-down finishes, the still pose starts looping.
        if (state && state->mode == kAnimStopped && still && still->mode == kAnimStopped)
            still->mode = kAnimLoop;
        // Laying lasts at least 1 s, even with a shorter duration.
        over = over || m_specialElapsed > std::max(m_layDuration, 1.0f);
        if (over && still)
            still->mode = kAnimStopped;
    } else if (state && state->mode == kAnimStopped) {
        over = true;
    }
    // Ending clears the scrape flag, which lets the tail drop.
    if (over) {
        if (state)
            state->mode = kAnimStopped;
        m_special = AnimalTables::kNoAnimation;
        m_scrapePending = 0;
    }
}

// Blinks, the eyes and lips closing in death, eating, drinking and licking.
void CAnimalBodyLanguage::UpdateMorphTargets() {
    auto play = [this](int morph, float seconds) {
        AnimState* s = m_animal.Morph(morph);
        // Only a stopped morph restarts, so a running blink is not reset.
        if (!s || s->mode != kAnimStopped)
            return;
        s->position = 0.0f;
        s->mode = kAnimPlay;
        s->repeats = 0;
        s->weight = 1.0f;
        // The speed spreads the frames over the given seconds: 11 frames over 0.5 s play at 20
        // frames per second. A non-positive length plays at 30.
        s->speed = seconds > 0.0f ? float(std::max(s->frameCount - 1, 1)) / seconds : 30.0f;
    };
    // A blink takes 1 s while alive and 0.55 s at death blend 0.9.
    const float blink = (30.0f - 15.0f * m_wounds.GetDeathBlend()) / 30.0f;
    if (m_animal.Channel(AnimalTables::kBlink) > 0.0f && m_wounds.GetDeathBlend() <= 0.9f) {
        const bool sync = m_animal.Profile().Animation().SyncEyesBlink != 0;
        // A sync channel below -0.7 blinks only the left eye, and one at 0.7 or above only the
        // right. Anything between, or a profile with SyncEyesBlink, blinks both.
        if (sync || m_animal.Channel(AnimalTables::kBlinkSync) < 0.7f)
            play(AnimalTables::kMorphBlinkLeft, blink);
        if (sync || m_animal.Channel(AnimalTables::kBlinkSync) > -0.7f)
            play(AnimalTables::kMorphBlinkRight, blink);
    }
    // Past death blend 0.9 the death morphs are pinned at their last frame with full weight.
    if (m_wounds.GetDeathBlend() > 0.9f)
        for (int m : {AnimalTables::kMorphDieLeft, AnimalTables::kMorphDieRight,
                      AnimalTables::kMorphDieCloseLips})
            if (AnimState* s = m_animal.Morph(m)) {
                s->mode = kAnimStopped;
                s->position = float(std::max(s->frameCount - 1, 0));
                s->weight = 1.0f;
            }
    if (m_special == AnimalTables::kAnimEat)
        play(AnimalTables::kMorphEat, 30.0f * m_animal.InvModelScale() / 30.0f);
    if (m_special == AnimalTables::kAnimDrink)
        play(AnimalTables::kMorphDrink, 30.0f * m_animal.InvModelScale() / 30.0f);
    if (m_animal.Channel(AnimalTables::kLick) > 0.0f)
        play(m_animal.Channel(AnimalTables::kLickDir) > 0.0f ? AnimalTables::kMorphLickLeft
                                                             : AnimalTables::kMorphLickRight,
             1.0f);
    // Stopped morphs drop to weight 0, so a finished blink vanishes. Past 0.9 this is skipped,
    // which keeps the pinned death morphs visible.
    for (int m = 0; m < AnimalTables::kMorphCount; ++m)
        if (AnimState* s = m_animal.Morph(m);
            s && s->mode == kAnimStopped && m_wounds.GetDeathBlend() <= 0.9f)
            s->weight = 0.0f;
}

// Head, spine, tail and ears onto their bones (not on a dedicated server, which
// shows nothing).
void CAnimalBodyLanguage::ShowOnBones() {
    const CAnimalFrame& facts = m_frame;
    C3DObject* object = m_animal.Object();
    if (!object || facts.runMode == 2 || !m_animal.IsShown())
        return;
    CSkeletonController* skeleton = object->GetSkeletonController(0);
    if (!skeleton)
        return;
    const AnimalSkeleton& s = m_animal.Profile().Skeleton();
    // A bone without a factor at its index gets 0 on that axis, so an empty list means the axis
    // never turns.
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
    // The head pitch is negated for the bones, and the neck bend adds to the yaw before the
    // species filters the angles.
    float pitch = -m_headPitch, yaw = m_headYaw + m_neckBend, roll = 0.0f;
    m_animal.FilterHeadAngles(&pitch, &yaw, &roll);
    turn(m_headBones, s.HeadMovePitchFactors, s.HeadMoveYawFactors, s.HeadMoveRollFactors, pitch,
         yaw, roll);
    // The swish is a sine wave at TailRollSpeed cycles per second, with amplitude TailRollAngle
    // scaled by m_tailSwish.
    const float swish =
        std::sin(facts.now * s.TailRollSpeed * 6.2831853f) * s.TailRollAngle * m_tailSwish;
    turn(m_tailBones, s.TailMovePitchFactors, {}, s.TailMoveRollFactors, m_tailRaise, 0.0f, swish);
    turn(m_spineBones, {}, s.SpineMoveYawFactors, {}, 0.0f, m_spineBend, 0.0f);
    mat3 ear;
    // Each ear turns only on the first angle, by its m_earLeft or m_earRight.
    AnglesDegToUVN(m_earLeft, 0.0f, 0.0f, &ear);
    skeleton->SetBoneExtraRotation(m_animal.FindBone(10), ear);
    AnglesDegToUVN(m_earRight, 0.0f, 0.0f, &ear);
    skeleton->SetBoneExtraRotation(m_animal.FindBone(11), ear);
}

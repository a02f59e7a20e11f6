#include "agents/HunterAnimator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "agents/FPSBody.h"
#include "agents/HunterCamera.h"
#include "agents/HunterFootsteps.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterModels.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTaunts.h"
#include "agents/HunterTuning.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "data/GlobalsResource.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "model/3DAnim.h"

namespace {

// Item animations by their place in the item profile's list.
enum ItemAnimation {
    kSit,
    kHold,
    kMove,
    kWalkItem,
    kRunItem,
    kStopItem,
    kAim,
    kShoot,
    kUse,
    kReload,
    kTurnItem
};
enum View { kFP, kFPP, kTP, kTPP };

float AnimatorClamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The prone weight: 0 up to crouched, 1 lying.
float ProneWeight(float blend) {
    return blend > 0.5f ? 2.0f * (blend - 0.5f) : 0.0f;
}

float AnimatorLastFrame(const AnimState& s) {
    return s.frameCount > 1 ? static_cast<float>(s.frameCount - 1) : 0.0f;
}

void Loop(AnimState* s, float weight, float speed) {
    if (!s)
        return;
    s->mode = kAnimLoop;
    s->weight = weight;
    s->speed = speed;
}

void Hold(AnimState* s, float weight, float fraction) {
    if (!s)
        return;
    s->mode = kAnimStopped;
    s->weight = weight;
    s->position = AnimatorClamp01(fraction) * AnimatorLastFrame(*s);
}

// An item animation that follows a common one: the same frame (scaled when the two
// differ in length), held, weighted by the common one.
void Follow(AnimState* s, const AnimState* common, float weight) {
    if (!s || !common)
        return;
    s->mode = kAnimStopped;
    s->speed = common->speed;
    const float ratio =
        common->frameCount > 0 && s->frameCount != common->frameCount
            ? static_cast<float>(s->frameCount) / static_cast<float>(common->frameCount)
            : 1.0f;
    s->position = std::min(common->position * ratio, AnimatorLastFrame(*s));
    s->weight = weight * common->weight;
}

// The item animation at its place in a view's list of places (null: the item has
// no profile, or the controller no such animation).
template <class Slots>
AnimState* At(C3DAnim* anim, const Slots& slots, int animation) {
    return anim ? anim->GetAnimation(slots[static_cast<size_t>(animation)]) : nullptr;
}

// An animation the item's program plays: the given weight while it runs, none
// once it stops (the program's held last frame shows nothing more). Its frame,
// mode and speed stay the program's.
void WhilePlaying(AnimState* s, float weight) {
    if (s)
        s->weight = s->mode != kAnimStopped ? weight : 0.0f;
}

const AnimState* Heavier(const AnimState* a, const AnimState* b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return b->weight > a->weight ? b : a;
}

}  // namespace

static_assert(CItemResource::kAnimationCount == 11, "CHunterAnimator::kItemAnimations");

// Items come and go (and their profiles with them) far less often than frames: the
// few profiles in hand are looked for in a short list (first just after the last
// one found, since every frame asks in the same order), and the list starts over
// when it has grown past what hands ever hold.
CHunterAnimator::Slots CHunterAnimator::FindItemSlots(C3DAnim& anim, const CItemResource& profile,
                                                      int view) {
    const unsigned version = anim.GetTableVersion();
    const auto matches = [&](const ItemSlotsEntry& entry) {
        return entry.profile == &profile && entry.view == view && entry.anim == &anim &&
               entry.version == version;
    };
    if (m_itemSlotsNext < m_itemSlots.size() && matches(m_itemSlots[m_itemSlotsNext]))
        return m_itemSlots[m_itemSlotsNext++].slots;
    for (size_t i = 0; i < m_itemSlots.size(); ++i)
        if (matches(m_itemSlots[i])) {
            m_itemSlotsNext = i + 1;
            return m_itemSlots[i].slots;
        }
    constexpr size_t kMostEntries = 64;
    if (m_itemSlots.size() >= kMostEntries)
        m_itemSlots.clear();
    ItemSlotsEntry entry;
    entry.anim = &anim;
    entry.version = version;
    entry.profile = &profile;
    entry.view = view;
    for (int a = 0; a < kItemAnimations; ++a)
        entry.slots[static_cast<size_t>(a)] =
            anim.FindAnimation(profile.GetAnimationPath(view, a).c_str());
    m_itemSlots.push_back(entry);
    m_itemSlotsNext = m_itemSlots.size();
    return entry.slots;
}

CHunterAnimator::Slots CHunterAnimator::ItemSlots(C3DAnim* anim, const CHunterItem& item,
                                                  int view) {
    const CItemResource* profile = item.GetProfile();
    if (anim && profile)
        return FindItemSlots(*anim, *profile, view);
    Slots none;
    none.fill(-1);
    return none;
}

void CHunterAnimator::Rest(C3DAnim* anim, const CHunterItem& item, int firstView) {
    for (int view = firstView; view < firstView + 2; ++view) {
        const Slots slots = ItemSlots(anim, item, view);
        for (int a = 0; a < CItemResource::kAnimationCount; ++a)
            Hold(At(anim, slots, a), 0.0f, 0.0f);
    }
}

const char* const CHunterAnimator::kPoseBones[kPoseBoneCount] = {
    "Spine1", "Spine2", "Spine3", "Neck", "Head", "R UpperArm", "L UpperArm"};

AnimState* CHunterAnimator::Common(int animation) {
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    if (!anim || animation < 0 || animation >= kCommonCount)
        return nullptr;
    if (anim != m_commonAnim || anim->GetTableVersion() != m_commonVersion) {
        for (int i = 0; i < kCommonCount; ++i)
            m_commonSlots[i] = anim->FindAnimation(CHunterResource::kAnimationFiles[i]);
        m_commonAnim = anim;
        m_commonVersion = anim->GetTableVersion();
    }
    return anim->GetAnimation(m_commonSlots[animation]);
}

float CHunterAnimator::Direction() const {
    CFPSBody* body = m_self.Body();
    if (!body)
        return 1.0f;
    return body->GetInput(kInputBackward) > body->GetInput(kInputForward) ? -1.0f : 1.0f;
}

float CHunterAnimator::FollowSpeed(int stance, int speed, int animation) const {
    CFPSBody* body = m_self.Body();
    const float v = m_tuning.StanceVelocity(stance, speed);
    if (!body || !(v > 0.0f))
        return 0.0f;
    return body->GetSpeed() / v * m_tuning.FPS(animation) * Direction();
}

void CHunterAnimator::ResetTurn() {
    if (CFPSBody* body = m_self.Body()) {
        m_modelYaw = body->GetHeading();
        m_modelPitch = body->GetPitch();
    }
}

void CHunterAnimator::UpdateFirstPerson(float dt) {
    C3DAnim* anim = m_models.GetFirstPersonAnim();
    C3DObject* hands = m_models.GetFirstPersonObject();
    if (!anim || !hands)
        return;
    StepHandItems(anim, true);
    // The holder he drives then poses his arms (the ATV's on its handlebar): its
    // first-person "turn.skl" weighs in again after the items at rest, the
    // holder among them, were held at no weight above.
    if (m_seat.IsInDrivableHolder())
        m_seat.GetHolder()->UpdateRiderPose(0);
    anim->Update(hands, dt, 1, 0, 0);
}

void CHunterAnimator::StepHandItems(C3DAnim* anim, bool firstPerson) {
    const float w = ProneWeight(m_motion.GetStanceBlend());
    CHunterInventory& inventory = m_inventory;
    for (int i = 0; i < inventory.GetHandCount(); ++i) {
        CHunterItem& item = *inventory.GetHandItem(i);
        if (item.IsIdle())
            Rest(anim, item, firstPerson ? kFP : kTP);
        else if (firstPerson)
            StepItemFirstPerson(item, w);
        else
            StepItemThirdPerson(item, w);
    }
}

void CHunterAnimator::StepItemFirstPerson(CHunterItem& item, float w) {
    C3DAnim* anim = m_models.GetFirstPersonAnim();
    const Slots fp = ItemSlots(anim, item, kFP);
    const Slots fpp = ItemSlots(anim, item, kFPP);
    const float u = item.GetUseAmount(), a = item.GetAimAmount();
    const float moveSpeed = m_tuning.FPS(kWalk) * m_motion.GetMoveAmount() * Direction();
    Loop(At(anim, fp, kMove), u, moveSpeed);
    Follow(At(anim, fp, kWalkItem), Common(kWalk), u);
    Follow(At(anim, fp, kRunItem), Common(kRun), u);
    Follow(At(anim, fp, kStopItem), Common(kStop), u);
    if (AnimState* s = At(anim, fp, kStopItem); s && Common(kStop))
        s->mode = Common(kStop)->mode;
    Hold(At(anim, fp, kAim), a, a);
    // The hold is the item's pose in the hands (its last frame the item down out
    // of the view): it carries the item while any of it is up, as the prone
    // hold does lying down. The use animation its program plays shows over it
    // while it runs, as far as the item is in hand and not raised to the eye
    // (a raised item keeps its aim pose); a held last frame shows nothing more.
    if (AnimState* hold = At(anim, fp, kHold)) {
        hold->mode = kAnimStopped;
        hold->weight = u != 0.0f ? 1.0f : 0.0f;
        hold->position = AnimatorClamp01(1.0f - u) * AnimatorLastFrame(*hold);
    }
    if (AnimState* use = At(anim, fp, kUse))
        use->weight = use->mode != kAnimStopped ? u * (1.0f - a) : 0.0f;
    // The shot and the reload show while their program plays them, as far as
    // the item is in hand, aimed or not: a gun is fired at the aim, so its
    // recoil kicks over the aim pose (lying down, as far as the hunter lies).
    for (int played : {kShoot, kReload}) {
        WhilePlaying(At(anim, fp, played), u);
        WhilePlaying(At(anim, fpp, played), u * w);
    }
    Loop(At(anim, fpp, kMove), u * w, moveSpeed);
    Hold(At(anim, fpp, kAim), a * w, a);
    Hold(At(anim, fpp, kHold), (u != 0.0f ? 1.0f : 0.0f) * w, 1.0f - u);
}

bool CHunterAnimator::UpdateThirdPerson(float dt) {
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    C3DObject* model = m_models.GetThirdPersonObject();
    if (!anim || !model)
        return false;
    for (int i = 0; i < kCommonCount; ++i)
        if (!Common(i))
            return false;
    StepCommon(dt);
    StepItemsThirdPerson();
    m_taunts.UpdateTaunt();
    anim->Update(model, dt, 1, 0, 0);
    StepLean(dt);
    const HandAmounts hands = ReadHands();
    StepTurn(dt, hands.aim);
    // The pose is drawn only where the hunter can be seen; what others hear (the
    // footsteps) never waits for that.
    if (m_self.IsVisible() && !UpdatePose(hands))
        return false;
    PlayFootsteps();
    return true;
}

void CHunterAnimator::StepCommon(float dt) {
    const CHunterMotion& motion = m_motion;
    const int stance = motion.GetStance();
    const float blend = motion.GetStanceBlend();
    const float w = ProneWeight(blend);
    const float run = motion.IsRunning() ? 1.0f : -1.0f;
    CFPSBody* body = m_self.Body();
    const bool slow = !body || body->GetSpeed() < m_tuning.PlayStopSpeed();

    AnimState* walk = Common(kWalk);
    Loop(walk, AnimatorClamp01(walk->weight - run * 5.0f * dt),
         FollowSpeed(CHunterTuning::kStand, 0, kWalk));
    AnimState* runState = Common(kRun);
    Loop(runState, AnimatorClamp01(runState->weight + run * 5.0f * dt),
         m_tuning.FPS(kRun) * motion.GetMoveAmount() * Direction());
    Loop(Common(kCrouch), 1.0f - 2.0f * std::fabs(blend - 0.5f),
         FollowSpeed(CHunterTuning::kCrouch, motion.IsRunning(), kCrouch));
    Loop(Common(kCrawl), w, FollowSpeed(CHunterTuning::kProne, motion.IsRunning(), kCrawl));

    AnimState* stop = Common(kStop);
    const bool stopFades = !slow || stance != CHunterTuning::kStand;
    Loop(stop, AnimatorClamp01(stop->weight + (stopFades ? -5.0f : 2.0f) * dt),
         m_tuning.FPS(kStop));
    Loop(Common(kTurn), stop->weight * m_turnBlend, m_tuning.FPS(kTurn));
    AnimState* crouchStop = Common(kCrouchStop);
    const bool crouchStopFades = !slow || stance != CHunterTuning::kCrouch;
    Loop(crouchStop, AnimatorClamp01(crouchStop->weight + (crouchStopFades ? -5.0f : 2.0f) * dt),
         m_tuning.FPS(kCrouchStop));

    const float toCrawl = w <= 0.25f ? 4.0f * w : (w <= 0.75f ? 1.0f : 1.0f - 4.0f * (w - 0.75f));
    Hold(Common(kCrouchToCrawl), toCrawl, w);
}

void CHunterAnimator::StepItemsThirdPerson() {
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    if (m_seat.IsInDrivableHolder()) {
        // The holder poses its rider (the arms on the handlebar, the legs in step).
        m_seat.GetHolder()->UpdateRiderPose(m_camera.GetMode() != CHunterCamera::kFirstPerson);
        return;
    }
    StepHandItems(anim, false);
}

void CHunterAnimator::StepItemThirdPerson(CHunterItem& item, float w) {
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    const Slots tp = ItemSlots(anim, item, kTP);
    const Slots tpp = ItemSlots(anim, item, kTPP);
    const float u = item.GetUseAmount(), a = item.GetAimAmount();
    Loop(At(anim, tp, kMove), u, m_tuning.FPS(kWalk) * m_motion.GetMoveAmount() * Direction());
    Follow(At(anim, tp, kWalkItem), Common(kWalk), u);
    Follow(At(anim, tp, kRunItem), Heavier(Common(kRun), Common(kCrouch)), u);
    Follow(At(anim, tp, kStopItem), Heavier(Common(kStop), Common(kCrouchStop)), u);
    Loop(At(anim, tpp, kMove), u * w,
         FollowSpeed(CHunterTuning::kProne, m_motion.IsRunning(), kCrawl));
    Hold(At(anim, tp, kAim), a, a);
    Hold(At(anim, tpp, kAim), a * w, a);
    Hold(At(anim, tp, kHold), u, u);
    Hold(At(anim, tpp, kHold), u * w, u);
    // The shot, the reload and the use the item's program plays show over the
    // hold and the aim while they run, as far as the item is in hand (lying
    // down, as far as the hunter lies): other players see the hunter shoot,
    // work the bolt, blow the call or raise the binoculars. The aim pose keeps
    // its own weight.
    for (int played : {kShoot, kUse, kReload}) {
        WhilePlaying(At(anim, tp, played), u);
        WhilePlaying(At(anim, tpp, played), u * w);
    }
}

void CHunterAnimator::StepLean(float dt) {
    CFPSBody* body = m_self.Body();
    float target = 0.0f;
    if (body && !m_seat.GetHolder()) {
        const bool left = body->GetInput(kInputLeft) > 0.0f,
                   right = body->GetInput(kInputRight) > 0.0f;
        const bool forward = body->GetInput(kInputForward) > 0.0f;
        const bool backward = body->GetInput(kInputBackward) > 0.0f;
        const float side = right ? 1.0f : (left ? -1.0f : 0.0f);
        if (forward)
            target = 45.0f * side;
        else if (backward)
            target = -45.0f * side;
        else
            target = 75.0f * side;
    }
    const float step = 200.0f * dt;
    m_lean = m_lean < target ? std::min(m_lean + step, target) : std::max(m_lean - step, target);
}

CHunterAnimator::HandAmounts CHunterAnimator::ReadHands() const {
    HandAmounts m;
    CHunterInventory& inventory = m_inventory;
    for (int i = 0; i < inventory.GetHandCount(); ++i) {
        const CHunterItem& item = *inventory.GetHandItem(i);
        const float u = item.GetUseAmount(), a = item.GetAimAmount();
        m.use = std::max(m.use, u);
        m.aim = std::max(m.aim, a);
        if (const CItemResource* p = item.GetProfile()) {
            auto arm = [&](int field) { return u * a * FiniteOr(p->GetFloat(field), 0.0f); };
            m.both += arm(CItemResource::kAdjustWhenAimingBothArmsAmount);
            m.right += arm(CItemResource::kAdjustWhenAimingRightArmAmount);
            m.left += arm(CItemResource::kAdjustWhenAimingLeftArmAmount);
        }
    }
    m.use = AnimatorClamp01(m.use), m.aim = AnimatorClamp01(m.aim);
    m.both = AnimatorClamp01(m.both), m.right = AnimatorClamp01(m.right),
    m.left = AnimatorClamp01(m.left);
    CHunterItem* holder = m_seat.GetHolder();
    if (holder && (holder->GetType(-1) == kItemTripod || holder->GetType(-1) == kItemTreestand))
        m.aim = 1.0f;
    return m;
}

// The model turns after the body: slowly standing, faster moving, at once aiming;
// never more than 89 degrees behind it.
void CHunterAnimator::StepTurn(float dt, float aim) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const float H = body->GetHeading();
    m_modelPitch += (body->GetPitch() - m_modelPitch) * AnimatorClamp01(4.0f * dt + aim);
    const float before = m_modelYaw;
    const float moveAmount = m_motion.GetMoveAmount();
    const float follow = 4.0f * dt * std::sqrt(AnimatorClamp01(moveAmount + 0.1f)) + aim;
    m_modelYaw = WrapValue(LerpAngle(m_modelYaw, H, follow), 360.0f);
    const float diff = AngleDifference(m_modelYaw, H);
    const bool turning = diff > 30.0f || (aim > 0.0f && m_modelYaw != before);
    m_turnBlend =
        turning ? std::min(m_turnBlend + 2.0f * dt, 1.0f) : std::max(m_turnBlend - 4.0f * dt, 0.0f);
    if (diff > 89.0f)
        m_modelYaw = WrapValue(LerpAngle(m_modelYaw, H, (diff - 89.0f) / diff), 360.0f);
}

int CHunterAnimator::UpdatePose(const HandAmounts& m) {
    CFPSBody* body = m_self.Body();
    C3DObject* model = m_models.GetThirdPersonObject();
    CSkeletonController* skeleton = model ? model->GetSkeletonController(0) : nullptr;
    if (!body || !skeleton)
        return 1;
    const float H = body->GetHeading(), P = body->GetPitch(), A = m.aim, U = m.use;
    const float t = m_taunts.GetBlend();
    const float vp = m_camera.GetViewPitchOffset() * (1.0f - t);
    const float vy = m_camera.GetViewYawOffset() * (1.0f - t);
    const float mp = m_modelPitch, my = m_modelYaw;
    const bool vehicle = m_seat.IsInVehicle() != 0;
    const float w = ProneWeight(m_motion.GetStanceBlend());
    float s, h, e, d;
    if (!vehicle) {
        d = WrapValue(H - (vy + my) + 180.0f, 360.0f) - 180.0f;
        const float k =
            (1.0f - m_motion.GetMoveAmount()) * (1.0f - AnimatorClamp01(std::fabs(m_lean) / 37.5f));
        s = (vp + mp) * 0.2f * k;
        h = (P - (vp + mp)) * 0.5f * k;
        e = m_lean * 0.2f;
    } else {
        s = mp * 0.15f;
        d = WrapValue((H - vy) - my + 180.0f, 360.0f) - 180.0f;
        h = (P - mp) * 0.7f;
        e = 0.0f;
    }
    const float half = d * 0.5f, rest = d - half;
    const float lift = (1.0f - A) * 0.3f * U + std::sqrt(1.0f - U);
    const vec3 angles[kPoseBoneCount] = {
        {s * (1.0f - w), -half * 0.25f - e, 0.0f},
        {s * (1.0f - w), -half * 0.25f - e, 0.0f},
        {s * (1.0f - w), -half * 0.25f - e, 0.0f},
        {s * -A, -half * 0.25f - e, 0.0f},
        {h * -A + s, -rest - e, 0.0f},
        {(-A * m.both * m.right + lift) * -s * 3.0f * (1.0f - w), 0.0f, 0.0f},
        {(-A * m.both * m.left + lift) * -s * 3.0f * (1.0f - w), 0.0f, 0.0f},
    };
    // In a vehicle only the neck and the head turn.
    for (int i = vehicle ? 3 : 0; i < (vehicle ? 5 : kPoseBoneCount); ++i) {
        const int bone = skeleton->FindBone(kPoseBones[i]);
        if (bone < 0) {
            if (CLog* log = GetGameLog())
                log->Error("*** Hunter bone not found!!! (%s -> %s)", model->GetName(),
                           kPoseBones[i]);
            return 0;
        }
        mat3 rotation;
        AnglesDegToUVN(FiniteOr(angles[i].x, 0.0f), FiniteOr(angles[i].y, 0.0f), 0.0f, &rotation);
        skeleton->SetBoneExtraRotation(bone, rotation);
    }
    return 1;
}

// The footsteps of the frame: the events of the common animations that fired,
// each by the gait it stands for in the hunter's stance. A hunter a holder
// carries makes none: his feet are on its footrests or in its stirrups, though
// the common animations go on under the pose it gives him.
void CHunterAnimator::PlayFootsteps() {
    CFPSBody* body = m_self.Body();
    C3DAnim* anim = m_models.GetThirdPersonAnim();
    const CGlobalsResource* globals = HunterGlobals();
    if (!body || !anim || !body->IsOnGround() || m_seat.GetHolder())
        return;
    const float slow =
        globals ? globals->GetSoundRadius(CGlobalsResource::kSoundSlowFootstep) : 0.0f;
    const float fast =
        globals ? globals->GetSoundRadius(CGlobalsResource::kSoundFastFootstep) : 0.0f;
    const float radius = slow + m_motion.GetMoveAmount() * (fast - slow);
    const int stance = m_motion.GetStance();
    const int running = m_motion.IsRunning();
    for (const AnimEvent* event : anim->GetFiredEvents()) {
        if (!event->owner || !(event->owner->weight > kFootstepWeight))
            continue;
        const char* gait = nullptr;
        switch (event->value) {
            case kWalk:
                gait = stance == CHunterTuning::kStand && !running ? "Walk" : nullptr;
                break;
            case kRun:
                gait = stance == CHunterTuning::kStand && running ? "Run" : nullptr;
                break;
            case kCrouch:
                gait = stance == CHunterTuning::kCrouch ? "Walk" : nullptr;
                break;
            case kTurn:
                gait = stance == CHunterTuning::kStand ? "Walk" : nullptr;
                break;
            case kCrawl:
                gait = stance == CHunterTuning::kProne ? "Prone" : nullptr;
                break;
            default:
                break;
        }
        if (!gait)
            continue;
        m_footsteps.PlayFootstep(gait, 4, 1, running, radius);
        ++m_footstepCount;
    }
}

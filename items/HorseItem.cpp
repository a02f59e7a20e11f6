// The horse's life, gaits, riding and rider.
#include "items/HorseItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "agents/FPSWalker.h"
#include "agents/HunterAgent.h"
#include "agents/HunterMotion.h"
#include "common/Geometry.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"

namespace {

// The view index used to build the rider's third-person animation paths; Leave and UpdateRiderPose
// look the rider's gaits up in his third-person set with it.
constexpr int kRiderView = 2;  // "TP_"
// The item animations of the rider's gaits ("walk.skl", "run.skl", "stop.skl",
// "turn.skl"), in the order the rider follows them.
constexpr int kRiderGaits[4] = {3, 4, 5, 10};
// Maps the rider's gait order (walk, run, stop, turn) to the horse's Gait enum, whose order is
// walk, run, turn, stop. For example, rider entry 2, animation 5 ("stop.skl"), pairs with kStop,
// which is 3.
constexpr int kHorseGaitOf[4] = {CHorseItem::kWalk, CHorseItem::kRun, CHorseItem::kStop,
                                 CHorseItem::kTurn};

}  // namespace

// One frequency per noise channel, in the same order as m_values. UpdateMoods and UpdateBones show
// what each index drives: 0 to 2 the head, 3 to 7 triggers, 8 the swish side, 9 to 12 the tail
// bones.
const float CHorseItem::kChannelFrequencies[kChannelCount] = {
    0.3f, 0.3f, 0.3f, 0.14f, 0.06f, 0.15f, 0.05f, 0.1f, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f};
// Indexed by the Gait enum, so GetGait(kTurn) finds "turn.skl" and GetGait(kStop) finds
// "stop.skl".
const char* const CHorseItem::kGaitFiles[kGaitCount] = {"walk.skl", "run.skl", "turn.skl",
                                                        "stop.skl"};

CHorseItem::~CHorseItem() {
    CHorseItem::Release();
}

// The tail states belong to the horse's animation. They are nulled first, so UpdateTail and
// UpdateMoods find no tails after a release.
void CHorseItem::Release() {
    m_tails[0] = m_tails[1] = nullptr;
    CVehicleItem::Release();
    m_channels.clear();
}

// A cached lookup. The cache holds file/slot pairs and is valid only for one animation object at
// one table version.
AnimState* CHorseItem::Find(const char* file) const {
    C3DAnim* anim = GetAnimation();
    const CItemResource* p = GetProfile();
    if (!anim || !p)
        return nullptr;
    if (!file)
        return nullptr;
    // A new animation, or a rebuilt table, can move the slots, so every cached pair is dropped.
    if (anim != m_foundIn || anim->GetTableVersion() != m_foundVersion) {
        m_found.clear();
        m_foundIn = anim;
        m_foundVersion = anim->GetTableVersion();
    }
    // Compares each cached name with the file text; a hit skips the path build and the search.
    for (const FoundAnimation& found : m_found)
        if (found.file == file)
            return anim->GetAnimation(found.slot);
    const std::string path = p->GetString(CItemResource::kAnimFolder) + "\\" + file;
    const int slot = anim->FindAnimation(path.c_str());
    // The horse asks for a handful of files; a list that grew past that starts over.
    constexpr size_t kMostFound = 32;
    // The slot is cached whatever FindAnimation returned, so a file that is not found is not
    // searched again until the table changes. The list is cleared whole rather than trimmed.
    if (m_found.size() >= kMostFound)
        m_found.clear();
    m_found.push_back({file, slot});
    return anim->GetAnimation(slot);
}

// Any index outside 0..kGaitCount-1 gives null without a search.
AnimState* CHorseItem::GetGait(int gait) const {
    return gait >= 0 && gait < kGaitCount ? Find(kGaitFiles[gait]) : nullptr;
}

// Only a failed vehicle set-up fails. Missing gaits or tails are logged or skipped, and the horse
// is still made.
int CHorseItem::CreateAnim(CItemResource& profile) {
    if (!CVehicleItem::CreateAnim(profile))
        return 0;
    SetUpChannels();
    RegisterGaitEvents();
    FindTails();
    return 1;
}

// One seed for all the signals: the match's, and the rider's profile apart.
void CHorseItem::SetUpChannels() {
    CItemOwner* owner = GetOwner();
    const CHunterResource* hunter = owner ? owner->GetHunterProfile() : nullptr;
    const uint32_t seed =
        ItemMatchSeed() + static_cast<uint32_t>(hunter ? hunter->GetId() : 0) * 10u;
    const float phase = static_cast<float>(std::fmod(double(seed >> 16) * 0.33, 1000.0));
    m_channels.clear();
    m_channels.resize(kChannelCount);
    const float now = ItemMatchClock();
    for (int i = 0; i < kChannelCount; ++i) {
        CNoiseChannel& channel = m_channels[static_cast<size_t>(i)];
        channel.frequency = kChannelFrequencies[i];
        channel.clampEnabled = 0;
        channel.amplitude = 1.0f;
        channel.phase = phase;
        channel.Seed(static_cast<int32_t>(seed));
        channel.Update(now);
    }
}

// Appends events to each gait found: its footstep frames carry the gait index, its dust frames -1
// and its breath frames -2, the values HandleAnimEvents dispatches on. The events are appended,
// not replaced.
void CHorseItem::RegisterGaitEvents() {
    const CItemResource* p = GetProfile();
    for (int g = 0; p && g < kGaitCount; ++g) {
        AnimState* gait = GetGait(g);
        if (!gait)
            continue;
        auto add = [&](int list, int value) {
            for (int32_t frame : p->GetFrames(list, g))
                gait->events.push_back(AnimEvent{static_cast<float>(frame), value, nullptr});
        };
        add(CItemResource::kFootstepFrames, g);
        add(CItemResource::kDustFXFrames, -1);
        add(CItemResource::kBreathFXFrames, -2);
    }
}

// The tails come in a pair. If one is missing, its path is logged and both are nulled, so
// UpdateTail does nothing. A missing left tail stops the search before the right one is tried.
void CHorseItem::FindTails() {
    for (int side = 0; side < 2; ++side) {
        const char* file = side == 0 ? "tail_l.skl" : "tail_r.skl";
        m_tails[side] = Find(file);
        if (!m_tails[side]) {
            const std::string path =
                (GetProfile() ? GetProfile()->GetString(CItemResource::kAnimFolder) : "") + "\\" +
                file;
            if (CLog* log = ItemLog())
                log->Error("*** Missing animation \"%s\" in \"horse\"!!!", path.c_str());
            m_tails[0] = m_tails[1] = nullptr;
            return;
        }
    }
}

// 0 when the horse is riderless or the rider has no body.
float CHorseItem::RiderSpeed() const {
    CHunterAgent* rider = Rider();
    CFPSBody* body = IsOccupied() && rider ? rider->GetBody() : nullptr;
    return body ? body->GetSpeed() : 0.0f;
}

void CHorseItem::GaitWeights(float speed, float top, float turn, float* stop, float* walk,
                             float* run) {
    const float walkSpeed = top * 0.25f;
    *stop = 1.0f;
    *walk = *run = 0.0f;
    if (top > 0.0f && std::isfinite(speed)) {
        *stop = speed <= walkSpeed ? 1.0f - speed / walkSpeed : 0.0f;
        *walk = *stop > 0.0f ? 1.0f - *stop : 1.0f - (speed - walkSpeed) / (top - walkSpeed);
        *stop = std::clamp(*stop, 0.0f, 1.0f);
        *walk = std::clamp(*walk, 0.0f, 1.0f);
        *run = std::clamp(1.0f - (*walk + *stop), 0.0f, 1.0f);
    }
    // The turn weight takes its share out of the other three. A turn weight of 0.5 halves each of
    // them.
    const float keep = 1.0f - std::clamp(turn, 0.0f, 1.0f);
    *stop *= keep;
    *walk *= keep;
    *run *= keep;
}

// Moods, bones and frame events run only when all four gaits exist.
void CHorseItem::Update() {
    CVehicleItem::Update();
    if (UpdateGaits()) {
        UpdateMoods();
        UpdateBones();
        HandleAnimEvents();
    }
}

// Without a body, the turn weight drops to 0 and the weights stay at stop 1, walk 0, run 0.
bool CHorseItem::UpdateGaits() {
    CHunterAgent* rider = Rider();
    CFPSBody* body = IsOccupied() && rider ? rider->GetBody() : nullptr;
    const float dt = ItemFrameTime(), top = TopSpeed(), walkSpeed = top * 0.25f;
    const float bodySpeed = RiderSpeed();
    const bool backing = body && body->GetInput(kInputBackward) != 0.0f;
    float speed = bodySpeed, stop = 1.0f, walk = 0.0f, run = 0.0f;
    if (!body) {
        m_turnWeight = 0.0f;
    } else {
        // A turn counts only below 15 % of top speed, when the heading moved this frame. The
        // weight moves by dt per update towards 1 when turning and by ten times that towards 0
        // otherwise.
        const bool turning = speed < top * 0.15f && GetHeading() != GetPreviousHeading();
        m_turnWeight =
            ApproachValue(m_turnWeight, turning ? 1.0f : 0.0f, dt * (turning ? 1.0f : 10.0f));
        // Example: with skill 5 at 0.5, a running rider may reach 0.95 times top speed. Walking or
        // backing holds him to walkSpeed.
        const float limit = !rider->Motion().IsRunning() || backing
                                ? walkSpeed
                                : top * (0.8f + 0.3f * rider->Tuning().Skill(5));
        if (CFPSWalker* walker = rider->Walker())
            walker->Params().SpeedLimit = limit;
        // The clamp changes only the speed used for the weights; the playback rates below still
        // use bodySpeed.
        if (backing)
            speed = std::min(speed, limit);
        GaitWeights(speed, top, m_turnWeight, &stop, &walk, &run);
    }
    // Every gait is fetched before any is written, so a missing gait leaves all states as they
    // were.
    AnimState* gaits[kGaitCount];
    for (int g = 0; g < kGaitCount; ++g)
        if (!(gaits[g] = GetGait(g)))
            return false;
    // Backing plays stop, walk and run backwards. Example: top 40 and body speed 5 give a walk
    // rate of 5/10*30 = 15.
    const float back = backing ? -1.0f : 1.0f;
    auto set = [](AnimState* s, float weight, float speedValue) {
        s->mode = kAnimLoop;
        s->weight = weight;
        s->speed = speedValue;
    };
    set(gaits[kTurn], m_turnWeight, 30.0f);
    set(gaits[kStop], stop, 30.0f * back);
    set(gaits[kWalk], walk, walkSpeed > 0.0f ? bodySpeed / walkSpeed * 30.0f * back : 0.0f);
    set(gaits[kRun], run, top > 0.0f ? bodySpeed / top * 30.0f * back : 0.0f);
    UpdateTail(walk, run);
    return true;
}

// A request above 0 starts the left swish, below 0 the right, from frame 0. It is consumed here.
void CHorseItem::UpdateTail(float walk, float run) {
    AnimState*& left = m_tails[0];
    AnimState*& right = m_tails[1];
    if (!left || !right)
        return;
    if (m_tailRequest != 0) {
        AnimState* swish = m_tailRequest > 0 ? left : right;
        swish->mode = kAnimPlay;
        swish->weight = 1.0f;
        swish->speed = 30.0f;
        swish->position = 0.0f;
        m_tailRequest = 0;
    }
    // When both play, the left one sets the fade.
    AnimState* playing =
        left->mode == kAnimPlay ? left : (right->mode == kAnimPlay ? right : nullptr);
    m_tailFade = 1.0f;
    if (playing && playing->frameCount > 0) {
        const float p = playing->position / static_cast<float>(playing->frameCount);
        // The fade drops from 1 to 0 over the first 20 % of the swish, stays 0 to 60 %, then rises
        // back to 1. With 50 frames, position 5 gives 0.5 and position 40 gives 0.5.
        m_tailFade = p < 0.2f ? 1.0f - p / 0.2f : (p <= 0.6f ? 0.0f : (p - 0.6f) / 0.4f);
    }
    // Walk, run, turn and the fade all take from the swish, so it shows fully only at a standstill
    // in mid-swish. A tail that is not playing gets weight 0.
    for (AnimState* swish : {left, right})
        swish->weight = swish->mode == kAnimPlay
                            ? std::clamp(1.0f - walk - run - m_turnWeight - m_tailFade, 0.0f, 1.0f)
                            : 0.0f;
}

// Fails with no rider or when someone already sits.
int CHorseItem::Enter() {
    CHunterAgent* rider = Rider();
    if (!rider || IsOccupied())
        return 0;
    ComeUnderCopiedRider();
    // Saved before ApplyRideLimits and the water and slope values below change the walker, so the
    // values saved are the ones from before the ride.
    SaveRideLimits();
    rider->Seat().SetHolder(this);
    PutBody(vec3(m_position.x, GroundUnder(m_position), m_position.z), GetHeading());
    ApplyRideLimits();
    if (CFPSWalker* walker = rider->Walker()) {
        const CItemResource& p = *GetProfile();
        const float h = rider->Tuning().Skill(5);
        // Blends between the profile's low and high values by skill 5. A low of 2, a high of 6 and
        // a skill of 0.5 give 4. A non-finite end gives 0.
        auto lerp = [&](int low, int high) {
            const float a = p.GetFloat(low), b = p.GetFloat(high);
            return std::isfinite(a) && std::isfinite(b) ? a + h * (b - a) : 0.0f;
        };
        walker->Params().MaxWaterDepth =
            lerp(CItemResource::kMinWaterHeight, CItemResource::kMaxWaterHeight) * kLengthFactor;
        walker->Params().MaxSlope =
            lerp(CItemResource::kMinSlopeAngle, CItemResource::kMaxSlopeAngle);
    }
    SetOccupied(1);
    rider->Seat().SetSeatMode(0, 0.0f);
    m_freeLook = 0.0f;
    rider->Seat().SetRideObject(GetWorldObjectId());
    return 1;
}

// UpdateRiderPose left the rider's gait animations stopped at the horse's weights. Here they go
// back to weight 0 and looping, so none shows after he gets off.
void CHorseItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    const CItemResource* p = GetProfile();
    C3DAnim* set = rider ? rider->Models().GetThirdPersonAnim() : nullptr;
    for (int g = 0; set && p && g < 4; ++g)
        if (AnimState* s =
                set->FindAnimationByName(p->GetAnimationPath(kRiderView, kRiderGaits[g]).c_str())) {
            s->weight = 0.0f;
            s->mode = kAnimLoop;
        }
    CVehicleItem::Leave(near);
}

// The rider sits the horse's gaits: his walk, run, stop and turn take the frame,
// weight and speed of the horse's, and nothing else of his plays.
void CHorseItem::UpdateRiderPose(int thirdPerson) {
    CHunterAgent* rider = Rider();
    const CItemResource* p = GetProfile();
    C3DAnim* set = rider ? rider->Models().GetThirdPersonAnim() : nullptr;
    if (!set || !p)
        return;
    // Every rider state is zeroed first, so only the four gaits can show.
    for (AnimState* state : set->GetStates()) state->weight = 0.0f;
    for (int g = 0; g < 4; ++g) {
        AnimState* mine =
            set->FindAnimationByName(p->GetAnimationPath(kRiderView, kRiderGaits[g]).c_str());
        AnimState* horse = GetGait(kHorseGaitOf[g]);
        // A missing pair ends the pass. Gaits already set keep their values; the rest stay at 0.
        if (!mine || !horse)
            return;
        mine->weight = horse->weight;
        // Capped at the rider's last frame. A horse at frame 45 with a 40-frame rider clip gives
        // 39; an empty clip gives 0.
        mine->position =
            std::min(horse->position, static_cast<float>(std::max(mine->frameCount - 1, 0)));
        mine->speed = horse->speed;
        mine->mode = kAnimStopped;
        if (thirdPerson)
            UpdateWheelsAndHandlebar();
    }
}

// 0 without a rider body. The turn input shrinks as m_load grows, down to half at 0.5 and beyond:
// an m_load of 0.3 keeps 0.7 of the turn.
int CHorseItem::UpdateCamera(float factor) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    if (!body)
        return 0;
    const float turn = SteerAndLook(factor);
    body->SetInput(kInputTurn, (1.0f - std::clamp(m_load, 0.0f, 0.5f)) * turn * factor);
    return 1;
}

/*
 * CHunterAgent is the hunter player as a movable agent, with its behaviour split into parts
 * (motion, stamina, camera, animator, inventory, taunts, footsteps, messages and two screens) that
 * the constructor wires to each other by reference. Init runs a fixed chain of agent, player, body
 * and models, then FinishInit, and stops at the first failure. Each frame Update clears inputs and
 * sounds and refills the inputs, from the controls on the own copy or from the last peer status on
 * a copy. It then steps motion, the walker, camera, items and animation in that order. FillStatus
 * and ApplyStatus pack and unpack the same flag bits, and the animals read sight radius and scent
 * factor from the tuning.
 */
#include "agents/HunterAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/FPSWalker.h"
#include "agents/HunterHost.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "model/3DAnim.h"

// Each part gets references to the agent and to the sibling parts it talks to, so the parts call
// each other directly; the holder screen also takes the timeline that m_messages hands out here.
CHunterAgent::CHunterAgent(CLocalPeer* peer)
    : CMovableAgent(peer),
      m_self(*this),
      m_motion({.self = m_self,
                .tuning = m_tuning,
                .seat = m_seat,
                .controls = m_controls,
                .camera = m_camera,
                .inventory = m_inventory,
                .taunts = m_taunts,
                .player = m_playerRef}),
      m_stamina({.self = m_self, .tuning = m_tuning, .seat = m_seat, .motion = m_motion}),
      m_camera({.self = m_self,
                .tuning = m_tuning,
                .seat = m_seat,
                .models = m_models,
                .controls = m_controls,
                .motion = m_motion,
                .inventory = m_inventory,
                .animator = m_animator}),
      m_animator({.self = m_self,
                  .tuning = m_tuning,
                  .models = m_models,
                  .seat = m_seat,
                  .motion = m_motion,
                  .inventory = m_inventory,
                  .taunts = m_taunts,
                  .footsteps = m_footsteps,
                  .camera = m_camera}),
      m_inventory({.self = m_self,
                   .seat = m_seat,
                   .controls = m_controls,
                   .camera = m_camera,
                   .motion = m_motion,
                   .messages = m_messages,
                   .bag = m_bag}),
      m_taunts({.tuning = m_tuning,
                .models = m_models,
                .motion = m_motion,
                .inventory = m_inventory,
                .messages = m_messages,
                .controls = m_controls}),
      m_footsteps({.self = m_self,
                   .tuning = m_tuning,
                   .seat = m_seat,
                   .models = m_models,
                   .motion = m_motion}),
      m_messages({.self = m_self,
                  .bag = m_bag,
                  .inventory = m_inventory,
                  .taunts = m_taunts,
                  .player = m_playerRef,
                  .holders = m_holderScreen}),
      m_speedScreen({.self = m_self, .tuning = m_tuning, .seat = m_seat, .inventory = m_inventory}),
      m_holderScreen({.self = m_self,
                      .seat = m_seat,
                      .inventory = m_inventory,
                      .speed = m_speedScreen,
                      .timeline = m_messages.Timeline()}) {}

CHunterAgent::~CHunterAgent() {
    // Calls this class's Done by name: items, seat, models and footsteps are released before the
    // movable agent's own teardown.
    CHunterAgent::Done();
}

// Skill 0 of the local hunter's tuning, or 1.0 when there is no host or the local hunter is not a
// CHunterAgent.
float LocalHunterTracking() {
    CHunterHost* host = GetHunterHost();
    const auto* own = host ? dynamic_cast<const CHunterAgent*>(host->GetLocalHunter()) : nullptr;
    return own ? own->Tuning().Skill(0) : 1.0f;
}

// ---- the hunter

const CHunterInitData* CHunterAgent::GetHunterData() const {
    // Null when the agent has no init data or it is of another type.
    return dynamic_cast<const CHunterInitData*>(GetInitData());
}

const char* CHunterAgent::GetPlayerName() const {
    return HunterPlayerName(m_playerRef);
}

const char* CHunterAgent::GetItemName(int itemId) const {
    // An unknown id, or an item without a profile, gives an empty string rather than null, so the
    // result can be printed directly.
    const CHunterItem* item = m_inventory.GetItem(itemId);
    const CItemResource* profile = item ? item->GetProfile() : nullptr;
    return profile ? profile->GetName() : "";
}

// ---- holders and state

uint32_t CHunterAgent::GetMovementFlags() const {
    // Only the four movement bits are reported, and a copy reads them from its last peer status.
    constexpr uint32_t kMovement = kFlagForward | kFlagBackward | kFlagLeft | kFlagRight;
    if (!IsLocal()) {
        const auto* status =
            dynamic_cast<const CHunterStatus*>(const_cast<CHunterAgent*>(this)->GetStatus());
        return status ? status->Flags & kMovement : 0;
    }
    CFPSBody* body = GetBody();
    // On the own copy, left and right come from the pending status bits and not from the body
    // inputs; FillStatus clears those bits, so they show only until the next status is filled.
    uint32_t flags = m_pendingStatusBits & (kFlagLeft | kFlagRight);
    if (body && body->GetInput(kInputForward) != 0.0f)
        flags |= kFlagForward;
    if (body && body->GetInput(kInputBackward) != 0.0f)
        flags |= kFlagBackward;
    return flags;
}

void CHunterAgent::StartScentMasking(float delay, float duration) {
    // Negative or non-finite values become 0. The timer starts full and only falls after the delay
    // has run out; for example, a delay of 2 and a duration of 10 hold the timer at 10 for 2 s,
    // then it falls to 0.
    m_maskDelay = std::max(FiniteOr(delay, 0.0f), 0.0f);
    m_maskDuration = std::max(FiniteOr(duration, 0.0f), 0.0f);
    m_maskTimer = m_maskDuration;
}

// ---- services

void CHunterAgent::SetAllControls(int32_t value) {
    // Only the player's own copy presses its controls; on a copy this does nothing.
    if (IsLocal())
        m_controls.SetAll(value);
}

void CHunterAgent::SetView(const vec3& position, const mat3& frame, float fov) {
    // A non-finite position or axis leaves the previous view as it was, and a non-finite fov falls
    // back to kDefaultFov.
    if (!IsFiniteVector(position) || !IsFiniteVector(frame.u) || !IsFiniteVector(frame.v) ||
        !IsFiniteVector(frame.n))
        return;
    SetViewPosition(position);
    SetViewFrame(frame);
    SetViewFov(FiniteOr(fov, kDefaultFov));
}

int CHunterAgent::IsReady() const {
    // Ready requires a camera view, an intro timer at exactly 0 and motion that is not attached.
    return m_camera.GetMode() != CHunterCamera::kNoView && m_camera.GetIntroTimer() == 0.0f &&
           !m_motion.IsAttached();
}

void CHunterAgent::ReportShot(const CObjectRef& animal) {
    m_messages.PostTarget(EventStatusRecord::kShotReported, animal);
}

int CHunterAgent::IsIdle() const {
    // Idle means no input from forward through right and a current item that is absent or idle;
    // with no body, the inputs are not checked.
    CFPSBody* body = GetBody();
    for (int i = kInputForward; body && i <= kInputRight; ++i)
        if (body->GetInput(i) != 0.0f)
            return 0;
    const CHunterItem* item = m_inventory.GetCurrentItem();
    return item && !item->IsIdle() ? 0 : 1;
}

void CHunterAgent::PlayCallSound(int itemIndex, const vec3& position, float radius) {
    // Call sounds gather over one frame and are cleared at the start of Update. The radius is used
    // as the loudness, with non-finite values giving 0.
    CSoundEvent event;
    event.Sound = itemIndex;
    event.Loudness = FiniteOr(radius, 0.0f);
    event.Position = position;
    event.Time = HunterMatchClock();
    m_callSounds.push_back(event);
}

int CHunterAgent::GetRangeFinderDistance() const {
    // Returns the reading of the first item that has a range finder (a distance of 0 or more) and
    // is at least partly aimed, or -1 when there is none.
    for (const auto& item : m_inventory.GetItems()) {
        const int range = item ? item->GetRangeFinderDistance() : -1;
        if (range >= 0 && item->GetAimAmount() > 0.0f)
            return range;
    }
    return -1;
}

// Hunters, their holders and the animals near the hunter push it away: each by 2 /
// distance per unit of their horizontal offset, while the two radii overlap.
void CHunterAgent::UpdatePushVector() {
    CFPSWalker* walker = Walker();
    CHunterHost* host = GetHunterHost();
    if (!walker || !host)
        return;
    std::vector<CAgent*> agents;
    host->GetAgents(&agents);
    const vec3 me = walker->GetPosition();
    vec3 push;
    // Only the horizontal offset counts, and each overlapping neighbour adds a push of length 2.
    // For example, with me at the origin, the other at (3,0,4) and radii 5+5: distance 5 is within
    // 10, and push += (-3,0,-4)*0.4 = (-1.2,0,-1.6). A distance of 0 pushes nothing, which avoids
    // a division by zero.
    auto pushFrom = [&](const vec3& other, float radius) {
        const vec3 offset(me.x - other.x, 0.0f, me.z - other.z);
        const float distance = Vec3Length(offset);
        if (distance > 0.0f && distance <= walker->GetRadius() + radius)
            push += offset * (2.0f / distance);
    };
    for (CAgent* agent : agents) {
        // The hunter itself and null entries give kind 0, so they are skipped along with every
        // kind other than hunter or animal.
        const int kind = agent && agent != this ? agent->GetType(2) : 0;
        if (kind != kAgentHunter && kind != kAgentAnimal)
            continue;
        // An agent of these kinds that has no body (a stand-in) pushes nothing.
        const auto* movable = dynamic_cast<const CMovableAgent*>(agent);
        if (const CFPSBody* body = movable ? movable->GetBody() : nullptr)
            pushFrom(body->GetPosition(), body->GetRadius());
        const auto* hunter = dynamic_cast<const CHunterAgent*>(agent);
        if (!hunter)
            continue;
        // A hunter's vehicles and blinds push too, but only while nobody occupies them. Their
        // radius is the profile's kRadius scaled by kLengthFactor, and items without a profile are
        // skipped.
        for (const auto& item : hunter->Inventory().GetItems()) {
            const CItemResource* profile = item->GetProfile();
            if ((item->GetType(2) == kItemVehicle || item->GetType(2) == kItemBlind) && profile &&
                !item->IsOccupied())
                pushFrom(item->GetPosition(),
                         FiniteOr(profile->GetFloat(CItemResource::kRadius), 0.0f) *
                             CHunterTuning::kLengthFactor);
        }
    }
    // Set even when zero, so last frame's push does not carry over.
    walker->SetPushVector(push);
}

// ---- life

int CHunterAgent::InitPlayer(const CHunterInitData& data) {
    CHunterHost* host = GetHunterHost();
    // The player reference is stored before any check, so it stays set even when initialization is
    // rejected.
    m_playerRef = data.Player;
    CAgent* player = host ? host->FindAgent(data.Player) : nullptr;
    // The checks run in order: the player agent exists, the host accepts the init data, then the
    // player's root type is Player; the first failure logs and returns 0.
    if (!player) {
        LogGameError(
            "*** Hunter initialized with invalid player agent id (could not find instance)!!!");
        return 0;
    }
    if (!host->IsHunterValid(data)) {
        LogGameError(std::string("*** Hunter initialization was rejected from player \"") +
                     player->GetName() + "\"!!!");
        return 0;
    }
    if (player->GetType(-1) != kAgentPlayer) {
        LogGameError("*** Hunter initialized with invalid player agent id (wrong type)!!!");
        return 0;
    }
    CDatabase* database = host->GetDatabase();
    // The hunter profile is the database's first resource of kind kProfileHunters; without a
    // database, or with a resource of another class, no profile is set and the GetResource check
    // below fails.
    m_tuning.SetProfile(
        database ? dynamic_cast<CHunterResource*>(database->GetFirstOfKind(kProfileHunters))
                 : nullptr);
    if (!GetResource()) {
        LogGameError("*** \"CHunterResource\" not found: hunter profile not loaded!!!");
        return 0;
    }
    return 1;
}

int CHunterAgent::InitBody(const CHunterInitData& data) {
    // The standing walk speed becomes the motion's max speed, which FillBodyParameters hands to
    // the walker as its SpeedLimit; the hunting camera distance is scaled from tuning value 2.
    m_motion.SetMaxSpeed(m_tuning.StanceVelocity(kStand, 1));
    m_camera.Setting(CHunterCamera::kHunting).distance =
        m_tuning.GeneralValue(2) * CHunterTuning::kLengthFactor;
    if (!CMovableAgent::Init(&data, IsLocal())) {
        LogGameError("*** Error while calling \"CMoveableAgent::Init\"!!!");
        return 0;
    }
    if (!CreateBody(kBodyWalker, 1)) {
        LogGameError("*** Error while calling \"CMovableAgent::CreateBody\"!!!");
        return 0;
    }
    // A negative index means the model name is not in the profile.
    if (m_models.FindModel(*GetResource(), data.Model.c_str()) < 0) {
        LogGameError("*** Unknown model \"" + data.Model + "\" when creating a hunter agent!!!");
        return 0;
    }
    SetOwnStatus(std::make_unique<CHunterStatus>());
    // Until its peer's first status comes, a copy stands where it was made: a status
    // of zeros would take it to the middle of the level at its first frame.
    CMovableAgent::FillStatus();
    if (!GetResource()->LoadResources(nullptr)) {
        LogGameError("*** Error while loading hunter model data!!!");
        return 0;
    }
    return 1;
}

int CHunterAgent::InitModels(const CHunterInitData& data) {
    // Out-of-range skin numbers take the nearest valid skin rather than failing.
    const int skin = std::clamp(data.SkinNumber, 0, CHunterResource::kSkinCount - 1);
    // Models come first, then the items made from the init data, then the animations; the chain
    // stops at the first step that fails.
    if (!m_models.CreateObjects(*GetResource(), skin))
        return 0;
    if (!m_inventory.CreateItems(data, *this)) {
        LogGameError(std::string("*** Error while creating items of this hunter!!! (") +
                     GetPlayerName() + ")");
        return 0;
    }
    return m_models.InitAnimations(*GetResource());
}

void CHunterAgent::FinishInit(CHunterInitData& data) {
    m_camera.PlaceFirstPersonObject();
    m_camera.PlaceThirdPersonObject();
    // Skills are clamped in the agent's stored init data before UpdateSkills reads them through
    // GetHunterData.
    data.Skills.ClampSkills();
    if (const CGlobalsResource* globals = HunterGlobals()) {
        m_bag.SetLimits(globals->GetBagLimitAntlered(), globals->GetBagLimitAntlerless());
    }
    CHunterHost* host = GetHunterHost();
    host->OnPlayerEntered(GetPlayerName());
    m_tuning.UpdateSkills(GetHunterData(), m_inventory.GetItems());
    // The hunt intro plays only in single-player runs; while its timer runs, IsReady answers 0.
    if (HunterRunMode() == RunModeSinglePlayer)
        m_camera.StartHuntIntro();
    if (CFPSBody* body = GetBody()) {
        const CGlobalsResource* globals = HunterGlobals();
        // The start sound plays at the body's position, with radius 0 when no globals are loaded.
        PlaySoundAt(CGlobalsResource::kSoundHunterStart, body->GetPosition(),
                    globals ? globals->GetSoundRadius(CGlobalsResource::kSoundHunterStart) : 0.0f);
    }
    m_animator.ResetTurn();
    // The view is set once, so the hunter has a view before its first frame.
    UpdateBody();
}

int CHunterAgent::Init(const CSerializable* initData, int isLocal) {
    // Init data of another type is refused before anything is set up.
    const auto* given = dynamic_cast<const CHunterInitData*>(initData);
    if (!given) {
        LogGameError("*** Error while calling \"CAgent::Init\"!!!");
        return 0;
    }
    // Whether this copy is the player's own is known before the body is made; only
    // its controls press.
    const int made = CAgent::Init(initData, isLocal);
    // The own-copy flag is set on the controls even when CAgent::Init fails. Each later step runs
    // only if the one before it succeeded, and FinishInit works on the stored init data rather
    // than on `given`.
    m_controls.SetOwnCopy(IsLocal() != 0);
    if (!made || !InitPlayer(*given) || !InitBody(*given) || !InitModels(*given))
        return 0;
    FinishInit(*static_cast<CHunterInitData*>(GetInitData()));
    return 1;
}

void CHunterAgent::Done() {
    // Items go first, then the seat is left and models and footsteps are released, and the movable
    // agent's own Done runs last.
    m_inventory.DeleteItems();
    m_seat.Leave();
    m_models.Release();
    m_footsteps.Release();
    CMovableAgent::Done();
}

// ---- the frame

void CHunterAgent::UpdateScentMasking(float dt) {
    // The delay counts down first and may end slightly below 0, a remainder that is not taken off
    // the timer. After that the timer falls to 0 and stays there.
    if (m_maskDelay > 0.0f)
        m_maskDelay -= dt;
    else if (m_maskTimer != 0.0f)
        m_maskTimer = std::max(m_maskTimer - dt, 0.0f);
}

// A copy that follows another peer's hunter enters the vehicle when the status says
// it sits in one, from the frame the flag first comes. Where the match is decided it
// gets on as his own copy does, once his hands are free of a shot (none in use or
// in flight, none of his records held for the pace: their shots would come from the
// seat), for as long as his status still says so; and only on a vehicle within his
// reach.
void CHunterAgent::EnterVehicleOnStatus() {
    const auto* status = dynamic_cast<const CHunterStatus*>(GetStatus());
    // Only a copy of another peer's hunter acts on the vehicle flag of its status.
    const int32_t inVehicle = !IsLocal() && status && (status->Flags & kFlagVehicle) ? 1 : 0;
    // Boarding latches on the frame the flag rises and stays latched while the flag holds. For
    // example, with the flag at 0,1,1,1: boarding starts on frame 2, survives frame 3 if it has to
    // wait, and after it boards, the flag that is still 1 does not start it again.
    m_boardingOnStatus = inVehicle && (m_boardingOnStatus || !m_vehicleFlagBefore);
    m_vehicleFlagBefore = inVehicle;
    if (!m_boardingOnStatus)
        return;
    // Without record screening the copy boards at once. With screening it waits until no shot is
    // in use or held by the pace, and a refusal from the holder screen is logged and ends the
    // attempt just as boarding does.
    if (!m_messages.ScreensRecords()) {
        m_inventory.EnterVehicle(m_inventory.FindVehicleItem());
    } else if (m_inventory.HandsFreeOfShots() && m_messages.Pace().GetHeldCount() == 0) {
        if (const char* why = m_holderScreen.VehicleRefusal())
            m_messages.LogRefusal(why);
        else
            m_inventory.EnterVehicle(m_inventory.FindVehicleItem());
    } else {
        return;  // his shot first
    }
    m_boardingOnStatus = false;
}

int CHunterAgent::RidesVehicle() const {
    // A copy counts as riding only while its last status still carried the vehicle flag; the own
    // copy goes by its seat alone.
    return m_seat.IsInVehicle() && (IsLocal() || m_vehicleFlagBefore) ? 1 : 0;
}

void CHunterAgent::Update() {
    CFPSBody* body = GetBody();
    CHunterHost* host = GetHunterHost();
    // Without a body or a profile, nothing in the frame runs.
    if (!body || !GetResource())
        return;
    const float dt = HunterFrameTime();
    // On the own copy the view offsets are reset each frame unless a taunt drives them; copies
    // take them from the status.
    if (IsLocal() && !m_taunts.IsRunning())
        m_camera.SetViewOffsets(0.0f, 0.0f);
    UpdateScentMasking(dt);
    EmittedSounds().clear();
    m_callSounds.clear();
    // Inputs are cleared here and then rebuilt, from the controls on the own copy or by
    // ApplyStatus on a copy, so last frame's keys never leak into this frame.
    body->ClearInputs();
    if (IsLocal() && host) {
        m_controls.Sample(*host);
        m_inventory.StepFade(dt);
        m_motion.HandleInput();
        m_stamina.Step(dt);
    }
    m_tuning.UpdateSkills(GetHunterData(), m_inventory.GetItems());
    if (!IsLocal())
        ApplyStatus();
    EnterVehicleOnStatus();
    m_motion.StepStanceBlend(dt);
    m_motion.StepSpeed(dt);
    if (CFPSWalker* walker = Walker(); walker && !m_seat.IsInVehicle()) {
        const float blend = m_motion.GetStanceBlend();
        // The pitch limit is 70 degrees up to a stance blend of 0.5, then falls linearly to 15 at
        // a blend of 1; for example, a blend of 0.75 gives 70 - 55*2*0.25 = 42.5. In a vehicle the
        // limits are left alone.
        const float f = blend > 0.5f ? 70.0f - 55.0f * 2.0f * (blend - 0.5f) : 70.0f;
        walker->Params().MinPitch = -f;
        walker->Params().MaxPitch = f;
        walker->Params().MaxWaterDepth = m_tuning.MaxWaterDepth(m_motion.GetStance());
    }
    // Ground contact is noted before the step, so the camera can compare it with the state after
    // the step.
    m_camera.SetWasOnGround(body->IsOnGround());
    UpdateMovement();
    // While motion is attached, the body does not drive the view.
    if (!m_motion.IsAttached())
        UpdateBody();
    m_camera.StepStoppedBlend(dt);
    UpdateVisibility();
    if (IsLocal())
        m_inventory.ScanActions(0);
    m_inventory.StepItems();
    m_animator.UpdateFirstPerson(dt);
    m_animator.UpdateThirdPerson(dt);
    m_camera.PlaceFirstPersonObject();
    m_camera.PlaceThirdPersonObject();
    // Only a visible hunter splashes in water.
    if (IsVisible())
        SplashInWater(0, 0, nullptr);
    TraceMovement();
    TraceHands();
}

void CHunterAgent::HandleMessages() {
    m_messages.HandleAll();
    // Run after the messages, which may have moved the body.
    KeepWithinReach();
}

void CHunterAgent::KeepWithinReach() {
    CFPSBody* body = GetBody();
    CHunterHost* host = GetHunterHost();
    // Only the own copy, or any copy on the authority host, pulls a hunter back inside the walls.
    if (!body || !(IsLocal() || (host && host->IsAuthority())))
        return;
    const vec3 at = body->GetPosition();
    if (!CanBeAt(at))
        body->SetPosition(HoldWithinWalls(at, kReachBeyondWalls));
}

// The movement step: on the own copy, while it moves, the push of those near it; then
// the walker's step, and what the motion makes of it.
void CHunterAgent::UpdateMovement() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    if (CFPSWalker* walker = IsLocal() ? Walker() : nullptr) {
        // The push is computed only on the own copy and only while it moves by more than 0.001;
        // otherwise it is cleared, so a standing hunter does not drift.
        if (m_motion.GetMoveAmount() <= 0.001f)
            walker->SetPushVector(vec3());
        else
            UpdatePushVector();
    }
    // The position before the step lets the motion see how far the walker moved.
    const vec3 before = body->GetPosition();
    CMovableAgent::UpdateMovement();
    m_motion.AfterStep(before);
}

void CHunterAgent::UpdateBody() {
    // The view is set only when the camera's Update returns non-zero.
    if (m_camera.Update())
        SetView(m_camera.GetViewPosition(), m_camera.GetViewFrame(), m_camera.GetViewFov());
}

void CHunterAgent::FillBodyParameters(CFPSBody* body) {
    // Only walker bodies get the hunter's values; any other body goes straight to the movable
    // agent's parameters.
    if (CFPSWalker* walker =
            body && body->GetKind() == kBodyWalker ? static_cast<CFPSWalker*>(body) : nullptr) {
        CFPSWalkerParams& p = walker->Params();
        p.MinPitch = -70.0f;
        p.MaxPitch = 70.0f;
        p.Radius = 5.0f;
        // Eye height is the standing one, while the water depth limit follows the current stance;
        // Update refreshes the water depth and pitch limits each frame.
        p.HeightOffset = m_tuning.EyeHeight(kStand);
        p.CeilingGap = 1.2f;
        p.StepHeight = 8.0f;
        p.SpeedLimit = m_motion.GetMaxSpeed();
        p.Acceleration = m_tuning.Acceleration();
        p.Friction = m_tuning.Friction();
        p.WaterBlocks = 1;
        p.MaxWaterDepth = m_tuning.MaxWaterDepth(m_motion.GetStance());
    }
    CMovableAgent::FillBodyParameters(body);
}

// ---- status and creation data

void CHunterAgent::FillStatus() {
    // The movable agent's part of the status is filled first, then the hunter's flags on top of
    // it.
    CMovableAgent::FillStatus();
    auto* status = dynamic_cast<CHunterStatus*>(GetStatus());
    CFPSBody* body = GetBody();
    if (!status || !body)
        return;
    status->Pitch = body->GetPitch();
    uint32_t flags = 0;
    flags |= body->GetInput(kInputForward) != 0.0f ? kFlagForward : 0;
    flags |= body->GetInput(kInputBackward) != 0.0f ? kFlagBackward : 0;
    // In a holder, turning is not sent as left or right.
    if (!m_seat.GetHolder()) {
        flags |= body->GetInput(kInputLeft) != 0.0f ? kFlagLeft : 0;
        flags |= body->GetInput(kInputRight) != 0.0f ? kFlagRight : 0;
    }
    flags |= m_motion.IsRunning() ? kFlagRunning : 0;
    flags |= m_motion.GetStance() == kCrouch ? kFlagCrouched : 0;
    flags |= m_motion.GetStance() == kProne ? kFlagProne : 0;
    flags |= m_seat.GetHoldFlag() ? kFlagHold : 0;
    if (CHunterItem* item = m_inventory.GetCurrentItem();
        item && (item->IsAimingIn() || item->IsFullyAimed()))
        flags |= kFlagAiming;
    // A holder is either a vehicle or, for any other kind, a place of concealment.
    if (const CHunterItem* holder = m_seat.GetHolder())
        flags |= holder->GetType(2) == kItemVehicle ? kFlagVehicle : kFlagConcealed;
    // Pending bits go out with this status and are then cleared, so each one is sent only once.
    flags |= m_pendingStatusBits;
    m_pendingStatusBits = 0;
    status->Flags = flags;
    status->ViewYawOffset = m_camera.GetViewYawOffset();
    status->ViewPitchOffset = m_camera.GetViewPitchOffset();
    status->CurrentItem = m_inventory.GetCurrentIndex();
}

void CHunterAgent::ApplyStatus() {
    // The mirror of FillStatus: inputs are rebuilt as 0 or 1 from the flags, and left and right
    // are applied only outside a holder.
    CMovableAgent::ApplyStatus();
    const auto* status = dynamic_cast<const CHunterStatus*>(GetStatus());
    CFPSBody* body = GetBody();
    if (!status || !body)
        return;
    body->SetPitch(status->Pitch);
    body->ClearInputs();
    const uint32_t flags = status->Flags;
    body->SetInput(kInputForward, flags & kFlagForward ? 1.0f : 0.0f);
    body->SetInput(kInputBackward, flags & kFlagBackward ? 1.0f : 0.0f);
    if (!m_seat.GetHolder()) {
        body->SetInput(kInputLeft, flags & kFlagLeft ? 1.0f : 0.0f);
        body->SetInput(kInputRight, flags & kFlagRight ? 1.0f : 0.0f);
    }
    m_motion.SetRunning(flags & kFlagRunning ? 1 : 0);
    // When both bits are set, prone wins over crouched.
    m_motion.SetStance(flags & kFlagProne ? kProne : (flags & kFlagCrouched ? kCrouch : kStand));
    m_seat.SetHoldFlag(flags & kFlagHold);
    // An index that names no hand item (from a damaged or hostile status) is left out.
    m_inventory.SetCurrentIndex(status->CurrentItem);
    m_camera.SetViewOffsets(status->ViewYawOffset, status->ViewPitchOffset);
    // The held item's aim follows the aiming flag.
    ApplyItemStatus(flags);
}

bool CHunterAgent::CanBeAt(const vec3& position) const {
    return IsWithinWalls(position, kReachBeyondWalls);
}

void CHunterAgent::HoldPeerStatus(CAgentStatus& status, const CTransmissionStamp& sent) {
    auto* hunter = dynamic_cast<CHunterStatus*>(&status);
    // Statuses of another type are not held.
    if (!hunter)
        return;
    const uint32_t flags = hunter->Flags;
    CHunterSpeedScreen::Gait gait;
    // The gait comes from the status flags, and riding counts only when the holder screen lets
    // this hunter ride.
    gait.stance = flags & kFlagProne ? kProne : (flags & kFlagCrouched ? kCrouch : kStand);
    gait.running = (flags & kFlagRunning) != 0;
    gait.riding = (flags & kFlagVehicle) && m_holderScreen.MayRide();
    // Each held part is logged as its own refusal: velocity and move.
    const int held = m_speedScreen.Hold(*hunter, gait, sent, AgentGameTime());
    if (held & CHunterSpeedScreen::kHeldVelocity)
        m_messages.LogRefusal(CHunterSpeedScreen::kFastVelocity);
    if (held & CHunterSpeedScreen::kHeldMove)
        m_messages.LogRefusal(CHunterSpeedScreen::kFastMove);
    // The fastest he may have gone since: in this gait, or up and running.
    CHunterSpeedScreen::Gait running;
    running.stance = kStand;
    running.running = true;
    m_messages.TakeReport(
        *hunter, sent, std::max(m_speedScreen.TopSpeed(gait), m_speedScreen.TopSpeed(running)));
}

uint32_t CHunterAgent::PeerStatusWaitsFor(const CTransmissionStamp& sent) const {
    return m_messages.StatusWaitsFor(sent);
}

bool CHunterAgent::PeerStatusNeedsAFrame(const CAgentStatus& status) const {
    const auto* hunter = dynamic_cast<const CHunterStatus*>(&status);
    // A status whose vehicle flag differs from the one last seen needs a frame of its own, so that
    // EnterVehicleOnStatus sees the change.
    return hunter && ((hunter->Flags & kFlagVehicle) ? 1 : 0) != m_vehicleFlagBefore;
}

int CHunterAgent::IsEventForPeer(const CPeerView* peer, const CAgentEvent& event) const {
    // An event the messages withhold goes to no peer, whatever the movable agent would decide.
    return m_messages.IsWithheld(event) ? 0 : CMovableAgent::IsEventForPeer(peer, event);
}

void CHunterAgent::ApplyItemStatus(uint32_t flags) {
    CHunterItem* item = m_inventory.GetCurrentItem();
    // Nothing changes while the item is in use or when there is none.
    if (!item || item->IsInUse())
        return;
    // Until the use ramp is full, only an item that aims while holding and is not idle takes the
    // aim from the status.
    if (!item->IsUseRampFull()) {
        const CItemResource* profile = item->GetProfile();
        if (item->IsIdle() || !(profile && profile->GetBool(CItemResource::kAimWhileHolding)))
            return;
    }
    // Aiming out needs the flag cleared; aiming in needs it set and the item not yet fully aimed.
    // Items without aim time are left as they are.
    if (!(flags & kFlagAiming) && item->HasAimTime())
        item->AimOut();
    else if ((flags & kFlagAiming) && item->HasAimTime() && !item->IsFullyAimed())
        item->AimIn();
}

CSerializable* CHunterAgent::FillInitData() {
    CMovableAgent::FillInitData();
    auto* data = dynamic_cast<CHunterInitData*>(GetInitData());
    if (!data)
        return GetInitData();
    // The bag infraction travels with the init data.
    data->Infraction = m_bag.GetInfraction();
    // One record per item that has a state, in the items' order (an item without one
    // has nothing to carry, and a record without a state cannot travel).
    const bool fresh = data->ItemStates.empty();
    size_t next = 0;
    for (const auto& item : m_inventory.GetItems()) {
        const int type = item->GetType(-1);
        if (fresh) {
            CItemStateEntry entry(type, CreateItemStateRecord(type));
            if (!entry.State)
                continue;
            item->WriteState(*entry.State);
            data->ItemStates.push_back(std::move(entry));
        } else if (next < data->ItemStates.size() && data->ItemStates[next].Type == type) {
            if (data->ItemStates[next].State)
                item->WriteState(*data->ItemStates[next].State);
            ++next;
        }
    }
    return data;
}

// ---- what the animals ask

float CHunterAgent::GetSightRadius() const {
    CFPSBody* body = GetBody();
    // Without a profile or a body, animals see this hunter from distance 0.
    if (!GetResource() || !body)
        return 0.0f;
    // Moving means a speed of at least PlayStopSpeed.
    const bool moving = body->GetSpeed() >= m_tuning.PlayStopSpeed();
    auto radius = [&](int kind, int stance) {
        return FiniteOr(GetResource()->GetSightRadius(kind, stance), 0.0f);
    };
    // In a vehicle the standing radius is used (kind 0 when moving, 2 when still), with no skill
    // reduction.
    if (m_seat.IsInVehicle())
        return radius(moving ? 0 : 2, kStand);
    const int stance = m_motion.GetStance();
    // Radius kind 0 is for running, 1 for walking and 2 for standing still, each at the current
    // stance.
    const float r = moving ? radius(m_motion.IsRunning() ? 0 : 1, stance) : radius(2, stance);
    // Skill 1 shrinks the radius; for example, a radius of 100 with skill 0.5 and skill tuning 0.4
    // gives 100 * (1 - 0.2) = 80.
    return r * (1.0f - m_tuning.Skill(1) * m_tuning.SkillTuning(6));
}

float CHunterAgent::GetScentFactor() const {
    if (m_seat.IsInVehicle())
        return 1.0f;
    // A fresh mask, with the timer equal to the duration, gives m = 1 - skill tuning 11, and m
    // rises back to 1 as the timer runs out; with no duration set, m is 1.
    const float m = m_maskDuration > 0.0f
                        ? 1.0f - (m_maskTimer / m_maskDuration) * m_tuning.SkillTuning(11)
                        : 1.0f;
    // This equals m * (1 - skill1 * tuning8); for example, m 0.5, skill 0.5 and tuning 0.4 give
    // 0.5 * 0.8 = 0.4.
    return m + m_tuning.Skill(1) * ((1.0f - m_tuning.SkillTuning(8)) * m - m);
}

/*
 * Turns the hunter's controls into inputs on its FPS body and keeps its stance state: m_stance is
 * the chosen stance, and m_blend (0 stand, 0.5 crouch, 1 prone) follows it over time. HandleInput
 * maps the controls or hands them to a drivable holder, while StepStanceBlend and StepSpeed move
 * the blend and the walker's speed limit. AfterStep, given the position from before the physics
 * step, undoes climbs of too-steep ground, reports contacts and sets m_moveAmount.
 */
#include "agents/HunterMotion.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/FPSPhysics.h"
#include "agents/FPSWalker.h"
#include "agents/HunterCamera.h"
#include "agents/HunterControls.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTaunts.h"
#include "agents/HunterTuning.h"
#include "agents/RideInLookAhead.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "data/HunterResource.h"
#include "engine/gfx/Grfx.h"
#include "engine/world/Level.h"

namespace {

// The round-trip time above which a client's hunter waits for the network.
constexpr int32_t kLagMilliseconds = 3000;
// The hunt intro pushes the hunter forward while its timer is above this (inside a
// holder: the larger value).
constexpr float kIntroWalkTimer = 50.0f;
constexpr float kIntroHolderWalkTimer = 80.0f;
// How close to a world wall counts as the end of the hunting area.
constexpr float kWorldEdgeGap = 0.5f;

// Height over width of the screen the mouse moves over; a headless copy has no
// screen and takes the shape of the default view.
float ScreenAspect() {
    int width = 0, height = 0, depth = 0;
    CGrfx* grfx = GetGameGrfx();
    if (grfx && grfx->GetVideoMode(&width, &height, &depth) && width > 0 && height > 0)
        return static_cast<float>(height) / static_cast<float>(width);
    // 0.75 is used when there is no graphics object, the query fails or a side is zero; 1920x1080
    // gives 0.5625.
    return 0.75f;
}

CLevel* LevelObject() {
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    return level ? level->GetLevelObject() : nullptr;
}

}  // namespace

void CHunterMotion::SetStanceAndBlend(int stance, float blend) {
    if (stance < CHunterTuning::kStand || stance > CHunterTuning::kProne)
        return;
    m_stance = stance;
    // A non-finite blend becomes 0 before being clamped to 0..1; an out-of-range stance drops the
    // whole call, blend included.
    m_blend = std::clamp(FiniteOr(blend, 0.0f), 0.0f, 1.0f);
}

void CHunterMotion::SetMaxSpeed(float speed) {
    m_maxSpeed = FiniteOr(speed, 0.0f);
    // The inverse is cached for AfterStep. A zero or negative speed gives 0, so the move amount
    // then stays 0.
    m_invMaxSpeed = m_maxSpeed > 0.0f ? 1.0f / m_maxSpeed : 0.0f;
}

bool CHunterMotion::IsLagging() const {
    CHunterHost* host = GetHunterHost();
    const int mode = HunterRunMode();
    // Without a host, the hunter never lags. Only clients check the ping, while clients and hosts
    // both wait through a non-zero match countdown.
    if (!host)
        return false;
    if (mode == RunModeClient && host->GetPing() > kLagMilliseconds)
        return true;
    return (mode == RunModeClient || mode == RunModeHost) && host->GetMatchCountdown() != 0.0f;
}

float CHunterMotion::WaterDepth() const {
    const CFPSBody* body = m_self.Body();
    return body ? WaterDepthAt(body->GetPosition()) : 0.0f;
}

float CHunterMotion::WaterDepthAt(const vec3& p) const {
    CLevel* level = LevelObject();
    if (!level)
        return 0.0f;
    if (!std::isfinite(p.x) || !std::isfinite(p.z))
        return 0.0f;
    // Depth is the first height query minus the second at the same spot, never below 0; non-finite
    // x or z, or no level, give 0.
    const float depth =
        level->GetTerrainHeight(p.x, p.z, 1) - level->GetTerrainHeight(p.x, p.z, 0);
    return depth > 0.0f ? depth : 0.0f;
}

// On foot the intro walks him on regardless; a vehicle is driven on only while
// its way is clear (agents/RideInLookAhead.h).
bool CHunterMotion::RideInDrivesOn() const {
    const CFPSWalker* walker = m_self.Walker();
    if (!walker || !m_seat.IsInDrivableHolder())
        return true;
    CAgentContext* context = GetAgentContext();
    return RideInWayIsClear(*walker, context ? context->GetPhysics() : nullptr);
}

void CHunterMotion::HandleInput() {
    CFPSBody* body = m_self.Body();
    CHunterHost* host = GetHunterHost();
    if (!body || !host)
        return;
    const bool lagging = IsLagging();
    const CHunterCamera& view = m_camera;
    // While the intro timer runs, only the forward push is set, and chat, stance and look are
    // skipped. The push stops once the timer falls to the threshold.
    if (view.GetIntroTimer() != 0.0f) {
        const float walk = m_seat.GetHolder() ? kIntroHolderWalkTimer : kIntroWalkTimer;
        if (view.GetIntroTimer() > walk && RideInDrivesOn())
            body->SetInput(kInputForward, 1.0f);
        return;
    }
    if (IsAttached())
        return;
    if (m_controls.Pressed(kControlSendMessage))
        host->OnChatInputRequested(m_player);
    // Lagging still allows chat and looking, but stance, movement, vertical input and item input
    // wait.
    if (!lagging)
        StanceInput();
    CHunterItem* holder = m_seat.GetHolder();
    const bool drivable = holder && holder->IsDrivable();
    if (!m_taunts.IsRunning()) {
        const float fov = m_self.ViewFov() / CHunterItem::kDefaultFov;
        // s grows with the square of the zoom: a fov ratio of 1 gives 1, and a ratio of 0.5 gives
        // 0.5 × 0.75 = 0.375, so zoomed views turn slower.
        const float s = fov * (fov * 0.5f + 0.5f);
        if (drivable)
            holder->UpdateCamera(s);
        else
            MapLookInputs(m_tuning.GeneralValue(10), m_tuning.GeneralValue(11), s);
        if (!lagging) {
            if (drivable)
                holder->UpdateDriveInput(1.0f);
            else
                MapMoveInputs(1.0f);
            MapVerticalInputs(1.0f);
            m_inventory.ItemInput();
        }
    }
    CHunterItem* item = m_inventory.GetCurrentItem();
    // Movement is zeroed while going prone, or when fully prone with an item in use; looking is
    // kept.
    if (IsChangingToProne() || (m_blend == 1.0f && item && item->IsInUse()))
        for (int i = kInputForward; i <= kInputRight; ++i) body->SetInput(i, 0.0f);
    if (!holder) {
        // Blend 0 gives 1.75, 0.5 gives 1 and 1 gives 0.25, so standing turns fastest and prone
        // slowest; holders keep their own camera scale.
        const float factor = (1.0f - 2.0f * (m_blend - 0.5f)) * 0.75f + 0.25f;
        body->SetInput(kInputPitch, body->GetInput(kInputPitch) * factor);
        body->SetInput(kInputTurn, body->GetInput(kInputTurn) * factor);
    }
}

void CHunterMotion::StanceInput() {
    if (m_controls.Pressed(kControlWalkRun))
        m_running = m_running ? 0 : 1;
    if (IsChangingToProne() || m_seat.GetHolder())
        return;
    CHunterItem* item = m_inventory.GetCurrentItem();
    const bool inUse = item && item->IsInUse();
    // Each press lowers the stance by one, capped at prone, and only if the new stance allows the
    // current water depth: with water 0.8 deep and a crouch limit of 0.6, the hunter stays
    // standing. An item in use blocks going from crouch to prone.
    if (m_controls.Pressed(kControlCrouchProne) && !(inUse && m_stance == CHunterTuning::kCrouch)) {
        const int32_t candidate = std::min<int32_t>(m_stance + 1, CHunterTuning::kProne);
        if (m_tuning.MaxWaterDepth(candidate) >= WaterDepth())
            m_stance = candidate;
    }
    // An item in use while prone blocks standing up.
    if (inUse && m_stance == CHunterTuning::kProne)
        return;
    if (m_controls.Pressed(kControlStandUp))
        m_stance = std::max<int32_t>(m_stance - 1, CHunterTuning::kStand);
}

void CHunterMotion::MapMoveInputs(float s) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const CHunterControls& c = m_controls;
    const bool strafe = c.Held(kControlStrafe);
    body->SetInput(kInputForward, float(c.Value(kControlMoveForward)) * s);
    body->SetInput(kInputBackward, float(c.Value(kControlMoveBackward)) * s);
    // With strafe held, the turn keys add to sideways movement, and MapLookInputs then ignores
    // them for turning.
    const int32_t left = c.Value(kControlMoveLeft) + (strafe ? c.Value(kControlTurnLeft) : 0);
    const int32_t right = c.Value(kControlMoveRight) + (strafe ? c.Value(kControlTurnRight) : 0);
    body->SetInput(kInputLeft, float(left) * s);
    body->SetInput(kInputRight, float(right) * s);
}

void CHunterMotion::MapVerticalInputs(float s) {
    CFPSBody* body = m_self.Body();
    CHunterHost* host = GetHunterHost();
    if (!body || !host)
        return;
    const CHunterControls& c = m_controls;
    const bool strafe = c.Held(kControlStrafe);
    // Rise comes from the host's input plus the stand-up control; with strafe held, the look keys
    // add to up and down as well.
    int32_t up = host->GetInputValue(kInputRise) + c.Value(kControlStandUp);
    int32_t down = c.Value(kControlCrouchProne);
    if (strafe) {
        up += c.Value(kControlLookUp);
        down += c.Value(kControlLookDown);
    }
    body->SetInput(kInputUp, float(up) * s);
    body->SetInput(kInputDown, float(down) * s);
}

void CHunterMotion::MapLookInputs(float pitchStrength, float yawStrength, float s) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const CHunterControls& c = m_controls;
    const float dt = HunterFrameTime();
    const bool strafe = c.Held(kControlStrafe);
    const bool looking = c.Held(kControlLookUp) || c.Held(kControlLookDown) ||
                         c.Held(kControlTurnLeft) || c.Held(kControlTurnRight);
    const bool sideways = c.Held(kControlMoveLeft) || c.Held(kControlMoveRight);
    float ramp = 0.0f;
    // While a look or turn key is held, or a sideways key without strafe, the keyboard ramp builds
    // at 4 per second up to 1 (a quarter second). Otherwise it drops straight to 0. It scales only
    // the key part, not the mouse.
    if (looking || (!strafe && sideways))
        ramp = std::min(m_self.TurnRamp() + dt * 4.0f, 1.0f);
    m_self.SetTurnRamp(ramp);
    const float m = float(c.Value(kControlMouseSpeed)) / 400.0f + 0.01f;
    const bool mouse = c.Held(kControlUseMouse);

    float yaw = 0.0f;
    if (!strafe && c.Held(kControlTurnRight))
        yaw += yawStrength;
    if (!strafe && c.Held(kControlTurnLeft))
        yaw -= yawStrength;
    // Scaling by dt × 30 gives the full strength per frame at 30 frames a second and keeps the
    // rate per second the same at other frame rates.
    yaw *= dt * 30.0f;
    const float mouseYaw = mouse ? float(c.MouseX()) * m : 0.0f;
    body->SetInput(kInputTurn, (yaw * ramp + mouseYaw) * s);

    float pitch = 0.0f;
    if (c.Held(kControlLookDown))
        pitch += pitchStrength;
    if (c.Held(kControlLookUp))
        pitch -= pitchStrength;
    pitch *= dt * 30.0f;
    float mousePitch = mouse ? float(c.MouseY()) * m * ScreenAspect() : 0.0f;
    if (c.Held(kControlInvertMouse))
        mousePitch = -mousePitch;
    // The walker's pitch grows upwards: looking down and a mouse moved down (its
    // screen y grows downwards) lower it.
    body->SetInput(kInputPitch, -(pitch * ramp + mousePitch) * s);
}

void CHunterMotion::StepStanceBlend(float dt) {
    // The blend moves toward 0, 0.5 or 1 for stand, crouch and prone. It moves at 2 per second
    // below 0.5 and at 0.5 per second from 0.5 up, so standing to crouched takes about 0.25 s and
    // crouched to prone 1 s.
    switch (m_stance) {
        case CHunterTuning::kCrouch:
            if (m_blend > 0.5f)
                m_blend = std::max(m_blend - 0.5f * dt, 0.5f);
            else
                m_blend = std::min(m_blend + 2.0f * dt, 0.5f);
            break;
        case CHunterTuning::kProne:
            m_blend = std::min(m_blend + (m_blend >= 0.5f ? 0.5f : 2.0f) * dt, 1.0f);
            break;
        default:
            m_blend = std::max(m_blend - (m_blend >= 0.5f ? 0.5f : 2.0f) * dt, 0.0f);
            break;
    }
}

void CHunterMotion::StepSpeed(float dt) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    // The drive input is set even inside a holder; the stance speed and speed limit are left alone
    // there.
    body->SetInput(kInputDrive, 1.0f);
    const float v = m_tuning.StanceVelocity(m_stance, m_running);
    if (m_seat.GetHolder())
        return;
    const float boost = m_tuning.SpeedBoost();
    // On foot, the max speed is the standing run speed times the boost, while the limit eases
    // toward the stance speed by at most 4 × dt per call.
    SetMaxSpeed(m_tuning.StanceVelocity(CHunterTuning::kStand, 1) * boost);
    if (CFPSWalker* walker = m_self.Walker())
        walker->Params().SpeedLimit =
            ApproachValue(walker->Params().SpeedLimit, v * boost, 4.0f * dt);
}

void CHunterMotion::AfterStep(const vec3& before) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    // Steep-ground holding and contact messages run only for the local hunter. Every hunter gets
    // the move amount: speed 3 with max speed 6 gives 0.5.
    CFPSWalker* walker = m_self.IsLocal() ? m_self.Walker() : nullptr;
    if (walker)
        HoldOnSteepGround(*walker, before);
    if (m_self.IsLocal())
        ShowContactErrors();
    m_moveAmount = std::clamp(body->GetSpeed() * m_invMaxSpeed, 0.0f, 1.0f);
}

// Ground steeper than the walker's slope limit cannot be climbed: a step that took the
// hunter up such ground loses its uphill part (the body is put back on the ground
// there), and so does its speed; along the bank or down it the hunter goes on, and
// standing on it the walker's own slide brings it down.
void CHunterMotion::HoldOnSteepGround(CFPSWalker& walker, const vec3& before) {
    const vec3 normal = walker.GetGroundInfo();
    // 0.017453292 converts degrees to radians; with MaxSlope 45, ground is steep when the normal's
    // y is below 0.707. A NaN normal counts as not steep.
    if (!walker.IsOnGround() || !(normal.y < std::cos(walker.Params().MaxSlope * 0.017453292f)))
        return;
    const vec3 downhill = Vec3Normalize(vec3(normal.x, 0.0f, normal.z));
    const vec3 after = walker.GetPosition();
    // climbed is how far the step moved against the horizontal downhill direction. The body is
    // pushed back by that much and set on the probed ground plus its height offset.
    const float climbed = -Vec3Dot(after - before, downhill);
    if (climbed > 0.0f) {
        vec3 back = after + downhill * climbed;
        back.y = walker.GroundProbe(back) + walker.GetHeightOffset();
        walker.SetPosition(back);
    }
    const vec3 velocity = walker.GetVelocity();
    const float climbing = -Vec3Dot(velocity, downhill);
    if (climbing > 0.0f)
        walker.SetVelocity(velocity + downhill * climbing);
}

// The walker reports a wall of the world and water too deep to wade into; each is
// told to the player once when the hunter comes up against it.
void CHunterMotion::ShowContactErrors() {
    CFPSWalker* walker = m_self.Walker();
    CHunterHost* host = GetHunterHost();
    if (!walker || !host)
        return;
    int32_t edge = 0;
    if (CFPSPhysics* world = walker->GetWorld(); world && world->Parameters().WorldWalls) {
        const vec3 p = walker->GetPosition();
        const float reach = walker->GetRadius() + kWorldEdgeGap;
        // The hunter is near a wall when within radius plus 0.5 of either half-size: a half size
        // of 100, radius 0.5 and x of 99.2 leave 0.8, which is under 1.0.
        edge = (world->Parameters().HalfSizeX - std::fabs(p.x) < reach ||
                world->Parameters().HalfSizeZ - std::fabs(p.z) < reach)
                   ? 1
                   : 0;
    }
    const int32_t deep = walker->HasWaterContact();
    // Messages fire on the frame a contact starts. The stored flags keep a held contact silent
    // until it ends and starts again.
    if (edge && !m_atWorldEdge)
        host->OnInGameError(5);
    if (deep && !m_atDeepWater)
        host->OnInGameError(6);
    m_atWorldEdge = edge;
    m_atDeepWater = deep;
}

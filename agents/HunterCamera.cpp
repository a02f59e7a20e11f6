/*
 * Places the hunter's view every frame. It picks a camera mode and builds a bobbing, rolling
 * first-person eye and a steadier third-person eye from the body, the stance blend and the shake.
 * For the other modes it puts a camera over the shoulder or orbiting the hunter, pulled in where a
 * scene ray hits. The hunt intro sweeps an orbit camera in as a timer falls. PopState4 sets the
 * hunting mode aside as pending, and PushState4, which Update calls in a drivable holder, brings
 * it back. The Place methods then position the hands and body models from the phase, dip and lean
 * kept here.
 */
#include "agents/HunterCamera.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/FPSBody.h"
#include "agents/HunterAnimator.h"
#include "agents/HunterControls.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterModels.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTuning.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/world/Level.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {

constexpr float kCameraTwoPi = 6.28318531f;
// The hunt intro's timer falls this fast and ends at kIntroEnd.
constexpr float kIntroRate = 20.0f;
constexpr float kIntroEnd = 5.0f;
// The third-person camera stands this far in front of what stopped its ray.
constexpr float kCameraPullIn = 1.1f;

const char* const kNames[] = {"1st Person", "3rd Person Hunting", "3rd Person #1", "3rd Person #2"};

// Null without an agent context; SceneRay then reports no hit and GetAimScreenPoint no point.
CWorldServices* CameraWorld() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetWorldServices() : nullptr;
}

vec3 Up(float amount) {
    return vec3(0.0f, amount, 0.0f);
}

// The frame of a view pitch, yaw and roll (degrees), held finite.
mat3 ViewFrame(float pitch, float yaw, float roll) {
    mat3 frame;
    AnglesDegToUVN(FiniteOr(pitch, 0.0f), FiniteOr(yaw, 0.0f), FiniteOr(roll, 0.0f), &frame);
    return frame;
}

}  // namespace

const char* const CHunterCamera::kModeNames[kModeCount] = {kNames[0], kNames[1], kNames[2],
                                                           kNames[3]};

CHunterCamera::CHunterCamera(const Links& links)
    : m_self(links.self),
      m_tuning(links.tuning),
      m_seat(links.seat),
      m_models(links.models),
      m_controls(links.controls),
      m_motion(links.motion),
      m_inventory(links.inventory),
      m_animator(links.animator) {
    // Each camera copies the default settings, so AdjustCamera's wheel and mouse edits stay with
    // this hunter's modes.
    for (int i = 0; i < kModeCount; ++i) m_settings[i] = kDefaultSettings[i];
}

// Out-of-range modes are ignored; kNoView is accepted and makes Update return false.
void CHunterCamera::SetMode(int32_t mode) {
    if (mode >= kFirstPerson && mode <= kNoView)
        m_mode = mode;
}

// Restores the mode PopState4 set aside and empties the pending slot; for a remote hunter or with
// nothing pending it does nothing.
void CHunterCamera::PushState4() {
    if (!m_self.IsLocal() || m_pending == kNoView)
        return;
    m_mode = m_pending;
    m_pending = kNoView;
}

// Acts only from the hunting mode with nothing pending: hunting is remembered as pending and first
// person shown until PushState4 or a camera change clears it.
void CHunterCamera::PopState4() {
    if (!m_self.IsLocal() || m_pending != kNoView || m_mode != kHunting)
        return;
    m_pending = kHunting;
    m_mode = kFirstPerson;
}

void CHunterCamera::StartHuntIntro() {
    // "Hunt Intro" is a setting of the player's controls: its value is the binding.
    CHunterHost* host = GetHunterHost();
    // Starts only while no intro runs (timer 0), with a host and the Hunt Intro control set.
    if (m_introTimer != 0.0f || !host || !host->GetControlValue(kControlHuntIntro))
        return;
    m_introTimer = kIntroTimer;
    m_introYaw = kIntroYaw;
    m_introPitch = kIntroPitch;
    m_mode = kThirdPerson1;
    m_inventory.EnterAvailableVehicle();
}

void CHunterCamera::EndHuntIntro() {
    if (m_introTimer == 0.0f)
        return;
    m_mode = kFirstPerson;
    m_introTimer = 0.0f;
    // Inputs and velocity gathered during the intro are dropped, so the hunter does not move off
    // when control returns.
    if (CFPSBody* body = m_self.Body()) {
        body->ClearInputs();
        body->ResetVelocity();
    }
    m_inventory.LeaveAvailableVehicle();
}

void CHunterCamera::AddShake(float strength, float minDuration, float maxDuration) {
    // Non-finite arguments become 0; Skill(6), the match clock and the global random source go
    // along.
    m_shake.Add(FiniteOr(strength, 0.0f), FiniteOr(minDuration, 0.0f), FiniteOr(maxDuration, 0.0f),
                m_tuning.Skill(6), HunterMatchClock(), GetGlobalRandom());
}

float CHunterCamera::OpticsFactor() const {
    if (m_seat.IsInDrivableHolder())
        return 1.0f;
    for (const auto& item : m_inventory.GetItems()) {
        if (item->GetType(1) == kItemBinocs && item->GetAimAmount() != 0.0f)
            return 1.0f - item->GetAimAmount();
    }
    return 1.0f;
}

bool CHunterCamera::Update() {
    if (m_mode == kNoView)
        return false;
    const float dt = HunterFrameTime();
    // The camera change comes first so the new mode is built this frame; StepIntro may then end
    // the intro and return to first person before the eyes are made.
    ChangeCameraInput();
    StepIntro(dt);
    if (m_seat.IsInDrivableHolder()) {
        PushState4();
    } else {
        // Outside a drivable holder the current item and the holder refresh their owner view.
        if (CHunterItem* item = m_inventory.GetCurrentItem())
            item->UpdateOwnerView();
        if (CHunterItem* holder = m_seat.GetHolder())
            holder->UpdateOwnerView();
    }
    // The shake is stepped before both eyes because their frames add its pitch and yaw offsets.
    UpdateShake();
    UpdateFirstPersonEye(dt);
    // Both eyes are built before the camera, since the hunting camera starts from the first-person
    // eye.
    UpdateThirdPersonEye();
    if (m_mode == kFirstPerson) {
        m_viewPosition = m_eyePosition;
        m_viewFrame = m_eyeFrame;
        m_viewFov = ItemFov();
    } else {
        UpdateThirdPerson();
        m_viewPosition = m_cameraPosition;
        m_viewFrame = m_cameraFrame;
        m_viewFov = CHunterItem::kDefaultFov;
    }
    // Wheel and mouse edits run last, so they show from the next frame.
    AdjustCamera(dt);
    return true;
}

float CHunterCamera::ItemFov() const {
    if (m_seat.IsInDrivableHolder())
        return CHunterItem::kDefaultFov;
    // The first item with any aim amount gives the FOV; a non-finite one falls back to the
    // default.
    for (const auto& item : m_inventory.GetItems())
        if (item->GetAimAmount() != 0.0f)
            return FiniteOr(item->GetFOV(), CHunterItem::kDefaultFov);
    return CHunterItem::kDefaultFov;
}

void CHunterCamera::GetCameraVectors(vec3* position, vec3* direction) const {
    const bool firstPerson = m_mode == kFirstPerson;
    // The third-person modes are the range kHunting to kThirdPerson2; any other mode, such as
    // kNoView, uses the body's own view.
    const bool thirdPerson = m_mode >= kHunting && m_mode <= kThirdPerson2;
    // Either pointer may be null to skip that output.
    if (position)
        *position = firstPerson   ? m_eyePosition
                    : thirdPerson ? m_thirdEyePosition
                                  : m_self.ViewPosition();
    if (direction)
        *direction = firstPerson   ? m_eyeFrame.n
                     : thirdPerson ? m_thirdEyeFrame.n
                                   : m_self.ViewFrame().n;
}

void CHunterCamera::SetViewOffsets(float yaw, float pitch) {
    // Non-finite offsets become 0; yaw stays within one turn each way, pitch within straight up or
    // down.
    m_viewYawOffset = std::clamp(FiniteOr(yaw, 0.0f), -360.0f, 360.0f);
    m_viewPitchOffset = std::clamp(FiniteOr(pitch, 0.0f), -90.0f, 90.0f);
}

void CHunterCamera::StepStoppedBlend(float dt) {
    CFPSBody* body = m_self.Body();
    const bool moving = body && body->GetSpeed() >= m_tuning.PlayStopSpeed();
    // Moves 2 per second, so a full change takes half a second: toward 1 below the stop speed,
    // toward 0 while moving.
    m_stoppedBlend = std::clamp(m_stoppedBlend + (moving ? -2.0f : 2.0f) * dt, 0.0f, 1.0f);
}

void CHunterCamera::ChangeCameraInput() {
    if (!m_self.IsLocal() || m_introTimer != 0.0f || !m_controls.Pressed(kControlChangeCamera))
        return;
    // While a mode is pending first person is shown, so stepping two lands where one step from the
    // pending hunting mode would: in kNames order, first person plus two is third person #1.
    int step = 1;
    if (m_pending != kNoView) {
        m_pending = kNoView;
        step = 2;
    }
    // Wraps within kModeCount, so kNoView is never reached this way.
    m_mode = (m_mode + step) % kModeCount;
}

void CHunterCamera::StepIntro(float dt) {
    if (m_introTimer == 0.0f)
        return;
    // The timer falls 20 per second and is also the orbit distance, so the camera sweeps in toward
    // the hunter.
    m_introTimer -= kIntroRate * dt;
    if (m_introTimer > kIntroEnd) {
        // Yaw goes from 270 at a timer of 95 to 0 at 20 and stays 0 below; pitch eases toward 0,
        // e.g. a timer of 57.5 gives yaw 135 and pitch about -18.2.
        m_introYaw = m_introTimer > 20.0f ? (m_introTimer - 20.0f) / 75.0f * 270.0f : 0.0f;
        m_introPitch = m_introTimer / 95.0f * -30.0f;
        return;
    }
    // At or below kIntroEnd the intro ends and first person returns.
    EndHuntIntro();
}

void CHunterCamera::UpdateShake() {
    float tremor = 0.0f;
    CHunterItem* item = m_inventory.GetCurrentItem();
    const CItemResource* profile = item ? item->GetProfile() : nullptr;
    // Without a current item or its profile the tremor is 0.
    if (profile) {
        const float strength = FiniteOr(profile->GetFloat(CItemResource::kShakeStrength), 0.0f);
        const float w = m_tuning.Skill(6);
        // Start and finish lie between GeneralValue(4) and (5) and between (6) and (7), placed by
        // Skill(6): a weight of 0.5 takes each midpoint.
        const float start =
            m_tuning.GeneralValue(4) + w * (m_tuning.GeneralValue(5) - m_tuning.GeneralValue(4));
        const float finish =
            m_tuning.GeneralValue(6) + w * (m_tuning.GeneralValue(7) - m_tuning.GeneralValue(6));
        tremor = CHunterViewShake::Tremor(item->GetAimHoldTime(), start, finish, strength);
    }
    m_shake.Update(HunterMatchClock(), tremor);
}

// The eye lies below the body's eye point by the stance and, while walking, by the
// bob of each step.
float CHunterCamera::EyeLowering(float bob) const {
    const float blend = m_motion.GetStanceBlend();
    CFPSBody* body = m_self.Body();
    // Without a body the standing eye height is used as h.
    const float h = body ? body->GetHeightOffset() : m_tuning.EyeHeight(CHunterTuning::kStand);
    const float c = m_tuning.EyeHeight(CHunterTuning::kCrouch);
    const float p = m_tuning.EyeHeight(CHunterTuning::kProne);
    // Blend 0 to 0.5 moves from h to crouch, 0.5 to 1 from crouch to prone; with h 1.7, c 1.0, p
    // 0.4, blend 0.25 gives 1.35 and blend 0.75 gives 0.7.
    const float eye =
        blend <= 0.5f ? h - 2.0f * blend * (h - c) : c + (p - c) * 2.0f * (blend - 0.5f);
    // The bob fades out as the stopped blend reaches 1.
    return (h - eye) + (1.0f - m_stoppedBlend) * bob;
}

void CHunterCamera::UpdateFirstPersonEye(float dt) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const float moveAmount = m_motion.GetMoveAmount();
    const float blend = m_motion.GetStanceBlend();
    // The body's heading is negated to give the view yaw.
    const float yaw = -body->GetHeading() + m_viewYawOffset;
    const float pitch = body->GetPitch() + m_viewPitchOffset;
    if (!m_seat.GetHolder()) {
        // In a holder the phase, dip and landing check are frozen; otherwise the phase advances
        // 1.5 cycles per second at full move amount and wraps at 1.
        m_phase = WrapValue(m_phase + dt * moveAmount * 1.5f, 1.0f);
        m_dip = std::max(m_dip - 4.0f * dt, 0.0f);
        // Landing sets the dip to 1; it decays 4 per second, so it is gone in a quarter second.
        if (body->IsOnGround() && !m_wasOnGround)
            m_dip = 1.0f;
    }
    // Roll is a triangle wave over the phase, 0.5 at phase 0 and -0.5 at 0.5, scaled from 0.25
    // standing still up to 1 prone at full move.
    const float roll =
        (2.0f * std::fabs(0.5f - m_phase) - 0.5f) * (0.5f * blend + 0.25f * moveAmount + 0.25f);
    // The absolute cosine peaks twice per phase cycle; its amplitude is 0.5 standing still and
    // 1.125 prone at full move.
    const float bob =
        std::fabs(std::cos(kCameraTwoPi * m_phase)) * (0.125f * blend + 0.5f * moveAmount + 0.5f);
    m_eyePosition = body->GetPosition() - Up(EyeLowering(bob));
    m_eyeFrame = ViewFrame(pitch + m_shake.GetPitchOffset(), yaw + m_shake.GetYawOffset(), roll);
}

// The eye the third-person modes shoot and look from: where the first person's eye
// is, turned the same way (shakes too), but with a steady roll for the sway and
// lowered by an even step for the bob, so what he aims at does not rock with his
// stride.
void CHunterCamera::UpdateThirdPersonEye() {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const float blend = m_motion.GetStanceBlend();
    const float yaw = -body->GetHeading() + m_viewYawOffset;
    const float pitch = body->GetPitch() + m_viewPitchOffset;
    // 0.125*blend + 0.5 is the first-person bob's peak with no movement, used here as a fixed
    // lowering.
    m_thirdEyePosition = body->GetPosition() - Up(EyeLowering(0.125f * blend + 0.5f));
    m_thirdEyeFrame = ViewFrame(pitch + m_shake.GetPitchOffset(), yaw + m_shake.GetYawOffset(),
                                0.5f * blend + 0.25f);
}

void CHunterCamera::UpdateThirdPerson() {
    const float viewPitch = m_self.Body() ? m_self.Body()->GetPitch() + m_viewPitchOffset : 0.0f;
    const CameraSetting& setting = m_settings[m_mode];
    // The camera tilts a quarter against the view pitch: looking 40 degrees up lowers the
    // setting's pitch by 10.
    float pitch = setting.pitch - 0.25f * viewPitch;
    float yaw = setting.yaw;
    float distance = setting.distance;
    // During the intro its sweeping pitch and yaw, and the timer as distance, replace the setting.
    if (m_introTimer != 0.0f) {
        pitch = m_introPitch;
        yaw = m_introYaw;
        distance = m_introTimer;
    }
    // Only the local hunter outside the intro gets the over-the-shoulder camera; a remote hunter
    // in hunting mode orbits with the hunting setting.
    if (m_mode == kHunting && m_self.IsLocal() && m_introTimer == 0.0f)
        UpdateHuntingCamera(pitch, distance);
    else
        UpdateOrbitCamera(pitch, yaw, distance);
}

// Over the shoulder: behind the eye along the view, raised, looking at the point the
// crosshair checks; a wall between eye and camera brings the camera in.
void CHunterCamera::UpdateHuntingCamera(float pitch, float distance) {
    const vec3 eye = m_eyePosition;
    const vec3 dir = m_eyeFrame.n;
    // The look-at point and the raise come from GeneralValue(1) and GeneralValue(3), scaled by
    // kLengthFactor.
    const vec3 aim = eye + dir * (m_tuning.GeneralValue(1) * CHunterTuning::kLengthFactor);
    const vec3 raise = Up(m_tuning.GeneralValue(3) * CHunterTuning::kLengthFactor);
    vec3 camera = eye - dir * distance + raise;
    const float hit = SceneRay(eye, camera);
    // A hit between eye and camera brings the camera in to the hit distance, held between
    // kMinDistance and kMaxRayDistance; the raise is kept.
    if (hit >= 0.0f)
        camera = eye - dir * std::clamp(hit, kMinDistance, kMaxRayDistance) + raise;
    m_cameraPosition = camera;
    vec3 look = aim - camera;
    // With the camera on the aim point the view direction is used so the frame is defined.
    if (Vec3Length(look) <= 0.0f)
        look = dir;
    mat3 frame;
    CreateUVNFromVector(&frame, look);
    // The shake turns the look frame, with no roll.
    mat3 shake = ViewFrame(m_shake.GetPitchOffset(), m_shake.GetYawOffset(), 0.0f);
    m_cameraFrame = MatrixMul(frame, shake);
    (void)pitch;
}

// Around the hunter: from the camera's pitch and yaw (turned by the body's heading),
// back from the eye by the distance; outside the intro a wall brings it in.
void CHunterCamera::UpdateOrbitCamera(float pitch, float yaw, float distance) {
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    const int stance = m_motion.GetStance();
    vec3 target =
        body->GetPosition() - Up(body->GetHeightOffset()) + Up(m_tuning.EyeHeight(stance) + 1.2f);
    // A holder's profile lifts the target by its hunter height.
    if (CHunterItem* holder = m_seat.GetHolder(); holder && holder->GetProfile())
        target += Up(FiniteOr(holder->GetProfile()->GetFloat(CItemResource::kHunterHeight), 0.0f) *
                     CHunterTuning::kLengthFactor);
    vec3 dir;
    // Yaw is taken relative to the body's heading, so the orbit turns with the hunter.
    AnglesToVector(FiniteOr(pitch, 0.0f), FiniteOr(yaw, 0.0f) - body->GetHeading(), &dir);
    // During the intro no ray is cast; its distance is used as is.
    if (m_introTimer == 0.0f) {
        const float hit = SceneRay(target, target - dir * distance);
        if (hit >= 0.0f)
            distance = std::clamp(hit, kMinDistance, kMaxRayDistance);
    }
    // The camera sits kCameraPullIn nearer than the distance, e.g. 10 back becomes 8.9, and looks
    // along dir toward the target.
    m_cameraPosition = target - dir * distance + dir * kCameraPullIn;
    CreateUVNFromVector(&m_cameraFrame, dir);
}

void CHunterCamera::AdjustCamera(float dt) {
    const CHunterControls& c = m_controls;
    // Only the local hunter holding function key 7, in an orbit mode outside the intro, edits the
    // current mode's setting.
    if (!m_self.IsLocal() || !c.FunctionKeyHeld(7) || m_mode == kHunting || m_introTimer != 0.0f)
        return;
    CameraSetting& s = m_settings[m_mode];
    // The wheel changes the distance by 200 per second, held between kMinDistance and
    // kMaxWheelDistance.
    if (c.Wheel() > 0)
        s.distance = std::max(s.distance - 200.0f * dt, kMinDistance);
    else if (c.Wheel() < 0)
        s.distance = std::min(s.distance + 200.0f * dt, kMaxWheelDistance);
    // Each mouse x unit turns yaw a quarter degree, wrapped at 360; each y unit tilts 0.15
    // (reversed by invert mouse), held between -89 and 45.
    s.yaw = WrapValue(s.yaw - 0.25f * float(c.MouseX()), 360.0f);
    const float step = c.Held(kControlInvertMouse) ? -0.15f : 0.15f;
    s.pitch = std::clamp(s.pitch + step * float(c.MouseY()), -89.0f, 45.0f);
}

float CHunterCamera::SceneRay(const vec3& from, const vec3& to) const {
    CWorldServices* world = CameraWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    // Returns -1 (no hit) without a query or for a non-finite or zero-length segment.
    if (!query || !IsFiniteVector(from) || !IsFiniteVector(to) || from == to)
        return -1.0f;
    query->Reset();
    query->SetMode(1);
    if (CLevel* level = world->GetActiveLevel())
        query->SetScene(level->GetSceneId());
    // The hunter's hands, model and any ride object are skipped so the ray does not stop on the
    // hunter.
    query->IgnoreObject(m_models.GetFirstPersonObject());
    query->IgnoreObject(m_models.GetThirdPersonObject());
    if (m_seat.GetRideObject() >= 0)
        query->IgnoreObject(m_seat.GetRideObject());
    return query->TestSegment(from, to) ? query->GetHitDistance() : -1.0f;
}

bool CHunterCamera::PlaceFirstPersonObject() {
    C3DObject* hands = m_models.GetFirstPersonObject();
    CFPSBody* body = m_self.Body();
    // False without hands, their animation or a body; nothing is placed then.
    if (!hands || !m_models.GetFirstPersonAnim() || !body)
        return false;
    // The hands show only in first person, faded by the optics factor.
    hands->SetVisibility(m_mode == kFirstPerson ? OpticsFactor() : 0.0f);
    // In a drivable holder only the visibility is set.
    if (m_seat.IsInDrivableHolder())
        return true;
    const float dt = HunterFrameTime();
    const float moveAmount = m_motion.GetMoveAmount();
    const int stance = m_motion.GetStance();
    float swayY = 0.0f;
    // Vertical sway target: -0.2 while the landing dip lasts, 0.1 in the air or crouched, 0.2
    // prone, else 0; approached at 4 per second.
    if (m_dip != 0.0f)
        swayY = -0.2f;
    else if (!body->IsOnGround() || stance == CHunterTuning::kCrouch)
        swayY = 0.1f;
    else if (stance == CHunterTuning::kProne)
        swayY = 0.2f;
    // Sideways sway follows the step phase; both are scaled by the move amount, so a still
    // hunter's hands sit at the view position.
    m_sway.x = 0.05f * std::cos(kCameraTwoPi * m_phase);
    m_sway.y = ApproachValue(m_sway.y, swayY, 4.0f * dt);
    const vec3 position =
        m_self.ViewPosition() + Mat3Apply(m_self.ViewFrame(), m_sway) * moveAmount;

    const float forward = body->GetInput(kInputForward), backward = body->GetInput(kInputBackward);
    const float left = body->GetInput(kInputLeft), right = body->GetInput(kInputRight);
    // Forward pitches +1, strafing left yaws +1 and rolls -2 (right the reverse); forward wins
    // over backward and left over right.
    const vec3 target(forward > 0.0f ? 1.0f : (backward > 0.0f ? -1.0f : 0.0f),
                      left > 0.0f ? 1.0f : (right > 0.0f ? -1.0f : 0.0f),
                      left > 0.0f ? -2.0f : (right > 0.0f ? 2.0f : 0.0f));
    // Each angle approaches its target at 8 per second and is scaled by the move amount: strafing
    // left at full move turns the hands 1 degree and rolls them -2.
    m_lean = vec3(ApproachValue(m_lean.x, target.x, 8.0f * dt),
                  ApproachValue(m_lean.y, target.y, 8.0f * dt),
                  ApproachValue(m_lean.z, target.z, 8.0f * dt));
    const mat3 lean =
        ViewFrame(m_lean.x * moveAmount, m_lean.y * moveAmount, m_lean.z * moveAmount);
    hands->SetPosition(position);
    hands->SetOrientation(MatrixMul(m_self.ViewFrame(), lean));
    return true;
}

int CHunterCamera::PlaceThirdPersonObject() {
    C3DObject* model = m_models.GetThirdPersonObject();
    CFPSBody* body = m_self.Body();
    // Returns 1 on every path, with or without a model and body.
    if (!model || !body)
        return 1;
    model->SetVisibility(m_mode == kFirstPerson ? 0.0f : 1.0f);
    const CHunterAnimator& animator = m_animator;
    // The model faces the animator's yaw minus the strafe lean.
    const mat3 upright =
        ViewFrame(0.0f, -(animator.GetModelYaw() - animator.GetStrafeLean()), 0.0f);

    // The kept up vector turns toward the ground's normal (straight up in the air),
    // faster the farther it is from it.
    const vec3 target =
        body->IsOnGround() ? Vec3Normalize(body->GetGroundInfo()) : vec3(0.0f, 1.0f, 0.0f);
    // a is the angle in degrees between the kept up vector and the target.
    const float a = std::acos(std::clamp(Vec3Dot(m_up, target), -1.0f, 1.0f)) * 57.29578f;
    // The fraction is dt*(6 + 5/a), a turn of 6a+5 degrees per second: at 10 degrees and dt 0.02
    // it moves 0.13 of the way.
    const float f =
        a > 0.0f ? std::clamp(HunterFrameTime() * (a * 6.0f + 5.0f) / a, 0.0f, 1.0f) : 0.0f;
    vec3 up = Vec3Normalize(m_up * (1.0f - f) + target * f);
    // A degenerate result resets the up vector to straight up.
    m_up = IsFiniteVector(up) && Vec3Length(up) > 0.0f ? up : vec3(0.0f, 1.0f, 0.0f);

    mat3 orientation = upright;
    const float blend = m_motion.GetStanceBlend();
    // The body tilts to the ground only past crouch, fully when prone: blend 0.75 goes halfway.
    if (blend > 0.5f) {
        mat3 aligned;
        CreateUVNFromDirUp(&aligned, upright.n, m_up);
        quat a0, a1, q;
        UVNToQuaternion(upright, &a0);
        UVNToQuaternion(aligned, &a1);
        InterpolateQuaternions(a0, a1, 2.0f * blend - 1.0f, &q);
        QuaternionToUVN(q, &orientation);
    }
    CHunterItem* holder = m_seat.GetHolder();
    const bool holderPlaces =
        holder && (holder->GetType(2) == kItemVehicle || holder->GetType(-1) == kItemTreestand);
    // With a vehicle or treestand holder the orientation is not set here.
    if (!holderPlaces)
        model->SetOrientation(orientation);
    // The lift raises the model by minus its lowest point, plus the hunter profile's height adjust
    // times 0.1, scaled by the model's scale.
    const float lift =
        (m_tuning.GetResource() ? FiniteOr(m_tuning.GetResource()->GetHeightAdjust(), 0.0f)
                                : 0.0f) *
            0.1f -
        model->GetLowestPoint();
    const vec3 feet = body->GetPosition() - Up(body->GetHeightOffset());
    // The position is set only with no holder or a blind.
    if (!holder || holder->GetType(2) == kItemBlind)
        model->SetPosition(feet + orientation.v * (lift * model->GetScale()));
    return 1;
}

int CHunterCamera::GetAimScreenPoint(int* x, int* y) const {
    CHunterItem* item = m_inventory.GetCurrentItem();
    CWorldServices* world = CameraWorld();
    // Only the hunting mode with a weapon aiming in or fully aimed gives a point.
    if (m_mode != kHunting || !item || item->GetType(1) != kItemWeapon || !world ||
        !(item->IsAimingIn() || item->IsFullyAimed()))
        return 0;
    vec3 position, direction;
    GetCameraVectors(&position, &direction);
    const float now = HunterMatchClock();
    // The aim distance is measured again at most once per second of match clock, or when the clock
    // goes back.
    if (now - m_aimMeasuredAt >= 1.0f || now < m_aimMeasuredAt) {
        CAgentContext* context = GetAgentContext();
        CLevelServices* level = context ? context->GetLevel() : nullptr;
        // With no level the reach is 0, no ray is cast and the aim distance becomes 0.
        const float reach = level ? FiniteOr(level->GetFrustumDistance(), 0.0f) : 0.0f;
        const float hit = reach > 0.0f ? SceneRay(position, position + direction * reach) : -1.0f;
        // With nothing in the way the aim lies just inside the view's far end.
        m_aimDistance = hit >= 0.0f ? hit : reach * 0.99f;
        m_aimMeasuredAt = now;
    }
    float px = 0.0f, py = 0.0f;
    // Returns 0 when the point cannot be projected; coordinates are truncated to ints and either
    // output may be null.
    if (!world->ProjectPoint(position + direction * m_aimDistance, &px, &py))
        return 0;
    if (x)
        *x = static_cast<int>(px);
    if (y)
        *y = static_cast<int>(py);
    return 1;
}

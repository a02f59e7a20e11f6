// Driving the vehicle: the driver's controls, the vehicle on the ground, its
// wheels and handlebar, and the driver's pose.
#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/FPSPhysics.h"
#include "agents/FPSWalker.h"
#include "agents/HunterAgent.h"
#include "common/ControlBinding.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/gfx/Grfx.h"
#include "engine/world/Model.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "items/ItemServices.h"
#include "items/VehicleItem.h"
#include "model/3DAnim.h"

namespace {

// Degrees per radian.
constexpr float kDrivingRadToDeg = 57.29578f;
constexpr int kDrivingTurnAnimation = 10;  // "turn.skl" of the item animations

// Height over width of the screen the mouse moves over (the default view's shape
// without a screen).
float DrivingScreenAspect() {
    int width = 0, height = 0, depth = 0;
    CGrfx* grfx = GetGameGrfx();
    // For example, 1920 × 1080 gives 0.5625.
    if (grfx && grfx->GetVideoMode(&width, &height, &depth) && width > 0 && height > 0)
        return static_cast<float>(height) / static_cast<float>(width);
    return 0.75f;
}

// The frame of a heading tilted onto an up vector.
mat3 TiltedFrame(float heading, const vec3& up) {
    // The flat frame is built from the heading; then v = up, u = up × forward and n = u × up, so
    // forward stays in the heading's vertical plane while the frame tilts.
    mat3 flat;
    AnglesDegToUVN(0.0f, -heading, 0.0f, &flat);
    mat3 frame;
    frame.v = up;
    frame.u = Vec3Normalize(Vec3Cross(up, flat.n));
    frame.n = Vec3Normalize(Vec3Cross(frame.u, up));
    // When up is parallel to the flat forward the cross product vanishes, and the untilted frame
    // is used instead.
    if (!IsFiniteVector(frame.u) || Vec3Length(frame.u) <= 0.0f)
        return flat;
    return frame;
}

}  // namespace

// Returns 0 without a body; otherwise the forward and backward inputs get the control values
// scaled by factor.
int CVehicleItem::UpdateDriveInput(float factor) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    if (!body)
        return 0;
    const CHunterControls& c = rider->Controls();
    body->SetInput(kInputForward, float(c.Value(kControlMoveForward)) * factor);
    body->SetInput(kInputBackward, float(c.Value(kControlMoveBackward)) * factor);
    return 1;
}

int CVehicleItem::UpdateCamera(float factor) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    if (!body)
        return 0;
    const float turn = SteerAndLook(factor);
    // The turn is scaled by the vehicle's m_load as well as by factor.
    body->SetInput(kInputTurn, turn * m_load * factor);
    return 1;
}

// Rider and body are not checked here; UpdateCamera calls this only after it has found the body.
float CVehicleItem::SteerAndLook(float factor) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider->GetBody();
    const CHunterControls& c = rider->Controls();
    const float dt = ItemFrameTime();
    const bool keys = c.Held(kControlLookUp) || c.Held(kControlLookDown) ||
                      c.Held(kControlMoveLeft) || c.Held(kControlMoveRight);
    // The ramp rises by 4 per second up to 1 while a look or move-sideways key is held, and drops
    // to 0 as soon as none is.
    m_keyRamp = keys ? std::min(m_keyRamp + dt * 4.0f, 1.0f) : 0.0f;
    // For example, a mouse speed of 200 gives 0.51.
    const float gain = float(c.Value(kControlMouseSpeed)) / 400.0f + 0.01f;
    const bool mouse = c.Held(kControlUseMouse), freeLook = c.Held(kControlVehicleFreeLook);
    const float turnAngle = GetProfile() ? GetProfile()->GetFloat(CItemResource::kTurnAngle) : 0.0f;
    float turn = 0.0f;
    // Both directions can add in the same frame. Holding both cancels the turn but sets both
    // status flags.
    if (c.Held(kControlTurnRight) || c.Held(kControlMoveRight) ||
        (mouse && c.MouseX() >= 1 && !freeLook)) {
        turn += turnAngle;
        rider->AddPendingStatusBits(CHunterAgent::kFlagRight);
    }
    if (c.Held(kControlTurnLeft) || c.Held(kControlMoveLeft) ||
        (mouse && c.MouseX() < 0 && !freeLook)) {
        turn -= turnAngle;
        rider->AddPendingStatusBits(CHunterAgent::kFlagLeft);
    }
    // The turn per frame is dt × 3 × turnAngle, negated while reversing. For example, turnAngle 30
    // at dt 0.02 gives 1.8.
    turn = dt * 3.0f * turn * (m_reversing ? -1.0f : 1.0f);
    // In free look the mouse's X movement turns the camera's yaw offset, clamped to ±kMaxFreeLook,
    // instead of steering. For example, speed 200 gives yawGain 5.1, so one mouse unit turns
    // 1.275.
    if (freeLook) {
        const float yawGain = float(c.Value(kControlMouseSpeed)) / 40.0f + 0.1f;
        m_freeLook = std::clamp(m_freeLook + float(c.MouseX()) * yawGain * 0.25f, -kMaxFreeLook,
                                kMaxFreeLook);
        rider->Camera().SetViewOffsets(m_freeLook, rider->Camera().GetViewPitchOffset());
    }
    float look = 0.0f;
    if (c.Held(kControlLookDown))
        look += rider->Tuning().GeneralValue(10);
    if (c.Held(kControlLookUp))
        look -= rider->Tuning().GeneralValue(10);
    // Each held look key adds the rider's tuning value, applied at 30 per second.
    look *= dt * 30.0f;
    float mouseLook = 0.0f;
    // Mouse look is scaled by gain and by the screen aspect; the invert control flips its sign.
    if (mouse && c.MouseY() != 0)
        mouseLook = gain * DrivingScreenAspect() * float(c.MouseY()) *
                    (c.Held(kControlInvertMouse) ? -1.0f : 1.0f);
    // The body's pitch grows upwards: looking down lowers it.
    body->SetInput(kInputPitch, -(mouseLook + look) * factor);
    return turn;
}

bool CVehicleItem::FindVehicleHelper(const char* name, C3DObject** object, int* helper) const {
    // The second object is searched before the world object, and the first one that has the helper
    // wins. On false the out parameters are left untouched.
    for (C3DObject* o : {GetSecondObject(), GetWorldObject()}) {
        const int id = o ? o->FindHelper(name) : -1;
        if (id >= 0) {
            *object = o;
            *helper = id;
            return true;
        }
    }
    return false;
}

CFPSBody* CVehicleItem::CarryingBody() const {
    CHunterAgent* rider = Rider();
    // The body carries the vehicle only while the vehicle is occupied and the rider rides it.
    return IsOccupied() && rider && rider->RidesVehicle() ? rider->GetBody() : nullptr;
}

float CVehicleItem::GroundUnderFeet(const vec3& feet, vec3* normal) const {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    CAgentContext* context = GetAgentContext();
    CFPSPhysics* physics = context ? context->GetPhysics() : nullptr;
    const float adjust = GetProfile() ? GetProfile()->GetFloat(CItemResource::kHeightAdjust) : 0.0f;
    // The ray starts the height adjust plus 10 above the feet and reaches 20 below them. For
    // example, an adjust of 5 starts 15 above with a reach of 35. A non-finite adjust counts as 0.
    const float above = (std::isfinite(adjust) ? adjust : 0.0f) + 10.0f;
    float height = 0.0f;
    if (body && body->RayTest(feet + vec3(0.0f, above, 0.0f), vec3(0.0f, -1.0f, 0.0f),
                              above + 20.0f, &height, normal))
        return height;
    // When the ray misses, the terrain height is used, or the feet's own height when there is no
    // physics.
    return physics ? physics->GetTerrainHeight(feet.x, feet.z, 0, normal) : feet.y;
}

void CVehicleItem::StandUnderRider(const vec3& bodyPosition, float heading) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    // Nothing moves without a body or when the position is not finite.
    if (!body || !IsFiniteVector(bodyPosition))
        return;
    vec3 normal;
    const vec3 feet = bodyPosition - vec3(0.0f, body->GetHeightOffset(), 0.0f);
    SetPosition(vec3(feet.x, GroundUnderFeet(feet, &normal), feet.z));
    SetHeading(heading);
}

void CVehicleItem::UpdateGround() {
    CHunterAgent* rider = Rider();
    CFPSBody* body = CarryingBody();
    CAgentContext* context = GetAgentContext();
    CFPSPhysics* physics = context ? context->GetPhysics() : nullptr;
    const float dt = ItemFrameTime();
    vec3 normal(0.0f, 1.0f, 0.0f);
    // Only a carrying body moves m_position. Otherwise the vehicle stays where it is and only the
    // ground normal is read, and without physics the normal stays straight up.
    if (body) {
        const vec3 feet = body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f);
        m_position = vec3(feet.x, GroundUnderFeet(feet, &normal), feet.z);
    } else if (physics) {
        physics->GetTerrainHeight(m_position.x, m_position.z, 0, &normal);
    }
    // slope is the new normal's angle from vertical; between is its angle from the current normal.
    const float slope =
        std::acos(std::clamp(Vec3Dot(Vec3Normalize(normal), vec3(0, 1, 0)), -1.0f, 1.0f)) *
        kDrivingRadToDeg;
    const float between =
        std::acos(std::clamp(Vec3Dot(m_groundNormal, Vec3Normalize(normal)), -1.0f, 1.0f)) *
        kDrivingRadToDeg;
    // The normal turns at about slope × 6 + 5 degrees per second, so steeper ground is followed
    // faster. For example, slope 10 at dt 0.02 gives 1.3 degrees per frame; with between 13 that
    // makes f = 0.1. With no angle between them, the new normal is taken as it is.
    const float f =
        between > 0.0f ? std::clamp(dt * (slope * 6.0f + 5.0f) / between, 0.0f, 1.0f) : 1.0f;
    const vec3 blended = Vec3Normalize(m_groundNormal * (1.0f - f) + Vec3Normalize(normal) * f);
    // A degenerate blend keeps the previous normal.
    if (IsFiniteVector(blended) && Vec3Length(blended) > 0.0f)
        m_groundNormal = blended;
    const mat3 frame = TiltedFrame(GetHeading(), m_groundNormal);
    for (C3DObject* o : {GetWorldObject(), GetSecondObject()})
        if (o) {
            o->SetPosition(m_position);
            o->SetOrientation(frame);
        }
    // The rider's body stands at "@hunter", his arms of the first-person view at
    // "@hunter_Hands", both turned as the vehicle.
    for (int hands : {0, 1}) {
        // The rider's models are placed only while his body carries the vehicle.
        C3DObject* model = !body ? nullptr
                           : hands ? rider->Models().GetFirstPersonObject()
                                   : rider->Models().GetThirdPersonObject();
        if (model) {
            model->SetPosition(GetHunterHelper(hands));
            model->SetOrientation(frame);
        }
    }
    if (!m_hasWheels || !GetProfile())
        return;
    const CItemResource& p = *GetProfile();
    // The wheel index ranges rely on the front wheels, then the rear wheels, being consecutive.
    for (int w = kFrontLeft; w <= kFrontRight; ++w)
        ProbeWheel(w, p.GetFloat(CItemResource::kFrontWheelMinHeight),
                   p.GetFloat(CItemResource::kFrontWheelMaxHeight));
    for (int w = kRearLeft; w <= kRearRight; ++w)
        ProbeWheel(w, p.GetFloat(CItemResource::kRearWheelMinHeight),
                   p.GetFloat(CItemResource::kRearWheelMaxHeight));
}

// A wheel's hub rides up and down with the ground under it, within its limits:
// the ground below its tyre, measured from where the model puts the hub, sets
// how far the hub hangs below that place. The ray starts at the tyre's top, so
// ground that stands above the tyre's bottom (the wheel in a dip, the ground
// rising under it) is found too and holds the hub at its highest.
void CVehicleItem::ProbeWheel(int wheel, float minHeight, float maxHeight) {
    CAgentContext* context = GetAgentContext();
    CFPSPhysics* physics = context ? context->GetPhysics() : nullptr;
    C3DObject* object = nullptr;
    int helper = -1;
    C3DHelper hub;
    if (!physics || !FindVehicleHelper(kWheelHelpers[wheel], &object, &helper) ||
        !object->GetHelperByIndex(helper, &hub) || !object->GetModel())
        return;
    // Non-finite limits count as 0, and high is never below low.
    const float low = std::isfinite(minHeight) ? minHeight : 0.0f;
    const float high = std::isfinite(maxHeight) ? std::max(maxHeight, low) : low;
    const vec3 up = Vec3Normalize(object->GetOrientation().v);
    // The hub as the model has it: where it hangs now, raised by its offset.
    const vec3 rest = hub.position + up * m_wheelOffset[wheel];
    const float radius = m_wheelDiameter * 0.5f;
    // The ray runs from the tyre's top down one diameter plus high plus 1, inside the ray's
    // bounding box widened by 1 on each side.
    const vec3 start = rest + up * radius;
    const float reach = m_wheelDiameter + std::max(high, 0.0f) + 1.0f;
    const vec3 end = start - up * reach;
    const vec3 mn(std::min(start.x, end.x) - 1, std::min(start.y, end.y) - 1,
                  std::min(start.z, end.z) - 1);
    const vec3 mx(std::max(start.x, end.x) + 1, std::max(start.y, end.y) + 1,
                  std::max(start.z, end.z) + 1);
    CCollisionQueryResult* query = physics->RayQuery(mn, mx, GetWorldObjectId(), 1, 1);
    // Nothing within reach: the wheel hangs as low as it goes.
    float below = high;
    float hit = 0.0f;
    if (query && RaytraceCQR(query, start, -up, reach, nullptr, nullptr, &hit))
        below = hit - m_wheelDiameter;
    ReleaseCQR(query);
    const float target = std::clamp(below, low, high);
    float& offset = m_wheelOffset[wheel];
    // The offset moves toward the target in steps of frame time × 20, so the hub does not jump.
    offset = ApproachValue(offset, target, ItemFrameTime() * 20.0f);
    const float scale = object->GetScale() > 0.0f ? object->GetScale() : 1.0f;
    // The helper is set from the model's own helper position, not its current one, so offsets do
    // not add up from frame to frame. Dividing by scale turns world units into model units; for
    // example, an offset of 0.5 at scale 2 moves it 0.25.
    const vec3 place = object->GetModel()->Helpers()[size_t(helper)].position;
    object->SetHelperPosition(helper, place - vec3(0.0f, offset / scale, 0.0f));
}

void CVehicleItem::UpdateWheelsAndHandlebar() {
    CHunterAgent* rider = Rider();
    CFPSBody* body = IsOccupied() && rider ? rider->GetBody() : nullptr;
    const CItemResource* p = GetProfile();
    if (m_hasWheels && m_wheelDiameter > 0.0f) {
        // Degrees per frame are the distance driven over the circumference, times 360. For
        // example, speed 100 at dt 0.02 with diameter 2 gives about 114.6 degrees. fmod keeps each
        // angle within ±360.
        float step = (body ? body->GetSpeed() : 0.0f) * ItemFrameTime() /
                     (m_wheelDiameter * 3.14159f) * 360.0f;
        if (m_reversing)
            step = -step;
        for (float& angle : m_wheelAngle) angle = std::fmod(angle + step, 360.0f);
    }
    if (!p)
        return;
    // An amount of 0.5 gives no turn. For example, 0.25 with a handlebar angle of 40 turns it -10
    // degrees.
    const float steer = m_steeringAmount - 0.5f;
    C3DObject* object = nullptr;
    int helper = -1;
    mat3 turn;
    AnglesDegToUVN(0.0f, steer * p->GetFloat(CItemResource::kHandleBarAngle), 0.0f, &turn);
    // Every object that has the handlebar helper gets the turn.
    for (C3DObject* o : {GetSecondObject(), GetWorldObject()})
        if (o && (helper = o->FindHelper("@guidão")) >= 0)
            o->SetHelperOrientation(helper, turn);
    if (!m_hasWheels)
        return;
    for (int w = 0; w < kWheelCount; ++w) {
        // Only the wheels up to kFrontRight steer; the rear wheels get 0.
        m_wheelSteer[w] =
            w <= kFrontRight ? steer * p->GetFloat(CItemResource::kWheelsTurnAngle) : 0.0f;
        if (!FindVehicleHelper(kWheelHelpers[w], &object, &helper))
            continue;
        mat3 frame;
        AnglesDegToUVN(m_wheelAngle[w], m_wheelSteer[w], 0.0f, &frame);
        object->SetHelperOrientation(helper, frame);
    }
}

// The driver's "turn.skl" poses him (weighing fully while he drives: getting
// off takes its weight away) and follows the handlebar: its frame is the
// steering's.
void CVehicleItem::UpdateRiderPose(int thirdPerson) {
    CHunterAgent* rider = Rider();
    const CItemResource* p = GetProfile();
    if (!rider || !p)
        return;
    C3DAnim* set =
        thirdPerson ? rider->Models().GetThirdPersonAnim() : rider->Models().GetFirstPersonAnim();
    // Third-person animations use view 2 and first-person use view 0.
    const int view = thirdPerson ? 2 : 0;  // "TP_", "FP_"
    if (AnimState* turn =
            set ? set->FindAnimationByName(
                      p->GetAnimationPath(view, static_cast<int>(kDrivingTurnAnimation)).c_str())
                : nullptr) {
        turn->mode = kAnimStopped;
        turn->weight = 1.0f;
        // The stopped animation holds the frame picked by the steering. For example, 21 frames at
        // amount 0.5 hold frame 10.
        turn->position = static_cast<float>(std::max(turn->frameCount - 1, 0)) * m_steeringAmount;
    }
    // Wheels and handlebar are updated only in the third-person pass.
    if (thirdPerson)
        UpdateWheelsAndHandlebar();
}

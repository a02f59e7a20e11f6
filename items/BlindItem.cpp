/*
 * Runs a hunting blind that a hunter carries and sets up in the world. Use and Activate place it a
 * fixed distance ahead once CheckSpot accepts the spot, or take it down when the hunter stands
 * close enough. A placed blind is a world object; m_position and m_orientation mirror it and still
 * hold a position while it is carried. Enter and Leave seat the owner's hunter inside it, freezing
 * walking and crouching, and HoldLook keeps the view within the profile's yaw and pitch limits
 * around the structure's heading. State records carry placement and occupancy, and concealment
 * events are posted only by a locally controlled owner.
 */
#include "items/BlindItem.h"

#include <cmath>

#include "agents/AgentEvents.h"
#include "agents/FPSWalker.h"
#include "agents/HunterAgent.h"
#include "agents/ItemStateRecord.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"
#include "world/TreeEvasionSystem.h"

namespace {

// Indices into the skills array that ApplySkillBonus adds to.
constexpr int kStealth = 1;
constexpr int kHardiness = 4;
// World units above the blind's position that are recorded as the seat.
constexpr float kSeatRaise = 5.0f;

}  // namespace

CBlindItem::~CBlindItem() {
    CBlindItem::Release();
}

void CBlindItem::Release() {
    CHunterHolderItem::Release();
}

void CBlindItem::WriteState(ItemStateRecord& record) const {
    // Only placeable records carry blind state; any other record is ignored.
    auto* placeable = dynamic_cast<CPlaceableStateRecord*>(&record);
    if (!placeable)
        return;
    placeable->Occupied = IsOccupied();
    placeable->SeatPosition = m_seat;
    C3DObject* object = GetWorldObject();
    placeable->Placed = object ? 1 : 0;
    // A blind that is not placed writes a zero position and a default orientation.
    placeable->ObjectPosition = object ? object->GetPosition() : vec3();
    placeable->ObjectOrientation = object ? object->GetOrientation() : mat3();
}

void CBlindItem::ReadState(const ItemStateRecord& record) {
    const auto* placeable = dynamic_cast<const CPlaceableStateRecord*>(&record);
    if (!placeable)
        return;
    // Placement is restored first because Enter refuses an unplaced blind. The recorded seat
    // replaces the computed one only when entering succeeds.
    if (placeable->Placed)
        CreateBlind(placeable->ObjectPosition, placeable->ObjectOrientation);
    else if (IsPlaced())
        TakeDown();
    if (placeable->Occupied && IsPlaced() && !IsOccupied() && Enter())
        m_seat = placeable->SeatPosition;
}

vec3 CBlindItem::GetPosition() const {
    C3DObject* object = GetWorldObject();
    // Without a world object this answers the stored position, which follows the owner after a
    // take-down.
    return object ? object->GetPosition() : m_position;
}

void CBlindItem::SetPosition(const vec3& position) {
    // A non-finite position is refused, so the world object never receives NaN.
    if (!IsFiniteVector(position))
        return;
    m_position = position;
    if (C3DObject* object = GetWorldObject())
        object->SetPosition(position);
}

float CBlindItem::StructureHeading() const {
    const vec3 n = m_orientation.n;
    // Example: n = (0, 0, 1) gives 0 degrees and n = (1, 0, 0) gives -90. A facing with no
    // horizontal part gives 0.
    return n.x == 0.0f && n.z == 0.0f ? 0.0f : -std::atan2(n.x, n.z) * 57.29578f;
}

void CBlindItem::ApplySkillBonus(float* skills) {
    const CItemResource* profile = GetProfile();
    if (!profile || !skills)
        return;
    // A carried blind adds the inactive bonus to hardiness. A placed and occupied blind adds the
    // active bonus to stealth. A placed but empty blind adds nothing.
    if (!IsPlaced())
        skills[kHardiness] += profile->GetFloat(CItemResource::kSkillBonusInactive);
    else if (IsOccupied())
        skills[kStealth] += profile->GetFloat(CItemResource::kSkillBonusActive);
}

void CBlindItem::Tell(int message) const {
    // Refusal messages go only to the player who controls the owner locally.
    if (CItemOwner* owner = GetOwner(); owner && owner->IsLocallyControlled())
        owner->ReportToPlayer(message);
}

void CBlindItem::Use() {
    CItem::Use();
    CItemOwner* owner = GetOwner();
    if (!owner || !owner->IsLocallyControlled())
        return;
    vec3 eye, look;
    owner->GetCameraVectors(&eye, &look);
    // The blind is placed from the owner's position along the camera's look direction.
    Activate(owner->GetPosition(), look);
}

void CBlindItem::Activate(const vec3& position, const vec3& facing) {
    CItemOwner* owner = GetOwner();
    if (!owner || !owner->IsLocallyControlled() || IsOccupied())
        return;
    if (!IsPlaced()) {
        Place(position, facing);
        return;
    }
    const vec3 structure = GetPosition();
    const float dx = position.x - structure.x, dz = position.z - structure.z;
    // Only the horizontal distance counts; a difference in height does not stop a take-down.
    if (dx * dx + dz * dz < kTakeDownReachSquared) {
        // The event is posted before TakeDown so it still carries the standing object's position
        // and orientation.
        PostConcealment(EventStatusRecord::kMountConcealment);
        TakeDown();
    } else {
        Tell(kTooFarToTakeDown);
    }
}

vec3 CBlindItem::SpotAhead(const vec3& position, const vec3& facing, vec3* flat) const {
    vec3 ahead = Vec3Normalize(vec3(facing.x, 0.0f, facing.z));
    // A look straight up or down flattens to a zero or non-finite vector. The rider body's heading
    // is then used instead (negated to match StructureHeading's sign), or heading 0 when there is
    // no rider.
    if (!IsFiniteVector(ahead) || Vec3Length(ahead) <= 0.0f) {
        CHunterAgent* rider = Rider();
        mat3 frame;
        AnglesDegToUVN(0.0f, rider && rider->GetBody() ? -rider->GetBody()->GetHeading() : 0.0f,
                       0.0f, &frame);
        ahead = frame.n;
    }
    *flat = ahead;
    vec3 spot = position + ahead * kPlaceDistance;
    // The spot takes the ground height beneath it, probed from the owner's height.
    spot.y = GroundUnder(vec3(spot.x, position.y, spot.z));
    return spot;
}

// Answers the message code of the first check that fails, or -1 when the spot is accepted; the
// order of the checks decides which refusal the player sees.
int CBlindItem::CheckSpot(const vec3& spot) const {
    CPlayableLevel* level = ItemPlayableLevel();
    if (!level)
        return kOutsideArea;
    // The blind's radius must fit inside the world limits on both axes.
    const float r =
        GetProfile() ? GetProfile()->GetFloat(CItemResource::kRadius) * kLengthFactor : 0.0f;
    if (std::fabs(spot.x) > level->GetWorldLimitX() - r ||
        std::fabs(spot.z) > level->GetWorldLimitZ() - r)
        return kOutsideArea;
    if (CTreeDensitySystem* density = level->GetTreeDensitySystem();
        density && density->GetDensityAt(spot) == CTreeDensitySystem::kSteep)
        return kSteepSlope;
    // The water probe sits just above the terrain, so any water over the ground there refuses the
    // spot.
    const vec3 probe(spot.x, level->GetTerrainHeight(spot.x, spot.z, 0) + 0.01f, spot.z);
    if (level->GetWaterAt(probe, 0.0f) >= 0)
        return kUnderWater;
    if (CTreeEvasionSystem* evasion = level->GetTreeEvasionSystem();
        evasion && evasion->Query(spot, r, 1, 1, 0) > 0)
        return kObstacles;
    return -1;
}

void CBlindItem::Place(const vec3& position, const vec3& facing) {
    vec3 flat;
    const vec3 spot = SpotAhead(position, facing, &flat);
    const int refused = CheckSpot(spot);
    if (refused >= 0) {
        Tell(refused);
        return;
    }
    mat3 orientation;
    CreateUVNFromVector(&orientation, flat);
    CreateBlind(spot, orientation);
    // The event is posted only when a world object was actually created.
    if (IsPlaced())
        PostConcealment(EventStatusRecord::kCreateBlind);
}

void CBlindItem::CreateBlind(const vec3& position, const mat3& orientation) {
    if (!IsFiniteVector(position) || !IsFiniteVector(orientation.u) ||
        !IsFiniteVector(orientation.v) || !IsFiniteVector(orientation.n))
        return;
    m_orientation = orientation;
    m_position = position;
    // An existing object is moved instead of being created a second time, which is how ReadState
    // repositions a placed blind.
    if (C3DObject* object = GetWorldObject()) {
        object->SetPosition(position);
        object->SetOrientation(orientation);
        KeepHeading(StructureHeading());
        return;
    }
    const CItemResource* profile = GetProfile();
    CWorldServices* world = ItemWorld();
    const std::string& model = profile ? profile->GetString(CItemResource::kModel) : "";
    const int id =
        world && !model.empty() ? world->CreateObject(model.c_str(), position, orientation) : -1;
    // With no world, no model or a failed creation, an error is logged and the orientation reset;
    // m_position keeps the new position.
    if (id < 0) {
        if (CLog* log = ItemLog())
            log->Error("Creating blind object \"%s\" for item \"%s\"", model.c_str(),
                       profile ? profile->GetName() : "");
        m_orientation = mat3();
        return;
    }
    SetWorldObject(id);
    KeepHeading(StructureHeading());
    if (CLevelServices* level = ItemLevel())
        level->AttachHitMarksBehavior(world->GetObject(id), kHitMarks);
}

void CBlindItem::TakeDown() {
    // The occupant is let out first so that no one is left seated in a removed object.
    if (IsOccupied())
        Leave(GetPosition());
    SetWorldObject(-1);
    m_orientation = mat3();
    // The blind is carried again, so its position follows the owner.
    if (CItemOwner* owner = GetOwner())
        m_position = owner->GetPosition();
}

void CBlindItem::PostConcealment(int kind) const {
    CItemOwner* owner = GetOwner();
    C3DObject* object = GetWorldObject();
    if (!owner || !owner->IsLocallyControlled())
        return;
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->Kind = kind;
    record->ItemIndex = GetId();
    // The object's pose is preferred; without an object the stored values are sent.
    record->Vector1 = object ? object->GetPosition() : GetPosition();
    record->Orientation = object ? object->GetOrientation() : m_orientation;
    owner->PostItemEvent(std::move(record));
}

void CBlindItem::PostEntered() const {
    PostConcealment(EventStatusRecord::kEnterBlind);
}

void CBlindItem::HoldBody() {
    // The limits are saved before the speed limit is zeroed so that Leave can restore them.
    SaveRideLimits();
    CHunterAgent* rider = Rider();
    if (CFPSWalker* walker = rider ? rider->Walker() : nullptr)
        walker->Params().SpeedLimit = 0.0f;
}

int CBlindItem::Enter() {
    CHunterAgent* rider = Rider();
    if (!rider || IsOccupied() || !IsPlaced())
        return 0;
    rider->Seat().SetHolder(this);
    // m_seat records the raised point, while the body itself is put on the ground beneath it.
    const vec3 seat = GetPosition() + vec3(0.0f, kSeatRaise, 0.0f);
    m_seat = seat;
    HoldBody();
    CFPSBody* body = rider->GetBody();
    PutBody(vec3(seat.x, GroundUnder(seat), seat.z), body ? body->GetHeading() : GetHeading());
    rider->Seat().SetSeatMode(1, 0.5f);
    rider->Motion().SetStanceAndBlend(CHunterAgent::kCrouch, 0.5f);
    SetOccupied(1);
    // The world object's id is handed to the seat as the ride object.
    rider->Seat().SetRideObject(GetWorldObjectId());
    PostEntered();
    return 1;
}

void CBlindItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    if (!rider || !IsOccupied())
        return;
    // The seat is cleared and its holder dropped before the saved limits come back.
    rider->Seat().SetSeatMode(0, 0.0f);
    rider->Seat().SetHolder(nullptr);
    RestoreRideLimits();
    CFPSBody* body = rider->GetBody();
    const vec3 place = GetPosition();
    // The body is put back on the ground at the blind's position.
    PutBody(vec3(place.x, GroundUnder(place), place.z), body ? body->GetHeading() : GetHeading());
    rider->Motion().SetStanceAndBlend(CHunterAgent::kStand, 0.0f);
    rider->Seat().SetRideObject(-1);
    SetOccupied(0);
}

vec3 CBlindItem::StandSeat(const char* helper) const {
    C3DHelper point;
    // The model's named helper point is preferred. Otherwise the profile's hunter height above the
    // blind is used, and a non-finite height gives the blind's own position.
    if (C3DObject* object = GetWorldObject(); object && object->GetHelper(helper, &point))
        return point.position;
    const float height = GetProfile() ? GetProfile()->GetFloat(CItemResource::kHunterHeight) : 0.0f;
    return GetPosition() + vec3(0.0f, std::isfinite(height) ? height * kLengthFactor : 0.0f, 0.0f);
}

void CBlindItem::SeatUp(const vec3& feet) {
    CHunterAgent* rider = Rider();
    if (!rider)
        return;
    SaveRideLimits();
    // Gravity and collision are turned off so the body stays at the given feet height instead of
    // falling to the ground.
    if (CFPSWalker* walker = rider->Walker()) {
        walker->Params().SpeedLimit = 0.0f;
        walker->Params().UseGravity = 0;
        walker->Params().NoCollision = 1;
    }
    CFPSBody* body = rider->GetBody();
    PutBody(feet, body ? body->GetHeading() : GetHeading());
    rider->Motion().SetStanceAndBlend(CHunterAgent::kCrouch, 0.5f);
}

void CBlindItem::SeatDown(const vec3& feet) {
    CHunterAgent* rider = Rider();
    if (!rider)
        return;
    // The limits saved by SeatUp are restored, and the body is dropped to the ground under the
    // feet.
    RestoreRideLimits();
    CFPSBody* body = rider->GetBody();
    PutBody(vec3(feet.x, GroundUnder(feet), feet.z), body ? body->GetHeading() : GetHeading());
    rider->Motion().SetStanceAndBlend(CHunterAgent::kStand, 0.0f);
}

void CBlindItem::HoldLook() {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider && IsOccupied() ? rider->GetBody() : nullptr;
    const CItemResource* p = GetProfile();
    if (!body || !p)
        return;
    const float minYaw = p->GetFloat(CItemResource::kMinYawLook);
    const float maxYaw = p->GetFloat(CItemResource::kMaxYawLook);
    // The yaw limits apply only when min is below max; equal or reversed limits leave the heading
    // free. The same holds for pitch.
    if (minYaw < maxYaw) {
        const float base = StructureHeading();
        // std::remainder maps the turn into -180..180. Example: base 90 and heading 300 give 210,
        // which becomes -150; with limits -60..60 it is held at -60, so the heading is set to 30.
        const float turned = std::remainder(body->GetHeading() - base, 360.0f);
        const float held = std::fmax(minYaw, std::fmin(maxYaw, turned));
        if (held != turned)
            body->SetHeading(base + held);
    }
    const float minPitch = p->GetFloat(CItemResource::kMinPitchLook);
    const float maxPitch = p->GetFloat(CItemResource::kMaxPitchLook);
    if (minPitch < maxPitch)
        body->SetPitch(std::fmax(minPitch, std::fmin(maxPitch, body->GetPitch())));
}

void CBlindItem::StopSeatAnimations() {
    CHunterAgent* rider = Rider();
    const CItemResource* p = GetProfile();
    C3DAnim* set = rider ? rider->Models().GetThirdPersonAnim() : nullptr;
    for (int view : {2, 3})  // "TP_", "TPP_"
        for (int a = 0; set && p && a < CItemResource::kAnimationCount; ++a)
            if (AnimState* s = set->FindAnimationByName(p->GetAnimationPath(view, a).c_str())) {
                s->mode = kAnimStopped;
                s->weight = 0.0f;
            }
}

/*
 * The shared base of the items a hunter gets on or into. It keeps the holder's world object id,
 * its position, its heading and the heading of the step before, an occupied flag, and the rider's
 * walker parameters as they were before the ride. Enter plays the mount sound, seats the rider,
 * saves his walker parameters and sets his body on the ground under the holder. Leave runs the
 * other way: it clears the flag, restores the parameters, picks a getting-out point beside or
 * behind the holder that is clear of obstacles and deep water, frees the seat, moves the body
 * there and plays the dismount sound. WriteState and ReadState carry the place and heading only
 * while no one rides.
 */
#include "items/HunterHolderItem.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterAgent.h"
#include "agents/ItemStateRecord.h"
#include "common/ProgramContext.h"
#include "common/SoundHelpers.h"
#include "data/ItemResource.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"

namespace {

// Leave uses this to find the rider's turn animation in both views and sets its weight to 0, so no
// turn is left showing after he gets off.
constexpr int kTurnAnimation = 10;  // "turn.skl" of the item animations
// The getting-out points lie at least this far from the holder (world units).
constexpr float kMinDismountDistance = 10.0f;
// The segment tests towards them run at knee height.
constexpr float kDismountTestHeight = 10.0f;
// Water this deep (world units) is no place to get out.
constexpr float kDismountWaterDepth = 2.0f;

// A vector straight up of length h, used to lift points to probe and test height.
vec3 HolderUp(float h) {
    return vec3(0.0f, h, 0.0f);
}

}  // namespace

// Calls this class's Release by name, so the world object is given back when the holder goes.
CHunterHolderItem::~CHunterHolderItem() {
    CHunterHolderItem::Release();
}

// Passing -1 gives back any world object the holder still has and leaves it with none.
void CHunterHolderItem::Release() {
    SetWorldObject(-1);
    CItem::Release();
}

// Any record that is not a holder record is left alone. While the holder is ridden, only the flag
// is written, with a zero heading and position, so only a holder standing on its own reports where
// it is.
void CHunterHolderItem::WriteState(ItemStateRecord& record) const {
    auto* holder = dynamic_cast<CHolderStateRecord*>(&record);
    if (!holder)
        return;
    holder->Flag = m_occupied;
    holder->Heading = m_occupied ? 0.0f : m_heading;
    holder->Position = m_occupied ? vec3() : m_position;
}

// A record of a ridden holder, or one with a non-finite heading or position, changes nothing.
void CHunterHolderItem::ReadState(const ItemStateRecord& record) {
    const auto* holder = dynamic_cast<const CHolderStateRecord*>(&record);
    if (!holder || holder->Flag || !std::isfinite(holder->Heading) ||
        !IsFiniteVector(holder->Position))
        return;
    SetHeading(holder->Heading);
    SetPosition(holder->Position);
}

// The rider is whoever owns the item, whether or not he sits on it; Enter and Leave use IsOccupied
// or m_occupied to tell which.
CHunterAgent* CHunterHolderItem::Rider() const {
    CItemOwner* owner = GetOwner();
    return owner ? owner->GetHunterAgent() : nullptr;
}

C3DObject* CHunterHolderItem::GetWorldObject() const {
    CWorldServices* world = ItemWorld();
    return world && m_objectId >= 0 ? world->GetObject(m_objectId) : nullptr;
}

// The old object is given back only when it differs from the new id, so passing the id already
// held keeps that object.
void CHunterHolderItem::SetWorldObject(int objectId) {
    CWorldServices* world = ItemWorld();
    if (world && m_objectId >= 0 && m_objectId != objectId)
        world->ReleaseObject(m_objectId);
    m_objectId = objectId;
}

// Gives the holder's position whatever hands is.
vec3 CHunterHolderItem::GetHunterHelper(int hands) {
    return m_position;
}

// Non-finite positions are ignored, so a bad value never reaches the world object.
void CHunterHolderItem::SetPosition(const vec3& position) {
    if (!IsFiniteVector(position))
        return;
    m_position = position;
    if (C3DObject* object = GetWorldObject())
        object->SetPosition(position);
}

// Sets the previous heading as well, so a jump to a new heading does not count as a turn: the
// heading difference in UpdateGaits and UpdateBones is 0 on the next frame.
void CHunterHolderItem::SetHeading(float heading) {
    if (!std::isfinite(heading))
        return;
    m_heading = m_previousHeading = heading;
}

// Keeps the old heading as the previous one, so the difference between them is this step's turn.
void CHunterHolderItem::StepHeading(float heading) {
    if (!std::isfinite(heading))
        return;
    m_previousHeading = m_heading;
    m_heading = heading;
}

// Gives "<profile folder>Sounds\<name>", or an empty string when there is no profile;
// PlayHolderSound skips empty names.
std::string CHunterHolderItem::SoundPath(const char* name) const {
    return GetProfile() ? GetProfile()->GetFolder() + "Sounds\\" + name : std::string();
}

// Plays only a sound the sound system already knows, at full level and rate.
void CHunterHolderItem::PlayHolderSound(const std::string& file, const vec3& at) const {
    CSndfx* sndfx = GetGameSndfx();
    if (!file.empty() && sndfx && sndfx->GetSoundId(file.c_str()) >= 0)
        PlaySound3D(*sndfx, file.c_str(), at, 1.0f, 1.0f);
}

// With a rider's body, probes down from kDismountTestHeight above the point. Without a body, it
// uses the level's terrain height. With neither, it keeps the point's own height.
float CHunterHolderItem::GroundUnder(const vec3& point) const {
    CHunterAgent* rider = Rider();
    if (CFPSBody* body = rider ? rider->GetBody() : nullptr)
        return body->GroundProbe(point + HolderUp(kDismountTestHeight));
    CPlayableLevel* level = ItemPlayableLevel();
    return level ? level->GetTerrainHeight(point.x, point.z, 0) : point.y;
}

// Lifts the feet by the body's height offset. Velocity and inputs are cleared so the body carries
// no motion or key state across the move.
void CHunterHolderItem::PutBody(const vec3& feet, float heading) {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    if (!body)
        return;
    body->SetPosition(feet + HolderUp(body->GetHeightOffset()));
    body->SetHeading(heading);
    body->ResetVelocity();
    body->ClearInputs();
}

// Saves the walker parameters only once per ride. A second call, as from an item that changes the
// limits after saving, cannot overwrite the values from before the ride with its own.
void CHunterHolderItem::SaveRideLimits() {
    CHunterAgent* rider = Rider();
    CFPSWalker* walker = rider ? rider->Walker() : nullptr;
    if (walker && !m_hasSaved) {
        m_saved = walker->Params();
        m_hasSaved = true;
    }
}

// The saved flag is cleared even when there is no walker, so the next ride saves afresh.
void CHunterHolderItem::RestoreRideLimits() {
    CHunterAgent* rider = Rider();
    CFPSWalker* walker = rider ? rider->Walker() : nullptr;
    if (walker && m_hasSaved)
        walker->Params() = m_saved;
    m_hasSaved = false;
}

// Refuses when there is no rider or someone already sits.
int CHunterHolderItem::Enter() {
    CHunterAgent* rider = Rider();
    if (!rider || m_occupied)
        return 0;
    const CItemResource* profile = GetProfile();
    const std::string& mount = profile ? profile->GetString(CItemResource::kSoundMount) : "";
    PlayHolderSound(mount.empty() ? SoundPath("Enter.wav") : mount, m_position);
    rider->Seat().SetHolder(this);
    SaveRideLimits();
    PutBody(vec3(m_position.x, GroundUnder(m_position), m_position.z), m_heading);
    m_occupied = 1;
    return 1;
}

// Occupied is cleared and the limits are restored before the point is chosen, and the seat is
// freed before the body moves there.
void CHunterHolderItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    if (!rider || !m_occupied)
        return;
    m_occupied = 0;
    RestoreRideLimits();
    const vec3 point = ChooseDismountPoint();
    rider->Seat().SetHolder(nullptr);
    CFPSBody* body = rider->GetBody();
    PutBody(point, body ? body->GetHeading() : m_heading);
    const CItemResource* profile = GetProfile();
    const std::string& unmount = profile ? profile->GetString(CItemResource::kSoundUnmount) : "";
    PlayHolderSound(unmount.empty() ? SoundPath("Leave.wav") : unmount, m_position);
    if (!profile)
        return;
    for (C3DAnim* set :
         {rider->Models().GetThirdPersonAnim(), rider->Models().GetFirstPersonAnim()}) {
        // View 2 is the third-person set and view 0 the first-person set, as the path prefixes
        // show.
        const int view = set == rider->Models().GetThirdPersonAnim() ? 2 : 0;  // "TP_", "FP_"
        if (AnimState* turn = set ? set->FindAnimationByName(
                                        profile->GetAnimationPath(view, kTurnAnimation).c_str())
                                  : nullptr)
            turn->weight = 0.0f;
    }
}

// The distance is 8 times the profile radius but at least kMinDismountDistance: a radius of 2
// gives 16, a radius of 1 gives 10. The points are tried in a fixed order: along the frame's u
// axis, then the opposite side, then behind (-n), each flattened onto the ground plane. A point is
// taken only if the path to it at test height is clear and no water of kDismountWaterDepth is
// found there. When none passes, the rider gets out on the ground under the holder.
vec3 CHunterHolderItem::ChooseDismountPoint() const {
    const CItemResource* profile = GetProfile();
    const float radius = profile ? profile->GetFloat(CItemResource::kRadius) : 0.0f;
    const float distance =
        std::max(std::isfinite(radius) ? radius * 8.0f : 0.0f, kMinDismountDistance);
    mat3 frame;
    AnglesDegToUVN(0.0f, -m_heading, 0.0f, &frame);
    CPlayableLevel* level = ItemPlayableLevel();
    const vec3 centre = m_position + HolderUp(kDismountTestHeight);
    for (const vec3& side : {frame.u, -frame.u, -frame.n}) {
        const vec3 flat = Vec3Normalize(vec3(side.x, 0.0f, side.z));
        vec3 point = m_position + flat * distance;
        if (!IsClear(centre, point + HolderUp(kDismountTestHeight)))
            continue;
        point.y = GroundUnder(point);
        if (level && level->GetWaterAt(point, kDismountWaterDepth) >= 0)
            continue;
        return point;
    }
    return vec3(m_position.x, GroundUnder(m_position), m_position.z);
}

// Counts as clear when there is no physics or the two points coincide. Otherwise it queries the
// box around both points, padded by 1 unit on every axis, and casts a ray along the unit direction
// for the full length.
bool CHunterHolderItem::IsClear(const vec3& from, const vec3& to) {
    CAgentContext* context = GetAgentContext();
    CFPSPhysics* physics = context ? context->GetPhysics() : nullptr;
    const float length = Vec3Distance(from, to);
    if (!physics || !(length > 0.0f))
        return true;
    const vec3 mn(std::min(from.x, to.x) - 1.0f, std::min(from.y, to.y) - 1.0f,
                  std::min(from.z, to.z) - 1.0f);
    const vec3 mx(std::max(from.x, to.x) + 1.0f, std::max(from.y, to.y) + 1.0f,
                  std::max(from.z, to.z) + 1.0f);
    CCollisionQueryResult* query = physics->RayQuery(mn, mx, -1, 1, 1);
    const bool hit = query && RaytraceCQR(query, from, (to - from) * (1.0f / length), length,
                                          nullptr, nullptr, nullptr);
    ReleaseCQR(query);
    return !hit;
}

/*
 * Mounts a tree stand against the trunk of the nearest tree and seats the hunter on it. Place
 * finds the nearest tree within kTreeReach. It pushes the contact point out from the tree's centre
 * by the trunk radius, toward the hunter, and drops it onto the terrain. It then turns the stand
 * to face away from the tree and shifts it so the model's bound helper touches the trunk. After
 * CheckSpot the blind is created. Enter and Leave attach and detach the rider's seat, and Update
 * places the rider's third-person model at "@hunter" each frame while the stand is occupied.
 */
#include "items/TreeStandItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterAgent.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "world/PlayableLevel.h"

namespace {

// The model-space offset of a helper point of a model file, false without it.
bool ModelHelper(const std::string& model, const char* name, vec3* offset) {
    // A temporary object is created from the model file only to read the helper, and it is
    // released before returning. An empty model or a failed creation gives false.
    CWorldServices* world = ItemWorld();
    const int id =
        world && !model.empty() ? world->CreateObject(model.c_str(), vec3(), mat3()) : -1;
    C3DObject* object = id >= 0 ? world->GetObject(id) : nullptr;
    C3DHelper helper;
    const bool found = object && object->GetHelper(name, &helper);
    if (found)
        *offset = helper.position;
    if (id >= 0)
        world->ReleaseObject(id);
    return found;
}

}  // namespace

float CTreeStandItem::TrunkRadius(const CLevel& level, int templateIndex, float scale) {
    const auto& shapes = level.GetTemplate().TreeShapes();
    // A template index out of range falls back to the default radius, scaled.
    if (templateIndex < 0 || templateIndex >= static_cast<int>(shapes.size()))
        return kDefaultTrunkRadius * scale;
    // The first box that spans y = 0 (the ground) is used, and half its larger horizontal extent
    // is the radius. For example, x from -2 to 2 and z from -1.5 to 1.5 at scale 1.5 give max(4,
    // 3) × 0.5 × 1.5 = 3.
    for (const auto& [mn, mx] : shapes[static_cast<size_t>(templateIndex)].boxes)
        if (mn.y <= 0.0f && mx.y > 0.0f)
            return std::max(mx.x - mn.x, mx.z - mn.z) * 0.5f * scale;
    return kDefaultTrunkRadius * scale;
}

void CTreeStandItem::Place(const vec3& position, const vec3& facing) {
    CPlayableLevel* level = ItemPlayableLevel();
    const CItemResource* profile = GetProfile();
    const CTerrain* terrain =
        level && level->GetLevel() ? level->GetLevel()->GetTerrain() : nullptr;
    if (!terrain || terrain->GetTreeCount() == 0 || !profile) {
        if (CLog* log = ItemLog())
            log->Error("Invalid level resource mounting the treestand %s",
                       profile ? profile->GetName() : "");
        return;
    }
    std::vector<CTreeInfo> trees;
    terrain->GetTreesInRadius(position, kTreeReach, &trees);
    const CTreeInfo* nearest = nullptr;
    // The strict comparison keeps the first of several equally near trees.
    for (const CTreeInfo& tree : trees)
        if (!nearest || Vec3DistanceSquared(tree.position, position) <
                            Vec3DistanceSquared(nearest->position, position))
            nearest = &tree;
    // The direction from the tree to the hunter, flattened. A hunter standing exactly at the
    // tree's centre gives no direction and is refused.
    vec3 away = nearest ? Vec3Normalize(vec3(position.x - nearest->position.x, 0.0f,
                                             position.z - nearest->position.z))
                        : vec3();
    if (!nearest || Vec3Length(away) <= 0.0f) {
        Tell(kNoTreeHere);
        return;
    }
    const float trunk = TrunkRadius(*level->GetLevel(), nearest->templateIndex, nearest->scale);
    vec3 contact = nearest->position + away * trunk;
    // The contact point sits on terrain layer 0.
    contact.y = level->GetTerrainHeight(contact.x, contact.z, 0);
    mat3 orientation;
    CreateUVNFromVector(&orientation, away);
    vec3 back;  // the stand's back against the trunk
    // Without the helper, back is zero and the stand's origin is the contact point itself.
    if (!ModelHelper(profile->GetString(CItemResource::kModel), "treestand_bound", &back))
        back = vec3();
    // Only the helper's horizontal offset is turned into world space and subtracted, so the helper
    // lands on the trunk while the height stays on the terrain.
    const vec3 origin = contact - Mat3Apply(orientation, vec3(back.x, 0.0f, back.z));
    const int refused = CheckSpot(origin);
    // Only these two results refuse here; any other result of CheckSpot goes on to place the
    // stand.
    if (refused == kOutsideArea || refused == kUnderWater) {
        Tell(kNoTreeHere);
        return;
    }
    m_tree = nearest->index;
    CreateBlind(origin, orientation);
    // The concealment event is posted only when the blind was actually placed.
    if (IsPlaced())
        PostConcealment(EventStatusRecord::kCreateBlind);
}

vec3 CTreeStandItem::GetHunterHelper(int hands) {
    // A non-zero hands value gives the first-person arms' seat.
    return StandSeat(hands ? "@hunter_Hands" : "@hunter");
}

vec3 CTreeStandItem::FootOfStand() const {
    const vec3 ahead = Vec3Normalize(vec3(m_orientation.n.x, 0.0f, m_orientation.n.z));
    const float radius = GetProfile() ? GetProfile()->GetFloat(CItemResource::kRadius) : 0.0f;
    // The foot lies along the stand's flattened facing, beyond its radius times kLengthFactor,
    // plus 10. Without a profile the radius is 0, so the foot is 10 units ahead.
    return GetPosition() + ahead * (std::max(radius * kLengthFactor, 0.0f) + 10.0f);
}

int CTreeStandItem::Enter() {
    CHunterAgent* rider = Rider();
    // Returns 0, and changes nothing, without a rider, when the stand is already occupied or when
    // it is not placed.
    if (!rider || IsOccupied() || !IsPlaced())
        return 0;
    rider->Seat().SetHolder(this);
    m_seat = StandSeat("@hunter");
    SeatUp(m_seat);
    rider->Seat().SetSeatMode(0, 0.0f);
    SetOccupied(1);
    rider->Seat().SetRideObject(GetWorldObjectId());
    PostEntered();
    return 1;
}

void CTreeStandItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    if (rider && IsOccupied()) {
        rider->Seat().SetSeatMode(0, 0.0f);
        rider->Seat().SetHolder(nullptr);
        SeatDown(FootOfStand());
        StopSeatAnimations();
        rider->Seat().SetRideObject(-1);
    }
    // The stand is marked free even when there is no rider or it was not occupied.
    SetOccupied(0);
}

// Up on the stand the hunter's body sits on its platform, turned as he looks.
void CTreeStandItem::Update() {
    CBlindItem::Update();
    HoldLook();
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    C3DObject* model = rider && IsOccupied() ? rider->Models().GetThirdPersonObject() : nullptr;
    if (!model || !body)
        return;
    mat3 frame;
    // The heading is negated into the frame, as TiltedFrame in the vehicle code also does, and the
    // model is set again every frame.
    AnglesDegToUVN(0.0f, -body->GetHeading(), 0.0f, &frame);
    model->SetPosition(StandSeat("@hunter"));
    model->SetOrientation(frame);
}

/*
 * Electronic caller's life on every copy. On the hunter's own copy, Use posts an item record: the
 * vectors kind (place and facing) to set the device out, or the item-operation kind to take it
 * back. VectorOperation shows the device's world object and starts emitting; SecondOperation stops
 * and hides it. While set out and emitting, Update counts down and plays a clean call every
 * kCallInterval seconds. WriteState and ReadState carry active, place and facing through the
 * emitter state record, so a new copy matches.
 */
#include "items/ElectronicCallItem.h"

#include "agents/AgentEvents.h"
#include "agents/FPSBody.h"
#include "agents/ItemStateRecord.h"
#include "data/ItemResource.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "world/PlayableLevel.h"

namespace {

// The in-game message for an item too far away to take back.
constexpr int kTooFarToTakeBack = 10;

}  // namespace

CElectronicCallItem::~CElectronicCallItem() {
    // Qualified call, so this class's Release runs and the device's world object is let go.
    CElectronicCallItem::Release();
}

void CElectronicCallItem::Release() {
    HideDevice();
    CCallItem::Release();
}

void CElectronicCallItem::WriteState(ItemStateRecord& record) const {
    if (auto* emitter = dynamic_cast<CEmitterStateRecord*>(&record)) {
        emitter->Active = m_active;
        // An inactive caller writes zero vectors.
        emitter->EmitterPosition = m_active ? m_position : vec3();
        emitter->SecondVector = m_active ? m_facing : vec3();
    }
}

void CElectronicCallItem::ReadState(const ItemStateRecord& record) {
    const auto* emitter = dynamic_cast<const CEmitterStateRecord*>(&record);
    if (!emitter)
        return;
    if (emitter->Active)
        VectorOperation(emitter->EmitterPosition, emitter->SecondVector);
    else
        SecondOperation();
}

void CElectronicCallItem::Use() {
    CItem::Use();
    CItemOwner* owner = GetOwner();
    if (!owner || !owner->IsLocallyControlled())
        return;
    const vec3 here = owner->GetPosition();
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->ItemIndex = GetId();
    if (m_active) {
        // Written as "not less than", so a NaN distance also counts as too far. kReachSquared 6400
        // is 80 world units squared.
        if (!(Vec3DistanceSquared(here, m_position) < kReachSquared)) {
            owner->ReportToPlayer(kTooFarToTakeBack);
            return;
        }
        record->Kind = EventStatusRecord::kItemOperation;
    } else {
        vec3 eye, look;
        owner->GetCameraVectors(&eye, &look);
        // The look flattened onto the ground. Looking straight down flattens to zero length, so
        // the device then goes along +z.
        vec3 ahead = Vec3Normalize(vec3(look.x, 0.0f, look.z));
        if (Vec3Length(ahead) <= 0.0f)
            ahead = vec3(0.0f, 0.0f, 1.0f);
        // kPlaceDistance (20 units) ahead, with the height snapped to the terrain when a level is
        // there.
        vec3 place = here + ahead * kPlaceDistance;
        if (CPlayableLevel* level = ItemPlayableLevel())
            place.y = level->GetTerrainHeight(place.x, place.z, 0);
        record->Kind = EventStatusRecord::kItemVectors;
        record->Vector1 = place;
        record->Vector2 = ahead;
    }
    owner->PostItemEvent(std::move(record));
}

void CElectronicCallItem::VectorOperation(const vec3& place, const vec3& facing) {
    // Non-finite vectors are ignored, leaving the caller as it was.
    if (!IsFiniteVector(place) || !IsFiniteVector(facing))
        return;
    m_active = 1;
    m_position = place;
    m_facing = facing;
    // Zero, so the first Update after setting out calls at once.
    m_timer = 0.0f;
    ShowDevice();
    StartEmitting();
}

void CElectronicCallItem::SecondOperation() {
    StopEmitting();
    HideDevice();
    m_active = 0;
    m_position = m_facing = vec3();
}

void CElectronicCallItem::Update() {
    CCallItem::Update();
    if (!m_active || !m_emitting)
        return;
    m_timer -= ItemFrameTime();
    if (m_timer > 0.0f)
        return;
    // Every call the device plays is clean: PlayBlownCall(1), never a failed blow.
    m_timer = kCallInterval;
    PlayBlownCall(1);
}

void CElectronicCallItem::ShowDevice() {
    // Any earlier object is let go first, so setting out twice leaves only one device in the
    // world.
    HideDevice();
    CWorldServices* world = ItemWorld();
    const CItemResource* profile = GetProfile();
    if (!world || !profile)
        return;
    // Model2 when the profile names one, otherwise Model; neither gives no device object.
    const std::string& model = profile->GetString(CItemResource::kModel2).empty()
                                   ? profile->GetString(CItemResource::kModel)
                                   : profile->GetString(CItemResource::kModel2);
    if (model.empty())
        return;
    mat3 frame;
    // A zero facing falls back to +z, so the frame is always built from a nonzero vector.
    CreateUVNFromVector(&frame, Vec3Length(m_facing) > 0.0f ? m_facing : vec3(0.0f, 0.0f, 1.0f));
    m_object = world->CreateObject(model.c_str(), m_position, frame);
}

void CElectronicCallItem::HideDevice() {
    CWorldServices* world = ItemWorld();
    if (world && m_object >= 0)
        world->ReleaseObject(m_object);
    // -1 marks no object, so a second HideDevice releases nothing.
    m_object = -1;
}

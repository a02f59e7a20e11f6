/*
 * Runs a breakable level object as an agent. Init builds its scene object from the creation data's
 * type index and variant. Shatter swaps that object for the broken model and, on the local copy,
 * posts an event; HandleMessages makes other copies shatter when events arrive. World() and
 * Level() fetch their services from the published agent context on each call. Each method that
 * needs them stops early, or returns 0, when one is missing. The object is held by id in
 * m_objectId, with -1 meaning none.
 */
#include "agents/BottleAgent.h"

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/core/Util.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {

CWorldServices* World() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetWorldServices() : nullptr;
}

CLevelServices* Level() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetLevel() : nullptr;
}

}  // namespace

CBottleAgent::CBottleAgent(CLocalPeer* peer) : CAgent(peer) {}

CBottleAgent::~CBottleAgent() {
    // Done leaves m_objectId at -1, so a Done already run before destruction releases nothing a
    // second time.
    CBottleAgent::Done();
}

C3DObject* CBottleAgent::GetObject() const {
    CWorldServices* world = World();
    return world && m_objectId >= 0 ? world->GetObject(m_objectId) : nullptr;
}

int CBottleAgent::Init(const CSerializable* initData, int isLocal) {
    if (!dynamic_cast<const CBottleInitData*>(initData) || !CAgent::Init(initData, isLocal)) {
        if (CLog* log = GetGameLog())
            log->Error("*** Error while calling \"CAgent::Init\"!!!");
        return 0;
    }
    SetOwnStatus(std::make_unique<CAgentStatus>());
    const auto* data = static_cast<const CBottleInitData*>(GetInitData());
    CLevelServices* level = Level();
    if (!level || data->ObjectIndex < 0 || data->ObjectIndex >= level->GetBottleTypeCount())
        return 0;
    // Any non-zero Variant picks model 1, the model Shatter uses, so a bottle already broken in
    // its creation data is made broken.
    const int model = level->GetBottleModel(data->ObjectIndex, data->Variant != 0 ? 1 : 0);
    return AttachObject(model, data->Position, data->Orientation);
}

int CBottleAgent::AttachObject(int modelHandle, const vec3& position, const mat3& orientation) {
    CWorldServices* world = World();
    CLevelServices* level = Level();
    if (!world || !level)
        return 0;
    // The new object is created before the old one is released, so a failed creation leaves the
    // current object in place.
    const int id = world->CreateObjectFromResource(modelHandle, position, orientation);
    C3DObject* object = id >= 0 ? world->GetObject(id) : nullptr;
    if (!object)
        return 0;
    if (m_objectId >= 0)
        world->ReleaseObject(m_objectId);
    m_objectId = id;
    level->AttachHitMarksBehavior(object, 0);
    return 1;
}

void CBottleAgent::Done() {
    if (CWorldServices* world = World(); world && m_objectId >= 0)
        world->ReleaseObject(m_objectId);
    m_objectId = -1;
    CAgent::Done();
}

void CBottleAgent::HandleMessages() {
    // Only copies that are not local react to events. The local copy shatters through a direct
    // Shatter call, which posts the event.
    if (GetEventCount() > 0 && !IsLocal())
        Shatter();
}

void CBottleAgent::Shatter() {
    C3DObject* object = GetObject();
    auto* data = dynamic_cast<CBottleInitData*>(GetInitData());
    CLevelServices* level = Level();
    if (!object || !data || !level)
        return;
    // Type, position and orientation are copied out first, because AttachObject releases the
    // object that the pointer refers to.
    const int type = data->ObjectIndex;
    const vec3 position = object->GetPosition();
    const mat3 orientation = object->GetOrientation();
    if (!AttachObject(level->GetBottleModel(type, 1), position, orientation))
        return;
    // Re-fetched because the earlier pointer belongs to the released object.
    object = GetObject();
    for (int part = 0; part < object->GetMeshCount(); ++part) {
        const char* name = object->GetMeshName(part);
        // The name match ignores case, and only the first matching part gets the glass setting.
        if (name && stristr(name, "@glass")) {
            level->ApplyGlass(type, object, part);
            break;
        }
    }
    data->Variant = 1;
    if (IsLocal()) {
        auto event = std::make_unique<CBottleEvent>();
        event->SenderId = GetRef().id;
        PostEvent(std::move(event));
    }
}

#include "items/FoodItem.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentEvents.h"
#include "agents/FPSBody.h"
#include "agents/ItemStateRecord.h"
#include "agents/MovableAgent.h"
#include "common/Geometry.h"
#include "data/ItemResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/Attraction.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "world/PlayableLevel.h"

CFoodItem::~CFoodItem() {
    CFoodItem::Release();
}

void CFoodItem::Release() {
    RemoveAllPiles();
    CScentItem::Release();
}

float CFoodItem::FullFeeding() const {
    const float feeding = GetProfile() ? GetProfile()->GetFloat(CItemResource::kUsevalidity) : 0.0f;
    return feeding > 0.0f ? feeding : kDefaultFeeding;
}

void CFoodItem::WriteState(ItemStateRecord& record) const {
    auto* food = dynamic_cast<CFoodStateRecord*>(&record);
    if (!food)
        return;
    food->Entries.clear();
    for (const auto& [key, pile] : m_piles)
        food->Entries.push_back({pile.position, vec3(pile.amount, 0.0f, 0.0f)});
}

void CFoodItem::ReadState(const ItemStateRecord& record) {
    const auto* food = dynamic_cast<const CFoodStateRecord*>(&record);
    if (!food)
        return;
    RemoveAllPiles();
    for (const CFoodStateRecord::Entry& entry : food->Entries) AddPile(entry.First, entry.Second.x);
}

void CFoodItem::Use() {
    CItem::Use();
    CItemOwner* owner = GetOwner();
    if (!owner || !owner->IsLocallyControlled() || GetPileCount() >= kMaxPiles)
        return;
    vec3 eye, look;
    owner->GetCameraVectors(&eye, &look);
    vec3 ahead = Vec3Normalize(vec3(look.x, 0.0f, look.z));
    if (Vec3Length(ahead) <= 0.0f)
        ahead = vec3(0.0f, 0.0f, 1.0f);
    vec3 place = owner->GetPosition() + ahead * kPourDistance;
    if (CPlayableLevel* level = ItemPlayableLevel())
        place.y = level->GetTerrainHeight(place.x, place.z, 0);
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->Kind = EventStatusRecord::kItemVectors;
    record->ItemIndex = GetId();
    record->Vector1 = place;
    record->Vector2 = vec3(FullFeeding(), 0.0f, 0.0f);
    owner->PostItemEvent(std::move(record));
}

void CFoodItem::VectorOperation(const vec3& place, const vec3& second) {
    AddPile(place, second.x);
}

bool CFoodItem::AddPile(const vec3& place, float feeding) {
    if (GetPileCount() >= kMaxPiles || !IsFiniteVector(place) || !std::isfinite(feeding) ||
        !(feeding > 0.0f))
        return false;
    Pile pile;
    pile.position = place;
    pile.amount = std::min(feeding, FullFeeding());
    ShowPile(pile);
    m_piles[m_nextKey++] = pile;
    return true;
}

void CFoodItem::RemoveAllPiles() {
    for (auto& [key, pile] : m_piles) HidePile(pile);
    m_piles.clear();
}

void CFoodItem::ShowPile(Pile& pile) const {
    const std::string& model =
        GetProfile() ? GetProfile()->GetString(CItemResource::kModel2) : std::string();
    CWorldServices* world = ItemWorld();
    if (!world || model.empty())
        return;
    pile.object = world->CreateObject(model.c_str(), pile.position, mat3());
    if (C3DObject* object = pile.object >= 0 ? world->GetObject(pile.object) : nullptr)
        object->SetScale(0.5f + 0.5f * pile.amount / FullFeeding());
}

void CFoodItem::HidePile(Pile& pile) {
    CWorldServices* world = ItemWorld();
    if (world && pile.object >= 0)
        world->ReleaseObject(pile.object);
    pile.object = -1;
}

int32_t CFoodItem::NearestPile(const vec3& point) const {
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (const auto& [key, pile] : m_piles) {
        const float d = Vec3DistanceSquared(pile.position, point);
        if (best < 0 || d < bestDistance) {
            best = key;
            bestDistance = d;
        }
    }
    return best;
}

int CFoodItem::ScentAttracts(const CAgent* animal, vec3* position) {
    const CItemResource* profile = GetProfile();
    const CMovableAgent* movable = m_movable(animal);
    const CFPSBody* body = movable ? movable->GetBody() : nullptr;
    if (m_piles.empty() || !profile || !body || !IsAttractedKind(*profile, *animal))
        return 0;
    const vec3 here = body->GetPosition();
    const int32_t key = NearestPile(here);
    Pile& pile = m_piles[key];
    if (!(DrawAttractionChance() < Effectiveness()))
        return 0;
    if (position)
        *position = pile.position;
    const float reach = profile->GetFloat(CItemResource::kRadius) * 10.0f;
    if (HorizontalDistance(pile.position, here) <= reach)
        Eat(key, pile);
    return 1;
}

void CFoodItem::Eat(int32_t key, Pile& pile) {
    const float now = ItemMatchClock();
    const float bite =
        pile.lastBite < 0.0f ? 0.0f : std::clamp(now - pile.lastBite, 0.0f, kMaxBite);
    pile.lastBite = now;
    pile.amount -= bite;
    if (pile.amount > 0.0f) {
        CWorldServices* world = ItemWorld();
        if (C3DObject* object = world && pile.object >= 0 ? world->GetObject(pile.object) : nullptr)
            object->SetScale(0.5f + 0.5f * pile.amount / FullFeeding());
        return;
    }
    HidePile(pile);
    m_piles.erase(key);
}

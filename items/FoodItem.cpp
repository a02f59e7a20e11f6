/*
 * The hunter's food piles. On the hunter's own copy, Use posts an item-vectors record with a
 * ground place ahead of him; VectorOperation adds the pile from it on every copy, and ReadState
 * replaces all piles from a state record. Each pile is a map entry under an ever-growing key, with
 * a world model when the profile has Model2. ScentAttracts picks the pile nearest the asking
 * animal and draws the animal there when a random draw falls below Effectiveness.
 */
#include "items/FoodItem.h"

#include <memory>
#include <string>
#include <utility>

#include "agents/AgentEvents.h"
#include "agents/FPSBody.h"
#include "agents/ItemStateRecord.h"
#include "agents/MovableAgent.h"
#include "data/ItemResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/Attraction.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "world/PlayableLevel.h"

CFoodItem::~CFoodItem() {
    // Qualified call, so this class's Release runs and the piles' models are let go.
    CFoodItem::Release();
}

void CFoodItem::Release() {
    RemoveAllPiles();
    CScentItem::Release();
}

void CFoodItem::WriteState(ItemStateRecord& record) const {
    auto* food = dynamic_cast<CFoodStateRecord*>(&record);
    if (!food)
        return;
    food->Entries.clear();
    // Only places travel; keys are not written, so a copy reading the record numbers the piles
    // afresh.
    for (const auto& [key, pile] : m_piles) food->Entries.push_back({pile.position, vec3()});
}

void CFoodItem::ReadState(const ItemStateRecord& record) {
    const auto* food = dynamic_cast<const CFoodStateRecord*>(&record);
    if (!food)
        return;
    // Cleared first, so the record replaces the piles rather than adding to them.
    RemoveAllPiles();
    for (const CFoodStateRecord::Entry& entry : food->Entries) AddPile(entry.First);
}

void CFoodItem::Use() {
    CItem::Use();
    CItemOwner* owner = GetOwner();
    // A full hunter posts no record; AddPile still checks the cap again on every copy.
    if (!owner || !owner->IsLocallyControlled() || GetPileCount() >= kMaxPiles)
        return;
    vec3 eye, look;
    owner->GetCameraVectors(&eye, &look);
    vec3 ahead = Vec3Normalize(vec3(look.x, 0.0f, look.z));
    if (Vec3Length(ahead) <= 0.0f)
        ahead = vec3(0.0f, 0.0f, 1.0f);
    // kPourDistance (15 units) ahead along the flattened look, with the height snapped to the
    // terrain.
    vec3 place = owner->GetPosition() + ahead * kPourDistance;
    if (CPlayableLevel* level = ItemPlayableLevel())
        place.y = level->GetTerrainHeight(place.x, place.z, 0);
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = owner->GetLocalPeerId();
    record->Kind = EventStatusRecord::kItemVectors;
    record->ItemIndex = GetId();
    record->Vector1 = place;
    owner->PostItemEvent(std::move(record));
}

void CFoodItem::VectorOperation(const vec3& place, const vec3&) {
    AddPile(place);
}

bool CFoodItem::AddPile(const vec3& place) {
    if (GetPileCount() >= kMaxPiles || !IsFiniteVector(place))
        return false;
    Pile pile;
    pile.position = place;
    ShowPile(pile);
    // m_nextKey only grows, so keys are not reused, even after RemoveAllPiles.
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
        // The smallest squared distance wins, with ties kept by the earlier key: piles at 9 and 4
        // give the key of the one at 4.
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
    // m_piles is not empty here, so NearestPile gives a real key.
    const Pile& pile = m_piles[NearestPile(body->GetPosition())];
    // Draws only when the draw is below Effectiveness: with 0.3, a draw of 0.25 attracts and 0.5
    // does not.
    if (!(DrawAttractionChance() < Effectiveness()))
        return 0;
    // The place is optional; the answer is 1 either way.
    if (position)
        *position = pile.position;
    return 1;
}

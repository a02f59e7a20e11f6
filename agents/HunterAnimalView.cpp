// The hunter as the animals see it: what they ask of it when they look for the
// hunters' attractants and calls, and how a shot it resolved reaches them.
#include "agents/HunterAgent.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"

namespace {

bool IsScentFamily(const CHunterItem* item) {
    return item && item->GetType(1) == kItemScent;
}

}  // namespace

CAnimalWeapon* CHunterAgent::GetAnimalWeapon(int itemIndex) {
    return dynamic_cast<CAnimalWeapon*>(m_inventory->GetItem(itemIndex));
}

int CHunterAgent::GetAttractantCount() const {
    int count = 0;
    for (const auto& item : m_inventory->GetItems())
        if (IsScentFamily(item.get()) && dynamic_cast<CAnimalAttractant*>(item.get()))
            ++count;
    return count;
}

CAnimalAttractant* CHunterAgent::GetAttractant(int index) {
    for (const auto& item : m_inventory->GetItems()) {
        auto* attractant =
            IsScentFamily(item.get()) ? dynamic_cast<CAnimalAttractant*>(item.get()) : nullptr;
        if (attractant && index-- == 0)
            return attractant;
    }
    return nullptr;
}

CAnimalAttractant* CHunterAgent::GetItemAttractant(int itemIndex) {
    return dynamic_cast<CAnimalAttractant*>(m_inventory->GetItem(itemIndex));
}

void CHunterAgent::PostAnimalHit(const CAnimalHitReport& hit) {
    PostEvent10(hit.animal, hit.weaponIndex, hit.distance, hit.zone, hit.localPoint,
                hit.localDirection, hit.bone, 0);
}

// The hunter as the animals see it: what they ask of it when they look for the
// hunters' attractants and calls, and how a shot it resolved reaches them.
#include "agents/HunterAgent.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"

CAnimalWeapon* CHunterAgent::GetAnimalWeapon(int itemIndex) {
    return dynamic_cast<CAnimalWeapon*>(m_inventory.GetItem(itemIndex));
}

int CHunterAgent::GetAttractantCount() const {
    return static_cast<int>(m_inventory.GetAttractants().size());
}

CAnimalAttractant* CHunterAgent::GetAttractant(int index) {
    const std::vector<CAnimalAttractant*>& attractants = m_inventory.GetAttractants();
    return index >= 0 && index < static_cast<int>(attractants.size())
               ? attractants[static_cast<size_t>(index)]
               : nullptr;
}

CAnimalAttractant* CHunterAgent::GetItemAttractant(int itemIndex) {
    return dynamic_cast<CAnimalAttractant*>(m_inventory.GetItem(itemIndex));
}

void CHunterAgent::PostAnimalHit(const CAnimalHitReport& hit) {
    m_messages.PostHit(hit.animal, hit.weaponIndex, hit.distance, hit.zone, hit.localPoint,
                       hit.localDirection, hit.bone, 0);
}

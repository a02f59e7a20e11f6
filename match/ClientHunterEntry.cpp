#include "match/ClientHunterEntry.h"

#include "agents/HunterInitData.h"

void CClientHunterEntry::OnLeft(const vec3& place, const CObjectRef& level) {
    m_left = true;
    m_place = place;
    m_level = level;
}

CClientHunterEntry::Entry CClientHunterEntry::Take(CHunterInitData& hunter, bool anotherStands,
                                                   const CObjectRef& level) {
    if (anotherStands)
        return Entry::kRefused;
    const bool again = m_left && m_level == level;
    m_left = false;
    if (!again)
        return Entry::kTaken;
    const bool moved = hunter.X != m_place.x || hunter.Z != m_place.z;
    hunter.X = m_place.x;
    hunter.Z = m_place.z;
    return moved ? Entry::kPlaced : Entry::kTaken;
}

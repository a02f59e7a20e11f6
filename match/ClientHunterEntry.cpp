/*
 * Holds one client's last removed hunter. OnLeft stores his place, his carried state and his game.
 * The next Take in that same game puts the new hunter at that place and hands the stored state on.
 */
#include "match/ClientHunterEntry.h"

#include "agents/HunterInitData.h"

void CClientHunterEntry::OnLeft(const vec3& place, const Carried& carried,
                                const CObjectRef& level) {
    m_left = true;
    m_place = place;
    m_carried = carried;
    m_level = level;
}

CClientHunterEntry::Entry CClientHunterEntry::Take(CHunterInitData& hunter, bool anotherStands,
                                                   const CObjectRef& level) {
    m_carries = false;
    if (anotherStands)
        return Entry::kRefused;
    // A stored leave is used once: the flag clears here even when the game differs.
    const bool again = m_left && m_level == level;
    m_left = false;
    if (!again)
        return Entry::kTaken;
    m_carries = true;
    const bool moved = hunter.X != m_place.x || hunter.Z != m_place.z;
    hunter.X = m_place.x;
    hunter.Z = m_place.z;
    return moved ? Entry::kMovedBack : Entry::kAgain;
}

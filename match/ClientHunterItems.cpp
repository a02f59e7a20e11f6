#include "match/ClientHunterItems.h"

#include <utility>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/Profile.h"
#include "match/MatchParameters.h"

namespace {

// Why the host drops an item of a client's hunter that already keeps `kept` items;
// null when it keeps it.
const char* ClientItemRefusal(const CItemResource* profile, uint32_t disabledItems, size_t kept) {
    if (!profile)
        return CClientHunterItems::kUnknownRefusal;
    if (IsItemCategoryDisabled(profile->GetMultiplayerCategory(), disabledItems))
        return CClientHunterItems::kDisabledRefusal;
    if (kept >= CHunterInitData::kMostItems)
        return CClientHunterItems::kTooManyRefusal;
    return nullptr;
}

}  // namespace

// The state records go with the items as the hunter's copy pairs them: each item
// takes the next record when it is of the item's type. A dropped item's record goes
// with it; records no item takes stay at the end, where the copy refuses them.
CClientHunterItems CClientHunterItems::Screen(CHunterInitData& record, const CDatabase& database,
                                              uint32_t disabledItems,
                                              const std::function<void(const char*)>& refuse) {
    CClientHunterItems screen;
    std::vector<CHunterItemName> kept;
    std::vector<CItemStateEntry> keptStates;
    size_t nextState = 0;
    int32_t hand = 0;
    for (CHunterItemName& entry : record.Items) {
        const auto* profile =
            dynamic_cast<const CItemResource*>(database.Find(kProfileItems, entry.Name.c_str()));
        const bool hasState = profile && nextState < record.ItemStates.size() &&
                              record.ItemStates[nextState].Type == profile->GetItemType();
        const bool inHand = !profile || profile->GetBool(CItemResource::kUseable);
        if (const char* why = ClientItemRefusal(profile, disabledItems, kept.size())) {
            if (refuse)
                refuse(why);
            screen.m_keepsAll = false;
            screen.m_items.push_back(kDropped);
            if (inHand)
                screen.m_hand.push_back(kDropped);
            nextState += hasState ? 1 : 0;
            continue;
        }
        screen.m_items.push_back(static_cast<int32_t>(kept.size()));
        if (inHand)
            screen.m_hand.push_back(hand++);
        kept.push_back(std::move(entry));
        if (hasState)
            keptStates.push_back(std::move(record.ItemStates[nextState++]));
    }
    for (; nextState < record.ItemStates.size(); ++nextState)
        keptStates.push_back(std::move(record.ItemStates[nextState]));
    record.Items = std::move(kept);
    record.ItemStates = std::move(keptStates);
    return screen;
}

bool CClientHunterItems::Translate(const std::vector<int32_t>& list, int32_t* index) {
    if (*index < 0 || static_cast<size_t>(*index) >= list.size())
        return true;
    const int32_t host = list[static_cast<size_t>(*index)];
    if (host == kDropped)
        return false;
    *index = host;
    return true;
}

bool CClientHunterItems::TranslateRecord(EventStatusRecord& record) const {
    using E = EventStatusRecord;
    switch (record.Kind) {
        case E::kUseItem:
        case E::kFire:
        case E::kReload:
        case E::kZoomIn:
        case E::kZoomOut:
        case E::kCall:
            return Translate(m_hand, &record.HandIndex);
        case E::kProjectile:
        case E::kHit:
        case E::kItemVectors:
        case E::kItemOperation:
            return Translate(m_items, &record.ItemIndex);
        default:
            return true;
    }
}

void CClientHunterItems::TranslateStatus(CHunterStatus& status) const {
    if (!Translate(m_hand, &status.CurrentItem))
        status.CurrentItem = -1;
}

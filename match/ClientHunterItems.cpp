#include "match/ClientHunterItems.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/Profile.h"
#include "match/MatchParameters.h"

namespace {

// The host's profile of a listed item; null when it has none (or none it keeps).
const CItemResource* ClientItemProfile(const CDatabase& database, const std::string& name) {
    const auto* profile =
        dynamic_cast<const CItemResource*>(database.Find(kProfileItems, name.c_str()));
    return profile && profile->IsValid() ? profile : nullptr;
}

// The places of a hunter's equipment, by the item types each takes: two weapons, a
// scope for each, six for optics, attractants, calls and finding the way, a ride
// and a stand. A type no place takes is carried by no hunter.
constexpr std::array<int, 5> kClientItemPlaces = {2, 2, 6, 1, 1};
static_assert(kClientItemPlaces[0] + kClientItemPlaces[1] + kClientItemPlaces[2] +
                      kClientItemPlaces[3] + kClientItemPlaces[4] ==
                  CHunterInitData::kMostItems,
              "the places are the twelve a hunter carries");

int ClientItemPlace(int type) {
    switch (type) {
        case kItemWeapon:
        case kItemBow:
        case kItemCrossbow:
            return 0;
        case kItemScope:
            return 1;
        case kItemBinocs:
        case kItemScent:
        case kItemCall:
        case kItemMap:
        case kItemGPS:
        case kItemElectronicCall:
        case kItemAntlerCall:
        case kItemFood:
            return 2;
        case kItemVehicle:
        case kItemHorse:
            return 3;
        case kItemBlind:
        case kItemTripod:
        case kItemTreestand:
            return 4;
        default:
            return -1;
    }
}

// What a host's copy of a hunter carries so far: the places taken, and the items.
struct ClientItemsCarried {
    std::array<int, kClientItemPlaces.size()> taken{};
    std::vector<const CItemResource*> items;
};

// Why a side drops an item of a hunter whose copy already carries `carried`; null
// when it keeps it (and it is carried then). A client drops only what it does not
// know.
const char* ClientItemRefusal(const CItemResource* profile, bool relayed, uint32_t disabledItems,
                              ClientItemsCarried& carried) {
    if (!profile)
        return relayed ? CClientHunterItems::kUnknownHereRefusal
                       : CClientHunterItems::kUnknownRefusal;
    if (relayed)
        return nullptr;
    if (IsItemCategoryDisabled(profile->GetMultiplayerCategory(), disabledItems))
        return CClientHunterItems::kDisabledRefusal;
    // Each item once; only a scope twice, one on each weapon.
    const int type = profile->GetItemType();
    const auto copies = std::count(carried.items.begin(), carried.items.end(), profile);
    if (copies >= (type == kItemScope ? 2 : 1))
        return CClientHunterItems::kCarriedAlreadyRefusal;
    const int place = ClientItemPlace(type);
    if (place < 0 ||
        carried.taken[static_cast<size_t>(place)] >= kClientItemPlaces[static_cast<size_t>(place)])
        return CClientHunterItems::kNoPlaceRefusal;
    ++carried.taken[static_cast<size_t>(place)];
    carried.items.push_back(profile);
    return nullptr;
}

// Per listed item (null: one the host does not know), the index of the state
// record that goes with it, or -1 (match/ClientHunterItems.h). fits[i][j] says
// whether the items from i on can take exactly the records from j on: a known item
// takes the next record when it is of its type, an unknown one the next record or
// none. Without any fit, the known items take theirs as the copy pairs them and
// the unknown ones none, and records are left over.
std::vector<int32_t> PairClientStates(const std::vector<const CItemResource*>& profiles,
                                      const std::vector<CItemStateEntry>& states) {
    const size_t items = profiles.size(), records = states.size(), row = records + 1;
    auto takes = [&](size_t i, size_t j) {
        return j < records && profiles[i] && states[j].Type == profiles[i]->GetItemType();
    };
    std::vector<uint8_t> fits((items + 1) * row, 0);
    fits[items * row + records] = 1;
    for (size_t i = items; i-- > 0;) {
        const uint8_t* after = &fits[(i + 1) * row];
        for (size_t j = 0; j <= records; ++j) {
            const bool fit = profiles[i] ? after[j + (takes(i, j) ? 1 : 0)] != 0
                                         : after[j] != 0 || (j < records && after[j + 1] != 0);
            fits[i * row + j] = fit ? 1 : 0;
        }
    }
    const bool fitted = fits[0] != 0;
    std::vector<int32_t> paired(items, -1);
    size_t next = 0;
    for (size_t i = 0; i < items; ++i) {
        const bool take =
            profiles[i] ? takes(i, next) : fitted && next < records && !fits[(i + 1) * row + next];
        if (take)
            paired[i] = static_cast<int32_t>(next++);
    }
    return paired;
}

// What a hunter who enters the game has of an item's state: his vehicle or horse
// standing free beside him (his copy puts it there), nothing placed or entered, no
// call sounding, no food put out. True when the record claimed more; it is then
// made so (a holder beyond reach is marked as not standing free, which leaves it
// where the copy puts it).
bool HoldEnteringState(ItemStateRecord& state, float x, float z) {
    if (auto* holder = dynamic_cast<CHolderStateRecord*>(&state)) {
        const float dx = holder->Position.x - x, dz = holder->Position.z - z;
        const float reach = CClientHunterItems::kEnteringHolderReach;
        if (holder->Flag || dx * dx + dz * dz <= reach * reach)
            return false;
        holder->Flag = 1;
        return true;
    }
    if (auto* placeable = dynamic_cast<CPlaceableStateRecord*>(&state)) {
        if (!placeable->Placed && !placeable->Occupied)
            return false;
        placeable->Placed = placeable->Occupied = 0;
        return true;
    }
    if (auto* emitter = dynamic_cast<CEmitterStateRecord*>(&state)) {
        if (!emitter->Active)
            return false;
        emitter->Active = 0;
        return true;
    }
    if (auto* food = dynamic_cast<CFoodStateRecord*>(&state)) {
        if (food->Entries.empty())
            return false;
        food->Entries.clear();
        return true;
    }
    return false;
}

}  // namespace

std::string CClientHunterItems::NamedRefusal(const char* why, const std::string& item) {
    return std::string(why) + " (\"" + item + "\")";
}

CClientHunterItems CClientHunterItems::Screen(
    CHunterInitData& record, const CDatabase& database, uint32_t disabledItems,
    const std::function<void(const std::string&)>& refuse) {
    Rules rules;
    rules.disabledItems = disabledItems;
    return ScreenWith(record, database, rules, refuse);
}

CClientHunterItems CClientHunterItems::ScreenRelayed(
    CHunterInitData& record, const CDatabase& database,
    const std::function<void(const std::string&)>& refuse) {
    Rules rules;
    rules.relayed = true;
    return ScreenWith(record, database, rules, refuse);
}

CClientHunterItems CClientHunterItems::ScreenWith(
    CHunterInitData& record, const CDatabase& database, const Rules& rules,
    const std::function<void(const std::string&)>& refuse) {
    std::vector<const CItemResource*> profiles;
    for (const CHunterItemName& entry : record.Items)
        profiles.push_back(ClientItemProfile(database, entry.Name));
    const std::vector<int32_t> paired = PairClientStates(profiles, record.ItemStates);
    CClientHunterItems screen;
    screen.m_droppedUse = rules.relayed ? kLeftOutRefusal : kRemovedRefusal;
    std::vector<CHunterItemName> kept;
    std::vector<CItemStateEntry> keptStates;
    std::vector<bool> taken(record.ItemStates.size(), false);
    ClientItemsCarried carried;
    int32_t hand = 0;
    for (size_t i = 0; i < record.Items.size(); ++i) {
        const CItemResource* profile = profiles[i];
        const int32_t state = paired[i];
        if (state >= 0)
            taken[static_cast<size_t>(state)] = true;
        const bool inHand = !profile || profile->GetBool(CItemResource::kUseable);
        if (const char* why =
                ClientItemRefusal(profile, rules.relayed, rules.disabledItems, carried)) {
            if (refuse)
                refuse(NamedRefusal(why, record.Items[i].Name));
            screen.m_keepsAll = false;
            screen.m_items.push_back(kDropped);
            if (inHand)
                screen.m_hand.push_back(kDropped);
            continue;
        }
        screen.m_items.push_back(static_cast<int32_t>(kept.size()));
        if (inHand)
            screen.m_hand.push_back(hand++);
        CItemStateEntry* entry =
            state >= 0 ? &record.ItemStates[static_cast<size_t>(state)] : nullptr;
        if (!rules.relayed && entry && entry->State &&
            HoldEnteringState(*entry->State, record.X, record.Z) && refuse)
            refuse(NamedRefusal(kEnteringRefusal, record.Items[i].Name));
        kept.push_back(std::move(record.Items[i]));
        if (entry)
            keptStates.push_back(std::move(*entry));
    }
    // Records no item took stay, after the kept ones: the copy refuses them.
    for (size_t j = 0; j < record.ItemStates.size(); ++j)
        if (!taken[j])
            keptStates.push_back(std::move(record.ItemStates[j]));
    record.Items = std::move(kept);
    record.ItemStates = std::move(keptStates);
    return screen;
}

bool CClientHunterItems::Translate(const std::vector<int32_t>& list, int32_t* index) {
    if (*index < 0 || static_cast<size_t>(*index) >= list.size())
        return true;
    const int32_t copys = list[static_cast<size_t>(*index)];
    if (copys == kDropped)
        return false;
    *index = copys;
    return true;
}

bool CClientHunterItems::TranslateRecord(EventStatusRecord& record) const {
    if (record.NamesHandItem())
        return Translate(m_hand, &record.HandIndex);
    if (record.NamesItem())
        return Translate(m_items, &record.ItemIndex);
    return true;
}

void CClientHunterItems::TranslateStatus(CHunterStatus& status) const {
    if (!Translate(m_hand, &status.CurrentItem))
        status.CurrentItem = -1;
}

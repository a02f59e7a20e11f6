/*
 * Turns an item type number into a new item of its class, wraps a hunter agent in an owner object
 * that the new item then owns, and offers that path to the match controller through CItemMaker. It
 * also decides whether a match's disabled-items mask keeps an item out. The hunter path always
 * runs through the owner-based CreateItemObject, so both overloads return null for the same type
 * numbers.
 */
#include "items/ItemFactory.h"

#include "data/ItemResource.h"
#include "items/BinocsItem.h"
#include "items/CallItem.h"
#include "items/ChairItem.h"
#include "items/CrossbowItem.h"
#include "items/ElectronicCallItem.h"
#include "items/FoodItem.h"
#include "items/GPSItem.h"
#include "items/HorseItem.h"
#include "items/HunterItemOwner.h"
#include "items/MapItem.h"
#include "items/ScentItem.h"
#include "items/ScopeItem.h"
#include "items/TreeStandItem.h"
#include "match/MatchParameters.h"

namespace {

// Forwards the three constructor arguments unchanged, so every case of the switch builds its item
// the same way.
template <class T>
std::unique_ptr<CItem> Make(CItemOwner* owner, int32_t slot, int32_t skin) {
    return std::make_unique<T>(owner, slot, skin);
}

}  // namespace

// Each type number from 0 to 17 except 3 maps to one class; the tripod type (13) makes a
// CChairItem.
std::unique_ptr<CItem> CreateItemObject(int type, CItemOwner* owner, int32_t slot, int32_t skin) {
    switch (type) {
        case kItemWeapon:
            return Make<CWeaponItem>(owner, slot, skin);
        case kItemBinocs:
            return Make<CBinocsItem>(owner, slot, skin);
        case kItemVehicle:
            return Make<CVehicleItem>(owner, slot, skin);
        case kItemBow:
            return Make<CBowItem>(owner, slot, skin);
        case kItemCrossbow:
            return Make<CCrossbowItem>(owner, slot, skin);
        case kItemScope:
            return Make<CScopeItem>(owner, slot, skin);
        case kItemScent:
            return Make<CScentItem>(owner, slot, skin);
        case kItemCall:
            return Make<CCallItem>(owner, slot, skin);
        case kItemMap:
            return Make<CMapItem>(owner, slot, skin);
        case kItemHorse:
            return Make<CHorseItem>(owner, slot, skin);
        case kItemBlind:
            return Make<CBlindItem>(owner, slot, skin);
        case kItemGPS:
            return Make<CGPSItem>(owner, slot, skin);
        case kItemTripod:
            return Make<CChairItem>(owner, slot, skin);
        case kItemTreestand:
            return Make<CTreeStandItem>(owner, slot, skin);
        case kItemElectronicCall:
            return Make<CElectronicCallItem>(owner, slot, skin);
        case kItemAntlerCall:
            return Make<CAntlerCallItem>(owner, slot, skin);
        case kItemFood:
            return Make<CFoodItem>(owner, slot, skin);
        default:
            return nullptr;  // the hunter holder and numbers outside the table
    }
}

std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* hunter, int32_t slot,
                                              int32_t skin) {
    if (!hunter)
        return nullptr;
    // The owner is made before the item so that the item's constructor gets a live owner pointer.
    auto owner = std::make_unique<CHunterItemOwner>(*hunter);
    std::unique_ptr<CItem> item = CreateItemObject(type, owner.get(), slot, skin);
    // The item takes the owner only when it was made; otherwise `owner` goes out of scope here and
    // deletes the wrapper, so a rejected type leaks nothing.
    if (item)
        item->AdoptOwner(std::move(owner));
    return item;
}

std::unique_ptr<CHunterItem> CItemMaker::CreateItemObject(int type, CHunterAgent* hunter, int slot,
                                                          int skin) {
    // The global scope qualifier picks the free function; without it the call would resolve to
    // this member and recurse.
    return ::CreateItemObject(type, hunter, slot, skin);
}

int IsItemAllowed(const CItemResource* item, const CLevelResource* level,
                  const CMatchParameterBlock* match) {
    if (!item)
        return 0;
    if (!match)
        return 1;
    // For example, a mask with bit 2 set keeps out any item whose multiplayer category is 2; the
    // level argument plays no part in the answer.
    const uint32_t disabled = DisabledItemsInForce(*match);
    return IsItemCategoryDisabled(item->GetMultiplayerCategory(), disabled) ? 0 : 1;
}

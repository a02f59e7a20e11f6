#pragma once
// The item type numbers: they select an item's class and its state record, and are the
// item profiles' type.
#include <cstdint>

enum ItemType : int32_t {
    kItemWeapon = 0,
    kItemBinocs = 1,
    kItemVehicle = 2,
    kItemHunterHolder = 3,
    kItemBow = 4,
    kItemCrossbow = 5,
    kItemScope = 6,
    kItemScent = 7,
    kItemCall = 8,
    kItemMap = 9,
    kItemHorse = 10,
    kItemBlind = 11,
    kItemGPS = 12,
    kItemTripod = 13,
    kItemTreestand = 14,
    kItemElectronicCall = 15,
    kItemAntlerCall = 16,
    kItemFood = 17,
    kItemTypeCount = 18,
};

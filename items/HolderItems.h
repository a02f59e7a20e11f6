#pragma once
// The items a hunter gets on or into: the hunter holder (type 3, never made on its
// own), the vehicle (2) and the horse (10), the blind (11) with the tripod (13)
// and the tree stand (14). Their driving, riding, placing and seats come with the
// holders; until then they are items that are raised and shown like any other.
#include "items/ItemKind.h"

class CHunterHolderItem : public CItemKind<CItem, kItemHunterHolder, 1> {
public:
    using CItemKind::CItemKind;
};

class CVehicleItem : public CItemKind<CHunterHolderItem, kItemVehicle, 2> {
public:
    using CItemKind::CItemKind;
};

class CHorseItem : public CItemKind<CVehicleItem, kItemHorse, 3> {
public:
    using CItemKind::CItemKind;
};

class CBlindItem : public CItemKind<CHunterHolderItem, kItemBlind, 2> {
public:
    using CItemKind::CItemKind;
};

class CChairItem : public CItemKind<CBlindItem, kItemTripod, 3> {
public:
    using CItemKind::CItemKind;
};

class CTreeStandItem : public CItemKind<CBlindItem, kItemTreestand, 3> {
public:
    using CItemKind::CItemKind;
};

#pragma once
// The items that draw animals: the scent (type 7) and the food (17), the call (8)
// with the electronic call (15) and the antler call (16). What draws which animal
// comes with the attractants; until then they draw none.
#include "items/ItemKind.h"

class CScentItem : public CItemKind<CItem, kItemScent, 1> {
public:
    using CItemKind::CItemKind;
};

class CFoodItem : public CItemKind<CScentItem, kItemFood, 2> {
public:
    using CItemKind::CItemKind;
};

class CCallItem : public CItemKind<CItem, kItemCall, 1> {
public:
    using CItemKind::CItemKind;
};

class CElectronicCallItem : public CItemKind<CCallItem, kItemElectronicCall, 2> {
public:
    using CItemKind::CItemKind;
};

class CAntlerCallItem : public CItemKind<CCallItem, kItemAntlerCall, 2> {
public:
    using CItemKind::CItemKind;
};

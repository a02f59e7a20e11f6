#pragma once
// The map (type 9) and the GPS (12). What they show comes with them; until then
// they are items that are raised and shown like any other.
#include "items/ItemKind.h"

class CMapItem : public CItemKind<CItem, kItemMap, 1> {
public:
    using CItemKind::CItemKind;
};

class CGPSItem : public CItemKind<CItem, kItemGPS, 1> {
public:
    using CItemKind::CItemKind;
};

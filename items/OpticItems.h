#pragma once
// The optics: binoculars (type 1) and the scope (type 6) that a weapon carries.
// Their zoom levels and views come with the optics; until then they are items that
// are raised, aimed and shown like any other.
#include "items/ItemKind.h"

class CBinocsItem : public CItemKind<CItem, kItemBinocs, 1> {
public:
    using CItemKind::CItemKind;
};

class CScopeItem : public CItemKind<CBinocsItem, kItemScope, 2> {
public:
    using CItemKind::CItemKind;
};

#pragma once
// CHunterItemFactory: how the match controller makes the items of the hunters (the
// hunter host's CreateItemObject, match/HunterMatchHost.h) without knowing their
// classes. The item family registers one with CHunterEngine::SetItemFactory
// (items/ItemFactory.h: CItemMaker); without one a hunter gets no items, and its
// Init fails.
#include <memory>

class CHunterAgent;
class CHunterItem;

class CHunterItemFactory {
public:
    virtual ~CHunterItemFactory() = default;
    // A new item of an item type (ItemType) for a hunter, or null for a type the
    // family does not make; slot is the item's index in the hunter's list, skin its
    // skin number.
    virtual std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* hunter, int slot,
                                                          int skin) = 0;
};

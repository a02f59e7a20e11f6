#pragma once
// Making items by item type, and which items a match allows.
#include <cstdint>
#include <memory>

#include "items/Item.h"
#include "match/HunterItemFactory.h"

class CHunterAgent;
class CHunterItem;
class CItemResource;
class CLevelResource;
class CMatchParameterBlock;

// A new item of the class of `type` (ItemType 0..17) for its owner, or null for the
// hunter holder (3), which is never made on its own, and for any other number.
std::unique_ptr<CItem> CreateItemObject(int type, CItemOwner* owner, int32_t slot, int32_t skin);
// The same for a hunter agent, as its host makes the hunter's items: the item owns
// its stand-in for the hunter (CHunterItemOwner).
std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* hunter, int32_t slot,
                                              int32_t skin);

// The item family as the match controller's item factory: start-up registers one
// (CHunterEngine::SetItemFactory), as it registers the network peers' maker.
class CItemMaker : public CHunterItemFactory {
public:
    std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* hunter, int slot,
                                                  int skin) override;
};

// 0 when the match keeps the item out, else 1: an item whose multiplayer category
// has its bit set in the match's Disabled Items mask in force (DisabledItemsInForce:
// in game types 1 to 3) is out. A null item is out; a null match allows
// everything. Levels carry no item rule of their own (the level argument is
// accepted for the callers).
int IsItemAllowed(const CItemResource* item, const CLevelResource* level,
                  const CMatchParameterBlock* match);

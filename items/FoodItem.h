#pragma once
// CFoodItem (item type 17): food the hunter puts out on the ground. Each use pours
// one pile 1.5 metres ahead of the hunter (every copy of the game places it from
// the hunter's item-vectors record); a pile draws the animals its AttractedAnimals
// names to it with the season's Effectiveness, whoever put it there. Food does
// not wear off: a pile stays and draws for the rest of the hunt.
//
// A hunter keeps at most kMaxPiles piles (the state record counts them in one
// byte): one more is refused. A pile shows the profile's Model2 where it lies.
#include <cstdint>
#include <map>

#include "common/ExactCast.h"
#include "items/ScentItem.h"

class CMovableAgent;

class CFoodItem : public CItemKind<CScentItem, kItemFood, 2> {
public:
    static constexpr int kMaxPiles = 255;
    // How far ahead of the hunter a pile is poured (world units).
    static constexpr float kPourDistance = 15.0f;

    struct Pile {
        vec3 position;
        int object = -1;  // the pile's model in the world, -1 when none
    };

    using CItemKind::CItemKind;
    ~CFoodItem() override;

    // ---- CItem
    void WriteState(ItemStateRecord& record) const override;
    // Takes the record's piles in place of the ones it had (each entry's first
    // vector is its place; the second is not used).
    void ReadState(const ItemStateRecord& record) override;
    void Release() override;
    // Raised (the base use); on the hunter's own copy a pile is poured ahead of him.
    void Use() override;
    // A pile put out (the item-vectors record): the first vector is its place.
    void VectorOperation(const vec3& place, const vec3& second) override;
    // 1 with the nearest pile's place when the food draws the animal this time.
    int ScentAttracts(const CAgent* animal, vec3* position) override;

    // ---- the food's own
    // Puts a pile at a place; false when the hunter has kMaxPiles already or the
    // place is not finite.
    bool AddPile(const vec3& place);
    void RemoveAllPiles();
    int GetPileCount() const { return static_cast<int>(m_piles.size()); }
    const std::map<int32_t, Pile>& GetPiles() const { return m_piles; }

private:
    // The key of the pile nearest to a point (the first in order, then any
    // strictly nearer one); -1 without piles.
    int32_t NearestPile(const vec3& point) const;
    void ShowPile(Pile& pile) const;
    static void HidePile(Pile& pile);

    std::map<int32_t, Pile> m_piles;
    int32_t m_nextKey = 0;
    // The animals asking ScentAttracts, as movable agents (a few species a level).
    CCastCache<const CMovableAgent> m_movable;
};

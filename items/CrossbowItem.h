#pragma once
// CCrossbowItem (item type 5): a bow that is cocked rather than drawn. It flies its
// arrows as the bow does, but a shot does not aim it out, it reloads like a
// firearm (while fewer bolts than MaxLoad are loaded), and its model shows a
// closed, cocked crossbow with a bolt at its "@arrow" helper point.
#include "items/BowItem.h"

class CCrossbowItem : public CItemKind<CBowItem, kItemCrossbow, 3> {
public:
    static constexpr const char* kArrowHelper = "@arrow";
    // The model animation that shows the crossbow closed (held at its last frame).
    static constexpr const char* kCloseAnimation = "close";

    CCrossbowItem(CItemOwner* owner, int32_t slot, int32_t skin);
    ~CCrossbowItem() override;

    int CreateAnim(CItemResource& profile) override;
    // The weapon's shot alone.
    int AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) override;
    int CanReload() const override { return CWeaponItem::CanReload(); }

private:
    void SetUpLink(C3DObject* link);
};

#pragma once
// CCrossbowItem (item type 5): a bow that is cocked rather than drawn. It flies its
// arrows as the bow does, but a shot does not aim it out, it reloads like a
// firearm (while fewer bolts than MaxLoad are loaded), and its model shows a
// closed, cocked crossbow with a bolt at its "@arrow" helper point. The bolt
// shows there while one is loaded: it leaves with the shot and comes back with
// the reload.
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
    void Update() override;

    // The bolt linked at the "@arrow" point of a view's model (0 first person, 1
    // third person), null without one.
    C3DObject* GetSeatedBolt(int view) const;

private:
    void SetUpLink(int view, C3DObject* link);
    void ShowSeatedBolts();

    int m_seatedBolt[2] = {-1, -1};  // link handles, by view
};

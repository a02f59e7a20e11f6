#pragma once
// CTreeStandItem (item type 14, "Treestand"): a stand the hunter straps to a tree.
// Using it mounts it on the nearest tree within kTreeReach of the hunter: its back
// (the model's "treestand_bound" helper point) against the trunk on the hunter's
// side, facing away from the tree; no tree near: message 9 ("You cannot use the
// tree stand here."); a level without trees to ask: "Invalid level resource
// mounting the treestand %s" in the log. It is taken down as a blind is.
//
// The hunter climbs up to its platform, HunterHeight above the ground (the
// model's "@hunter" helper point when it has one), sits there looking within the
// profile's look limits, his body model placed by the stand, and climbs down to
// the foot of the stand on the side away from the tree.
#include "items/BlindItem.h"

class CLevel;

class CTreeStandItem : public CItemKind<CBlindItem, kItemTreestand, 3> {
public:
    // How far from the hunter a tree may stand (world units).
    static constexpr float kTreeReach = 60.0f;
    // The trunk's radius when its tree template has no trunk box.
    static constexpr float kDefaultTrunkRadius = 3.0f;
    // The in-game message for a place without a tree.
    static constexpr int kNoTreeHere = 9;

    using CItemKind::CItemKind;

    void Update() override;
    vec3 GetHunterHelper(int hands) override;
    int Enter() override;
    void Leave(const vec3& near) override;
    // Mounts the stand on the nearest tree (see above).
    void Place(const vec3& position, const vec3& facing) override;

    // The tree the stand was put on (its index in the level), -1 when none.
    int GetTree() const { return m_tree; }

private:
    // The place at the foot of the stand, away from the tree.
    vec3 FootOfStand() const;
    // The radius of a tree's trunk (its template's box at the ground, scaled).
    static float TrunkRadius(const CLevel& level, int templateIndex, float scale);

    int m_tree = -1;
};

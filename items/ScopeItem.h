#pragma once
// CScopeItem (item type 6): a rifle scope. It works only mounted on the weapon
// just before it in the hunter's item list (the weapon's LinkParts links it): its
// model and the weapon's scope support sit at the scope's helper point of the
// weapon's two models, its aim is the weapon's, and it fades out while the weapon
// reloads (half a second each way). Looking through it the view narrows by its
// Zoom steps as the binoculars' does; a scope on no weapon gives 60 degrees.
//
// A scope and its weapon know each other until the first of them is released,
// which tells the other.
#include "items/BinocsItem.h"

class CWeaponItem;

class CScopeItem : public CItemKind<CBinocsItem, kItemScope, 2> {
public:
    // Link flags of the scope and support models on the weapon's models.
    static constexpr int kScopeLinkFlags = 0x20;

    using CItemKind::CItemKind;
    ~CScopeItem() override;

    // ---- CItem
    void Release() override;
    void Update() override;
    // 0 on no weapon; else the weapon's aim, faded while the hunter looks through
    // his own eyes.
    float GetAimAmount() const override;
    float GetFOV() const override;
    // Aimed through: back to the hunter's view; otherwise the item view.
    void UpdateOwnerView() override;

    // Mounts the scope on a weapon (the weapon's LinkParts asks): the scope must be
    // free, of the weapon's ScopeClass, and the weapon must name a scope support;
    // the models link at the scope's helper point of the weapon's models (missing
    // points and refused links are logged). True when mounted.
    bool LinkTo(CWeaponItem& weapon);
    // The weapon is going: the scope is on no weapon from now on.
    void ForgetWeapon();
    CWeaponItem* GetWeapon() const { return m_weapon; }
    float GetFade() const { return m_fade; }

private:
    bool LinksIntoHands() const override { return false; }
    // Links the scope and its support into one weapon model; false (logged) when
    // the helper point is missing or a link is refused.
    bool LinkInto(C3DObject* weaponModel, int view, const char* support);
    void UnlinkFromWeapon();

    CWeaponItem* m_weapon = nullptr;
    float m_fade = 0.0f;
    int m_scopeLinks[2] = {-1, -1};
    int m_supportLinks[2] = {-1, -1};
};

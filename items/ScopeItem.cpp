/*
 * Mounts a scope onto a weapon's first- and third-person models and takes it off again. Each view
 * keeps two link ids, one for the scope model and one for the weapon's support model. LinkTo
 * checks that the scope and weapon match, and LinkInto makes the two links for each view; if any
 * link fails, UnlinkFromWeapon undoes every link made so far. Release and ForgetWeapon both end
 * the pairing: Release clears the weapon's pointer back to the scope and unlinks, while
 * ForgetWeapon only drops the ids. Update moves m_fade toward 0 while the weapon reloads and
 * toward 1 otherwise, and sets the scope model's visibility from it.
 */
#include "items/ScopeItem.h"

#include <algorithm>
#include <string>

#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "items/WeaponItem.h"

namespace {

// Unlinks the object from its parent when it still exists. The id becomes -1 in every case, so a
// second call, a negative id or a missing world do nothing more.
void UnlinkObjectOf(int* id) {
    CWorldServices* world = ItemWorld();
    if (C3DObject* linked = world && *id >= 0 ? world->GetObject(*id) : nullptr)
        if (C3DObject* parent = linked->GetParent())
            parent->UnlinkObject(*id);
    *id = -1;
}

}  // namespace

CScopeItem::~CScopeItem() {
    // Explicitly runs this class's Release: it tells the weapon, unlinks both views and then
    // releases the binocular part.
    CScopeItem::Release();
}

void CScopeItem::Release() {
    // The weapon forgets the scope before m_weapon is cleared, so the weapon is not left pointing
    // at a released scope.
    if (m_weapon)
        m_weapon->SetScope(nullptr);
    UnlinkFromWeapon();
    m_weapon = nullptr;
    CBinocsItem::Release();
}

void CScopeItem::ForgetWeapon() {
    // Unlike Release, this neither calls SetScope nor unlinks, because the objects the ids name
    // are gone with the weapon.
    m_weapon = nullptr;
    for (int view = 0; view < 2; ++view)  // they went with the weapon's models
        m_scopeLinks[view] = m_supportLinks[view] = -1;
}

void CScopeItem::UnlinkFromWeapon() {
    for (int view = 0; view < 2; ++view) {
        UnlinkObjectOf(&m_supportLinks[view]);
        UnlinkObjectOf(&m_scopeLinks[view]);
    }
}

bool CScopeItem::LinkTo(CWeaponItem& weapon) {
    const CItemResource* mine = GetProfile();
    const CItemResource* theirs = weapon.GetProfile();
    // Refuses when either side is already paired or either profile is missing; nothing has been
    // linked yet, so there is nothing to undo.
    if (m_weapon || !mine || !theirs || weapon.GetScope())
        return false;
    const std::string& support = theirs->GetString(CItemResource::kScopeSupport);
    if (support.empty() || mine->GetScopeClass() != theirs->GetScopeClass())
        return false;
    // A view whose weapon model is null is skipped, so a weapon with one model still mounts. A
    // failure in either view undoes the links of both views.
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson}) {
        C3DObject* model = weapon.GetLink(view);
        if (model && !LinkInto(model, view, support.c_str())) {
            UnlinkFromWeapon();
            return false;
        }
    }
    m_weapon = &weapon;
    weapon.SetScope(this);
    // The scope starts fully faded in, so it shows at once after mounting.
    m_fade = 1.0f;
    return true;
}

bool CScopeItem::LinkInto(C3DObject* weaponModel, int view, const char* support) {
    // LinkTo checks the profile before calling this; here it is dereferenced without a check.
    const CItemResource& p = *GetProfile();
    CLog* log = ItemLog();
    const std::string& helper = p.GetString(CItemResource::kHelper);
    int helperId = -1;
    // An empty helper name skips the search and passes -1 to LinkObject. A named helper that is
    // missing fails the link.
    if (!helper.empty() && (helperId = weaponModel->FindHelper(helper.c_str())) < 0) {
        if (log)
            log->Error(
                "*** Scope \"%s\" could not find helper \"%s\" in weapon model named \"%s\"!!!",
                p.GetName(), helper.c_str(), weaponModel->GetName());
        return false;
    }
    m_scopeLinks[view] = weaponModel->LinkObject(p.GetString(CItemResource::kModel).c_str(),
                                                 helperId, kScopeLinkFlags);
    if (m_scopeLinks[view] < 0) {
        if (log)
            log->Error("*** Scope \"%s\" could not be linked to weapon model named \"%s\"!!!",
                       p.GetName(), weaponModel->GetName());
        return false;
    }
    // If this link fails, the scope link of this view is still stored and is removed by LinkTo's
    // UnlinkFromWeapon.
    m_supportLinks[view] = weaponModel->LinkObject(support, helperId, kScopeLinkFlags);
    if (m_supportLinks[view] < 0) {
        if (log)
            log->Error(
                "*** Scope support \"%s\" could not be linked to weapon model named \"%s\"!!!",
                support, weaponModel->GetName());
        return false;
    }
    return true;
}

float CScopeItem::GetAimAmount() const {
    if (!m_weapon)
        return 0.0f;
    const float aim = m_weapon->GetAimAmount();
    CItemOwner* owner = GetOwner();
    // The fade applies only in first-person view. For example, aim 0.8 with fade 0.5 gives 0.4.
    return owner && owner->IsFirstPersonView() ? aim * m_fade : aim;
}

float CScopeItem::GetFOV() const {
    return m_weapon ? CBinocsItem::GetFOV() : kDefaultFOV;
}

void CScopeItem::UpdateOwnerView() {
    CItemOwner* owner = GetOwner();
    if (!owner)
        return;
    // While aiming through the scope the item view is popped, and otherwise it is pushed.
    if (m_weapon && GetAimAmount() != 0.0f)
        owner->PopItemView();
    else
        owner->PushItemView();
}

void CScopeItem::Update() {
    CItem::Update();
    if (!m_weapon)
        return;
    // The fade changes by 2 per second, so 1 to 0 takes half a second. For example, a frame time
    // of 0.05 gives a step of 0.1.
    const float step = 2.0f * ItemFrameTime();
    m_fade = std::clamp(m_fade + (m_weapon->IsReloading() ? -step : step), 0.0f, 1.0f);
    // A non-zero aim rate counts as aiming, so the model also fades while the weapon moves into or
    // out of aim.
    const bool aiming = m_weapon->GetAimAmount() != 0.0f || m_weapon->GetAimRate() != 0.0f;
    CItemOwner* owner = GetOwner();
    CWorldServices* world = ItemWorld();
    // Only the scope model of view 0 is shown or hidden. Aiming in another view leaves its
    // visibility as it was.
    if (C3DObject* model =
            world && m_scopeLinks[0] >= 0 ? world->GetObject(m_scopeLinks[0]) : nullptr) {
        if (owner && owner->IsOnDrivableHolder())
            model->SetVisibility(0.0f);
        else if (aiming && owner && owner->IsFirstPersonView())
            model->SetVisibility(1.0f - GetAimAmount());
        else if (!aiming)
            model->SetVisibility(1.0f);  // shown again once off the horse or the vehicle
    }
    if (aiming)
        StepRangefinder();
}

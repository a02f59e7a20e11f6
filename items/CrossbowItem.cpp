/*
 * Crossbow model setup on top of the bow's. After the bow's animation is built, each view's model
 * is given its "close" animation stopped at its last frame, and the profile's projectile is linked
 * at its "@arrow" helper, with the link handle kept per view. Every Update then shows or hides
 * those bolts by whether any bullet is loaded.
 */
#include "items/CrossbowItem.h"

#include <string>

#include "data/ItemResource.h"
#include "engine/world/SceneObject.h"
#include "model/3DAnim.h"

namespace {

// The name of an animation resource without its folder and extension.
std::string BaseName(const std::string& path) {
    // Cuts at the last slash or backslash, then at the last dot: "anims\\close.anm" gives "close";
    // a name without either is returned whole.
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

CCrossbowItem::CCrossbowItem(CItemOwner* owner, int32_t slot, int32_t skin)
    : CItemKind(owner, slot, skin) {}

CCrossbowItem::~CCrossbowItem() = default;

int CCrossbowItem::CreateAnim(CItemResource& profile) {
    if (!CBowItem::CreateAnim(profile))
        return 0;
    for (int view : {1, 0})
        if (C3DObject* link = GetLink(view))
            SetUpLink(view, link);
    ShowSeatedBolts();
    return 1;
}

void CCrossbowItem::SetUpLink(int view, C3DObject* link) {
    if (C3DAnim* anims = GetAnimation())
        for (auto& [name, state] : anims->GetAnimations())
            if (BaseName(name) == kCloseAnimation) {
                state.mode = kAnimStopped;
                // Parks the animation on its last frame: 10 frames give 9, and 0 frames give 0
                // rather than -1.
                state.position = state.played =
                    static_cast<float>(state.frameCount > 0 ? state.frameCount - 1 : 0);
            }
    const int helper = link->FindHelper(kArrowHelper);
    const std::string& bolt = GetProfile()->GetProjectile();
    // Without the helper or a projectile name the handle stays -1, and GetSeatedBolt gives null
    // for that view.
    if (helper >= 0 && !bolt.empty())
        m_seatedBolt[view] = link->LinkObject(bolt.c_str(), helper, 32);
}

void CCrossbowItem::Update() {
    CBowItem::Update();
    ShowSeatedBolts();
}

C3DObject* CCrossbowItem::GetSeatedBolt(int view) const {
    // Only views 0 and 1 index m_seatedBolt; any other view gives null.
    C3DObject* link = view == 0 || view == 1 ? GetLink(view) : nullptr;
    return link && m_seatedBolt[view] >= 0 ? link->GetLinkedObject(m_seatedBolt[view]) : nullptr;
}

void CCrossbowItem::ShowSeatedBolts() {
    for (int view : {0, 1})
        if (C3DObject* bolt = GetSeatedBolt(view))
            bolt->SetVisibility(GetLoadedBullets() > 0 ? 1.0f : 0.0f);
}

int CCrossbowItem::AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) {
    // Goes straight to the weapon's alternate use, past the bow's own.
    return CWeaponItem::AlternateUse(origin, direction, seed);
}

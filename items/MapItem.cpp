/*
 * Helpers for items that are held up to the eye, and the map item built on them. Use toggles the
 * raise, and the owner's view follows the aim amount. CreateAnim loads the level's map texture and
 * puts it on every "Map.tex" material of both models. Update fades the hands model in with the
 * aim, and Release frees the texture.
 */
#include "items/MapItem.h"

#include <string>

#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "world/PlayableLevel.h"

void UseHeldUpItem(CItem& item) {
    // An item at the eye or on its way there goes down first; only a non-idle item is raised, and
    // an idle one is left as it is.
    if (item.IsFullyAimed() || item.IsAimingIn())
        item.AimOut();
    else if (!item.IsIdle())
        item.AimIn();
}

void UpdateHeldUpItemView(CItem& item) {
    CItemOwner* owner = item.GetOwner();
    if (!owner)
        return;
    // Only an aim of exactly 0 pushes the item view; any other amount pops it.
    if (item.GetAimAmount() == 0.0f)
        owner->PushItemView();
    else
        owner->PopItemView();
}

int LoadLevelPicture(const char* file, const char* message, const char* itemName) {
    CPlayableLevel* level = ItemPlayableLevel();
    CWorldServices* world = ItemWorld();
    const std::string path = (level ? level->GetResource().GetFolder() : std::string()) + file;
    // A missing level or world gives -1 without trying the load, and the error is logged the same
    // way as for a missing file.
    const int handle = level && world ? world->LoadResource(path.c_str()) : -1;
    if (handle < 0)
        if (CLog* log = ItemLog())
            log->Error(message, path.c_str(), itemName);
    return handle;
}

CMapItem::~CMapItem() {
    // The qualified call names this class's Release explicitly; in a destructor a virtual call
    // would resolve here anyway.
    CMapItem::Release();
}

int CMapItem::CreateAnim(CItemResource& profile) {
    if (!CItemKind::CreateAnim(profile) || !LinkParts())
        return 0;
    m_texture = LoadLevelPicture(kMapFile, "Missing game map \"%s\" for map item \"%s\"",
                                 profile.GetName());
    // A missing picture does not fail creation: the item still works, and the model keeps its own
    // texture.
    if (m_texture < 0)
        return 1;  // the map shows nothing
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
        if (C3DObject* model = GetLink(view))
            for (int m = 0; m < model->GetMaterialCount(0); ++m) {
                const std::string texture = model->GetMaterialTexture(0, m);
                if (texture.find("Map.tex") != std::string::npos)
                    model->ReplaceMaterialTexture(0, m, m_texture);
            }
    return 1;
}

void CMapItem::Release() {
    CWorldServices* world = ItemWorld();
    if (world && m_texture >= 0)
        world->ReleaseResource(m_texture);
    // Resetting to -1 keeps a second Release, such as the destructor's after an explicit one, from
    // freeing the texture twice.
    m_texture = -1;
    CItem::Release();
}

void CMapItem::Update() {
    CItem::Update();
    CItemOwner* owner = GetOwner();
    if (C3DObject* hands = GetLink(CItemOwner::kFirstPerson)) {
        const float a = GetAimAmount();
        const bool shown = owner && owner->IsFirstPersonView() && !owner->IsOnDrivableHolder();
        // Visibility is the aim squared, so half raised (0.5) shows at 0.25.
        hands->SetVisibility(shown ? a * a : 0.0f);
    }
}

void CMapItem::Use() {
    UseHeldUpItem(*this);
}

void CMapItem::UpdateOwnerView() {
    UpdateHeldUpItemView(*this);
}

bool CMapItem::GetOwnerMapPoint(CMapPoint* point) const {
    CPlayableLevel* level = ItemPlayableLevel();
    CItemOwner* owner = GetOwner();
    if (!level || !owner)
        return false;
    *point = WorldToMapPoint(*level, owner->GetPosition());
    return true;
}

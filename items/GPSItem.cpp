/*
 * Puts screens on the GPS item's two models. CreateAnim links the parts and gives each view's
 * model a CGPSBehavior initialised on this item. It then swaps the models' "GPS_Map.tex" texture
 * for the level's minimap picture. Release lets the screens' markers and the picture go before the
 * item's base release. Use and the owner's view go through the held-up item helpers.
 */
#include "items/GPSItem.h"

#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"

CGPSItem::~CGPSItem() {
    // Qualified call, so this class's Release runs and the markers and picture are let go.
    CGPSItem::Release();
}

CGPSBehavior* CGPSItem::GetScreen(int view) const {
    C3DObject* model = GetLink(view);
    // Null when the view has no model or its behaviour is not a GPS screen.
    return model ? dynamic_cast<CGPSBehavior*>(model->GetBehavior()) : nullptr;
}

bool CGPSItem::CreateScreen(int view) {
    const char* which = view == CItemOwner::kFirstPerson ? "(1st person)" : "(3rd person)";
    CLog* log = ItemLog();
    C3DObject* model = GetLink(view);
    if (!model) {
        if (log)
            log->Error("*** Could not create GPS object behavior! %s", which);
        return false;
    }
    auto* screen = new CGPSBehavior();
    // Attached before Init, which looks up the helpers on the model the behaviour rides on.
    model->SetBehavior(screen);
    if (!screen->Init(this)) {
        if (log)
            log->Error("*** Could not init GPS object behavior! %s", which);
        return false;
    }
    return true;
}

int CGPSItem::CreateAnim(CItemResource& profile) {
    if (!CItemKind::CreateAnim(profile) || !LinkParts())
        return 0;
    // Both views must succeed; if the first-person screen fails, the third-person one is not made.
    if (!CreateScreen(CItemOwner::kFirstPerson) || !CreateScreen(CItemOwner::kThirdPerson))
        return 0;
    // A picture that fails to load leaves m_texture below zero: the models keep their own texture
    // and CreateAnim still succeeds.
    m_texture = LoadLevelPicture(kMinimapFile, "Missing game map \"%s\" for GPS item \"%s\"",
                                 profile.GetName());
    if (m_texture >= 0)
        for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
            if (C3DObject* model = GetLink(view))
                model->ReplaceTextures("GPS_Map.tex", m_texture);
    return 1;
}

void CGPSItem::Release() {
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson})
        if (CGPSBehavior* screen = GetScreen(view))
            screen->ReleaseMarkers();
    CWorldServices* world = ItemWorld();
    if (world && m_texture >= 0)
        world->ReleaseResource(m_texture);
    // -1, so a later Release (the destructor's) does not release the picture again.
    m_texture = -1;
    CItem::Release();
}

void CGPSItem::Use() {
    UseHeldUpItem(*this);
}

void CGPSItem::UpdateOwnerView() {
    UpdateHeldUpItemView(*this);
}

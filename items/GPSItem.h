#pragma once
// CGPSItem (item type 12): the hand-held GPS. Its two models carry a screen
// (CGPSBehavior) that shows the level's small map ("GameMinimap.tex" in the
// level's folder, on the model's "GPS_Map.tex" texture) and the markers of the
// hunters, and of the animals while the "Super GPS" cheat is on. It is held up as
// the map is.
#include "items/GPSBehavior.h"
#include "items/MapItem.h"

class CGPSItem : public CItemKind<CItem, kItemGPS, 1> {
public:
    static constexpr const char* kMinimapFile = "GameMinimap.tex";

    using CItemKind::CItemKind;
    ~CGPSItem() override;

    // ---- CItem
    // The base set-up, a screen on each model (0 when either cannot be made or
    // started: the messages say which), then the small map on the models.
    int CreateAnim(CItemResource& profile) override;
    void Release() override;
    void Use() override;
    void UpdateOwnerView() override;

    // The screen on a view's model (CItemOwner::View), null when none.
    CGPSBehavior* GetScreen(int view) const;
    int GetMinimapTexture() const { return m_texture; }

private:
    // Makes and starts the screen of one view; false after logging why.
    bool CreateScreen(int view);

    int m_texture = -1;
};

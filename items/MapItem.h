#pragma once
// CMapItem (item type 9): the paper map of the level. Raised and brought up to the
// eye it shows the level's map picture ("GameMap.tex" in the level's folder) on
// the map model's "Map.tex" texture; the hunter's place on it is his map point
// (items/MapPoint.h).
//
// The map and the GPS are held up the way the optics are (their use and view
// operations are the two functions below), but their use only brings them up or
// down.
#include "items/ItemKind.h"
#include "items/MapPoint.h"

class CMapItem : public CItemKind<CItem, kItemMap, 1> {
public:
    static constexpr const char* kMapFile = "GameMap.tex";

    using CItemKind::CItemKind;
    ~CMapItem() override;

    // ---- CItem
    // The base set-up, then the level's map picture on the model.
    int CreateAnim(CItemResource& profile) override;
    void Release() override;
    // The base update; the map in the hands shows as much as it is up (aim
    // squared), never on a drivable holder.
    void Update() override;
    void Use() override;
    void UpdateOwnerView() override;

    // The map picture's texture, -1 when the level has none.
    int GetMapTexture() const { return m_texture; }
    // Where the hunter is on the map; false without a level.
    bool GetOwnerMapPoint(CMapPoint* point) const;

private:
    int m_texture = -1;
};

// Use of an item held up to look at: at the eye or on its way there it goes down,
// otherwise, once raised, it comes up. That is all its use does: no use program
// runs and the item is not put in use.
void UseHeldUpItem(CItem& item);
// Down: the hunter's item view; up: back to its own view.
void UpdateHeldUpItemView(CItem& item);
// Loads "<level folder><file>" as a texture; -1 without a level or the file, the
// message then logged with the path and the item's name.
int LoadLevelPicture(const char* file, const char* message, const char* itemName);

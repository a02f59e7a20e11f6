#pragma once
// CLocationScreen: the main-menu page where the player picks the hunting area,
// the season and the weather ("QR_Location.sss"). The levels are listed by
// display name, official areas first; the chosen area shows its screenshot
// ("Scrshot.tex" in the level's folder), its comments and its animals. The
// choices go into the selected profile's three parameter blocks (hosted game,
// single hunt, observation); while a match agent exists the location and season
// are also posted to it.
//
// The levels of one display name form a group (the level catalog); for a season
// the group's level that covers it is chosen (the last of several), else the
// group's first level.
#include <string>

#include "screens/LevelCatalog.h"
#include "screens/Screen.h"

class CLevelResource;
class CDatabase;

class CLocationScreen : public CScreen {
public:
    CLocationScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    int Init() override;
    void OnCommand(BaseControl* control) override;
    void OnChildTextChanged(BaseControl* control) override;
    void OnChildFocus(BaseControl* control) override;

    // The level of a group shown for a season (null for a group without levels).
    static const CLevelResource* LevelForSeason(const LevelCatalog::Group& group, int season);
    // The weather a slider ratio stores: ratio x 100 to the nearest integer,
    // halves towards zero.
    static int WeatherOfRatio(float ratio);

    const LevelCatalog& GetCatalog() const { return m_catalog; }
    // The group shown, -1 when none.
    int GetSelectedGroup() const;

private:
    void RefreshLocation();
    void ShowSelectedLevel();
    void WriteToBlocks(int parameter, uint32_t value);

    LevelCatalog m_catalog;
    class List* m_list = nullptr;
};

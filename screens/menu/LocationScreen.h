#pragma once
// CLocationScreen: the main-menu page where the player picks the hunting area,
// the season and the weather ("QR_Location.sss"). The levels are listed by
// display name, official areas first; the chosen area shows its screenshot
// ("Scrshot.tex" in the level's folder), its comments and its animals. The
// choices go into the selected profile's three parameter blocks (hosted game,
// single hunt, observation); while a match agent exists the location and season
// are also posted to it.
//
// The levels of one display name form a group; for a season the group's level
// that covers it is chosen (the last of several), else the group's first level.
#include <string>
#include <vector>

#include "gui/BaseControl.h"

class CLevelResource;
class CDatabase;

class CLocationScreen : public BaseControl {
public:
    // The levels of the database grouped by display name, groups in the order
    // their names were first met; a group whose first level is official keeps
    // only its official levels.
    struct LevelGroup {
        std::string name;
        std::vector<CLevelResource*> levels;
        int official = 0;
    };

    CLocationScreen(UIManagerBase* owner, int id) : BaseControl(owner, id) {}
    int Init() override;
    void OnCommand(BaseControl* control) override;
    void OnChildTextChanged(BaseControl* control) override;
    void OnChildFocus(BaseControl* control) override;

    static std::vector<LevelGroup> GroupLevels(CDatabase& database);
    // The level of a group shown for a season.
    static CLevelResource* LevelForSeason(const LevelGroup& group, int season);
    // The weather a slider ratio stores: ratio x 100 to the nearest integer,
    // halves towards zero.
    static int WeatherOfRatio(float ratio);

    const std::vector<LevelGroup>& GetGroups() const { return m_groups; }
    // The group shown, -1 when none.
    int GetSelectedGroup() const;

private:
    void RefreshLocation();
    void ShowSelectedLevel();
    void WriteToBlocks(int parameter, uint32_t value);

    std::vector<LevelGroup> m_groups;
    class List* m_list = nullptr;
};

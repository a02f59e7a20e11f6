// The trophy room (top-level kind 3) is not part of the program yet: its maker
// answers null, so the main menu does not offer it and a request for it fails
// the switch with the screen's log line.
#include "gui/BaseControl.h"
#include "screens/TopLevelScreens.h"

std::unique_ptr<BaseControl> MakeTrophyRoomScreen(UIManager&) {
    return nullptr;
}

bool IsTrophyRoomAvailable() {
    return false;
}

void LoadTrophyRoomScene(UIManager&) {}

void PopulateTrophyRoomScene(UIManager&) {}

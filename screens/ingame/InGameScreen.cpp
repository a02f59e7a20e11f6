#include "screens/ingame/InGameScreen.h"

#include <memory>

#include "screens/TopLevelScreens.h"
#include "screens/UIManager.h"

std::unique_ptr<BaseControl> MakeInGameScreen(UIManager& ui) {
    return std::make_unique<CInGameScreen>(&ui, 0);
}

int CInGameScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // The game view wants the keys: the menu over the game is off while the
    // in-game screen is up.
    static_cast<UIManager*>(GetOwner())->SetMenuMode(0);
    return 1;
}

void CInGameScreen::AddMessageLine(const char*, const unsigned char*) {}

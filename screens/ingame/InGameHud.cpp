#include "screens/ingame/InGameHud.h"

// The HUD that the in-game screen runs. The HUD's own class (screens/hud/) is
// made here; until it exists the screen runs the empty one, which draws nothing.
std::unique_ptr<CInGameHud> MakeInGameHud(CInGameScreen& screen) {
    (void)screen;
    return std::make_unique<CInGameHud>();
}

#pragma once
// The screens of the top-level kinds, each made by the file of its screen: the
// object of the kind's class, not built yet (the UI manager builds it from the
// kind's script, fades it in and Inits it). A maker answering null means the
// kind's screen is not part of the program: the switch to it fails.
#include <memory>

class BaseControl;
class UIManager;

// Kind 1, "qr_main.sss" (screens/menu/MainMenuScreen.cpp).
std::unique_ptr<BaseControl> MakeMainMenuScreen(UIManager& ui);
// Kind 2, "QR_InGame.sss" (screens/ingame/InGameScreen.cpp).
std::unique_ptr<BaseControl> MakeInGameScreen(UIManager& ui);
// Kind 3, "QR_TrophyRoom.sss" (screens/trophy/TrophyRoomScreen.cpp).
std::unique_ptr<BaseControl> MakeTrophyRoomScreen(UIManager& ui);
// Whether the trophy room is part of the program (the main menu's trophy room
// button asks before it requests kind 3).
bool IsTrophyRoomAvailable();
// The trophy room's scene, behind the loading screen of the switch to kind 3:
// the room is loaded, the loading screen hidden, then the trophies placed.
void LoadTrophyRoomScene(UIManager& ui);
void PopulateTrophyRoomScene(UIManager& ui);

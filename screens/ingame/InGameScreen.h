#pragma once
// CInGameScreen: the top-level screen while a hunt, a multiplayer hunt, a
// wildlife observation or a playback runs ("QR_InGame.sss", id 1250). This is
// its frame: built from its script with its cursor, it takes the message lines
// the UI manager prints while it is up; the HUD, the dialogs, the start point
// and the other panels are added to it.
#include "gui/BaseControl.h"

class UIManager;

class CInGameScreen : public BaseControl {
public:
    CInGameScreen(UIManagerBase* owner, int id) : BaseControl(owner, id) {}

    int Init() override;
    // Adds a chat or notice line in the colour (null: the default colour).
    void AddMessageLine(const char* text, const unsigned char* rgb);
};

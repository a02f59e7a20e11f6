#pragma once
// CHostScreen: the main-menu page where a player prepares a hosted match
// ("QR_Host.sss"). The match's parameters are edited on the rules page; this page
// keeps the profile's host flag (whether the hosted match is published on the
// server list, the hosted-game block's "Publish in Listwell") and starts the
// hosting: the view settings go into the hosted-game block and the main loop is
// asked to run MatchHost at its next frame.
#include "screens/Screen.h"

class CHostScreen : public CScreen {
public:
    CHostScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    int Init() override;
    void OnCommand(BaseControl* control) override;

private:
    void ShowHostFlag();
};

#pragma once
// CStartPointScreen: before the local hunter exists, the level's map with a
// marker where the hunter is to start ("QR_InGameStartPoint.sss"). A click or a
// drag on the map moves the marker; Enter or the enter button enters the game
// (game command EnterGame). The chosen point is the UI manager's screen position
// (u across, v down, 0..1 over the map picture).
#include "screens/Screen.h"

class CStartPointScreen : public CScreen {
public:
    CStartPointScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}

    int Init() override;
    void OnMouseMove(int x, int y) override;
    void OnChildMouseDown(BaseControl* control) override;
    void OnCommand(BaseControl* control) override;
    void OnKeyDown(int key) override;
    // Looks over the level once the spectator is there (he may come a frame after
    // the screen, when the game was entered as a spectator from the console).
    void Update(float seconds) override;

    // The UI manager's start point from the marker's centre over the map.
    void UpdateStartPoint();
    // Enters the game unless the chat input is or was just open; the screen stays
    // when the game refuses the entry.
    void EnterGame();
    // Closes the screen once the hunter is in the game (however he got there).
    void CloseOnEntry();

private:
    void MoveMarkerToCursor();
    // Places the spectator's camera high over a corner of the level; false while
    // there is no spectator or no level yet.
    bool LookOverLevel();

    int m_lookedOver = 0;
};

#pragma once
// CTrophyRoomScreen: the top-level screen of kind 3 ("QR_TrophyRoom.sss"). The
// player walks the trophy room: the six grid buttons and Left/Right choose the
// stand (Left and Right wrap from stand 8 to 0), the camera travels to the
// stand's camera place, Up/Down and the arrow buttons browse the stand's
// trophies, dragging over the room turns the shown trophy, Delete asks before it
// removes the trophy from the profile, Export writes it to "Trophies\<name>.qrt",
// F9 shows or hides the information panel, Escape goes back to the main menu.
//
// With "-LogDebugs" the screen writes "[ui] trophy room stand N" at each change
// of stand, "[ui] trophy room camera at \"<node>\"" once the camera has arrived
// at a stand's place, "[ui] trophy room panel: <gender> | <weight> | <date> |
// <place> | <score>" whenever the information panel shows a trophy, and "[ui]
// opened box \"..\"" / "[ui] closed box \"..\"" for its two boxes.
#include "screens/Screen.h"

class CTrophyRoomScene;
class UIManager;

class CTrophyRoomScreen : public CScreen {
public:
    explicit CTrophyRoomScreen(UIManager* ui);
    ~CTrophyRoomScreen() override;

    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;
    void OnMouseMove(int x, int y) override;
    void OnCommand(BaseControl* control) override;
    void OnChildFadeEnd(BaseControl* control, int fadeMode) override;
    void OnKeyDown(int key) override;

    // Removes the current stand's shown trophy from the profile (and the saved
    // list of the stands).
    void DeleteSelectedTrophy();
    CTrophyRoomScene* Scene() const { return m_scene; }
    int IsInfoPanelEnabled() const { return m_infoEnabled; }
    int IsTrophyShown() const { return m_trophyShown; }
    BaseControl* GetDeleteBox() const { return m_deleteBox; }

private:
    void ShowInfo();
    void ChangeStand(int stand);
    // +1 next, -1 previous; true when the selection changed.
    bool Browse(int step);
    void AskDelete();
    void OpenExport();
    void ConfirmExport();
    void CloseExport();
    void MoveCamera();

    CTrophyRoomScene* m_scene = nullptr;
    int m_infoEnabled = 1;
    int m_trophyShown = 0;
    BaseControl* m_deleteBox = nullptr;
    int m_cameraArrived = -1;  // the stand whose camera place was last reached
};

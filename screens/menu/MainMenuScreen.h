#pragma once
// CMainMenuScreen: the top-level screen of kind 1 ("qr_main.sss", id 1263), the
// front door of the program and the menu over a running game. On the first build
// of a run it shows the splash while the interface resources are preloaded; it
// holds one page at a time (screens/menu/MenuPages.h), made by index and swapped
// with short fades; it enables its buttons every frame from the game phase,
// shows on the hunt button what it will start, runs the checks before a hunt,
// starts single, wildlife and hosted hunts through the numbered game commands,
// and shows the quit box that fits the run mode.
#include "screens/GameCommand.h"
#include "screens/GamePhase.h"
#include "screens/Screen.h"
#include "screens/menu/MenuPages.h"

class UIManager;

class CMainMenuScreen : public CScreen {
public:
    enum State : int { kIdle = 0, kQuitting = 2, kSwitching = 3 };

    CMainMenuScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    ~CMainMenuScreen() override;

    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void OnCommand(BaseControl* control) override;
    void OnChildFadeEnd(BaseControl* control, int fadeMode) override;
    void OnKeyDown(int key) override;

    // The factory: replaces the page by the page of an index; true when a page
    // exists afterwards (and for the trophy room, which is asked for instead).
    bool OpenScreen(int index);
    // Asks for a switch with fades: ignored for the page shown and while a switch
    // runs; a settings page with unapplied changes is asked first.
    void GoToScreen(int index);
    // The join page when it is the page shown (and only then: in a match the join
    // index shows a plain page, which this never answers), else null.
    class CServerRowSink* GetJoinScreen() const;
    BaseControl* GetSubScreen() const { return m_subScreen; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetState() const { return m_state; }
    BaseControl* GetQuitBox() const { return m_quitBox; }

    // The hunt button's action (also a message box's and a settings page's
    // continuation): the checks of the equipment list, then the start for the
    // phase, then the game menu off.
    void StartHunt(int checkWeapon, int checkItems);
    void ShowQuitBox();
    // The menu fades out and the program ends.
    void QuitProgram();

private:
    GamePhase Phase() const;
    bool RulesWildlifeOpen() const;
    void RenderSplash(BaseControl& splash);
    void UpdateMenuButtons();
    void UpdateHuntButton();
    void KeepLobbyInStep();
    int ChooseFirstPage() const;
    void FadeOutQuitBox();
    bool CheckEquipment(int checkWeapon, int checkItems);
    void StartSingleHunt();
    void StartWildlife();
    void StartHostedHunt();
    int Command(GameCommand command, const char* argument = nullptr);

    BaseControl* m_quitBox = nullptr;
    BaseControl* m_subScreen = nullptr;
    int m_state = kIdle;
    int m_targetIndex = 1;
    int m_currentIndex = 1;
    int m_preloadPending = 0;
    int m_lastPhase = -1;        // the game phase of the last frame (at Init: the phase then)
    bool m_lobbyOnJoin = false;  // a client joined while the menu shows: open its lobby
};

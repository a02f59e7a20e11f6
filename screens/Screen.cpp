/*
 * Resolves a control's owner to the UI manager, and through it gives screens the manager, its
 * shell services and the player view.
 */
#include "screens/Screen.h"

#include "screens/UIManager.h"

UIManager* UiOf(const BaseControl& control) {
    return static_cast<UIManager*>(control.GetOwner());
}

UIManager& CScreen::Ui() const {
    return *UiOf(*this);
}

CShellServices& CScreen::Shell() const {
    return Ui().Services();
}

CPlayerView CScreen::Player() const {
    return Ui().Player();
}

#pragma once
// CScreen: the base of the interface's screens, pages and dialogs, controls whose
// owner is the UI manager. It gives them their UI manager, the shell's services
// (the seam, screens/ShellServices.h) and the player view (match/PlayerView.h),
// so no screen casts its owner or walks the match for what it reads. Controls of
// the screens layer that are no screen (the HUD's views, a key cell) reach their
// UI manager with UiOf.
#include "gui/BaseControl.h"
#include "match/PlayerView.h"

class CShellServices;
class UIManager;

// The UI manager that owns a control of the interface; null for a control that
// has no owner.
UIManager* UiOf(const BaseControl& control);

class CScreen : public BaseControl {
public:
    using BaseControl::BaseControl;

    // The UI manager that owns the screen (every screen is made with one).
    UIManager& Ui() const;
    // The shell's services: Ui().Services().
    CShellServices& Shell() const;
    // The running match as the local player sees it: Ui().Player().
    CPlayerView Player() const;
};

#pragma once
// CInGameHud: the heads-up display of the in-game screen (the aiming overlay,
// the inventory bar, the HUD icons and texts, the compass, the wind view, the
// playback bar, the error panel, the camera caption, the lag indicator).
//
// The in-game screen (screens/ingame/InGameScreen.h) owns one HUD object for its
// whole life and calls its one entry point, Run, at fixed places of its Init and
// of its frame's drawing; everything else of the screen (the dialogs, the message
// lines, the chat input, the name tags, the start point, the players list, the
// keys) is the screen's own. Render's order, with the HUD's steps in capitals:
//
//   name tags; message lines aged; BEFORE_CONTROLS (HUD texts, icons and
//   visibilities refreshed, control 1162); the control tree, drawn at
//   ControlsOpacity(); OVER_CONTROLS (aiming overlay, inventory bar, HUD icons,
//   item texts, error panel); the chat input; the message-line list;
//   AFTER_MESSAGE_LINES (camera caption, playback bar); the open dialogs;
//   AFTER_DIALOGS (lag indicator).
//
// The screen's state the HUD reads and writes (the HUD shown and frame-rate
// flags, the block count, the error message time, the chat flag) is public on
// CInGameScreen; the HUD keeps its own state (bullet opacities, crosshair
// samples, item name time, camera caption time, scope overlay opacity) itself.
#include <memory>

class CInGameScreen;

enum class InGameHudStep : int {
    // Init, after the HUD, inventory and (in playback) playback panels were
    // added: the panels' start opacity and the playback bar.
    kPanelsBuilt,
    // Init, where the wind view and the compass go: the HUD adds its views to
    // the screen; answering 0 makes the screen's Init fail.
    kAddViews,
    kBeforeControls,
    kOverControls,
    kAfterMessageLines,
    kAfterDialogs,
};

class CInGameHud {
public:
    virtual ~CInGameHud() = default;
    // One step of the screen's Init or frame (above); 1 when it went well.
    virtual int Run(CInGameScreen& screen, InGameHudStep step) {
        (void)screen;
        (void)step;
        return 1;
    }
    // The opacity factor the screen's control tree is drawn with (the whole HUD
    // fades out while the scope overlay is opaque): 1 - scope overlay opacity.
    virtual float ControlsOpacity() const { return 1.0f; }
};

// The HUD of a new in-game screen (screens/ingame/InGameHud.cpp). The screen
// calls it once, at the start of its Init.
std::unique_ptr<CInGameHud> MakeInGameHud(CInGameScreen& screen);

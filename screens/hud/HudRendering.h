#pragma once
// CHudRendering: the in-game screen's frame, in its fixed order. Before the
// screen's controls are drawn it refreshes every HUD text, icon and visibility
// from the match (playback buttons, clock, day period, time left, item name and
// action hint, the HUD and inventory panels' slide, stance and run icons,
// recording indicator, playback bar, frame rate); then the controls are drawn,
// faded out while optics are at the eye; then, on top, the aiming overlay, the
// inventory bar and the HUD icons, the item texts and the error panel; after the
// screen's messages the camera caption and the playback bar; after its dialogs
// the lag indicator.
//
// What belongs to the screen itself (its flags, the name tags, the message lines,
// the chat input and the dialogs) stays the screen's; the flags it reads it
// asks of its host.
#include <string>

#include "screens/hud/HudDrawing.h"

class BaseControl;
class CHunterAgent;
class CPlayerView;
class UIManager;

// What the HUD needs of the in-game screen that owns it.
class CInGameHudHost {
public:
    virtual ~CInGameHudHost() = default;
    // The HUD shown flag (F9) and the frame-rate flag (F8).
    virtual int IsHudShown() const { return 1; }
    virtual int IsFrameRateShown() const { return 0; }
    // Dialogs and sub-screens that take the input from the game view.
    virtual int GetBlockCount() const { return 0; }
    // Whether any of the screen's dialogs (exit, recording name, taunt, call
    // vote) is open: the crosshair stands still meanwhile.
    virtual int IsDialogOpen() const { return 0; }
    // The seconds the error panel has left to show (null: the screen has none).
    virtual float* ErrorMessageTime() { return nullptr; }
};

class CHudRendering {
public:
    static constexpr const char* kChangeItemSound = "Data\\Interface\\Sounds\\ChangeItem.wav";
    static constexpr const char* kStanceIcons[3] = {
        "Data\\Interface\\2D\\Common\\Icon_HunterPos_Stand.tex",
        "Data\\Interface\\2D\\Common\\Icon_HunterPos_Crouch.tex",
        "Data\\Interface\\2D\\Common\\Icon_HunterPos_Prone.tex"};

    CHudRendering(BaseControl& screen, CInGameHudHost& host);

    // ---- the screen's Init
    // Builds the panels the screen does not hold yet: the HUD, the inventory and,
    // in a playback, the playback bar, each started hidden. 0 after logging the
    // first one that does not build.
    int BuildPanels();
    // Adds the wind view (driving the HUD's wind model view) and the compass; 0
    // when the wind view's scene does not load.
    int AddViews();

    // ---- the screen's frame, in this order (the screen's own drawing between):
    // the screen's name tags and message lines; BeforeControls; the control tree
    // at ControlsOpacity() of the screen's fade; OverControls; the chat input and
    // the message-line list; AfterMessageLines; the dialogs; AfterDialogs.
    // Refreshes the HUD's texts, icons and visibilities and the panels' slide.
    void BeforeControls();
    // 1 - the scope overlay's opacity: the HUD fades out while optics are at the
    // eye.
    float ControlsOpacity() const { return 1.0f - m_drawing.GetScopeOverlayOpacity(); }
    // The aiming overlay, the inventory bar, the HUD icons, the item texts and
    // the error panel.
    void OverControls();
    // The camera caption and the playback bar.
    void AfterMessageLines();
    // The lag indicator.
    void AfterDialogs();

    // The panels: the HUD and the inventory slide down out of the screen as they
    // fade; the playback bar shows the position in the recording.
    void SetHudPanel(const CHunterAgent* hunter, float opacity);
    void SetInventoryPanel(const CHunterAgent* hunter, float opacity);
    void ShowPlaybackBar(int show);

    CHudDrawing& Drawing() { return m_drawing; }
    const std::string& GetItemNameText() const { return m_itemName; }
    float GetItemNameOpacity() const { return m_itemNameOpacity; }
    float GetCameraInfoTime() const { return m_cameraInfoTime; }

private:
    UIManager* Ui() const;
    // The player view (a view of no match without the UI manager).
    CPlayerView Player() const;
    BaseControl* Find(int id) const;
    void RefreshPlaybackButtons();
    void RefreshClock();
    void RefreshItemTexts(const CHunterAgent* hunter);
    void RefreshStance(const CHunterAgent* hunter);
    void RefreshIndicators();
    void DrawCameraCaption();
    void DrawErrorPanel();

    BaseControl& m_screen;
    CInGameHudHost& m_host;
    CHudDrawing m_drawing;
    std::string m_itemName;
    float m_itemNameOpacity = 0.0f;
    float m_itemNameTime = 0.0f;
    int m_lastItemIndex = 0;
    float m_cameraInfoTime = -1.0f;
    int m_lastCameraView = 0;
    std::string m_stanceImage;
    // The frame's hunter (the one the HUD shows), from BeforeControls on.
    const CHunterAgent* m_hunter = nullptr;
};

#pragma once
// CHudDrawing: what the in-game screen draws straight onto the screen with the
// interface's painter, above its controls, while a hunt runs.
//   - The aiming overlay: the mask picture of optics at the eye ("Overlay.tex"
//     of the item's folder) over the whole screen, with the range read-out.
//   - The inventory bar while the player browses items: the deer-slot row
//     (antlerless, then antlered: taken slots marked), then one icon per carried
//     item with its number, the selected one glowing.
//   - The HUD icons: the action icon (what the action key does now) with its key
//     hint, the item in the hands in its frame with its glow, a weapon's loaded
//     rounds, and the crosshair of the over-the-shoulder aim, smoothed.
// The drawing of the aiming overlay and the inventory bar is in
// HudAimAndInventory.cpp, the HUD icons in HudDrawing.cpp. The screen owns one
// and calls DrawAimAndInventory once a frame after its controls are drawn.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "screens/hud/CrosshairSmoother.h"

class BaseControl;
class CHunterAgent;
class CHunterItem;
class CPlayerView;
class UIManager;
class UiDrawInterface;

class CHudDrawing {
public:
    static constexpr int kBulletMarks = 20;
    static constexpr const char* kCrosshairFile = "Data\\Interface\\2D\\Crosshair\\Crosshair.pcx";
    static constexpr const char* kActionSound = "Data\\Interface\\Sounds\\Action.wav";

    // screen: the in-game screen whose controls (searched recursively) place the
    // drawing; its owner is the UI manager.
    explicit CHudDrawing(BaseControl& screen);
    // Gives back the textures it kept (see HudTexture).
    ~CHudDrawing();
    CHudDrawing(const CHudDrawing&) = delete;
    CHudDrawing& operator=(const CHudDrawing&) = delete;

    // ---- the aiming overlay and the inventory bar
    // The frame's drawing with the hunter (null: none): the aiming overlay, then,
    // outside a playback, the inventory bar while it shows and the HUD with the
    // rest of the fade while the HUD panel is shown. dialogOpen freezes the
    // crosshair.
    void DrawAimAndInventory(const CHunterAgent* hunter, int dialogOpen);
    // The deer-slot row and the item bar at the fade (0..1).
    void DrawInventoryBar(const CHunterAgent* hunter, float fade);

    // ---- the HUD icons
    void DrawHud(const CHunterAgent* hunter, float opacity, int dialogOpen);
    // A framed, glowing icon ("<name>.tex", its glow "<name>_glow.tex" or, for
    // numbered icons, the unnumbered one's glow) right-aligned at x (left-aligned
    // when alignLeft), height pixels high, alpha 0..255; writes the frame's left
    // and right pixel (each may be null).
    void DrawIcon(const char* name, int x, int top, int height, int alignLeft, int alpha, int* left,
                  int* right);
    // 1 with the smoothed aim point of the hunter's over-the-shoulder aim; 0
    // (and the points forgotten) when the crosshair is not to be shown.
    int GetCrosshairPosition(const CHunterAgent* hunter, int* x, int* y);

    // ---- what the rendering reads
    float GetScopeOverlayOpacity() const { return m_scopeOpacity; }
    float GetActionIconOpacity() const { return m_actionOpacity; }
    const std::string& GetActionIconName() const { return m_actionIcon; }
    const std::string& GetActionHintText() const { return m_actionHint; }
    float GetCrosshairOpacity() const { return m_crosshairOpacity; }
    int GetCrosshairX() const { return m_crosshairX; }
    int GetCrosshairY() const { return m_crosshairY; }
    int GetBulletOpacity(int i) const { return i >= 0 && i < kBulletMarks ? m_bullets[i] : 0; }

private:
    UIManager* Ui() const;
    UiDrawInterface* Painter() const;
    // The player view (a view of no match without the UI manager).
    CPlayerView Player() const;
    // The match's running time (seconds) for the pulses, 0 without a match.
    double GameTime() const;
    float FrameTime() const;

    void DrawAimingOverlay(const CHunterAgent* hunter);
    void DrawDeerSlots(const CHunterAgent& hunter, UiDrawInterface& draw);
    void DrawItemBar(const CHunterAgent& hunter, UiDrawInterface& draw);
    // The action icon step; its name stays while it fades out.
    void DrawActionIcon(const CHunterAgent& hunter);
    std::string ActionIconOf(const CHunterAgent& hunter, int action) const;
    std::string ActionHint(int action) const;
    void DrawSelectedItem(const CHunterAgent& hunter, float opacity);
    void DrawBulletRow(const CHunterItem& item, float opacity);
    void DrawCrosshair(const CHunterAgent* hunter, float opacity);
    // Moves the right edge of the action hint and item name texts.
    void SetItemTextsRight(float right);
    // A texture the HUD draws, as LoadHudTexture loads it, for the caller to
    // release. The HUD draws the same few pictures every frame: it keeps one
    // reference to each for as long as it lives, so its file is read and decoded
    // once instead of every frame (a texture released to no reference is unloaded);
    // a file found missing is remembered as missing for as long.
    int HudTexture(UiDrawInterface& draw, const std::string& file);

    BaseControl& m_screen;
    uint8_t m_bullets[kBulletMarks];
    float m_actionOpacity = 0.0f;
    std::string m_actionIcon;
    std::string m_lastActionIcon;
    std::string m_actionHint;
    CCrosshairSmoother m_smoother;
    float m_crosshairOpacity = 0.0f;
    int m_crosshairX = 0, m_crosshairY = 0;
    float m_scopeOpacity = 0.0f;
    UiDrawInterface* m_keptPainter = nullptr;
    std::map<std::string, int> m_keptTextures;  // file -> the reference kept
    std::set<std::string> m_missingTextures;     // files found missing
};

// A texture loaded only when its file is there (a missing optional picture
// leaves no error line each frame); negative when it is not loaded.
int LoadHudTexture(UiDrawInterface& draw, const std::string& file);

#pragma once
// CInGameScreen: the top-level screen while a hunt, a multiplayer hunt, a
// wildlife observation or a playback runs ("QR_InGame.sss", id 1250). This is
// its frame: built from its script with its cursor, it takes the message lines
// the UI manager prints while it is up and runs its HUD (screens/ingame/InGameHud.h)
// at the steps of its Init and of its drawing; the dialogs, the start point and
// the other panels are added to it.
#include <memory>

#include "gui/BaseControl.h"

class UIManager;
class CCallVoteScreen;
class CInGameHud;

class CInGameScreen : public BaseControl {
public:
    CInGameScreen(UIManagerBase* owner, int id);
    ~CInGameScreen() override;

    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    // F9 hides the HUD, or shows it again.
    void OnKeyDown(int key) override;
    // Adds a chat or notice line in the colour (null: the default colour).
    void AddMessageLine(const char* text, const unsigned char* rgb);

    // ---- state the HUD reads and writes
    int IsHudShown() const { return m_hudShown; }
    int IsFrameRateShown() const { return m_frameRateShown; }
    int GetBlockCount() const { return m_blockCount; }
    float& ErrorMessageTime() { return m_errorTime; }
    // The dialogs (none yet: each null while closed).
    BaseControl* GetExitDialog() const { return nullptr; }
    BaseControl* GetRecordingNameDialog() const { return nullptr; }
    BaseControl* GetTauntDialog() const { return nullptr; }
    CCallVoteScreen* GetCallVoteScreen() const { return nullptr; }
    CInGameHud* GetHud() const { return m_hud.get(); }

private:
    std::unique_ptr<CInGameHud> m_hud;
    int m_hudShown = 1;
    int m_frameRateShown = 0;
    int m_blockCount = 0;
    float m_errorTime = -1.0f;
};

/*
 * Adapts the in-game screen to the HUD renderer of screens/hud. A host object answers the
 * renderer's questions from the screen's flags and dialogs, and the HUD object forwards each step
 * the screen runs to the matching renderer call. Both keep the screen by reference.
 */
#include "screens/ingame/InGameHud.h"

#include "screens/hud/HudRendering.h"
#include "screens/ingame/InGameScreen.h"

namespace {

// The in-game screen as the HUD's host: its flags, its dialogs and the error
// panel's time.
class CInGameScreenHudHost : public CInGameHudHost {
public:
    explicit CInGameScreenHudHost(CInGameScreen& screen) : m_screen(screen) {}
    int IsHudShown() const override { return m_screen.IsHudShown(); }
    int IsFrameRateShown() const override { return m_screen.IsFrameRateShown(); }
    int GetBlockCount() const override { return m_screen.GetBlockCount(); }
    // Any one of the four dialogs being open counts, so the answer is nonzero while any of the
    // four pointers is set.
    int IsDialogOpen() const override {
        return m_screen.GetExitDialog() || m_screen.GetRecordingNameDialog() ||
               m_screen.GetTauntDialog() || m_screen.GetCallVoteScreen();
    }
    // Returns a pointer into the screen's own field, so the renderer can both read and reset the
    // error panel's timer.
    float* ErrorMessageTime() override { return &m_screen.ErrorMessageTime(); }

private:
    CInGameScreen& m_screen;
};

// The HUD of screens/hud/ at the screen's steps.
class CInGameScreenHud : public CInGameHud {
public:
    // m_host is declared before m_hud, so it is built first and is already valid when m_hud takes
    // it by reference.
    explicit CInGameScreenHud(CInGameScreen& screen) : m_host(screen), m_hud(screen, m_host) {}

    int Run(CInGameScreen&, InGameHudStep step) override {
        switch (step) {
            case InGameHudStep::kPanelsBuilt:
                return m_hud.BuildPanels();
            case InGameHudStep::kAddViews:
                return m_hud.AddViews();
            case InGameHudStep::kBeforeControls:
                m_hud.BeforeControls();
                return 1;
            case InGameHudStep::kOverControls:
                m_hud.OverControls();
                return 1;
            case InGameHudStep::kAfterMessageLines:
                m_hud.AfterMessageLines();
                return 1;
            case InGameHudStep::kAfterDialogs:
                m_hud.AfterDialogs();
                return 1;
        }
        return 1;
    }
    float ControlsOpacity() const override { return m_hud.ControlsOpacity(); }

private:
    CInGameScreenHudHost m_host;
    CHudRendering m_hud;
};

}  // namespace

std::unique_ptr<CInGameHud> MakeInGameHud(CInGameScreen& screen) {
    return std::make_unique<CInGameScreenHud>(screen);
}

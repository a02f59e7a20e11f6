#include "screens/ingame/InGameScreen.h"

#include <memory>

#include "gui/ScreenIds.h"
#include "screens/TopLevelScreens.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameHud.h"

std::unique_ptr<BaseControl> MakeInGameScreen(UIManager& ui) {
    return std::make_unique<CInGameScreen>(&ui, 0);
}

CInGameScreen::CInGameScreen(UIManagerBase* owner, int id) : BaseControl(owner, id) {}

CInGameScreen::~CInGameScreen() = default;

int CInGameScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // The game view wants the keys: the menu over the game is off while the
    // in-game screen is up.
    static_cast<UIManager*>(GetOwner())->SetMenuMode(0);
    m_hud = MakeInGameHud(*this);
    return m_hud && m_hud->Run(*this, InGameHudStep::kPanelsBuilt) &&
           m_hud->Run(*this, InGameHudStep::kAddViews);
}

// The HUD's steps around the control tree, in the frame's order.
void CInGameScreen::Render(float alpha, int drawChildren, int explicitPass) {
    if (!IsShown())
        return;
    if (m_hud && !explicitPass)
        m_hud->Run(*this, InGameHudStep::kBeforeControls);
    BaseControl::Render((m_hud ? m_hud->ControlsOpacity() : 1.0f) * alpha, drawChildren,
                        explicitPass);
    if (!m_hud || !IsShown() || explicitPass)
        return;
    m_hud->Run(*this, InGameHudStep::kOverControls);
    m_hud->Run(*this, InGameHudStep::kAfterMessageLines);
    m_hud->Run(*this, InGameHudStep::kAfterDialogs);
}

void CInGameScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    constexpr int kInGameHudToggleKey = 0x78;  // F9
    if (key != kInGameHudToggleKey)
        return;
    m_hudShown = !m_hudShown;
    for (int id : {IDC_SCREEN_QR_INGAME_HUD, IDC_MODELVIEW_QR_INGAME_WIND,
                   IDC_IMAGE_QR_HUD_WIND_FRAME, IDC_SCREEN_QR_INGAME_PLAYBACK})
        if (BaseControl* control = FindControl(id, 1))
            control->SetVisible(m_hudShown, 0);
}

void CInGameScreen::AddMessageLine(const char*, const unsigned char*) {}

/*
 * Builds, runs and tears down the in-game screen. Init creates the HUD, then the sub-screens the
 * run mode needs, the message rows and a fading black cover, running the HUD's two Init steps
 * along the way. Dialogs open through OpenDialog, which disables the screen, takes the game keys
 * and pauses the game; they are dropped in OnChildFadeEnd once their fade-out ends. Render draws
 * the control tree, then draws the chat, the message list and the dialogs late, between the HUD's
 * frame steps. m_pausedByScreen records whether the screen itself paused the game, so only that
 * pause is undone.
 */
#include "screens/ingame/InGameScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/List.h"
#include "gui/Rect.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/UiDrawInterface.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ShellServices.h"
#include "screens/TopLevelScreens.h"
#include "screens/UIManager.h"
#include "screens/ingame/CallVoteScreen.h"
#include "screens/ingame/InGameHud.h"
#include "screens/ingame/PlayersListScreen.h"
#include "screens/ingame/StartPointScreen.h"
#include "screens/ingame/WildLifeScreen.h"

namespace {

constexpr float kInGameCoverFadeSeconds = 0.2f;

// A sub-screen of the in-game screen: built from its script and Inited; null
// (after the log line) when either fails.
template <class T>
std::unique_ptr<BaseControl> BuildInGamePart(UIManagerBase* owner, const char* script,
                                             const char* failLine) {
    // Any failure of building or Init logs the given line and returns null, and the caller's Init
    // then answers 0.
    auto part = std::make_unique<T>(owner, 0);
    if (!part->BuildScreen(GetScreenScriptPath(script)) || !part->Init()) {
        LogGameError(failLine);
        return nullptr;
    }
    return part;
}

}  // namespace

std::unique_ptr<BaseControl> MakeInGameScreen(UIManager& ui) {
    return std::make_unique<CInGameScreen>(&ui, 0);
}

CInGameScreen::CInGameScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}

CInGameScreen::~CInGameScreen() {
    // The screen's own pause is undone first. Keys and the listener are then given back if a
    // dialog or the chat still held them; those Shell calls happen only with an owner.
    ResumeIfPausedByScreen();
    // A dialog whose closing began closes with the screen when the screen goes
    // first (a vote that passes at once ends the hunt before its box has faded).
    const BaseControl* dialogs[] = {m_exitDialog, m_recordingDialog, m_tauntDialog, m_callVote};
    for (const BaseControl* dialog : dialogs)
        if (dialog && dialog->GetFadeMode() == kFadeOut && GetOwner())
            TraceInterface("closed", "dialog", dialog->GetName().c_str());
    // Keys taken by an open dialog or the chat go back to the game with the screen.
    if (GetOwner() && (m_exitDialog || m_recordingDialog || m_tauntDialog || m_callVote || m_chatOpen)) {
        Shell().SetGameKeys(1);
        Shell().SetListenerEnabled(1);
    }
}

int CInGameScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // The game view wants the keys: the menu over the game is off while the
    // in-game screen is up.
    Ui().SetMenuMode(0);
    Ui().ClearPending();
    // The HUD is made before any sub-screen so its panels step runs first; a missing HUD or a
    // failing step ends Init with 0.
    m_hud = MakeInGameHud(*this);
    if (!m_hud || !m_hud->Run(*this, InGameHudStep::kPanelsBuilt))
        return 0;
    const CPlayerView player = Player();
    const int mode = player.GetRunMode();
    if (mode == RunModeWildlife) {
        auto wild = BuildInGamePart<CWildLifeScreen>(
            GetOwner(), "QR_InGameWildLife.sss",
            "Could not parse/load wild life screen \"QR_InGameWildLife.sss\".");
        if (!wild)
            return 0;
        AddChild(std::move(wild), 1);
    }
    {
        auto error = BuildInGamePart<BaseControl>(
            GetOwner(), "QR_InGame_ErrorMsg.sss",
            "Could not parse/load error screen \"QR_InGame_ErrorMsg.sss\".");
        if (!error)
            return 0;
        error->SetAlpha(0.0f);
        AddChild(std::move(error), 1);
    }
    SetGameKeys(1);
    // A live hunt with no hunter yet gets the start point screen, and the game view stays blocked
    // behind it.
    if (mode != RunModePlayback && mode != RunModeWildlife && !player.GetHunter()) {
        auto start = BuildInGamePart<CStartPointScreen>(
            GetOwner(), "QR_InGameStartPoint.sss",
            "Could not parse/load start point screen \"QR_InGameStartPoint.sss\".");
        if (!start)
            return 0;
        AddChild(std::move(start), 1);
        BlockGameView();
    }
    if (mode == RunModeHost || mode == RunModeClient) {
        auto players = BuildInGamePart<CPlayersListScreen>(
            GetOwner(), "QR_InGamePlayersList.sss",
            "Could not parse/load players list screen \"QR_InGamePlayersList.sss\".");
        if (!players)
            return 0;
        AddChild(std::move(players), 1);
    }
    if (mode == RunModePlayback || mode == RunModeWildlife)
        BlockGameView();
    // The HUD's views come after every sub-screen and before the message rows are built.
    if (!m_hud->Run(*this, InGameHudStep::kAddViews))
        return 0;
    BuildMessageLineControls();
    // The cover: black, fading out over everything.
    auto cover = std::make_unique<Rect>(GetOwner(), 0);
    cover->Properties().SetColor(kPropColor, CUiColor{0, 0, 0, 255});
    cover->Init();
    cover->Fade(kFadeOut, kInGameCoverFadeSeconds);
    AddChild(std::move(cover), 1);
    Shell().StopMusicStream();
    return 1;
}

// The message lines: as many clones of the template 1395 as the list 1198 holds
// whole. Missing controls, or a template of no height, make none.
int CInGameScreen::BuildMessageLineControls() {
    BaseControl* templ = FindControl(IDC_TEXT_QR_INGAME_CHAT_LINE, 1);
    BaseControl* screen = Ui().GetActiveScreen();
    // The list is looked up under the active screen only when that is a different screen carrying
    // this screen's id; otherwise it is looked up under this screen.
    if (screen == nullptr || screen == this || screen->GetId() != GetId())
        screen = this;
    auto* list = dynamic_cast<List*>(screen->FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1));
    if (templ == nullptr || list == nullptr)
        return 0;
    const UiRectF t = templ->GetRect();
    const UiRectF l = list->GetRect();
    const float lineHeight = t.bottom - t.top;
    if (!(lineHeight > 0.0f))
        return 0;
    // Subtracting 0.4999 before rounding keeps only whole rows: a list 100 high with rows 18 high
    // gives 5.56 - 0.4999 = 5.06, so 5 rows.
    const int count = static_cast<int>(std::lround((l.bottom - l.top) / lineHeight - 0.4999f));
    list->Properties().SetFloat(kPropListLineHeight, lineHeight);
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<Text>(GetOwner(), 0);
        line->CopyProperties(*templ);
        line->stepCounter = i;
        line->Init();
        // Each clone is appended at the end (-1) at the list's full width.
        list->InsertLine(std::move(line), -1, l.right - l.left);
    }
    // The template only gives the lines their looks.
    templ->SetVisible(0, 1);
    return count;
}

// ---- dialogs

void CInGameScreen::SetGameKeys(int on) {
    Shell().SetGameKeys(on);
}

void CInGameScreen::PauseForDialog() {
    // m_pausedByScreen is set only when the game was not already paused, so a pause from elsewhere
    // is not lifted when the dialog closes.
    if (!Shell().IsGamePaused())
        m_pausedByScreen = 1;
    Shell().SetGamePaused(1);
}

void CInGameScreen::ResumeIfPausedByScreen() {
    if (!m_pausedByScreen)
        return;
    m_pausedByScreen = 0;
    if (GetOwner())
        Shell().SetGamePaused(0);
}

// The screen first stops taking input and the game view is blocked. Then the dialog fades in and
// joins the children. Last, the game keys are released and the game is paused.
void CInGameScreen::OpenDialog(std::unique_ptr<BaseControl> dialog, int atBack) {
    Disable();
    BlockGameView();
    dialog->Fade(kFadeIn, kDialogFadeSeconds);
    TraceInterface("opened", "dialog", dialog->GetName().c_str());
    AddChild(std::move(dialog), atBack);
    SetGameKeys(0);
    PauseForDialog();
}

void CInGameScreen::StartClosing(BaseControl* dialog) {
    // A dialog already fading out or hidden is left as it is, so a second close does not restart
    // its fade.
    if (dialog && dialog->GetFadeMode() != kFadeOut && dialog->GetFadeMode() != kFadeHidden)
        dialog->Fade(kFadeOut, kDialogFadeSeconds);
}

void CInGameScreen::CloseCallVote() {
    StartClosing(m_callVote);
}

void CInGameScreen::OnChildFadeEnd(BaseControl* control, int fadeMode) {
    BaseControl::OnChildFadeEnd(control, fadeMode);
    // Only the end of a fade to hidden removes a dialog; other fades, and fades of other children,
    // stop here.
    if (fadeMode != kFadeHidden || control == nullptr)
        return;
    BaseControl** slot = nullptr;
    if (control == m_exitDialog)
        slot = &m_exitDialog;
    else if (control == m_recordingDialog)
        slot = &m_recordingDialog;
    else if (control == m_tauntDialog)
        slot = &m_tauntDialog;
    if (slot) {
        Enable();
        UnblockGameView();
        // When the exit dialog closes while the call vote is still open, the game keys stay with
        // the vote.
        if (control != m_exitDialog || m_callVote == nullptr)
            SetGameKeys(1);
        TraceInterface("closed", "dialog", control->GetName().c_str());
        control->Close();
        *slot = nullptr;
        ResumeIfPausedByScreen();
    } else if (control == m_callVote) {
        Enable();
        UnblockGameView();
        SetGameKeys(1);
        TraceInterface("closed", "dialog", control->GetName().c_str());
        control->Close();
        m_callVote = nullptr;
    }
}

void CInGameScreen::OpenExitDialog() {
    const CPlayerView player = Player();
    const int mode = player.GetRunMode();
    const char* script = "QR_InGameExitHunt.sss";
    if (mode == RunModeHost || mode == RunModeClient) {
        const CMatchAgent* agent = player.GetMatchAgent();
        // Hosts and clients get the vote variant of the exit dialog when there is no match agent,
        // a vote is running or voting is not allowed; otherwise they get the multi variant.
        const bool voting = agent && agent->GetParameters().parameters.Value(kParamAllowVoting);
        script = !agent || agent->IsVoteRunning() || !voting ? "QR_InGameExitHuntVote.sss"
                                                             : "QR_InGameExitHuntMulti.sss";
    } else if (mode == RunModePlayback) {
        script = "QR_InGameExitPlayback.sss";
    } else if (mode == RunModeWildlife) {
        script = "QR_InGameExitWildLife.sss";
    }
    auto dialog = std::make_unique<BaseControl>(GetOwner(), 0);
    if (!dialog->BuildScreen(GetScreenScriptPath(script))) {
        LogGameError("Could not load quit confirmation screen");
        // If the dialog script cannot be loaded, the match is finished instead of asking.
        Shell().ExecuteCommand(CmdMatchFinish, nullptr);
        return;
    }
    m_exitDialog = dialog.get();
    OpenDialog(std::move(dialog), 1);
}

void CInGameScreen::OpenCallVote() {
    auto vote = std::make_unique<CCallVoteScreen>(GetOwner(), 0);
    if (!vote->BuildScreen(GetScreenScriptPath("QR_IngameCallvote.sss")) || !vote->Init()) {
        LogGameError("Could not parse/load call vote screen \"QR_IngameCallvote.sss\".");
        // A failed call vote screen is only logged, and nothing opens.
        return;
    }
    m_callVote = vote.get();
    OpenDialog(std::move(vote), 1);
}

// ---- drawing

namespace {

// Controls drawn on top of the HUD in a fixed order: kept out of the tree's pass
// (hidden for it) and drawn afterwards with their own fades.
class CInGameLateDraw {
public:
    // Only visible controls are held; hiding them keeps the tree's Render pass from drawing them.
    void Hold(BaseControl* control) {
        if (control && control->IsVisible()) {
            control->SetVisible(0, 0);
            m_held.push_back(control);
        }
    }
    void Draw(BaseControl* control, float alpha) {
        // A null control, or one not held this frame, is not drawn.
        if (control == nullptr || std::find(m_held.begin(), m_held.end(), control) == m_held.end())
            return;
        control->SetVisible(1, 0);
        control->Render(alpha, 1, 0);
    }
    // Every held control shown again (a frame that stopped early).
    ~CInGameLateDraw() {
        for (BaseControl* control : m_held) control->SetVisible(1, 0);
    }

private:
    std::vector<BaseControl*> m_held;
};

}  // namespace

void CInGameScreen::Render(float alpha, int drawChildren, int explicitPass) {
    if (!IsShown())
        return;
    DrawPlayerNames();
    UpdateMessageLines();
    // Name tags and the message rows are updated before the HUD's first frame step and before the
    // tree is drawn.
    if (m_hud)
        m_hud->Run(*this, InGameHudStep::kBeforeControls);
    BaseControl* chat = FindControl(IDC_TEXTINPUT_QR_INGAME_CHAT, 1);
    BaseControl* lines = FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1);
    BaseControl* dialogs[4] = {m_exitDialog, m_recordingDialog, m_tauntDialog, m_callVote};
    CInGameLateDraw late;
    late.Hold(chat);
    late.Hold(lines);
    for (BaseControl* dialog : dialogs) late.Hold(dialog);
    const float opacity = m_hud ? m_hud->ControlsOpacity() : 1.0f;
    // Only the tree takes the HUD's controls opacity; the late controls get base, which leaves
    // that opacity out.
    BaseControl::Render(opacity * alpha, drawChildren, explicitPass);
    // On an explicit pass, or without a drawing object, the frame stops after the tree. The held
    // controls then become visible again in late's destructor without being drawn.
    if (!IsShown() || Draw() == nullptr || explicitPass)
        return;
    const float base = alpha * GetFadeAlpha();
    if (m_hud)
        m_hud->Run(*this, InGameHudStep::kOverControls);
    if (m_chatOpen)
        late.Draw(chat, base);
    late.Draw(lines, base);
    if (m_hud)
        m_hud->Run(*this, InGameHudStep::kAfterMessageLines);
    // Dialogs are drawn after the message lines in the fixed order exit, recording, taunt, call
    // vote.
    for (BaseControl* dialog : dialogs) late.Draw(dialog, base);
    if (m_hud)
        m_hud->Run(*this, InGameHudStep::kAfterDialogs);
}

void CInGameScreen::DeleteChildren() {
    // The screen's own pause is lifted before the children, the dialogs among them, are deleted.
    ResumeIfPausedByScreen();
    BaseControl::DeleteChildren();
}

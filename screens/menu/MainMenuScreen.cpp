/*
 * Runs the main menu shell. Init opens a blank page and, when the UI asks for it, a splash that is
 * drawn on its own until the interface is preloaded. Pages change through GoToScreen: it fades the
 * current page out, and OnChildFadeEnd opens the target when that fade ends. When the blank page
 * finishes fading in, ChooseFirstPage picks the real first page. Each Render refreshes the hunt
 * picture, enables the page buttons by game phase, and moves between host and join pages and their
 * lobbies. m_state (idle, switching, quitting) decides what a hidden fade end means.
 */
#include "screens/menu/MainMenuScreen.h"

#include <initializer_list>
#include <memory>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/TextControl.h"
#include "gui/VirtualKeys.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenHooks.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/TopLevelScreens.h"
#include "screens/UIManager.h"

namespace {

// Pages fade in over kPageFadeIn. Pages and the quit box fade out over kPageFadeOut.
constexpr float kPageFadeIn = 0.2f;
constexpr float kPageFadeOut = 0.1f;
// The splash's first picture fades out faster than the whole splash does.
constexpr float kSplashFirstFade = 0.3f;
constexpr float kSplashFade = 0.4f;
constexpr const char* kVersionText = "1.0";
constexpr const char* kMenuMusic = "Media\\Main.wav";
constexpr const char* kHuntPicture = "Data\\Interface\\2D\\Screens\\icon_hunt.tex";
constexpr const char* kOnlinePicture = "Data\\Interface\\2D\\Screens\\icon_huntonline.tex";
constexpr const char* kBackPicture = "Data\\Interface\\2D\\Screens\\icon_backhunt.tex";
constexpr const char* kWildlifePicture = "Data\\Interface\\2D\\Screens\\button_wildlife.tex";

// The button groups the game phase disables.
enum ButtonGroup : int {
    // The groups are single bits so DisabledGroups can return one mask. Each kMenuButtons entry
    // belongs to exactly one group.
    kGroupHunter = 1 << 0,
    kGroupEquip = 1 << 1,
    kGroupLocation = 1 << 2,
    kGroupRules = 1 << 3,
    kGroupJoin = 1 << 4,
    kGroupHost = 1 << 5,
    kGroupTrophy = 1 << 6,
    kGroupPlayback = 1 << 7,
};

struct MenuButton {
    int id;
    int group;
};

constexpr MenuButton kMenuButtons[] = {
    {IDC_BUTTON_QR_HUNTER, kGroupHunter},     {IDC_BUTTON_QR_EQUIPMENT, kGroupEquip},
    {IDC_BUTTON_QR_LOCATION, kGroupLocation}, {IDC_BUTTON_QR_RULES, kGroupRules},
    {IDC_BUTTON_QR_JOIN, kGroupJoin},         {IDC_BUTTON_QR_HOST_GAME, kGroupHost},
    {IDC_BUTTON_QR_TROPHY_ROOM, kGroupTrophy}, {IDC_BUTTON_QR_PLAYBACK, kGroupPlayback},
};

// The groups disabled in a phase.
int DisabledGroups(GamePhase phase) {
    // Enabled per phase: a connected or waiting client keeps hunter, equipment and join. A waiting
    // host keeps hunter, equipment, location, rules and host. A client in menu or game keeps only
    // rules and join, and a host only host. Single, wildlife and playback phases keep none. Any
    // other phase, no match included, keeps all.
    const int all = kGroupHunter | kGroupEquip | kGroupLocation | kGroupRules | kGroupJoin |
                    kGroupHost | kGroupTrophy | kGroupPlayback;
    switch (phase) {
        case kPhaseClientConnected:
        case kPhaseClientWaiting:
            return kGroupLocation | kGroupRules | kGroupHost | kGroupTrophy | kGroupPlayback;
        case kPhaseHostWaiting:
            return kGroupJoin | kGroupTrophy | kGroupPlayback;
        case kPhaseClientMenu:
        case kPhaseClientInGame:
            return all & ~(kGroupRules | kGroupJoin);
        case kPhaseHostMenu:
        case kPhaseHostInGame:
            return all & ~kGroupHost;
        case kPhaseSingleMenu:
        case kPhaseWildlifeMenu:
        case kPhasePlaybackMenu:
        case kPhaseSingleInGame:
        case kPhaseWildlifeInGame:
        case kPhasePlaybackInGame:
            return all;
        default:
            return 0;
    }
}

// All four image states get the same file so the button looks alike when disabled, inactive or
// pressed. This runs every frame, and a property is written only when the comparison finds it
// different.
void SetPicture(BaseControl& button, const char* file) {
    for (int property : {kPropImageFile, kPropImageDisabled, kPropImageInactive, kPropImagePressed})
        if (button.Properties().GetText(property) != file)
            button.Properties().SetText(property, file);
}

void SetVersionText(BaseControl& root) {
    if (auto* text = dynamic_cast<TextControl*>(root.FindControl(IDC_TEXT_QR_MAIN_VERSION, 1)))
        text->SetText(kVersionText);
}

}  // namespace

std::unique_ptr<BaseControl> MakeMainMenuScreen(UIManager& ui) {
    return std::make_unique<CMainMenuScreen>(&ui, 0);
}

CMainMenuScreen::~CMainMenuScreen() = default;

GamePhase CMainMenuScreen::Phase() const {
    return Ui().GetGamePhase();
}

// Returns the shell's result, which StartHostedHunt treats as success or failure.
int CMainMenuScreen::Command(GameCommand command, const char* argument) {
    return Shell().ExecuteCommand(command, argument);
}

// ---- the screen's life

int CMainMenuScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // Focus starts on the hunt button.
    if (BaseControl* hunt = FindControl(IDC_BUTTON_QR_HUNT, 0))
        Ui().SetFocus(hunt);
    // Seeding the last phase means a client already joined when the menu opens is not treated as a
    // fresh join by KeepLobbyInStep; ChooseFirstPage handles that case instead.
    m_lastPhase = Phase();
    // The blank page comes first. Its fade-in end, in OnChildFadeEnd, opens the page
    // ChooseFirstPage picks.
    if (!OpenScreen(kPageBlank))
        return 0;
    Shell().SetMusicStreamFile(kMenuMusic);
    // Without a splash the menu is complete here.
    if (!Ui().GetShowSplash()) {
        SetVersionText(*this);
        return 1;
    }
    auto splash = std::make_unique<BaseControl>(&Ui(), 0);
    // A splash that cannot be built or initialised is logged and fails the whole Init.
    if (!splash->BuildScreen(GetScreenScriptPath("QR_Splash.sss")) || !splash->Init()) {
        if (CLog* log = GetGameLog())
            log->Error("Could not open splash screen %s", "QR_Splash.sss");
        return 0;
    }
    BaseControl* shown = splash.get();
    AddChild(std::move(splash), 1);
    // The first splash picture starts fading out at once. RenderSplash waits until it is hidden.
    if (BaseControl* first = shown->FindControl(IDC_RECT_QR_LOAD_SPLASH, 1))
        first->Fade(kFadeOut, kSplashFirstFade);
    SetVersionText(*this);
    TraceInterface("opened", "splash", shown->GetName().c_str());
    return 1;
}

// While the interface is not preloaded the splash is drawn alone; the frame after
// its first picture has faded shows the whole splash, the next one preloads.
void CMainMenuScreen::RenderSplash(BaseControl& splash) {
    splash.Render(1.0f, 1, 0);
    Ui().ClearShowSplash();
    // PreloadResources runs one frame after the full splash was first drawn. If it fails, the
    // program ends with code 1.
    if (m_preloadPending) {
        m_preloadPending = 0;
        if (!Ui().PreloadResources())
            EndProgram(1);
    } else if (BaseControl* first = splash.FindControl(IDC_RECT_QR_LOAD_SPLASH, 1);
               first && !first->IsClosed() && first->GetFadeMode() == kFadeHidden) {
        first->Close();
        splash.Render(1.0f, 1, 0);
        m_preloadPending = 1;
        return;
    }
    // Once preloading is done, a shown splash begins its fade-out. From then on the normal Render
    // path draws it until OnChildFadeEnd closes it.
    if (splash.GetFadeMode() == kFadeShown && Ui().IsPreloaded())
        splash.Fade(kFadeOut, kSplashFade);
}

void CMainMenuScreen::Render(float alpha, int drawChildren, int explicitPass) {
    BaseControl* splash = FindControl(IDC_SCREEN_QR_SPLASH, 0);
    if (splash && !Ui().IsPreloaded()) {
        if (splash->GetFadeMode() != kFadeHidden) {
            RenderSplash(*splash);
            return;
        }
        // The splash is already hidden but preloading has not finished. The splash is closed and
        // the menu fades in.
        splash->Close();
        Fade(kFadeIn, kSplashFade);
    }
    // Buttons and lobby pages are brought in step with the phase on every frame, before drawing.
    UpdateMenuButtons();
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

// ---- the pages

bool CMainMenuScreen::OpenScreen(int index) {
    // The current page is hidden, disabled and closed before any new one opens. If the new page
    // cannot be made, the menu is left without one.
    if (m_subScreen) {
        m_subScreen->SetVisible(0, 1);
        m_subScreen->Disable();
        m_subScreen->Close();
        TraceInterface("closed", "page", m_subScreen->GetName().c_str());
        m_subScreen = nullptr;
    }
    // The trophy room is a separate top-level screen, not a page. The menu keeps no page, and
    // m_currentIndex stays unchanged.
    if (index == kPageTrophyRoom) {
        if (IsTrophyRoomAvailable())
            Ui().RequestScreen(kScreenTrophyRoom);
        return true;
    }
    std::unique_ptr<BaseControl> page = MakeMenuPage(Ui(), index, Phase());
    if (!page)
        return false;
    m_currentIndex = index;
    BaseControl* shown = page.get();
    AddChild(std::move(page), 1);
    m_subScreen = shown;
    // A page whose Init fails logs its script path and ends the program with code 1.
    if (!shown->Init()) {
        const MenuPageEntry* entry = FindMenuPage(index);
        if (CLog* log = GetGameLog())
            log->Error("Error initiating screen %s.",
                       GetScreenScriptPath(entry && entry->script ? entry->script : ""));
        EndProgram(1);
    }
    shown->Fade(kFadeIn, kPageFadeIn);
    TraceInterface("opened", "page", shown->GetName().c_str());
    return true;
}

void CMainMenuScreen::GoToScreen(int index) {
    // The call is ignored for the page already shown or while a switch is fading.
    if (index == m_currentIndex || m_state == kSwitching)
        return;
    // RunSettingsCheck receives the target index, so a held switch can be resumed later.
    if (!RunSettingsCheck(m_subScreen, index))
        return;
    m_state = kSwitching;
    if (m_subScreen)
        m_subScreen->Fade(kFadeOut, kPageFadeOut);
    // The target is opened when the page's hidden fade reaches OnChildFadeEnd.
    m_targetIndex = index;
    // Without a page there is no fade to wait for.
    if (!m_subScreen) {
        m_state = kIdle;
        OpenScreen(index);
    }
}

CServerRowSink* CMainMenuScreen::GetJoinScreen() const {
    // Non-null only while the join page is current.
    return m_currentIndex == kPageJoin ? dynamic_cast<CServerRowSink*>(m_subScreen) : nullptr;
}

// The checks go in order: returning to the playback list, then the lobby after game results
// (except result codes 4 and 5), then playback for end reasons 17 and 18, then the lobby of a
// connected client or waiting host. A phase outside the game starts on the hunter page; otherwise
// the remembered page is used, or the hunter page when none is remembered. For example, a client
// in game with result code 2 gets the client lobby.
int CMainMenuScreen::ChooseFirstPage() const {
    const GamePhase phase = Phase();
    const UIManager& ui = Ui();
    if (ui.GetReturnToPlaybackList())
        return kPagePlayback;
    const int result = ui.GetGameResultCode();
    if (ui.GetGameResults() && result != 4 && result != 5) {
        if (phase == kPhaseClientConnected || phase == kPhaseClientMenu ||
            phase == kPhaseClientInGame)
            return kPageClientLobby;
        if (IsHostPhase(phase))
            return kPageHostLobby;
    }
    const int reason = ui.GetLastMatchEndReason();
    if (reason == 17 || reason == 18)
        return kPagePlayback;
    if (phase == kPhaseClientConnected)
        return kPageClientLobby;
    if (phase == kPhaseHostWaiting)
        return kPageHostLobby;
    if (!IsMenuOverGamePhase(phase) && !IsInGamePhase(phase))
        return kPageHunter;
    return ui.GetRememberedMenuPage() >= 0 ? ui.GetRememberedMenuPage() : kPageHunter;
}

void CMainMenuScreen::OnChildFadeEnd(BaseControl* control, int fadeMode) {
    BaseControl::OnChildFadeEnd(control, fadeMode);
    if (fadeMode == kFadeHidden) {
        if (control && control->GetId() == IDC_SCREEN_QR_SPLASH) {
            control->Close();
            TraceInterface("closed", "splash", control->GetName().c_str());
            return;
        }
        // Only one branch acts on a hidden fade. The quit box is closed and the menu re-enabled,
        // undoing ShowQuitBox's Disable. Otherwise a quit ends the program with code 0, or a
        // switch opens its target.
        if (m_quitBox && m_state != kQuitting) {
            m_quitBox->Close();
            TraceInterface("closed", "quit box", m_quitBox->GetName().c_str());
            m_quitBox = nullptr;
            Enable();
        } else if (m_state == kQuitting) {
            EndProgram(0);
        } else if (m_state == kSwitching) {
            m_state = kIdle;
            OpenScreen(m_targetIndex);
        }
        return;
    }
    // The menu takes clicks from here on (a fading control takes none).
    if (control == this && fadeMode == kFadeShown)
        TraceInterface("shown", "screen", GetName().c_str());
    // The blank page's fade-in end is what leads to the first real page.
    if (control && control->GetId() == kBlankPageId && control == m_subScreen &&
        fadeMode == kFadeShown)
        GoToScreen(ChooseFirstPage());
}

// ---- commands and keys

void CMainMenuScreen::FadeOutQuitBox() {
    // The box itself is closed later, when its hidden fade reaches OnChildFadeEnd.
    if (m_quitBox)
        m_quitBox->Fade(kFadeOut, kPageFadeOut);
}

void CMainMenuScreen::OnCommand(BaseControl* control) {
    BaseControl::OnCommand(control);
    const GamePhase phase = Phase();
    switch (control ? control->GetId() : 0) {
        case IDC_BUTTON_QR_HUNT:
            StartHunt(1, 1);
            break;
        case IDC_BUTTON_QR_HUNTER:
            GoToScreen(kPageHunter);
            break;
        case IDC_BUTTON_QR_EQUIPMENT:
            GoToScreen(kPageEquip);
            break;
        case IDC_BUTTON_QR_LOCATION:
            GoToScreen(kPageLocation);
            break;
        case IDC_BUTTON_QR_RULES:
            GoToScreen(kPageRules);
            break;
        case IDC_BUTTON_QR_TROPHY_ROOM:
            GoToScreen(kPageTrophyRoom);
            break;
        case IDC_BUTTON_QR_PLAYBACK:
            GoToScreen(kPagePlayback);
            break;
        case IDC_BUTTON_QR_CREDITS:
            GoToScreen(kPageCredits);
            break;
        case IDC_BUTTON_QR_QUIT:
            ShowQuitBox();
            break;
        case IDC_BUTTON_QR_SETTINGS:
            // On any settings page this button leaves the page as it is. From elsewhere it opens
            // the controls page.
            if (m_currentIndex < kPageSettingsControls || m_currentIndex > kPageSettingsAudio)
                GoToScreen(kPageSettingsControls);
            break;
        case IDC_BUTTON_QR_JOIN:
            // Join and host buttons open the lobby instead when the phase already belongs to that
            // side.
            GoToScreen(IsClientPhase(phase) ? kPageClientLobby : kPageJoin);
            break;
        case IDC_BUTTON_QR_HOST_GAME:
            GoToScreen(IsHostPhase(phase) ? kPageHostLobby : kPageHost);
            break;
        case IDC_BUTTON_QR_CLOSE_CANCEL:
            FadeOutQuitBox();
            break;
        case IDC_BUTTON_QR_CLOSE_LEAVE:
        case IDC_BUTTON_QR_CONNECTED_LEAVE:
        case IDC_BUTTON_QR_COOP_LEAVE:
            Command(CmdMatchFinish);
            FadeOutQuitBox();
            break;
        case IDC_BUTTON_QR_CONNECTED_END_GAME:
            // The game is finished before the match.
            Command(CmdFinishGame);
            Command(CmdMatchFinish);
            FadeOutQuitBox();
            break;
        case IDC_BUTTON_QR_CONNECTED_QUIT:
        case IDC_BUTTON_QR_COOP_EXIT:
            QuitProgram();
            break;
        default:
            break;
    }
}

void CMainMenuScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    if (key != kVkEscape)
        return;
    // While sending info is open, Escape finishes the match and nothing else.
    if (Ui().IsSendingInfoOpen()) {
        Command(CmdMatchFinish);
        return;
    }
    if (Ui().IsKeyCapture())
        return;
    const GamePhase phase = Phase();
    // Escape handling goes in order: close the quit box, return to the running game, or act as a
    // click on the quit button.
    if (m_quitBox)
        FadeOutQuitBox();
    else if (IsMenuOverGamePhase(phase))
        Ui().SetMenuMode(0);
    // A box of a page (the menu or the page disabled behind it) takes its own
    // Escape.
    else if (IsEnabledAndOpen() && GetDisableCount() == 0 && m_state == kIdle &&
             !(m_subScreen && m_subScreen->GetDisableCount() > 0))
        if (BaseControl* quit = FindControl(IDC_BUTTON_QR_QUIT, 1))
            OnCommand(quit);
}

// ---- the buttons

bool CMainMenuScreen::RulesWildlifeOpen() const {
    // StartHunt and the hunt button treat a no-match start as wildlife only when the rules page
    // shows its wildlife part.
    return m_currentIndex == kPageRules && m_subScreen &&
           m_subScreen->FindControl(IDC_SCREEN_QR_RULES_WILDLIFE, 1) != nullptr;
}

void CMainMenuScreen::UpdateHuntButton() {
    BaseControl* hunt = FindControl(IDC_BUTTON_QR_HUNT, 1);
    if (hunt == nullptr)
        return;
    // With a hunter present the button shows the back picture, and its enabled state is left as it
    // was.
    if (Player().GetHunter()) {
        SetPicture(*hunt, kBackPicture);
        return;
    }
    // The button is enabled first, then the branches below may disable it again.
    hunt->SetEnabled(1, 1);
    const GamePhase phase = Phase();
    if (phase == kPhaseClientConnected) {
        hunt->SetEnabled(0, 1);
        SetPicture(*hunt, kOnlinePicture);
    } else if (IsClientPhase(phase) || IsHostPhase(phase)) {
        SetPicture(*hunt, kOnlinePicture);
    } else if (IsWildlifePhase(phase)) {
        SetPicture(*hunt, kWildlifePicture);
    } else if (IsPlaybackPhase(phase)) {
        SetPicture(*hunt, kBackPicture);
    } else if (phase == kPhaseNoMatch && RulesWildlifeOpen()) {
        SetPicture(*hunt, kWildlifePicture);
    } else {
        SetPicture(*hunt, kHuntPicture);
        // A plain hunt cannot start from the join or host page.
        if (m_currentIndex == kPageJoin || m_currentIndex == kPageHost)
            hunt->SetEnabled(0, 1);
    }
}

void CMainMenuScreen::KeepLobbyInStep() {
    const GamePhase phase = Phase();
    const bool hosting = IsHostPhase(phase);
    const bool joined = IsClientPhase(phase);
    // A client that joins while this menu shows (a "-Connect:" start, the console's
    // Connect) is taken to its lobby once, from whatever page is open, as a join
    // from the join page is; a blank page or a running switch lets it wait.
    if (joined && !IsClientPhase(m_lastPhase))
        m_lobbyOnJoin = true;
    else if (!joined)
        m_lobbyOnJoin = false;
    // m_lastPhase is updated every frame, so the flag is set only on the frame the phase turns
    // into a client phase.
    m_lastPhase = phase;
    if (m_lobbyOnJoin && m_state == kIdle && m_currentIndex != kPageBlank) {
        m_lobbyOnJoin = false;
        if (m_currentIndex != kPageClientLobby)
            GoToScreen(kPageClientLobby);
        return;
    }
    // Host and join pages follow the phase. For example, on the join page a client phase moves to
    // the client lobby, and leaving it returns to the join page. GoToScreen ignores these calls
    // while a switch is running.
    if (m_currentIndex == kPageHost && hosting)
        GoToScreen(kPageHostLobby);
    else if (m_currentIndex == kPageHostLobby && !hosting)
        GoToScreen(kPageHost);
    else if (m_currentIndex == kPageJoin && joined)
        GoToScreen(kPageClientLobby);
    else if (m_currentIndex == kPageClientLobby && !joined)
        GoToScreen(kPageJoin);
}

// Called from Render on every frame.
void CMainMenuScreen::UpdateMenuButtons() {
    UpdateHuntButton();
    const int disabled = DisabledGroups(Phase());
    for (const MenuButton& b : kMenuButtons) {
        BaseControl* button = FindControl(b.id, 1);
        bool off = (disabled & b.group) != 0;
        // The trophy room is offered only when it is part of the program.
        if (b.group == kGroupTrophy && !IsTrophyRoomAvailable())
            off = true;
        // A button not found is skipped. The rest are still updated.
        if (button)
            button->SetEnabled(off ? 0 : 1, 1);
    }
    // Lobby moves come last, after the buttons reflect the current phase.
    KeepLobbyInStep();
}

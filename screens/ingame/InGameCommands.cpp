// The in-game screen's commands, keys and frame: the exit dialogs, the
// recording-name question, the taunt menu, the vote box, the playback buttons,
// the waiting countdown and the pause.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "agents/AgentKind.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/HunterResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "gui/Button.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/CallVoteScreen.h"
#include "screens/ingame/InGameMessageRules.h"
#include "screens/ingame/InGameScreen.h"
#include "screens/ingame/RecordingName.h"
#include "screens/ingame/StartPointScreen.h"

namespace {

// The control that taunt lines get as their id.
constexpr int kTauntLineId = 15;
// Loaded into m_tauntTime when a taunt is played. UpdateHunterTexts counts it down by frame time,
// and the last second of it fades the description's alpha.
constexpr float kTauntDescriptionSeconds = 3.0f;
// Loaded into m_errorTime whenever the waiting text is written.
constexpr float kErrorTextSeconds = 5.0f;

// Only whether a vote is running matters, so every out-parameter is null; F2 and F3 answer a vote
// only when this is 1.
int IsVoteRunning(const CPlayerView& player) {
    return player.GetCurrentVote(nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
}

// Does nothing when the id is not found or the control is not a TextControl.
void SetInGameText(BaseControl& root, int id, const std::string& text) {
    if (auto* control = dynamic_cast<TextControl*>(root.FindControl(id, 1)))
        control->SetText(text.c_str());
}

void ShowInGameControl(BaseControl& root, int id, int shown) {
    if (BaseControl* control = root.FindControl(id, 1))
        control->SetVisible(shown, 1);
}

}  // namespace

// ---- commands

void CInGameScreen::PressInDialog(BaseControl* dialog, int controlId) {
    // A null dialog is ignored. The button is routed through OnCommand as if it were clicked, so
    // keys and the mouse share one path.
    if (dialog == nullptr)
        return;
    if (BaseControl* button = dialog->FindControl(controlId, 1))
        OnCommand(button);
}

void CInGameScreen::OnCommand(BaseControl* control) {
    BaseControl::OnCommand(control);
    if (control == nullptr)
        return;
    // Playback-bar buttons are handled first; every other id reaches the switch below together
    // with the run mode.
    if (OnPlaybackCommand(control->GetId()))
        return;
    const CPlayerView player = Player();
    const int mode = player.GetRunMode();
    switch (control->GetId()) {
        case IDC_BUTTON_QR_CONTROL_YES:
            // In playback mode, confirming the exit returns to the playback list; game keys are
            // turned on before the match-finish command.
            if (mode == RunModePlayback)
                Ui().SetReturnToPlaybackList(1);
            SetGameKeys(1);
            Shell().ExecuteCommand(CmdMatchFinish, nullptr);
            return;
        case IDC_BUTTON_QR_CONTROL_NO:
            StartClosing(m_exitDialog);
            return;
        case IDC_BUTTON_QR_CONTROL_LOBBY:
            Ui().SetMenuMode(1);
            // Host and non-host players get different remembered menu pages.
            Ui().SetRememberedMenuPage(mode == RunModeHost ? 13 : 14);
            return;
        case IDC_BUTTON_QR_CONTROL_SETTINGS:
            Ui().SetMenuMode(1);
            Ui().SetRememberedMenuPage(6);
            return;
        case IDC_BUTTON_QR_CONTROL_VOTE: {
            // The exit dialog always closes. The vote dialog opens only if none is open, a match
            // agent exists, no vote is running, and the match allows voting.
            StartClosing(m_exitDialog);
            const CMatchAgent* agent = player.GetMatchAgent();
            if (m_callVote == nullptr && agent && !agent->IsVoteRunning() &&
                agent->GetParameters().parameters.Value(kParamAllowVoting))
                OpenCallVote();
            return;
        }
        case IDC_BUTTON_QR_CONTROL_VOTE_NO:
            Shell().ExecuteCommand(CmdNo, nullptr);
            StartClosing(m_exitDialog);
            return;
        case IDC_BUTTON_QR_CONTROL_VOTE_YES:
            Shell().ExecuteCommand(CmdYes, nullptr);
            StartClosing(m_exitDialog);
            return;
        case kTauntLineId: {
            const CHunterAgent* hunter = player.GetHunter();
            BaseControl* desc = FindControl(IDC_TEXT_QR_INGAME_TAUNT_DESC, 1);
            // stepCounter holds the taunt index set in OpenTauntMenu and is range-checked against
            // the hunter's taunts. A valid index shows the description and plays the taunt; the
            // menu closes either way.
            const int index = control->stepCounter;
            if (hunter && desc && hunter->GetResource() && index >= 0 &&
                index < static_cast<int>(hunter->GetResource()->GetTaunts().size())) {
                const std::string& name = hunter->GetResource()->GetTaunts()[index].name;
                SetInGameText(*this, IDC_TEXT_QR_INGAME_TAUNT_DESC,
                              Localize("[Taunt_desc_%s]", name.c_str()));
                m_tauntTime = kTauntDescriptionSeconds;
                Shell().PlayTaunt(index);
            }
            StartClosing(m_tauntDialog);
            return;
        }
        case IDC_BUTTON_QR_INGAME_TAUNT_NONE:
            StartClosing(m_tauntDialog);
            return;
        case IDC_BUTTON_QR_INGAME_VIDEO_DISCARD:
            DiscardRecording();
            return;
        case IDC_BUTTON_QR_INGAME_VIDEO_RESUME:
            StartClosing(m_recordingDialog);
            return;
        case IDC_BUTTON_QR_INGAME_VIDEO_SAVE:
            SaveRecording();
            return;
        default:
            return;
    }
}

// The playback bar's buttons: back to the list, the cameras and the speeds. False
// for any other control.
bool CInGameScreen::OnPlaybackCommand(int controlId) {
    // Returning true stops OnCommand before it reads the run mode.
    switch (controlId) {
        case IDC_BUTTON_QR_PLAYBACK_LIST_RETURN:
            Ui().SetReturnToPlaybackList(1);
            Shell().ExecuteCommand(CmdMatchFinish, nullptr);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_CAMERA_HUNTER:
            Shell().SetPlaybackView(0);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_CAMERA_BEHIND:
            Shell().SetPlaybackView(1);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_CAMERA_FAR:
            Shell().SetPlaybackView(3);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_CAMERA_ANIMAL:
            Shell().SetPlaybackView(4);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_SPEED_FAST:
            Shell().SetPlaybackSpeed(2);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_SPEED_PAUSE:
            // Pause toggles: speed 0 goes to 3 and any other speed goes to 0, so unpausing after
            // fast (2) gives 3, not 2.
            Shell().SetPlaybackSpeed(Shell().GetPlaybackSpeed() == 0 ? 3 : 0);
            return true;
        case IDC_BUTTON_QR_PLAYBACK_SPEED_SLOW:
            Shell().SetPlaybackSpeed(1);
            return true;
        default:
            return false;
    }
}

// ---- the recording

void CInGameScreen::ToggleRecording() {
    // Ignored while the exit, taunt or vote dialog is open, or when no match is running.
    if (m_exitDialog || m_tauntDialog || m_callVote)
        return;
    const CPlayerView player = Player();
    if (!player.IsMatchRunning())
        return;
    // The first press starts recording under the temporary name. Later presses open the name
    // question, or close it if it is already open.
    if (!player.IsRecording()) {
        Shell().ExecuteCommand(CmdRecStart, kTemporaryRecordingName);
        return;
    }
    if (m_recordingDialog) {
        StartClosing(m_recordingDialog);
        return;
    }
    auto dialog = std::make_unique<BaseControl>(GetOwner(), 0);
    // If the script does not build, the error is logged and the recording is stopped.
    if (!dialog->BuildScreen(GetScreenScriptPath("QR_PlaybackName.sss"))) {
        if (CLog* log = GetGameLog())
            log->Error("Could not load recording name screen \"QR_PlaybackName.sss\".");
        Shell().ExecuteCommand(CmdRecStop, nullptr);
        return;
    }
    // The raw pointer is kept before ownership moves into OpenDialog, because the field lookup
    // below goes through it.
    m_recordingDialog = dialog.get();
    // The question goes in front of the other children (under them when drawn).
    OpenDialog(std::move(dialog), 0);
    if (auto* input = dynamic_cast<TextInput*>(
            m_recordingDialog->FindControl(IDC_TEXTINPUT_QR_INGAME_RECORDING, 1))) {
        // The field is prefilled with a name suggested from the current recording file and then
        // focused.
        input->SetText(SuggestedRecordingName(player.GetRecordingFileName()).c_str());
        Ui().SetFocus(input);
    }
}

void CInGameScreen::DiscardRecording() {
    StartClosing(m_recordingDialog);
    // The match deletes what it recorded when the recording is cancelled.
    Shell().ExecuteCommand(CmdRecCancel, nullptr);
}

void CInGameScreen::SaveRecording() {
    const CPlayerView player = Player();
    // Nothing happens unless a recording is in progress.
    if (!player.IsRecording())
        return;
    // The recorded file's name is read before the stop command, and the typed text before the
    // dialog starts closing; RenameRecording receives both.
    const std::string recorded = player.GetRecordingFileName();
    Shell().ExecuteCommand(CmdRecStop, nullptr);
    std::string typed;
    if (m_recordingDialog)
        if (auto* input = dynamic_cast<TextControl*>(
                m_recordingDialog->FindControl(IDC_TEXTINPUT_QR_INGAME_RECORDING, 1)))
            typed = input->GetText();
    StartClosing(m_recordingDialog);
    RenameRecording(recorded, typed);
}

// ---- keys

void CInGameScreen::OnKeyDown(int key) {
    // The base class sees the key first. The branches below are exclusive and the first match
    // wins, so Y, N and the digits act only while their dialog is open.
    BaseControl::OnKeyDown(key);
    const CPlayerView player = Player();
    const CHunterAgent* hunter = player.GetHunter();
    if (key == kVkY && m_exitDialog) {
        PressInDialog(m_exitDialog, IDC_BUTTON_QR_CONTROL_YES);
    } else if (key == kVkN && m_exitDialog) {
        PressInDialog(m_exitDialog, IDC_BUTTON_QR_CONTROL_NO);
    } else if (key == kVk0 && m_tauntDialog) {
        PressInDialog(m_tauntDialog, IDC_BUTTON_QR_INGAME_TAUNT_NONE);
    } else if (key >= kVk1 && key <= kVk9 && m_tauntDialog) {
        auto* list = dynamic_cast<List*>(m_tauntDialog->FindControl(IDC_LIST_QR_INGAME_TAUNTS, 1));
        BaseControl* line = list ? list->GetLineControl(key - kVk1, 0) : nullptr;
        if (line)
            OnCommand(line);
    } else if (key == kVkF2 && IsVoteRunning(player)) {
        Shell().ExecuteCommand(CmdYes, nullptr);
    } else if (key == kVkF3 && IsVoteRunning(player)) {
        Shell().ExecuteCommand(CmdNo, nullptr);
    } else if (key == kVkF5) {
        // F5 works only once the intro timer is back at 0.
        if (hunter && hunter->Camera().GetIntroTimer() == 0.0f)
            ToggleRecording();
    } else if (key == kVkF8) {
        m_frameRateShown = !m_frameRateShown;
    } else if (key == kVkF9) {
        ToggleHud();
    } else if (key == kVkEnter) {
        // Enter closes chat with argument 1 (Escape uses 0). Otherwise, if the recording
        // question's save button is found, Enter presses it.
        if (m_chatOpen)
            CloseChatInput(1);
        else if (BaseControl* save = FindControl(IDC_BUTTON_QR_INGAME_VIDEO_SAVE, 1))
            OnCommand(save);
    } else if (key == kVkPause) {
        // Pause is ignored while the taunt, recording or exit dialog is open; an open vote dialog
        // does not block it.
        if (!m_tauntDialog && !m_recordingDialog && !m_exitDialog)
            Shell().SetGamePaused(!Shell().IsGamePaused());
    } else if (key == kVkEscape) {
        OnEscape();
    }
}

// Priority runs: chat, intro, dialogs, recording, recording question, then exit. With chat open
// and a recording running, Escape only closes chat. While recording, Escape toggles the name
// question open or shut. With the question open but no recording, it does nothing.
EscapeAction ChooseEscapeAction(const EscapeState& state) {
    if (state.chatOpen)
        return EscapeAction::kCloseChat;
    if (state.introRunning)
        return EscapeAction::kEndIntro;
    if (state.exitOpen || state.tauntOpen || state.callVoteOpen)
        return EscapeAction::kCloseDialogs;
    if (state.recording)
        return EscapeAction::kToggleRecording;
    if (state.recordingDialogOpen)
        return EscapeAction::kNothing;
    return EscapeAction::kOpenExit;
}

void CInGameScreen::OnEscape() {
    const CPlayerView player = Player();
    const CHunterAgent* hunter = player.GetHunter();
    EscapeState state;
    state.chatOpen = m_chatOpen != 0;
    // m_introEndedThisFrame also counts, so an Escape in the frame the intro ended is still
    // treated as the intro's.
    state.introRunning =
        (hunter && hunter->Camera().GetIntroTimer() != 0.0f) || m_introEndedThisFrame;
    state.exitOpen = m_exitDialog != nullptr;
    state.tauntOpen = m_tauntDialog != nullptr;
    state.callVoteOpen = m_callVote != nullptr;
    state.recording = player.IsRecording();
    state.recordingDialogOpen = m_recordingDialog != nullptr;
    switch (ChooseEscapeAction(state)) {
        case EscapeAction::kCloseChat: CloseChatInput(0); break;
        case EscapeAction::kEndIntro:
            Shell().EndHuntIntro();
            break;
        case EscapeAction::kCloseDialogs:
            // All three dialogs close together.
            StartClosing(m_exitDialog);
            StartClosing(m_tauntDialog);
            CloseCallVote();
            break;
        case EscapeAction::kToggleRecording: ToggleRecording(); break;
        case EscapeAction::kNothing: break;
        case EscapeAction::kOpenExit:
            // An exit dialog opened by Escape clears the return-to-playback flag.
            Ui().SetReturnToPlaybackList(0);
            OpenExitDialog();
            break;
    }
}

void CInGameScreen::ToggleHud() {
    // Each listed control that is found is shown or hidden with the new state.
    m_hudShown = !m_hudShown;
    for (int id : {IDC_SCREEN_QR_INGAME_HUD, IDC_MODELVIEW_QR_INGAME_WIND, IDC_IMAGE_QR_HUD_WIND_FRAME,
                   IDC_TEXT_QR_INGAME_RECORDING, IDC_TEXT_QR_INGAME_TIME_CLOCK,
                   IDC_TEXT_QR_INGAME_TIME_PERIOD, IDC_TEXT_QR_INGAME_FOLLOW_ANIMAL,
                   IDC_TEXT_QR_INGAME_CONTROL_ANIMAL, IDC_TEXT_QR_DISPLAY_FRAME_RATE, IDC_TEXT_QR_INGAME_DIAL,
                   IDC_TEXT_QR_INGAME_TIME_LEFT})
        if (BaseControl* control = FindControl(id, 1))
            control->SetVisible(m_hudShown, 0);
    // Each of the playback and wildlife screens that is found also blocks the game view when shown
    // and unblocks it when hidden.
    for (int id : {IDC_SCREEN_QR_INGAME_PLAYBACK, IDC_SCREEN_QR_INGAME_WILDLIFE})
        if (BaseControl* control = FindControl(id, 1)) {
            control->SetVisible(m_hudShown, 0);
            if (m_hudShown)
                BlockGameView();
            else
                UnblockGameView();
        }
}

// ---- the frame

void CInGameScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    // The taunt description is hidden every frame; UpdateHunterTexts shows it again while its time
    // lasts, so it vanishes in the first frame the conditions fail.
    if (BaseControl* desc = FindControl(IDC_TEXT_QR_INGAME_TAUNT_DESC, 1))
        desc->SetVisible(0, 1);
    const CPlayerView player = Player();
    const int mode = player.GetRunMode();
    const CHunterAgent* hunter = player.GetHunter();
    // UpdateWaitingText dereferences the match agent without checking it, relying on this test.
    if ((mode == RunModeHost || mode == RunModeClient) && hunter && player.GetMatchAgent())
        UpdateWaitingText();
    CloseStartPointOnEntry();
    // TrackIntro runs each frame before keys are handled, so OnEscape sees this frame's intro
    // state.
    TrackIntro(hunter);
    if (hunter) {
        GiveHunterAView(*hunter);
        UpdateHunterTexts();
    }
    if (mode == RunModeHost || mode == RunModeClient)
        UpdateVoteBox();
    // Keeps this frame's chat state for the next frame's comparison.
    m_chatWasOpen = m_chatOpen;
    // The paused text shows only with the HUD shown, the game paused, and the pause not set by a
    // screen.
    if (BaseControl* paused = FindControl(IDC_TEXT_QR_INGAME_PAUSED, 1))
        paused->SetVisible(m_hudShown && Shell().IsGamePaused() && !m_pausedByScreen, 1);
}

// The start point closes when the hunter appears, however he entered the game
// (its own Enter, or a console "/EnterGame").
void CInGameScreen::CloseStartPointOnEntry() {
    if (Player().GetHunter() == nullptr)
        return;
    if (auto* start = dynamic_cast<CStartPointScreen*>(FindControl(IDC_SCREEN_QR_INGAME_START_POINT, 0)))
        start->CloseOnEntry();
}

// The frame's look at the intro, taken before the frame's keys: the match's frame
// came first, so the intro may have set the hunter down this very frame, and an
// Escape of this frame belongs to the intro, not to the exit dialog.
void CInGameScreen::TrackIntro(const CHunterAgent* hunter) {
    // running is 1 while the intro timer is nonzero. The ended flag is 1 only in the first frame
    // where it is 0 after a running frame: frames 1, 1, 0, 0 give 0, 0, 1, 0.
    const int running = hunter && hunter->Camera().GetIntroTimer() != 0.0f ? 1 : 0;
    m_introEndedThisFrame = m_introRan && !running ? 1 : 0;
    m_introRan = running;
}

// A hunter starts without a view of his own; a single hunt's intro gives him his
// first one. Without an intro (a multiplayer hunt, or the player's intro setting
// off) he looks through his own eyes as soon as he is in the game, instead of the
// engine's camera staying where it was (at the level's origin, under the ground).
void CInGameScreen::GiveHunterAView(const CHunterAgent& hunter) {
    const CHunterCamera& camera = hunter.Camera();
    // The camera is set only when there is no view and no intro running.
    if (camera.GetMode() == CHunterCamera::kNoView && camera.GetIntroTimer() == 0.0f)
        Shell().SetHunterCameraMode(CHunterCamera::kFirstPerson);
}

void CInGameScreen::UpdateWaitingText() {
    const float t = Player().GetMatchAgent()->GetStartCountdown();
    // The hunter acts from the frame the countdown is over (the host ends it);
    // that frame is traced.
    if (t == 0.0f && !m_countdownWasOver)
        TraceInterface("in-game", "countdown over", nullptr);
    m_countdownWasOver = t == 0.0f;
    if (t == 0.0f) {
        // When the countdown is over, the "finished" message is shown once, and only if the
        // waiting text was shown; later frames do nothing.
        if (m_waitingShown) {
            m_waitingShown = 0;
            SetInGameText(*this, IDC_TEXT_QR_INGAME_ERROR_TEXT,
                          Localize("[Awaiting_other_players_finished]"));
            m_errorTime = kErrorTextSeconds;
        }
        return;
    }
    // The seconds are floored: 4.7 shows as 4.
    SetInGameText(*this, IDC_TEXT_QR_INGAME_ERROR_TEXT,
                  FormatChecked(Localize("[Awaiting_other_players_to_start]"),
                                static_cast<int>(std::floor(t))));
    m_errorTime = kErrorTextSeconds;
    m_waitingShown = 1;
}

void CInGameScreen::UpdateHunterTexts() {
    const CPlayerView player = Player();
    const CHunterAgent* hunter = player.GetHunter();
    // Both texts are cleared to empty when they do not apply.
    SetInGameText(*this, IDC_TEXT_QR_INGAME_CONTROL_ANIMAL,
                  hunter->IsControllingAnimal() ? "Controlling animal with gamepad" : "");
    SetInGameText(*this, IDC_TEXT_QR_INGAME_FOLLOW_ANIMAL,
                  hunter->GetFollowedAnimal().IsValid() ? "Following animal" : "");
    // The request is read (and cleared) only once the hunter is ready: one made
    // as the ride-in starts opens the menu at its end.
    if (hunter->IsReady() && hunter->Inventory().IsGestureRequested()) {
        Shell().ClearGestureRequest();
        // The request was cleared above even when the menu does not open: taunt 0 must be playable
        // and no other dialog may be open.
        if (hunter->Taunts().CanPlayTaunt(0) && !m_tauntDialog && !m_recordingDialog &&
            !m_exitDialog)
            OpenTauntMenu();
    }
    if (BaseControl* desc = FindControl(IDC_TEXT_QR_INGAME_TAUNT_DESC, 1)) {
        // The description shows only in first-person view. Alpha is min(time, 1), so 3 seconds
        // left gives 1 and 0.4 gives 0.4.
        if (hunter->Camera().GetMode() == CHunterCamera::kFirstPerson && m_tauntTime > 0.0f) {
            desc->SetVisible(1, 1);
            desc->SetAlpha(std::min(m_tauntTime, 1.0f));
        }
    }
    // The countdown stops once the time drops below 0, so it ends slightly negative.
    if (m_tauntTime >= 0.0f)
        m_tauntTime -= player.GetFrameTime();
}

void CInGameScreen::OpenTauntMenu() {
    const CHunterAgent* hunter = Player().GetHunter();
    auto dialog = std::make_unique<BaseControl>(GetOwner(), 0);
    // If the script does not build, the error is logged and no dialog is opened.
    if (!dialog->BuildScreen(GetScreenScriptPath("QR_IngameGesture.sss"))) {
        if (CLog* log = GetGameLog())
            log->Error("Could not load taunt screen");
        return;
    }
    m_tauntDialog = dialog.get();
    OpenDialog(std::move(dialog), 1);
    auto* list = dynamic_cast<List*>(m_tauntDialog->FindControl(IDC_LIST_QR_INGAME_TAUNTS, 1));
    BaseControl* templ = m_tauntDialog->FindControl(IDC_BUTTON_QR_INGAME_TAUNT_LINE, 1);
    // When the list, template, hunter or resource is missing, the dialog stays open without lines.
    if (list == nullptr || templ == nullptr || hunter == nullptr || !hunter->GetResource())
        return;
    templ->SetVisible(0, 1);
    const auto& taunts = hunter->GetResource()->GetTaunts();
    for (size_t i = 0; i < taunts.size(); ++i) {
        // Every line gets kTauntLineId so that OnCommand recognizes it, and stepCounter carries
        // the taunt index. Labels start at "1 - " to match keys 1..9.
        auto line = std::make_unique<Button>(GetOwner(), kTauntLineId);
        line->CopyProperties(*templ);
        line->SetVisible(1, 1);
        const std::string name = Localize("[Taunt_name_%s]", taunts[i].name.c_str());
        line->SetTextF("%d - %s", static_cast<int>(i) + 1, name.c_str());
        line->stepCounter = static_cast<int>(i);
        line->Init();
        list->InsertLine(std::move(line), -1, list->GetRect().right - list->GetRect().left);
    }
}

void CInGameScreen::UpdateVoteBox() {
    int yes = 0, no = 0;
    float left = 0.0f;
    // All counts are read each frame, but they are used only while a vote runs.
    const int running = Player().GetCurrentVote(nullptr, &yes, &no, &left) ? 1 : 0;
    if (running) {
        SetInGameText(*this, IDC_TEXT_QR_INGAME_VOTE_PROPOSER,
                      FormatChecked(Localize("[__has_called_a_vote:]"), Ui().GetVoteCaller().c_str()));
        SetInGameText(*this, IDC_TEXT_QR_INGAME_VOTE_ISSUE, Ui().GetVoteQuestion());
        SetInGameText(*this, IDC_TEXT_QR_INGAME_VOTE_RESULT,
                      FormatChecked(Localize("[Current_Result:___YES___NO]"), yes, no));
        SetInGameText(*this, IDC_TEXT_QR_INGAME_VOTE_TIME,
                      FormatChecked(Localize("[Time_Remaining:__s]"),
                                    static_cast<int>(std::lround(left))));
    }
    // Texts are refreshed only while a vote runs, but all six controls have their visibility set
    // every frame, so they hide as soon as no vote is running.
    for (int id : {IDC_TEXT_QR_INGAME_VOTE_PROPOSER, IDC_TEXT_QR_INGAME_VOTE_ISSUE,
                   IDC_TEXT_QR_INGAME_VOTE_RESULT, IDC_TEXT_QR_INGAME_VOTE_TIME,
                   IDC_TEXT_QR_INGAME_VOTE_TITLE, IDC_TEXT_QR_INGAME_VOTE_LABEL})
        ShowInGameControl(*this, id, running);
}

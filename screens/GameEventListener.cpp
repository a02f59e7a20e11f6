/*
 * Turns match events into what the player sees and hears (chat-panel lines, sounds, message boxes,
 * the sending box, vote texts, the results data) and into log lines. Each handler fetches the UI
 * manager and the game log afresh and skips whichever is absent, so the same events also run
 * without a UI. Between OnGameStarted and OnGameFinished the local player's trophies and last
 * illegal reason collect in m_trophies and m_illegalReason. At game end they are applied to the
 * selected profile, and profiles are saved at match start, match end and game finish. Texts come
 * from the fixed tables below, mostly turned into language keys before display.
 */
#include "screens/GameEventListener.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "agents/HunterLegality.h"
#include "agents/HunterView.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "common/Rounding.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/Log.h"
#include "engine/gfx/Input.h"
#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "match/PlayerView.h"
#include "profile/GameEndProgression.h"
#include "profile/PlayerProfile.h"
#include "screens/MessageBox.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"
#include "world/LevelLoading.h"

namespace {

// ---- the tables, each read through GameEventText, which guards the index.

constexpr const char* kGelGameResults[] = {"Time_limit_hit.", "Game_has_a_winner!",
                                           "Game_has_a_draw!", "No_winner.", "Cancelled_by_user."};
// Indexed by infraction reason. OnInfraction passes only 1..3 on to OnIllegalKill, so entry 0 is
// reached only by its log line.
constexpr const char* kGelIllegalReasons[] = {"Not_Illegal", "Bag_Limit_Exceeded",
                                              "Protected_Specie_Killed", "Killed_Animal_on_Water"};
// Indexed from 0. OnInfraction maps its reasons 4 and 5 to entries 0 and 1 here.
constexpr const char* kGelBadAttitudes[] = {"Not_Bad_Attitude", "Shooting_Fawns"};
// Entry 1 of the in-game error table.
constexpr const char kGelOutsideArea[] =
    "This position is outside the hunting area. You must try another position to mount the "
    "concealment.";
// Indexed by in-game error code. OnInGameError wraps each entry in "[ingame_error_%s]", so the
// English text is also the key's suffix: code 14 gives the key "[ingame_error_Super GPS]".
constexpr const char* kGelInGameErrors[] = {
    "You must be near a concealment to retrieve it.",
    kGelOutsideArea,
    "This position has a steep slope. You must try another position to mount the concealment.",
    "This position is underwater. You must try another position to mount the concealment.",
    "This position has obstacles. You must try another position to mount the concealment.",
    "You have reached the end of the hunting area.",
    "The water is too deep to enter here.",
    "You can't get off the vehicle here.",
    "Fawns are not legal trophies.",
    "You cannot use the tree stand here.",
    "You must be near this item to retrieve it.",
    "Reloading Textures",
    "Reloading Sounds",
    "Changing Video Mode",
    "Super GPS",
    "No Fear Animals",
};
// Indexed by the season parameter or a change-map vote's MapByte. Vote questions wrap it in
// "[Season_name_%s]", while the results report prints it as it stands.
constexpr const char* kGelSeasons[] = {"Pre-Rut", "Rut", "Post-Rut"};
// The results report checks for the solo type before it reads this table, so a solo game shows
// "Single player".
constexpr const char* kGelGameTypes[] = {"Best_Trophy", "Most_Points", "First_Trophy"};
constexpr const char* kGelDifficulties[] = {"Easy", "Normal", "Expert"};
// Only gender 0 gets the antler-type and score lines in OnTrophy.
constexpr const char* kGelGenders[] = {"Male", "Female", "Fawn"};
// Records carry all six antler types: 4 an animal without antlers, 5 a general one.
constexpr const char* kGelAntlerTypes[] = {"Typical", "Non-Typical", "Spike",
                                           "Special", "NoAntler",    "General"};
// Entry k names bonus k of a trophy's bonus array in the results report.
constexpr const char* kGelBonusKinds[] = {"Scopeless Shot",    "Dangerous Animal", "Clean Kill",
                                          "Single Shot Rifle", "Compound Bow",     "Crossbow",
                                          "Shotgun",           "Handgun",          "Recurve Bow",
                                          "Long Bow",          "Muzzleloader"};
// Keeps this table and TrophyRecord's bonus array the same length, so adding a bonus on one side
// only stops the build.
static_assert(sizeof kGelBonusKinds / sizeof kGelBonusKinds[0] == TrophyRecord::kBonusCount);

// All table lookups pass through here. A negative index, or one at or past N, gives "Unknown"
// instead of reading outside the array: SeasonName(3) on the three seasons answers "Unknown".
template <size_t N>
const char* GameEventText(const char* const (&table)[N], int index) {
    // The cast to size_t is done only after the sign test, so a negative index cannot wrap into a
    // large valid-looking one.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : "Unknown";
}

// Wave files played for chat and join lines, for trophies and for illegal kills.
constexpr const char* kGelChatSound = "Data\\Interface\\Sounds\\ChatMsg.wav";
constexpr const char* kGelTrophySound = "Data\\Interface\\Sounds\\GetTrophy.wav";
constexpr const char* kGelIllegalSound = "Data\\Interface\\Sounds\\GotIllegal.wav";
// Printed in place of a name when the shooter's or hunter's agent cannot be found.
constexpr const char* kGelUnknownPlayer = "UNKNOWN PLAYER";
// RGB colour handed to Print for the trophy lines; the next is for illegal-kill lines.
constexpr unsigned char kGelTrophyColour[3] = {58, 254, 81};
constexpr unsigned char kGelIllegalColour[3] = {254, 58, 58};
// Delay handed to ShowMessageBox for the infraction and warning boxes.
constexpr float kGelBoxDelay = 4.0f;
// Written into the in-game screen's error timer on each in-game error.
constexpr float kGelErrorSeconds = 5.0f;

// Event texts may be null. Passing them through here keeps formats and string concatenation from
// ever receiving a null pointer.
const char* Safe(const char* text) {
    return text ? text : "";
}

// The text of a language key (formed from our own tables only), copied.
std::string LocalText(const char* key) {
    // Passing the key as the "%s" argument keeps any conversion inside the key from being read as
    // a format.
    return Localize("%s", key);
}

template <class... Args>
std::string LocalFormat(const char* key, const Args&... args) {
    // The localized text, not the key, is the format that the arguments fill.
    return FormatChecked(LocalText(key).c_str(), args...);
}

// The match that calls the listener, as its local player sees it.
CPlayerView GelPlayer() {
    // A fresh view of the context match on each call. None of the helpers here keeps one between
    // calls.
    return CPlayerView(GetContextMatch());
}

int GelRunMode() {
    return GelPlayer().GetRunMode();
}

// Whether ref is one of this copy's own agents: its player, hunter or spectator.
bool IsLocalAgent(const CObjectRef& ref) {
    return GelPlayer().IsLocalAgent(ref);
}

// The name of the player behind an agent (a hunter's player), or null when the
// agent is not found.
const char* AgentPlayerName(const CObjectRef& ref) {
    // Callers print kGelUnknownPlayer when this answers null.
    const CAgent* agent = GelPlayer().FindAgent(ref);
    if (agent == nullptr)
        return nullptr;
    // A hunter is shown by its player's name rather than its own; any other agent by its own name.
    if (const auto* hunter = dynamic_cast<const CHunterView*>(agent))
        return hunter->GetPlayerName();
    return agent->GetName();
}

void Print(const std::string& line, const unsigned char* rgb = nullptr) {
    // With a UI the line goes to the chat panel in the optional colour. Without one it goes to the
    // game log uncoloured, and with neither it is dropped.
    if (UIManager* ui = GetUIManager())
        ui->PrintChatMessage(line.c_str(), rgb);
    else if (CLog* log = GetGameLog())
        log->Normal("%s", line.c_str());
}

// The chat sound, heard only while the in-game screen is up.
void ChatSound() {
    UIManager* ui = GetUIManager();
    // The sound is skipped when there is no UI or no in-game screen.
    if (ui && ui->GetInGameScreen())
        PlayUiWave(kGelChatSound);
}

void RunCommand(GameCommand command) {
    // Runs through the shell's services with no argument text. Without a UI manager nothing runs,
    // so a run with no UI saves no profiles through these calls.
    if (UIManager* ui = GetUIManager())
        ui->Services().ExecuteCommand(command, nullptr);
}

// Closes a child box of the active screen (the match-finished or the sending
// box) and gives the input back to the screen.
void CloseScreenBox(int id) {
    UIManager* ui = GetUIManager();
    BaseControl* screen = ui ? ui->GetActiveScreen() : nullptr;
    // Searches the active screen's children for the box id, the same lookup OnSendingInfo uses
    // before adding its box.
    BaseControl* box = screen ? screen->FindControl(id, 1) : nullptr;
    if (box == nullptr)
        return;
    box->Close();
    // The screen is enabled again only when it is disabled. OnSendingInfo disables it when it
    // opens the sending box.
    if (screen->GetDisableCount() > 0)
        screen->Enable();
}

const CLevelResource* LevelOfMatch(const CPlayerView& match) {
    // The match's world comes first. Otherwise the level is looked up in the database by the
    // location parameter's text, and the answer is null when the agent or database is missing or
    // the name finds no level resource.
    if (const CLevelResource* level = match.GetWorld())
        return level;
    const CMatchAgent* agent = match.GetMatchAgent();
    CDatabase* database = match.GetDatabase();
    if (agent == nullptr || database == nullptr)
        return nullptr;
    return dynamic_cast<const CLevelResource*>(
        database->FindByName(agent->GetParameters().parameters.Text(kParamLocation).c_str()));
}

int MatchValue(const CPlayerView& match, int parameter) {
    const CMatchAgent* agent = match.GetMatchAgent();
    // 0 without a match agent, so the report then shows entry 0 of the season and difficulty
    // tables.
    return agent ? static_cast<int>(agent->GetParameters().parameters.Value(parameter)) : 0;
}

}  // namespace

// ---- the tables

const char* CGameEventListener::GameResultName(int result) {
    return GameEventText(kGelGameResults, result);
}
const char* CGameEventListener::IllegalReasonName(int reason) {
    return GameEventText(kGelIllegalReasons, reason);
}
const char* CGameEventListener::BadAttitudeName(int reason) {
    return GameEventText(kGelBadAttitudes, reason);
}
const char* CGameEventListener::InGameErrorText(int code) {
    return GameEventText(kGelInGameErrors, code);
}
const char* CGameEventListener::SeasonName(int season) {
    return GameEventText(kGelSeasons, season);
}
const char* CGameEventListener::GameTypeName(int type) {
    return GameEventText(kGelGameTypes, type);
}
const char* CGameEventListener::DifficultyName(int difficulty) {
    return GameEventText(kGelDifficulties, difficulty);
}
const char* CGameEventListener::GenderName(int gender) {
    return GameEventText(kGelGenders, gender);
}
const char* CGameEventListener::AntlerTypeName(int type) {
    return GameEventText(kGelAntlerTypes, type);
}
const char* CGameEventListener::BonusName(int kind) {
    return GameEventText(kGelBonusKinds, kind);
}

// ---- keys and hunters

int16_t CGameEventListener::IsKeyDown(int input) {
    UIManager* ui = GetUIManager();
    // Every game key reads as up while the listener is disabled, game keys are off, there is no
    // UI, a menu is up, or an overlay takes input, so keys meant for a menu or typed text do not
    // also act in the game.
    if (!m_enabled || !m_gameKeys || ui == nullptr || ui->IsMenuMode() ||
        ui->HasInputTakingOverlay())
        return 0;
    CInput* keys = GetGameInput();
    // The key state is narrowed to 16 bits; 0 without an input device.
    return keys ? static_cast<int16_t>(keys->KeyRead(input)) : 0;
}

bool CGameEventListener::IsHunterLegal(const CHunterInitData& hunter) {
    // Legality is judged against the current match's database.
    return ::IsHunterLegal(hunter, GelPlayer().GetDatabase());
}

bool CGameEventListener::IsHunterValid(const CHunterInitData& hunter) {
    // Answers exactly what IsHunterLegal answers.
    return IsHunterLegal(hunter);
}

// ---- the match

void CGameEventListener::OnMatchStarted() {
    // Start and end of a match both reopen the key gates that IsKeyDown tests.
    m_enabled = m_gameKeys = 1;
    RunCommand(CmdSaveProfiles);
    if (UIManager* ui = GetUIManager()) {
        // The connecting state that OnConnecting set is cleared once the match runs.
        ui->SetConnecting(0);
        // The box that told why the last match ended does not stay over this one.
        ui->CloseMatchEndBoxes();
    }
    if (CLog* log = GetGameLog())
        log->Debug("*** Match started...");
}

void CGameEventListener::OnMatchEnded(ExitReason reason) {
    m_enabled = m_gameKeys = 1;
    const char* text = GetExitReasonText(reason);
    if (CLog* log = GetGameLog()) {
        log->Debug("*** Match has ended. Reason: %s", Safe(text));
        log->Debug("*** Match ended: %s", Safe(text));
    }
    UIManager* ui = GetUIManager();
    if (ui) {
        // Both boxes a match may leave over the active screen close before the UI hears of the
        // end. The sending flag and chat entries are cleared with them.
        CloseScreenBox(IDC_SCREEN_QR_MULTI_SENDING_INFO);
        CloseScreenBox(IDC_SCREEN_QR_MSGBOX);
        ui->SetSendingInfoOpen(0);
        ui->ClearChatEntries();
    }
    // Profiles are saved before the UI is told the match finished and why, then the connecting
    // state is cleared.
    RunCommand(CmdSaveProfiles);
    if (ui) {
        ui->OnMatchFinished(static_cast<int>(reason));
        ui->SetConnecting(0);
    }
}

// Called with the seconds left to send. At exactly 4 the sending box is built from its script and
// shown over a disabled active screen; at 0 it closes. Its text is updated on every call while the
// text control exists. Answers 0 only when the script fails to build or initialize, otherwise 1,
// also when there is no UI.
int CGameEventListener::OnSendingInfo(float secondsLeft) {
    const int seconds = FloatToInt(secondsLeft);
    UIManager* ui = GetUIManager();
    BaseControl* screen = ui ? ui->GetActiveScreen() : nullptr;
    if (screen) {
        // The existing-box check keeps a repeated 4-second call from stacking a second box.
        if (secondsLeft == 4.0f && !screen->FindControl(IDC_SCREEN_QR_MULTI_SENDING_INFO, 1)) {
            auto box = std::make_unique<BaseControl>(ui, 0);
            // On failure the box is released at return and the screen is left enabled.
            if (!box->BuildScreen(GetScreenScriptPath("QR_MultiSendingInfo.sss")) || !box->Init()) {
                if (CLog* log = GetGameLog())
                    log->Error("Error loading screen script \"%s\"", "QR_MultiSendingInfo.sss");
                return 0;
            }
            // Pointer kept before the move so the box can still be enabled and laid out once the
            // screen owns it.
            BaseControl* shown = box.get();
            screen->AddChild(std::move(box), 1);
            screen->Disable();
            shown->Enable();
            ui->LayoutControl(shown);
            ui->SetSendingInfoOpen(1);
        } else if (secondsLeft == 0.0f) {
            CloseScreenBox(IDC_SCREEN_QR_MULTI_SENDING_INFO);
            ui->SetSendingInfoOpen(0);
        }
        if (auto* line =
                dynamic_cast<TextControl*>(screen->FindControl(IDC_TEXT_QR_MULTI_SENDING_INFO, 1)))
            line->SetText(LocalFormat("[Sending_info]", seconds).c_str());
    }
    if (CLog* log = GetGameLog())
        log->Debug("*** Sending information to clients... (%ds)", seconds);
    return 1;
}

void CGameEventListener::OnConnecting(const char* address) {
    if (UIManager* ui = GetUIManager()) {
        // A new connection is a new match: the last match's end box goes.
        ui->CloseMatchEndBoxes();
        // Shows the connecting box with no delay, then marks the UI as connecting until the match
        // starts or ends.
        ShowMessageBox("QR_ConnectingToServer.sss", LocalText("[connecting_to_server]").c_str(),
                       nullptr, 0, 0.0f);
        ui->SetConnecting(1);
    }
    if (CLog* log = GetGameLog())
        log->Debug("*** Connecting to \"%s\"...", Safe(address));
}

void CGameEventListener::OnConnectionEstablished() {
    if (CLog* log = GetGameLog())
        log->Normal(">>> Connection established.");
}

void CGameEventListener::OnPlayerConnecting(const char* name) {
    ChatSound();
    Print(LocalFormat("[Player_s_is_connecting]", Safe(name)));
    if (CLog* log = GetGameLog())
        log->Normal(">>> Player \"%s\" is connecting...", Safe(name));
}

void CGameEventListener::OnMessageOfTheDay(const char* text) {
    if (GetUIManager())
        ShowMessageBox("QR_MsgOfTheDay.sss", Safe(text), nullptr, 0, 0.0f);
}

void CGameEventListener::OnGameStarted() {
    // An empty list and no illegal reason at each start, so only this game's results reach
    // ApplyGameEnd.
    m_trophies.clear();
    m_illegalReason = 0;
    if (CLog* log = GetGameLog())
        log->Debug("*** Game started...");
}

void CGameEventListener::OnGameFinished() {
    UIManager* ui = GetUIManager();
    // With no UI or no selected profile the game's trophies are dropped without being applied.
    if (CPlayerProfile* profile = ui ? ui->Services().GetSelectedProfile() : nullptr)
        ApplyGameEnd(*profile, m_trophies, m_illegalReason);
    // Cleared after applying, so a second finish without a new start applies nothing more.
    m_trophies.clear();
    CloseScreenBox(IDC_SCREEN_QR_MSGBOX);
    RunCommand(CmdSaveProfiles);
    if (CLog* log = GetGameLog())
        log->Debug("*** Game finished...");
}

// ---- players

void CGameEventListener::OnPlayerJoined(const char* name) {
    const int mode = GelRunMode();
    // Chat lines and sound only in host, dedicated or client mode; in any other mode the event is
    // just logged.
    if (mode == RunModeHost || mode == RunModeDedicated || mode == RunModeClient) {
        ChatSound();
        Print(LocalFormat("[Player_s_joined_the_match]", Safe(name)));
    }
    if (CLog* log = GetGameLog()) {
        log->Debug("*** Player \"%s\" joined the match.", Safe(name));
        log->Normal(">>> Player \"%s\" joined the match.", Safe(name));
    }
}

void CGameEventListener::OnPlayerLeft(const char* name) {
    const int mode = GelRunMode();
    if (mode == RunModeHost || mode == RunModeDedicated || mode == RunModeClient) {
        ChatSound();
        Print(LocalFormat("[Player_s_leave_the_match]", Safe(name)));
    }
    if (CLog* log = GetGameLog()) {
        log->Debug("*** Player \"%s\" left the match.", Safe(name));
        log->Normal(">>> Player \"%s\" disconnected.", Safe(name));
    }
}

void CGameEventListener::OnPlayerEnteredGame(const char* name) {
    const int mode = GelRunMode();
    if (mode == RunModeHost || mode == RunModeDedicated || mode == RunModeClient) {
        ChatSound();
        Print(LocalFormat("[Player_s_entered_the_game]", Safe(name)));
    }
    if (CLog* log = GetGameLog())
        log->Debug(">>> Player \"%s\" has entered the game.", Safe(name));
}

void CGameEventListener::OnChatLine(const char* playerName, const char* text) {
    UIManager* ui = GetUIManager();
    // One "name: text" line. Without a UI it is only logged. With one it is printed, and the UI's
    // chat list also gets name and text kept apart.
    const std::string line = std::string(Safe(playerName)) + ": " + Safe(text);
    if (ui == nullptr) {
        LogGameNormal(line.c_str());
        return;
    }
    ChatSound();
    Print(line);
    ui->AddChatEntry(Safe(playerName), Safe(text));
}

void CGameEventListener::OnServerMessage(const char* text) {
    // Server messages become chat lines spoken by the localized server name.
    OnChatLine(LocalText("[<SERVER>]").c_str(), text);
}

void CGameEventListener::OnChatInputRequested(const CObjectRef& player) {
    // The local player's chat key opens the in-game screen's chat input.
    if (!IsLocalAgent(player))
        return;
    if (CLog* log = GetGameLog())
        log->Debug("[ui] chat input requested");
    UIManager* ui = GetUIManager();
    if (CInGameScreen* game = ui ? ui->GetInGameScreen() : nullptr)
        game->OpenChatInput();
}

void CGameEventListener::OnPeopleShooter(const char* playerName) {
    ChatSound();
    Print(LocalFormat("[Player_s_was_kicked_after_shooting_another_hunter]", Safe(playerName)));
    if (CLog* log = GetGameLog())
        log->Normal(">>> Player \"%s\" was kicked by shooting people...", Safe(playerName));
}

// ---- hunters

void CGameEventListener::OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) {
    // Only trophies of this copy's own agents are kept for the profile, while every trophy is
    // announced.
    if (IsLocalAgent(shooter))
        m_trophies.push_back(trophy);
    if (CLog* log = GetGameLog())
        log->Debug("*** Trophy of %s: %s, %.1f, score %.1f",
                    GelPlayer().NameForLog(shooter).c_str(), trophy.speciesName.c_str(),
                    trophy.weight, trophy.score);
    PlayUiWave(kGelTrophySound);
    const char* name = AgentPlayerName(shooter);
    Print(LocalFormat("[Congratulations_s_!]", name ? name : kGelUnknownPlayer), kGelTrophyColour);
    // Weight shown as whole pounds, the %d of the trophy lines.
    const int pounds = FloatToInt(trophy.weight);
    const std::string gender = Localize("[Gender_deer_%s]", GenderName(trophy.gender));
    // Gender 0 gets the antler type and score lines. Any other gender gets one line of weight and
    // gender.
    if (trophy.gender == 0) {
        const std::string antlers = Localize("[antler_type_%s]", AntlerTypeName(trophy.antlerType));
        Print(LocalFormat("[You_just_bagged_a_d_lb_s_s_s!]", pounds, antlers, gender),
              kGelTrophyColour);
        Print(LocalFormat(trophy.recordFlag ? "[The_antlers_score_f_points_World_Record.]"
                                            : "[The_antlers_score_f_points.]",
                          trophy.score),
              kGelTrophyColour);
    } else {
        Print(LocalFormat("[You_just_bagged_a_d_lb,_s_s!]", pounds, gender), kGelTrophyColour);
    }
}

// Reasons 0 and values outside 1..5 are only logged, with an empty name outside 0..5. Reasons 4
// and 5 reach OnBadAttitude as 0 and 1.
void CGameEventListener::OnInfraction(const CObjectRef& hunter, int reason) {
    if (CLog* log = GetGameLog()) {
        const char* name = reason >= 0 && reason <= 3   ? IllegalReasonName(reason)
                           : reason >= 4 && reason <= 5 ? BadAttitudeName(reason - 4)
                                                        : "";
        log->Debug("*** Hunter <%d> is now illegal: %s", static_cast<int>(hunter.id), name);
    }
    // The match reports both kinds on one call: 1-3 make a hunter illegal, 4-5
    // are bad attitudes (the second table, from its 0).
    if (reason >= 1 && reason <= 3)
        OnIllegalKill(hunter, reason);
    else if (reason >= 4 && reason <= 5)
        OnBadAttitude(hunter, reason - 4);
}

void CGameEventListener::OnIllegalKill(const CObjectRef& hunter, int reason) {
    // For the local hunter the game's trophies are dropped and the reason kept, which
    // OnGameFinished hands to ApplyGameEnd. Every illegal kill is announced, but the box shows
    // only for the local hunter with a UI.
    const bool local = IsLocalAgent(hunter);
    if (local) {
        m_trophies.clear();
        m_illegalReason = reason;
    }
    PlayUiWave(kGelIllegalSound);
    const char* name = AgentPlayerName(hunter);
    const std::string why = Localize("[illegal_reason_%s]", IllegalReasonName(reason));
    Print(LocalFormat("[s_is_now_illegal:_s]", name ? name : kGelUnknownPlayer, why),
          kGelIllegalColour);
    if (GetUIManager() && local)
        ShowMessageBox("QR_HuntInfraction.sss",
                       Localize("[illegal_reason_msg_%s]", IllegalReasonName(reason)), nullptr, 0,
                       kGelBoxDelay);
}

void CGameEventListener::OnBadAttitude(const CObjectRef& hunter, int reason) {
    // Without a UI there is no sound and no box; OnInfraction has already logged the event.
    if (GetUIManager() == nullptr)
        return;
    ChatSound();
    if (IsLocalAgent(hunter))
        ShowMessageBox("QR_HuntWarning.sss",
                       Localize("[bad_attitude_reason_msg_%s]", BadAttitudeName(reason)), nullptr,
                       0, kGelBoxDelay);
}

void CGameEventListener::OnInGameError(int index) {
    const char* text = InGameErrorText(index);
    // Only codes 5 and 6 are logged.
    if (index == 5 || index == 6)
        if (CLog* log = GetGameLog())
            log->Debug("*** %s", text);
    UIManager* ui = GetUIManager();
    BaseControl* screen = ui ? ui->GetActiveScreen() : nullptr;
    BaseControl* panel = screen ? screen->FindControl(IDC_SCREEN_QR_INGAME_ERROR, 1) : nullptr;
    // Without the error panel on the active screen nothing is shown and the timer is left as it
    // was.
    if (panel == nullptr)
        return;
    if (auto* line =
            dynamic_cast<TextControl*>(panel->FindControl(IDC_TEXT_QR_INGAME_ERROR_TEXT, 1)))
        line->SetText(Localize("[ingame_error_%s]", text));
    // Each error restarts the in-game screen's timer at 5 seconds.
    if (CInGameScreen* game = ui->GetInGameScreen())
        game->ErrorMessageTime() = kGelErrorSeconds;
}

void CGameEventListener::OnBlownCall(const CObjectRef& caller) {
    // Only the local caller's blown calls are printed.
    if (IsLocalAgent(caller))
        Print(LocalText("[Blown_call]"));
}

void CGameEventListener::OnKnockedOut(const char* name, float seconds) {
    if (CLog* log = GetGameLog())
        log->Debug("*** Player \"%s\" knocked-out during %ds!", Safe(name), FloatToInt(seconds));
}

// ---- votes

std::string CGameEventListener::VoteQuestion(const CVoteMessage& request) {
    // The localized question of a vote. It is empty for an unknown type, or for a kick or ban
    // whose target is not found or is not a player agent.
    const CPlayerView match = GelPlayer();
    switch (request.Type) {
        case CVoteMessage::kFinish:
            return LocalText("[Finish_game?]");
        case CVoteMessage::kChangeMap: {
            // The vote carries the level as the match names it (its profile's
            // path); the question shows the profile's display name.
            const CDatabase* database = match.GetDatabase();
            // FindLevel maps the vote's profile path to a level resource; without a database or a
            // match the level is shown as undefined.
            const CLevelResource* level =
                database ? FindLevel(*database, request.MapName.c_str()) : nullptr;
            const std::string shown = level ? level->GetName() : LocalText("[Undefined]");
            const std::string season = Localize("[Season_name_%s]", SeasonName(request.MapByte));
            return LocalFormat("[Change_map_to__s_?]", shown, season);
        }
        case CVoteMessage::kTimeLimit:
            // A value of 0 asks to disable the limit. Any other value is capped at 1000000 minutes
            // so the cast to int stays in range: 90 gives the 90-minute question.
            return request.Value == 0
                       ? LocalText("[Disable_time-limit?]")
                       : LocalFormat("[Change_time-limit_to_d_minutes?]",
                                     static_cast<int>(std::min<uint32_t>(request.Value, 1000000)));
        case CVoteMessage::kGameType:
            return LocalFormat(
                "[Change_game-type_to__s_?]",
                std::string(Localize("[multiplayer_type_%s]", GameTypeName(request.GameType))));
        case CVoteMessage::kKick:
        case CVoteMessage::kBan: {
            const CAgent* target = match.FindAgent(request.Target);
            // The target's id follows its name in the question.
            if (target && target->GetType(-1) == kAgentPlayer)
                return LocalFormat(request.Type == CVoteMessage::kKick ? "[Kick_player__s__<d>?]"
                                                                       : "[Ban_player__s__<d>?]",
                                   Safe(target->GetName()), static_cast<int>(request.Target.id));
            return std::string();
        }
        default:
            return std::string();
    }
}

void CGameEventListener::OnVoteStarted(const char* callerName, const CVoteMessage& request) {
    const std::string question = VoteQuestion(request);
    // The type-name table is indexed only for a type in range; any other type logs an empty name.
    const bool known = request.Type >= 0 && request.Type < CVoteMessage::kTypeCount;
    if (CLog* log = GetGameLog()) {
        log->Debug("*** Player \"%s\" called a vote: %s", Safe(callerName),
                    known ? CVoteMessage::kTypeNames[request.Type] : "");
        log->Normal(">>> %s has called a vote:", Safe(callerName));
        log->Normal("    %s", question.c_str());
    }
    if (UIManager* ui = GetUIManager())
        ui->SetVoteTexts(Safe(callerName), question);
}

void CGameEventListener::OnVoteConfirmed() {
    if (CLog* log = GetGameLog())
        log->Normal(">>> Vote cast.");
    Print(LocalText("[Vote cast.]"));
}

void CGameEventListener::OnVoteEnded(int passed) {
    if (CLog* log = GetGameLog()) {
        // Passed or failed goes to both logs, then the vote texts are cleared and the outcome
        // printed.
        log->Debug(passed ? "*** The vote passed." : "*** The vote failed.");
        log->Normal(passed ? ">>> Vote passed." : ">>> Vote failed.");
    }
    if (UIManager* ui = GetUIManager())
        ui->SetVoteTexts("", "");
    Print(LocalText(passed ? "[Vote_passed.]" : "[Vote_failed.]"));
}

// ---- results

std::vector<std::string> CGameEventListener::ResultsReport(const CMatchMessage& results) {
    // Report lines: a header with location, season, local time, duration, game type, difficulty,
    // result and player count, then one numbered entry per player, and trophy details for each
    // winner.
    const CPlayerView match = GelPlayer();
    std::vector<std::string> lines;
    const std::string dashes(73, '-');
    lines.push_back(dashes);
    lines.push_back("  G A M E   R E S U L T S");
    lines.push_back(dashes);
    const CLevelResource* level = LevelOfMatch(match);
    lines.push_back(FormatChecked("   Location  : %s", level ? level->GetName() : "(unknown)"));
    lines.push_back(
        FormatChecked("   Season    : %s", SeasonName(MatchValue(match, kParamSeason))));
    // Stays empty when localtime_r fails, so the Time line is blank.
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(when, sizeof when, "%m/%d/%y %H:%M:%S", &local);
    lines.push_back(FormatChecked("   Time      : %s", when));
    const CMatchAgent* agent = match.GetMatchAgent();
    const float elapsed = agent ? agent->GetElapsedSeconds() : 0.0f;
    // Elapsed seconds divided by 60, then turned into whole minutes by FloatToInt; 0 without a
    // match agent.
    lines.push_back(FormatChecked("   Duration  : %d minutes", FloatToInt(elapsed / 60.0f)));
    // A single hunt and a wildlife observation both run the solo game type.
    const int gameType = MatchValue(match, kParamGameType);
    lines.push_back(FormatChecked("   Game type : %s", gameType == static_cast<int>(kGameTypeSolo)
                                                           ? "Single player"
                                                           : GameTypeName(gameType)));
    lines.push_back(
        FormatChecked("   Difficulty: %s", DifficultyName(MatchValue(match, kParamDifficulty))));
    lines.push_back(FormatChecked("   Result    : %s", GameResultName(results.ResultCode)));
    lines.push_back(FormatChecked("   Players   : %d", static_cast<int>(results.Results.size())));
    // Numbering starts at 1 and counts every entry, winners or not.
    int i = 0;
    for (const CMatchResultEntry& e : results.Results) {
        ++i;
        if (!e.IsWinner) {
            lines.push_back(FormatChecked("      %d. \"%s\"", i, e.Name));
            continue;
        }
        const TrophyRecord& t = e.Trophy;
        // A winner with no trophy taken or an empty species name gets the error line and no
        // details.
        if (e.Taken <= 0 || t.speciesName.empty()) {
            lines.push_back(FormatChecked(
                "      %d. \"%s\" is a Winner! <- ERROR, NO TROPHY INFORMATION", i, e.Name));
            continue;
        }
        lines.push_back(FormatChecked("      %d. \"%s\" is a Winner!", i, e.Name));
        lines.push_back(FormatChecked("         Trophy(ies) : %d", static_cast<int>(e.Taken)));
        lines.push_back(FormatChecked("         Score       : %.03f", e.TotalScore));
        lines.push_back(FormatChecked("         Best Trophy : %s %s %s", GenderName(t.gender),
                                      t.speciesName, t.recordFlag ? "WORLD RECORD!" : ""));
        std::string points =
            FormatChecked("Total (%.03f) = Animal score (%.03f)", e.BestScore, t.score);
        // Only non-zero bonuses are added: with bonuses 0 and 2 set, the line reads "... +
        // Scopeless Shot (n) + Clean Kill (m)".
        for (int k = 0; k < TrophyRecord::kBonusCount; ++k)
            if (t.bonus[static_cast<size_t>(k)] != 0)
                points += FormatChecked(" + %s (%d)", BonusName(k),
                                        static_cast<int>(t.bonus[static_cast<size_t>(k)]));
        lines.push_back("            Points   : " + points);
        lines.push_back(FormatChecked("            Weapon   : %s", t.weaponName));
        // The trophy keeps the killing weapon's scope as its second name.
        lines.push_back(FormatChecked("            Scope    : %s",
                                      t.secondName.empty() ? "(none)" : t.secondName.c_str()));
        lines.push_back(FormatChecked("            Distance : %.02f meters", t.distance));
    }
    lines.push_back(dashes);
    return lines;
}

void CGameEventListener::OnMatchResults(const CMatchMessage& results) {
    if (CLog* log = GetGameLog()) {
        log->Debug("*** Results of the game (%d):", static_cast<int>(results.ResultCode));
        for (const CMatchResultEntry& e : results.Results)
            log->Debug("    \"%s\"%s%s: %d taken, best %.1f, total %.1f", e.Name.c_str(),
                        e.IsWinner ? " (winner)" : "", e.IsOut ? " (out)" : "",
                        static_cast<int>(e.Taken), e.BestScore, e.TotalScore);
        // The full report goes only to the normal log; the UI gets the raw results.
        for (const std::string& line : ResultsReport(results)) log->Normal("%s", line.c_str());
    }
    const int mode = GelRunMode();
    UIManager* ui = GetUIManager();
    // The UI's results data is set in every run mode except single player, playback and wildlife.
    if (ui && mode != RunModeSinglePlayer && mode != RunModePlayback && mode != RunModeWildlife)
        ui->SetGameResults(results.ResultCode, results.Results);
}

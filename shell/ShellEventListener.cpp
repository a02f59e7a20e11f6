/*
 * Logs match events to the game log, and prints the message of the day, chat lines and server
 * messages as chat lines. Null texts become empty strings through Text. Keys are read only while
 * both shell flags, gameKeysOn and listenerEnabled, are set, and a match start or end sets both
 * back to 1. The local hunter's trophies collect in m_trophies from OnTrophy. An illegal
 * infraction or a match start clears them. OnMatchResults appends them to the selected profile and
 * then empties the list.
 */
#include "shell/ShellEventListener.h"

#include <string>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/TrophyRecord.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/gfx/Input.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchMessage.h"
#include "match/PlayerView.h"
#include "screens/GameEventListener.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"
#include "shell/GameCommands.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"

namespace {

CLog* Log() {
    return GetGameLog();
}

const char* Text(const char* text) {
    return text ? text : "";
}

// Indexed by the infraction reason; OnInfraction logs an empty name for a reason outside 0..5.
const char* const kInfractionNames[6] = {
    "Not_Illegal",      "Bag_Limit_Exceeded", "Protected_Specie_Killed", "Killed_Animal_on_Water",
    "Not_Bad_Attitude", "Shooting_Fawns",
};

// Whether ref is this program's own hunter.
bool IsLocalHunter(const CObjectRef& ref) {
    // False when there is no match controller, no local peer or no local hunter.
    CHunterEngine* match = GetHunterEngine();
    CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    CAgent* hunter = peer ? peer->GetLocalHunter() : nullptr;
    return hunter && hunter->GetRef() == ref;
}

// Infractions 1 to 3 make a hunter illegal; the others are bad attitudes.
bool IsIllegal(int reason) {
    // Reasons 0, 4 and 5, and any value out of range, count as not illegal.
    return reason >= 1 && reason <= 3;
}

}  // namespace

int16_t CShellEventListener::IsKeyDown(int input) {
    // An in-game dialog or the chat input has the keys.
    if (!Shell().gameKeysOn || !Shell().listenerEnabled)
        return 0;
    CInput* keys = GetGameInput();
    // Answers 0 when the engine has no input object.
    return keys ? static_cast<int16_t>(keys->KeyRead(input)) : 0;
}

void CShellEventListener::OnMatchStarted() {
    // Clearing here keeps the trophies of a game that ended without results out of the next game.
    m_trophies.clear();
    // Both flags turn on again, so keys are read from the start whatever a dialog or the chat
    // input last set.
    Shell().gameKeysOn = Shell().listenerEnabled = 1;
    if (CLog* log = Log())
        log->Debug("*** Match started...");
}

void CShellEventListener::OnMatchEnded(ExitReason reason) {
    Shell().gameKeysOn = Shell().listenerEnabled = 1;
    const char* text = GetExitReasonText(reason);
    if (CLog* log = Log())
        log->Normal("*** Match ended: %s", text ? text : "");
}

void CShellEventListener::OnConnecting(const char* address) {
    if (CLog* log = Log())
        log->Normal("*** Connecting to \"%s\"...", Text(address));
}

void CShellEventListener::OnConnectionEstablished() {
    if (CLog* log = Log())
        log->Normal(">>> Connection established.");
}

void CShellEventListener::OnPlayerConnecting(const char* name) {
    if (CLog* log = Log())
        log->Normal(">>> Player \"%s\" is connecting...", Text(name));
}

void CShellEventListener::OnMessageOfTheDay(const char* text) {
    PrintChatMessage(Text(text), nullptr);
}

void CShellEventListener::OnPlayerJoined(const char* name) {
    if (CLog* log = Log())
        log->Normal("*** Player \"%s\" joined the match.", Text(name));
}

void CShellEventListener::OnPlayerLeft(const char* name) {
    if (CLog* log = Log())
        log->Normal("*** Player \"%s\" left the match.", Text(name));
}

void CShellEventListener::OnPlayerEnteredGame(const char* name) {
    if (CLog* log = Log())
        log->Normal(">>> Player \"%s\" has entered the game.", Text(name));
}

void CShellEventListener::OnChatLine(const char* playerName, const char* text) {
    const std::string line = std::string(Text(playerName)) + ": " + Text(text);
    PrintChatMessage(line.c_str(), nullptr);
}

void CShellEventListener::OnServerMessage(const char* text) {
    const std::string line = std::string("Server: ") + Text(text);
    PrintChatMessage(line.c_str(), nullptr);
}

void CShellEventListener::OnVoteStarted(const char* callerName, const CVoteMessage& request) {
    // known guards the index into kTypeNames; an unknown type logs an empty name, but the question
    // still comes from VoteQuestion.
    const bool known = request.Type >= 0 && request.Type < CVoteMessage::kTypeCount;
    const std::string question = CGameEventListener::VoteQuestion(request);
    if (CLog* log = Log()) {
        log->Normal("*** Player \"%s\" called a vote: %s", Text(callerName),
                    known ? CVoteMessage::kTypeNames[request.Type] : "");
        log->Normal(">>> %s has called a vote:", Text(callerName));
        log->Normal("    %s", question.c_str());
    }
    // The in-game vote box shows the caller and the question.
    if (UIManager* ui = GetUIManager())
        ui->SetVoteTexts(Text(callerName), question);
}

void CShellEventListener::OnVoteEnded(int passed) {
    if (CLog* log = Log())
        log->Normal(passed ? "*** The vote passed." : "*** The vote failed.");
}

void CShellEventListener::OnMatchResults(const CMatchMessage& results) {
    if (CLog* log = Log()) {
        // One line per result entry follows, then the interface listener's report lines, so both
        // forms appear in the log.
        log->Normal("*** Results of the game (%d):", static_cast<int>(results.ResultCode));
        for (const CMatchResultEntry& e : results.Results)
            log->Normal("    \"%s\"%s%s: %d taken, best %.1f, total %.1f", e.Name.c_str(),
                        e.IsWinner ? " (winner)" : "", e.IsOut ? " (out)" : "",
                        static_cast<int>(e.Taken), e.BestScore, e.TotalScore);
        for (const std::string& line : CGameEventListener::ResultsReport(results))
            log->Normal("%s", line.c_str());
    }
    // The results close the game: what the local hunter took goes to the selected
    // profile, which the quit (or SaveProfiles) writes.
    if (CPlayerProfile* profile = GetSelectedProfile())
        profile->hunter.trophies.insert(profile->hunter.trophies.end(), m_trophies.begin(),
                                        m_trophies.end());
    // Cleared in every case, so one game's trophies are handed over at most once.
    m_trophies.clear();
}

void CShellEventListener::OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) {
    // Only the local hunter's trophies are kept, but every trophy is logged.
    if (IsLocalHunter(shooter))
        m_trophies.push_back(trophy);
    if (CLog* log = Log())
        log->Normal("*** Trophy of %s: %s, %.1f, score %.1f",
                    CPlayerView(GetHunterEngine()).NameForLog(shooter).c_str(),
                    trophy.speciesName.c_str(), trophy.weight, trophy.score);
}

void CShellEventListener::OnInfraction(const CObjectRef& hunter, int reason) {
    // An illegal hunter keeps none of the game's trophies.
    if (IsIllegal(reason) && IsLocalHunter(hunter))
        m_trophies.clear();
    if (CLog* log = Log())
        log->Normal("*** Hunter <%d> is now illegal: %s", static_cast<int>(hunter.id),
                    reason >= 0 && reason < 6 ? kInfractionNames[reason] : "");
}

void CShellEventListener::OnPeopleShooter(const char* playerName) {
    if (CLog* log = Log())
        log->Normal(">>> Player \"%s\" was kicked by shooting people...", Text(playerName));
}

void CShellEventListener::OnInGameError(int index) {
    // Only indexes 5 and 6 have a text; any other index logs nothing.
    const char* text = index == 5   ? "You have reached the end of the hunting area."
                       : index == 6 ? "The water is too deep to enter here."
                                    : nullptr;
    if (CLog* log = Log(); log && text)
        log->Normal("*** %s", text);
}

void CShellEventListener::OnChatInputRequested(const CObjectRef& player) {
    CHunterEngine* match = GetHunterEngine();
    CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    CAgent* local = peer ? peer->GetLocalPlayer() : nullptr;
    UIManager* ui = GetUIManager();
    CInGameScreen* game = ui ? ui->GetInGameScreen() : nullptr;
    // Opens the input only when the requesting player is the local player and the in-game screen
    // exists.
    if (local && local->GetRef() == player && game)
        game->OpenChatInput();
}

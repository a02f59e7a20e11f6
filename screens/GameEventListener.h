#pragma once
// CGameEventListener: the interface's side of the match in a player's copy. The
// match controller and the agents call it when something happens in a match;
// it turns each event into log lines, chat lines on the in-game message area,
// interface sounds, message boxes, state the UI manager keeps (chat history,
// vote texts, results, the connecting flag) and, at the end of a game, has the
// selected player's hunter progress (profile/GameEndProgression.h). It also
// answers two questions: a key read that the interface blocks while a box or the
// menu is up, and whether a hunter is legal to play.
//
// Its normal log lines are the ones a player's log holds of a match (chat,
// players joining and leaving, votes, the results report); the connection's
// start and a player's entry into the game are debug lines. The lines the
// headless listener writes for a dedicated server's window ("*** Match ended:
// ...", "*** Trophy of \"<player>\": ...", "*** Results of the game (n):" ...)
// are debug lines here, so input scripts and tools that wait for them go on
// working with "-LogDebugs".
//
// Names and texts from peers are only ever arguments: a language text is used
// as a format through FormatChecked, and no lookup key is made of peer text.
#include <string>
#include <vector>

#include "agents/TrophyRecord.h"
#include "match/MatchEventListener.h"

class CAgent;
struct CMatchResultEntry;

class CGameEventListener : public CMatchEventListener {
public:
    // ---- the tables of the events' codes, each guarded: an index outside its
    // table (from a peer or a record) answers "Unknown".
    static const char* GameResultName(int result);
    static const char* IllegalReasonName(int reason);
    static const char* BadAttitudeName(int reason);
    static const char* InGameErrorText(int code);
    static const char* SeasonName(int season);
    static const char* GameTypeName(int type);
    static const char* DifficultyName(int difficulty);
    static const char* GenderName(int gender);
    static const char* AntlerTypeName(int type);  // 0-5
    static const char* BonusName(int kind);       // 0-10

    int16_t IsKeyDown(int input) override;
    // The listener's enabled flag (off while the chat input is open) and its game
    // keys (off while an in-game dialog is open): while either is off IsKeyDown
    // answers 0. A match's start and end turn both on.
    void SetKeysEnabled(int on) { m_enabled = on ? 1 : 0; }
    int AreKeysEnabled() const { return m_enabled; }
    void SetGameKeys(int on) { m_gameKeys = on ? 1 : 0; }
    int AreGameKeysOn() const { return m_gameKeys; }

    // ---- the match
    void OnMatchStarted() override;
    void OnMatchEnded(ExitReason reason) override;
    int OnSendingInfo(float secondsLeft) override;
    void OnConnecting(const char* address) override;
    void OnConnectionEstablished() override;
    void OnPlayerConnecting(const char* name) override;
    void OnMessageOfTheDay(const char* text) override;
    void OnGameStarted() override;
    void OnGameFinished() override;

    // ---- players
    void OnPlayerJoined(const char* name) override;
    void OnPlayerLeft(const char* name) override;
    void OnPlayerEnteredGame(const char* name) override;
    void OnChatLine(const char* playerName, const char* text) override;
    void OnServerMessage(const char* text) override;
    void OnChatInputRequested(const CObjectRef& player) override;

    // ---- hunters
    bool IsHunterValid(const CHunterInitData& hunter) override;
    void OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) override;
    void OnInfraction(const CObjectRef& hunter, int reason) override;
    void OnPeopleShooter(const char* playerName) override;
    void OnInGameError(int index) override;
    void OnBlownCall(const CObjectRef& caller) override;
    void OnKnockedOut(const char* name, float seconds) override;

    // ---- votes and results
    void OnVoteStarted(const char* callerName, const CVoteMessage& request) override;
    void OnVoteConfirmed() override;
    void OnVoteEnded(int passed) override;
    void OnMatchResults(const CMatchMessage& results) override;

    // The local hunter's trophies of the game under way, and why it became
    // illegal (0 legal).
    const std::vector<TrophyRecord>& GetGameTrophies() const { return m_trophies; }
    int GetIllegalReason() const { return m_illegalReason; }

    // Whether the hunter may play (agents/HunterLegality.h), against the player's
    // database.
    static bool IsHunterLegal(const CHunterInitData& hunter);

    // The results report's lines, as they are written to the log.
    static std::vector<std::string> ResultsReport(const CMatchMessage& results);
    // The question a vote asks, in the language's words: a change of level names
    // the level's display name (found by the name or path the vote carries), a
    // kick or ban the player. Empty for a kick or ban of no player.
    static std::string VoteQuestion(const CVoteMessage& request);

private:
    void OnIllegalKill(const CObjectRef& hunter, int reason);
    void OnBadAttitude(const CObjectRef& hunter, int reason);

    int m_enabled = 1;
    int m_gameKeys = 1;
    int m_illegalReason = 0;
    std::vector<TrophyRecord> m_trophies;
};

#pragma once
// CShellEventListener: the game-event listener the shell hands every match start
// while the program has no menus (every dedicated server, and every player's copy
// until the menus' own listener replaces it). It writes what happens to the log,
// reads the keys through the engine's input, and never stops a level start.
// A vote's question and the results report are the interface listener's own
// texts (CGameEventListener::VoteQuestion, ResultsReport), so a server's log
// reads as a player's does.
// The trophies the local hunter takes in a game go to the selected player
// profile when the game's results come, unless the hunter became illegal.
#include <vector>

#include "agents/TrophyRecord.h"
#include "match/MatchEventListener.h"

class CShellEventListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int input) override;

    void OnMatchStarted() override;
    void OnMatchEnded(ExitReason reason) override;
    void OnConnecting(const char* address) override;
    void OnConnectionEstablished() override;
    void OnPlayerConnecting(const char* name) override;
    void OnMessageOfTheDay(const char* text) override;
    void OnPlayerJoined(const char* name) override;
    void OnPlayerLeft(const char* name) override;
    void OnPlayerEnteredGame(const char* name) override;
    void OnChatLine(const char* playerName, const char* text) override;
    void OnServerMessage(const char* text) override;
    void OnVoteStarted(const char* callerName, const CVoteMessage& request) override;
    void OnVoteEnded(int passed) override;
    void OnMatchResults(const CMatchMessage& results) override;
    void OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) override;
    void OnInfraction(const CObjectRef& hunter, int reason) override;
    void OnPeopleShooter(const char* playerName) override;
    void OnInGameError(int index) override;
    // The local player's chat key opens the in-game screen's chat input.
    void OnChatInputRequested(const CObjectRef& player) override;

    // The local hunter's trophies of the game under way.
    const std::vector<TrophyRecord>& GetGameTrophies() const { return m_trophies; }

private:
    std::vector<TrophyRecord> m_trophies;
};

#pragma once
// What the match and its agents tell the game-event listener that the caller of a
// match start hands the match controller: the match's life, the players, votes,
// chat and results. The screens' game-event listener implements it (messages,
// sounds, boxes); the shell's headless listener logs. Every operation but
// IsKeyDown does nothing unless a listener overrides it.
//
// Names and texts from peers reach these calls as data: a listener shows them
// as arguments, never as a format.
#include <cstdint>

#include "agents/AgentContext.h"

class CHunterInitData;
class CMatchMessage;
class CObjectRef;
class CVoteMessage;
struct TrophyRecord;

class CMatchEventListener {
public:
    virtual ~CMatchEventListener() = default;
    // The value of one input code (a key is 0 or 1, a mouse axis its signed motion).
    virtual int16_t IsKeyDown(int input) = 0;

    // ---- the match
    // A match started (on a client: once the host accepted it).
    virtual void OnMatchStarted() {}
    // A match failed to start or stopped, with its exit reason (0..18).
    virtual void OnMatchEnded(ExitReason reason) {}
    // A host waits for its clients before a level starts: 4.0, then the seconds
    // left about every 200 ms, then 0.0. Answering 0 cancels the level start.
    virtual int OnSendingInfo(float secondsLeft) { return 1; }
    // A client starts connecting to the address (with its port).
    virtual void OnConnecting(const char* address) {}
    // A client's connection to its host is up.
    virtual void OnConnectionEstablished() {}
    // A host accepted a client with this (final) player name.
    virtual void OnPlayerConnecting(const char* name) {}
    // The host's message of the day, shown once per match on hosts and clients.
    virtual void OnMessageOfTheDay(const char* text) {}
    // A game (a level) of the match started: on the host or single player when
    // its level is up, on a client when the host's start reaches it, in a
    // playback when it opens.
    virtual void OnGameStarted() {}
    // A game ended: on the host or single player after its results, on a client
    // when the host's results reach it.
    virtual void OnGameFinished() {}

    // ---- players
    virtual void OnPlayerJoined(const char* name) {}
    virtual void OnPlayerLeft(const char* name) {}
    // A player's hunter entered the game.
    virtual void OnPlayerEnteredGame(const char* name) {}
    // A chat line of a player.
    virtual void OnChatLine(const char* playerName, const char* text) {}
    // A text of the server (a dedicated server's operator).
    virtual void OnServerMessage(const char* text) {}
    // The local spectator (or hunter) asks for the chat entry.
    virtual void OnChatInputRequested(const CObjectRef& player) {}

    // ---- hunters
    // Whether a hunter may enter the game; false refuses it.
    virtual bool IsHunterValid(const CHunterInitData& hunter) { return true; }
    // A hunter took a trophy.
    virtual void OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) {}
    // A hunter became illegal for a reason 0..5 ("Not_Illegal", "Bag_Limit_Exceeded",
    // "Protected_Specie_Killed", "Killed_Animal_on_Water", "Not_Bad_Attitude",
    // "Shooting_Fawns").
    virtual void OnInfraction(const CObjectRef& hunter, int reason) {}
    // A player was kicked for shooting another hunter.
    virtual void OnPeopleShooter(const char* playerName) {}
    // The local hunter met an in-game error: 5 the end of the hunting area, 6 water
    // too deep to enter.
    virtual void OnInGameError(int index) {}
    // A hunter's call was blown wrong (every copy hears it).
    virtual void OnBlownCall(const CObjectRef& caller) {}
    // A player is knocked out for the seconds.
    virtual void OnKnockedOut(const char* name, float seconds) {}

    // ---- votes and results
    virtual void OnVoteStarted(const char* callerName, const CVoteMessage& request) {}
    // This machine's player's vote was counted.
    virtual void OnVoteConfirmed() {}
    virtual void OnVoteEnded(int passed) {}
    // The results of a game that ended (a type-5 match message).
    virtual void OnMatchResults(const CMatchMessage& results) {}
};

// The game-event listener of the match controller; null when there is no
// controller or it has no listener.
CMatchEventListener* GetMatchEventListener();

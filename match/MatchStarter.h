#pragma once
// CMatchStarter: starting and stopping a match. Each starter (single-player,
// hosted or dedicated, joined, wildlife observation, playback) first stops the
// last match and makes a new physics world, then the server object or the
// connection, the local peer and the match's first agents; a start that fails
// tells the listener why (15 no player, 14 a dedicated server with a player, 10
// no connection, 16 anything else) and leaves the run mode none. A running match
// ends from inside through SetPhase(reason): the first reason set sticks and the
// controller's next frame stops the match with it.
#include <cstdint>
#include <string>

#include "agents/AgentContext.h"

class CLoadingListener;
class CMatchEventListener;
class CMatchGameFlow;
class CMatchHosting;
class CMatchRecorder;
class CMatchRequests;
class CMatchResource;
class CMatchState;
class CPlayerInitData;
class HuntRulesBlock;
class ObservationRulesBlock;
class ProfileParameterBlock;

// Where and how a client joins: the server's address (with or without ":port")
// and the match's password.
struct CJoinSettings {
    std::string address;
    std::string password;
};

class CMatchStarter {
public:
    static constexpr int kJoinBufferBytes = 2048;
    static constexpr int kAddressBytes = 260;

    CMatchStarter(CMatchState& state, CMatchGameFlow& game, CMatchRecorder& recorder,
                  CMatchHosting& hosting, CMatchRequests& requests)
        : m_state(state),
          m_game(game),
          m_recorder(recorder),
          m_hosting(hosting),
          m_requests(requests) {}

    // No exit reason.
    void Reset() { m_exitReason = ExitReason::kNone; }

    // 1 when the match started; otherwise the listener heard OnMatchEnded with the
    // reason and the run mode is none.
    int StartSinglePlayer(const CPlayerInitData* player, const HuntRulesBlock& rules,
                          CMatchEventListener* listener, CLoadingListener* loading);
    // player null for a dedicated server (the parameters' "Dedicated Server").
    int StartHosted(const CPlayerInitData* player, const ProfileParameterBlock& parameters,
                    CMatchEventListener* listener, CLoadingListener* loading);
    int JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                   CMatchEventListener* listener, CLoadingListener* loading);
    int StartObservation(const ObservationRulesBlock& rules, CMatchEventListener* listener,
                         CLoadingListener* loading);
    // Plays back a recording below "Rec\" as a match of its own (run mode playback).
    // 1 when it plays (a recording of one frame has played when this answers);
    // otherwise the listener heard why (16) or the playback's first step failed
    // (the next frame ends it with 18).
    int StartPlayback(const char* fileName, CMatchEventListener* listener,
                      CLoadingListener* loading);

    // Ends the match with that exit reason (reported once to the listener of a
    // match that ran).
    void StopSession(ExitReason reason);
    // The first reason set since the match started sticks; 19 re-arms.
    void SetPhase(ExitReason reason);
    ExitReason GetExitReason() const { return m_exitReason; }

private:
    // The start every starter shares: the last match stopped, a new physics world.
    void PrepareStart(CMatchEventListener* listener, CLoadingListener* loading);
    void PreparePhysics();
    // Fails a start: the listener hears the reason; answers 0.
    int FailStart(ExitReason reason);
    int StartServerObject(int port, int localOnly);
    void CreateLocalPeer(int32_t id, int authority, int networked);
    // The match agent from its parameters record, registered with the peer.
    bool CreateMatchAgent(CMatchResource& record);
    bool CreatePlayerAgent(const CPlayerInitData& player);
    // The client's join record and the server's address with its port; 0 (the
    // start failed with 10) when either cannot be written.
    int ConnectToServer(const CPlayerInitData& player, const CJoinSettings& connection);

    CMatchState& m_state;
    CMatchGameFlow& m_game;
    CMatchRecorder& m_recorder;
    CMatchHosting& m_hosting;
    CMatchRequests& m_requests;
    ExitReason m_exitReason = ExitReason::kNone;
};

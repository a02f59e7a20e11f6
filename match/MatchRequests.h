#pragma once
// CMatchRequests: what votes and administrators ask of the running match (finish
// the game, change the map, the time limit or the game type, kick or ban a
// player), kept as the pending request and carried out in the next frame; and
// the local player's votes and chat.
#include "agents/AgentEvents.h"

class CMatchGameFlow;
class CMatchHosting;
class CMatchState;

class CMatchRequests {
public:
    // The pending request's type when none waits.
    static constexpr int32_t kNoRequest = CVoteMessage::kTypeCount;

    CMatchRequests(CMatchState& state, CMatchGameFlow& game, CMatchHosting& hosting)
        : m_state(state), m_game(game), m_hosting(hosting) {
        Reset();
    }

    // No request waits.
    void Reset();
    // Copies a request to be carried out in the next frame (a passed vote).
    void SetPendingRequest(const CVoteMessage& request) { m_pending = request; }
    const CVoteMessage& GetPendingRequest() const { return m_pending; }
    // Carries out the pending request, which no longer waits.
    void DispatchPendingRequest();

    // A new map (and season) or game type ends the running game first; each is
    // posted through the match agent. 0 without one.
    int ChangeMap(const char* mapName, int season);
    int SetTimeLimit(int minutes);
    int ChangeGameType(int gameType);

    // The local player's vote request and vote: 0 when the match allows no vote
    // now or there is no local player.
    int CallVote(const CVoteMessage& request);
    int CastVote(int yes);
    int GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft);
    // Sends a chat line of the local player (the match agent's server message on a
    // dedicated server). The text is data, never a format. 0 when no agent of the
    // match can carry it.
    int SendChat(const char* text);

private:
    CMatchState& m_state;
    CMatchGameFlow& m_game;
    CMatchHosting& m_hosting;
    CVoteMessage m_pending;
};

/*
 * Carries out match requests: the one pending vote outcome, and direct requests from the local
 * player or from a dedicated host. Requests that change the match are posted to the match agent,
 * which must exist. Votes and chat from a player go through the local player agent. Map and
 * game-type changes first leave a started game.
 */
#include "match/MatchRequests.h"

#include <algorithm>

#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchGameFlow.h"
#include "match/MatchHosting.h"
#include "match/MatchParameters.h"
#include "match/MatchState.h"
#include "match/PlayerAgent.h"

namespace {

CPlayerAgent* RequestingPlayer(const CMatchState& state) {
    // Null without a local peer, or when its local player is not a CPlayerAgent.
    return state.localPeer ? dynamic_cast<CPlayerAgent*>(state.localPeer->GetLocalPlayer())
                           : nullptr;
}

}  // namespace

void CMatchRequests::Reset() {
    m_pending = CVoteMessage();
    m_pending.Type = kNoRequest;
}

void CMatchRequests::DispatchPendingRequest() {
    // The request is copied and its slot cleared before acting. Each pending request then runs
    // once, and one stored while it runs is kept for the next call.
    const CVoteMessage request = m_pending;
    if (request.Type == kNoRequest)
        return;
    m_pending.Type = kNoRequest;
    switch (request.Type) {
        case CVoteMessage::kFinish:
            m_game.LeaveMatch(0, 0);
            break;
        case CVoteMessage::kChangeMap:
            ChangeMap(request.MapName.c_str(), request.MapByte);
            break;
        case CVoteMessage::kTimeLimit:
            // The minimum is taken before the cast, so a large unsigned value such as 5000 becomes
            // 1000 rather than an out-of-range int.
            SetTimeLimit(static_cast<int>(std::min<uint32_t>(request.Value, 1000u)));
            break;
        case CVoteMessage::kGameType:
            ChangeGameType(request.GameType);
            break;
        case CVoteMessage::kKick:
            m_hosting.KickPlayer(request.Target);
            break;
        case CVoteMessage::kBan:
            m_hosting.BanPlayer(request.Target);
            break;
        default:
            break;
    }
}

int CMatchRequests::ChangeMap(const char* mapName, int season) {
    CMatchAgent* agent = m_state.MatchAgent();
    if (!agent)
        return 0;
    if (m_state.gameStarted)
        m_game.LeaveMatch(0, 1);
    if (CMatchAgent* still = m_state.MatchAgent())
        still->PostMessagePair(mapName, season);
    return 1;
}

int CMatchRequests::SetTimeLimit(int minutes) {
    CMatchAgent* agent = m_state.MatchAgent();
    if (!agent)
        return 0;
    // For example, -5 is sent as 0 and 1500 as 1000.
    agent->PostMessageSub17(static_cast<uint32_t>(std::clamp(minutes, 0, 1000)));
    return 1;
}

int CMatchRequests::ChangeGameType(int gameType) {
    CMatchAgent* agent = m_state.MatchAgent();
    if (!agent)
        return 0;
    if (m_state.gameStarted)
        m_game.LeaveMatch(0, 1);
    if (CMatchAgent* still = m_state.MatchAgent())
        still->PostMessageSub12(static_cast<uint32_t>(gameType));
    return 1;
}

int CMatchRequests::CallVote(const CVoteMessage& request) {
    CMatchAgent* agent = m_state.MatchAgent();
    CPlayerAgent* player = RequestingPlayer(m_state);
    // Refused when Allow Voting is 0, a vote is already running, or there is no local player to
    // send the request.
    if (!agent || agent->GetValue(kParamAllowVoting) == 0 || agent->IsVoteRunning() || !player)
        return 0;
    return player->SendVoteRequest(request);
}

int CMatchRequests::CastVote(int yes) {
    CMatchAgent* agent = m_state.MatchAgent();
    CPlayerAgent* player = RequestingPlayer(m_state);
    // A player may vote only once per running vote; HasVoted checks the player's reference.
    if (!agent || !agent->IsVoteRunning() || !player || agent->HasVoted(player->GetRef()))
        return 0;
    return player->SendVote(yes);
}

int CMatchRequests::GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft) {
    CMatchAgent* agent = m_state.MatchAgent();
    return agent ? agent->GetVoteState(needed, yes, no, secondsLeft) : 0;
}

int CMatchRequests::SendChat(const char* text) {
    // A dedicated host has no local player, so its chat is posted by the match agent. A null text
    // is sent as empty.
    if (m_state.runMode == RunModeDedicated) {
        CMatchAgent* agent = m_state.MatchAgent();
        if (!agent)
            return 0;
        agent->PostMessageType9(text ? text : "");
        return 1;
    }
    CPlayerAgent* player = RequestingPlayer(m_state);
    return player ? player->SendChat(text ? text : "") : 0;
}

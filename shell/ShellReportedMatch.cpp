/*
 * Answers the server-list reporting from the match controller, fetched afresh on each call. Every
 * answer therefore follows the controller published at that moment. Without a controller, each
 * query falls back to false, null, an empty string or zero.
 */
#include "shell/ShellReportedMatch.h"

#include "agents/HunterInitData.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/PlayerAgent.h"
#include "shell/ShellContext.h"

bool CShellReportedMatch::IsPublished() const {
    const CHunterEngine* match = GetHunterEngine();
    if (!match)
        return false;
    const int mode = match->GetRunMode();
    const CMatchAgent* agent = match->GetMatchAgent();
    // Published only in host or dedicated run modes, and only while the match agent's publish
    // parameter is nonzero.
    return (mode == RunModeHost || mode == RunModeDedicated) && agent &&
           agent->GetValue(kParamPublishInListwell) != 0;
}

bool CShellReportedMatch::IsGameStarted() const {
    const CHunterEngine* match = GetHunterEngine();
    return match && match->IsGameStarted();
}

const CMatchResource* CShellReportedMatch::GetMatchResource() const {
    const CHunterEngine* match = GetHunterEngine();
    const CMatchAgent* agent = match ? match->GetMatchAgent() : nullptr;
    return agent ? &agent->GetParameters() : nullptr;
}

std::string CShellReportedMatch::GetVersion() const {
    const CHunterEngine* match = GetHunterEngine();
    return match ? match->GetVersion() : std::string();
}

CDatabase* CShellReportedMatch::GetDatabase() const {
    const CHunterEngine* match = GetHunterEngine();
    return match ? match->GetDatabase() : nullptr;
}

int CShellReportedMatch::GetPlayerCount() const {
    const CHunterEngine* match = GetHunterEngine();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    return peer ? peer->GetPlayerCount() : 0;
}

bool CShellReportedMatch::GetPlayer(int n, ReportedPlayer* out) const {
    const CHunterEngine* match = GetHunterEngine();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    if (!peer || !out || n < 0)
        return false;
    // n counts down over player agents only: other agents are skipped without using up n. So n = 1
    // skips the first player agent and fills out from the second.
    for (const auto& [ref, agent] : peer->GetAgents()) {
        auto* player = dynamic_cast<CPlayerAgent*>(agent.get());
        if (!player || n-- > 0)
            continue;
        *out = ReportedPlayer();
        out->name = player->GetName();
        // Negative scores and pings are reported as 0.
        out->score = player->GetScore().TotalScore > 0.0f ? player->GetScore().TotalScore : 0.0f;
        out->pingMs = player->GetPing() > 0 ? player->GetPing() : 0;
        // hasHunter is set only when the hunter agent is found and its init data is hunter init
        // data; skillSum then adds every skill.
        if (const CAgent* hunter = peer->FindAgent(player->GetHunterAgent())) {
            if (const auto* data = dynamic_cast<const CHunterInitData*>(hunter->GetInitData())) {
                out->hasHunter = true;
                for (float skill : data->Skills.skills) out->skillSum += skill;
            }
        }
        return true;
    }
    // An n at or beyond the number of player agents answers false.
    return false;
}

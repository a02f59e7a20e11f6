// The match requests that votes and administrators post, the local player's votes
// and chat, the single-player cheats, and what the match does with kills.
#include <algorithm>
#include <cmath>

#include "agents/Agent.h"
#include "agents/HunterView.h"
#include "agents/KillRecord.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "match/RemoteRecordingPeer.h"

namespace {

const char* const kGenderNames[3] = {"Male", "Female", "Fawn"};

// Keeps an out-of-range index inside the table, so count must be at least 1. With the three gender
// names, index 5 gives "Fawn" and -1 gives "Male".
const char* Pick(const char* const* names, int count, int index) {
    return names[std::clamp(index, 0, count - 1)];
}

// Puts the address of a remote player's peer on list and removes the peer; 0 when
// the reference names no remote peer (the deciding peer is never one).
int RemovePlayerOnto(CLocalPeer* localPeer, const CObjectRef& player,
                     std::vector<std::string>& list) {
    // The deciding peer's id is never looked up, so it can never be kicked or banned.
    CRemotePeer* peer = localPeer && player.id != kDecidingPeerId
                            ? localPeer->FindRemotePeer(player.id)
                            : nullptr;
    if (!peer)
        return 0;
    // The address is read before the peer is removed, because removing the peer ends its lifetime.
    // A null address is stored as an empty entry, so the list still grows by one.
    const char* address = peer->GetAddress();
    list.emplace_back(address ? address : "");
    return localPeer->RemoveRemotePeer(player.id);
}

}  // namespace

// ---- requests

void CHunterEngine::SetPendingRequest(const CVoteMessage& request) {
    m_pendingRequest = request;
}

void CHunterEngine::DispatchPendingRequest() {
    // The request is copied and its type cleared before the switch. This way each posted request
    // runs only once. If a handler posts a new request while it runs, the switch still acts on the
    // old one.
    const CVoteMessage request = m_pendingRequest;
    if (request.Type == kNoRequest)
        return;
    m_pendingRequest.Type = kNoRequest;
    switch (request.Type) {
        case CVoteMessage::kFinish:
            LeaveMatch(0, 0);
            break;
        case CVoteMessage::kChangeMap:
            ChangeMap(request.MapName.c_str(), request.MapByte);
            break;
        case CVoteMessage::kTimeLimit:
            // The unsigned minimum caps the value before the int cast, so a huge Value cannot turn
            // negative. For example, 5000 becomes 1000.
            SetTimeLimit(static_cast<int>(std::min<uint32_t>(request.Value, 1000u)));
            break;
        case CVoteMessage::kGameType:
            ChangeGameType(request.GameType);
            break;
        case CVoteMessage::kKick:
            KickPlayer(request.Target);
            break;
        case CVoteMessage::kBan:
            BanPlayer(request.Target);
            break;
        default:
            break;
    }
}

int CHunterEngine::ChangeMap(const char* mapName, int season) {
    CMatchAgent* agent = GetMatchAgent();
    if (!agent)
        return 0;
    // A running game is ended first, with flag 1. The match agent is then looked up again, because
    // LeaveMatch removes the local peer's transient agents. The map and season are only posted if
    // an agent is still there.
    if (m_gameStarted)
        LeaveMatch(0, 1);
    if (CMatchAgent* still = GetMatchAgent())
        still->PostMessagePair(mapName, season);
    return 1;
}

int CHunterEngine::SetTimeLimit(int minutes) {
    CMatchAgent* agent = GetMatchAgent();
    if (!agent)
        return 0;
    // Negative minutes become 0, and anything above 1000 becomes 1000.
    agent->PostMessageSub17(static_cast<uint32_t>(std::clamp(minutes, 0, 1000)));
    return 1;
}

int CHunterEngine::ChangeGameType(int gameType) {
    CMatchAgent* agent = GetMatchAgent();
    if (!agent)
        return 0;
    // Like ChangeMap, the game ends before the new type is posted, and the agent is fetched again
    // afterwards.
    if (m_gameStarted)
        LeaveMatch(0, 1);
    if (CMatchAgent* still = GetMatchAgent())
        still->PostMessageSub12(static_cast<uint32_t>(gameType));
    return 1;
}

int CHunterEngine::KickPlayer(const CObjectRef& player) {
    return RemovePlayerOnto(m_localPeer.get(), player, m_kickedList);
}

int CHunterEngine::BanPlayer(const CObjectRef& player) {
    return RemovePlayerOnto(m_localPeer.get(), player, m_bannedList);
}

// ---- votes and chat

int CHunterEngine::CallVote(const CVoteMessage& request) {
    CMatchAgent* agent = GetMatchAgent();
    auto* player =
        m_localPeer ? dynamic_cast<CPlayerAgent*>(m_localPeer->GetLocalPlayer()) : nullptr;
    // A vote can only be called when the match allows voting, no vote is already running, and the
    // local player is a player agent.
    if (!agent || agent->GetValue(kParamAllowVoting) == 0 || agent->IsVoteRunning() || !player)
        return 0;
    return player->SendVoteRequest(request);
}

int CHunterEngine::CastVote(int yes) {
    CMatchAgent* agent = GetMatchAgent();
    auto* player =
        m_localPeer ? dynamic_cast<CPlayerAgent*>(m_localPeer->GetLocalPlayer()) : nullptr;
    // Each player gets one vote per running vote; HasVoted refuses a second vote from the same
    // reference.
    if (!agent || !agent->IsVoteRunning() || !player || agent->HasVoted(player->GetRef()))
        return 0;
    return player->SendVote(yes);
}

int CHunterEngine::GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft) {
    CMatchAgent* agent = GetMatchAgent();
    return agent ? agent->GetVoteState(needed, yes, no, secondsLeft) : 0;
}

int CHunterEngine::SendChat(const char* text) {
    // A dedicated server has no local player, so its chat goes through the match agent. In both
    // paths a null text is sent as an empty string.
    if (m_runMode == RunModeDedicated) {
        CMatchAgent* agent = GetMatchAgent();
        if (!agent)
            return 0;
        agent->PostMessageType9(text ? text : "");
        return 1;
    }
    auto* player =
        m_localPeer ? dynamic_cast<CPlayerAgent*>(m_localPeer->GetLocalPlayer()) : nullptr;
    return player ? player->SendChat(text ? text : "") : 0;
}

// ---- cheats

int CHunterEngine::EnableCheat(int n) {
    // Only indices 0 and 1 are accepted, only in single-player, and only while a game runs.
    // m_cheatUsed stays set until ClearCheats, which LeaveMatch calls.
    if (m_runMode != RunModeSinglePlayer || !m_gameStarted || n < 0 || n > 1)
        return 0;
    m_cheatUsed = 1;
    m_cheats[n] = 1;
    return 1;
}

void CHunterEngine::ClearCheats() {
    m_cheatUsed = 0;
    m_cheats[0] = m_cheats[1] = 0;
}

int CHunterEngine::IsCheatEnabled(int n) const {
    // Any index outside 0–1 reads as disabled instead of reading past the array.
    return n >= 0 && n < 2 ? m_cheats[n] : 0;
}

// ---- kills

void CHunterEngine::OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {
    // A male animal taken: with "First_Trophy" the next Update ends the game.
    if (trophy.gender == 0)
        m_localEvent = 1;
    // A recording counts the trophies in its summary.
    if (CRemoteRecordingPeer* recording = FindRecordingPeer())
        recording->OnLocalAgentEvent(hunter, trophy);
}

void CHunterEngine::ReportAnimalKilled(CAgent* animal, const CKillRecord& record) {
    // The shooter is found from its reference. A shooter that is missing or is not a hunter view
    // gets no shot report, and the log line then says so.
    CAgent* shooter = m_localPeer ? m_localPeer->FindAgent(record.shooter) : nullptr;
    auto* hunter = dynamic_cast<CHunterView*>(shooter);
    if (hunter && animal)
        hunter->ReportShot(animal->GetRef());
    const auto* globals =
        m_database
            ? static_cast<const CGlobalsResource*>(m_database->GetFirstOfKind(kProfileGlobals))
            : nullptr;
    CLog* log = GetGameLog();
    // Nothing is logged unless the globals resource is present and turns on shot logging.
    if (!log || !globals || !globals->GetTweak(CGlobalsResource::kLogWeaponShotInfo))
        return;
    const char* gender = Pick(kGenderNames, 3, record.gender);
    const char* name = animal ? animal->GetName() : "";
    const char* zone = Pick(CKillRecord::kZoneNames, CKillRecord::kZoneCount, record.killZone);
    if (!hunter) {
        log->Debug("*** ANIMAL KILLED: %s %s, killzone = %s (no hunter info)", gender, name, zone);
        return;
    }
    // The distance is rounded to whole metres, so 152.6 is logged as 153. A non-finite distance is
    // logged as 0.
    log->Debug("*** ANIMAL KILLED: %s %s, killzone = %s, by \"%s\" using %s at %dm%s", gender, name,
               zone, hunter->GetPlayerName(), hunter->GetItemName(record.weaponItemId),
               std::isfinite(record.distance) ? static_cast<int>(std::lround(record.distance)) : 0,
               record.cleanShot ? " (clean shot)" : "");
}

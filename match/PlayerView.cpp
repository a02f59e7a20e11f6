/*
 * Answers questions about the match by forwarding them to the CHunterEngine in m_match and to its
 * local peer. Each answer falls back to a neutral value (null, zero, false, -1 or empty) when
 * there is no engine or peer. In playback the shown hunter is the recording's followed player
 * rather than a local agent.
 */
#include "match/PlayerView.h"

#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "agents/HunterAgent.h"
#include "agents/MovableAgent.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchRecords.h"
#include "match/PlayerAgent.h"
#include "world/PlayableLevel.h"

namespace {

CLocalPeer* ViewPeer(const CHunterEngine* match) {
    return match ? match->GetLocalPeer() : nullptr;
}

}  // namespace

// ---- the match

bool CPlayerView::IsMatchRunning() const {
    // The match counts as running only when the engine has a local peer, not just when an engine
    // is set.
    return ViewPeer(m_match) != nullptr;
}

int CPlayerView::GetRunMode() const {
    return m_match ? m_match->GetRunMode() : RunModeNone;
}

bool CPlayerView::IsGameStarted() const {
    return m_match && m_match->IsGameStarted() != 0;
}

const CMatchAgent* CPlayerView::GetMatchAgent() const {
    return m_match ? m_match->GetMatchAgent() : nullptr;
}

bool CPlayerView::GetWind(vec3* direction, float* strength) const {
    CMatchAgent* agent = m_match ? m_match->GetMatchAgent() : nullptr;
    // On false, direction and strength are left untouched.
    if (agent == nullptr)
        return false;
    *direction = agent->GetWindDirection();
    *strength = agent->GetWindValueB();
    return true;
}

int CPlayerView::GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft) const {
    return m_match ? m_match->GetCurrentVote(needed, yes, no, secondsLeft) : 0;
}

const CLevelResource* CPlayerView::GetWorld() const {
    return m_match ? m_match->GetWorld() : nullptr;
}

const CPlayableLevel* CPlayerView::GetPlayableLevel() const {
    const CLevelResource* world = GetWorld();
    return world ? CPlayableLevel::Of(*world) : nullptr;
}

CDatabase* CPlayerView::GetDatabase() const {
    return m_match ? m_match->GetDatabase() : nullptr;
}

float CPlayerView::GetFrameTime() const {
    return m_match ? m_match->GetFrameTime() : 0.0f;
}

double CPlayerView::GetGameTime() const {
    return m_match ? m_match->GetGameTime() : 0.0;
}

// ---- the recording and the playback

bool CPlayerView::IsRecording() const {
    return m_match && m_match->IsRecording() != 0;
}

std::string CPlayerView::GetRecordingFileName() const {
    return m_match ? m_match->GetRecordingFileName() : std::string();
}

float CPlayerView::GetPlaybackTime() const {
    return m_match ? m_match->GetPlaybackTime() : -1.0f;
}

const RecordingHeader& CPlayerView::GetRecordingHeader() const {
    // The static empty header lets a reference be returned even without an engine.
    static const RecordingHeader kNoRecording;
    return m_match ? m_match->GetRecordingHeader() : kNoRecording;
}

int CPlayerView::ReadRecordingInfo(const char* fileName, RecordingHeader* header) const {
    return m_match ? m_match->ReadRecordingInfo(fileName, header) : 0;
}

// ---- the local player

const CHunterAgent* CPlayerView::GetHunter() const {
    return m_match ? m_match->GetLocalHunterAgent() : nullptr;
}

const CHunterAgent* CPlayerView::GetShownHunter() const {
    CLocalPeer* peer = ViewPeer(m_match);
    if (peer == nullptr)
        return nullptr;
    // Outside playback the local hunter is shown; in playback the followed player's agent is used
    // only if it is a hunter at depth 2.
    if (m_match->GetRunMode() != RunModePlayback)
        return m_match->GetLocalHunterAgent();
    const CAgent* agent = peer->FindAgent(m_match->GetRecordingHeader().followedPlayer);
    return agent && agent->GetType(2) == kAgentHunter ? dynamic_cast<const CHunterAgent*>(agent)
                                                      : nullptr;
}

const CMovableAgent* CPlayerView::GetSpectator() const {
    return m_match ? m_match->GetLocalSpectatorAgent() : nullptr;
}

bool CPlayerView::HasHunterOrSpectator() const {
    const CLocalPeer* peer = ViewPeer(m_match);
    return peer && (peer->GetLocalHunter() || peer->GetLocalSpectator());
}

bool CPlayerView::HasViewer() const {
    if (m_match == nullptr)
        return false;
    const int mode = m_match->GetRunMode();
    // Playback and wildlife always have a viewer; other modes need a local hunter.
    if (mode == RunModePlayback || mode == RunModeWildlife)
        return true;
    const CLocalPeer* peer = ViewPeer(m_match);
    return peer && peer->GetLocalHunter();
}

bool CPlayerView::IsLocalAgent(const CObjectRef& ref) const {
    const CLocalPeer* peer = ViewPeer(m_match);
    if (peer == nullptr)
        return false;
    // The reference is compared with the local player, hunter and spectator, skipping any that are
    // null.
    for (const CAgent* own :
         {peer->GetLocalPlayer(), peer->GetLocalHunter(), peer->GetLocalSpectator()})
        if (own && own->GetRef() == ref)
            return true;
    return false;
}

int CPlayerView::GetPing() const {
    const CLocalPeer* peer = ViewPeer(m_match);
    return peer ? peer->GetPing() : 0;
}

// ---- the other agents

const CAgent* CPlayerView::FindAgent(const CObjectRef& ref) const {
    const CLocalPeer* peer = ViewPeer(m_match);
    return peer ? peer->FindAgent(ref) : nullptr;
}

std::string CPlayerView::NameForLog(const CObjectRef& ref) const {
    const CAgent* agent = FindAgent(ref);
    // An unknown reference such as 42 gives "<42>"; a hunter is named by its player's name, in
    // quotes.
    if (agent == nullptr)
        return "<" + std::to_string(ref.id) + ">";
    const auto* hunter = dynamic_cast<const CHunterView*>(agent);
    const char* name = hunter ? hunter->GetPlayerName() : agent->GetName();
    return std::string("\"") + (name ? name : "") + "\"";
}

std::vector<const CPlayerAgent*> CPlayerView::GetPlayers() const {
    std::vector<const CPlayerAgent*> players;
    if (const CLocalPeer* peer = ViewPeer(m_match))
        for (const auto& [ref, agent] : peer->GetAgents())
            if (agent && agent->GetType(-1) == kAgentPlayer)
                players.push_back(static_cast<const CPlayerAgent*>(agent.get()));
    return players;
}

int CPlayerView::GetPlayerCount() const {
    const CLocalPeer* peer = ViewPeer(m_match);
    return peer ? peer->GetPlayerCount() : 0;
}

const CHunterAgent* CPlayerView::GetHunterOf(const CObjectRef& player) const {
    CLocalPeer* peer = ViewPeer(m_match);
    CAgent* agent = peer ? peer->FindAgent(player) : nullptr;
    // A reference that is not a player gives null.
    if (agent == nullptr || agent->GetType(-1) != kAgentPlayer)
        return nullptr;
    // The player keeps the reference of his hunter once found.
    const CObjectRef hunter = static_cast<CPlayerAgent*>(agent)->GetHunterAgent();
    // An invalid reference, or an agent that is not a hunter, gives null here.
    return dynamic_cast<const CHunterAgent*>(peer->FindAgent(hunter));
}

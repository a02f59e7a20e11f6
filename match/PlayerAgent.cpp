/*
 * Runs one match participant. Init checks the creation data and the name, gives the agent its
 * status and tells the listener. On the local copy, Update measures the delay, and on the
 * authority it also derives the score from the player's hunter and posts a score event when that
 * changes. Remote copies take the delay from the received status. HandleMessages dispatches the
 * received records: chat goes to the listener, votes go to the match agent on the authority, and
 * scores go to non-authority copies.
 */
#include "match/PlayerAgent.h"

#include <bit>
#include <cmath>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterView.h"
#include "common/NameUtils.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"

namespace {

// Equal in every one of the record's 16 bytes.
bool SameBytes(const PlayerScore& a, const PlayerScore& b) {
    // The floats are compared by bit pattern, so 0.0 and -0.0 count as different and a NaN equals
    // itself.
    return a.Out == b.Out && a.Taken == b.Taken &&
           std::bit_cast<uint32_t>(a.TotalScore) == std::bit_cast<uint32_t>(b.TotalScore) &&
           std::bit_cast<uint32_t>(a.BestScore) == std::bit_cast<uint32_t>(b.BestScore);
}

}  // namespace

CPlayerAgent::CPlayerAgent(CLocalPeer* peer) : CAgent(peer) {}

CPlayerAgent::~CPlayerAgent() {
    // The listener hears of a departure only when creation data exists and the name is non-empty.
    CPlayerAgent::Done();
}

int CPlayerAgent::Init(const CSerializable* initData, int isLocal) {
    const auto* data = dynamic_cast<const CPlayerInitData*>(initData);
    if (!data || !CAgent::Init(initData, isLocal)) {
        LogGameError("*** Error while calling \"CAgent::Init\"!!!");
        return 0;
    }
    // The check runs on a copy; a zero result rejects the player, and the base Init done just
    // before is undone.
    std::string checked = data->Name;
    if (SanitizeNameString(checked) == 0) {
        LogGameError("*** Invalid player name!");
        CAgent::Done();
        return 0;
    }
    SetOwnStatus(std::make_unique<CPlayerStatus>());
    // Creation data that carries a score, as FillInitData writes it, restores that score and flags
    // it to be sent again.
    if (data->HasScore) {
        m_score = data->Score;
        m_scoreChanged = 1;
    }
    if (CMatchEventListener* listener = GetMatchEventListener())
        listener->OnPlayerJoined(GetName());
    return 1;
}

void CPlayerAgent::Done() {
    const char* name = GetName();
    if (GetInitData() && name[0] != '\0')
        if (CMatchEventListener* listener = GetMatchEventListener())
            listener->OnPlayerLeft(name);
    CAgent::Done();
}

const char* CPlayerAgent::GetName() const {
    const auto* data = dynamic_cast<const CPlayerInitData*>(GetInitData());
    // Returns an empty string rather than null, so callers such as Done may read name[0].
    return data ? data->Name.c_str() : "";
}

CSerializable* CPlayerAgent::FillInitData() {
    if (auto* data = dynamic_cast<CPlayerInitData*>(GetInitData())) {
        // A peer that creates the agent later starts with the current score.
        data->HasScore = true;
        data->Score = m_score;
    }
    return GetInitData();
}

void CPlayerAgent::FillStatus() {
    if (auto* status = dynamic_cast<CPlayerStatus*>(GetStatus()))
        status->Ping = m_ping;
}

void CPlayerAgent::ApplyStatus() {
    if (const auto* status = dynamic_cast<const CPlayerStatus*>(GetStatus()))
        m_ping = status->Ping;
}

void CPlayerAgent::Update() {
    // Remote copies only apply the received status; the score is computed on the authority alone.
    if (!IsLocal()) {
        ApplyStatus();
        return;
    }
    MeasurePing();
    if (GetPeer() && GetPeer()->IsAuthority())
        UpdateScore();
}

// A client measures its connection; elsewhere the delay is one frame of the engine.
void CPlayerAgent::MeasurePing() {
    CLocalPeer* peer = GetPeer();
    if (peer && peer->IsNetworked() && !peer->IsAuthority()) {
        m_ping = peer->GetPing();
        return;
    }
    CEngineInterface* engine = GetEngineInterface();
    const float frame = engine ? engine->GetMeanFrameSeconds() : 0.0f;
    const float rate = frame > 0.0f ? 1.0f / frame : 0.0f;
    // A mean frame of 0.016 s gives a rate of 62.5 and a delay of lround(1000 / 62.5) = 16 ms; no
    // engine or a zero frame gives -1.
    m_ping = rate == 0.0f ? -1 : static_cast<int32_t>(std::lround(1000.0f / rate));
}

CObjectRef CPlayerAgent::GetHunterAgent() {
    CLocalPeer* peer = GetPeer();
    if (!peer)
        return CObjectRef();
    // The cached reference is reused while its agent still exists; otherwise the peer is searched
    // and the first hunter found is kept.
    if (m_hunterRef.IsValid() && peer->FindAgent(m_hunterRef))
        return m_hunterRef;
    const std::vector<CObjectRef> hunters = peer->FindPlayersHunters(GetRef());
    m_hunterRef = hunters.empty() ? CObjectRef() : hunters.front();
    return m_hunterRef;
}

void CPlayerAgent::UpdateScore() {
    CLocalPeer* peer = GetPeer();
    const CObjectRef ref = GetHunterAgent();
    const auto* hunter = peer ? dynamic_cast<const CHunterView*>(peer->FindAgent(ref)) : nullptr;
    if (hunter) {
        PlayerScore score;
        // An infraction leaves only Out set. Otherwise Taken counts every trophy, but total and
        // best use only gender-0 trophies.
        if (hunter->GetInfraction() != 0) {
            score.Out = 1;
        } else {
            score.Taken = static_cast<int32_t>(hunter->GetTrophyList().size());
            for (const TrophyRecord& t : hunter->GetTrophyList()) {
                if (t.gender != 0)
                    continue;
                // A TotalScore of -1 marks that no trophy has been scored yet: the first one
                // replaces it and later ones add, so scores 10 and 15 give 25.
                score.TotalScore = score.TotalScore == -1.0f ? t.score : score.TotalScore + t.score;
                if (t.score > score.BestScore)
                    score.BestScore = t.score;
            }
        }
        if (!SameBytes(score, m_score)) {
            m_score = score;
            m_scoreChanged = 1;
        }
    }
    // Without a hunter the score stays as it is, but a change flagged by Init or ResetOnGameStart
    // is still posted.
    if (!m_scoreChanged)
        return;
    auto record = std::make_unique<CAgentEventRecord>();
    record->SenderId = SenderId();
    record->Kind = CAgentEventRecord::kScore;
    record->Out = m_score.Out;
    record->Taken = m_score.Taken;
    record->TotalScore = m_score.TotalScore;
    record->BestScore = m_score.BestScore;
    PostEvent(std::move(record));
    m_scoreChanged = 0;
}

void CPlayerAgent::ResetOnGameStart() {
    m_score = PlayerScore();
    m_scoreChanged = 1;
}

void CPlayerAgent::HandleMessages() {
    CLocalPeer* peer = GetPeer();
    const bool authority = peer && peer->IsAuthority();
    auto* match = peer ? dynamic_cast<CMatchAgent*>(peer->GetMatchAgent()) : nullptr;
    for (int i = 0; i < GetEventCount(); ++i) {
        const auto* r = dynamic_cast<const CAgentEventRecord*>(GetEvent(i));
        if (!r)
            continue;
        switch (r->Kind) {
            case CAgentEventRecord::kChat:
                if (CMatchEventListener* listener = GetMatchEventListener())
                    listener->OnChatLine(GetName(), r->Text.c_str());
                break;
            case CAgentEventRecord::kVoteRequest:
                if (authority && match)
                    match->StartVote(GetRef(), r->Vote);
                break;
            case CAgentEventRecord::kVote:
                if (authority && match)
                    match->CastVote(GetRef(), r->VoteValue);
                break;
            case CAgentEventRecord::kScore:
                // The authority computes the score itself, so only other copies take it from the
                // event.
                if (!authority)
                    m_score = {r->Out, r->Taken, r->TotalScore, r->BestScore};
                break;
            default:
                break;
        }
    }
}

int32_t CPlayerAgent::SenderId() const {
    // Uses the peer's id, or the agent's own reference id when there is no peer.
    return GetPeer() ? GetPeer()->GetId() : GetRef().id;
}

int CPlayerAgent::SendChat(const char* text) {
    // Null text is sent as an empty line; 0 comes back only when no record could be made.
    std::unique_ptr<CAgentEventRecord> chat =
        CAgentEventRecord::MakeChat(SenderId(), text ? text : "");
    if (!chat)
        return 0;
    PostEvent(std::move(chat));
    return 1;
}

int CPlayerAgent::SendVoteRequest(const CVoteMessage& request) {
    // A request may become several records, and all of them are queued.
    for (auto& record : CAgentEventRecord::MakeVoteRequest(SenderId(), request))
        PostEvent(std::move(record));
    return 1;
}

int CPlayerAgent::SendVote(int yes) {
    PostEvent(CAgentEventRecord::MakeVote(SenderId(), yes ? 1 : 0));
    return 1;
}

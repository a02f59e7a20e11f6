/*
 * Keeps the match's settings, clock, weather and votes in one agent, and carries every change to
 * them as CMatchMessage events. The settings are the agent's init data, which must be a
 * CMatchResource; GetParameters falls back to an empty member when it is absent. The local copy
 * (host or single player) posts settings, game start, the clock, votes, results and the next seed,
 * and copies of the agent apply them in HandleMessage. Each frame Update shows the message of the
 * day once, applies status on copies, runs UpdateGame while a game runs and times out a host's
 * vote. UpdateGame sets the wind, steps thunder and rainbow, advances the clock and then checks
 * for the end of the day.
 */
#include "match/MatchAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentStatus.h"
#include "agents/HunterView.h"
#include "common/ExactCast.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/MatchMessage.h"
#include "match/MatchResults.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

namespace {

// RunModeNone when there is no context match, so every mode test below fails for an agent without
// a match.
int CurrentRunMode() {
    CHunterEngine* match = GetContextMatch();
    return match ? match->GetRunMode() : RunModeNone;
}

// Host and dedicated server are the two modes that decide votes, update server info, pick random
// levels and end a game at its time limit.
bool IsHostMode(int mode) {
    return mode == RunModeHost || mode == RunModeDedicated;
}

// Game time, not the match clock: vote timeouts and clock smoothing are measured against it. It is
// 0 without a match.
double Now() {
    CHunterEngine* match = GetContextMatch();
    return match ? match->GetGameTime() : 0.0;
}

// Only the type is set here; Post fills in the sender id.
CMatchMessage Message(int type) {
    CMatchMessage m;
    m.Type = type;
    return m;
}

}  // namespace

CMatchAgent::CMatchAgent(CLocalPeer* peer) : CAgent(peer) {}

// In a destructor a virtual call reaches no subclass, so this runs this class's Done, which ends
// the base agent and clears the weather.
CMatchAgent::~CMatchAgent() {
    CMatchAgent::Done();
}

// The type test comes first, so the base Init never runs for init data that is not a
// CMatchResource.
int CMatchAgent::Init(const CSerializable* initData, int isLocal) {
    if (!dynamic_cast<const CMatchResource*>(initData) || !CAgent::Init(initData, isLocal)) {
        LogGameError("*** Error while calling \"CAgent::Init\"!!!");
        return 0;
    }
    SetOwnStatus(std::make_unique<CMatchStatus>());
    // This must come after CAgent::Init: GetParameters reads the init data, and before it is set
    // the weather would be seeded from the empty fallback.
    ResetWeather();
    m_voteRunning = 0;
    return 1;
}

void CMatchAgent::Done() {
    CAgent::Done();
    m_weather.Clear();
}

// Callers always get a reference; without a CMatchResource as init data, reads and writes go to
// m_noParameters.
CMatchResource& CMatchAgent::GetParameters() {
    auto* params = ExactOrDynamicCast<CMatchResource>(GetInitData());
    return params ? *params : m_noParameters;
}

const CMatchResource& CMatchAgent::GetParameters() const {
    // The non-const overload changes nothing, so casting const away here only picks the overload.
    return const_cast<CMatchAgent*>(this)->GetParameters();
}

uint32_t CMatchAgent::GetValue(int parameter) const {
    return GetParameters().parameters.Value(parameter);
}

const std::string& CMatchAgent::GetText(int parameter) const {
    return GetParameters().parameters.Text(parameter);
}

// The match clock is the record's float, counted as the wire carries it: it runs
// within one hunting day (a game ends at 18:00), and the animals' and hunters'
// timers follow its exact steps, so every recorded or scripted game plays the same.
double CMatchAgent::GetElapsedSeconds() const {
    return GetParameters().ElapsedSeconds;
}

void CMatchAgent::SetElapsedSeconds(double seconds) {
    // Stored narrowed to float, which is the precision every copy's clock and timers then step
    // with.
    GetParameters().ElapsedSeconds = static_cast<float>(seconds);
}

// The first globals profile in the database, or nullptr without a match or database; thunder and
// rainbow steps are skipped on nullptr.
const CGlobalsResource* CMatchAgent::Globals() const {
    CHunterEngine* match = GetContextMatch();
    CDatabase* database = match ? match->GetDatabase() : nullptr;
    return database
               ? static_cast<const CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals))
               : nullptr;
}

void CMatchAgent::ResetWeather() {
    // Seeded from the parameters' seed and the second random stream; a kSeed message runs this
    // again.
    m_weather.Reset(GetParameters().seed, GetSecondRandom(), Globals());
}

// The peer's id when the agent has a peer; otherwise the id part of the agent's own reference.
int32_t CMatchAgent::SenderId() const {
    return GetPeer() ? GetPeer()->GetId() : GetRef().id;
}

void CMatchAgent::Post(CMatchMessage message) {
    message.SenderId = SenderId();
    PostEvent(std::make_unique<CMatchMessage>(std::move(message)));
}

// ---- the wind and the day

const CWindValues& CMatchAgent::Wind() {
    // Recomputed from the clock and the weather parameter on every call, so the four getters below
    // each call At again.
    return m_weather.At(GetElapsedSeconds(), static_cast<int>(GetValue(kParamWeather)), Globals());
}

float CMatchAgent::GetWindValueC() {
    return Wind().weatherAmount;
}
float CMatchAgent::GetWindValueA() {
    return Wind().windHeading;
}
vec3 CMatchAgent::GetWindDirection() {
    return Wind().windDirection;
}
float CMatchAgent::GetWindValueB() {
    return Wind().windStrength;
}

float CMatchAgent::GetDayFraction() const {
    // t0 is the first hour as seconds after 06:00. With a first hour of 8, a multiplier of 10 and
    // 360 s elapsed, t0 = 7200 and t = 10800. The clamp keeps the result between t0/kDaySeconds
    // and exactly 1.0, which CheckEndOfGame compares against.
    const float t0 = (static_cast<float>(GetValue(kParamFirstDayHour)) - 6.0f) * 3600.0f;
    const float t = static_cast<float>(GetValue(kParamTimeMultiplier)) * GetElapsedSeconds() + t0;
    return std::clamp(t, t0, kDaySeconds) / kDaySeconds;
}

void CMatchAgent::GetTimeOfDay(int* hours, int* minutes, int* seconds) const {
    // s counts seconds after 06:00. With a first hour of 8 and 1800 scaled seconds, s = 9000, so h
    // = 2, m = 150 - 120 = 30, seconds = 9000 - 1800 - 7200 = 0, giving 08:30:00. Any out pointer
    // may be null.
    const double s = static_cast<double>(GetValue(kParamTimeMultiplier)) * GetElapsedSeconds() +
                     (static_cast<double>(GetValue(kParamFirstDayHour)) - 6.0) * 3600.0;
    const double h = std::floor(s / 3600.0);
    const double m = std::floor(s / 60.0) - 60.0 * h;
    if (hours)
        *hours = static_cast<int>(h) + 6;
    if (minutes)
        *minutes = static_cast<int>(m);
    if (seconds)
        *seconds = static_cast<int>(std::floor(s) - 60.0 * m - 3600.0 * h);
}

int CMatchAgent::GetDayPeriod() const {
    // The period is the first index whose limit is above the hour; hours past every limit fall
    // into period 3.
    int hours = 0;
    GetTimeOfDay(&hours, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        if (hours < kDayPeriodLimits[i])
            return i;
    return 3;
}

// ---- status

void CMatchAgent::FillStatus() {
    // This writes only when the status object is a CMatchStatus. The local copy fills it, and
    // copies read it back in ApplyStatus.
    if (auto* status = dynamic_cast<CMatchStatus*>(GetStatus())) {
        status->StartCountdown = m_startCountdown;
        status->RainbowAmount = m_weather.GetRainbowAmount();
    }
}

void CMatchAgent::ApplyStatus() {
    if (auto* status = dynamic_cast<CMatchStatus*>(GetStatus())) {
        m_startCountdown = status->StartCountdown;
        m_weather.SetRainbowAmount(status->RainbowAmount);
    }
}

// ---- the frame

void CMatchAgent::ShowMessageOfTheDay() {
    // The flag is cleared before the checks, so the message is tried once and shown only on host
    // or client when the text is non-empty.
    m_showMotd = 0;
    const int mode = CurrentRunMode();
    const std::string& motd = GetText(kParamMessageOfTheDay);
    if ((mode == RunModeHost || mode == RunModeClient) && !motd.empty())
        if (CMatchEventListener* listener = GetMatchEventListener())
            listener->OnMessageOfTheDay(motd.c_str());
}

void CMatchAgent::Update() {
    if (m_showMotd)
        ShowMessageOfTheDay();
    if (!IsLocal())
        ApplyStatus();
    CHunterEngine* match = GetContextMatch();
    // A game counts as running once the match has started or the peer already holds a level agent.
    const bool gameRuns =
        match && (match->IsGameStarted() || (GetPeer() && GetPeer()->GetLevelAgent()));
    if (gameRuns)
        UpdateGame(match->GetFrameTime());
    // Only the local host times votes out, and a vote that times out ends as failed.
    if (IsLocal() && IsHostMode(CurrentRunMode()) && m_voteRunning &&
        Now() - m_voteStart > static_cast<double>(kVoteSeconds))
        EndVote(0);
}

void CMatchAgent::UpdateGame(float dt) {
    const CGlobalsResource* globals = Globals();
    CHunterEngine* match = GetContextMatch();
    CLevelResource* world = match ? match->GetWorld() : nullptr;
    // The wind is taken once, so the level, the rainbow step and later steps all see the same
    // values this frame.
    const CWindValues wind = Wind();
    if (CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr)
        level->SetWind({1, wind.windHeading, wind.windStrength});
    if (globals && world) {
        // A negative result means no thunder this frame; any other value goes to PlayThunder.
        const float thunder = m_weather.StepThunder(GetElapsedSeconds(), *globals);
        if (CPlayableLevel* level = CPlayableLevel::Of(*world); level && thunder >= 0.0f)
            level->PlayThunder(thunder);
    }
    // Only the local copy steps the rainbow; copies receive its amount through the status.
    if (globals && IsLocal())
        m_weather.StepRainbow(dt, wind.weatherAmount, GetGlobalRandom(), *globals);
    UpdateClock(dt);
    // This runs after UpdateClock, so the end check sees this frame's clock.
    CheckEndOfGame();
}

void CMatchAgent::UpdateClock(float dt) {
    CMatchResource& params = GetParameters();
    params.ElapsedSeconds += dt;
    // The countdown never drops below 0. On the local copy it drops to 0 at once when the hunter
    // count equals the player count.
    m_startCountdown = std::max(0.0f, m_startCountdown - dt);
    CLocalPeer* peer = GetPeer();
    if (IsLocal() && peer && peer->GetHunterCount() == peer->GetPlayerCount())
        m_startCountdown = 0.0f;
    // On copies the host's clock target advances with dt. While a sync is pending, each frame
    // closes the fraction f of the remaining gap, where f is the share of kClockSmoothSeconds
    // since the host clock arrived: at f = 0.25 a 2 s gap shrinks by 0.5 s. At f >= 1 the clock
    // snaps to the target.
    if (!IsLocal()) {
        m_clockTarget += dt;
        if (m_clockSyncPending) {
            const double f = (Now() - m_clockSyncStart) / kClockSmoothSeconds;
            if (f >= 1.0) {
                params.ElapsedSeconds = m_clockTarget;
                m_clockSyncPending = 0;
            } else {
                params.ElapsedSeconds +=
                    (m_clockTarget - params.ElapsedSeconds) * static_cast<float>(f);
            }
        }
    }
    // A networked match never runs past its time limit; a limit of 0 is none.
    const int mode = CurrentRunMode();
    // The limit parameter is in minutes: 30 becomes 1800 s.
    const float limit = static_cast<float>(GetValue(kParamTimeLimit)) * 60.0f;
    if ((IsHostMode(mode) || mode == RunModeClient) && limit > 0.0f)
        params.ElapsedSeconds = std::min(params.ElapsedSeconds, limit);
    // The local copy posts its clock every kClockSyncSeconds. PostMessageType1 sets the timer to
    // 0, so the first frame of a game posts at once.
    if (IsLocal()) {
        m_timeSyncTimer -= dt;
        if (m_timeSyncTimer <= 0.0f) {
            m_timeSyncTimer = kClockSyncSeconds;
            PostClock();
        }
    }
}

void CMatchAgent::PostClock() {
    CMatchMessage clock = Message(CMatchMessage::kClock);
    clock.Clock = GetParameters().ElapsedSeconds;
    Post(std::move(clock));
}

// The host's clock is taken only if one has been heard since the game start reset; otherwise this
// copy keeps its own clock.
void CMatchAgent::TakeHostClock() {
    if (!m_clockHeard)
        return;
    GetParameters().ElapsedSeconds = m_clockTarget;
    m_clockSyncPending = 0;
}

void CMatchAgent::CheckEndOfGame() {
    const int mode = CurrentRunMode();
    const float limit = static_cast<float>(GetValue(kParamTimeLimit)) * 60.0f;
    // The exact comparison holds because GetDayFraction clamps to kDaySeconds / kDaySeconds. Only
    // host modes also end at the time limit; a client's clock is capped at the limit but ends only
    // by the day fraction.
    bool ended = GetDayFraction() == 1.0f;
    if (IsHostMode(mode) && limit != 0.0f && GetElapsedSeconds() >= limit)
        ended = true;
    if (ended)
        if (CHunterEngine* match = GetContextMatch())
            match->SignalEndOfDay();
}

// ---- messages

void CMatchAgent::HandleMessages() {
    // Events are walked by index, and those that are not CMatchMessage are skipped.
    for (int i = 0; i < GetEventCount(); ++i)
        if (const auto* message = dynamic_cast<const CMatchMessage*>(GetEvent(i)))
            HandleMessage(*message);
}

void CMatchAgent::HandleMessage(const CMatchMessage& m) {
    CHunterEngine* match = GetContextMatch();
    CMatchEventListener* listener = GetMatchEventListener();
    switch (m.Type) {
        case CMatchMessage::kParameter:
            HandleParameter(m);
            break;
        case CMatchMessage::kGameStart:
            // On copies a host's game start zeroes the clock and drops any pending or heard host
            // clock, so old syncs cannot pull the new game's clock.
            if (!IsLocal()) {
                SetElapsedSeconds(0.0);
                m_clockSyncPending = 0;
                m_clockHeard = 0;
                // A client's (or a playback's) game starts with its host's.
                if (listener)
                    listener->OnGameStarted();
            }
            break;
        case CMatchMessage::kSeed:
            // Each copy that handles the seed reseeds its weather, so every copy's weather follows
            // the same seed.
            GetParameters().seed = m.Seed;
            ResetWeather();
            break;
        case CMatchMessage::kClock:
            if (!IsLocal()) {
                // The copy does not jump to the host's clock: it records the target and when it
                // arrived, and UpdateClock smooths toward it.
                m_clockTarget = m.Clock;
                m_clockSyncStart = Now();
                m_clockSyncPending = 1;
                m_clockHeard = 1;
            }
            break;
        case CMatchMessage::kLevel:
            // Only a copy whose peer has no level agent yet loads. LoadLevel returns 0 on success;
            // 1 becomes map-not-found and any other value map-not-working.
            if (!IsLocal() && GetPeer() && !GetPeer()->GetLevelAgent() && match) {
                const int result = LoadLevel(m.Text.c_str());
                if (result != 0)
                    match->SetPhase(result == 1 ? ExitReason::kMapNotFound
                                                : ExitReason::kMapNotWorking);
            }
            break;
        case CMatchMessage::kResults:
            if (!IsLocal()) {
                // The game's length in the results is the host's: its clock
                // came just before them.
                TakeHostClock();
                if (listener) {
                    listener->OnMatchResults(m);
                    // The host's results end the game on this copy.
                    listener->OnGameFinished();
                }
                // The results close the game: a recording of it is kept.
                if (match)
                    match->KeepRecordingAtGameEnd();
                // Transient agents are removed after the listener has had the results.
                if (GetPeer())
                    GetPeer()->RemoveTransientAgents();
            }
            break;
        case CMatchMessage::kText:
            if (listener)
                listener->OnServerMessage(m.Text.c_str());
            break;
        default:
            // Every other type goes to the vote handler, which ignores types it does not know.
            HandleVoteMessage(m);
            break;
    }
}

void CMatchAgent::HandleParameter(const CMatchMessage& m) {
    // SubKind chooses between the text and the value slot; on the local host a change also
    // refreshes the server info.
    CMatchParameterBlock& block = GetParameters().parameters;
    if (CMatchMessage::IsTextParameter(m.SubKind))
        block.SetText(m.SubKind, m.Text);
    else
        block.SetValue(m.SubKind, m.Value);
    if (IsLocal() && IsHostMode(CurrentRunMode()))
        if (CHunterEngine* match = GetContextMatch())
            match->UpdateServerInfo();
}

void CMatchAgent::HandleVoteMessage(const CMatchMessage& m) {
    CMatchEventListener* listener = GetMatchEventListener();
    CLocalPeer* peer = GetPeer();
    if (m.Type == CMatchMessage::kVoteStarted) {
        CAgent* caller = peer ? peer->FindAgent(m.Ref) : nullptr;
        // The listener hears of a vote only when the caller is found and is a player agent.
        if (listener && caller && caller->GetType(-1) == kAgentPlayer)
            listener->OnVoteStarted(caller->GetName(), m.VoteRequest);
        // Copies mirror the host's vote state without eligibility lists; only the local copy
        // counts votes, in CastVote.
        if (!IsLocal()) {
            m_voteRunning = 1;
            m_vote = m.VoteRequest;
            m_voteStart = Now();
            m_votesNeeded = m.VotesNeeded;
            m_votesYes = m_votesNo = 0;
            m_voteCaller = m.Ref;
            m_eligibleVoters.clear();
            m_voters.clear();
        }
    } else if (m.Type == CMatchMessage::kVoteCast) {
        // The confirmation goes only to the side whose own local player cast the vote.
        CAgent* own = peer ? peer->GetLocalPlayer() : nullptr;
        if (listener && own && own->GetRef() == m.Ref)
            listener->OnVoteConfirmed();
        if (!IsLocal()) {
            // Copies record the voter and take the host's running totals as they are.
            m_voters.push_back(m.Ref);
            m_votesYes = m.VotesYes;
            m_votesNo = m.VotesNo;
        }
    } else if (m.Type == CMatchMessage::kVoteEnded) {
        if (listener)
            listener->OnVoteEnded(m.VotePassed);
        if (!IsLocal())
            m_voteRunning = 0;
    }
}

// ---- posting

void CMatchAgent::PostMessagePair(const char* name, int season) {
    // Two parameter messages, the location text first and then the season value; a null name is
    // sent as empty text.
    CMatchMessage level = Message(CMatchMessage::kParameter);
    level.SubKind = kParamLocation;
    level.Text = name ? name : "";
    Post(std::move(level));
    CMatchMessage seasonMessage = Message(CMatchMessage::kParameter);
    seasonMessage.SubKind = kParamSeason;
    seasonMessage.Value = static_cast<uint32_t>(season);
    Post(std::move(seasonMessage));
}

void CMatchAgent::PostMessageSub17(uint32_t minutes) {
    CMatchMessage m = Message(CMatchMessage::kParameter);
    m.SubKind = kParamTimeLimit;
    m.Value = minutes;
    Post(std::move(m));
}

void CMatchAgent::PostMessageSub12(uint32_t gameType) {
    CMatchMessage m = Message(CMatchMessage::kParameter);
    m.SubKind = kParamGameType;
    m.Value = gameType;
    Post(std::move(m));
}

void CMatchAgent::PostMessageType4(const char* levelName) {
    CMatchMessage m = Message(CMatchMessage::kLevel);
    m.Text = levelName ? levelName : "";
    Post(std::move(m));
}

void CMatchAgent::PostMessageType9(const char* text) {
    CMatchMessage m = Message(CMatchMessage::kText);
    m.Text = text ? text : "";
    Post(std::move(m));
}

// Refused (0) on copies, once the game has started, for an index outside the parameter range and
// for a text index; 1 when the message is posted.
int CMatchAgent::PostSettingValue(int index, uint32_t value) {
    CHunterEngine* match = GetContextMatch();
    if (!IsLocal() || (match && match->IsGameStarted()) || index < 0 ||
        index >= kMatchParameterCount || CMatchMessage::IsTextParameter(index))
        return 0;
    CMatchMessage m = Message(CMatchMessage::kParameter);
    m.SubKind = index;
    m.Value = value;
    Post(std::move(m));
    return 1;
}

int CMatchAgent::PostSettingText(int index, const char* text) {
    CHunterEngine* match = GetContextMatch();
    // The text setter refuses any index that IsTextParameter rejects, and that test is the only
    // check on the index.
    if (!IsLocal() || (match && match->IsGameStarted()) || !CMatchMessage::IsTextParameter(index))
        return 0;
    CMatchMessage m = Message(CMatchMessage::kParameter);
    m.SubKind = index;
    m.Text = text ? text : "";
    Post(std::move(m));
    return 1;
}

// Starts a game from the local copy: the clock is zeroed, the countdown armed and the clock timer
// set so the next UpdateClock posts at once, and then the start goes out.
void CMatchAgent::PostMessageType1() {
    SetElapsedSeconds(0.0);
    m_startCountdown = kStartCountdown;
    m_timeSyncTimer = 0.0f;
    Post(Message(CMatchMessage::kGameStart));
}

// ---- votes

int CMatchAgent::GetVoteState(int* needed, int* yes, int* no, float* secondsLeft) const {
    // 0 when no vote runs. The seconds left are clamped to between 0 and kVoteSeconds, so a late
    // query reads 0.
    if (!m_voteRunning)
        return 0;
    if (needed)
        *needed = m_votesNeeded;
    if (yes)
        *yes = m_votesYes;
    if (no)
        *no = m_votesNo;
    if (secondsLeft)
        *secondsLeft =
            static_cast<float>(std::clamp(static_cast<double>(kVoteSeconds) - (Now() - m_voteStart),
                                          0.0, static_cast<double>(kVoteSeconds)));
    return 1;
}

int CMatchAgent::HasVoted(const CObjectRef& ref) const {
    return std::find(m_voters.begin(), m_voters.end(), ref) != m_voters.end() ? 1 : 0;
}

int CMatchAgent::StartVote(const CObjectRef& caller, const CVoteMessage& request) {
    CLocalPeer* peer = GetPeer();
    CHunterEngine* match = GetContextMatch();
    // Only the local host with a peer and no vote running may start one.
    if (!IsLocal() || !IsHostMode(CurrentRunMode()) || m_voteRunning || !peer)
        return 0;
    if (request.Type < 0 || request.Type >= CVoteMessage::kTypeCount)
        return 0;
    // A map change needs the named level to exist in the database; a kick or ban needs a valid
    // target that the peer holds.
    if (request.Type == CVoteMessage::kChangeMap &&
        !(match && match->GetDatabase() &&
          FindLevel(*match->GetDatabase(), request.MapName.c_str())))
        return 0;
    if ((request.Type == CVoteMessage::kKick || request.Type == CVoteMessage::kBan) &&
        !(request.Target.IsValid() && peer->FindAgent(request.Target)))
        return 0;
    m_voteRunning = 1;
    m_vote = request;
    // A strict majority of players is needed: 5 players need 3, and 4 players also need 3.
    m_votesNeeded = peer->GetPlayerCount() / 2 + 1;
    m_votesYes = m_votesNo = 0;
    m_voteCaller = caller;
    m_voteStart = Now();
    m_voters.clear();
    m_eligibleVoters.clear();
    // Eligibility is the set of player agents at the vote's start; players who join later cannot
    // vote in it.
    for (const auto& [ref, agent] : peer->GetAgents())
        if (agent->GetType(-1) == kAgentPlayer)
            m_eligibleVoters.push_back(ref);
    CMatchMessage m = Message(CMatchMessage::kVoteStarted);
    m.Ref = caller;
    m.VoteRequest = request;
    m.VotesNeeded = m_votesNeeded;
    Post(std::move(m));
    return 1;
}

int CMatchAgent::CastVote(const CObjectRef& voter, int yes) {
    // Refused on copies, with no vote running, for a repeat voter and for anyone not eligible.
    if (!IsLocal() || !m_voteRunning || HasVoted(voter) ||
        std::find(m_eligibleVoters.begin(), m_eligibleVoters.end(), voter) ==
            m_eligibleVoters.end())
        return 0;
    (yes ? m_votesYes : m_votesNo) += 1;
    m_voters.push_back(voter);
    CMatchMessage m = Message(CMatchMessage::kVoteCast);
    m.VotesYes = m_votesYes;
    m.VotesNo = m_votesNo;
    m.Ref = voter;
    Post(std::move(m));
    // The vote passes when yes reaches the needed count and fails when no reaches it or when every
    // eligible voter has voted. With 4 eligible and 3 needed, a 2–2 split fails on the fourth
    // vote.
    if (m_votesYes == m_votesNeeded)
        EndVote(1);
    else if (m_votesNo == m_votesNeeded)
        EndVote(0);
    else if (m_votesYes + m_votesNo == static_cast<int>(m_eligibleVoters.size()))
        EndVote(0);
    return 1;
}

int CMatchAgent::EndVote(int passed) {
    // Nothing happens without a running vote, so calling this from PostResults with no vote
    // running posts nothing. A passed vote's request goes to the match as pending.
    if (!m_voteRunning)
        return 0;
    m_voteRunning = 0;
    CMatchMessage m = Message(CMatchMessage::kVoteEnded);
    m.VotePassed = passed ? 1 : 0;
    Post(std::move(m));
    if (passed)
        if (CHunterEngine* match = GetContextMatch())
            match->SetPendingRequest(m_vote);
    return 1;
}

// ---- the end of a game

void CMatchAgent::OnGameEnded(int reason, int flag) {
    // Only the local copy posts results; copies get them through a kResults message.
    if (IsLocal())
        PostResults(reason, flag);
}

void CMatchAgent::PostResults(int reason, int flag) {
    if (!IsLocal())
        return;
    // Any running vote ends as failed before the results go out.
    EndVote(0);
    CMatchMessage results = Message(CMatchMessage::kResults);
    if (CLocalPeer* peer = GetPeer()) {
        // Entries come only from hunter-type agents that are also CHunterView, in reference order.
        for (const auto& [ref, agent] : peer->GetAgents()) {
            const auto* hunter = dynamic_cast<const CHunterView*>(agent.get());
            if (agent->GetType(-1) != kAgentHunter || !hunter)
                continue;
            results.Results.push_back(MakeResultEntry(
                ref, hunter->GetPlayerName(), hunter->GetInfraction(), hunter->GetTrophyList()));
        }
    }
    // The wire counts at most 255 entries.
    if (results.Results.size() > 255)
        results.Results.resize(255);
    const int gameType = static_cast<int>(GetValue(kParamGameType));
    // Reason 1 is passed on as 1 and every other reason as 0.
    results.ResultCode = MarkWinners(results.Results, gameType, reason == 1 ? 1 : 0, flag);
    OrderResults(results.Results, gameType);
    // The clock goes first: every copy shows the results with this clock.
    PostClock();
    if (CMatchEventListener* listener = GetMatchEventListener())
        listener->OnMatchResults(results);
    Post(std::move(results));
    CMatchMessage seed = Message(CMatchMessage::kSeed);
    // A new seed for the next game's weather goes out after the results.
    seed.Seed = static_cast<uint32_t>(GetGlobalRandom().Next31());
    Post(std::move(seed));
    // This comes last, so the next level's settings follow the results and the seed.
    PickRandomLevel();
}

void CMatchAgent::PickRandomLevel() {
    CHunterEngine* match = GetContextMatch();
    CDatabase* database = match ? match->GetDatabase() : nullptr;
    // Only a host with a database picks a level, and only when the random-maps parameter is
    // non-zero.
    if (!IsHostMode(CurrentRunMode()) || !database || GetValue(kParamRandomMaps) == 0)
        return;
    const bool officialOnly = GetValue(kParamRandomOnlyOfficialMaps) != 0;
    std::vector<CLevelResource*> levels;
    for (CProfile* p = database->GetFirst(); p; p = database->GetNext()) {
        auto* level = p->GetType() == kProfileLevels ? static_cast<CLevelResource*>(p) : nullptr;
        if (level && !level->GetDontRandomThisMap() && (!officialOnly || level->IsOfficialMap()))
            levels.push_back(level);
    }
    if (levels.empty())
        return;
    CRandom& random = GetGlobalRandom();
    CLevelResource* level =
        levels[static_cast<size_t>(random.NextMod(static_cast<int32_t>(levels.size())))];
    int season = random.NextMod(3);
    // Up to 99 more draws look for a season the level has; if none is found, the last drawn season
    // is posted anyway.
    for (int tries = 1; tries < 100 && !level->HasSeason(season); ++tries)
        season = random.NextMod(3);
    PostMessagePair(level->GetFilePath().c_str(), season);
}

int CMatchAgent::LoadLevel(const char* name) {
    CHunterEngine* match = GetContextMatch();
    CDatabase* database = match ? match->GetDatabase() : nullptr;
    // Returns 1 without a database or name, which HandleMessage turns into map-not-found;
    // otherwise it returns LoadLevelData's result.
    if (!database || !name)
        return 1;
    return LoadLevelData(*database, name, match->GetLoadingListener(), GetGameLog());
}

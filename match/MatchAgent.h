#pragma once
// CMatchAgent (kind 7): the agent that carries the match itself: the match
// parameters record, the hunting day's clock, the wind and weather, the start
// countdown, votes, parameter changes and the results of each game. Its
// authoritative copy runs where the match is decided (the host, or the
// single-player or wildlife machine); every other copy follows its status (start
// countdown, rainbow) and its CMatchMessage records, which every copy handles
// alike. Everything reaches it through CHunterEngine::GetMatchAgent.
//
// The day: the hunting day runs from 6:00 for twelve hours; the match clock
// (ElapsedSeconds of the parameters record) times the Time Multiplier, from the
// First Day Hour, is the time of day. A game ends when the day reaches 18:00, and
// on a host also when the clock reaches the Time Limit (minutes; 0 is none).
//
// Votes (host and dedicated server only): a vote needs half the players (rounded
// down) plus one yes votes, fails on as many no votes, when everyone voted
// without a decision, or after 30 seconds; a passed vote's request goes to the
// match controller, which carries it out in its next Update.
#include <cstdint>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "match/MatchResource.h"
#include "match/MatchWeather.h"

class CGlobalsResource;
class CMatchMessage;

class CMatchAgent : public CAgent {
public:
    static constexpr float kStartCountdown = 30.0f;
    static constexpr float kVoteSeconds = 30.0f;
    static constexpr float kClockSyncSeconds = 10.0f;
    static constexpr float kClockSmoothSeconds = 2.0f;
    static constexpr float kDaySeconds = 43200.0f;  // 6:00 to 18:00
    static constexpr int kDayPeriodLimits[4] = {9, 12, 15, 18};

    explicit CMatchAgent(CLocalPeer* peer);
    ~CMatchAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentMatch, depth); }
    int IsSceneAgent() const override { return 0; }
    // Creation data: a CMatchResource. Makes the status and the weather.
    int Init(const CSerializable* initData, int isLocal) override;
    void Done() override;
    void Update() override;
    void FillStatus() override;
    void HandleMessages() override;
    // A mirroring copy takes the start countdown and the rainbow from its status.
    void ApplyStatus();

    // The parameters record (the creation data, used in place; defaults before
    // Init).
    CMatchResource& GetParameters();
    const CMatchResource& GetParameters() const;
    uint32_t GetValue(int parameter) const;
    const std::string& GetText(int parameter) const;
    // The match clock's seconds (the record's float).
    double GetElapsedSeconds() const;
    void SetElapsedSeconds(double seconds);

    // The wind, recomputed when the clock moved: weather amount (C), heading (A),
    // direction, strength (B).
    float GetWindValueC();
    float GetWindValueA();
    vec3 GetWindDirection();
    float GetWindValueB();

    // The share of the hunting day gone, 0..1 (exactly 1 at 18:00).
    float GetDayFraction() const;
    // The time of day; minutes and seconds may be null.
    void GetTimeOfDay(int* hours, int* minutes, int* seconds) const;
    // 0 before 9:00, 1 before 12:00, 2 before 15:00, 3 after.
    int GetDayPeriod() const;

    // 0 while no vote runs; else the counts and the seconds left (0..30), 1.
    int GetVoteState(int* needed, int* yes, int* no, float* secondsLeft) const;
    int IsVoteRunning() const { return m_voteRunning; }
    const CVoteMessage& GetVote() const { return m_vote; }
    int HasVoted(const CObjectRef& ref) const;

    // ---- messages this agent posts (each one CMatchMessage)
    // Level (parameter 0) and season (parameter 1).
    void PostMessagePair(const char* name, int season);
    void PostMessageSub17(uint32_t minutes);
    void PostMessageSub12(uint32_t gameType);
    void PostMessageType4(const char* levelName);
    void PostMessageType9(const char* text);
    // A parameter change asked for by the match's set-up screens: only on the
    // authoritative copy between games, in the parameter's own form (a text
    // parameter as text, any other as a value); else 0 and nothing is posted.
    int PostSettingValue(int index, uint32_t value);
    int PostSettingText(int index, const char* text);
    // The game starts: the clock goes back to 0 and the start countdown to 30 s.
    void PostMessageType1();

    // ---- votes (authoritative copy of a host or dedicated server)
    int StartVote(const CObjectRef& caller, const CVoteMessage& request);
    int CastVote(const CObjectRef& voter, int yes);
    int EndVote(int passed);

    // The game ended: on the authoritative copy the results are posted and shown,
    // a new seed is posted and the next level may be picked at random.
    // reason 1 is the end of the day or of the time limit; flag set: the game was
    // stopped from outside (a command, the match's end).
    void OnGameEnded(int reason, int flag);
    void PostResults(int reason, int flag);
    // Host and dedicated server with Random Maps: posts a random selectable level
    // (official only when asked) and one of its seasons for the next game.
    void PickRandomLevel();
    // Makes the named level the one loaded: 0 loaded, 1 no such profile, 2 error.
    int LoadLevel(const char* name);

    float GetStartCountdown() const { return m_startCountdown; }
    float GetRainbowAmount() const { return m_weather.GetRainbowAmount(); }
    const CMatchWeather& GetWeather() const { return m_weather; }

private:
    void ResetWeather();
    int32_t SenderId() const;
    void Post(CMatchMessage message);
    void ShowMessageOfTheDay();
    void UpdateGame(float dt);
    void UpdateClock(float dt);
    // Posts the clock message with the match clock (authoritative copy).
    void PostClock();
    // A mirroring copy takes the clock its host sent last, as far as it has run
    // since, at once (no smoothing): the results show the host's game length.
    void TakeHostClock();
    void CheckEndOfGame();
    void HandleMessage(const CMatchMessage& message);
    void HandleParameter(const CMatchMessage& message);
    void HandleVoteMessage(const CMatchMessage& message);
    const CGlobalsResource* Globals() const;
    const CWindValues& Wind();

    // What the parameters read as before Init and after Done.
    CMatchResource m_noParameters;
    int32_t m_showMotd = 1;
    CMatchWeather m_weather;
    float m_timeSyncTimer = 0.0f;
    float m_clockTarget = 0.0f;
    double m_clockSyncStart = 0.0;
    int32_t m_clockSyncPending = 0;
    // A clock message came since the game started (mirroring copy).
    int32_t m_clockHeard = 0;
    int32_t m_voteRunning = 0;
    CVoteMessage m_vote;
    double m_voteStart = 0.0;
    int32_t m_votesNeeded = 0;
    int32_t m_votesYes = 0;
    int32_t m_votesNo = 0;
    CObjectRef m_voteCaller;
    std::vector<CObjectRef> m_eligibleVoters;
    std::vector<CObjectRef> m_voters;
    float m_startCountdown = 0.0f;
};

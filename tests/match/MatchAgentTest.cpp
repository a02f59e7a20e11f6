// The match agent's day, clock and wind, its votes, the results of a game, and the
// player and spectator agents, on the real controller where they need a match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "agents/FPSBody.h"
#include "match/MatchResults.h"
#include "match/SpectatorAgent.h"
#include "support/MatchFixture.h"

namespace {

// A match agent of its own with these day settings, at this clock.
std::unique_ptr<CMatchAgent> DayAgent(uint32_t firstHour, uint32_t multiplier, float elapsed) {
    CMatchResource record;
    record.parameters.SetValue(kParamFirstDayHour, firstHour);
    record.parameters.SetValue(kParamTimeMultiplier, multiplier);
    auto agent = std::make_unique<CMatchAgent>(nullptr);
    EXPECT_EQ(agent->Init(&record, 1), 1);
    agent->GetParameters().ElapsedSeconds = elapsed;
    return agent;
}

TEST(MatchAgentDay, TheClockGivesTheTimeTheFractionAndThePeriod) {
    struct Case {
        uint32_t hour, multiplier;
        float elapsed;
        int h, m, s;
        float fraction;
        int period;
    };
    const Case cases[] = {
        {6, 1, 3600.0f, 7, 0, 0, 1.0f / 12.0f, 0},
        {6, 1, 21600.0f, 12, 0, 0, 0.5f, 2},
        {6, 1, 43200.0f, 18, 0, 0, 1.0f, 3},
        {6, 1, 50000.0f, 19, 53, 20, 1.0f, 3},  // the fraction holds at the day's end
        {6, 10, 1234.5f, 9, 25, 45, 12345.0f / 43200.0f, 1},
        {8, 1, 0.0f, 8, 0, 0, 2.0f / 12.0f, 0},
        {8, 1, 3599.0f, 8, 59, 59, (7200.0f + 3599.0f) / 43200.0f, 0},
        {17, 25, 144.0f, 18, 0, 0, 1.0f, 3},
        {14, 1, 0.0f, 14, 0, 0, 8.0f / 12.0f, 2},
        {15, 1, 0.0f, 15, 0, 0, 9.0f / 12.0f, 3},
    };
    for (const Case& c : cases) {
        auto agent = DayAgent(c.hour, c.multiplier, c.elapsed);
        int h = -1, m = -1, s = -1;
        agent->GetTimeOfDay(&h, &m, &s);
        EXPECT_EQ(h, c.h) << c.hour << " " << c.elapsed;
        EXPECT_EQ(m, c.m) << c.hour << " " << c.elapsed;
        EXPECT_EQ(s, c.s) << c.hour << " " << c.elapsed;
        EXPECT_FLOAT_EQ(agent->GetDayFraction(), c.fraction) << c.hour << " " << c.elapsed;
        EXPECT_EQ(agent->GetDayPeriod(), c.period) << c.hour << " " << c.elapsed;
    }
    auto agent = DayAgent(6, 1, 43200.0f);
    EXPECT_EQ(agent->GetDayFraction(), 1.0f);  // exactly: the match's end test
    int hours = 0;
    agent->GetTimeOfDay(&hours, nullptr, nullptr);  // minutes and seconds may be left out
    EXPECT_EQ(hours, 18);
}

TEST(MatchAgentDay, TheWindIsComputedOncePerClock) {
    auto agent = DayAgent(6, 10, 100.0f);
    const float heading = agent->GetWindValueA();
    EXPECT_EQ(agent->GetWeather().GetWindTime(), 100.0f);
    EXPECT_EQ(agent->GetWindValueA(), heading);
    EXPECT_GE(heading, 0.0f);
    EXPECT_LE(heading, 360.0f);
    const vec3 direction = agent->GetWindDirection();
    EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y +
                          direction.z * direction.z),
                1.0f, 1e-4f);
    EXPECT_GE(agent->GetWindValueB(), 0.0f);
    EXPECT_LE(agent->GetWindValueC(), 0.5f);  // weather 50 %
    agent->GetParameters().ElapsedSeconds = 5000.0f;
    agent->GetWindValueC();
    EXPECT_EQ(agent->GetWeather().GetWindTime(), 5000.0f);
}

// ---- results

CMatchResultEntry Entry(const char* name, float best, float total, int minute = 0, int out = 0) {
    CMatchResultEntry e;
    e.Name = name;
    e.IsOut = out;
    e.BestScore = best;
    e.TotalScore = total;
    e.Taken = best >= 0.0f ? 1 : 0;
    e.Trophy = MakeTrophy(0, best, minute);
    return e;
}

std::string Order(const std::vector<CMatchResultEntry>& entries) {
    std::string text;
    for (const CMatchResultEntry& e : entries)
        text += std::string(e.Name) + (e.IsWinner ? "*" : "") + " ";
    return text;
}

TEST(MatchResults, WinnersAndOrderByGameType) {
    struct Case {
        int gameType;
        std::vector<CMatchResultEntry> entries;
        int code;
        std::string order;  // winners starred
    };
    const Case cases[] = {
        {0,
         {Entry("A", 100, 100), Entry("B", 120, 120), Entry("C", -1, -1), Entry("D", 120, 130)},
         2,
         "B* D* A C "},
        {1, {Entry("A", 100, 300), Entry("B", 120, 120), Entry("C", -1, -1)}, 1, "A* B C "},
        {2,
         {Entry("A", 100, 100, 30), Entry("B", 90, 90, 10), Entry("C", 80, 80, 20)},
         1,
         "A C B* "},
        {3, {Entry("A", 100, 100), Entry("B", 90, 90), Entry("C", -1, -1)}, 1, "A B* C "},
        {0, {Entry("Out", 150, 150, 0, 1), Entry("A", 10, 10)}, 1, "A* Out "},
    };
    for (const Case& c : cases) {
        std::vector<CMatchResultEntry> entries = c.entries;
        EXPECT_EQ(MarkWinners(entries, c.gameType, 1, 0), c.code) << c.gameType;
        OrderResults(entries, c.gameType);
        EXPECT_EQ(Order(entries), c.order) << c.gameType;
    }
    // Without a trophy: a normal end, a game ended by the match, or from outside.
    std::vector<CMatchResultEntry> none = {Entry("A", -1, -1)};
    EXPECT_EQ(MarkWinners(none, 0, 1, 0), 0);
    EXPECT_EQ(MarkWinners(none, 0, 0, 0), 3);
    EXPECT_EQ(MarkWinners(none, 0, 0, 1), 4);
}

TEST(MatchResults, AnEntryScoresItsMaleTrophiesAndKeepsTheBest) {
    const std::vector<TrophyRecord> trophies = {MakeTrophy(0, 100.0f, 1), MakeTrophy(1, 500.0f, 2),
                                                MakeTrophy(0, 120.0f, 3), MakeTrophy(0, 120.0f, 4)};
    const CMatchResultEntry e = MakeResultEntry(CObjectRef(-1, 3), "Al", 0, trophies);
    EXPECT_EQ(e.Taken, 4);
    EXPECT_EQ(e.TotalScore, 340.0f);
    EXPECT_EQ(e.BestScore, 120.0f);
    EXPECT_EQ(e.Trophy.minute, 4);  // the later of the two equal ones
    const CMatchResultEntry out = MakeResultEntry(CObjectRef(-1, 3), "Al", 2, trophies);
    EXPECT_EQ(out.IsOut, 1);
    EXPECT_EQ(out.Taken, 0);
    EXPECT_EQ(out.TotalScore, -1.0f);
    EXPECT_EQ(out.BestScore, -1.0f);
    const CMatchResultEntry females = MakeResultEntry(CObjectRef(), "Bo", 0, {MakeTrophy(2, 9.0f)});
    EXPECT_EQ(females.Taken, 1);
    EXPECT_EQ(females.BestScore, -1.0f);
    EXPECT_FALSE(HoldsTrophy(females));
}

// ---- on the controller

class MatchAgents : public MatchFixture {
protected:
    CObjectRef AddMirroredPlayer(int32_t id, const char* name) {
        auto player = std::make_unique<CPlayerAgent>(&Peer());
        const CPlayerInitData data = Player(name);
        EXPECT_EQ(player->Init(&data, 0), 1);
        player->SetRef(CObjectRef(id, 0));
        EXPECT_EQ(Peer().AddAgent(std::move(player)), 1);
        return CObjectRef(id, 0);
    }
};

TEST_F(MatchAgents, VotesCountThePlayersPresentAtTheStart) {
    ASSERT_EQ(StartHost(), 1);
    const CObjectRef me = LocalPlayer()->GetRef();
    const CObjectRef bob = AddMirroredPlayer(5, "Bob");
    const CObjectRef carol = AddMirroredPlayer(6, "Carol");
    CMatchAgent* match = m_match->GetMatchAgent();
    CVoteMessage finish;
    finish.Type = CVoteMessage::kFinish;
    // Three players: two yes votes are needed; two no votes end it at once.
    ASSERT_EQ(match->StartVote(me, finish), 1);
    EXPECT_EQ(match->StartVote(bob, finish), 0);         // one at a time
    EXPECT_EQ(match->CastVote(CObjectRef(9, 0), 1), 0);  // not a voter
    EXPECT_EQ(match->CastVote(bob, 0), 1);
    EXPECT_EQ(match->CastVote(bob, 1), 0);  // voted already
    EXPECT_EQ(match->HasVoted(bob), 1);
    EXPECT_EQ(match->CastVote(carol, 0), 1);
    EXPECT_EQ(match->IsVoteRunning(), 0);
    EXPECT_EQ(m_match->GetPendingRequest().Type, CHunterEngine::kNoRequest);
    // Two players: one yes and one no, everyone voted, no decision: failed.
    Peer().RemoveAgent(carol);
    ASSERT_EQ(match->StartVote(me, finish), 1);
    EXPECT_EQ(match->CastVote(me, 1), 1);
    EXPECT_EQ(match->CastVote(bob, 0), 1);
    EXPECT_EQ(match->IsVoteRunning(), 0);
    EXPECT_EQ(m_match->GetPendingRequest().Type, CHunterEngine::kNoRequest);
    // A kick of someone who is not there, a map that does not exist: refused.
    CVoteMessage kick;
    kick.Type = CVoteMessage::kKick;
    kick.Target = CObjectRef(40, 0);
    EXPECT_EQ(match->StartVote(me, kick), 0);
    CVoteMessage map;
    map.Type = CVoteMessage::kChangeMap;
    map.MapName = "Nowhere";
    EXPECT_EQ(match->StartVote(me, map), 0);
    map.MapName = kKansas;
    EXPECT_EQ(match->StartVote(me, map), 1);
    EXPECT_EQ(match->CastVote(me, 1), 1);
    EXPECT_EQ(match->CastVote(bob, 1), 1);
    EXPECT_EQ(m_match->GetPendingRequest().Type, CVoteMessage::kChangeMap);
    EXPECT_EQ(m_match->GetPendingRequest().MapName, kKansas);
}

TEST_F(MatchAgents, ASinglePlayerMatchHasNoVotesAndAMirroredClockIsSmoothed) {
    static double now = 500.0;
    now = 500.0;
    SetTimeSource([] { return now; });
    ASSERT_EQ(StartSingle(), 1);
    CVoteMessage finish;
    finish.Type = CVoteMessage::kFinish;
    EXPECT_EQ(m_match->GetMatchAgent()->StartVote(LocalPlayer()->GetRef(), finish), 0);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);

    // A copy of another side's match agent follows its clock messages over 2 s.
    CMatchResource record;
    CMatchAgent mirror(&Peer());
    ASSERT_EQ(mirror.Init(&record, 0), 1);
    CMatchMessage clock;
    clock.Type = CMatchMessage::kClock;
    clock.Clock = 100.0f;
    mirror.PostEvent(std::make_unique<CMatchMessage>(clock));
    m_match->Update(0.5f);
    mirror.HandleMessages();
    mirror.ClearEvents();
    now += 1.0;  // half the smoothing
    m_match->Update(0.5f);
    mirror.Update();
    EXPECT_GT(mirror.GetElapsedSeconds(), 40.0f);
    EXPECT_LT(mirror.GetElapsedSeconds(), 100.0f);
    now += 1.0;
    m_match->Update(0.5f);
    mirror.Update();
    EXPECT_FLOAT_EQ(mirror.GetElapsedSeconds(), 101.0f);
    // A game start puts it back to 0.
    CMatchMessage start;
    start.Type = CMatchMessage::kGameStart;
    mirror.PostEvent(std::make_unique<CMatchMessage>(start));
    mirror.HandleMessages();
    EXPECT_EQ(mirror.GetElapsedSeconds(), 0.0f);
}

// A connection that hands the match agent's messages on, as a client would hear
// them.
class CMatchMessageRelay : public CRemotePeer {
public:
    explicit CMatchMessageRelay(std::vector<std::unique_ptr<CAgentEvent>>* sent)
        : CRemotePeer(3), m_sent(sent) {}
    void CollectAgentUpdates(CAgent* agent) override {
        if (agent->GetType(-1) != kAgentMatch)
            return;
        for (int i = 0; i < agent->GetEventCount(); ++i)
            if (std::unique_ptr<CSerializable> copy = agent->GetEvent(i)->Clone())
                m_sent->emplace_back(static_cast<CAgentEvent*>(copy.release()));
    }
    int FlushIncomingData() override { return 1; }
    int FlushOutgoingData() override { return 1; }

private:
    std::vector<std::unique_ptr<CAgentEvent>>* m_sent;
};

// A client's clock follows its host's a little late (what it hears left the host
// a frame ago). A game that ends near eight and a half minutes must not show
// 9 minutes on the host and 8 on the client: every copy shows the results with
// the host's clock.
TEST_F(MatchAgents, AMirroredCopyShowsTheResultsWithTheHostsClock) {
    static double now = 500.0;
    now = 500.0;
    SetTimeSource([] { return now; });
    ASSERT_EQ(StartHost(), 1);
    std::vector<std::unique_ptr<CAgentEvent>> sent;
    ASSERT_EQ(Peer().AddRemotePeer(std::make_unique<CMatchMessageRelay>(&sent)), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    CMatchAgent* host = m_match->GetMatchAgent();
    CMatchResource record;
    CMatchAgent mirror(&Peer());
    ASSERT_EQ(mirror.Init(&record, 0), 1);
    std::vector<double> shown;  // the host's clock at its results, then the copy's
    listener.onResults = [&](const CMatchMessage&) {
        shown.push_back(shown.empty() ? host->GetElapsedSeconds() : mirror.GetElapsedSeconds());
    };
    std::vector<std::unique_ptr<CAgentEvent>> inFlight;
    const auto frame = [&] {
        now += 0.5;
        m_match->Update(0.5f);
        mirror.Update();
        for (std::unique_ptr<CAgentEvent>& e : inFlight) mirror.PostEvent(std::move(e));
        mirror.HandleMessages();
        mirror.ClearEvents();
        inFlight = std::move(sent);
        sent.clear();
    };
    while (host->GetElapsedSeconds() < 8.5 * 60.0 + 0.25) frame();
    EXPECT_LT(mirror.GetElapsedSeconds(), host->GetElapsedSeconds());  // a frame behind
    m_match->LeaveMatch(0, 1);
    frame();
    frame();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_GE(shown[0], 8.5 * 60.0);
}

TEST_F(MatchAgents, APlayersScoreFollowsItsHunterAndTravelsWhenItChanges) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    CPlayerAgent* player = LocalPlayer();
    player->UpdateScore();  // the game start's reset goes out once
    EXPECT_EQ(player->GetEventCount(), 1);
    player->ClearEvents();
    player->UpdateScore();  // no hunter: the score stays, nothing goes out
    EXPECT_EQ(player->GetEventCount(), 0);
    EXPECT_EQ(player->GetScore(), PlayerScore());
    ASSERT_EQ(EnterHunter(), 1);
    EXPECT_EQ(player->GetHunterAgent(), LocalHunter()->GetRef());
    LocalHunter()->trophies = {MakeTrophy(0, 100.0f), MakeTrophy(1, 50.0f), MakeTrophy(0, 20.0f)};
    player->UpdateScore();
    EXPECT_EQ(player->GetScore(), (PlayerScore{0, 3, 120.0f, 100.0f}));
    ASSERT_EQ(player->GetEventCount(), 1);
    const auto* score = dynamic_cast<const CAgentEventRecord*>(player->GetEvent(0));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Kind, CAgentEventRecord::kScore);
    EXPECT_EQ(score->Taken, 3);
    player->ClearEvents();
    player->UpdateScore();
    EXPECT_EQ(player->GetEventCount(), 0);  // unchanged: nothing more
    LocalHunter()->infraction = 1;
    player->UpdateScore();
    player->UpdateScore();
    EXPECT_EQ(player->GetScore(), (PlayerScore{1, 0, -1.0f, -1.0f}));
    EXPECT_EQ(player->GetEventCount(), 1);  // once, not every frame
    // The creation data carries the score to peers joining later.
    const auto* data = dynamic_cast<const CPlayerInitData*>(player->FillInitData());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->HasScore);
    EXPECT_EQ(data->Score, (PlayerScore{1, 0, -1.0f, -1.0f}));
}

TEST_F(MatchAgents, ASpectatorCreepsUnlessRunningAndAsksForChatOncePerPress) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    std::vector<ControlBinding> bindings(kGameControlCount);
    bindings[kControlWalkRun] = {0x2A, -1};
    bindings[kControlSendMessage] = {0x14, -1};
    ASSERT_EQ(m_match->CreateSpectatorAgent(bindings.data(), CSpectatorInitData()), 1);
    auto* spectator = dynamic_cast<CSpectatorAgent*>(Peer().GetLocalSpectator());
    ASSERT_NE(spectator, nullptr);
    ASSERT_NE(spectator->GetBody(), nullptr);
    EXPECT_EQ(spectator->IsSpectator(), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(spectator->GetBody()->GetInput(kInputDrive), CSpectatorAgent::kSlowDrive);
    listener.keys[0x2A] = 1;
    m_match->Update(0.05f);
    EXPECT_EQ(spectator->GetBody()->GetInput(kInputDrive), 1.0f);
    listener.keys[0x14] = 1;
    for (int i = 0; i < 3; ++i) m_match->Update(0.05f);
    EXPECT_EQ(listener.Count("chat input"), 1);
    listener.keys[0x14] = 0;
    m_match->Update(0.05f);
    listener.keys[0x14] = 1;
    m_match->Update(0.05f);
    EXPECT_EQ(listener.Count("chat input"), 2);
}

}  // namespace

// Games inside a match on the sample level: the level agent and its failures, the
// hunter and the spectator, the end of a game by the day, the time limit or the
// first trophy, the results, votes and requests, kicks and bans, chat, cheats,
// what the animals ask of the game and the kill report.
#include <functional>

#include "agents/AgentContext.h"
#include "agents/AnimalHunter.h"
#include "agents/KillRecord.h"
#include "agents/MovableAgent.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Time.h"
#include "support/AddressPeer.h"
#include "support/MatchFixture.h"
#include "world/LevelAgent.h"

namespace {

class MatchGame : public MatchFixture {
protected:
    int StartGame(bool hosted = false) {
        if (!(hosted ? StartHost() : StartSingle()))
            return 0;
        return m_match->CreateLevelAgent();
    }
    // A player of another peer, registered with the peer it came from.
    CObjectRef AddRemotePlayer(int32_t id, const char* name, const char* address) {
        EXPECT_EQ(Peer().AddRemotePeer(std::make_unique<CAddressPeer>(id, address)), 1);
        auto player = std::make_unique<CPlayerAgent>(&Peer());
        const CPlayerInitData data = Player(name);
        EXPECT_EQ(player->Init(&data, 0), 1);
        player->SetRef(CObjectRef(id, 0));
        EXPECT_EQ(Peer().AddAgent(std::move(player)), 1);
        return CObjectRef(id, 0);
    }
    int CountKind(int kind) {
        int n = 0;
        for (const auto& [ref, agent] : Peer().GetAgents()) n += agent->GetType(-1) == kind ? 1 : 0;
        return n;
    }
    // Frames of `dt` until the condition holds (at most `frames`).
    bool RunFrames(float dt, int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            m_match->Update(dt);
        }
        return done();
    }
    CGlobalsResource& Globals() {
        return *static_cast<CGlobalsResource*>(
            m_match->GetDatabase()->GetFirstOfKind(kProfileGlobals));
    }
};

TEST_F(MatchGame, AGameStartsTheLevelWithItsAnimalsAndEndsWithTheSceneAgents) {
    ASSERT_EQ(StartGame(), 1) << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(m_match->IsGameStarted(), 1);
    EXPECT_EQ(m_match->CreateLevelAgent(), 0);  // one game at a time
    CLevelAgent* level = m_match->GetLevelAgent();
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetName(), "Kansas");
    ASSERT_NE(m_match->GetWorld(), nullptr);
    EXPECT_GT(level->GetAnimalCount(), 0);
    EXPECT_GE(CountKind(kAgentDeer), 1);
    bool logged = false;
    for (const std::string& line : LinesAt('N'))
        logged = logged ||
                 line == "*** Level \"Kansas\" loaded: " + std::to_string(level->GetAnimalCount()) +
                             " animals in " + std::to_string(level->GetGroupCount()) + " groups.";
    EXPECT_TRUE(logged);
    CMatchAgent* match = m_match->GetMatchAgent();
    EXPECT_EQ(match->GetStartCountdown(), CMatchAgent::kStartCountdown);
    EXPECT_EQ(match->GetElapsedSeconds(), 0.0f);

    // The hunter: a second one replaces the first; a spectator besides.
    ASSERT_EQ(EnterHunter(), 1);
    const CObjectRef first = LocalHunter()->GetRef();
    ASSERT_EQ(EnterHunter(), 1);
    EXPECT_NE(LocalHunter()->GetRef(), first);
    EXPECT_EQ(Peer().FindAgent(first), nullptr);
    EXPECT_EQ(Peer().GetHunterCount(), 1);
    CSpectatorInitData spectator;
    ASSERT_EQ(m_match->CreateSpectatorAgent(nullptr, spectator), 1);
    ASSERT_NE(Peer().GetLocalSpectator(), nullptr);
    m_match->Update(0.05f);
    // Every player has a hunter: the start countdown is over.
    EXPECT_EQ(match->GetStartCountdown(), 0.0f);
    EXPECT_GT(match->GetElapsedSeconds(), 0.0f);

    m_match->LeaveMatch(0, 1);
    EXPECT_EQ(m_match->IsGameStarted(), 0);
    EXPECT_EQ(m_match->GetRunMode(), RunModeSinglePlayer);
    EXPECT_EQ(Peer().GetAgents().size(), 2u);  // the match and the player
    EXPECT_EQ(Peer().GetLevelAgent(), nullptr);
    EXPECT_EQ(Peer().GetLocalHunter(), nullptr);
    EXPECT_EQ(Peer().GetLocalSpectator(), nullptr);
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_EQ(listener.results[0].Results.size(), 1u);
    // And a new game on the same match.
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
}

TEST_F(MatchGame, ALevelThatCannotStartStopsTheMatchWithItsReason) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int reason;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"no such level",
         [&] {
             m_match->GetMatchAgent()->GetParameters().parameters.SetText(kParamLocation,
                                                                          "Nowhere");
         },
         12,
         {"*** LEVEL INIT ERROR: Level not found!",
          "*** Error while calling \"CLevelAgent::Init\"!!!"}},
        {"no level agent",
         [&] { refuseKind = kAgentLevel; },
         16,
         {"*** Not enough memory to create \"CLevelAgent\"!!!"}},
        {"no deer",
         [&] { refuseKind = kAgentDeer; },
         13,
         {"*** LEVEL INIT ERROR: Error while creating animals in this level!"}},
        {"no match agent",
         [&] { Peer().RemoveAgent(m_match->GetMatchAgent()->GetRef()); },
         16,
         {"*** Not match agent!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refuseKind = -1;
        listener.events.clear();
        ASSERT_EQ(StartSingle(), 1);
        c.prepare();
        log_lines::Clear(Log());
        EXPECT_EQ(m_match->CreateLevelAgent(), 0);
        EXPECT_EQ(listener.Count("ended " + std::to_string(c.reason)), 1);
        EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
        EXPECT_EQ(m_match->IsGameStarted(), 0);
        // The lines the case names come in order (an animal group may say more).
        std::vector<std::string> errors = Errors();
        size_t at = 0;
        for (const std::string& wanted : c.errors) {
            while (at < errors.size() && errors[at] != wanted) ++at;
            EXPECT_LT(at, errors.size()) << wanted;
        }
    }
}

TEST_F(MatchGame, TheEndOfTheDayStopsASinglePlayerMatch) {
    timeMultiplier = 25;  // 12 hours in 1728 seconds of the clock
    ASSERT_EQ(StartGame(), 1);
    CMatchAgent* match = m_match->GetMatchAgent();
    ASSERT_TRUE(RunFrames(100.0f, 16, [&] { return match->GetDayFraction() > 0.9f; }));
    EXPECT_EQ(m_match->GetRunMode(), RunModeSinglePlayer);
    int hours = 0;
    match->GetTimeOfDay(&hours, nullptr, nullptr);
    EXPECT_EQ(hours, 17);
    ASSERT_TRUE(RunFrames(100.0f, 4, [&] { return m_match->GetRunMode() == RunModeNone; }));
    EXPECT_EQ(listener.Count("ended 1"), 1);
}

TEST_F(MatchGame, TheEndOfTheDayOnlyEndsTheGameOfAHostWithoutTimeLimit) {
    timeMultiplier = 25;
    timeLimit = 0;  // no limit: the clock runs on to the end of the day
    ASSERT_EQ(StartGame(true), 1);
    ASSERT_EQ(EnterHunter(), 1);
    CMatchAgent* match = m_match->GetMatchAgent();
    ASSERT_TRUE(RunFrames(100.0f, 20, [&] { return !m_match->IsGameStarted(); }));
    EXPECT_EQ(m_match->GetRunMode(), RunModeHost);
    EXPECT_GE(match->GetElapsedSeconds(), 1728.0f);
    EXPECT_EQ(listener.Count("ended 1"), 0);
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_EQ(listener.results[0].ResultCode, 0);  // no winner, a normal end
    EXPECT_EQ(Peer().GetAgents().size(), 2u);
}

TEST_F(MatchGame, ATimeLimitEndsAHostsGameAndHoldsTheClock) {
    timeLimit = 1;
    ASSERT_EQ(StartGame(true), 1);
    CMatchAgent* match = m_match->GetMatchAgent();
    ASSERT_TRUE(RunFrames(25.0f, 4, [&] { return !m_match->IsGameStarted(); }));
    EXPECT_EQ(match->GetElapsedSeconds(), 60.0f);
    EXPECT_EQ(m_match->GetRunMode(), RunModeHost);
}

TEST_F(MatchGame, TheFirstMaleTrophyEndsAFirstTrophyGame) {
    ASSERT_EQ(StartGame(true), 1);
    m_match->ChangeGameType(2);  // between games only: the game ends first
    EXPECT_EQ(m_match->IsGameStarted(), 0);
    m_match->Update(0.05f);
    ASSERT_EQ(m_match->GetMatchAgent()->GetValue(kParamGameType), 2u);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(EnterHunter(), 1);
    m_match->OnLocalAgentEvent(LocalHunter(), MakeTrophy(1, 0.0f));
    m_match->Update(0.05f);
    EXPECT_EQ(m_match->IsGameStarted(), 1);  // a female does not end it
    LocalHunter()->trophies = {MakeTrophy(0, 140.0f)};
    m_match->OnLocalAgentEvent(LocalHunter(), LocalHunter()->trophies[0]);
    m_match->Update(0.05f);
    EXPECT_EQ(m_match->IsGameStarted(), 0);
    ASSERT_EQ(listener.results.size(), 2u);
    const CMatchMessage& results = listener.results.back();
    EXPECT_EQ(results.ResultCode, 1);
    ASSERT_EQ(results.Results.size(), 1u);
    EXPECT_EQ(results.Results[0].IsWinner, 1);
    EXPECT_EQ(results.Results[0].Name, "Hunter");
    EXPECT_EQ(results.Results[0].BestScore, 140.0f);
}

TEST_F(MatchGame, APassedVoteIsCarriedOutInTheNextUpdate) {
    ASSERT_EQ(StartGame(true), 1);
    CVoteMessage finish;
    finish.Type = CVoteMessage::kFinish;
    EXPECT_EQ(m_match->CastVote(1), 0);  // no vote runs
    ASSERT_EQ(m_match->CallVote(finish), 1);
    EXPECT_EQ(m_match->IsGameStarted(), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(m_match->IsGameStarted(), 0);
    // The match agent handled the player's request after its own turn: its
    // messages reach every copy (and the listener) in the next frame.
    m_match->Update(0.05f);
    EXPECT_EQ(listener.Count("vote by Alice"), 1);
    EXPECT_EQ(listener.Count("vote counted"), 1);
    EXPECT_EQ(listener.Count("vote passed"), 1);
    EXPECT_EQ(m_match->GetRunMode(), RunModeHost);
    // Voting switched off refuses a vote.
    ASSERT_EQ(m_match->GetMatchAgent()->PostSettingValue(kParamAllowVoting, 0), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(m_match->CallVote(finish), 0);
}

TEST_F(MatchGame, AVoteNotDecidedInThirtySecondsFails) {
    static double now = 1000.0;
    now = 1000.0;
    SetTimeSource([] { return now; });
    ASSERT_EQ(StartHost(), 1);
    const CObjectRef bob = AddRemotePlayer(5, "Bob", "10.0.0.5");
    AddRemotePlayer(6, "Carol", "10.0.0.6");
    m_match->Update(0.05f);
    CMatchAgent* match = m_match->GetMatchAgent();
    CVoteMessage kick;
    kick.Type = CVoteMessage::kKick;
    kick.Target = bob;
    ASSERT_EQ(m_match->CallVote(kick), 1);
    m_match->Update(0.05f);
    int needed = 0, yes = 0, no = 0;
    float left = 0.0f;
    ASSERT_EQ(match->GetVoteState(&needed, &yes, &no, &left), 1);
    EXPECT_EQ(needed, 2);  // three players
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(left, 30.0f);
    EXPECT_EQ(m_match->CastVote(0), 0);  // already voted
    now += 12.5;
    m_match->Update(0.05f);
    ASSERT_EQ(match->GetVoteState(&needed, &yes, &no, &left), 1);
    EXPECT_EQ(left, 17.5f);
    now -= 20.0;  // a clock that went back never shows more than 30 s
    m_match->Update(0.05f);
    ASSERT_EQ(match->GetVoteState(&needed, &yes, &no, &left), 1);
    EXPECT_EQ(left, 30.0f);
    now += 38.0;  // 30.5 s after the vote started
    m_match->Update(0.05f);
    EXPECT_EQ(match->IsVoteRunning(), 0);
    EXPECT_EQ(listener.Count("vote failed"), 1);
    EXPECT_NE(Peer().FindAgent(bob), nullptr);  // not kicked
}

TEST_F(MatchGame, KicksAndBansRemoveThePeerAndListItsAddress) {
    ASSERT_EQ(StartHost(), 1);
    const CObjectRef bob = AddRemotePlayer(5, "Bob", "10.0.0.5");
    const CObjectRef carol = AddRemotePlayer(6, "Carol", "10.0.0.6");
    EXPECT_EQ(Peer().GetPlayerCount(), 3);
    EXPECT_EQ(m_match->KickPlayer(LocalPlayer()->GetRef()), 0);  // the host's own player
    EXPECT_EQ(m_match->KickPlayer(CObjectRef(9, 0)), 0);         // no such peer
    ASSERT_EQ(m_match->KickPlayer(bob), 1);
    ASSERT_EQ(m_match->BanPlayer(carol), 1);
    EXPECT_EQ(Peer().FindRemotePeer(5), nullptr);
    EXPECT_EQ(Peer().FindAgent(bob), nullptr);
    EXPECT_EQ(Peer().FindAgent(carol), nullptr);
    EXPECT_EQ(Peer().GetPlayerCount(), 1);
    EXPECT_EQ(m_match->GetKickedList(), std::vector<std::string>{"10.0.0.5"});
    EXPECT_EQ(m_match->GetBannedList(), std::vector<std::string>{"10.0.0.6"});
    EXPECT_EQ(listener.Count("left Bob"), 1);
    // A game's end forgets the kicks, the match's end the bans.
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    m_match->LeaveMatch(0, 1);
    EXPECT_TRUE(m_match->GetKickedList().empty());
    EXPECT_EQ(m_match->GetBannedList().size(), 1u);
    m_match->StopSession(ExitReason::kFinishedByUser);
    EXPECT_TRUE(m_match->GetBannedList().empty());
}

TEST_F(MatchGame, ChatGoesThroughThePlayerOrTheServer) {
    ASSERT_EQ(StartHost(), 1);
    ASSERT_EQ(m_match->SendChat("hello %s%n"), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(listener.chats, std::vector<std::string>{"Alice: hello %s%n"});
    m_match->StopSession(ExitReason::kFinishedByUser);
    ASSERT_EQ(StartHost(true), 1);
    ASSERT_EQ(m_match->SendChat("server up"), 1);
    m_match->Update(0.05f);
    EXPECT_EQ(listener.chats.back(), "server: server up");
    m_match->StopSession(ExitReason::kFinishedByUser);
    EXPECT_EQ(m_match->SendChat("nobody"), 0);
}

TEST_F(MatchGame, CheatsWorkOnlyInASinglePlayerGame) {
    ASSERT_EQ(StartSingle(), 1);
    EXPECT_EQ(m_match->EnableCheat(0), 0);  // no game
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    EXPECT_EQ(m_match->EnableCheat(1), 1);
    EXPECT_EQ(m_match->IsCheatEnabled(1), 1);
    EXPECT_EQ(m_match->IsCheatEnabled(0), 0);
    EXPECT_EQ(m_match->IsCheatUsed(), 1);
    EXPECT_EQ(m_match->EnableCheat(2), 0);
    m_match->LeaveMatch(0, 1);
    EXPECT_EQ(m_match->IsCheatEnabled(1), 0);
    EXPECT_EQ(m_match->IsCheatUsed(), 0);
    m_match->StopSession(ExitReason::kFinishedByUser);
    ASSERT_EQ(StartGame(true), 1);
    EXPECT_EQ(m_match->EnableCheat(0), 0);
}

// The running match answers the animals and the horse from its game: breath shows
// in the seasons the level's data makes cold (the sample level's Rut and
// Post-Rut, not its Pre-Rut) once the level stands, and the "No Fear Animals"
// cheat holds from its command to the game's end.
TEST_F(MatchGame, TheAnimalsAskTheGameForBreathAndTheNoFearCheat) {
    for (uint32_t cold : {0u, 1u, 2u}) {
        SCOPED_TRACE(cold);
        season = cold;
        ASSERT_EQ(StartSingle(), 1);
        auto* animals = dynamic_cast<CAnimalMatch*>(GetAgentContext());
        ASSERT_NE(animals, nullptr);
        EXPECT_EQ(animals->IsBreathVisible(), 0) << "no level stands yet";
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        EXPECT_EQ(animals->IsBreathVisible(), cold == 0 ? 0 : 1);
        EXPECT_EQ(animals->IsNoFearAnimalsOn(), 0);
        ASSERT_EQ(m_match->EnableCheat(kCheatNoFearAnimals), 1);
        EXPECT_EQ(animals->IsNoFearAnimalsOn(), 1);
        m_match->LeaveMatch(0, 1);
        EXPECT_EQ(animals->IsNoFearAnimalsOn(), 0);
        m_match->StopSession(ExitReason::kFinishedByUser);
    }
}

TEST_F(MatchGame, AKillTellsTheShooterAndIsLoggedOnRequest) {
    ASSERT_EQ(StartGame(), 1);
    ASSERT_EQ(EnterHunter(), 1);
    LocalHunter()->name = "Al %s";
    auto animal = std::make_unique<CStandInAnimal>(&Peer(), kAgentDeer);
    CAnimalInitData data;
    data.Name = "Whitetail";
    ASSERT_EQ(animal->Init(&data, 1), 1);
    CAgent* deer = animal.get();
    ASSERT_EQ(Peer().CreateLocalAgent(std::move(animal)), 1);
    CKillRecord record;
    record.gender = 0;
    record.shooter = LocalHunter()->GetRef();
    record.weaponItemId = 3;
    record.distance = 147.6f;
    record.cleanShot = 1;
    record.killZone = CKillRecord::kSecondary;
    log_lines::Clear(Log());
    m_match->ReportAnimalKilled(deer, record);  // the tweak is off: nothing logged
    EXPECT_EQ(LocalHunter()->shots, std::vector<CObjectRef>{deer->GetRef()});
    EXPECT_TRUE(LinesAt('D').empty());
    Globals().SetTweak(CGlobalsResource::kLogWeaponShotInfo, 1);
    m_match->ReportAnimalKilled(deer, record);
    record.shooter = CObjectRef(40, 40);
    record.gender = 2;
    record.killZone = 9;
    m_match->ReportAnimalKilled(deer, record);
    EXPECT_EQ(LinesAt('D'),
              (std::vector<std::string>{
                  "*** ANIMAL KILLED: Male Whitetail, killzone = SEC, by \"Al %s\" using Bolt "
                  "Rifle at 148m (clean shot)",
                  "*** ANIMAL KILLED: Fawn Whitetail, killzone = OUT (no hunter info)"}));
    Globals().SetTweak(CGlobalsResource::kLogWeaponShotInfo, 0);
}

TEST_F(MatchGame, LeavingAGameWithoutAMatchAgentDoesNoHarm) {
    ASSERT_EQ(StartGame(), 1);
    Peer().RemoveAgent(m_match->GetMatchAgent()->GetRef());
    m_match->LeaveMatch(0, 1);
    EXPECT_EQ(m_match->IsGameStarted(), 0);
    EXPECT_EQ(Peer().GetLevelAgent(), nullptr);
    m_match->StopSession(ExitReason::kFinishedByUser);
    EXPECT_EQ(listener.Count("ended 0"), 1);
}

}  // namespace

namespace {

// The engine clock of a program that has run for 35 days.
double g_longUptimeNow = 3.0e6;
double LongUptimeNow() {
    return g_longUptimeNow;
}

}  // namespace

// The game time counts from the match's start, whatever the process's uptime: a
// server up for 35 days stamps its statuses as finely as a new one (a quarter of a
// millisecond is still there, where seconds since the process started, as floats,
// step by a quarter of a second).
TEST_F(MatchGame, TheGameTimeCountsFromTheMatchsStartAfterWeeksOfUptime) {
    g_longUptimeNow = 3.0e6;
    SetTimeSource(&LongUptimeNow);
    ASSERT_EQ(StartGame(), 1);
    for (int frame = 1; frame <= 3; ++frame) {
        g_longUptimeNow += 0.00025;
        m_match->Update(0.00025f);
        EXPECT_NEAR(m_match->GetGameTime(), frame * 0.00025, 1e-9);
    }
    ASSERT_NE(GetAgentContext(), nullptr);
    EXPECT_NEAR(GetAgentContext()->GetGameTime(), 3 * 0.00025, 1e-9);
    EXPECT_NEAR(AgentGameTime(), 3 * 0.00025, 1e-9);
}

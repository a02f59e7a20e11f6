// The player view: what the interface reads of the running match as the local
// player sees it, read from the real controller at the moment it is asked.
#include <gtest/gtest.h>

#include "agents/HunterAgent.h"
#include "agents/MovableAgent.h"
#include "match/PlayerView.h"
#include "support/MatchFixture.h"
#include "tests/agents/HunterFixture.h"

namespace {

TEST(PlayerViewOfNoMatch, AnswersNoneForEveryRead) {
    const CPlayerView view(nullptr);
    EXPECT_FALSE(view.IsMatchRunning());
    EXPECT_EQ(view.GetRunMode(), RunModeNone);
    EXPECT_FALSE(view.IsGameStarted());
    EXPECT_EQ(view.GetMatchAgent(), nullptr);
    vec3 wind;
    float strength = 0.0f;
    EXPECT_FALSE(view.GetWind(&wind, &strength));
    EXPECT_EQ(view.GetCurrentVote(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(view.GetDatabase(), nullptr);
    EXPECT_EQ(view.GetPlayableLevel(), nullptr);
    EXPECT_FALSE(view.IsRecording());
    EXPECT_LT(view.GetPlaybackTime(), 0.0f);
    RecordingHeader header;
    EXPECT_EQ(view.ReadRecordingInfo("Rec\\none.rec", &header), 0);
    EXPECT_EQ(view.GetHunter(), nullptr);
    EXPECT_EQ(view.GetShownHunter(), nullptr);
    EXPECT_FALSE(view.HasHunterOrSpectator());
    EXPECT_FALSE(view.HasViewer());
    EXPECT_TRUE(view.GetPlayers().empty());
    EXPECT_EQ(view.GetPing(), 0);
}

class PlayerViewTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program's own hunter: the view reads it as its class.
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
    }
    int EnterRealHunter() {
        CHunterInitData data;
        data.Player = Peer().GetLocalPlayer()->GetRef();
        data.Model = "Sarah";
        data.Skills.Init();
        const std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
        return m_match->CreateHunterAgent(bindings.data(), data);
    }
};

// One view, kept across the match's changes, answers each time what the match
// holds then: the spectator, the hunter that replaces it, nothing once the game
// is left (no agent of a game gone is answered).
TEST_F(PlayerViewTest, TheLocalPlayersAgentsAreTheMatchsOfTheMomentOfTheRead) {
    const CPlayerView view(m_match.get());
    EXPECT_FALSE(view.IsMatchRunning());
    ASSERT_EQ(StartHost(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    EXPECT_TRUE(view.IsMatchRunning());
    EXPECT_EQ(view.GetRunMode(), RunModeHost);
    EXPECT_TRUE(view.IsGameStarted());
    EXPECT_EQ(view.GetMatchAgent(), m_match->GetMatchAgent());
    EXPECT_EQ(view.GetWorld(), m_match->GetWorld());
    const CObjectRef me = Peer().GetLocalPlayer()->GetRef();
    EXPECT_TRUE(view.IsLocalAgent(me));
    ASSERT_EQ(view.GetPlayers().size(), 1u);
    EXPECT_EQ(view.GetPlayers()[0]->GetRef(), me);
    EXPECT_FALSE(view.HasHunterOrSpectator());
    EXPECT_FALSE(view.HasViewer());

    ASSERT_EQ(m_match->CreateSpectatorAgent(nullptr, CSpectatorInitData()), 1);
    EXPECT_TRUE(view.HasHunterOrSpectator());
    ASSERT_NE(view.GetSpectator(), nullptr);
    EXPECT_TRUE(view.IsLocalAgent(view.GetSpectator()->GetRef()));
    EXPECT_FALSE(view.HasViewer()) << "a spectator shows no world of his own";

    ASSERT_EQ(EnterRealHunter(), 1);
    const CHunterAgent* hunter = view.GetHunter();
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter, Peer().GetLocalHunter());
    EXPECT_EQ(view.GetShownHunter(), hunter);
    EXPECT_EQ(view.GetHunterOf(me), hunter);
    EXPECT_EQ(view.FindAgent(hunter->GetRef()), hunter);
    EXPECT_TRUE(view.IsLocalAgent(hunter->GetRef()));
    EXPECT_TRUE(view.HasViewer());
    EXPECT_FALSE(view.IsLocalAgent(m_match->GetMatchAgent()->GetRef()));

    m_match->LeaveMatch(0, 1);
    EXPECT_EQ(view.GetHunter(), nullptr);
    EXPECT_EQ(view.GetShownHunter(), nullptr);
    EXPECT_EQ(view.GetSpectator(), nullptr);
    EXPECT_EQ(view.GetHunterOf(me), nullptr);
    EXPECT_FALSE(view.IsGameStarted());
}

// A playback and a wildlife observation show the world from their own camera,
// with no hunter of the player's.
TEST_F(PlayerViewTest, AWildlifeObservationHasAViewerWithoutAHunter) {
    const CPlayerView view(m_match.get());
    ObservationRulesBlock rules;
    rules.SetText(kParamLocation, kKansas);
    ASSERT_EQ(m_match->StartObservation(rules, &listener, nullptr), 1);
    EXPECT_EQ(view.GetRunMode(), RunModeWildlife);
    EXPECT_EQ(view.GetHunter(), nullptr);
    EXPECT_TRUE(view.HasViewer());
}

}  // namespace

// The hunter in the real match controller: entered by the controller with the
// player's bindings, it walks where the player's key says, tells the listener it
// entered, and takes the controller's kill reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterHost.h"
#include "agents/KillRecord.h"
#include "match/HunterMatchHost.h"
#include "support/MatchFixture.h"
#include "tests/agents/HunterFixture.h"

namespace {

class EnteringListener : public CRecordingMatchListener {
public:
    void OnPlayerEnteredGame(const char* name) override { entered.push_back(name); }
    bool IsHunterValid(const CHunterInitData&) override { return valid; }
    void OnInGameError(int index) override { errors.push_back(index); }
    std::vector<std::string> entered;
    std::vector<int> errors;
    bool valid = true;
};

}  // namespace

class HunterInMatch : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
    }
    CHunterAgent* Enter() {
        CHunterInitData data;
        data.Player = Peer().GetLocalPlayer()->GetRef();
        data.Model = "Sarah";
        data.X = 0.0f;
        data.Z = 150.0f;
        data.Skills.Init();
        if (!m_match->CreateHunterAgent(bindings.data(), data))
            return nullptr;
        return dynamic_cast<CHunterAgent*>(Peer().GetLocalHunter());
    }
    std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
    EnteringListener heard;  // outlives the match, which tells it the results at its end
};

TEST_F(HunterInMatch, TheControllerEntersAHunterThatWalksByThePlayersKeys) {
    const CPlayerInitData player = Player("Alice");
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, kKansas);
    ASSERT_EQ(m_match->StartSinglePlayer(&player, rules, &heard, nullptr), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    CHunterAgent* hunter = Enter();
    ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
    // The running game answers the hunter from the controller.
    EXPECT_NE(dynamic_cast<CHunterMatchHost*>(GetHunterHost()), nullptr);
    EXPECT_EQ(heard.entered, std::vector<std::string>{"Alice"});
    EXPECT_STREQ(hunter->GetPlayerName(), "Alice");
    EXPECT_TRUE(hunter->GetRef().IsValid());

    const vec3 from = hunter->GetBody()->GetPosition();
    heard.keys[0x11] = 1;  // W, "Move Forward"
    for (int i = 0; i < 60; ++i) m_match->Update(1.0f / 30.0f);
    const vec3 to = hunter->GetBody()->GetPosition();
    EXPECT_GT(to.z - from.z, 20.0f);
    const auto* status = dynamic_cast<const CHunterStatus*>(hunter->GetStatus());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->Flags & CHunterAgent::kFlagForward);

    // A kill the controller hears of reaches the shooter as a shot to count.
    CStandInAnimal* deer = nullptr;
    for (const auto& [ref, agent] : Peer().GetAgents())
        if (!deer && agent->GetType(2) == kAgentAnimal)
            deer = dynamic_cast<CStandInAnimal*>(agent.get());
    ASSERT_NE(deer, nullptr);
    CKillRecord record;
    record.shooter = hunter->GetRef();
    m_match->ReportAnimalKilled(deer, record);
    m_match->Update(1.0f / 30.0f);
    ASSERT_EQ(hunter->Bag().KillList().size(), 1u);
    EXPECT_EQ(hunter->Bag().KillList()[0], deer->GetRef());
}

TEST_F(HunterInMatch, TheListenerMayRefuseAHunterAndHearsItsErrors) {
    const CPlayerInitData player = Player("Alice");
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, kKansas);
    ASSERT_EQ(m_match->StartSinglePlayer(&player, rules, &heard, nullptr), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    heard.valid = false;
    EXPECT_EQ(Enter(), nullptr);
    const std::vector<std::string> errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "*** Hunter initialization was rejected from player \"Alice\"!!!"),
              errors.end());
    // Entered again, walking into the pond until the water is too deep.
    heard.valid = true;
    ASSERT_EQ(m_match->StartSinglePlayer(&player, rules, &heard, nullptr), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    CHunterInitData data;
    data.Player = Peer().GetLocalPlayer()->GetRef();
    data.Model = "Jim";
    data.X = -400.0f;
    data.Z = 480.0f;
    data.Skills.Init();
    ASSERT_EQ(m_match->CreateHunterAgent(bindings.data(), data), 1);
    heard.keys[0x11] = 1;
    for (int i = 0; i < 150; ++i) m_match->Update(1.0f / 30.0f);
    EXPECT_EQ(heard.errors, std::vector<int>{6});
}

// The player's bindings reach the hunter's Init: with "Hunt Intro" on, the intro
// flies in and hands the camera to first person, so the hunter sees, and shoots,
// from its own eye (without a view its camera stayed at the world's origin).
TEST_F(HunterInMatch, TheHuntIntroOfThePlayersControlsGivesTheHunterItsView) {
    const CPlayerInitData player = Player("Alice");
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, kKansas);
    ASSERT_EQ(m_match->StartSinglePlayer(&player, rules, &heard, nullptr), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    bindings[kControlHuntIntro].primary = 1;
    CHunterAgent* hunter = Enter();
    ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(hunter->Camera().GetMode(), CHunterCamera::kThirdPerson1);

    for (int i = 0; i < 200 && hunter->Camera().GetMode() != CHunterCamera::kFirstPerson; ++i)
        m_match->Update(1.0f / 30.0f);
    ASSERT_EQ(hunter->Camera().GetMode(), CHunterCamera::kFirstPerson);
    m_match->Update(1.0f / 30.0f);
    vec3 eye, look;
    hunter->Camera().GetCameraVectors(&eye, &look);
    const vec3 body = hunter->GetBody()->GetPosition();
    EXPECT_LT(std::hypot(eye.x - body.x, eye.z - body.z), 1.0f);
    EXPECT_NEAR(eye.y, body.y, 20.0f);
    EXPECT_NEAR(Vec3Length(look), 1.0f, 1e-3f);
}

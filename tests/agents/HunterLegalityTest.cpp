// Whether a hunter may play: the first seven skills as played and the free points
// at most 200, and every item one the database knows; and the match's hunter host
// asks it of every hunter, whatever its listener answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "agents/HunterAgent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterLegality.h"
#include "support/MatchFixture.h"

namespace {

// A hunter whose first seven skills are `seven` each (the eighth `eighth`), with
// `points` free points.
CHunterInitData LegalityHunter(float seven, int32_t points, float eighth = 0.0f) {
    CHunterInitData hunter;
    hunter.Skills.skills.fill(seven);
    hunter.Skills.skills[HunterSkills::kResponsibility] = eighth;
    hunter.Skills.points = points;
    return hunter;
}

using HunterLegality = MatchFixture;

TEST_F(HunterLegality, TheSkillsAsPlayedAndThePointsComeToTwoHundredAtMost) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    auto oneSkill = [](CHunterInitData hunter, int skill, float value) {
        hunter.Skills.skills[static_cast<size_t>(skill)] = value;
        return hunter;
    };
    const struct {
        const char* what;
        CHunterInitData hunter;
        int64_t held;
        bool legal;
    } cases[] = {
        {"a new hunter", LegalityHunter(0.0f, 50), 50, true},
        {"140 of skill and 60 points", LegalityHunter(0.2f, 60, 1.0f), 200, true},
        {"one point more", LegalityHunter(0.2f, 61), 201, false},
        {"skills rounded to whole hundredths", LegalityHunter(0.2049f, 60), 200, true},
        {"every skill whole and 100 points", LegalityHunter(1.0f, 100, 1.0f), 800, false},
        // Points below 0 buy no skill.
        {"every skill whole and -500 points", LegalityHunter(1.0f, -500), 700, false},
        // A skill is played held to 0..1: one of -5 counts 0, not -500.
        {"six whole skills and one of -5", oneSkill(LegalityHunter(1.0f, 0), 3, -5.0f), 600, false},
        {"skills of 2", LegalityHunter(2.0f, 0), 700, false},
        {"a skill that is not a number", oneSkill(LegalityHunter(0.25f, 50), 0, kNaN), 200, true},
        {"an infinite skill", oneSkill(LegalityHunter(0.0f, 0), 6, kInfinite), 100, true},
        {"an infinite eighth skill", LegalityHunter(0.1f, 130, kInfinite), 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HunterPointsHeld(c.hunter.Skills), c.held);
        EXPECT_EQ(IsHunterLegal(c.hunter, nullptr), c.legal);
        EXPECT_EQ(IsHunterLegal(c.hunter, m_match->GetDatabase()), c.legal);
    }
}

TEST_F(HunterLegality, EveryItemIsOneTheDatabaseKnows) {
    CHunterInitData hunter = LegalityHunter(0.0f, 50);
    hunter.Items = {{"BoltRifle2", 0}, {"Tripod1", 0}, {"Mildred", 0}};
    EXPECT_TRUE(IsHunterLegal(hunter, m_match->GetDatabase()));
    hunter.Items.push_back({"Railgun", 0});
    EXPECT_FALSE(IsHunterLegal(hunter, m_match->GetDatabase()));
    EXPECT_TRUE(IsHunterLegal(hunter, nullptr)) << "items are not checked without a database";
}

// The fixture's listener answers every hunter valid, as a dedicated server's does:
// the match's hunter host still refuses one beyond 200 points, and takes a legal one.
TEST_F(HunterLegality, TheMatchRefusesAnIllegalHunterWhateverItsListenerSays) {
    makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    CHunterInitData hunter = LegalityHunter(1.0f, 100, 1.0f);
    hunter.Player = Peer().GetLocalPlayer()->GetRef();
    hunter.Model = "Sarah";
    hunter.Z = 150.0f;
    // Refused, the hunter ends the match (as any hunter the controller cannot make).
    EXPECT_EQ(m_match->CreateHunterAgent(nullptr, hunter), 0);
    const CLocalPeer* peer = m_match->GetLocalPeer();
    EXPECT_TRUE(peer == nullptr || peer->GetLocalHunter() == nullptr);
    const std::vector<std::string> errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "*** Hunter initialization was rejected from player \"Alice\"!!!"),
              errors.end());
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    hunter.Skills = LegalityHunter(0.2f, 60, 1.0f).Skills;
    hunter.Player = Peer().GetLocalPlayer()->GetRef();
    EXPECT_EQ(m_match->CreateHunterAgent(nullptr, hunter), 1);
    EXPECT_NE(dynamic_cast<CHunterAgent*>(Peer().GetLocalHunter()), nullptr);
}

}  // namespace

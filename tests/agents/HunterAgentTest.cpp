// The hunter agent on the sample level: a new hunter and the ways its start fails,
// its status as another peer follows it, its creation data, its skills and what the
// animals ask of it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "agents/FPSWalker.h"
#include "agents/HunterAnimator.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMotion.h"
#include "agents/ItemStateRecord.h"
#include "data/HunterResource.h"
#include "engine/world/SceneObject.h"
#include "model/3DAnim.h"
#include "tests/agents/HunterFixture.h"

TEST_F(HunterFixture, ANewHunterStandsOnTheLevelWithItsModelsItemsAndStatus) {
    CHunterAgent* hunter =
        AddHunter(kFlatX, kFlatZ, 90.0f, 1, {"BoltRifle2", "Rifle_Scope_3_9", "Binoculars_10_25"});
    ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(hunter->GetType(-1), kAgentHunter);
    EXPECT_EQ(hunter->GetType(1), kAgentMovable);
    EXPECT_EQ(hunter->GetType(2), kAgentHunter);
    ASSERT_NE(hunter->GetBody(), nullptr);
    const vec3 p = hunter->GetBody()->GetPosition();
    EXPECT_FLOAT_EQ(p.x, kFlatX);
    EXPECT_NEAR(p.y - hunter->GetBody()->GetHeightOffset(), 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(hunter->GetBody()->GetHeading(), 90.0f);
    // The eye: EyesHeight[Stand] 1.7 m, less the gap the body keeps below its ceiling.
    EXPECT_FLOAT_EQ(hunter->GetBody()->GetHeightOffset(), 17.0f - 1.2f);
    ASSERT_NE(dynamic_cast<CHunterStatus*>(hunter->GetStatus()), nullptr);
    ASSERT_NE(hunter->Models().GetFirstPersonObject(), nullptr);
    ASSERT_NE(hunter->Models().GetThirdPersonObject(), nullptr);
    EXPECT_STREQ(hunter->Models().GetThirdPersonObject()->GetName(), "Data\\Hunters\\Jim\\Jim.j3d");

    // Three items, two of them for the hands; the first useable one is in hand.
    EXPECT_EQ(hunter->Inventory().GetItemCount(), 3);
    EXPECT_EQ(hunter->Inventory().GetHandCount(), 2);
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 0);
    EXPECT_EQ(match->items[0]->GetProfile()->GetName(), std::string("BoltRifle2"));

    // The footstep frames of the profile are events of the common animations.
    AnimState* walk = hunter->Models().GetThirdPersonAnim()->FindAnimationByName(
        "Data\\Hunters\\Common\\Anim\\walk.skl");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->events.size(), 2u);
    EXPECT_FLOAT_EQ(walk->events[0].frame, 3.0f);
    EXPECT_EQ(walk->events[1].value, CHunterAnimator::kWalk);

    // The camera waits in mode 4 for the screens to choose one; the player entered,
    // and the animals heard the hunter arrive.
    EXPECT_EQ(hunter->Camera().GetMode(), CHunterCamera::kNoView);
    ASSERT_EQ(match->entered.size(), 1u);
    EXPECT_EQ(match->entered[0], "Hunter One");
    ASSERT_FALSE(hunter->EmittedSounds().empty());
    EXPECT_EQ(hunter->EmittedSounds()[0].Sound, CGlobalsResource::kSoundHunterStart);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

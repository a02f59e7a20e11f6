// Items in the hunter's hands, driven by an input script: taking the rifle out,
// aiming, firing, reloading, putting it away, the digit keys and the inventory,
// optics and their zoom, aiming while moving, and the taunts.
#include <gtest/gtest.h>

#include <string>

#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMotion.h"
#include "agents/HunterTaunts.h"
#include "data/HunterResource.h"
#include "engine/world/SceneObject.h"
#include "model/3DAnim.h"
#include "tests/agents/HunterFixture.h"

class HunterItems : public HunterFixture {
protected:
    void SetUp() override {
        HunterFixture::SetUp();
        if (HasFatalFailure())
            return;
        hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 1,
                           {"BoltRifle2", "Rifle_Scope_3_9", "Binoculars_10_25", "Grunt_Call"});
        ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
        rifle = match->items[0];
        scope = match->items[1];
        binoculars = match->items[2];
        call = match->items[3];
    }
    // Replays the lines of a script and lets `seconds` pass.
    void Play(const std::string& script, float seconds) {
        Script(script);
        Step(static_cast<int>(seconds * kFps + 0.5f));
    }
    CHunterInventory& Inventory() { return hunter->Inventory(); }

    CHunterAgent* hunter = nullptr;
    CTestHunterItem* rifle = nullptr;
    CTestHunterItem* scope = nullptr;
    CTestHunterItem* binoculars = nullptr;
    CTestHunterItem* call = nullptr;
};

TEST_F(HunterItems, TheRifleComesOutAimsFiresReloadsAndIsPutAway) {
    // Hand list: the rifle, the binoculars, the call (the scope is not for the hands).
    ASSERT_EQ(Inventory().GetHandCount(), 3);
    EXPECT_EQ(Inventory().GetHandItem(1), binoculars);
    EXPECT_EQ(Inventory().GetCurrentItem(), rifle);
    Step(kFps / 2);
    EXPECT_TRUE(rifle->IsUseRampFull()) << "in the hands";
    EXPECT_FALSE(rifle->IsFullyAimed());

    Play("0 press MOUSE_LEFT\n", 0.6f);  // not aimed: the first use aims
    EXPECT_TRUE(rifle->IsFullyAimed());
    EXPECT_TRUE(rifle->programs.empty());

    Play("0 press MOUSE_LEFT\n", 0.1f);  // aimed: a shot, sent with the bullets held
    ASSERT_EQ(rifle->programs, std::vector<std::string>{"USE"});
    EXPECT_EQ(rifle->bullets, 4);

    Play("0.3 press R\n", 0.5f);
    EXPECT_EQ(rifle->programs, (std::vector<std::string>{"USE", "RELOAD"}));
    EXPECT_EQ(rifle->bullets, 5);

    // "Prev Item" from the first item empties the hands: the rifle aims out and goes.
    Play("0.3 press LEFT_BRACKET\n", 1.5f);
    EXPECT_EQ(Inventory().GetCurrentIndex(), -1);
    EXPECT_TRUE(rifle->IsIdle());
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f);
    // ... and "Prev Item" with empty hands takes the last one.
    Play("0 press LEFT_BRACKET\n", 0.1f);
    EXPECT_EQ(Inventory().GetCurrentItem(), call);
}

TEST_F(HunterItems, DigitKeysPickHandItemsThatExist) {
    Step(kFps / 2);
    Play("0 press 2\n", 0.6f);
    EXPECT_EQ(Inventory().GetCurrentItem(), binoculars);
    EXPECT_TRUE(rifle->IsIdle()) << "put away";
    EXPECT_TRUE(binoculars->IsUseRampFull()) << "taken up once the rifle was away";
    Play("0 press 9\n", 0.1f);  // there is no ninth item
    EXPECT_EQ(Inventory().GetCurrentItem(), binoculars);
    Play("0 press 1\n", 0.1f);
    EXPECT_EQ(Inventory().GetCurrentItem(), rifle);
}

TEST_F(HunterItems, TheInventoryAimsOutFirstThenOpensWithEmptyHands) {
    Step(kFps / 2);
    Play("0 press MOUSE_LEFT\n", 0.6f);
    ASSERT_TRUE(rifle->IsFullyAimed());
    Play("0 press I\n", 0.6f);
    EXPECT_FALSE(Inventory().IsInventoryOpen()) << "the first press only aims out";
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f);
    Play("0 press I\n", 0.6f);
    EXPECT_TRUE(Inventory().IsInventoryOpen());
    EXPECT_EQ(Inventory().GetCurrentIndex(), -1);
    EXPECT_EQ(Inventory().GetCursor(), 0);
    EXPECT_GT(Inventory().GetFade(), 0.9f);
    Play("0 press RIGHT_BRACKET\n0.1 press RIGHT_BRACKET\n0.2 press SPACE\n", 0.3f);
    EXPECT_FALSE(Inventory().IsInventoryOpen());
    EXPECT_EQ(Inventory().GetCurrentItem(), call);
}

TEST_F(HunterItems, ARifleDoesNotAimWhileTheHunterMoves) {
    Step(kFps / 2);
    Play("0 down W\n0.2 press MOUSE_LEFT\n0.5 up W\n", 1.0f);
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f) << "AimWhileMoving is off";
    Play("0 press MOUSE_LEFT\n", 0.6f);
    ASSERT_TRUE(rifle->IsFullyAimed());
    Play("0 down W\n0.5 up W\n", 1.0f);
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f) << "moving takes the aim down";
    // Nothing is used or aimed while the hunter goes from crouched to prone.
    Play("0 press C\n0.5 press C\n0.8 press MOUSE_LEFT\n", 1.0f);
    EXPECT_TRUE(hunter->Motion().IsChangingToProne());
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f);
}

TEST_F(HunterItems, BinocularsZoomInAndOutAndHideTheHands) {
    Step(kFps / 2);
    Play("0 press 2\n", 0.6f);
    Play("0 press MOUSE_LEFT\n", 0.5f);
    ASSERT_TRUE(binoculars->IsFullyAimed());
    // Aimed optics: the view narrows to their AimFOV and the hands are not shown.
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 8.0f);
    EXPECT_FLOAT_EQ(hunter->Camera().OpticsFactor(), 0.0f);
    EXPECT_FLOAT_EQ(hunter->Models().GetFirstPersonObject()->GetVisibility(), 0.0f);
    Play("0 press EQUALS\n0.1 press EQUALS\n", 0.2f);
    EXPECT_EQ(binoculars->zoomLevel, 1);
    Play("0 press MINUS\n", 0.1f);
    EXPECT_EQ(binoculars->zoomLevel, 0);
    // The wheel zooms too, and does not change the item while the optics are up.
    Play("0 wheel 120\n", 0.1f);
    EXPECT_EQ(binoculars->zoomLevel, 1);
    EXPECT_EQ(Inventory().GetCurrentItem(), binoculars);
    Play("0 press MOUSE_LEFT\n", 0.1f);
    EXPECT_EQ(binoculars->programs, std::vector<std::string>{"USE"});
}

TEST_F(HunterItems, ATauntPlaysOnceAndBlocksTheControlsMeanwhile) {
    Play("0 press LEFT_BRACKET\n", 1.0f);  // empty hands: the right hand waves
    ASSERT_EQ(Inventory().GetCurrentIndex(), -1);
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(0), 1);
    hunter->Taunts().PlayTaunt(0, 0);  // the screens' choice: posted, then played on the record
    EXPECT_FALSE(hunter->Taunts().IsRunning());
    Step(1);
    ASSERT_TRUE(hunter->Taunts().IsRunning());
    EXPECT_EQ(hunter->Taunts().GetHand(), CHunterTaunts::kRightHand);
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(0), 0) << "one at a time";
    AnimState* wave = hunter->Models().GetThirdPersonAnim()->FindAnimationByName(
        hunter->GetResource()->GetTaunts()[0].files[CHunterTaunts::kRightHand].c_str());
    ASSERT_NE(wave, nullptr);
    Play("0 press C\n", 0.2f);
    EXPECT_EQ(hunter->Motion().GetStance(), CHunterAgent::kStand) << "controls wait for the taunt";
    EXPECT_GT(wave->weight, 0.0f);
    int ends = 0;
    for (int f = 0; f < 2 * kFps; ++f) {
        const bool before = hunter->Taunts().IsRunning();
        Step(1);
        ends += before && !hunter->Taunts().IsRunning();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(wave->weight, 0.0f);
    EXPECT_EQ(wave->mode, kAnimStopped);
    // Refused: no such taunt (the index of no taunt included), or lying down.
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(-1), 0);
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(2), 0);
    hunter->Motion().SetStanceAndBlend(CHunterAgent::kProne, 0.75f);
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(0), 0);
}

TEST_F(HunterItems, ATauntForBothHandsPutsTheItemAwayAndGivesItBack) {
    Step(kFps / 2);
    ASSERT_EQ(Inventory().GetCurrentItem(), rifle);
    hunter->Taunts().PlayTaunt(1, 0);  // "Cheer": both hands
    Step(1);
    ASSERT_TRUE(hunter->Taunts().IsRunning());
    EXPECT_EQ(hunter->Taunts().GetHand(), CHunterTaunts::kBothHands);
    EXPECT_EQ(hunter->Taunts().GetSavedItem(), 0);
    EXPECT_EQ(Inventory().GetCurrentIndex(), -1);
    Step(2 * kFps);
    EXPECT_FALSE(hunter->Taunts().IsRunning());
    EXPECT_EQ(Inventory().GetCurrentItem(), rifle);
    // A right-handed rifle leaves the left hand free, and the wave has no animation
    // for it: that taunt ends at once instead of blocking the hunter.
    Step(kFps);
    hunter->Taunts().PlayTaunt(0, 0);
    Step(2);
    EXPECT_FALSE(hunter->Taunts().IsRunning());
    EXPECT_EQ(hunter->Taunts().CanPlayTaunt(0), 1);
}

TEST(HunterTauntWeight, RisesAndFallsOverFifteenFrames) {
    struct {
        float position;
        float weight;
    } cases[] = {{0.0f, 0.0f},  {7.5f, 0.5f},  {15.0f, 1.0f},
                 {25.0f, 1.0f}, {32.5f, 0.5f}, {39.0f, 0.0667f}};
    for (const auto& c : cases)
        EXPECT_NEAR(CHunterTaunts::Weight(c.position, 40), c.weight, 0.001f) << c.position;
}

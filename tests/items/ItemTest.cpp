// The item family: the factory and the class tree, the use and aim ramps, the
// model links with their skins and shown amounts, the base update's USE program,
// and which items a match allows.
#include <gtest/gtest.h>

#include "items/CrossbowItem.h"
#include "items/ISLRunTime.h"
#include "match/MatchParameters.h"
#include "tests/items/ItemFixture.h"

namespace {

using Texts = std::vector<std::string>;

class Items : public ItemFixture {};

}  // namespace

TEST(ItemFactory, MakesTheClassOfEveryTypeButTheHolder) {
    for (int type = -2; type <= kItemTypeCount + 1; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<CItem> item =
            CreateItemObject(type, static_cast<CItemOwner*>(nullptr), 0, 0);
        if (type < 0 || type == kItemHunterHolder || type >= kItemTypeCount) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(-1), type);
        EXPECT_EQ(item->GetType(0), CItem::kBaseType);
    }
}

TEST(ItemFactory, TypesAlongTheClassTree) {
    struct Case {
        int type;
        int depth;
        int answer;
    } cases[] = {
        {kItemCrossbow, 3, 5}, {kItemCrossbow, -1, 5},  {kItemCrossbow, 2, 4},
        {kItemCrossbow, 1, 0}, {kItemCrossbow, 0, 18},  {kItemCrossbow, 4, 18},
        {kItemScope, 1, 1},    {kItemScope, 2, 6},      {kItemBinocs, 2, 18},
        {kItemHorse, 2, 2},    {kItemHorse, 1, 3},      {kItemTripod, 2, 11},
        {kItemFood, 1, 7},     {kItemAntlerCall, 1, 8}, {kItemGPS, 1, 12},
        {kItemWeapon, 2, 18},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CItem> item =
            CreateItemObject(c.type, static_cast<CItemOwner*>(nullptr), 0, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(c.depth), c.answer) << c.type << " at depth " << c.depth;
    }
    EXPECT_EQ(CreateItemObject(kItemBow, static_cast<CItemOwner*>(nullptr), 0, 0)->CanAimProne(),
              0);
    EXPECT_EQ(CreateItemObject(kItemWeapon, static_cast<CItemOwner*>(nullptr), 0, 0)->CanAimProne(),
              1);
}

TEST_F(Items, AimAndUseRamps) {
    CItem* rifle = Make("BoltRifle2");  // AimSecs 0.45
    ASSERT_NE(rifle, nullptr);
    rifle->SetUseRampFull();
    rifle->AimIn();
    EXPECT_TRUE(rifle->IsAimingIn());
    context.frameTime = 0.15f;
    rifle->UpdateAim();
    EXPECT_FLOAT_EQ(rifle->GetAimAmount(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(rifle->GetFOV(), 55.0f / 3.0f + 40.0f);
    rifle->UpdateAim();
    rifle->UpdateAim();
    rifle->UpdateAim();
    EXPECT_TRUE(rifle->IsFullyAimed());
    EXPECT_EQ(rifle->GetFOV(), 55.0f);

    // Without an aim time aiming is instant; without an AimFOV the view stays at 60.
    CItem* gun = Make("TestShotgun");
    gun->AimIn();
    EXPECT_EQ(gun->GetAimAmount(), 1.0f);
    EXPECT_TRUE(gun->IsFullyAimed());
    EXPECT_EQ(gun->GetFOV(), 60.0f);
    gun->AimOut();
    EXPECT_EQ(gun->GetAimAmount(), 0.0f);

    // The use ramp over the hunter's raise time; a raise time of 0 is instant.
    hunter->raiseTime = 0.3f;
    gun->StartUseRamp();
    context.frameTime = 0.1f;
    gun->UpdateUseRamp();
    EXPECT_FLOAT_EQ(gun->GetUseAmount(), 1.0f / 3.0f);
    EXPECT_FALSE(gun->IsIdle());
    gun->EndAim();
    EXPECT_TRUE(gun->IsIdle());
    hunter->raiseTime = 0.0f;
    gun->StartUseRamp();
    gun->UpdateUseRamp();
    EXPECT_TRUE(gun->IsUseRampFull());
    EXPECT_EQ(Errors(), Texts{});
}

TEST_F(Items, ABowAimsOutAfterEachShotAndInAgainOnceDown) {
    auto* crossbow = Make<CBowItem>("Crossbow");
    ASSERT_NE(crossbow, nullptr);
    crossbow->SetUseRampFull();
    crossbow->AimIn();
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return crossbow->IsFullyAimed(); }));
    crossbow->CBowItem::AlternateUse(hunter->camera, hunter->look, 1);  // the bow's own shot
    EXPECT_EQ(crossbow->GetAimRate(), -1.0f);
    EXPECT_EQ(crossbow->IsReAimPending(), 1);
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return crossbow->GetAimAmount() == 0.0f; }));
    EXPECT_EQ(crossbow->IsReAimPending(), 0);
    EXPECT_TRUE(crossbow->IsAimingIn()) << "aims in again on its own";

    // The hold limit: BowMinMaxHold 4 s at handling 0, BowMaxMaxHold 12 s at 1.
    EXPECT_EQ(crossbow->GetHoldLimit(), 4.0f);
    hunter->handling = 1.0f;
    EXPECT_EQ(crossbow->GetHoldLimit(), 12.0f);
    hunter->handling = 0.0f;
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return crossbow->IsFullyAimed(); }));
    ASSERT_TRUE(StepUntil(
        *crossbow, [&] { return crossbow->GetAimRate() < 0.0f; }, 200));
    EXPECT_NEAR(crossbow->GetAimHoldTime(), 4.0f, 1.0f / 30.0f) << "held as long as the limit";
}

TEST_F(Items, ModelsLinkAtTheHelperWithTheChosenSkin) {
    CItem* gun = Make("TestGun", 0, 7);  // three skins
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->GetSkin(), 2) << "held to the last skin";
    C3DObject* hands = gun->GetLink(CItemOwner::kFirstPerson);
    C3DObject* body = gun->GetLink(CItemOwner::kThirdPerson);
    ASSERT_NE(hands, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(hands->GetParent(), hunter->GetModel(0));
    EXPECT_EQ(hands->GetParentHelper(), hunter->GetModel(0)->FindHelper("@weapon"));
    EXPECT_EQ(hands->GetLinkFlags(), 48);
    const std::vector<int>& skins = Profile("TestGun")->GetSkins();
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(hands->GetMaterialTextureHandle(0, 0), skins[2]);

    // Shown amounts: the hands' link while raised in the first-person view, the
    // body's by the square of the use amount in the third-person view.
    Step(*gun);
    EXPECT_EQ(hands->GetVisibility(), 0.0f) << "idle";
    EXPECT_EQ(body->GetVisibility(), 0.0f);
    hunter->raiseTime = 1.0f;
    gun->StartUseRamp();
    Step(*gun, 0.5f);
    EXPECT_EQ(hands->GetVisibility(), 1.0f);
    hunter->firstPerson = 0;
    Step(*gun, 0.0f);
    EXPECT_EQ(hands->GetVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetVisibility(), 0.25f);
    hunter->drivable = 1;
    Step(*gun, 0.0f);
    EXPECT_EQ(body->GetVisibility(), 0.0f);

    // One skin: nothing is replaced; the item's skin number stays.
    CItem* rifle = Make("BoltRifle2", 1, 7);
    EXPECT_EQ(rifle->GetSkin(), 7);

    // Release unlinks both.
    const int children = hunter->GetModel(0)->GetChildCount();
    gun->Release();
    EXPECT_EQ(gun->GetLink(0), nullptr);
    EXPECT_EQ(hunter->GetModel(0)->GetChildCount(), children - 1);
}

TEST_F(Items, UseRunsUntilTheLatencyPassedAndTheProgramEnded) {
    CItem* rifle = Make("BoltRifle2");  // UseLatency 0.2
    ASSERT_NE(rifle, nullptr);
    static_cast<CWeaponItem*>(rifle)->SetLoadedBullets(0);
    rifle->Use();  // a click: the program ends in its first run
    EXPECT_TRUE(rifle->IsInUse());
    EXPECT_TRUE(rifle->IsUseRampFull());
    Step(*rifle, 0.1f);
    EXPECT_TRUE(rifle->IsInUse()) << "the latency has not passed";
    Step(*rifle, 0.1f);
    EXPECT_FALSE(rifle->IsInUse());

    // An item without a USE program is in use for its latency alone.
    CItem* gun = Make("TestGun");
    gun->Use();
    Step(*gun);
    EXPECT_FALSE(gun->IsInUse());
}

TEST_F(Items, AFailingUseProgramIsLoggedAndGone) {
    // The rifle's USE with a bullet plays shoot.skl; without the third-person
    // controller's animation table the program fails its PlayBones.
    CItem* rifle = Make("BoltRifle2");
    ASSERT_NE(rifle, nullptr);
    hunter->GetAnimations(0)->GetAnimations().clear();
    hunter->GetAnimations(1)->GetAnimations().clear();
    static_cast<CWeaponItem*>(rifle)->SetLoadedBullets(1);
    rifle->Use();
    Step(*rifle);
    EXPECT_EQ(Errors(), (Texts{"*** ISL Run-time error: 1st person model doesn't have bones "
                               "animation \"Data\\Weapons\\BoltRifle2\\Anim\\FP_shoot.skl\" in "
                               "\"BoltRifle2\"!!!",
                               "*** ISLRunTime[USE] run error: Unknown bones animation."}));
    EXPECT_EQ(rifle->GetProgram(CItem::kUse), nullptr);
    Step(*rifle, 0.3f);
    EXPECT_FALSE(rifle->IsInUse()) << "the item goes on without its USE program";
}

TEST_F(Items, TheMatchsDisabledItemsKeepItemsOut) {
    CItemResource* shotgun = Profile("TestShotgun");  // category Shotguns (1)
    CItemResource* rifle = Profile("BoltRifle2");     // Rifles (0)
    CMatchParameterBlock match;
    EXPECT_EQ(IsItemAllowed(shotgun, nullptr, nullptr), 1);
    EXPECT_EQ(IsItemAllowed(nullptr, nullptr, &match), 0);
    struct Case {
        uint32_t gameType, disabled;
        int shotgun, rifle;
    } cases[] = {{1, 0, 1, 1}, {1, 2, 0, 1}, {2, 3, 0, 0}, {3, 2, 0, 1}, {0, 3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        match.SetValue(kParamGameType, c.gameType);
        match.SetValue(kParamDisabledItems, c.disabled);
        EXPECT_EQ(IsItemAllowed(shotgun, nullptr, &match), c.shotgun);
        EXPECT_EQ(IsItemAllowed(rifle, nullptr, &match), c.rifle);
    }
}

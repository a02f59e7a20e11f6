// The hunter with the item family's real items: the sample rifle and crossbow made
// by the item factory, their scripts run from the hunter's frames, their records
// handled by the hunter's messages, their shots traced on the sample level.
#include <gtest/gtest.h>

#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "items/CrossbowItem.h"
#include "items/ItemOwner.h"
#include "model/3DAnim.h"
#include "tests/agents/HunterFixture.h"

namespace {

class HunterWithItems : public HunterFixture {
protected:
    void SetUp() override {
        HunterFixture::SetUp();
        match->realItems = true;
        hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 1, {"BoltRifle2", "Crossbow"});
        ASSERT_NE(hunter, nullptr);
        hunter->Camera().SetMode(CHunterCamera::kFirstPerson);  // as the screens choose it
        rifle = dynamic_cast<CWeaponItem*>(hunter->Inventory().GetItem(0));
        crossbow = dynamic_cast<CCrossbowItem*>(hunter->Inventory().GetItem(1));
        ASSERT_NE(rifle, nullptr);
        ASSERT_NE(crossbow, nullptr);
    }
    // The item sounds the hunter made (it keeps a frame's sounds until its next
    // frame), and their loudness.
    std::vector<int> SoundTypes() const { return sounds; }
    void Collect() {
        for (const CSoundEvent& e : hunter->EmittedSounds())
            if (e.Sound >= kSoundShot && e.Sound <= kSoundArrowImpact) {
                sounds.push_back(e.Sound);
                loudness.push_back(e.Loudness);
            }
    }
    // Frames until the condition holds (at most 300).
    template <class Done>
    bool StepUntil(Done done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            Step();
            Collect();
        }
        return done();
    }
    std::vector<int> sounds;
    std::vector<float> loudness;

    CHunterAgent* hunter = nullptr;
    CWeaponItem* rifle = nullptr;
    CCrossbowItem* crossbow = nullptr;
};

}  // namespace

TEST_F(HunterWithItems, TheRifleFiresAndReloadsThroughTheHunter) {
    EXPECT_EQ(rifle->GetOwner()->GetOwnerAgent(), hunter);
    EXPECT_NE(rifle->GetLink(CItemOwner::kFirstPerson), nullptr) << "in the hunter's hands";
    EXPECT_NE(rifle->GetLink(CItemOwner::kThirdPerson), nullptr);
    rifle->SetBulletCount(2);
    hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 0, rifle->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return !SoundTypes().empty() && !rifle->IsInUse(); }));
    EXPECT_EQ(rifle->GetBulletCount(), 1) << "one round fired";
    EXPECT_EQ(SoundTypes(), std::vector<int>{kSoundShot}) << "into the sky: nothing hit";
    EXPECT_EQ(rifle->GetLastShot().pellets, 1);
    EXPECT_EQ(loudness, std::vector<float>{800.0f}) << "SoundRadius[WEAPON_FIRE]";

    sounds.clear();
    hunter->Messages().PostItemRecord(EventStatusRecord::kReload, 0, rifle->GetBulletCount());
    Step();  // the record is handled
    ASSERT_TRUE(StepUntil([&] { return !rifle->IsReloading(); }));
    EXPECT_EQ(rifle->GetBulletCount(), 5);
    EXPECT_EQ(SoundTypes(),
              (std::vector<int>{kSoundLoading, kSoundLoading, kSoundLoading, kSoundLoading}));

    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(HunterWithItems, TheCrossbowIsCockedAndItsBoltFliesIntoTheGround) {
    hunter->Messages().PostItemRecord(EventStatusRecord::kReload, 1, crossbow->GetBulletCount());
    Step();
    ASSERT_TRUE(StepUntil([&] { return !crossbow->IsReloading(); }));
    EXPECT_EQ(crossbow->GetBulletCount(), 1);
    hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 1, crossbow->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return !crossbow->GetArrowsInFlight().empty(); }));
    EXPECT_EQ(crossbow->GetBulletCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return crossbow->GetArrowsInFlight().empty(); }));
    EXPECT_EQ(crossbow->GetStuckArrows().size(), 1u);
    EXPECT_EQ(SoundTypes(), (std::vector<int>{kSoundLoading, kSoundBowShot, kSoundArrowImpact}));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The first-person arms carry a small item by its hold animation and show its
// use animation while the item's program plays it; an item raised to the eye
// keeps its aim pose over the use animation.
TEST_F(HunterWithItems, TheArmsHoldASmallItemAndShowItsUseWhileItPlays) {
    CHunterAgent* caller =
        AddHunter(kFlatX + 20.0f, kFlatZ, 0.0f, 1, {"Grunt_Call", "Binoculars_10_25"});
    ASSERT_NE(caller, nullptr);
    caller->Camera().SetMode(CHunterCamera::kFirstPerson);
    CHunterItem* call = caller->Inventory().GetHandItem(0);
    CHunterItem* binoculars = caller->Inventory().GetHandItem(1);
    ASSERT_NE(call, nullptr);
    ASSERT_NE(binoculars, nullptr);
    C3DAnim* hands = caller->Models().GetFirstPersonAnim();
    ASSERT_NE(hands, nullptr);
    const auto state = [&](const char* file) { return hands->FindAnimationByName(file); };
    AnimState* hold = state("Data\\Items\\Grunt_Call\\Anim\\FP_hold.skl");
    AnimState* use = state("Data\\Items\\Grunt_Call\\Anim\\FP_use.skl");
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(use, nullptr);

    ASSERT_TRUE(StepUntil([&] { return call->IsUseRampFull(); }));
    Step();
    EXPECT_EQ(hold->weight, 1.0f) << "the call is carried by its hold";
    EXPECT_EQ(hold->position, 0.0f) << "all the way up";
    EXPECT_EQ(use->weight, 0.0f) << "not used yet";

    caller->Messages().PostItemRecord(EventStatusRecord::kUseItem, 0, 0);
    ASSERT_TRUE(StepUntil([&] { return use->mode != kAnimStopped; }));
    Step();
    EXPECT_EQ(use->weight, 1.0f) << "to the mouth while its program plays it";
    ASSERT_TRUE(StepUntil([&] { return use->mode == kAnimStopped; }));
    Step();
    EXPECT_EQ(use->weight, 0.0f) << "the last frame held by the program shows nothing more";

    // The binoculars in hand: the call rests; raised to the eye, their use
    // animation gives way to their aim pose.
    caller->Inventory().SetCurrentIndex(1);
    ASSERT_TRUE(StepUntil([&] { return call->IsIdle() && binoculars->IsUseRampFull(); }));
    Step();
    EXPECT_EQ(hold->weight, 0.0f) << "the call is put away";
    AnimState* aim = state("Data\\Items\\Binoculars_10_25\\Anim\\FP_aim.skl");
    AnimState* lift = state("Data\\Items\\Binoculars_10_25\\Anim\\FP_use.skl");
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(lift, nullptr);
    caller->Messages().PostItemRecord(EventStatusRecord::kUseItem, 1, 0);
    ASSERT_TRUE(StepUntil([&] { return binoculars->IsFullyAimed(); }));
    Step();
    EXPECT_EQ(aim->weight, 1.0f);
    EXPECT_EQ(lift->weight, 0.0f) << "at the eye the aim pose holds";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Another peer's copy of the hunter shows the rifle's shot and its reload on the
// body while the copy's programs play them, and neither while the rifle is only
// held.
TEST_F(HunterWithItems, AnotherPeersCopyShowsTheShotAndTheReloadOnTheBody) {
    // The copy as another client sees it: where the match is decided, a shot of a
    // rifle the copy never loaded would not be taken (HunterShotPaceTest).
    match->authority = 0;
    CHunterAgent* copy = AddHunter(kFlatX + 30.0f, kFlatZ, 0.0f, 0, {"BoltRifle2", "Crossbow"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    CHunterItem* copied = copy->Inventory().GetHandItem(0);
    C3DAnim* body = copy->Models().GetThirdPersonAnim();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(body, nullptr);
    AnimState* shoot = body->FindAnimationByName("Data\\Weapons\\BoltRifle2\\Anim\\TP_shoot.skl");
    AnimState* reload = body->FindAnimationByName("Data\\Weapons\\BoltRifle2\\Anim\\TP_reload.skl");
    AnimState* hold = body->FindAnimationByName("Data\\Weapons\\BoltRifle2\\Anim\\TP_hold.skl");
    ASSERT_NE(shoot, nullptr);
    ASSERT_NE(reload, nullptr);
    ASSERT_NE(hold, nullptr);

    ASSERT_TRUE(StepUntil([&] { return copied->IsUseRampFull(); }));
    Step();
    EXPECT_EQ(hold->weight, 1.0f) << "the rifle in hand";
    EXPECT_EQ(shoot->weight, 0.0f) << "held, not fired";
    EXPECT_EQ(reload->weight, 0.0f);

    rifle->SetBulletCount(2);
    hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 0, rifle->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return shoot->mode != kAnimStopped; }));
    Step();
    ASSERT_NE(shoot->mode, kAnimStopped);
    EXPECT_EQ(shoot->weight, 1.0f) << "the copy's shot program plays it";
    EXPECT_EQ(hold->weight, 1.0f) << "under the hold's own weight";
    ASSERT_TRUE(StepUntil([&] { return shoot->mode == kAnimStopped; }));
    Step();
    EXPECT_EQ(shoot->weight, 0.0f) << "the shot is over";

    hunter->Messages().PostItemRecord(EventStatusRecord::kReload, 0, rifle->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return reload->mode != kAnimStopped; }));
    Step();
    EXPECT_EQ(reload->weight, 1.0f) << "the bolt worked on the body";
    ASSERT_TRUE(StepUntil([&] { return reload->mode == kAnimStopped; }));
    Step();
    EXPECT_EQ(reload->weight, 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The hunter's own arms show the rifle's shot while it is aimed (the recoil
// over the aim pose) and the bolt worked while its reload plays, and neither
// while the rifle is only held.
TEST_F(HunterWithItems, TheArmsShowTheShotAtTheAimAndTheReload) {
    C3DAnim* hands = hunter->Models().GetFirstPersonAnim();
    ASSERT_NE(hands, nullptr);
    const auto state = [&](const char* file) { return hands->FindAnimationByName(file); };
    AnimState* shoot = state("Data\\Weapons\\BoltRifle2\\Anim\\FP_shoot.skl");
    AnimState* reload = state("Data\\Weapons\\BoltRifle2\\Anim\\FP_reload.skl");
    AnimState* aim = state("Data\\Weapons\\BoltRifle2\\Anim\\FP_aim.skl");
    ASSERT_NE(shoot, nullptr);
    ASSERT_NE(reload, nullptr);
    ASSERT_NE(aim, nullptr);

    ASSERT_TRUE(StepUntil([&] { return rifle->IsUseRampFull(); }));
    Step();
    EXPECT_EQ(shoot->weight, 0.0f) << "held, not fired";
    EXPECT_EQ(reload->weight, 0.0f);

    rifle->AimIn();
    ASSERT_TRUE(StepUntil([&] { return rifle->IsFullyAimed(); }));
    Step();
    EXPECT_EQ(aim->weight, 1.0f);
    rifle->SetBulletCount(2);
    hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 0, rifle->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return shoot->mode != kAnimStopped; }));
    Step();
    ASSERT_NE(shoot->mode, kAnimStopped);
    EXPECT_EQ(shoot->weight, 1.0f) << "the recoil shows at the aim";
    EXPECT_EQ(aim->weight, 1.0f) << "the aim keeps its own weight";
    ASSERT_TRUE(StepUntil([&] { return shoot->mode == kAnimStopped; }));
    Step();
    EXPECT_EQ(shoot->weight, 0.0f) << "the shot is over";

    hunter->Messages().PostItemRecord(EventStatusRecord::kReload, 0, rifle->GetBulletCount());
    ASSERT_TRUE(StepUntil([&] { return reload->mode != kAnimStopped; }));
    Step();
    EXPECT_GT(reload->weight, 0.0f) << "the bolt worked in the hands";
    EXPECT_EQ(reload->weight, rifle->GetUseAmount());
    ASSERT_TRUE(StepUntil([&] { return reload->mode == kAnimStopped; }));
    Step();
    EXPECT_EQ(reload->weight, 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A bolt still flying is a shot not yet done, after the crossbow has finished
// firing: its hit is yet to come, so the hunter's hands are not free of it (he
// does not get on a vehicle, even one offered before he fired) until it lands.
TEST_F(HunterWithItems, ABoltInFlightIsAShotNotYetDone) {
    hunter->Messages().PostItemRecord(EventStatusRecord::kReload, 1, crossbow->GetBulletCount());
    Step();
    ASSERT_TRUE(StepUntil([&] { return !crossbow->IsReloading(); }));
    EXPECT_EQ(hunter->Inventory().HandsFreeOfShots(), 1);
    hunter->GetBody()->SetPitch(40.0f);  // aimed high: a long flight
    hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 1, 1);
    ASSERT_TRUE(StepUntil([&] { return !crossbow->GetArrowsInFlight().empty(); }));
    ASSERT_TRUE(StepUntil([&] { return !crossbow->IsInUse(); }));
    ASSERT_FALSE(crossbow->GetArrowsInFlight().empty()) << "still flying";
    EXPECT_EQ(hunter->Inventory().HandsFreeOfShots(), 0);
    EXPECT_EQ(hunter->Inventory().DoAction(CHunterInventory::kEnterVehicle, CObjectRef()), 0)
        << "a ride offered before the shot waits for it";
    ASSERT_TRUE(StepUntil([&] { return crossbow->GetArrowsInFlight().empty(); }));
    EXPECT_EQ(hunter->Inventory().HandsFreeOfShots(), 1);
}

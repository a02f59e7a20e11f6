// The hunter with the item family's real items: the sample rifle and crossbow made
// by the item factory, their scripts run from the hunter's frames, their records
// handled by the hunter's messages, their shots traced on the sample level.
#include <gtest/gtest.h>

#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "agents/HunterCamera.h"
#include "items/CrossbowItem.h"
#include "items/ItemOwner.h"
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

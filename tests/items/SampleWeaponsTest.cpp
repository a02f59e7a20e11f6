// The sample rifle and crossbow in the hands of a test hunter, driven by their own
// compiled scripts: USE fires or dry-fires, RELOAD loads round by round, AIM_IN and
// AIM_OUT follow the aim, and the magazine goes down and back up.
#include <gtest/gtest.h>

#include <limits>

#include "items/CrossbowItem.h"
#include "items/ISLRunTime.h"
#include "items/WeaponItem.h"
#include "tests/items/ItemFixture.h"

namespace {

using Texts = std::vector<std::string>;

class SampleWeapons : public ItemFixture {
protected:
    // Fires once as the hunter does: the shot record's count, then USE; frames
    // until the weapon is no longer in use.
    void Fire(CWeaponItem& weapon) {
        weapon.StartUseProgram();
        ASSERT_TRUE(StepUntil(weapon, [&] { return !weapon.IsInUse(); }));
    }
    // The hunter handles the projectile records its items posted: each becomes
    // the item's shot.
    int ShootPosted(CWeaponItem& weapon) {
        int shots = 0;
        for (const EventStatusRecord* r : hunter->Records(EventStatusRecord::kProjectile)) {
            weapon.AlternateUse(r->Vector1, r->Vector2, r->Seed);
            ++shots;
        }
        hunter->posted.clear();
        return shots;
    }
};

}  // namespace

TEST_F(SampleWeapons, TheRifleFiresEachRoundOnceAndClicksWhenEmpty) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2");
    ASSERT_NE(rifle, nullptr);
    rifle->SetLoadedBullets(2);
    Fire(*rifle);
    // One FIRE and one USE_BULLET, each handled once: one shot record, one round.
    EXPECT_EQ(rifle->GetLoadedBullets(), 1);
    ASSERT_EQ(hunter->Records(EventStatusRecord::kProjectile).size(), 1u);
    const EventStatusRecord& shot = *hunter->Records(EventStatusRecord::kProjectile)[0];
    EXPECT_EQ(shot.SenderId, 7);
    EXPECT_EQ(shot.ItemIndex, 0);
    EXPECT_EQ(shot.Vector1, hunter->camera);
    EXPECT_EQ(shot.Vector2, hunter->look);
    EXPECT_LE(shot.Seed, 9999998u);
    EXPECT_EQ(ShootPosted(*rifle), 1);
    EXPECT_EQ(hunter->SoundTypes(), std::vector<int>{kSoundShot})
        << "nothing to hit in an empty world";
    EXPECT_EQ(hunter->shakes, std::vector<float>{0.8f});

    Fire(*rifle);
    EXPECT_EQ(ShootPosted(*rifle), 1);
    Fire(*rifle);  // the magazine is empty now: a click, no shot
    EXPECT_EQ(rifle->GetLoadedBullets(), 0);
    EXPECT_EQ(ShootPosted(*rifle), 0);
    EXPECT_EQ(hunter->SoundTypes(), (std::vector<int>{kSoundShot, kSoundShot, kSoundDryFire}));
    EXPECT_EQ(Errors(), Texts{});
}

// The count a fire or reload record sets is held to what the magazine holds (5):
// a peer's record may carry any count, and one below 0 is an empty rifle.
TEST_F(SampleWeapons, ACountFromARecordIsHeldToTheMagazine) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2");
    ASSERT_NE(rifle, nullptr);
    const struct {
        int given, held;
    } cases[] = {{-1, 0}, {std::numeric_limits<int>::min(), 0}, {0, 0}, {3, 3}, {5, 5},
                 {9, 5},  {std::numeric_limits<int>::max(), 5}};
    for (const auto& c : cases) {
        rifle->SetBulletCount(c.given);
        EXPECT_EQ(rifle->GetBulletCount(), c.held) << c.given;
    }
}

TEST_F(SampleWeapons, TheRifleReloadsRoundByRoundAtTheHuntersSpeed) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2");
    ASSERT_NE(rifle, nullptr);
    rifle->SetLoadedBullets(2);
    hunter->handling = 5.0f;  // 1 + 0.2 x 5: twice the script's speed
    rifle->StartReloadProgram();
    EXPECT_TRUE(rifle->IsReloading());
    EXPECT_TRUE(rifle->IsInUse());
    EXPECT_FLOAT_EQ(rifle->GetProgram(CItem::kReload)->GetSpeedFactor(), 2.0f);
    std::vector<int> counts{rifle->GetLoadedBullets()};
    ASSERT_TRUE(StepUntil(*rifle, [&] {
        if (counts.back() != rifle->GetLoadedBullets())
            counts.push_back(rifle->GetLoadedBullets());
        return !rifle->IsReloading();
    }));
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5})) << "one round at a time";
    EXPECT_EQ(hunter->SoundTypes(),
              (std::vector<int>{kSoundLoading, kSoundLoading, kSoundLoading}));
    EXPECT_FALSE(rifle->IsInUse());

    // Full: the script ends at once and nothing is loaded.
    rifle->StartReloadProgram();
    Step(*rifle);
    EXPECT_FALSE(rifle->IsReloading());
    EXPECT_EQ(rifle->GetLoadedBullets(), 5);
    EXPECT_EQ(Errors(), Texts{});
}

TEST_F(SampleWeapons, AimInAndOutFollowTheAimAmount) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2");
    ASSERT_NE(rifle, nullptr);
    CItemResource& profile = *Profile("BoltRifle2");
    AnimState* aim = hunter->Animation(profile, 0, "aim.skl");
    ASSERT_NE(aim, nullptr);
    ASSERT_EQ(aim->frameCount, 10);
    rifle->SetUseRampFull();
    rifle->AimIn();
    ISLRunTime* in = rifle->GetProgram(CItem::kAimIn);
    ASSERT_TRUE(in->IsRunning());
    while (!rifle->IsFullyAimed()) {
        Step(*rifle);
        if (in->IsRunning()) {
            EXPECT_FLOAT_EQ(aim->position, 9.0f * rifle->GetAimAmount())
                << "AIM_FX drives the frame";
        }
    }
    Step(*rifle);
    EXPECT_FALSE(in->IsRunning()) << "AIM_IN ends once the frame reached 9";

    rifle->AimOut();
    ISLRunTime* out = rifle->GetProgram(CItem::kAimOut);
    ASSERT_TRUE(out->IsRunning());
    ASSERT_TRUE(StepUntil(*rifle, [&] { return !out->IsRunning(); }));
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f);

    // Aiming out while neither aiming in nor aimed starts nothing.
    rifle->AimOut();
    EXPECT_FALSE(out->IsRunning());
    EXPECT_EQ(Errors(), Texts{});
}

TEST_F(SampleWeapons, TheCrossbowShootsAndIsCockedAgain) {
    auto* crossbow = Make<CCrossbowItem>("Crossbow");
    ASSERT_NE(crossbow, nullptr);
    EXPECT_TRUE(crossbow->CanReload());
    crossbow->StartReloadProgram();
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return !crossbow->IsReloading(); }));
    EXPECT_EQ(crossbow->GetLoadedBullets(), 1) << "ALL_BULLETS fills its one bolt";
    EXPECT_FALSE(crossbow->CanReload());

    crossbow->StartUseProgram();
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return !crossbow->IsInUse(); }));
    EXPECT_EQ(crossbow->GetLoadedBullets(), 0);
    EXPECT_EQ(ShootPosted(*crossbow), 1);
    EXPECT_EQ(crossbow->GetArrowsInFlight().size(), 1u);
    EXPECT_EQ(hunter->SoundTypes(), (std::vector<int>{kSoundLoading, kSoundBowShot}));
    EXPECT_EQ(crossbow->IsReAimPending(), 0) << "a crossbow shot does not aim out";

    // Empty: USE jumps to its end; nothing fires.
    crossbow->StartUseProgram();
    ASSERT_TRUE(StepUntil(*crossbow, [&] { return !crossbow->IsInUse(); }));
    EXPECT_EQ(ShootPosted(*crossbow), 0);
    EXPECT_EQ(Errors(), Texts{});
}

// A real deer shot with the item family's sample rifle: the shot's ray reaches the
// deer's object, the deer resolves the kill zone with the rifle's own curves and
// the hit goes out through the shooting hunter; a shot broadside at the heart
// reaches it through the skin, with the rifle and with the sample crossbow, and
// one through the gut leaves the deer dying, to fall later.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "agents/AgentEvents.h"
#include "agents/KillRecord.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/ItemResource.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "items/ItemFactory.h"
#include "items/ItemOwner.h"
#include "items/ShotImpact.h"
#include "items/WeaponItem.h"
#include "tests/animals/AnimalFixture.h"

namespace {

// The test hunter as the owner of a real rifle: it shoots from where the test puts
// its eye and sees the match's agents.
class CRifleOwner : public CItemOwner {
public:
    CRifleOwner(CHunterStandIn& hunter, CAnimalTestMatch& match) : m_hunter(hunter), m_match(match) {}
    CAgent* GetOwnerAgent() override { return &m_hunter; }
    C3DObject* GetModel(int) override { return nullptr; }
    C3DAnim* GetAnimations(int) override { return nullptr; }
    const CHunterResource* GetHunterProfile() override { return nullptr; }
    int IsFirstPersonView() override { return 1; }
    int IsOnDrivableHolder() override { return 0; }
    int GetStateValue() override { return 0; }
    float GetAttribute(int) override { return 0.0f; }
    float GetRaiseTime() override { return 0.5f; }
    int AllowsAimAgain() override { return 1; }
    void PushItemView() override {}
    void PopItemView() override {}
    int IsShooter() override { return 1; }
    int32_t GetLocalPeerId() override { return 1; }
    void GetCameraVectors(vec3* p, vec3* d) override { *p = eye, *d = look; }
    vec3 GetPosition() override { return eye; }
    void PostItemEvent(std::unique_ptr<CAgentEvent>) override {}
    void MakeSound(int type, const vec3& at) override { m_hunter.PlaySoundAt(type, at, 1.0f); }
    void ShotNoiseEffect(float, float, float) override {}
    void SplashInWater(const vec3&) override {}
    int32_t GetHunterHitGate() override { return 0; }
    void GetMatchAgents(std::vector<CAgent*>* out) override {
        out->clear();
        m_match.GetAgents(out);
    }
    vec3 eye, look{0, 0, 1};

private:
    CHunterStandIn& m_hunter;
    CAnimalTestMatch& m_match;
};

// A weapon of the sample items (by profile name) in the owner's hands; null when
// it cannot be made.
std::unique_ptr<CItem> MakeSampleWeapon(CAnimalTestMatch& match, CItemOwner& owner, int type,
                                        const char* name) {
    auto* profile = static_cast<CItemResource*>(match.GetDatabase()->Find(kProfileItems, name));
    std::unique_ptr<CItem> item = profile ? CreateItemObject(type, &owner, 0, 0) : nullptr;
    return item && item->CreateAnim(*profile) ? std::move(item) : nullptr;
}

}  // namespace

TEST_F(AnimalFixture, ARealDeerShotWithTheSampleRifleResolvesTheHit) {
    match.Playable()->GetHotspots().clear();
    CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 0.0f, 0.5f, 4321);
    CHunterStandIn* hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
    ASSERT_NE(buck, nullptr);
    ASSERT_NE(hunter, nullptr);
    match.Step(1.0f / 30.0f);
    auto* profile =
        static_cast<CItemResource*>(match.GetDatabase()->Find(kProfileItems, "BoltRifle2"));
    ASSERT_NE(profile, nullptr);
    CRifleOwner owner(*hunter, match);
    std::unique_ptr<CItem> item = CreateItemObject(kItemWeapon, &owner, 0, 0);
    ASSERT_EQ(item->CreateAnim(*profile), 1);
    auto* rifle = static_cast<CWeaponItem*>(item.get());

    // At the middle of the buck's body, from 30 metres beside it.
    C3DObject* body = buck->GetObject();
    ASSERT_NE(body, nullptr);
    vec3 centre;
    float radius = 0.0f;
    ASSERT_TRUE(body->GetMeshSphere(0, &centre, &radius));
    owner.eye = centre + vec3(-300.0f, 0.0f, 0.0f);
    owner.look = vec3(1.0f, 0.0f, 0.0f);
    rifle->AlternateUse(owner.eye, owner.look, 7);
    EXPECT_EQ(rifle->GetLastShot().kindsHit & (1 << CShotImpact::kAnimal),
              1 << CShotImpact::kAnimal);
    ASSERT_EQ(hunter->hits.size(), 1u);
    const CAnimalHitReport& hit = hunter->hits[0];
    EXPECT_EQ(hit.animal, buck->GetRef());
    EXPECT_EQ(hit.weaponIndex, rifle->GetId());
    EXPECT_NEAR(hit.distance, 30.0f, radius * 0.1f + 0.5f) << "metres to the impact";
    EXPECT_STREQ(rifle->GetWeaponName(), "BoltRifle2");
    EXPECT_EQ(rifle->GetTrophyBonusType(), 11) << "a bolt rifle has no bonus of its kind";

    // The authority applies the hit with the rifle's energy at that distance.
    EXPECT_GT(rifle->GetEnergyAtDistance(hit.distance), 2300.0f);
}

// Broadside at the heart from hunting distances: the bullet strikes the skin (or
// the foreleg before it) and goes on deep enough to reach the heart and lungs, so
// the hit counts in the primary zone. The sample crossbow's bolt, flown to the
// buck within the crossbow's range, reaches them too.
TEST_F(AnimalFixture, ABroadsideHeartShotWithTheSampleWeaponsReachesTheHeart) {
    match.Playable()->GetHotspots().clear();
    CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 0.0f, 0.5f, 4321);
    CHunterStandIn* hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
    ASSERT_NE(buck, nullptr);
    ASSERT_NE(hunter, nullptr);
    match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);  // deaf to the shots
    match.Step(1.0f / 30.0f);
    CRifleOwner owner(*hunter, match);
    std::unique_ptr<CItem> rifle = MakeSampleWeapon(match, owner, kItemWeapon, "BoltRifle2");
    std::unique_ptr<CItem> crossbow = MakeSampleWeapon(match, owner, kItemCrossbow, "Crossbow");
    ASSERT_TRUE(rifle && crossbow);

    C3DObject* body = buck->GetObject();
    ASSERT_NE(body, nullptr);
    int mesh = -1;
    for (int m = 0; m < body->GetMeshCount(); ++m)
        if (std::string(body->GetMeshName(m)) == "Heart")
            mesh = m;
    vec3 heart;
    float radius = 0.0f;
    ASSERT_TRUE(body->GetMeshSphere(mesh, &heart, &radius));
    const struct {
        CItem* weapon;
        float metres;
    } shots[] = {{rifle.get(), 40.0f},
                 {rifle.get(), 70.0f},
                 {rifle.get(), 95.0f},
                 {crossbow.get(), 20.0f},
                 {crossbow.get(), 35.0f}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(std::string(shot.weapon == rifle.get() ? "rifle at " : "crossbow at ") +
                     std::to_string(int(shot.metres)) + " m");
        hunter->hits.clear();
        owner.eye = heart + vec3(-shot.metres * 10.0f, 0.0f, 0.0f);
        owner.look = vec3(1.0f, 0.0f, 0.0f);
        shot.weapon->AlternateUse(owner.eye, owner.look, 7);
        for (int frame = 0; frame < 60 && hunter->hits.empty(); ++frame) {
            match.Step(1.0f / 30.0f);
            shot.weapon->Update();  // the bolt flies
        }
        ASSERT_FALSE(hunter->hits.empty()) << "the buck is hit";
        EXPECT_EQ(hunter->hits[0].zone, CAnimalAgent::kZonePrimary);
        // Struck on the buck's side, short of the heart (a bolt's distance counts
        // from where it left the crossbow, a little ahead of the eye).
        EXPECT_LT(hunter->hits[0].distance, shot.metres - radius * 0.1f);
        EXPECT_GT(hunter->hits[0].distance, shot.metres - 1.5f);
    }
}

// Broadside through the gut with each sample weapon, at a buck, a doe and a fawn:
// the shot counts in the secondary zone, and the deer it reaches does not fall
// there. It runs off dying and falls when its slow death, 30 to 120 seconds of the
// sample whitetail, is over; the kill is the gut's.
TEST_F(AnimalFixture, AGutShotWithTheSampleWeaponsKillsSlowly) {
    match.Playable()->GetHotspots().clear();
    CHunterStandIn* hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
    ASSERT_NE(hunter, nullptr);
    CRifleOwner owner(*hunter, match);
    std::unique_ptr<CItem> rifle = MakeSampleWeapon(match, owner, kItemWeapon, "BoltRifle2");
    std::unique_ptr<CItem> crossbow = MakeSampleWeapon(match, owner, kItemCrossbow, "Crossbow");
    ASSERT_TRUE(rifle && crossbow);
    const struct {
        CItem* weapon;
        int gender;
        float metres;
    } shots[] = {{rifle.get(), 0, 40.0f},    {rifle.get(), 1, 95.0f},
                 {rifle.get(), 2, 60.0f},    {crossbow.get(), 0, 20.0f},
                 {crossbow.get(), 1, 45.0f}, {crossbow.get(), 2, 30.0f}};
    const float step = 0.1f;
    for (const auto& shot : shots) {
        const bool byRifle = shot.weapon == rifle.get();
        SCOPED_TRACE(std::string(byRifle ? "rifle" : "crossbow") + ", gender " +
                     std::to_string(shot.gender) + ", " + std::to_string(int(shot.metres)) + " m");
        match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);  // still for the shot
        CAnimalAgent* deer =
            match.AddAnimal("Whitetail", shot.gender, kOpenX, kOpenZ, 0.0f, 0.5f, 4321);
        ASSERT_NE(deer, nullptr);
        match.Step(1.0f / 30.0f);
        C3DObject* body = deer->GetObject();
        ASSERT_NE(body, nullptr);
        const int mesh = body->GetModel() ? body->GetModel()->FindMesh("Gut") : -1;
        vec3 gut;
        float radius = 0.0f;
        ASSERT_TRUE(body->GetMeshSphere(mesh, &gut, &radius));
        hunter->hits.clear();
        owner.eye = gut + vec3(-shot.metres * 10.0f, 0.0f, 0.0f);
        owner.look = vec3(1.0f, 0.0f, 0.0f);
        shot.weapon->AlternateUse(owner.eye, owner.look, 7);
        for (int frame = 0; frame < 120 && hunter->hits.empty(); ++frame) {
            match.Step(1.0f / 30.0f);
            shot.weapon->Update();  // the bolt flies
        }
        ASSERT_FALSE(hunter->hits.empty()) << "the deer is hit";
        const CAnimalHitReport hit = hunter->hits[0];
        EXPECT_EQ(hit.animal, deer->GetRef());
        EXPECT_EQ(hit.zone, CAnimalAgent::kZoneSecondary);

        // The authority applies it with the weapon's own energy at that distance.
        hunter->weapons[0]->curves = static_cast<CWeaponItem*>(shot.weapon);
        const size_t killsBefore = match.kills.size();
        ASSERT_EQ(deer->ApplyHit(hunter->GetRef(), 0, hit.distance, hit.zone, gut,
                                 vec3(1.0f, 0.0f, 0.0f), 0, 0),
                  1);
        EXPECT_GT(deer->Wounds().GetTotalDamage(), byRifle ? 1650.0f : 95.0f);
        EXPECT_EQ(deer->GetLifeStatus(), CAnimalAgent::kDying);
        EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
        const float duration = deer->Wounds().GetSlowDeathDuration();
        EXPECT_GE(duration, 30.0f);
        EXPECT_LE(duration, 120.0f);
        match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 0);  // it runs off

        float dying = 0.0f;
        while (deer->GetLifeStatus() == CAnimalAgent::kDying && dying < 130.0f) {
            match.Step(step);
            dying += step;
        }
        EXPECT_EQ(deer->GetLifeStatus(), CAnimalAgent::kDead);
        EXPECT_GE(dying, duration - step);
        EXPECT_LE(dying, duration + 2.0f * step);
        ASSERT_EQ(match.kills.size(), killsBefore + 1);
        EXPECT_EQ(match.kills.back().killZone, CKillRecord::kSecondary);
        EXPECT_EQ(deer->Wounds().GetDeathAnimation(), CAnimalAgent::kAnimDieSec);
        match.RemoveAgent(deer);
    }
}

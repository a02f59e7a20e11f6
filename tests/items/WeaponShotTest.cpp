// Shots in the world: the drop curve carried by the trace, the energy and
// penetration curves, what a shot hits and who answers it, water splashes and the
// fly-by sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "agents/AgentKind.h"
#include "agents/BottleAgent.h"
#include "common/SoundHelpers.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "items/Ballistics.h"
#include "items/ShotImpact.h"
#include "items/ShotTarget.h"
#include "items/WeaponItem.h"
#include "tests/items/ItemFixture.h"
#include "tests/items/ShotFixtures.h"
#include "world/HitMarksBehavior.h"

namespace {

using Texts = std::vector<std::string>;
const char* const kTargetModel = "Data\\World\\Objects\\Target\\Target.j3d";

class WeaponShots : public ItemFixture {
protected:
    // A target board standing on the line of fire at z (its front face at z - 0.5).
    int Board(float z, float y = 0.0f, float x = 0.0f) {
        return World().CreateObject(kTargetModel, vec3(x, y, z), mat3());
    }
    // The handle the next playback gets: the number of sounds played in between is
    // the difference less one.
    int NextPlayback() {
        return PlaySound3D("Data\\Weapons\\Common\\Sounds\\BulletHitGround.wav", vec3(), 1, 1);
    }
    const vec3 muzzle{0.0f, 17.0f, 0.0f};
    const vec3 ahead{0.0f, 0.0f, 1.0f};
};

// The test gun's drop in world units at z world units: the straight lines through
// its curve's points 0 m 0, 50 m 10, 100 m 40, 200 m 160 (tenths of a unit).
float TestGunDrop(float z) {
    const float x[] = {0, 500, 1000, 2000}, y[] = {0, 1, 4, 16};
    for (int i = 1; i < 4; ++i)
        if (z <= x[i])
            return y[i - 1] + (y[i] - y[i - 1]) * (z - x[i - 1]) / (x[i] - x[i - 1]);
    return 16;
}

}  // namespace

TEST(Ballistics, CurvesAtADistance) {
    const ballistics::Points energy = {{50, 100}, {150, 50}};
    struct Case {
        float distance;
        int shots;
        float value;
    } cases[] = {
        {25, 1, 200},        {50, 1, 100}, {100, 1, 75}, {150, 1, 50},  {300, 1, 25},
        {100, 8, 75 / 8.0f}, {100, 0, 75}, {0, 1, 5000}, {-3, 1, 5000}, {NAN, 1, 5000},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ballistics::CurveAtDistance(energy, c.distance, c.shots), c.value)
            << c.distance << " m, " << c.shots << " pellets";
    EXPECT_EQ(ballistics::CurveAtDistance({}, 100, 1), 0.0f);
    // A curve whose only point lies at 0 m: no division by zero at 0 either.
    EXPECT_TRUE(std::isfinite(ballistics::CurveAtDistance({{0, 9}}, 0, 1)));
    EXPECT_FLOAT_EQ(ballistics::CurveAtDistance({{0, 9}, {100, 5}}, 0, 1), 8.96f);
}

TEST(Ballistics, SegmentsOfTheDropCurve) {
    const vec3 o(0, 0, 0), d(0, 0, 1);
    const ballistics::Points drop = {{0, 0}, {100, 40}, {200, 160}};
    auto ends = [&](const ballistics::Points& curve, float range) {
        std::vector<vec3> out;
        vec3 end;
        for (int i = 0; ballistics::DropSegmentEnd(curve, i, range, o, d, &end); ++i)
            out.push_back(end);
        return out;
    };
    EXPECT_EQ(ends(drop, 5000), (std::vector<vec3>{{0, 0, 0}, {0, -4, 1000}, {0, -16, 2000}}))
        << "a curve that ends before the range ends the trace";
    EXPECT_EQ(ends(drop, 1500), (std::vector<vec3>{{0, 0, 0}, {0, -4, 1000}, {0, -10, 1500}}))
        << "the range cuts the last segment";
    EXPECT_EQ(ends(drop, 1000), (std::vector<vec3>{{0, 0, 0}, {0, -4, 1000}}));
    EXPECT_EQ(ends({}, 700), (std::vector<vec3>{{0, 0, 700}})) << "no curve: one straight segment";
    EXPECT_EQ(ends({{100, 40}}, 500), (std::vector<vec3>{{0, -2, 500}})) << "one point, cut";
}

TEST(Ballistics, WhereAShotMeetsTheWater) {
    vec3 p;
    // Falling into water 10 high: the crossing at height 10, 0.1 under it.
    ASSERT_TRUE(ballistics::WaterSplashPoint({0, 30, 0}, {0, 0, 300}, 10, &p));
    EXPECT_FLOAT_EQ(p.z, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 9.9f);
    // Level and under water: the impact itself.
    ASSERT_TRUE(ballistics::WaterSplashPoint({0, 5, 0}, {0, 5, 300}, 10, &p));
    EXPECT_EQ(p, vec3(0, 9.9f, 300));
    // Starting under water: at the start, never behind it.
    ASSERT_TRUE(ballistics::WaterSplashPoint({0, 8, 0}, {0, 2, 300}, 10, &p));
    EXPECT_EQ(p, vec3(0, 9.9f, 0));
    // Rising to an impact above the water (a board standing in a pond): the shot
    // never touched the water, and the crossing would lie behind the shooter.
    EXPECT_FALSE(ballistics::WaterSplashPoint({0, 20, 0}, {0, 25, 300}, 10, &p));
    EXPECT_FALSE(ballistics::WaterSplashPoint({0, 20, 0}, {0, 15, 300}, 10, &p));
}

TEST_F(WeaponShots, AShotDropsByTheCurveAt50_100And200Metres) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->GetShotRange(), 3000.0f);
    for (float metres : {50.0f, 100.0f, 200.0f}) {
        SCOPED_TRACE(metres);
        // Off the segments' ends: a pellet goes on from each end, hit or not.
        const int board = Board(metres * 10.0f - 1.0f, metres < 200.0f ? 0.0f : -10.0f);
        EXPECT_EQ(gun->AlternateUse(muzzle, ahead, 1), 1);
        const CWeaponItem::ShotReport& shot = gun->GetLastShot();
        EXPECT_EQ(shot.hits, 1);
        EXPECT_EQ(shot.kindsHit, 1 << CShotImpact::kOther) << "no level: a board is anything else";
        EXPECT_FLOAT_EQ(shot.lastImpact.z, metres * 10.0f - 1.5f);
        EXPECT_NEAR(shot.lastImpact.y, 17.0f - TestGunDrop(shot.lastImpact.z), 1e-3f);
        World().ReleaseObject(board);
    }
    EXPECT_EQ(hunter->SoundTypes(), (std::vector<int>{3, 8, 3, 8, 3, 8}));
    // The energy curve, read by the animals.
    EXPECT_FLOAT_EQ(gun->GetEnergyAtDistance(25), 200.0f);
    EXPECT_FLOAT_EQ(gun->GetEnergyAtDistance(100), 75.0f);
    EXPECT_EQ(gun->GetPenetrationAtDistance(100), 0.0f) << "no curve";
}

TEST_F(WeaponShots, PelletsTurnAlikeForTheSameSeedAndEachPlaysItsKindsSoundOnce) {
    auto* shotgun = Make<CWeaponItem>("TestShotgun");
    ASSERT_NE(shotgun, nullptr);
    for (float x : {-16.0f, 0.0f, 16.0f})
        for (float y : {0.0f, 16.0f}) Board(200.0f, y, x);
    const int before = NextPlayback();
    shotgun->AlternateUse(muzzle, ahead, 4242);
    const int after = NextPlayback();
    const CWeaponItem::ShotReport first = shotgun->GetLastShot();
    EXPECT_EQ(first.pellets, 8);
    EXPECT_EQ(first.hits, 8);
    EXPECT_EQ(after - before - 1, 1) << "eight impacts on wood, one sound";
    int impacts = 0;
    for (int type : hunter->SoundTypes()) impacts += type == kSoundBulletImpact;
    EXPECT_EQ(impacts, 8) << "the animals hear every impact";
    EXPECT_FLOAT_EQ(shotgun->GetEnergyAtDistance(50), 100.0f) << "one eighth each";

    shotgun->AlternateUse(muzzle, ahead, 4242);
    EXPECT_EQ(shotgun->GetLastShot().lastImpact, first.lastImpact) << "every copy traces alike";
    shotgun->AlternateUse(muzzle, ahead, 4243);
    EXPECT_NE(shotgun->GetLastShot().lastImpact, first.lastImpact);
}

TEST_F(WeaponShots, ASimpleTargetAnimalReceivesTheHit) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    CTestAnimal deer(Board(300.0f), 1);
    hunter->agents = {&deer};
    hunter->position = vec3(1, 2, 3);
    gun->AlternateUse(muzzle, ahead, 1);
    ASSERT_EQ(deer.hits.size(), 1u);
    EXPECT_EQ(deer.hits[0].weapon, gun);
    EXPECT_EQ(deer.hits[0].shooter, hunter->position);
    EXPECT_EQ(deer.hits[0].point, gun->GetLastShot().lastImpact);
    EXPECT_EQ(deer.hits[0].start.z, 0.0f) << "the segment that hit";
    EXPECT_EQ(deer.hits[0].end.z, 500.0f);
    EXPECT_EQ(gun->GetLastShot().kindsHit, 1 << CShotImpact::kAnimal);
    EXPECT_EQ(Errors(), Texts{}) << "its blood is there to show";

    // A copy that is not the shooter's traces the shot but leaves the hit alone.
    hunter->shooter = 0;
    gun->AlternateUse(muzzle, ahead, 1);
    EXPECT_EQ(deer.hits.size(), 1u);
}

TEST_F(WeaponShots, AHunterHitIsReportedWhileTheMatchLetsIt) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    CTargetHunter other(World(), *hunterProfile);
    other.GetModel(1)->SetPosition(vec3(0, 0, 400));
    other.GetModel(0)->SetPosition(vec3(0, -100, 0));
    other.SetRef(CObjectRef{12, 3});
    hunter->agents = {&other};
    gun->AlternateUse(muzzle, ahead, 1);
    EXPECT_EQ(gun->GetLastShot().kindsHit, 1 << CShotImpact::kHunter);
    ASSERT_EQ(hunter->Records(EventStatusRecord::kPeopleShooter).size(), 1u);
    EXPECT_EQ(hunter->Records(EventStatusRecord::kPeopleShooter)[0]->Target, (CObjectRef{12, 3}));
    hunter->posted.clear();
    hunter->hitGate = 1;
    gun->AlternateUse(muzzle, ahead, 1);
    EXPECT_TRUE(hunter->posted.empty());
}

TEST_F(WeaponShots, AShotFliesByAListenerNearItsLine) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    struct Case {
        vec3 listener;
        int flyBy;
    } cases[] = {
        {{10, 17, 1000}, 1},  // beside the line, far from both ends
        {{20, 17, 1000}, 0},  // too far from the line
        {{0, 17, 100}, 0},    // close to the muzzle
        {{5, 17, 2950}, 0},   // close to the shot's end (full range, 3000)
    };
    for (const Case& c : cases) {
        World().SetCameraPosition(c.listener);
        gun->AlternateUse(muzzle, ahead, 1);
        EXPECT_EQ(gun->GetLastShot().flyBy, c.flyBy) << c.listener.x << "," << c.listener.z;
        EXPECT_EQ(gun->GetLastShot().end, vec3(0, 17, 3000)) << "nothing hit: the full range";
    }
}

// A board of the level keeps the marks its level gave it (CHitMarksBehavior): the
// sample rifle's shot leaves its target mark on it (a texture its profile
// preloads), a decal at the impact.
TEST_F(WeaponShots, ATargetBoardTakesAMark) {
    auto* gun = Make<CWeaponItem>("BoltRifle2");
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(CreateKansas(), nullptr);
    C3DObject* board = nullptr;
    for (C3DObject* o : CPlayableLevel::Of(*kansas)->GetTargets()) board = o;
    ASSERT_NE(board, nullptr);
    auto* marks = dynamic_cast<CHitMarksBehavior*>(board->GetBehavior());
    ASSERT_NE(marks, nullptr) << "the level's targets keep hit marks";
    ASSERT_EQ(board->GetDecalCount(), 0);
    C3DHelper centre;
    ASSERT_TRUE(board->GetHelper("@target", &centre));
    const vec3 from = centre.position + vec3(0, 0, -300);
    gun->AlternateUse(from, ahead, 1);
    EXPECT_EQ(gun->GetLastShot().kindsHit, 1 << CShotImpact::kLevel);
    ASSERT_EQ(board->GetDecalCount(), 1) << (Lines('E').empty() ? "" : Lines('E').back());
    EXPECT_EQ(marks->GetDecals().size(), 1u);
    const CDecal* decal = board->GetDecal(0);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->texture,
              World().FindResource("Data\\CommonFX\\BulletMarks\\Paper\\Bullet.tga"));
    EXPECT_GE(decal->texture, 0);
    vec3 point, direction;
    board->GetDecalPlace(*decal, &point, &direction);
    EXPECT_LT(Vec3Distance(point, gun->GetLastShot().lastImpact), 1e-3f);
    EXPECT_NEAR(decal->size, CHitMarksBehavior::kTargetMarkSize, 1e-6f);
}

// Where a shot lands on the sample level: the open ground takes a puff of dust
// (its particles, gone after a few seconds) and a tree nothing at all.
TEST_F(WeaponShots, TheGroundTakesDustATreeNothing) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(CreateKansas(), nullptr);
    const auto dustPuffs = [&] {
        std::vector<C3DObject*> all;
        World().CollectObjects(0, &all);
        int n = 0;
        for (C3DObject* o : all)
            n += std::string(o->GetName()) == "Data\\CommonFX\\BulletHit\\HitDust.par";
        return n;
    };
    const float ground = World().GetTerrainHeight(300, 300, 0);
    gun->AlternateUse(vec3(300, ground + 30, 280), Vec3Normalize(vec3(0, -40, 40)), 1);
    EXPECT_EQ(gun->GetLastShot().kindsHit, 1 << CShotImpact::kLevel);
    EXPECT_EQ(dustPuffs(), 1) << "the ground";
    CTreeInfo tree;
    ASSERT_TRUE(CPlayableLevel::Of(*kansas)->GetTerrain()->GetTree(0, &tree));
    const vec3 trunk = tree.position + vec3(0, 10, 0);
    gun->AlternateUse(trunk + vec3(-15, 0, 0), vec3(1, 0, 0), 2);
    EXPECT_EQ(gun->GetLastShot().hits, 1);
    EXPECT_LT(Vec3Distance(gun->GetLastShot().lastImpact, trunk), 15.0f) << "the trunk";
    EXPECT_EQ(dustPuffs(), 1) << "the tree";
}

TEST_F(WeaponShots, AShotIntoThePondSplashesWhereItMeetsTheWater) {
    auto* gun = Make<CWeaponItem>("TestGun");
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(CreateKansas(), nullptr);
    // From the shore down into the pond at (-400, 600).
    const float ground = World().GetTerrainHeight(-400, 600, 0);
    const float water = World().GetTerrainHeight(-400, 600, 1);
    ASSERT_GT(water, ground) << "the pond";
    const vec3 from(-400, water + 30, 560);
    const vec3 at(-400, ground, 600);
    gun->AlternateUse(from, Vec3Normalize(at - from), 1);
    const CWeaponItem::ShotReport& shot = gun->GetLastShot();
    ASSERT_EQ(shot.hits, 1);
    EXPECT_EQ(shot.kindsHit, 1 << CShotImpact::kLevel) << "the level's ground";
    const vec3& p = shot.lastImpact;
    ASSERT_EQ(hunter->splashes.size(), 1u)
        << p.x << "," << p.y << "," << p.z << " water " << World().GetTerrainHeight(p.x, p.z, 1);
    const float w = World().GetTerrainHeight(p.x, p.z, 1);
    const float t = (from.y - w) / (from.y - p.y);
    EXPECT_NEAR(hunter->splashes[0].z, from.z + (p.z - from.z) * t, 1e-2f);
    EXPECT_NEAR(hunter->splashes[0].y, w - 0.1f, 1e-4f);
    EXPECT_EQ(Lines('N').back(), "*** WATER HIT");

    // A board standing in the pond above the water, hit by a rising shot: no splash.
    hunter->splashes.clear();
    Board(600, water - 2, -400);
    gun->AlternateUse(vec3(-400, water + 2, 560), Vec3Normalize(vec3(0, 10, 300)), 1);
    EXPECT_EQ(gun->GetLastShot().kindsHit, 1 << CShotImpact::kOther);
    EXPECT_TRUE(hunter->splashes.empty());
    EXPECT_EQ(Errors(), Texts{}) << "the dust of the ground hit is there to show";
}

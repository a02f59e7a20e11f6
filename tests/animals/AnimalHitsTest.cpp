// Shots on the animal: the kill zone a ray reaches, the hit by zone against the
// profile's death thresholds with its log lines, the slow death, Die, the kill
// record, and the blood and tracks a wounded animal leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agents/AnimalEvent.h"
#include "agents/AnimalHunter.h"
#include "animals/Antler.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "tests/animals/AnimalFixture.h"
#include "world/BloodPuddleBehavior.h"
#include "world/GroundMarks.h"
#include "world/LevelAgent.h"

namespace {

using Zone = CAnimalAgent::ZoneSphere;

}  // namespace

// A ray reaches the primary zone before the secondary; a sphere counts when the
// ray starts inside it or enters it within the penetration of the impact.
TEST(AnimalKillZones, TheZoneARayReaches) {
    const std::vector<Zone> heartAndGut = {{CAnimalAgent::kZonePrimary, vec3(0, 0, 10), 1.0f},
                                           {CAnimalAgent::kZoneSecondary, vec3(0, 0, 20), 3.0f}};
    struct Case {
        const char* what;
        vec3 start, end, impact;
        float penetration;
        int zone;
    } cases[] = {
        {"through the heart", vec3(0, 0, 0), vec3(0, 0, 30), vec3(0, 0, 9.5f), 2.0f, 0},
        {"the heart beyond the penetration", vec3(0, 0, 0), vec3(0, 0, 30), vec3(0, 0, 5), 2.0f, 2},
        {"both on the way: the heart wins", vec3(0, 0, 0), vec3(0, 0, 30), vec3(0, 0, 9.5f), 50.0f, 0},
        {"the gut only", vec3(2, 0, 0), vec3(2, 0, 30), vec3(2, 0, 18), 2.0f, 1},
        {"starting inside the gut", vec3(0, 0, 20), vec3(0, 0, 40), vec3(0, 0, 40), 0.0f, 1},
        {"missing both", vec3(9, 0, 0), vec3(9, 0, 30), vec3(9, 0, 20), 50.0f, 2},
        {"a ray of no length outside", vec3(0, 0, 0), vec3(0, 0, 0), vec3(0, 0, 0), 50.0f, 2},
        {"a ray of no length in the heart", vec3(0, 0, 10), vec3(0, 0, 10), vec3(0, 0, 10), 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CAnimalAgent::ResolveKillZone(heartAndGut, c.start, c.end, c.impact, c.penetration),
                  c.zone);
    }
}

class AnimalHitsTest : public AnimalFixture {
protected:
    // The thresholds the cases below are written against. The sample's gut never
    // kills at once; here it does past 8 (a buck) and 6 (a doe), so that a hit
    // past a FastDeath value of a zone that also has a SlowDeath value is tested.
    // The sample data's own gut shots: AnimalShotByRifleTest.cpp.
    void PrepareData() override {
        SetWhitetail("FastDeath[Male][SEC]", "8");
        SetWhitetail("FastDeath[Female][SEC]", "6");
    }
    void SetUp() override {
        AnimalFixture::SetUp();
        match.Playable()->GetHotspots().clear();
        buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 0.0f, 0.5f, 4321);
        ASSERT_NE(buck, nullptr);
        hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
        ASSERT_NE(hunter, nullptr);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
        match.Step(1.0f / 30.0f);
    }
    CTestWeapon& Weapon() { return *hunter->weapons[0]; }
    int Hit(int zone, float energy, int weapon = 0) {
        Weapon().energy = energy;
        return buck->ApplyHit(hunter->GetRef(), weapon, 50.0f, zone, vec3(1, 2, 3), vec3(0, 0, 1),
                              2, 1);
    }

    CAnimalAgent* buck = nullptr;
    CHunterStandIn* hunter = nullptr;
};

// Whitetail male: FastDeath PRI ALWAYS, SEC 8, OUT NEVER; SlowDeath PRI ALWAYS,
// SEC 2, OUT 6.
TEST_F(AnimalHitsTest, KillZonesAgainstTheThresholds) {
    struct Case {
        const char* what;
        int zone;
        float energy;
        int hits;
        int status;
    } cases[] = {
        {"heart or lungs kill at once", 0, 10.0f, 1, CAnimalAgent::kDead},
        {"the gut starts the slow death", 1, 5.0f, 1, CAnimalAgent::kDying},
        {"a second gut shot past the fast threshold kills", 1, 5.0f, 2, CAnimalAgent::kDead},
        {"a leg hit past the slow threshold", 2, 7.0f, 1, CAnimalAgent::kDying},
        {"a graze below it wounds only", 2, 5.0f, 1, CAnimalAgent::kAlive},
        {"a leg never kills at once", 2, 100.0f, 3, CAnimalAgent::kDying},
        {"no energy: ALWAYS is not passed", 0, 0.0f, 1, CAnimalAgent::kAlive},
        {"a zone off the wire counts as OUT", 9, 5.0f, 1, CAnimalAgent::kAlive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.RemoveAgent(buck);
        buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ);
        ASSERT_NE(buck, nullptr);
        for (int i = 0; i < c.hits; ++i) {
            EXPECT_EQ(Hit(c.zone, c.energy), 1);
            match.Step(1.0f / 30.0f);
        }
        EXPECT_EQ(buck->GetLifeStatus(), c.status);
        EXPECT_FLOAT_EQ(buck->Wounds().GetTotalDamage(), c.energy * float(c.hits));
        if (c.status != CAnimalAgent::kDead) {
            EXPECT_EQ(buck->GetAiState(), CAnimalAgent::kFleeing);
        }
        EXPECT_EQ(buck->Wounds().IsWounded(),
                  c.energy > 0.0f && c.status != CAnimalAgent::kDead ? 1 : 0);
    }
}

TEST_F(AnimalHitsTest, HitsThatApplyNothing) {
    Weapon().noWound = 1;
    EXPECT_EQ(Hit(0, 10.0f), 0);
    Weapon().noWound = 0;
    EXPECT_EQ(Hit(0, 10.0f, 3), 0);  // no item at that index
    EXPECT_EQ(buck->ApplyHit(CObjectRef(1, 999), 0, 50.0f, 0, vec3(), vec3(), 0, 0), 0);
    EXPECT_EQ(buck->Wounds().GetTotalDamage(), 0.0f);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kAlive);
    EXPECT_TRUE(buck->Wounds().GetHitMarks().empty());
}

// The hit line of each hit; the kill goes to the match controller with how the
// animal died (the controller writes the kill line, tests/match).
TEST_F(AnimalHitsTest, TheHitLinesAndTheKillReported) {
    match.Globals().SetTweak(CGlobalsResource::kLogWeaponShotInfo, 1);
    Hit(2, 7.0f);
    EXPECT_TRUE(Logged("*** ANIMAL HIT: Zone = OUT, Dist = 50m, This damage = 7.00, Total damage = "
                       "7.00, Status = Dying"));
    match.Run(0.5f);
    Hit(0, 3.0f);
    EXPECT_TRUE(Logged("*** ANIMAL HIT: Zone = PRI, Dist = 50m, This damage = 3.00, Total damage = "
                       "10.00, Penetration = 20cm, Status = Dead"));
    ASSERT_EQ(match.killed.size(), 1u);
    EXPECT_EQ(match.killed[0], buck);
    const CKillRecord& kill = match.kills[0];
    EXPECT_EQ(kill.gender, 0);
    EXPECT_EQ(kill.shooter, hunter->GetRef());
    EXPECT_EQ(kill.weaponItemId, 3);
    EXPECT_FLOAT_EQ(kill.distance, 50.0f);
    EXPECT_EQ(kill.cleanShot, 0);  // two shots in two frames
    EXPECT_EQ(kill.killZone, CKillRecord::kPrimary);
    // One shot: a clean kill.
    buck = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ + 50.0f);
    Hit(1, 9.0f);
    ASSERT_EQ(match.kills.size(), 2u);
    EXPECT_EQ(match.kills[1].cleanShot, 1);
    EXPECT_EQ(match.kills[1].gender, 1);
    EXPECT_EQ(match.kills[1].killZone, CKillRecord::kSecondary);
}

// Birds, ducks and fish do not linger: past the slow-death threshold they die.
class CQuickDeathAnimal : public CAnimalAgent {
public:
    using CAnimalAgent::CAnimalAgent;
    int TakesSlowDeath() const override { return 0; }
};

TEST_F(AnimalHitsTest, ASpeciesWithoutSlowDeathDiesAtOnce) {
    buck = match.AddAnimal<CQuickDeathAnimal>("Whitetail", 0, kOpenX, kOpenZ + 50.0f);
    ASSERT_NE(buck, nullptr);
    Hit(1, 5.0f);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(buck->Wounds().GetKillZone(), CAnimalAgent::kZoneSecondary);
}

// Pellets of one shot arrive in one frame and keep the kill clean.
TEST_F(AnimalHitsTest, ACleanKillTakesEveryHitInOneFrame) {
    Hit(2, 1.0f);
    Hit(2, 1.0f);
    Hit(0, 1.0f);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(buck->Wounds().GetCleanShot(), 1);
    int killedEvents = 0, hitEvents = 0;
    match.Step(1.0f / 30.0f);
    for (const auto& e : match.events)
        if (const auto* event = dynamic_cast<const CAnimalEvent*>(e.get())) {
            killedEvents += event->SubKind == CAnimalAgent::kEventKilled;
            hitEvents += event->SubKind == CAnimalAgent::kEventHit;
        }
    EXPECT_EQ(killedEvents, 1);
    EXPECT_EQ(hitEvents, 3);
    // A dead animal takes more hits as marks but no damage.
    EXPECT_EQ(Hit(1, 50.0f), 1);
    EXPECT_FLOAT_EQ(buck->Wounds().GetTotalDamage(), 3.0f);
    EXPECT_EQ(buck->Wounds().GetHitMarks().size(), 4u);
}

TEST_F(AnimalHitsTest, TheSlowDeathEndsInDeath) {
    Hit(1, 5.0f);
    ASSERT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDying);
    const float duration = buck->Wounds().GetSlowDeathDuration();
    EXPECT_GE(duration, 30.0f);
    EXPECT_LE(duration, 120.0f);
    match.Run(duration * 0.5f, 0.25f);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDying);
    EXPECT_NEAR(buck->Wounds().GetDeathBlend(), 0.5f, 0.02f);
    match.Run(duration * 0.5f + 1.0f, 0.25f);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(buck->Wounds().GetDeathBlend(), 1.0f);
    EXPECT_EQ(buck->Wounds().GetDeathAnimation(), CAnimalAgent::kAnimDieSec);
    ASSERT_EQ(match.killed.size(), 1u);
    // Dead, it acts no more: it stays where it fell and reacts to nothing.
    const vec3 fell = buck->GetBody()->GetPosition();
    hunter->PlaySoundAt(3, fell, 800.0f);
    match.Run(10.0f);
    EXPECT_EQ(buck->GetAiState(), CAnimalAgent::kUnaware);
    EXPECT_LT(Vec3Distance(buck->GetBody()->GetPosition(), fell), 30.0f);
}

TEST_F(AnimalHitsTest, TheKillRecord) {
    TrophyRecord record;
    EXPECT_EQ(buck->FillKillRecord(&record), 0);  // no killer yet
    Hit(0, 10.0f);
    ASSERT_EQ(buck->FillKillRecord(&record), 1);
    EXPECT_EQ(record.speciesName, "Whitetail");
    EXPECT_EQ(record.gender, 0);
    EXPECT_EQ(record.modelIndex, 0);
    EXPECT_EQ(record.skinIndex, 0u);
    EXPECT_FLOAT_EQ(record.sizeFactor, 0.5f);
    EXPECT_EQ(record.antlerData, 4321u);
    EXPECT_EQ(record.hasAntlers, 1);
    EXPECT_FLOAT_EQ(record.weight, 60.0f + 0.5f * 80.0f);
    // The antler the buck carries: its type, score and record test.
    ASSERT_NE(buck->GetAntler(), nullptr);
    const AntlerDescription& antler = buck->GetAntler()->GetDescription();
    EXPECT_EQ(record.antlerValue, antler.type);
    EXPECT_EQ(record.score, antler.score);
    EXPECT_GT(record.score, 0.0f);
    EXPECT_EQ(record.recordFlag, buck->GetAntler()->IsWorldRecord() ? 1 : 0);
    EXPECT_EQ(record.bonus[0], 10u);  // no scope
    EXPECT_EQ(record.bonus[1], 0u);   // not dangerous
    EXPECT_EQ(record.bonus[2], 15u);  // clean kill
    EXPECT_EQ(record.gameplayLevel, 1);
    EXPECT_EQ(record.antlerType, int32_t(antler.type));
    EXPECT_EQ(record.locationName, "Kansas");
    EXPECT_EQ(record.season, 0);
    EXPECT_EQ(record.weaponName, "Rifle");
    EXPECT_EQ(record.secondName, "");
    EXPECT_FLOAT_EQ(record.distance, 50.0f);
    ASSERT_EQ(record.hits.size(), 1u);
    EXPECT_EQ(record.hits[0].weaponName, "Rifle");
    EXPECT_EQ(record.hits[0].kind, 0);
    EXPECT_EQ(record.hits[0].position, vec3(1, 2, 3));
    EXPECT_GE(record.year, 2024);
    // A scope and the weapon's own bonus.
    Weapon().scope = "Scope 4x";
    Weapon().bonusType = 6;
    ASSERT_EQ(buck->FillKillRecord(&record), 1);
    EXPECT_EQ(record.bonus[0], 0u);
    EXPECT_EQ(record.bonus[6], 5u);
    EXPECT_EQ(record.secondName, "Scope 4x");
    // The killer gone: no record, and the weapon is forgotten.
    match.RemoveAgent(hunter);
    EXPECT_EQ(buck->FillKillRecord(&record), 0);
}

// The shooter's side: the ray through the heart mesh of the sample buck.
TEST_F(AnimalHitsTest, ResolveHitPointOnTheModel) {
    C3DObject* object = buck->GetObject();
    int heart = -1;
    for (int m = 0; m < object->GetMeshCount(); ++m)
        if (std::string(object->GetMeshName(m)) == "Heart")
            heart = m;
    ASSERT_GE(heart, 0);
    vec3 centre;
    float radius = 0.0f;
    ASSERT_TRUE(object->GetMeshSphere(heart, &centre, &radius));
    const vec3 from = centre + vec3(300.0f, 0.0f, 0.0f);
    const CAnimalHitReport report =
        buck->ResolveHitPoint(*hunter, 0, Weapon(), centre + vec3(radius * 0.5f, 0, 0), from, from,
                              centre - vec3(300.0f, 0.0f, 0.0f));
    EXPECT_EQ(report.zone, CAnimalAgent::kZonePrimary);
    EXPECT_NEAR(report.distance, (300.0f - radius * 0.5f) * 0.1f, 1e-3f);
    EXPECT_EQ(report.animal, buck->GetRef());
    ASSERT_EQ(hunter->hits.size(), 1u);
    EXPECT_EQ(hunter->hits[0].weaponIndex, 0);
    // Missing the body: OUT.
    const vec3 high = centre + vec3(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(buck->ResolveHitPoint(*hunter, 0, Weapon(), high, high + vec3(300, 0, 0),
                                    high + vec3(300, 0, 0), high - vec3(300, 0, 0))
                  .zone,
              CAnimalAgent::kZoneOutside);
}

// A wounded animal that moves leaves at most one drop of blood a second, and
// footprints on both sides, one at every step when no local hunter tracks it.
TEST_F(AnimalHitsTest, BloodTrailAndTracks) {
    match.RemoveAgent(hunter);
    hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ, false);  // a hunter of another peer
    hunter->visibility = 0.0f;
    hunter->scent = 0.0f;
    CGroundMarks& marks = *match.GetLevelAgent()->GetGroundMarks();
    const int blood = match.World().FindResource("Data\\CommonFX\\Blood\\BloodDrops.lay");
    const int hoof = match.World().FindResource("Data\\Animals\\Whitetail\\Tracks\\Hoof.lay");
    ASSERT_GE(blood, 0);
    ASSERT_GE(hoof, 0);
    auto count = [&](int layer) {
        int n = 0;
        marks.Query(vec3(), 5000.0f, [&](const CGroundMark& m) { n += m.layer == layer; });
        return n;
    };
    match.Run(3.0f);
    EXPECT_EQ(count(blood), 0);
    Hit(2, 5.0f);  // wounded, not dying
    ASSERT_EQ(buck->Wounds().IsWounded(), 1);
    match.Run(10.0f);
    EXPECT_GT(count(blood), 3);
    EXPECT_LE(count(blood), 11);
    EXPECT_GT(count(hoof), 10);
    // Footprints alternate sides: the next one goes to the other side.
    const int side = buck->Marks().GetFootprintSide();
    int steps = count(hoof);
    while (count(hoof) == steps) match.Step(1.0f / 30.0f);
    EXPECT_EQ(buck->Marks().GetFootprintSide(), -side);
}

TEST(BloodPuddle, GrowsToItsFullScaleOverThirtySeconds) {
    CBloodPuddleBehavior small(3.0f);
    EXPECT_FLOAT_EQ(small.GetFullScale(), 0.2f);
    CBloodPuddleBehavior large(90.0f);
    EXPECT_FLOAT_EQ(large.GetFullScale(), 1.0f);
    CBloodPuddleBehavior mid(15.0f);
    EXPECT_FLOAT_EQ(mid.GetFullScale(), 0.5f);
}

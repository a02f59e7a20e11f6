// The marks a hit leaves on the shot animal: every AnimalHitMarks entry of the
// hitting weapon's item profile in order (an image a wound pressed on the hide,
// a model a bolt stuck in it) where the shot struck, none for a weapon without a
// profile, none after an entry that is not loaded; and they ride on the animal
// as it runs off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "tests/animals/AnimalFixture.h"
#include "world/HitMarksBehavior.h"

namespace {

constexpr const char* kWoundImage = "Data\\CommonFX\\BulletMarks\\Animal\\Wound.tga";
constexpr const char* kStuckBolt = "Data\\Weapons\\Crossbow\\Bolt.j3d";

class AnimalHitMarksTest : public AnimalFixture {
protected:
    void SetUp() override {
        AnimalFixture::SetUp();
        match.Playable()->GetHotspots().clear();
        hunter = match.AddHunter(kOpenX + 500.0f, kOpenZ);
        ASSERT_NE(hunter, nullptr);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
    }

    // A shot from the buck's right through its heart, resolved on the shooter's
    // side: where it struck, its way, and the hit stored for the weapon.
    CAnimalHitMark ShotThroughTheHeart(CAnimalAgent& buck, const char* weapon, vec3* impact,
                                       vec3* way) {
        C3DObject* object = buck.GetObject();
        int heart = -1;
        for (int m = 0; m < object->GetMeshCount(); ++m)
            if (std::string(object->GetMeshName(m)) == "Heart")
                heart = m;
        vec3 centre;
        float radius = 0.0f;
        EXPECT_TRUE(object->GetMeshSphere(heart, &centre, &radius));
        *impact = centre + vec3(radius, 0.0f, 0.0f);
        *way = vec3(-1.0f, 0.0f, 0.0f);
        const vec3 from = centre + vec3(300.0f, 0.0f, 0.0f);
        const CAnimalHitReport report =
            buck.ResolveHitPoint(*hunter, 0, *hunter->weapons[0], *impact, from, from,
                                 centre - vec3(300.0f, 0.0f, 0.0f));
        EXPECT_GE(report.bone, 0);
        return {weapon, report.zone, report.localPoint, report.localDirection, report.bone};
    }
    std::vector<const C3DObject*> Stuck(const C3DObject* animal) {
        std::vector<const C3DObject*> stuck;
        for (const StuckObject& s : GetHitMarks(animal)->GetStuckObjects())
            stuck.push_back(match.World().GetObject(s.objectId));
        return stuck;
    }

    CHunterStandIn* hunter = nullptr;
};

void ExpectNearVector(const vec3& a, const vec3& b, float tolerance, const char* what) {
    EXPECT_LT(Vec3Distance(a, b), tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

}  // namespace

TEST_F(AnimalHitMarksTest, AHitShowsTheWeaponsMarksInOrderUntilOneIsNotLoaded) {
    const struct {
        const char* what;
        const char* weapon;
        std::vector<const char*> loaded;
        int answer, wounds, bolts;
    } cases[] = {
        {"a rifle's bullet: a wound", "BoltRifle2", {kWoundImage, kStuckBolt}, 1, 1, 0},
        {"a crossbow's bolt: a wound and the bolt", "Crossbow", {kWoundImage, kStuckBolt}, 1, 1, 1},
        {"a weapon without an item profile: nothing",
         "Slingshot",
         {kWoundImage, kStuckBolt},
         0,
         0,
         0},
        {"the first mark not loaded: nothing", "Crossbow", {kStuckBolt}, 0, 0, 0},
        {"the second not loaded: the first only", "crossbow", {kWoundImage}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> handles;
        for (const char* file : c.loaded) handles.push_back(match.World().LoadResource(file));
        CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ);
        ASSERT_NE(buck, nullptr);
        vec3 impact, way;
        const CAnimalHitMark mark = ShotThroughTheHeart(*buck, c.weapon, &impact, &way);
        EXPECT_EQ(buck->ShowHitMark(mark), c.answer);
        C3DObject* object = buck->GetObject();
        ASSERT_EQ(object->GetDecalCount(), c.wounds);
        if (c.wounds) {
            const CDecal& wound = *object->GetDecal(0);
            EXPECT_EQ(wound.texture, match.World().FindResource(kWoundImage));
            EXPECT_FLOAT_EQ(wound.size, 1.5f);
            vec3 point, direction;
            object->GetDecalPlace(wound, &point, &direction);
            ExpectNearVector(point, impact, 1e-3f, "the wound");
            ExpectNearVector(direction, way, 1e-4f, "the wound's way");
        }
        const std::vector<const C3DObject*> stuck = Stuck(object);
        ASSERT_EQ(static_cast<int>(stuck.size()), c.bolts);
        if (c.bolts) {
            ASSERT_NE(stuck[0], nullptr);
            EXPECT_STRCASEEQ(stuck[0]->GetName(), kStuckBolt);
            ExpectNearVector(stuck[0]->GetPosition(), impact, 1e-3f, "the bolt");
            ExpectNearVector(stuck[0]->GetOrientation().n, way, 1e-4f, "the bolt's way");
        }
        // The bolt goes with the animal.
        const int bolt = c.bolts ? stuck[0]->GetId() : -1;
        match.RemoveAgent(buck);
        EXPECT_EQ(match.World().GetObject(bolt), nullptr);
        for (int handle : handles) match.World().ReleaseResource(handle);
    }
}

// A buck struck in the chest by a bolt runs off: the wound and the bolt stay
// where the bolt went in, on the bone it struck, however the buck moves.
TEST_F(AnimalHitMarksTest, TheMarksRideOnTheAnimalAsItRunsOff) {
    ASSERT_GE(match.World().LoadResource(kWoundImage), 0);
    ASSERT_GE(match.World().LoadResource(kStuckBolt), 0);
    CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ);
    ASSERT_NE(buck, nullptr);
    match.Step(1.0f / 30.0f);
    hunter->weapons[0]->name = "Crossbow";
    hunter->weapons[0]->energy = 1.0f;  // a graze: wounded, it flees
    vec3 impact, way;
    const CAnimalHitMark mark = ShotThroughTheHeart(*buck, "Crossbow", &impact, &way);
    ASSERT_EQ(buck->ApplyHit(hunter->GetRef(), 0, 50.0f, CAnimalAgent::kZoneOutside,
                             mark.localPoint, mark.localDirection, mark.bone, 1),
              1);
    C3DObject* object = buck->GetObject();
    ASSERT_EQ(object->GetDecalCount(), 1);
    ASSERT_EQ(Stuck(object).size(), 1u);
    const vec3 start = object->GetPosition();
    match.Run(3.0f);
    ASSERT_EQ(buck->GetLifeStatus(), CAnimalAgent::kAlive);
    EXPECT_GT(Vec3Distance(object->GetPosition(), start), 20.0f) << "the buck ran off";
    vec3 base;
    mat3 frame;
    ASSERT_TRUE(GetHitMarks(object)->GetBaseFrame(mark.bone, &base, &frame));
    const vec3 struck = base + Mat3Apply(frame, mark.localPoint);
    const vec3 along = Mat3Apply(frame, mark.localDirection);
    vec3 point, direction;
    object->GetDecalPlace(*object->GetDecal(0), &point, &direction);
    ExpectNearVector(point, struck, 1e-2f, "the wound");
    ExpectNearVector(direction, along, 1e-3f, "the wound's way");
    const C3DObject* bolt = Stuck(object)[0];
    ASSERT_NE(bolt, nullptr);
    ExpectNearVector(bolt->GetPosition(), struck, 1e-2f, "the bolt");
    ExpectNearVector(bolt->GetOrientation().n, along, 1e-3f, "the bolt's way");
}

// The sample level "Kansas" created by the real engine: its level-object lists
// (the same at every creation, nothing left behind by a destruction), its tree
// density grid and cache, its ground types and its windmill.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/world/KansasFixture.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"
#include "world/WindmillObject.h"

namespace {

// Flattens the playable level's lists into text, one line per entry in the order the level returns
// them, so repeated creations can be compared as plain strings.
std::string Describe(const CPlayableLevel& p) {
    std::ostringstream out;
    out << "grid " << p.GetGridWidth() << "x" << p.GetGridHeight() << " limits "
        << p.GetWorldLimitX() << "," << p.GetWorldLimitZ() << "\n";
    for (const CTrainCarPlacement& t : p.GetTrainCars())
        out << "train " << t.objectId << " cargo " << t.cargo << " " << t.model << " at "
            << t.position.x << "," << t.position.y << "," << t.position.z << "\n";
    for (const CCarPlacement& c : p.GetCars())
        out << "car " << c.objectId << " " << c.model << " at " << c.position.x << ","
            << c.position.z << " heading " << c.orientation.n.x << "\n";
    for (const C3DObject* o : p.GetType19Objects()) out << "type 19 " << o->GetName() << "\n";
    for (const C3DObject* o : p.GetTargets()) out << "target " << o->GetName() << "\n";
    // A bottle type holds resource ids; their names are looked up through the world, so the text
    // shows which models a type uses rather than raw ids.
    for (const CBottleType& b : p.GetBottleTypes())
        out << "bottle type " << b.objectId << " models "
            << p.GetContext().world->GetResource(b.firstModel)->GetName() << " + "
            << p.GetContext().world->GetResource(b.secondModel)->GetName() << "\n";
    for (const CBottlePlacement& b : p.GetBottlePlacements())
        out << "bottle at " << b.position.x << "," << b.position.y << "," << b.position.z << "\n";
    // Each hotspot line gives its model name, its x position and then every animal it attracts in
    // brackets, in list order.
    for (const CHotspot& h : p.GetHotspots()) {
        out << "hotspot " << h.object->GetName() << " at " << h.object->GetPosition().x;
        for (const std::string& a : h.animals) out << " [" << a << "]";
        out << "\n";
    }
    // The object count of the underlying engine level closes the text, so objects left behind or
    // created twice change the string.
    out << "objects " << p.GetLevel()->GetObjectCount() << "\n";
    return out.str();
}

class KansasLevelTest : public KansasFixture {
protected:
    // Loads the level's resources and then creates the playable level with the single-player
    // context; failures are recorded but not fatal, so callers check the returned pointer
    // themselves.
    CPlayableLevel* Create() {
        EXPECT_EQ(kansas->LoadResources(nullptr), 1);
        EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 1);
        return CPlayableLevel::Of(*kansas);
    }
};

// Resources are loaded once, before the loop, and their count is taken then; each destruction must
// return to that count with no objects and no active level, so creation may add only objects,
// never resources.
TEST_F(KansasLevelTest, CreatedAndDestroyedTwentyTimesWithTheSameLists) {
    ASSERT_EQ(kansas->LoadResources(nullptr), 1);
    CWorldServices& world = *services->engine;
    const int resources = world.Resources().Count();
    std::string first;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 1);
        const CPlayableLevel* level = CPlayableLevel::Of(*kansas);
        ASSERT_NE(level, nullptr);
        const std::string lists = Describe(*level);
        // The grid is built at the first start only; every later start reads the cache.
        EXPECT_EQ(level->GetTreeDensitySystem()->WasLoadedFromCache(), i > 0);
        if (i == 0)
            first = lists;
        else
            EXPECT_EQ(lists, first);
        // DestroyLevel tears down the playable level but keeps the loaded resources, which lets
        // the next pass create it again without reloading.
        kansas->DestroyLevel();
        EXPECT_EQ(CPlayableLevel::Of(*kansas), nullptr);
        EXPECT_EQ(world.GetActiveLevel(), nullptr);
        EXPECT_EQ(world.GetObjectCount(), 0);
        EXPECT_EQ(world.Resources().Count(), resources);
    }
    // Entries built from the same model repeat its object id, as both cargo cars share 107 and
    // both cars share 108.
    EXPECT_EQ(
        first,
        "grid 128x128 limits 1180,1180\n"
        "train 106 cargo 0 Data\\World\\Objects\\Train\\Locomotive.j3d at -1000,50,-1250\n"
        "train 107 cargo 1 Data\\World\\Objects\\Train\\Cargo.j3d at -1064,50,-1250\n"
        "train 107 cargo 1 Data\\World\\Objects\\Train\\Cargo.j3d at -1128,50,-1250\n"
        "car 108 Data\\World\\Objects\\Car\\Car.j3d at -1000,20 heading 1\n"
        "car 108 Data\\World\\Objects\\Car\\Car.j3d at 1000,-20 heading -1\n"
        "type 19 Data\\World\\Objects\\Shed\\Shed.j3d\n"
        "target Data\\World\\Objects\\Target\\Target.j3d\n"
        "target Data\\World\\Objects\\Target\\Target.j3d\n"
        "bottle type 109 models Data\\World\\Objects\\Bottle\\Bottle.j3d + "
        "Data\\World\\Objects\\Bottle\\BottleBroken.j3d\n"
        "bottle at 0,50,-200\nbottle at 10,50,-200\nbottle at 20,50,-200\n"
        "hotspot Data\\World\\Objects\\Hotspot\\SaltLick.j3d at 80 [Whitetail] [Mule deer]\n"
        "hotspot Data\\World\\Objects\\Hotspot\\SaltLick.j3d at -300 [Whitetail] [Mule deer]\n"
        "objects 38\n");
}

// Unlike DestroyLevel, Release also drops the loaded resources, so the count falls to 0 along with
// the playable level and the active level.
TEST_F(KansasLevelTest, ReleasingTheLevelDataDestroysThePlayableLevel) {
    ASSERT_NE(Create(), nullptr);
    kansas->Release();
    EXPECT_EQ(CPlayableLevel::Of(*kansas), nullptr);
    EXPECT_EQ(services->engine->GetActiveLevel(), nullptr);
    EXPECT_EQ(services->engine->Resources().Count(), 0);
}

// A second level resource loaded from the same profile shows that only one playable level exists
// at a time: creating it destroys the one held by kansas, GetCurrent follows the new one, and
// destroying that leaves none current.
TEST_F(KansasLevelTest, ANewLevelReplacesTheOneBeforeWhicheverProfileHeldIt) {
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(CPlayableLevel::GetCurrent(), CPlayableLevel::Of(*kansas));
    CLevelResource other(99, kansas->GetContext());
    ASSERT_EQ(other.Load(kProfile), 1);
    ASSERT_EQ(other.LoadResources(nullptr), 1);
    ASSERT_EQ(CPlayableLevel::CreateLevel(other, Context()), 1);
    EXPECT_EQ(CPlayableLevel::Of(*kansas), nullptr);
    EXPECT_EQ(CPlayableLevel::GetCurrent(), CPlayableLevel::Of(other));
    other.DestroyLevel();
    EXPECT_EQ(CPlayableLevel::GetCurrent(), nullptr);
}

// Each of the four density values must occur at least once over the whole grid, three sample
// points must have the named values, and building the grid must have written the cache file.
TEST_F(KansasLevelTest, EveryTreeDensityValueOccurs) {
    const CPlayableLevel* level = Create();
    ASSERT_NE(level, nullptr);
    const CTreeDensitySystem& d = *level->GetTreeDensitySystem();
    int counts[4] = {};
    for (int i = 0; i < d.GetCellCount(); ++i) ++counts[d.GetCell(i)];
    for (int v = 0; v < 4; ++v) EXPECT_GT(counts[v], 0) << v;
    EXPECT_EQ(d.GetDensityAt(vec3(-400, 0, 600)), CTreeDensitySystem::kWater);  // the pond
    EXPECT_EQ(d.GetDensityAt(vec3(500, 0, 300)), CTreeDensitySystem::kSteep);   // the bank
    EXPECT_EQ(d.GetDensityAt(vec3(0, 0, 200)), CTreeDensitySystem::kOpen);      // the clearing
    EXPECT_TRUE(base.Exists(kCache));
}

TEST_F(KansasLevelTest, GroundTypesFollowTheProfilesLayerLists) {
    const CPlayableLevel* level = Create();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    // Every footstep layer name the profile lists for a ground type must be a layer of the level's
    // terrain, otherwise that ground type could never be found.
    for (int g = 0; g < CLevelResource::kGroundTypeCount; ++g)
        for (const std::string& name : kansas->GetFootsteps(g))
            EXPECT_GE(t->FindLayer(name.c_str()), 0) << name << " is no layer of the level";
    // Heights in the cases are given above the terrain at x and z, so the cases hold whatever the
    // ground height is.
    auto ground = [&](float x, float z, float above) {
        return level->GetGroundType(vec3(x, t->GetHeightAt(x, z) + above, z));
    };
    struct Case {
        const char* what;
        float x, z, above;
        int type;
    } cases[] = {
        {"the clearing", 0, 200, 0.0f, CLevelResource::kGroundGrass},
        {"the dirt road", 0, 0, 0.0f, CLevelResource::kGroundGravel},
        {"the rock of the bank", 500, 300, 0.0f, CLevelResource::kGroundRock},
        {"the sand by the pond", -235, 600, 0.0f, CLevelResource::kGroundSand},
        {"in the pond", -400, 600, 0.0f, CLevelResource::kGroundWater},
        {"just under 2 above the ground", 0, 200, 1.99f, CLevelResource::kGroundGrass},
        {"2 above the ground", 0, 200, 2.0f, CPlayableLevel::kGroundNone},
        {"outside the grid", 5000, 0, 0.0f, CPlayableLevel::kGroundNone},
    };
    // The cases put the cutoff between 1.99 and 2 above the ground: below it the ground under the
    // point counts, at 2 or more there is none; a point at 5000, past the 1180 limit, also gives
    // none.
    for (const Case& c : cases) EXPECT_EQ(ground(c.x, c.z, c.above), c.type) << c.what;
    // The test expects GetWaterAt to answer a non-negative value inside the pond and a negative
    // one over the clearing.
    EXPECT_GE(level->GetWaterAt(vec3(-400, 30, 600), 0.0f), 0);
    EXPECT_LT(level->GetWaterAt(vec3(0, 50, 200), 0.0f), 0);
}

TEST_F(KansasLevelTest, TheWindmillTurnsIntoTheWindAndSingsWithIt) {
    CPlayableLevel* level = Create();
    ASSERT_NE(level, nullptr);
    C3DObject* mill = level->GetLevel()->GetFirstObject();
    auto* behavior = dynamic_cast<CWindmillObject*>(mill->GetBehavior());
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->GetSupportHelper(), 1);
    EXPECT_EQ(behavior->GetSoundHelper(), 2);
    EXPECT_EQ(behavior->GetHelixHelper(), 3);

    CWorldServices& world = *services->engine;
    // Without any wind set, a full second must leave the wheel at angle 0 and no sound playing,
    // with playback -1.
    world.UpdateScene(1.0f);  // no wind yet: nothing moves or sounds
    EXPECT_EQ(behavior->GetHelixAngle(), 0.0f);
    EXPECT_EQ(behavior->GetSoundPlayback(), -1);

    level->SetWind({1, 90.0f, 0.5f});
    world.UpdateScene(0.5f);
    // The expected angle is the product of the 0.5 second step, the 90 and the 0.5 of the wind:
    // 22.5.
    EXPECT_FLOAT_EQ(behavior->GetHelixAngle(), 0.5f * 90.0f * 0.5f);
    C3DHelper support;
    ASSERT_TRUE(mill->GetHelperByIndex(1, &support));
    float pitch, yaw;
    VectorToAngles(support.orientation.n, &pitch, &yaw);
    EXPECT_NEAR(yaw, 30.0f + 90.0f, 1e-3f);  // the mill stands turned by 30 degrees
    // The wheel of blades rides on the head: its hub, 4 units ahead of the head's
    // pivot, swings round with it and faces the same way, turned about that axis
    // by the wheel's angle. The helpers ride on bones, and the blades' and the
    // head's meshes on the same bones, so what is drawn turns with them.
    C3DHelper helix;
    ASSERT_TRUE(mill->GetHelperByIndex(3, &helix));
    // The hub must sit 4 units ahead of the support helper along its facing, within 1e-3.
    EXPECT_LT(Vec3Distance(helix.position, support.position + support.orientation.n * 4.0f), 1e-3f);
    EXPECT_NEAR(Vec3Dot(helix.orientation.n, support.orientation.n), 1.0f, 1e-5f);
    // Both axes share n, so the cosine between their u axes equals the cosine of the wheel angle:
    // cos 22.5 degrees, about 0.924.
    EXPECT_NEAR(Vec3Dot(helix.orientation.u, support.orientation.u),
                std::cos(behavior->GetHelixAngle() * 3.14159265f / 180.0f), 1e-4f);
    const CModel& model = *mill->GetModel();
    // The first vertex of each mesh must hang on the bone of its helper: the Head mesh on helper 1
    // (support) and Blades on helper 3 (helix), chosen by the mesh name's first letter.
    for (const char* mesh : {"Head", "Blades"}) {
        const int m = model.FindMesh(mesh);
        ASSERT_GE(m, 0) << mesh;
        const int bone = model.Meshes()[size_t(m)].vertices.at(0).bone;
        EXPECT_EQ(bone, model.Helpers()[size_t(mesh[0] == 'H' ? 1 : 3)].bone) << mesh;
    }
    // The sound loops, and raising the wind's third value from 0.5 to 1.0 must raise its
    // frequency, here to 11025.
    const int playback = behavior->GetSoundPlayback();
    ASSERT_GE(playback, 0);
    tagPlaybackSettings settings;
    ASSERT_TRUE(services->sndfx->GetPlaybackSettings(playback, &settings));
    EXPECT_EQ(settings.loop, 1);
    const int calm = settings.frequency;
    level->SetWind({1, 90.0f, 1.0f});
    world.UpdateScene(0.1f);
    ASSERT_TRUE(services->sndfx->GetPlaybackSettings(playback, &settings));
    EXPECT_GT(settings.frequency, calm);
    EXPECT_EQ(settings.frequency, 11025);

    // Destroying the level must also stop the looping windmill sound.
    kansas->DestroyLevel();
    EXPECT_FALSE(services->sndfx->IsPlaying(playback));
}

// Every hotspot's timer must start in the range from 0 up to, but not including, the attraction
// interval from the globals; the debug log must list each hotspot and its animals on exact lines.
TEST_F(KansasLevelTest, HotspotTimersStartWithinTheAttractionInterval) {
    const CPlayableLevel* level = Create();
    ASSERT_NE(level, nullptr);
    const float every = globals->GetLevelValue(CGlobalsResource::kHotspotObjectAttractFrequency);
    ASSERT_GT(every, 0.0f);
    for (const CHotspot& h : level->GetHotspots()) {
        EXPECT_GE(h.attractionTimer, 0.0f);
        EXPECT_LT(h.attractionTimer, every);
    }
    const auto debug = log_lines::AtLevel(Log(), 'D');
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                        "*** Hotspot object \"Data\\World\\Objects\\Hotspot\\SaltLick.j3d\" "
                        "attracts the following animals:"),
              debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "    \"Mule deer\""), debug.end());
}

// Without a running match, creation fails with no error line; with a match but unloaded resources
// it fails with exactly one error line, so the first refusal logged nothing.
TEST_F(KansasLevelTest, CreationNeedsAMatchAndTheLevelData) {
    CLevelContext noMatch = Context();
    noMatch.matchRunning = 0;
    EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, noMatch), 0);
    EXPECT_EQ(log_lines::AtLevel(Log(), 'E'), std::vector<std::string>{});

    EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 0);  // data not loaded
    EXPECT_EQ(
        log_lines::AtLevel(Log(), 'E'),
        std::vector<std::string>{"*** Could not create level which is not previously loaded!!!"});
    EXPECT_EQ(CPlayableLevel::Of(*kansas), nullptr);
}

TEST_F(KansasLevelTest, ViewDistanceFromTheLevelTheGlobalsAndTheMatch) {
    // 1.0 x 450 m x 10, reduced by 0.6 of the missing view distance percentage.
    EXPECT_FLOAT_EQ(CPlayableLevel::GetFrustumDistance(*kansas, *globals, 1, 100), 4500.0f);
    // At 50 percent the missing half is scaled by 0.6, giving 4500 times 0.7, which is 3150.
    EXPECT_FLOAT_EQ(CPlayableLevel::GetFrustumDistance(*kansas, *globals, 1, 50), 4500.0f * 0.7f);
    // At -200 percent the factor would be 1 - 0.6 * 3 = -0.8, and the expected result is 0, so the
    // distance never goes below 0.
    EXPECT_FLOAT_EQ(CPlayableLevel::GetFrustumDistance(*kansas, *globals, 1, -200), 0.0f);
    // With the third argument 0 the percentage has no effect and the full 4500 stays.
    EXPECT_FLOAT_EQ(CPlayableLevel::GetFrustumDistance(*kansas, *globals, 0, 50), 4500.0f);
    CLevelContext c = Context();
    c.viewDistancePercent = 50;
    ASSERT_EQ(kansas->LoadResources(nullptr), 1);
    ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, c), 1);
    // Creating the level with a 50 percent view distance must give the engine the same 3150 that
    // GetFrustumDistance computes.
    EXPECT_FLOAT_EQ(services->engine->GetViewDistance(), 4500.0f * 0.7f);
}

}  // namespace

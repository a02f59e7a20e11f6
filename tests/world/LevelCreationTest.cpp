// Level creation on small hand-made levels: the minimum size of custom levels,
// the world limits, the ground type of a cell's layers, and the named objects
// that are taken over or refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "data/ResourceLoader.h"
#include "engine/world/SceneObject.h"
#include "support/LogLines.h"
#include "tests/world/MiniLevel.h"
#include "world/PlayableLevel.h"

namespace {

// Profile path inside the game data; Create writes the file under the "Game\\" folder of the mini
// world's base.
constexpr const char* kProfile = "Data\\Levels\\Mini\\Profile.txt";

// MinCustomLevelSize is 2.0 km, as the size error line reports, and MinWorldCollisionGap 10 raises
// the profile's smaller gap of 5.
const char* const kGlobals =
    "Levels { FrustumDistance = 450.0; MinWorldCollisionGap = 10.0; MaxWorldCollisionGap = 60.0;"
    " SettingsFrustumPercent = 0.6; ExcludeOnMinTreeDensitySetting = 0.8;"
    " HotspotObjectAttractFrequency = 30.0; MinCustomLevelSize = 2.0; }";

// Builds a one-mesh j3d model text with the given helper lines placed before its mesh.
std::string Model(const std::string& helpers) {
    return "j3d 1\nbounds -1 0 -1 1 2 1\nlowest 0\n" + helpers +
           "mesh Body\n  material M -\n  sphere 0 1 0 2\nend\n";
}

class LevelCreationTest : public ::testing::Test {
protected:
    // The loader is built on the mini world, and the context sends log, disk and resource lookups
    // there; debug output is enabled so the last test can find its 'D' lines.
    LevelCreationTest() : loader(mini.world) {
        context.log = &mini.log;
        context.disk = &mini.disk;
        context.resources = &loader;
        mini.log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                               CLog::kOutDebug);
        globals = std::make_unique<CGlobalsResource>(0, context);
        EXPECT_EQ(globals->ReadFromMemory(
                      "Globals.txt", kGlobals, std::char_traits<char>::length(kGlobals),
                      CGlobalsResource::kSectionNames, CGlobalsResource::kSectionCount),
                  1);
        // These globals name no sky files: the mini levels have no weather.
        globals->SetTweak(CGlobalsResource::kDontCreateWeatherFX, 1);
    }

    // Writes the level and its profile, loads the profile and the level data and
    // creates the playable level; answers CreateLevel's result.
    int Create(const mini_level::Layout& layout, const std::string& general = "") {
        // The extra general text is added inside the profile's General section, after the name and
        // the footstep ground types for Grass, Rock and Sand.
        mini.Write(layout);
        mini.base.WriteFile(std::string("Game\\") + kProfile,
                            "General { Name = Mini; FrustumMul = 1.0; WorldCollisionGap = 5.0;"
                            " Footstep[GRASS] = Grass; Footstep[ROCK] = Rock;"
                            " Footstep[SAND] = Sand; " +
                                general + " }");
        // A fresh level resource each call, so a failed creation cannot leave state for the next.
        level = std::make_unique<CLevelResource>(1, context);
        EXPECT_EQ(level->Load(kProfile), 1);
        EXPECT_EQ(level->LoadResources(nullptr), 1);
        CLevelContext c;
        c.world = &mini.world;
        c.globals = globals.get();
        c.matchRunning = 1;
        // Creation runs as if a match were running.
        return CPlayableLevel::CreateLevel(*level, c);
    }
    // Answers null when CreateLevel refused the level, as the size test checks.
    CPlayableLevel* Playable() { return CPlayableLevel::Of(*level); }

    mini_level::World mini;
    CEngineResourceLoader loader;
    ProfileContext context;
    std::unique_ptr<CGlobalsResource> globals;
    std::unique_ptr<CLevelResource> level;
};

TEST_F(LevelCreationTest, CustomLevelsMustBeAtLeastTheMinimumSize) {
    struct Case {
        float cell;
        const char* general;
        int created;
    } cases[] = {
        {200.0f, "", 1},                      // 100 cells x 200: exactly 2.0 km
        {199.99f, "", 0},                     // 19999 units
        {199.99f, "OfficialMap = TRUE;", 1},  // official levels may be smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The previous case's level is dropped and the log cleared, so each case is judged alone.
        level.reset();
        log_lines::Clear(mini.log);
        mini_level::Layout layout;
        layout.width = layout.height = 100;
        layout.cell = c.cell;
        ASSERT_EQ(Create(layout, c.general), c.created);
        EXPECT_EQ(Playable() != nullptr, c.created == 1);
        // Only a created level becomes the world's active level.
        EXPECT_EQ(mini.world.GetActiveLevel() != nullptr, c.created == 1);
        if (!c.created) {
            EXPECT_EQ(log_lines::AtLevel(mini.log, 'E'),
                      std::vector<std::string>{"*** This level \"Mini\" doesn't respect the "
                                               "minimum size of 2.00kmx2.00km!"});
        }
    }
}

TEST_F(LevelCreationTest, WorldLimitsKeepTheCollisionGapFromTheEdges) {
    mini_level::Layout layout;
    ASSERT_EQ(Create(layout, "OfficialMap = TRUE;"), 1);
    // 240 x 160 units; the level's gap of 5 m is raised to the globals' 10 m.
    EXPECT_FLOAT_EQ(Playable()->GetWorldWidth(), 240.0f);
    // Both limits are half the extent less the same 100 units.
    EXPECT_FLOAT_EQ(Playable()->GetWorldLimitX(), 120.0f - 100.0f);
    EXPECT_FLOAT_EQ(Playable()->GetWorldLimitZ(), 80.0f - 100.0f);
}

TEST_F(LevelCreationTest, TheStrongestLayerOfACellGivesItsGroundType) {
    mini_level::Layout layout;
    // Layer 0, Grass, is the base; layers 1 to 3 are Rock, Sand and Moss.
    layout.layers = {"Grass", "Rock", "Sand", "Moss"};
    // Cell x of row 0: (rock, sand, moss) blend bytes.
    static const int kBlend[5][3] = {
        {170, 85, 0}, {200, 0, 0}, {0, 0, 0}, {0, 0, 255}, {128, 0, 0}};
    layout.blend = [](int layer, int x, int y) {
        // Only the first five cells of row 0 get blend bytes, taken from the table at layer - 1;
        // every other cell is plain grass.
        return y == 0 && x < 5 ? kBlend[x][layer - 1] : 0;
    };
    ASSERT_EQ(Create(layout, "OfficialMap = TRUE;"), 1);
    struct Case {
        const char* what;
        int x;
        int type;
    } cases[] = {
        {"rock and sand weigh the same: the higher layer", 0, CLevelResource::kGroundSand},
        {"rock over grass", 1, CLevelResource::kGroundRock},
        {"nothing over grass", 2, CLevelResource::kGroundGrass},
        {"a layer no list names", 3, CPlayableLevel::kGroundNone},
        {"128 of rock over 127 of grass", 4, CLevelResource::kGroundRock},
    };
    for (const Case& c : cases) {
        // The ground type is sampled at the cell's centre, 10 units up.
        const vec3 p(mini_level::CellCentreX(layout, c.x), 10.0f,
                     mini_level::CellCentreZ(layout, 0));
        EXPECT_EQ(Playable()->GetGroundType(p), c.type) << c.what;
    }
}

TEST_F(LevelCreationTest, NamedObjectsAreTakenOverOrReported) {
    const std::string folder = "Game\\Data\\Levels\\Mini\\";
    // Each model carries one named helper: a hotspot, bottles with one, two or a missing second
    // name, a glass part, and a car with a target.
    mini.base.WriteFile(folder + "Lick.j3d", Model("helper @hotspot 0 0 0 0 0 0\n"));
    mini.base.WriteFile(folder + "Bottle.j3d",
                        Model("helper @bottle 0 0 0 0 0 0 - \"Bottle.j3d;  Broken.j3d\"\n"));
    mini.base.WriteFile(folder + "Broken.j3d", Model("helper @glass 0 0 0 0 0 0\n"));
    mini.base.WriteFile(folder + "OneName.j3d",
                        Model("helper @bottle 0 0 0 0 0 0 - \"OneName.j3d\"\n"));
    mini.base.WriteFile(folder + "Half.j3d",
                        Model("helper @bottle 0 0 0 0 0 0 - \"Half.j3d; Missing.j3d\"\n"));
    mini.base.WriteFile(folder + "Van.j3d",
                        Model("helper @car 0 0 0 0 0 0\nhelper @target 0 1 0 0 0 0\n"));
    // Builds one object statement: the quoted model path, an object id and an x position on the
    // ground.
    auto object = [](const char* model, int id, int x) {
        return std::string("object \"Data\\Levels\\Mini\\") + model + "\" " + std::to_string(id) +
               " " + std::to_string(x) + " ground 0 0 0 0\n";
    };
    mini_level::Layout layout;
    // Two Bottle.j3d objects share id 2; the objects sit 20 units apart along x.
    layout.statements = object("Lick.j3d", 1, -100) + object("Bottle.j3d", 2, -80) +
                        object("Bottle.j3d", 2, -60) + object("OneName.j3d", 3, -40) +
                        object("Half.j3d", 4, -20) + object("Van.j3d", 5, 0);
    ASSERT_EQ(Create(layout, "OfficialMap = TRUE;"), 1);
    const CPlayableLevel& p = *Playable();

    ASSERT_EQ(p.GetHotspots().size(), 1u);
    EXPECT_TRUE(p.GetHotspots()[0].animals.empty());
    // All four bottle objects give placements, including the two whose types are refused.
    EXPECT_EQ(p.GetBottlePlacements().size(), 4u);
    ASSERT_EQ(p.GetBottleTypes().size(), 1u);  // one id, models loaded once
    const CBottleType& type = p.GetBottleTypes()[0];
    EXPECT_EQ(type.objectId, 2);
    EXPECT_STREQ(mini.world.GetResource(type.secondModel)->GetName(),
                 "Data\\Levels\\Mini\\Broken.j3d");
    // The first model has a single reference although two objects share the type.
    EXPECT_EQ(mini.world.GetResource(type.firstModel)->GetRefCount(), 1);
    // Half.j3d was loaded for the check and released when its second model failed, so the world no
    // longer has it.
    EXPECT_EQ(mini.world.FindResource("Data\\Levels\\Mini\\Half.j3d"), -1);  // given back
    ASSERT_EQ(p.GetCars().size(), 1u);  // one object, two names
    EXPECT_EQ(p.GetTargets().size(), 1u);
    // Only the hotspot object remains in the level; the others are handed over to placements, cars
    // and targets.
    EXPECT_EQ(p.GetLevel()->GetObjectCount(), 1);  // the lick stays; the rest have agents

    // Refused named objects are reported at debug level, not as errors.
    const auto debug = log_lines::AtLevel(mini.log, 'D');
    for (const char* line :
         {"*** Hotspot object \"Data\\Levels\\Mini\\Lick.j3d\" doesn't define any animals to be "
          "attracted!",
          "*** Bottle type \"Data\\Levels\\Mini\\OneName.j3d\" could not be added. Review all "
          "related objects and custom data.",
          "*** Bottle type \"Data\\Levels\\Mini\\Half.j3d\" could not be added. Review all "
          "related objects and custom data."})
        EXPECT_NE(std::find(debug.begin(), debug.end(), line), debug.end()) << line;
    // A first start finds no density cache yet; the engine names the missing model.
    EXPECT_EQ(
        log_lines::AtLevel(mini.log, 'E'),
        (std::vector<std::string>{
            "*** Could not read tree density file!",
            "*** Resource \"Data\\Levels\\Mini\\Missing.j3d\" not loaded: cannot open the file"}));
}

}  // namespace

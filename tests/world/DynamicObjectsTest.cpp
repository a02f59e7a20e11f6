// Ground cover: creation of a level's kinds on its layers, and the cells grown
// around the camera on a small level whose every cell is known (how many copies,
// where, how they fade, bend and keep out of water), then the sample level's own
// ground cover.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/world/Level.h"
#include "engine/world/Terrain.h"
#include "support/LogLines.h"
#include "tests/world/KansasFixture.h"
#include "tests/world/MiniLevel.h"
#include "world/DynamicObjects.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

namespace {

using mini_level::CellCentreX;
using mini_level::CellCentreZ;

// A 12 x 8 level of 20-unit cells: Grass everywhere, Rock over the right half (full
// in columns 8..11, half in columns 6..7), a slope rising along x, a pond over the
// two bottom rows of the left half.
class GroundCoverTest : public ::testing::Test {
protected:
    static constexpr const char* kTuft = "Data\\Levels\\Mini\\Tuft.j3d";
    static constexpr const char* kBent = "Data\\Levels\\Mini\\TuftBent.j3d";

    GroundCoverTest() : set(mini.world) {
        layout.cornerHeight = [](int i, int) { return 10.0f + 2.0f * float(i); };
        layout.blend = [](int, int x, int) { return x >= 8 ? 255 : (x >= 6 ? 128 : 0); };
        layout.statements = "water Pond -120 -80 0 -40 60\n";
        mini.Write(layout);
        mini.base.WriteFile(std::string("Game\\") + kTuft,
                            "j3d 1\nbounds -2 0 -2 2 4 2\nlowest 0\nmesh Blades\n  material M -\n"
                            "  sphere 0 2 0 3\nend\n");
        mini.base.WriteFile(std::string("Game\\") + kBent,
                            "j3d 1\nbounds -2 0 -2 2 4 4\nlowest 0\nmesh Blades\n  material M -\n"
                            "  sphere 0 2 1 3\nend\n");
        level = mini.CreateWritten();
    }
    // A kind of tuft: 2.5 a square metre, so 10 on a whole 2 x 2 metre cell.
    std::string Kind(const std::string& more = "") {
        return std::string("Filename = ") + kTuft + "; LayerFactor[Grass] = 100; Density = 2.5; " +
               "CreationRadiusFromCamera = 3; FullOpacityCameraDistance = 1; " + more;
    }
    bool Start(const std::string& kind) {
        EXPECT_TRUE(set.LoadDynamicObjectProfiles(kind.c_str())) << set.GetError();
        return set.CreateDynamicObjects(level);
    }
    void CameraAt(int x, int y, float height = 30.0f) {
        mini.world.SetCameraPosition(vec3(CellCentreX(layout, x), height, CellCentreZ(layout, y)));
        set.UpdateDynamicObjects();
    }
    int Count(int x, int y) {
        const std::vector<CInstance>* copies = set.GetCellInstances(x + y * layout.width, 0);
        return copies ? int(copies->size()) : -1;
    }

    mini_level::World mini;
    mini_level::Layout layout;
    CLevel* level = nullptr;
    CDynamicObjects set;
};

TEST_F(GroundCoverTest, CreationNeedsKindsLayersAndModels) {
    EXPECT_FALSE(set.CreateDynamicObjects(level));
    EXPECT_EQ(set.GetError(), "Dynamic objects data not previously loaded!");
    EXPECT_FALSE(Start(Kind("LayerFactor[Snow] = 20;")));
    EXPECT_EQ(set.GetError(), "Layer named \"Snow\" not found!!!");
    set.ClearProfiles();
    EXPECT_FALSE(
        Start("Filename = Data\\Levels\\Mini\\None.j3d; LayerFactor[Rock] = 5; "
              "Density = 1;"));
    EXPECT_EQ(set.GetError(),
              "Could not create dynamic object \"Data\\Levels\\Mini\\None.j3d\"!!!");
    EXPECT_FALSE(set.IsCreated());
    set.ClearProfiles();
    EXPECT_FALSE(set.LoadDynamicObjectProfiles("Filename = x;"));
    EXPECT_EQ(set.GetKindCount(), 0);
    ASSERT_TRUE(Start(Kind()));
    EXPECT_EQ(set.GetCreationRadius(), 30.0f);
}

// Whole grass grows 10 a cell; under half rock what is left of the grass (0.498)
// falls short of a 50% minimum; under full rock nothing grows; the pond keeps its
// cells clear. The window reaches n = round(30 / 20) + 1 = 3 cells, one more below.
TEST_F(GroundCoverTest, CellsGrowByTheirLayersAroundTheCamera) {
    ASSERT_TRUE(Start(Kind("LayerMinimum[Grass] = 50;")));
    CameraAt(5, 4);
    int x0, x1, y0, y1;
    set.GetWindow(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 8);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 7);
    EXPECT_EQ(set.GetCellCount(), 8 * 8);
    EXPECT_EQ(Count(0, 4), -1);  // outside the window
    EXPECT_EQ(Count(5, 4), 10);
    EXPECT_EQ(Count(6, 4), 0);  // half rock
    EXPECT_EQ(Count(8, 4), 0);  // full rock
    EXPECT_EQ(Count(3, 0), 0);  // the pond: no copy in the water
    int live = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) live += Count(x, y);
    EXPECT_EQ(set.GetLiveCount(0), live);

    // Every copy stands in its cell, as tall as it is, with no base corner above the
    // slope.
    for (const CInstance& c : *set.GetCellInstances(5 + 4 * layout.width, 0)) {
        EXPECT_GE(c.position.x, CellCentreX(layout, 5) - 10.0f);
        EXPECT_LT(c.position.x, CellCentreX(layout, 5) + 10.0f);
        EXPECT_GE(c.scale, 1.0f);
        EXPECT_EQ(c.opacity, 1.0f);
        const CTerrain& t = *level->GetTerrain();
        for (float dx : {-2.0f, 2.0f})
            for (float dz : {-2.0f, 2.0f}) {
                const vec3 corner =
                    c.position + Mat3Apply(c.orientation, vec3(dx, 0, dz) * c.scale);
                EXPECT_LE(corner.y, t.GetHeightAt(corner.x, corner.z) + 1e-3f);
            }
        EXPECT_NEAR(c.orientation.v.y, t.GetNormal(c.position.x, c.position.z).y, 1e-4f);
    }
}

// Moving within a cell changes nothing; a cell left and grown again holds the same
// copies; quality 0 grows nothing.
TEST_F(GroundCoverTest, CellsRegrowTheSameCopies) {
    ASSERT_TRUE(Start(Kind()));
    CameraAt(2, 4);
    const std::vector<CInstance> before = *set.GetCellInstances(2 + 4 * layout.width, 0);
    const std::vector<CInstance>* held = set.GetCellInstances(2 + 4 * layout.width, 0);
    mini.world.SetCameraPosition(
        vec3(CellCentreX(layout, 2) + 6.0f, 30.0f, CellCentreZ(layout, 4)));
    set.UpdateDynamicObjects();
    EXPECT_EQ(set.GetCellInstances(2 + 4 * layout.width, 0), held);
    CameraAt(11, 4);
    EXPECT_EQ(Count(2, 4), -1);
    CameraAt(2, 4);
    const std::vector<CInstance>& again = *set.GetCellInstances(2 + 4 * layout.width, 0);
    ASSERT_EQ(again.size(), before.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].position, before[i].position);
        EXPECT_EQ(again[i].orientation, before[i].orientation);
        EXPECT_EQ(again[i].scale, before[i].scale);
    }

    set.SetDynamicObjectDensityLevel(0);
    CameraAt(2, 4);
    EXPECT_EQ(set.GetLiveCount(0), 0);
    EXPECT_TRUE(set.GetRenderer(0)->GetLastDrawn().empty());
    set.SetDynamicObjectDensityLevel(9);  // ignored
    EXPECT_EQ(set.GetDensityFactor(), 0.0f);
}

TEST_F(GroundCoverTest, WaterDecidesWhereCopiesStand) {
    const struct {
        const char* rule;
        bool inPond, onLand;
    } cases[] = {{"NO", false, true}, {"ONLY", true, false}, {"YES", true, true}};
    for (const auto& c : cases) {
        CDynamicObjects rule(mini.world);
        ASSERT_TRUE(rule.LoadDynamicObjectProfiles(
            Kind(std::string("UnderwaterType = ") + c.rule + ";").c_str()));
        ASSERT_TRUE(rule.CreateDynamicObjects(level));
        mini.world.SetCameraPosition(vec3(CellCentreX(layout, 3), 30, CellCentreZ(layout, 1)));
        rule.UpdateDynamicObjects();
        EXPECT_EQ(rule.GetCellInstances(3 + 0 * layout.width, 0)->size() > 0, c.inPond) << c.rule;
        EXPECT_EQ(rule.GetCellInstances(3 + 4 * layout.width, 0)->size() > 0, c.onLand) << c.rule;
    }
}

// Full opacity within 10 units of the camera, fading to nothing at 30; beyond that
// nothing is drawn.
TEST_F(GroundCoverTest, CopiesFadeWithDistance) {
    ASSERT_TRUE(Start(Kind()));
    CameraAt(3, 4, 0.0f);
    const vec3 camera = mini.world.GetCameraPosition();
    const std::vector<CInstance>& drawn = set.GetRenderer(0)->GetLastDrawn();
    ASSERT_FALSE(drawn.empty());
    int expected = 0;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            const std::vector<CInstance>* copies = set.GetCellInstances(x + y * layout.width, 0);
            for (size_t i = 0; copies && i < copies->size(); ++i) {
                const float d = Vec3Distance((*copies)[i].position, camera);
                expected +=
                    d <= 30.0f && (d <= 10.0f || 1.0f - (d - 10.0f) / 20.0f > 2.0f / 255.0f);
            }
        }
    EXPECT_EQ(int(drawn.size()), expected);
    for (const CInstance& c : drawn) {
        const float d = Vec3Distance(c.position, camera);
        EXPECT_NEAR(c.opacity, d <= 10.0f ? 1.0f : 1.0f - (d - 10.0f) / 20.0f, 1e-5f);
        EXPECT_GT(c.opacity, CDynamicObjects::kLeastOpacity);
    }
}

// A body walking through the grass bends the copies it touches: they are drawn with
// the bend model, leaning away from it; once it is gone they stand again.
TEST_F(GroundCoverTest, BendersBendTheCopiesTheyTouch) {
    ASSERT_TRUE(Start(Kind(std::string("BendFilename = ") + kBent + "; BendFXAngle = 40;")));
    CameraAt(3, 4, 20.0f);
    const std::vector<CInstance> cell = *set.GetCellInstances(3 + 4 * layout.width, 0);
    const size_t upright = set.GetRenderer(0)->GetLastDrawn().size();
    ASSERT_FALSE(cell.empty());
    const vec3 at = cell[0].position + vec3(1.0f, 0.0f, 0.0f);
    const int id = set.AddDynamicObjectBender(at, 2.0f);
    EXPECT_EQ(id, 0);
    set.UpdateDynamicObjects();
    const std::vector<CInstance>& bent = set.GetBendRenderer(0)->GetLastDrawn();
    ASSERT_FALSE(bent.empty());
    EXPECT_EQ(set.GetRenderer(0)->GetLastDrawn().size() + bent.size(), upright);
    // The first copy leans away from the bender (towards -x).
    bool found = false;
    for (const CInstance& b : bent)
        if (b.position == cell[0].position) {
            found = true;
            EXPECT_LT(b.orientation.v.x, cell[0].orientation.v.x);
        }
    EXPECT_TRUE(found);
    set.MoveDynamicObjectBender(id, at + vec3(0, 500, 0), 2.0f);
    set.UpdateDynamicObjects();
    EXPECT_TRUE(set.GetBendRenderer(0)->GetLastDrawn().empty());
    EXPECT_EQ(set.GetRenderer(0)->GetLastDrawn().size(), upright);
    set.MoveDynamicObjectBender(id, at, 2.0f);
    set.SetBending(0);  // "Bending Grass" off
    set.UpdateDynamicObjects();
    EXPECT_TRUE(set.GetBendRenderer(0)->GetLastDrawn().empty());
    set.RemoveDynamicObjectBender(id);
    set.RemoveDynamicObjectBender(id);  // unknown ids are ignored
    set.MoveDynamicObjectBender(7, at, 1.0f);
    EXPECT_EQ(set.GetBenderCount(), 0);
}

// The sample level grows its grass and bushes around the camera, and a level whose
// ground cover cannot be made is not created.
class SampleGroundCoverTest : public KansasFixture {};

TEST_F(SampleGroundCoverTest, KansasGrowsGrassAndBushes) {
    ASSERT_EQ(LoadLevelData(*database, kProfile, nullptr, &Log()), 0);
    ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 1);
    CDynamicObjects* cover = CPlayableLevel::Of(*kansas)->GetDynamicObjects();
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(cover->GetKindCount(), 2);
    services->engine->SetCameraPosition(vec3(500, 80, 400));
    cover->UpdateDynamicObjects();
    EXPECT_GT(cover->GetLiveCount(0), 1000);
    EXPECT_GT(cover->GetLiveCount(1), 0);
    EXPECT_FALSE(cover->GetRenderer(0)->GetLastDrawn().empty());
    // No grass on the road along x (z -60..60): the road's 200 / 255 leaves the grass
    // below the kind's 30% minimum.
    const CTerrain& t = *CPlayableLevel::Of(*kansas)->GetTerrain();
    int cx = 0, road = 0, roadCells = 0;
    t.PositionToCell(0.0f, 0.0f, &cx, &road);
    services->engine->SetCameraPosition(vec3(0, 80, 0));
    cover->UpdateDynamicObjects();
    int x0, x1, y0, y1;
    cover->GetWindow(&x0, &x1, &y0, &y1);
    for (int x = x0; x <= x1; ++x) {
        const std::vector<CInstance>* copies = cover->GetCellInstances(x + road * t.GetWidth(), 0);
        if (copies && t.GetBlend(t.FindLayer("Road"), x, road) == 200) {
            ++roadCells;
            EXPECT_TRUE(copies->empty()) << x;
        }
    }
    EXPECT_GT(roadCells, 0);
}

// Ground cover that cannot be made on the level fails the level's creation with
// the reason; a dedicated server, which makes no ground cover, still creates it.
TEST_F(SampleGroundCoverTest, GroundCoverThatCannotBeMadeFailsTheLevel) {
    const std::string path = "Game\\Data\\World\\Levels\\Kansas\\Profile.txt";
    const std::string sample = base.ReadFile(path);
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> errors;
    } cases[] = {
        {"LayerFactor[Grass] = 100;",
         "LayerFactor[Snow] = 100;",
         {"Layer named \"Snow\" not found!!!"}},
        {"Filename = Data\\World\\Vegetation\\Bush.j3d;",
         "Filename = Data\\World\\Vegetation\\Fern.j3d;",
         {"*** Resource \"Data\\World\\Vegetation\\Fern.j3d\" not loaded: cannot open the file",
          "Could not create dynamic object \"Data\\World\\Vegetation\\Fern.j3d\"!!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string profile = sample;
        const size_t at = profile.find(c.from);
        ASSERT_NE(at, std::string::npos);
        base.WriteFile(path, profile.replace(at, std::strlen(c.from), c.to));
        ASSERT_EQ(kansas->Load(kProfile), 1);
        ASSERT_EQ(LoadLevelData(*database, kProfile, nullptr, &Log()), 0);
        log_lines::Clear(Log());
        EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 0);
        std::vector<std::string> errors = c.errors;
        errors.push_back(
            "*** Could not init dynamic objects from level "
            "\"Data\\World\\Levels\\Kansas\\Profile.txt\"!!!");
        EXPECT_EQ(log_lines::AtLevel(Log(), 'E'), errors);
        EXPECT_EQ(kansas->GetRuntime(), nullptr);
        EXPECT_EQ(CPlayableLevel::GetCurrent(), nullptr);

        CLevelContext dedicated = Context();
        dedicated.runMode = 2;
        ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, dedicated), 1);
        EXPECT_EQ(CPlayableLevel::Of(*kansas)->GetDynamicObjects(), nullptr);
        kansas->DestroyLevel();
    }
}

// Weather the settings ask for (the High preset: every cloud layer, rain and its
// rainbow) that cannot be made fails the level's creation too, with the reason; a
// missing rainbow only leaves the rain without one. A dedicated server, and globals
// that turn the weather off, still create the level. The globals let their files go
// first, so the sky is made of the files as the level finds them.
TEST_F(SampleGroundCoverTest, WeatherThatCannotBeMadeFailsTheLevel) {
    ASSERT_EQ(LoadLevelData(*database, kProfile, nullptr, &Log()), 0);
    globals->Release();
    const struct {
        const char* missing;
        std::vector<std::string> errors;
        bool stands;
    } cases[] = {
        {"Game\\Data\\Sky\\Rainbow.j3d",
         {"*** Resource \"Data\\Sky\\Rainbow.j3d\" not loaded: cannot open the file",
          "*** Could not create object \"Data\\Sky\\Rainbow.j3d\"",
          "*** Could not create rainbow!"},
         true},
        {"Game\\Data\\Sky\\Clouds\\Medium2.j3d",
         {"*** Resource \"Data\\Sky\\Clouds\\Medium2.j3d\" not loaded: cannot open the file",
          "*** Could not create object \"Data\\Sky\\Clouds\\Medium2.j3d\"",
          "*** Could not create clouds medium #2!",
          "*** Could not init weather from level \"Data\\World\\Levels\\Kansas\\Profile.txt\"!!!"},
         false},
        {"Game\\Data\\Fx\\Rain.par",
         {"*** Resource \"Data\\Fx\\Rain.par\" not loaded: cannot open the file",
          "*** Could not create object \"Data\\Fx\\Rain.par\"",
          "*** Could not create rain/snow \"Data\\Fx\\Rain.par\"!",
          "*** Could not init weather from level \"Data\\World\\Levels\\Kansas\\Profile.txt\"!!!"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string kept = base.ReadFile(c.missing);
        ASSERT_EQ(std::remove(base.HostPath(c.missing).c_str()), 0);
        log_lines::Clear(Log());
        EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), c.stands ? 1 : 0);
        std::vector<std::string> errors = log_lines::AtLevel(Log(), 'E');
        std::erase(errors, "*** Could not read tree density file!");  // the first start's cache
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(kansas->GetRuntime() != nullptr, c.stands);
        EXPECT_EQ(CPlayableLevel::GetCurrent() != nullptr, c.stands);

        CLevelContext dedicated = Context();
        dedicated.runMode = 2;
        ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, dedicated), 1);
        EXPECT_EQ(CPlayableLevel::Of(*kansas)->GetWeather(), nullptr);
        globals->SetTweak(CGlobalsResource::kDontCreateWeatherFX, 1);
        ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, Context()), 1);
        EXPECT_EQ(CPlayableLevel::Of(*kansas)->GetWeather(), nullptr);
        globals->SetTweak(CGlobalsResource::kDontCreateWeatherFX, 0);
        kansas->DestroyLevel();
        base.WriteFile(c.missing, kept);
    }
}

}  // namespace

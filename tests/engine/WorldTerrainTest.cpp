// The terrain and level object on the generated sample level, and level files
// that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/WorldFixture.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Four bytes of v, lowest first, for the little-endian binary level files.
std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// A small level: w x h cells of size 20, corner heights from fn (in 0.25 steps).
struct MiniLevel {
    // The manifest text and the raw heights and blend file bytes, kept separate so each can be
    // altered on its own.
    std::string manifest, heights, blend;
};
// The manifest declares a w by h grid of 20-unit cells, heights scaled by 0.25, and layers 0 and
// 1. Heights come as w·h 16-bit samples, row by row with i fastest. Blend bytes follow the header,
// all set to 7.
template <typename Fn>
MiniLevel MakeMini(int w, int h, Fn fn, const std::string& extra = "") {
    MiniLevel m;
    m.manifest =
        "ter 1\ngrid " + std::to_string(w) + " " + std::to_string(h) +
        " 20\nheights H.bin 0.25 0\nblend B.bin\nlayer 0 Grass g.tex\nlayer 1 Rock r.tex\n" +
        extra + "end\n";
    m.heights = "QRHT" + U32(1) + U32(uint32_t(w)) + U32(uint32_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // A height becomes its count of 0.25 steps: a height of 10 is stored as 40, and 136 as
            // 544.
            const int s = int(std::lround(fn(i, j) / 0.25f));
            // Low byte first, then high byte.
            m.heights.push_back(char(s & 0xFF));
            m.heights.push_back(char(s >> 8));
        }
    // The blend header has 4 magic bytes and 32-bit version, width and height, then one more
    // 32-bit field at offsets 16 to 19, which the malformed cases alter.
    m.blend = "QRBL" + U32(1) + U32(uint32_t(w)) + U32(uint32_t(h)) + U32(2) +
              std::string(size_t(w * h), char(7));
    return m;
}

}  // namespace

TEST_F(WorldTest, SampleLevelHeightsAtCornersAndBetween) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    // 128 cells of 20 units centred on the origin, so the grid spans -1280 to 1280 on both axes.
    ASSERT_EQ(t->GetWidth(), 128);
    ASSERT_EQ(t->GetHeight(), 128);
    ASSERT_FLOAT_EQ(t->GetCellSize(), 20.0f);
    const uint16_t* s = t->GetHeightSamples();
    // Raw samples are in 0.25 steps, so a sample of 200 is a height of 50.
    auto corner = [&](int i, int j) { return float(s[i + j * 128]) * 0.25f; };
    // World coordinate of corner i: corner 0 is at -1280, and corner 64 is at 0.
    auto cx = [](int i) { return -1280.0f + 20.0f * float(i); };
    // Corners: the sample heights.
    for (int i : {0, 10, 33, 64, 97, 127})
        for (int j : {0, 21, 64, 100, 127})
            EXPECT_FLOAT_EQ(t->GetHeightAt(cx(i), cx(j)), corner(i, j)) << i << "," << j;
    // Along cell edges heights are linear between the corners (as bilinear).
    for (int i : {20, 40, 90}) {
        const int j = 30;
        // Five units into a 20-unit cell along x is a quarter of the way, so the weights are 0.75
        // and 0.25. Ten units along z is half way.
        EXPECT_NEAR(t->GetHeightAt(cx(i) + 5.0f, cx(j)),
                    0.75f * corner(i, j) + 0.25f * corner(i + 1, j), 1e-3f);
        EXPECT_NEAR(t->GetHeightAt(cx(i), cx(j) + 10.0f), 0.5f * (corner(i, j) + corner(i, j + 1)),
                    1e-3f);
    }
    // Inside a cell on the hill: the plane of the triangle holding the point.
    const int i = 30, j = 34;
    const float h00 = corner(i, j), h10 = corner(i + 1, j), h11 = corner(i + 1, j + 1),
                h01 = corner(i, j + 1);
    EXPECT_NEAR(t->GetHeightAt(cx(i) + 15.0f, cx(j) + 5.0f),
                h00 + 0.75f * (h10 - h00) + 0.25f * (h11 - h10), 1e-3f);
    // With fx 0.25 and fz 0.75, the point lies in the other triangle, h00, h01, h11.
    EXPECT_NEAR(t->GetHeightAt(cx(i) + 5.0f, cx(j) + 15.0f),
                h00 + 0.75f * (h01 - h00) + 0.25f * (h11 - h01), 1e-3f);
    // The clearing in the middle is flat at 50; outside the grid the edge holds.
    EXPECT_FLOAT_EQ(t->GetHeightAt(0.0f, 0.0f), 50.0f);
    // Points beyond the grid take the height at the nearest edge, so x 5000 reads like x 1280.
    EXPECT_FLOAT_EQ(t->GetHeightAt(5000.0f, 0.0f), t->GetHeightAt(1280.0f, 0.0f));
    // A NaN position answers the centre's height instead of reading outside the samples.
    EXPECT_FLOAT_EQ(t->GetHeightAt(kNaN, kNaN), t->GetHeightAt(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(level->GetTerrainHeight(0.0f, 0.0f, 0), 50.0f);
}

TEST_F(WorldTest, SampleLevelNormalsAndSlopeBytes) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    // The ramp rises 1 unit per unit along +x: a 45 degree slope.
    const vec3 n = t->GetNormal(507.0f, 303.0f);
    EXPECT_NEAR(n.x, -0.70710678f, 1e-4f);
    EXPECT_NEAR(n.y, 0.70710678f, 1e-4f);
    EXPECT_NEAR(n.z, 0.0f, 1e-4f);
    EXPECT_NEAR(t->GetHeightAt(510.0f, 300.0f) - t->GetHeightAt(500.0f, 300.0f), 10.0f, 1e-3f);
    EXPECT_EQ(t->GetNormal(0.0f, 0.0f), vec3(0, 1, 0));

    int cxr, czr, cxf, czf, cxh, czh;
    t->PositionToCell(505.0f, 305.0f, &cxr, &czr);
    t->PositionToCell(5.0f, 5.0f, &cxf, &czf);
    t->PositionToCell(-600.0f + 250.0f, -600.0f, &cxh, &czh);
    // Slope bytes map 0 to 90 degrees onto 0 to 255: 45 degrees is 127.5, which rounds to 128.
    EXPECT_EQ(t->GetSlopeByte(cxr, czr), 128);  // 45 degrees
    EXPECT_EQ(t->GetSlopeByte(cxf, czf), 0);
    const int hill = t->GetSlopeByte(cxh, czh);  // the gentle hill's steepest part
    EXPECT_GT(hill, 20);
    // The hill byte must exceed 20 (about 7 degrees) while staying under 30 degrees.
    EXPECT_LT(float(hill) * 90.0f / 255.0f, 30.0f);
    // Every cell's byte agrees with the angle of its steeper triangle.
    for (int z = 0; z < 128; z += 7)
        for (int x = 0; x < 128; x += 5) {
            vec3 c;
            t->CellToCorner(x, z, &c);
            const float a = std::acos(
                std::fmin(t->GetNormal(c.x + 14, c.z + 6).y, t->GetNormal(c.x + 6, c.z + 14).y));
            EXPECT_NEAR(t->GetSlopeByte(x, z), a * 57.29578f * 255.0f / 90.0f, 0.51f)
                << x << "," << z;
        }
}

TEST(WorldSlopeThreshold, BytesEitherSideOfThirtyDegrees) {
    // Cells rising 11.0 and 12.0 over 20 units: 28.8 and 31.0 degrees.
    for (float rise : {11.0f, 12.0f}) {
        MiniLevel m = MakeMini(4, 4, [&](int i, int) { return 100.0f + rise * float(i); });
        std::string error;
        auto tmpl = CLevelTemplate::FromBytes(m.manifest, m.heights, m.blend, &error);
        ASSERT_TRUE(tmpl) << error;
        // Builds a terrain straight from the parsed template, without loading through the world.
        CTerrain t(tmpl->Data(), tmpl->TreeShapes(), 1.0f);
        const int b = t.GetSlopeByte(1, 1);
        const bool steep = float(b) * 90.0f / 255.0f > 30.0f;
        EXPECT_EQ(steep, rise > 11.5f) << "rise " << rise << " byte " << b;
    }
}

TEST_F(WorldTest, SampleLevelWaterLayersAndCells) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    // Pond centre: ground below the surface of 40.
    const float floor = t->GetHeightAt(-400.0f, 600.0f);
    EXPECT_LT(floor, 40.0f);
    // GetWaterAt answers the index of the water holding the point, here 0, or -1 for none.
    EXPECT_EQ(t->GetWaterAt(vec3(-400, floor, 600), 0.0f), 0);
    EXPECT_EQ(t->GetWaterAt(vec3(-400, 45.0f, 600), 0.0f), -1);  // above the surface
    // The second argument is a required depth: 39 is only 1 below the surface of 40, so 5 is not
    // met.
    EXPECT_EQ(t->GetWaterAt(vec3(-400, 39.0f, 600), 5.0f), -1);  // not deep enough under it
    EXPECT_FLOAT_EQ(t->GetWaterSurface(-400.0f, 600.0f), 40.0f);
    // Passing 1 as the third argument makes the height report the water surface where there is
    // water.
    EXPECT_FLOAT_EQ(t->GetHeightAt(-400.0f, 600.0f, 1), 40.0f);  // with water
    // Inside the water box but on dry ground (the rim), and far away: no water.
    EXPECT_EQ(t->GetWaterAt(vec3(-550, 50, 450), 0.0f), -1);
    // The rim lies inside the water box but its ground is above the surface, so no surface is
    // reported there.
    EXPECT_FLOAT_EQ(t->GetWaterSurface(-550.0f, 450.0f), -1.0f);
    EXPECT_EQ(t->GetWaterAt(vec3(0, 50, 0), 0.0f), -1);
    EXPECT_FLOAT_EQ(t->GetHeightAt(0.0f, 0.0f, 1), 50.0f);

    // Layers.
    EXPECT_EQ(t->FindLayer("ROCK"), 2);
    EXPECT_STREQ(t->GetLayerName(3), "Sand");
    EXPECT_TRUE(t->IsLayerUsed(0) && t->IsLayerValid(0));
    EXPECT_FALSE(t->IsLayerUsed(4));
    EXPECT_EQ(t->GetBlendMap(4), nullptr);
    int cx, cz;
    t->PositionToCell(505.0f, 305.0f, &cx, &cz);
    EXPECT_EQ(t->GetBlend(2, cx, cz), 255);  // rock on the ramp
    // Layer 0 reads 255 everywhere, under all other layers.
    EXPECT_EQ(t->GetBlend(0, cx, cz), 255);  // layer 0 lies under everything
    t->PositionToCell(5.0f, -205.0f, &cx, &cz);
    EXPECT_EQ(t->GetBlend(2, cx, cz), 0);
    t->PositionToCell(5.0f, 5.0f, &cx, &cz);
    EXPECT_EQ(t->GetBlend(1, cx, cz), 200);  // the dirt path
    t->PositionToCell(-395.0f, 605.0f, &cx, &cz);
    EXPECT_EQ(t->GetBlend(3, cx, cz), 255);  // sand in the pond

    // Position to cell: centre, NaN and far away never reach a cast unclamped.
    EXPECT_EQ(t->PositionToCell(0.0f, 0.0f, &cx, &cz), 1);
    EXPECT_EQ(cx, 64);
    EXPECT_EQ(cz, 64);
    EXPECT_EQ(t->PositionToCell(kNaN, 0.0f, &cx, &cz), 0);
    // Out-of-grid positions answer 0 and clamp to -1 or 128, one step past either edge, so the
    // later cast stays in range. NaN goes to -1.
    EXPECT_EQ(cx, -1);
    EXPECT_EQ(t->PositionToCell(1e30f, -1e30f, &cx, &cz), 0);
    EXPECT_EQ(cx, 128);
    EXPECT_EQ(cz, -1);
    EXPECT_EQ(t->PositionToCell(std::numeric_limits<float>::infinity(), 0.0f, &cx, &cz), 0);
    EXPECT_EQ(cx, 128);
    // 1280 / 20 + 64 = 128, one past the last cell, so the far edge counts as outside.
    EXPECT_EQ(t->PositionToCell(1280.0f, 0.0f, &cx, &cz), 0);  // the far edge is outside
    EXPECT_EQ(t->PositionToCell(1279.9f, -1280.0f, &cx, &cz), 1);
    EXPECT_EQ(cx, 127);
    EXPECT_EQ(cz, 0);
}

TEST_F(WorldTest, SampleLevelTreesWithinARadius) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    ASSERT_GT(t->GetTreeCount(), 150);
    EXPECT_EQ(t->GetTreeTemplateCount(), 2);
    vec3 mn, mx;
    ASSERT_TRUE(t->GetTreeTemplateBounds(0, &mn, &mx));
    EXPECT_FLOAT_EQ(mx.y, 90.0f);
    std::vector<CTreeInfo> found;
    for (const vec3& p :
         {vec3(0, 0, 0), vec3(800, 0, -800), vec3(-1000, 0, 900), vec3(300, 0, 1100)}) {
        for (float r : {50.0f, 200.0f, 700.0f}) {
            int expected = 0;
            // Brute-force count over every tree by horizontal distance, with the circle's edge
            // included, to check the search against.
            for (int i = 0; i < t->GetTreeCount(); ++i) {
                CTreeInfo info;
                ASSERT_TRUE(t->GetTree(i, &info));
                const float dx = info.position.x - p.x, dz = info.position.z - p.z;
                if (dx * dx + dz * dz <= r * r)
                    ++expected;
            }
            EXPECT_EQ(t->GetTreesInRadius(p, r, &found), expected)
                << p.x << "," << p.z << " r " << r;
            for (const CTreeInfo& info : found) {
                EXPECT_TRUE(info.templateIndex == 0 || info.templateIndex == 1);
                // Trees stand on the ground: their y is the terrain height at their x and z.
                EXPECT_FLOAT_EQ(info.position.y, t->GetHeightAt(info.position.x, info.position.z));
                EXPECT_LE(info.boundsMin.y, info.position.y + 1e-3f);
                EXPECT_GE(info.boundsMax.y, info.position.y + 40.0f);  // smallest: oak x 0.7
            }
        }
    }
    // A NaN centre and a negative radius both find nothing.
    EXPECT_EQ(t->GetTreesInRadius(vec3(kNaN, 0, 0), 100.0f, &found), 0);
    EXPECT_EQ(t->GetTreesInRadius(vec3(0, 0, 0), -1.0f, &found), 0);
}

TEST_F(WorldTest, TreeFractionChangesTheVisibleTreesAndTheChecksum) {
    CLevel* full = LoadSampleLevel();
    ASSERT_NE(full, nullptr);
    const uint32_t fullSum = full->GetChecksum();
    const int all = full->GetTerrain()->GetTreeCount();
    const char* name = "Data\\World\\Levels\\Kansas\\Level.ter";
    CLevelTemplate* tmpl = world.GetLevelTemplate(world.FindResource(name));
    ASSERT_NE(tmpl, nullptr);

    // The fraction is kept on the template and applies to levels created from it afterwards.
    tmpl->SetTreeFraction(0.5f);
    CLevel* half = world.GetLevel(world.CreateLevel(name));
    ASSERT_NE(half, nullptr);
    int visible = 0;
    for (int i = 0; i < all; ++i) visible += half->GetTerrain()->IsTreeVisible(i);
    EXPECT_GT(visible, all / 4);
    EXPECT_LT(visible, all * 3 / 4);
    // Hidden trees change the level checksum.
    EXPECT_NE(half->GetChecksum(), fullSum);
    std::vector<CTreeInfo> found;
    EXPECT_LT(half->GetTerrain()->GetTreesInRadius(vec3(), 5000.0f, &found), all);

    CLevel* again = world.GetLevel(world.CreateLevel(name));
    ASSERT_NE(again, nullptr);
    // The same fraction hides the same trees in every level created from the template, so
    // checksums match.
    EXPECT_EQ(again->GetChecksum(), half->GetChecksum());  // the same trees every time

    tmpl->SetTreeFraction(0.0f);
    CLevel* none = world.GetLevel(world.CreateLevel(name));
    ASSERT_NE(none, nullptr);
    // A radius of 5000 covers the whole 2560-unit square, so a fraction of 0 leaves no tree found
    // anywhere.
    EXPECT_EQ(none->GetTerrain()->GetTreesInRadius(vec3(), 5000.0f, &found), 0);
}

TEST_F(WorldTest, SampleLevelObjectsVegetationLightsAndSky) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    std::vector<std::string> names;
    for (C3DObject* o = level->GetFirstObject(); o; o = level->GetNextObject(o))
        names.push_back(o->GetName());
    // The walk visits objects in manifest order. The first five are fixed, and the code below
    // relies on that order.
    ASSERT_GE(names.size(), 5u);  // these five first, then the vehicles, bottles, ...
    EXPECT_EQ(names[0], "Data\\World\\Objects\\Windmill\\Windmill.j3d");
    C3DObject* windmill = level->GetFirstObject();
    C3DHelper helper;
    int id = -1;
    // Helper names match in any case. The optional id gives the helper's index.
    ASSERT_TRUE(windmill->GetHelper("@WINDMILL", &helper, &id));
    EXPECT_EQ(id, 0);
    // The windmill sits on the flat clearing, so its y is the ground height of 50.
    EXPECT_FLOAT_EQ(windmill->GetPosition().y, 50.0f);  // placed on the ground
    EXPECT_EQ(windmill->GetLevelObjectId(), 101);
    C3DObject* target1 = level->GetNextObject(windmill);
    C3DObject* target2 = level->GetNextObject(target1);
    EXPECT_EQ(target1->GetLevelObjectId(), target2->GetLevelObjectId());
    C3DObject* shed = level->GetNextObject(target2);
    EXPECT_EQ(shed->GetType(), 19);
    C3DObject* lick = level->GetNextObject(shed);
    ASSERT_TRUE(lick->GetHelper("@hotspot", &helper));
    EXPECT_STREQ(helper.custom, "Whitetail;Mule deer");

    // Removal answers 1, lowers the count, and relinks the walk so the windmill's next object is
    // target2.
    EXPECT_EQ(level->RemoveObject(target1), 1);
    EXPECT_EQ(level->GetObjectCount(), int(names.size()) - 1);
    EXPECT_EQ(level->GetNextObject(windmill), target2);
    std::vector<std::string> left;  // a walk after a removal skips only what was removed
    for (C3DObject* o = level->GetFirstObject(); o; o = level->GetNextObject(o))
        left.push_back(o->GetName());
    names.erase(names.begin() + 1);
    EXPECT_EQ(left, names);
    // An object made through the world but not placed in this level.
    C3DObject* loose = world.GetObject(world.CreateObject(target2->GetName(), vec3(), mat3()));
    // Removing an object the level does not hold answers 0, as does null.
    EXPECT_EQ(level->RemoveObject(loose), 0);  // not an object of the level
    EXPECT_EQ(level->RemoveObject(nullptr), 0);

    ASSERT_EQ(level->GetVegetationGroupCount(), 1);
    EXPECT_EQ(level->GetVegetationInstanceCount(0), 24);
    vec3 mn, mx, p, s;
    ASSERT_TRUE(level->GetVegetationBounds(0, &mn, &mx));
    ASSERT_TRUE(level->GetVegetationInstance(0, 3, &p, &s));
    // Instance 3's position lies inside the group's bounds on x and z.
    EXPECT_TRUE(p.x >= mn.x && p.x <= mx.x && p.z >= mn.z && p.z <= mx.z);

    ASSERT_EQ(level->GetLightCount(), 2);
    EXPECT_EQ(level->GetLight(0)->name, "Sun");
    // Light directions are stored at unit length.
    EXPECT_NEAR(Vec3Length(level->GetLight(0)->direction), 1.0f, 1e-5f);
    // GetLight gives write access, so edits stay on the level's light.
    level->GetLight(0)->intensity = 0.25f;
    EXPECT_FLOAT_EQ(level->GetLight(0)->intensity, 0.25f);
    // Each UpdateSky call raises the update count and stores its third argument as the weather.
    level->UpdateSky(0.5f, 2.0f, 0.75f);
    EXPECT_EQ(level->GetSky().updates, 1);
    EXPECT_FLOAT_EQ(level->GetSky().weather, 0.75f);
    EXPECT_FLOAT_EQ(level->GetSkyValue("FogRange", 1, 0.0f), 9000.0f);
    EXPECT_FLOAT_EQ(level->GetTerrain()->GetLODFactor(), 1.0f);
    EXPECT_EQ(level->GetTitle(), std::string("Kansas"));
}

TEST_F(WorldTest, ResetReleasesLevelsAndWorldObjects) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    // The handles are taken before Reset so their lookups can be checked after it.
    const int levelHandle = level->GetHandle();
    const int objectId = level->GetFirstObject()->GetId();
    world.Reset();
    EXPECT_EQ(world.GetLevel(levelHandle), nullptr);
    EXPECT_EQ(world.GetObject(objectId), nullptr);
    EXPECT_EQ(world.GetActiveLevel(), nullptr);
    // The template stays loaded: a new level can be made from it.
    EXPECT_GE(world.CreateLevel("data\\world\\levels\\kansas\\level.ter"), 0);
}

TEST(WorldLevelFormat, RefusesMalformedLevels) {
    auto flat = [](int, int) { return 10.0f; };
    MiniLevel good = MakeMini(4, 4, flat);
    std::string error;
    ASSERT_TRUE(CLevelTemplate::FromBytes(good.manifest, good.heights, good.blend, &error))
        << error;

    struct Case {
        const char* why;
        MiniLevel m;
    };
    std::vector<Case> cases;
    // Each case copies the valid mini level and breaks one thing, so each failure comes from that
    // one change.
    auto with = [&](const char* why, auto change) {
        MiniLevel m = good;
        change(m);
        cases.push_back({why, m});
    };
    // A width of 5 is refused, while the valid 4 is accepted.
    with("odd grid",
         [](MiniLevel& m) { m.manifest.replace(m.manifest.find("grid 4 4"), 8, "grid 5 4"); });
    with("grid too large", [](MiniLevel& m) {
        m.manifest.replace(m.manifest.find("grid 4 4"), 8, "grid 4096 4096");
    });
    // Drops the trailing "end\n", so the manifest is cut short.
    with("no end", [](MiniLevel& m) { m.manifest.resize(m.manifest.size() - 4); });
    // File names inside the manifest may not climb out with "..".
    with("path in file name",
         [](MiniLevel& m) { m.manifest.replace(m.manifest.find("H.bin"), 5, "..\\H.bin"); });
    // The mini level declares no tree templates, so template 0 does not exist.
    with("tree of unknown template",
         [](MiniLevel& m) { m.manifest.insert(m.manifest.find("end"), "tree 0 1 1 0 1\n"); });
    with("layer out of range",
         [](MiniLevel& m) { m.manifest.insert(m.manifest.find("end"), "layer 8 X x.tex\n"); });
    with("bad water box",
         [](MiniLevel& m) { m.manifest.insert(m.manifest.find("end"), "water W 5 5 1 1 3\n"); });
    with("plant outside group",
         [](MiniLevel& m) { m.manifest.insert(m.manifest.find("end"), "plant 0 0 0 1 1 1\n"); });
    with("object without placement",
         [](MiniLevel& m) { m.manifest.insert(m.manifest.find("end"), "object a.j3d 1 0 0\n"); });
    with("heights cut short", [](MiniLevel& m) { m.heights.resize(m.heights.size() - 1); });
    with("heights too long", [](MiniLevel& m) { m.heights.push_back('x'); });
    // Byte 8 is the low byte of the width field, so the header claims 6 columns while the samples
    // cover 4.
    with("heights other size", [](MiniLevel& m) { m.heights[8] = 6; });
    with("heights bad magic", [](MiniLevel& m) { m.heights[0] = 'X'; });
    with("heights empty", [](MiniLevel& m) { m.heights.clear(); });
    // Byte 4 is the low byte of the version field, raised from 1 to 2.
    with("blend bad version", [](MiniLevel& m) { m.blend[4] = 2; });
    // Bytes 16 to 19 hold the field written as U32(2): case 697 changes its low byte, case 698 its
    // high byte.
    with("blend plane of unused layer", [](MiniLevel& m) { m.blend[16] = 6; });
    with("blend huge mask", [](MiniLevel& m) { m.blend[19] = 1; });
    with("blend cut short", [](MiniLevel& m) { m.blend.resize(m.blend.size() - 3); });
    for (const Case& c : cases) {
        // Every malformed level is refused with a message, like the model reader.
        EXPECT_FALSE(CLevelTemplate::FromBytes(c.m.manifest, c.m.heights, c.m.blend, &error))
            << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

TEST_F(WorldTest, LevelWithMissingPiecesIsRefusedWithALogLine) {
    MiniLevel m = MakeMini(4, 4, [](int, int) { return 10.0f; });
    Write("Data\\Lv\\Level.ter", m.manifest);
    Write("Data\\Lv\\H.bin", m.heights);
    // The manifest and heights exist but B.bin does not. The load fails, and the log names the
    // missing file.
    EXPECT_EQ(world.LoadResource("Data\\Lv\\Level.ter"), -1);  // no blend file
    EXPECT_NE(LastLogLine().find("B.bin"), std::string::npos) << LastLogLine();

    Write("Data\\Lv\\B.bin", m.blend);
    const int h = world.LoadResource("Data\\Lv\\Level.ter");
    ASSERT_GE(h, 0) << LastLogLine();
    // CreateLevel only accepts templates already loaded, and logs "not loaded" otherwise.
    EXPECT_EQ(world.CreateLevel("Data\\Lv\\Nope.ter"), -1);
    EXPECT_NE(LastLogLine().find("not loaded"), std::string::npos);

    // A tree template whose model is missing refuses the level.
    MiniLevel t = MakeMini(
        4, 4, [](int, int) { return 10.0f; }, "treetemplate P \"Data\\None.j3d\"\n");
    Write("Data\\Lt\\Level.ter", t.manifest);
    Write("Data\\Lt\\H.bin", t.heights);
    Write("Data\\Lt\\B.bin", t.blend);
    // A tree template's model is loaded along with the level, so a missing model refuses the whole
    // level, and the log names the model.
    EXPECT_EQ(world.LoadResource("Data\\Lt\\Level.ter"), -1);
    EXPECT_NE(LastLogLine().find("Data\\None.j3d"), std::string::npos) << LastLogLine();
}

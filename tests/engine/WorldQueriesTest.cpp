// Segment and ray queries, the collision query of a box and the round traces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/WorldFixture.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"

namespace {

C3DObject* FindLevelObject(CLevel* level, const char* fileEnd) {
    for (C3DObject* o = level->GetFirstObject(); o; o = level->GetNextObject(o)) {
        std::string n = o->GetName();
        if (n.size() >= std::strlen(fileEnd) &&
            n.compare(n.size() - std::strlen(fileEnd), std::string::npos, fileEnd) == 0)
            return o;
    }
    return nullptr;
}

}  // namespace

TEST_F(WorldTest, RayDownOntoTheHillHitsTheTerrainHeight) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    CSceneQuery* q = world.GetSceneQuery();
    q->Reset();
    q->SetMode(1);
    ASSERT_EQ(q->TestSegment(vec3(-600, 500, -600), vec3(-600, -100, -600)), 1);
    const CSceneHit& hit = q->GetHit();
    EXPECT_EQ(hit.type, kHitTerrain);
    const float top = t->GetHeightAt(-600.0f, -600.0f);
    EXPECT_FLOAT_EQ(top, 150.0f);  // hill top
    EXPECT_NEAR(hit.point.y, top, 1e-3f);
    EXPECT_NEAR(q->GetHitDistance(), 500.0f - top, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.99f);

    // Slanted rays over the hill and the ramp land where the height query says.
    const vec3 starts[] = {{-900, 400, -900}, {-300, 300, -500}, {300, 400, 100}, {700, 500, 700}};
    const vec3 ends[] = {{-500, -50, -650}, {-700, -20, -620}, {560, 0, 420}, {420, 0, 200}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(q->TestSegment(starts[i], ends[i]), 1) << i;
        const vec3 p = q->GetHit().point;
        EXPECT_NEAR(p.y, t->GetHeightAt(p.x, p.z), 2e-3f) << i;
        vec3 n;
        t->GetHeightAndNormal(p.x, p.z, &n);
        EXPECT_NEAR(Vec3Dot(n, q->GetHit().normal), 1.0f, 1e-3f) << i;
    }
    // A segment that ends above the ground, one outside the grid, one of NaN: no hit.
    EXPECT_EQ(q->TestSegment(vec3(0, 100, 0), vec3(0, 60, 0)), 0);
    EXPECT_EQ(q->TestSegment(vec3(5000, 100, 0), vec3(5000, -100, 0)), 0);
    EXPECT_EQ(q->TestSegment(vec3(NAN, 100, 0), vec3(0, -100, 0)), 0);
    EXPECT_EQ(q->GetHit().type, kHitNone);
}

TEST_F(WorldTest, RayBlockedByAnObjectBoxUnlessIgnored) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    C3DObject* shed = FindLevelObject(level, "Shed.j3d");
    ASSERT_NE(shed, nullptr);
    // The shed stands at (-80, 50, -100), turned 90 degrees: 30 units across x.
    CSceneQuery* q = world.GetSceneQuery();
    q->Reset();
    q->SetMode(1);
    ASSERT_EQ(q->TestSegment(vec3(-200, 60, -100), vec3(0, 60, -100)), 1);
    EXPECT_EQ(q->GetHit().type, kHitObject);
    EXPECT_EQ(q->GetHit().objectId, shed->GetId());
    EXPECT_EQ(q->GetHit().mesh, 0);
    EXPECT_NEAR(q->GetHit().point.x, -95.0f, 1e-3f);
    EXPECT_NEAR(q->GetHitDistance(), 105.0f, 1e-3f);
    EXPECT_NEAR(q->GetHit().normal.x, -1.0f, 1e-4f);

    q->IgnoreObject(shed);
    EXPECT_EQ(q->TestSegment(vec3(-200, 60, -100), vec3(0, 60, -100)), 0);
    // Ignoring it, a ray down through it lands on the ground below.
    ASSERT_EQ(q->TestSegment(vec3(-80, 200, -100), vec3(-80, 0, -100)), 1);
    EXPECT_EQ(q->GetHit().type, kHitTerrain);
    EXPECT_NEAR(q->GetHit().point.y, 50.0f, 1e-3f);
    q->Reset();
    ASSERT_EQ(q->TestSegment(vec3(-80, 200, -100), vec3(-80, 0, -100)), 1);
    EXPECT_EQ(q->GetHit().type, kHitObject);
    EXPECT_NEAR(q->GetHit().point.y, 80.0f, 1e-3f);  // the roof, 30 above the ground
}

TEST_F(WorldTest, ShotModeAlsoHitsTreesAndFreeObjects) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    CTreeInfo tree;
    int index = -1;
    for (int i = 0; i < t->GetTreeCount() && index < 0; ++i)
        if (t->IsTreeVisible(i) && t->GetTree(i, &tree))
            index = i;
    ASSERT_GE(index, 0);
    const vec3 p = tree.position + vec3(0, 10, 0);
    CSceneQuery* q = world.GetSceneQuery();
    q->Reset();
    q->SetMode(1);
    q->TestSegment(p + vec3(-2.9f, 0, -40), p + vec3(-2.9f, 0, 40));
    EXPECT_NE(q->GetHit().type, kHitTree);  // camera rays ignore trees
    q->SetMode(2, 1);
    ASSERT_EQ(q->TestSegment(p + vec3(0, 0, -40), p + vec3(0, 0, 40)), 1);
    EXPECT_EQ(q->GetHit().type, kHitTree);
    EXPECT_EQ(q->GetHit().tree, index);

    // A deer placed in the clearing is hit by shots but not by camera rays.
    const int deer =
        world.CreateObject("Data\\Animals\\Whitetail\\Whitetail.j3d", vec3(0, 50, 200), mat3());
    ASSERT_GE(deer, 0) << LastLogLine();
    q->Reset();
    q->SetMode(2, 1);
    ASSERT_EQ(q->TestSegment(vec3(-50, 60, 200), vec3(50, 60, 200)), 1);
    EXPECT_EQ(q->GetHit().objectId, deer);
    EXPECT_EQ(q->GetHit().mesh, 0);  // the body box
    q->SetMode(1);
    EXPECT_EQ(q->TestSegment(vec3(-50, 60, 200), vec3(50, 60, 200)), 0);
    // Hidden objects are not hit.
    world.GetObject(deer)->SetVisibility(0.0f);
    q->SetMode(2, 1);
    EXPECT_EQ(q->TestSegment(vec3(-50, 60, 200), vec3(50, 60, 200)), 0);
}

TEST_F(WorldTest, CollisionQueryOfABoxOverTheSlope) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    const CTerrain* t = level->GetTerrain();
    level->SetCollisionFilter(1);
    CCollisionQueryResult* cqr =
        level->QueryCollision(vec3(480, 0, 280), vec3(520, 400, 320), -1, 1);
    ASSERT_NE(cqr, nullptr);
    ASSERT_GT(cqr->GetSetCount(), 0);
    EXPECT_EQ(cqr->GetSet(0).type, kHitTerrain);
    EXPECT_EQ(cqr->GetTriangleCount(), 3 * 3 * 2);  // cells 88..90 across x and 78..80 across z
    for (int s = 0; s < cqr->GetSetCount(); ++s)
        for (const CQRTriangle& tri : cqr->GetSet(s).triangles) {
            EXPECT_NEAR(Vec3Length(tri.normal), 1.0f, 1e-4f);
            EXPECT_NEAR(tri.normal.x, -0.7071f, 1e-3f);  // the 45-degree ramp
        }
    vec3 hit, normal;
    float dist = 0;
    ASSERT_EQ(RaytraceCQR(cqr, vec3(503, 400, 297), vec3(0, -1, 0), 1000.0f, &hit, &normal, &dist),
              1);
    EXPECT_NEAR(hit.y, t->GetHeightAt(503.0f, 297.0f), 1e-3f);
    EXPECT_NEAR(dist, 400.0f - hit.y, 1e-3f);
    EXPECT_EQ(RaytraceCQR(cqr, vec3(503, 400, 297), vec3(0, 1, 0), 1000.0f, &hit, &normal, &dist),
              0);
    EXPECT_EQ(RaytraceCQR(cqr, vec3(503, 400, 297), vec3(0, -1, 0), 10.0f, &hit, &normal, &dist),
              0);
    EXPECT_EQ(RaytraceCQR(cqr, vec3(503, 400, 297), vec3(0, 0, 0), 1000.0f, &hit, &normal, &dist),
              0);
    ReleaseCQR(cqr);
    ReleaseCQR(nullptr);

    // A box around the shed holds its walls; filterA leaves it out, filter 0 all objects.
    C3DObject* shed = FindLevelObject(level, "Shed.j3d");
    ASSERT_NE(shed, nullptr);
    auto countObjects = [](const CCollisionQueryResult* r) {
        int n = 0;
        for (int s = 0; s < r->GetSetCount(); ++s) n += r->GetSet(s).type == kHitObject;
        return n;
    };
    cqr = level->QueryCollision(vec3(-120, 40, -140), vec3(-40, 90, -60), -1, 1);
    EXPECT_EQ(countObjects(cqr), 1);
    ASSERT_EQ(RaytraceCQR(cqr, vec3(-120, 60, -100), vec3(1, 0, 0), 100.0f, &hit, &normal, &dist),
              1);
    EXPECT_NEAR(hit.x, -95.0f, 1e-3f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
    ReleaseCQR(cqr);
    cqr = level->QueryCollision(vec3(-120, 40, -140), vec3(-40, 90, -60), shed->GetId(), 0);
    EXPECT_EQ(cqr->GetSetCount(), 0);
    ReleaseCQR(cqr);
    level->SetCollisionFilter(0);
    cqr = level->QueryCollision(vec3(-120, 40, -140), vec3(-40, 90, -60), -1, 1);
    EXPECT_EQ(countObjects(cqr), 0);
    EXPECT_GT(cqr->GetTriangleCount(), 0);  // the ground is still there
    ReleaseCQR(cqr);
}

// An object's collision boxes follow its moves, turns and scaling (whatever was
// asked of them before), and a linked child's follow its parent's moves.
TEST_F(WorldTest, CollisionBoxesFollowTheObjectsPose) {
    CLevel* level = LoadSampleLevel();
    ASSERT_NE(level, nullptr);
    level->SetCollisionFilter(1);
    C3DObject* shed = FindLevelObject(level, "Shed.j3d");
    ASSERT_NE(shed, nullptr);
    auto boxOf = [](const C3DObject& o, vec3* mn, vec3* mx) { return o.GetMeshBoxBounds(0, mn, mx); };
    auto shedsIn = [&](const vec3& a, const vec3& b) {
        CCollisionQueryResult* r = level->QueryCollision(a, b, -1, 1);
        int n = 0;
        for (int s = 0; s < r->GetSetCount(); ++s)
            n += r->GetSet(s).type == kHitObject && r->GetSet(s).objectId == shed->GetId();
        ReleaseCQR(r);
        return n;
    };
    vec3 mn0, mx0, mn, mx;
    ASSERT_TRUE(boxOf(*shed, &mn0, &mx0));
    const vec3 size0 = mx0 - mn0;
    ASSERT_EQ(shedsIn(vec3(-120, 40, -140), vec3(-40, 90, -60)), 1);

    const vec3 shift(400, 10, 300);
    shed->SetPosition(shed->GetPosition() + shift);
    ASSERT_TRUE(boxOf(*shed, &mn, &mx));
    EXPECT_NEAR(Vec3Length(mn - (mn0 + shift)), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3Length(mx - (mx0 + shift)), 0.0f, 1e-3f);
    EXPECT_EQ(shedsIn(vec3(-120, 40, -140), vec3(-40, 90, -60)), 0);
    EXPECT_EQ(shedsIn(vec3(280, 50, 160), vec3(360, 100, 240)), 1);

    // Turned a quarter back, its extents across x and z swap; twice as large, they double.
    mat3 quarter;
    AnglesDegToUVN(0.0f, 90.0f, 0.0f, &quarter);
    shed->SetOrientation(MatrixMul(shed->GetOrientation(), quarter));
    ASSERT_TRUE(boxOf(*shed, &mn, &mx));
    EXPECT_NEAR((mx - mn).x, size0.z, 1e-3f);
    EXPECT_NEAR((mx - mn).z, size0.x, 1e-3f);
    shed->SetScale(shed->GetScale() * 2.0f);
    ASSERT_TRUE(boxOf(*shed, &mn, &mx));
    EXPECT_NEAR((mx - mn).x, 2.0f * size0.z, 1e-3f);
    EXPECT_NEAR((mx - mn).y, 2.0f * size0.y, 1e-3f);

    // A shed linked to a deer: its box moves with the deer.
    const int deer =
        world.CreateObject("Data\\Animals\\Whitetail\\Whitetail.j3d", vec3(0, 50, 200), mat3());
    ASSERT_GE(deer, 0) << LastLogLine();
    C3DObject* carrier = world.GetObject(deer);
    C3DObject* linked = carrier->GetLinkedObject(carrier->LinkObject(shed->GetName(), -1, 0));
    ASSERT_NE(linked, nullptr) << LastLogLine();
    ASSERT_TRUE(boxOf(*linked, &mn0, &mx0));
    carrier->SetPosition(carrier->GetPosition() + shift);
    ASSERT_TRUE(boxOf(*linked, &mn, &mx));
    EXPECT_NEAR(Vec3Length(mn - (mn0 + shift)), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3Length(mx - (mx0 + shift)), 0.0f, 1e-3f);
}

TEST(WorldRoundTraces, SphereAndCircleTraces) {
    float t = 99;
    // From outside, towards the centre: the entry distance.
    ASSERT_EQ(SphereRaytrace(vec3(0, 0, -10), vec3(0, 0, 1), vec3(0, 0, 0), 2.0f, &t), 1);
    EXPECT_FLOAT_EQ(t, 8.0f);
    // Starting inside: t <= 0, whatever the direction.
    ASSERT_EQ(SphereRaytrace(vec3(0, 0, 1), vec3(0, 0, 1), vec3(0, 0, 0), 2.0f, &t), 1);
    EXPECT_LE(t, 0.0f);
    ASSERT_EQ(SphereRaytrace(vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, 0), 2.0f, &t), 1);
    EXPECT_LE(t, 0.0f);
    ASSERT_EQ(SphereRaytrace(vec3(0.5f, 0, 0), vec3(0, 0, 0), vec3(0, 0, 0), 2.0f, &t), 1);
    EXPECT_LE(t, 0.0f);
    // Behind the start, beside the ray, zero direction from outside: no hit.
    EXPECT_EQ(SphereRaytrace(vec3(0, 0, 10), vec3(0, 0, 1), vec3(0, 0, 0), 2.0f, &t), 0);
    EXPECT_EQ(SphereRaytrace(vec3(5, 0, -10), vec3(0, 0, 1), vec3(0, 0, 0), 2.0f, &t), 0);
    EXPECT_EQ(SphereRaytrace(vec3(0, 0, -10), vec3(0, 0, 0), vec3(0, 0, 0), 2.0f, &t), 0);
    EXPECT_EQ(SphereRaytrace(vec3(0, 0, -10), vec3(0, 0, 1), vec3(0, 0, 0), NAN, &t), 0);
    // A direction that is not a unit vector gives the parameter, not the distance.
    ASSERT_EQ(SphereRaytrace(vec3(0, 0, -10), vec3(0, 0, 2), vec3(0, 0, 0), 2.0f, &t), 1);
    EXPECT_FLOAT_EQ(t, 4.0f);

    // Circles ignore height.
    ASSERT_EQ(CircleRaytrace(vec3(-10, 50, 0), vec3(1, -3, 0), vec3(0, 0, 0), 3.0f, &t), 1);
    EXPECT_FLOAT_EQ(t, 7.0f);
    ASSERT_EQ(CircleRaytrace(vec3(1, 100, 1), vec3(0, 1, 0), vec3(0, -50, 0), 3.0f, &t), 1);
    EXPECT_LE(t, 0.0f);
    EXPECT_EQ(CircleRaytrace(vec3(-10, 0, 4), vec3(1, 0, 0), vec3(0, 0, 0), 3.0f, &t), 0);
    EXPECT_EQ(CircleRaytrace(vec3(0, 0, -10), vec3(0, 1, 0), vec3(0, 0, 0), 3.0f, &t), 0);

    EXPECT_EQ(GetClosestPointOnLine(vec3(0, 0, 0), vec3(10, 0, 0), vec3(4, 5, 0)), vec3(4, 0, 0));
    EXPECT_EQ(GetClosestPointOnLine(vec3(0, 0, 0), vec3(10, 0, 0), vec3(-4, 5, 0)), vec3(0, 0, 0));
    EXPECT_EQ(GetClosestPointOnLine(vec3(1, 1, 1), vec3(1, 1, 1), vec3(9, 9, 9)), vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(DistanceToSegment(vec3(0, 0, 0), vec3(10, 0, 0), vec3(14, 3, 0)), 5.0f);
    EXPECT_EQ(CheckTwoSpheresIntersect(vec3(0, 0, 0), 1.0f, vec3(2, 0, 0), 1.0f), 1);
}

namespace {

// A random soup of triangles (a few flat, a few standing, some tiny, some lying
// along the ray) in two sets.
CCollisionQueryResult PreparedRaySoup() {
    CCollisionQueryResult cqr;
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 20.0f - 10.0f;
    };
    for (int set = 0; set < 2; ++set) {
        CQRTriangleSet& s = cqr.AddSet(kHitTerrain, -1, -1, -1);
        for (int i = 0; i < 300; ++i) {
            CQRTriangle t;
            t.v[0] = vec3(next(), next() * 0.3f, next());
            t.v[1] = t.v[0] + vec3(next() * 0.4f, next() * (i % 3 == 0 ? 0.5f : 0.05f), next() * 0.4f);
            t.v[2] = t.v[0] + vec3(next() * 0.4f, next() * 0.05f, next() * 0.4f);
            if (i % 17 == 0)
                t.v[2] = vec3(t.v[0].x, t.v[0].y + 1.0f, t.v[0].z);  // along a vertical ray
            t.normal = Vec3Normalize(Vec3Cross(t.v[1] - t.v[0], t.v[2] - t.v[0]));
            s.triangles.push_back(t);
        }
    }
    return cqr;
}

}  // namespace

// The walker's ground probes trace many rays of one direction through a step:
// the prepared trace answers bit for bit what RaytraceCQR answers.
TEST(WorldPreparedRay, AnswersExactlyWhatTheRaytraceAnswers) {
    const CCollisionQueryResult cqr = PreparedRaySoup();
    const vec3 directions[] = {vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f),
                               vec3(0.3f, -2.0f, 0.1f)};
    int hits = 0;
    for (const vec3& dir : directions) {
        CPreparedRayCQR prepared(&cqr, dir);
        for (int i = 0; i < 4000; ++i) {
            const vec3 start(static_cast<float>(i % 80) * 0.25f - 10.0f, 3.0f - (i % 7) * 1.0f,
                             static_cast<float>(i / 80) * 0.4f - 10.0f);
            const float reach = 2.0f + static_cast<float>(i % 5);
            vec3 p1, n1, p2, n2;
            float d1 = -1.0f, d2 = -1.0f;
            const int a = RaytraceCQR(&cqr, start, dir, reach, &p1, &n1, &d1);
            const int b = prepared.Trace(start, reach, &p2, &n2, &d2);
            ASSERT_EQ(a, b) << i;
            if (!a)
                continue;
            ++hits;
            EXPECT_EQ(std::memcmp(&d1, &d2, sizeof d1), 0) << i;
            EXPECT_EQ(std::memcmp(&p1, &p2, sizeof p1), 0) << i;
            EXPECT_EQ(std::memcmp(&n1, &n2, sizeof n1), 0) << i;
        }
    }
    EXPECT_GT(hits, 1000);
    // No result, a bad start or a negative reach: no hit, as RaytraceCQR.
    CPreparedRayCQR none(nullptr, vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(none.Trace(vec3(), 5.0f, nullptr, nullptr, nullptr), 0);
    CPreparedRayCQR down(&cqr, vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(down.Trace(vec3(NAN, 0.0f, 0.0f), 5.0f, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(down.Trace(vec3(), -1.0f, nullptr, nullptr, nullptr), 0);
    CPreparedRayCQR still(&cqr, vec3());
    EXPECT_EQ(still.Trace(vec3(), 5.0f, nullptr, nullptr, nullptr), 0);
}

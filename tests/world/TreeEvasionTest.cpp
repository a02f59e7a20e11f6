// Tree evasion on a small hand-made level: the gathering of trees, objects and
// movers, the path around them, and points along a path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/world/MiniLevel.h"
#include "engine/world/Queries.h"
#include "world/TreeEvasionSystem.h"

namespace {

// The radius GetTemplateRadius reports for the mini tree: the model's 4 plus one kMargin. The
// clearance checks below demand a further kMargin beyond it.
constexpr float kTreeRadius = 4.0f + CTreeEvasionSystem::kMargin;  // the mini tree's bounds

vec3 Flat(const vec3& v) {
    return vec3(v.x, 0, v.z);
}

// The smallest ground distance from centre to the path's segments.
float Clearance(const std::vector<CPathPoint>& path, const vec3& centre) {
    // A path of fewer than two points leaves this at float max, so every clearance check would
    // pass. The tests therefore assert more than two points before measuring.
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < path.size(); ++i)
        best = std::min(best, DistanceToSegment(Flat(path[i - 1].position), Flat(path[i].position),
                                                Flat(centre)));
    return best;
}

class TreeEvasionTest : public ::testing::Test {
protected:
    // Each test builds a 24 by 16 mini level from its statements. An empty string gives open
    // ground.
    CLevel* Create(const std::string& statements) {
        mini_level::Layout s;
        s.width = 24;
        s.height = 16;
        s.statements = statements;
        return mini.Create(s);
    }
    mini_level::World mini;
};

TEST_F(TreeEvasionTest, AStraightWishWithoutObstaclesKeepsToTheWay) {
    CLevel* level = Create("");
    ASSERT_NE(level, nullptr);
    CTreeEvasionSystem evasion(level);
    // Only the horizontal part of the wish counts: (2, 7, 0) steers along +x. Going 200 from x
    // -100 ends at x 100, and with nothing in the way the path is just its two ends.
    ASSERT_EQ(evasion.Steer(nullptr, vec3(-100, 0, 0), vec3(2, 7, 0), 200.0f), 2);
    const auto& path = evasion.GetPath();
    EXPECT_EQ(path[0].position, vec3(-100, 10.0f + 10.0f, 0));  // ground 10, 10 above it
    EXPECT_EQ(path[1].position, vec3(100, 20.0f, 0));
    EXPECT_EQ(path[0].fraction, 0.0f);
    EXPECT_EQ(path[1].fraction, 1.0f);
}

TEST_F(TreeEvasionTest, DirectionsWithoutAHorizontalPartGiveNoPath) {
    CLevel* level = Create("");
    ASSERT_NE(level, nullptr);
    CTreeEvasionSystem evasion(level);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each direction lacks a usable horizontal part: zero, straight up, a vanishing one, NaN and
    // infinity. Each must return 0 and leave the path empty.
    const vec3 cases[] = {vec3(0, 0, 0), vec3(0, 1, 0), vec3(1e-30f, 0, 1e-30f), vec3(nan, 0, 1),
                          vec3(std::numeric_limits<float>::infinity(), 0, 0)};
    for (const vec3& d : cases) {
        EXPECT_EQ(evasion.Steer(nullptr, vec3(0, 0, 0), d, 100.0f), 0) << d.x << "," << d.z;
        EXPECT_TRUE(evasion.GetPath().empty());
    }
}

TEST_F(TreeEvasionTest, ThePathGoesRoundATreeOnTheFarSideAndRejoinsTheWay) {
    CLevel* level = Create("tree 0 0 5 0 1\n");
    ASSERT_NE(level, nullptr);
    CTreeEvasionSystem evasion(level);
    EXPECT_FLOAT_EQ(evasion.GetTemplateRadius(0), kTreeRadius);
    const int n = evasion.Steer(nullptr, vec3(-100, 0, 0), vec3(1, 0, 0), 200.0f);
    ASSERT_GT(n, 2);
    ASSERT_EQ(evasion.GetObstacles().size(), 1u);
    const auto& path = evasion.GetPath();
    // The tree stands left of the way (z > 0): the path passes on the right.
    for (const CPathPoint& p : path) EXPECT_LE(p.position.z, 0.0f);
    // Clearance is measured on the ground from the tree's centre at (0, 0, 5). The 1e-3 allows for
    // float rounding.
    EXPECT_GE(Clearance(path, vec3(0, 0, 5)), kTreeRadius + CTreeEvasionSystem::kMargin - 1e-3f);
    EXPECT_EQ(path.front().position.z, 0.0f);
    EXPECT_EQ(path.back().position.x, 100.0f);
    // The point before the last is already back at z 0, so the detour closes behind the tree
    // rather than at the path's end.
    EXPECT_EQ(path[path.size() - 2].position.z, 0.0f);  // back on the way behind the tree
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_GT(path[i].position.x, path[i - 1].position.x);  // never backwards
        EXPECT_GT(path[i].fraction, path[i - 1].fraction);
    }
    EXPECT_EQ(path.back().fraction, 1.0f);
}

TEST_F(TreeEvasionTest, TouchingTreesArePassedAsOneObstacle) {
    // The first two trees stand close enough to merge into one obstacle. The third, at z -100,
    // lies outside the 300-long way.
    CLevel* level = Create("tree 0 0 -10 0 1\ntree 0 20 20 0 1\ntree 0 60 -100 0 1\n");
    ASSERT_NE(level, nullptr);
    CTreeEvasionSystem evasion(level);
    ASSERT_GT(evasion.Steer(nullptr, vec3(-150, 0, 0), vec3(1, 0, 0), 300.0f), 2);
    EXPECT_EQ(evasion.GetObstacles().size(), 2u);  // the third stands far off the way
    const auto& path = evasion.GetPath();
    EXPECT_GE(Clearance(path, vec3(0, 0, -10)), kTreeRadius + CTreeEvasionSystem::kMargin - 1e-3f);
    EXPECT_GE(Clearance(path, vec3(20, 0, 20)), kTreeRadius + CTreeEvasionSystem::kMargin - 1e-3f);
}

TEST_F(TreeEvasionTest, QueryFindsTreesObjectsAndMoversOfTheChosenKinds) {
    CLevel* level = Create(std::string("tree 0 0 0 0 1\nobject \"") + mini_level::kTreeModel +
                           "\" 7 150 ground 50 0 0 0\n");
    ASSERT_NE(level, nullptr);
    CTreeEvasionSystem evasion(level);
    std::vector<const CAgent*> asked;
    // Records each mover it is asked about and always answers one circle of radius 5 at (-150, 0,
    // -50).
    evasion.SetMoverSource([&](const CAgent* mover, std::vector<CEvasionCircle>* out) {
        asked.push_back(mover);
        out->push_back({vec3(-150, 0, -50), 5.0f});
    });
    struct Case {
        const char* what;
        vec3 point;
        float radius;
        int trees, objects, movers;
        int found;
    } cases[] = {
        {"on the tree", vec3(0, 0, 0), 0.0f, 1, 1, 0, 1},
        {"just within the tree's reach", vec3(0, 0, 30), 6.5f, 1, 1, 0, 1},
        {"just beyond it", vec3(0, 0, 30), 5.5f, 1, 1, 0, 0},
        {"trees left out", vec3(0, 0, 0), 10.0f, 0, 1, 0, 0},
        {"the object", vec3(150, 0, 40), 10.0f, 1, 1, 0, 1},
        {"objects left out", vec3(150, 0, 40), 10.0f, 1, 0, 0, 0},
        {"a mover", vec3(-150, 0, -40), 10.0f, 0, 0, 1, 1},
        {"open ground", vec3(-150, 0, 100), 20.0f, 1, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evasion.Query(c.point, c.radius, c.trees, c.objects, c.movers), c.found)
            << c.what;
    // Only "a mover" and "open ground" ask for movers. Query passes no agent, so both calls record
    // nullptr.
    EXPECT_EQ(asked, (std::vector<const CAgent*>{nullptr, nullptr}));

    // Steering hands its mover to the source and goes round what it answers.
    const CAgent* me = reinterpret_cast<const CAgent*>(&evasion);
    asked.clear();
    // The path starts at (-220, 0, -50) and runs 140 along +x to x -80. It passes straight through
    // the mover's circle at x -150, so the path has to bend.
    ASSERT_GT(evasion.Steer(me, vec3(-220, 0, -50), vec3(1, 0, 0), 140.0f), 2);
    EXPECT_EQ(asked, std::vector<const CAgent*>{me});
    EXPECT_GE(Clearance(evasion.GetPath(), vec3(-150, 0, -50)),
              5.0f + CTreeEvasionSystem::kMargin - 1e-3f);
}

TEST(TreeEvasionPath, PointsAlongAPath) {
    vec3 out;
    EXPECT_EQ(CTreeEvasionSystem::PointAlongPath({}, 0.5f, &out), 0);
    EXPECT_EQ(CTreeEvasionSystem::PointAlongPath({{vec3(1, 2, 3), 0.0f}}, 0.5f, &out), 0);
    // The repeated point at fraction 0.5 makes a zero-length segment, and t 0.5 must still give
    // (10, 0, 0). t 0.25 lands halfway along the first leg at (5, 0, 0). t 0.75 lands halfway
    // along the second at (10, 0, 5). -3 and 7 clamp to the ends.
    const std::vector<CPathPoint> path = {{vec3(0, 0, 0), 0.0f},
                                          {vec3(10, 0, 0), 0.5f},
                                          {vec3(10, 0, 0), 0.5f},
                                          {vec3(10, 0, 10), 1.0f}};
    struct Case {
        float t;
        vec3 expected;
    } cases[] = {{0.0f, vec3(0, 0, 0)},   {0.25f, vec3(5, 0, 0)},  {0.5f, vec3(10, 0, 0)},
                 {0.75f, vec3(10, 0, 5)}, {1.0f, vec3(10, 0, 10)}, {-3.0f, vec3(0, 0, 0)},
                 {7.0f, vec3(10, 0, 10)}};
    for (const Case& c : cases) {
        ASSERT_EQ(CTreeEvasionSystem::PointAlongPath(path, c.t, &out), 1);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.t;
    }
    // A path of one spot (all fractions 0) blends its ends.
    const std::vector<CPathPoint> still = {{vec3(4, 0, 4), 0.0f}, {vec3(4, 0, 4), 0.0f}};
    ASSERT_EQ(CTreeEvasionSystem::PointAlongPath(still, 0.3f, &out), 1);
    EXPECT_EQ(out, vec3(4, 0, 4));
}

}  // namespace

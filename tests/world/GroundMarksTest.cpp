// The ground marks store: where marks go, what a query around a point finds, and
// how marks leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "common/Random.h"
#include "world/GroundMarks.h"

namespace {

// Puts the mark on the ground plane (y 0) at x and z with the given size; every other field keeps
// the CGroundMark default, including placed, which the first test clears by hand for one mark.
CGroundMark At(float x, float z, float size = 1.5f) {
    CGroundMark m;
    m.position = vec3(x, 0, z);
    m.size = size;
    return m;
}

// The test expects three root lists: 0 for placed marks inside the area (small and wide), 1 for
// the mark outside it, 2 for the unplaced one.
TEST(GroundMarks, MarksGoToTheirRootAndTheDeepestNodeThatHoldsThem) {
    // 1000 units each way, at most 12 levels, nodes no smaller than 40.
    CGroundMarks marks(1000.0f, 12, 40.0f, 1);
    const CGroundMark* small = marks.Add(At(100, 100));
    const CGroundMark* wide = marks.Add(At(100, 100, 1200.0f));  // wider than a child
    // x 1500 lies past the 1000 units of the area, so the mark stays at depth 0 and goes to root
    // list 1 rather than 0.
    const CGroundMark* outside = marks.Add(At(1500, 0));
    CGroundMark loose = At(0, 0);
    loose.placed = false;
    const CGroundMark* unplaced = marks.Add(loose);

    EXPECT_EQ(marks.GetRootCount(0), 2);
    EXPECT_EQ(marks.GetRootCount(1), 1);
    EXPECT_EQ(marks.GetRootCount(2), 1);
    EXPECT_EQ(marks.GetRootMarks(1), std::vector<const CGroundMark*>{outside});
    EXPECT_EQ(marks.GetRootMarks(2), std::vector<const CGroundMark*>{unplaced});
    // Halving 1000 until a node is no wider than 40: 1000, 500, ..., 31.25 -> depth 5.
    EXPECT_EQ(marks.GetDepth(small), 5);
    EXPECT_EQ(marks.GetDepth(wide), 0);
    EXPECT_EQ(marks.GetDepth(outside), 0);
    // Six nodes are the root plus one node for each of the five levels on small's path; wide and
    // outside stay at the root and add none.
    EXPECT_EQ(marks.GetNodeCount(), 6);

    CGroundMarks shallow(1000.0f, 2, 40.0f, 0);  // the depth limit wins
    EXPECT_EQ(shallow.GetDepth(shallow.Add(At(100, 100))), 2);
    EXPECT_TRUE(shallow.GetRootMarks(0).empty());  // no lists kept
}

// The expected set comes from a brute-force scan of all 600 marks, so any mark the tree skips or
// reports twice shows up, since both sides are multisets.
TEST(GroundMarks, AQueryFindsEachMarkNearThePointOnce) {
    CGroundMarks marks(1000.0f, 12, 20.0f, 1);
    // The fixed seed keeps the marks the same on every run, so a failing case can be repeated.
    CRandom random(12345);
    std::vector<const CGroundMark*> all;
    for (int i = 0; i < 600; ++i)
        all.push_back(
            marks.Add(At(random.NextSignedFloat() * 1100.0f, random.NextSignedFloat() * 1100.0f,
                         random.NextFloat() * 60.0f)));
    struct Case {
        vec3 point;
        float radius;
    } cases[] = {{vec3(0, 0, 0), 100.0f},     {vec3(500, 0, -500), 250.0f},
                 {vec3(-990, 0, 990), 80.0f}, {vec3(1050, 0, 0), 120.0f},
                 {vec3(0, 0, 0), 5000.0f},    {vec3(3000, 0, 3000), 10.0f}};
    for (const Case& c : cases) {
        std::multiset<const CGroundMark*> found;
        const int n =
            marks.Query(c.point, c.radius, [&](const CGroundMark& m) { found.insert(&m); });
        std::multiset<const CGroundMark*> expected;
        for (const CGroundMark* m : all) {
            // A mark counts when its centre lies within the radius plus half its size, on x and z
            // only; with radius 100, a mark of size 60 at distance 129 counts because its reach is
            // 130.
            const float reach = c.radius + m->size * 0.5f;
            const float dx = m->position.x - c.point.x, dz = m->position.z - c.point.z;
            if (dx * dx + dz * dz <= reach * reach)
                expected.insert(m);
        }
        EXPECT_EQ(found, expected) << c.point.x << "," << c.point.z << " r " << c.radius;
        EXPECT_EQ(n, int(expected.size()));
    }
    // A NaN point must match nothing: the callback fails the test if it is ever called, and the
    // returned count must be 0.
    EXPECT_EQ(marks.Query(vec3(NAN, 0, 0), 100.0f, [](const CGroundMark&) { FAIL(); }), 0);
}

TEST(GroundMarks, MarksLeaveByRemovalAndByAge) {
    CGroundMarks marks(1000.0f, 12, 40.0f, 1);
    const CGroundMark* a = marks.Add(At(10, 10));
    const CGroundMark* b = marks.Add(At(12, 10));
    // Remove answers 1 for a mark it held and 0 for one already gone, so a second removal leaves
    // the count unchanged.
    EXPECT_EQ(marks.Remove(a), 1);
    EXPECT_EQ(marks.Remove(a), 0);
    EXPECT_EQ(marks.GetCount(), 1);
    EXPECT_EQ(marks.GetRootMarks(0), std::vector<const CGroundMark*>{b});
    int found = 0;
    marks.Query(vec3(10, 0, 10), 5.0f, [&](const CGroundMark& m) {
        EXPECT_EQ(&m, b);
        ++found;
    });
    EXPECT_EQ(found, 1);

    // Counting starts at 1 because b is already stored, so the loop fills the store to exactly
    // kMaxMarks.
    for (size_t i = 1; i < CGroundMarks::kMaxMarks; ++i) marks.Add(At(-500, -500));
    EXPECT_EQ(marks.GetCount(), int(CGroundMarks::kMaxMarks));
    // With the store full, an addition pushes out the oldest mark, so the count stays at kMaxMarks
    // and the query at b's spot finds nothing.
    marks.Add(At(500, 500));  // the oldest, b, gives way
    EXPECT_EQ(marks.GetCount(), int(CGroundMarks::kMaxMarks));
    EXPECT_EQ(marks.Query(vec3(12, 0, 10), 5.0f, [](const CGroundMark&) {}), 0);
}

TEST(GroundMarks, MarksNearTheCameraAreFlagged) {
    CGroundMarks marks(1000.0f, 12, 40.0f, 0);
    const CGroundMark* nearby = marks.Add(At(100, 0));
    const CGroundMark* far = marks.Add(At(800, 0));
    // UpdateAround answers how many marks are near within the radius: from the origin only the
    // mark at 100 qualifies, since 800 is past 500.
    EXPECT_EQ(marks.UpdateAround(vec3(0, 0, 0), 500.0f), 1);
    EXPECT_TRUE(nearby->near);
    EXPECT_FALSE(far->near);
    // Moving the point to 700 flags the mark at 800 (100 away) and clears the flag on the mark at
    // 100 (600 away), so flags are recomputed each call, not only set.
    EXPECT_EQ(marks.UpdateAround(vec3(700, 0, 0), 500.0f), 1);
    EXPECT_FALSE(nearby->near);
    EXPECT_TRUE(far->near);
}

}  // namespace

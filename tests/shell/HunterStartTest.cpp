// The hunter's start position over a level that answers from the test: the edge
// margin, the clamp into the level, the order the ring search tries its points,
// the tree tests, and the debug line when no point is good; the items a hunter
// may carry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "shell/HunterStart.h"
#include "support/DataTestKit.h"
#include "support/LogLines.h"

namespace {

// A level of 2000 x 1600 units whose ground rises with X and whose trees the test
// places; it remembers every point the search tried.
class StubGround : public CStartGround {
public:
    float GetHalfX() const override { return halfX; }
    float GetHalfZ() const override { return halfZ; }
    float GetGroundHeight(float x, float z) const override { return x * 0.5f; }
    float GetDensityShare(const vec3& p, float radius, int value) const override {
        if (value == 2)
            tried.push_back({p.x, p.z});
        lastRadius = radius;
        lastHeight = p.y;
        return dense ? dense(p, value) : 0.0f;
    }
    int HasTreeObstacle(const vec3& p, float radius) const override {
        return obstacle && obstacle(p) ? 1 : 0;
    }

    float halfX = 1000.0f;
    float halfZ = 800.0f;
    std::function<float(const vec3&, int)> dense;
    std::function<bool(const vec3&)> obstacle;
    mutable std::vector<std::pair<float, float>> tried;
    mutable float lastRadius = 0.0f;
    mutable float lastHeight = 0.0f;
};

// The game's log, with debug lines, published for the code under test.
class DebugLog {
public:
    DebugLog() {
        log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
        services.log = &log;
        SetEngineServices(&services);
    }
    ~DebugLog() { SetEngineServices(nullptr); }
    CLog log;
    CServices services;
};

constexpr const char* kNoStartLine = "*** Could not find a good starting position this hunter!";

TEST(HunterStart, TheTestKeepsAHundredUnitsFromTheEdgeAndClearOfTrees) {
    StubGround ground;
    struct Case {
        float x, z;
        int good;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1},    {900.0f, 0.0f, 1}, {900.5f, 0.0f, 0},  {-900.0f, 700.0f, 1},
        {-900.5f, 0.0f, 0}, {0.0f, 700.5f, 0}, {0.0f, -700.0f, 1}, {0.0f, -700.5f, 0},
        {1000.0f, 0.0f, 0}, {NAN, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGoodStartPosition(ground, c.x, c.z, kStartRadiusArgument), c.good)
            << c.x << ", " << c.z;
    // The trees are asked within 100 units of a point just above the ground.
    ground.tried.clear();
    ASSERT_EQ(IsGoodStartPosition(ground, 40.0f, 10.0f, kStartRadiusArgument), 1);
    EXPECT_EQ(ground.lastRadius, 100.0f);
    EXPECT_FLOAT_EQ(ground.lastHeight, 20.01f);
    // Dense trees of value 2 or 3, or an obstacle, refuse; value 1 does not.
    for (int value : {1, 2, 3}) {
        ground.dense = [value](const vec3&, int asked) { return asked == value ? 0.25f : 0.0f; };
        EXPECT_EQ(IsGoodStartPosition(ground, 0.0f, 0.0f, kStartRadiusArgument), value == 1)
            << value;
    }
    ground.dense = nullptr;
    ground.obstacle = [](const vec3&) { return true; };
    EXPECT_EQ(IsGoodStartPosition(ground, 0.0f, 0.0f, kStartRadiusArgument), 0);
}

TEST(HunterStart, TheRingSearchTriesEachRingFromItsLowestRowAndColumn) {
    DebugLog debug;
    StubGround ground;
    // Only (102, 48) is clear: two units right and two down from (100, 50).
    ground.obstacle = [](const vec3& p) { return !(p.x == 102.0f && p.z == 48.0f); };
    CHunterInitData record;
    record.X = 100.0f;
    record.Z = 50.0f;
    ASSERT_EQ(FindStartPosition(ground, record), 1);
    EXPECT_EQ(record.X, 102.0f);
    EXPECT_EQ(record.Z, 48.0f);
    const std::vector<std::pair<float, float>> wanted = {
        {100, 50},                                                        // the point itself
        {99, 49},  {100, 49}, {101, 49}, {99, 50}, {100, 50}, {101, 50},  // ring 1
        {99, 51},  {100, 51}, {101, 51}, {98, 48}, {100, 48}, {102, 48},  // ring 2, first row
    };
    EXPECT_EQ(ground.tried, wanted);
    EXPECT_TRUE(log_lines::AtLevel(debug.log, 'D').empty());
}

TEST(HunterStart, APointOutsideIsClampedAndKeptWhenNothingIsGood) {
    DebugLog debug;
    StubGround ground;
    ground.obstacle = [](const vec3&) { return true; };
    struct Case {
        float x, z, wantX, wantZ;
    };
    const Case cases[] = {
        {5000.0f, -9000.0f, 1000.0f, -800.0f},
        {-1200.0f, 300.0f, -1000.0f, 300.0f},
        {NAN, 20.0f, 0.0f, 20.0f},
    };
    for (const Case& c : cases) {
        log_lines::Clear(debug.log);
        CHunterInitData record;
        record.X = c.x;
        record.Z = c.z;
        ASSERT_EQ(FindStartPosition(ground, record), 1);
        EXPECT_EQ(record.X, c.wantX) << c.x;
        EXPECT_EQ(record.Z, c.wantZ) << c.z;
        EXPECT_EQ(log_lines::AtLevel(debug.log, 'D'), std::vector<std::string>{kNoStartLine});
    }
    // On a level wide enough for every ring, the last ring tried is 4999 units out,
    // stepped by 1000 from its lowest corner.
    ground.halfX = ground.halfZ = 20000.0f;
    ground.tried.clear();
    CHunterInitData record;
    record.X = 10.0f;
    record.Z = -20.0f;
    ASSERT_EQ(FindStartPosition(ground, record), 1);
    EXPECT_EQ(ground.tried.back(), std::make_pair(4011.0f, 3981.0f));
    EXPECT_EQ(ground.tried[ground.tried.size() - 100], std::make_pair(-4989.0f, -5019.0f));
    EXPECT_EQ(record.X, 10.0f);
    EXPECT_EQ(record.Z, -20.0f);
}

TEST(HunterStart, ItemsWithoutAProfileOrNotAllowedAreDropped) {
    ProfileFixture f;
    f.base.CopySampleTree();
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll("QRWONE", nullptr), 1);
    const CProfile* first = db.GetFirstOfKind(kProfileItems);
    ASSERT_NE(first, nullptr);
    const std::string known = first->GetName();
    std::vector<CHunterItemName> items = {
        {"No Such Item", 1}, {known, 2}, {"Missing Too", 3}, {known, 4}};
    RemoveDisallowedItems(items, db, nullptr);
    EXPECT_EQ(items, (std::vector<CHunterItemName>{{known, 2}, {known, 4}}));
    RemoveDisallowedItems(items, db, [](const CProfile&) { return 0; });
    EXPECT_TRUE(items.empty());
}

}  // namespace

// The ground normal an animal leans to: its rate of turn, and the normals that
// keep the animal as it stands (no angle between them, no direction, not a
// number).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animals/GroundNormal.h"

namespace {

float Degrees(const vec3& a, const vec3& b) {
    return std::acos(std::fmin(1.0f, Vec3Dot(Vec3Normalize(a), Vec3Normalize(b)))) * 57.29578f;
}

}  // namespace

TEST(GroundNormal, TurnsTowardTheGroundAtItsRate) {
    const vec3 up(0, 1, 0);
    const vec3 tilted = Vec3Normalize(vec3(0, 1, 1));  // 45 degrees
    // (45 x 6 + 5) degrees a second: a tenth of a second turns 27.5 degrees.
    const vec3 turned = TurnGroundNormal(up, tilted, 0.1f);
    EXPECT_NEAR(Degrees(up, turned), 27.5f, 1.5f);
    EXPECT_NEAR(Vec3Length(turned), 1.0f, 1e-5f);
    // A whole second reaches it.
    EXPECT_NEAR(Degrees(TurnGroundNormal(up, tilted, 1.0f), tilted), 0.0f, 1e-3f);
}

TEST(GroundNormal, ANormalWithoutDirectionKeepsThePreviousOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const vec3 kept = Vec3Normalize(vec3(0.2f, 1.0f, -0.1f));
    const struct {
        const char* what;
        vec3 target;
        float seconds;
    } cases[] = {
        {"the same normal", kept, 0.1f},
        {"zero length", vec3(0, 0, 0), 0.1f},
        {"not a number", vec3(nan, 1, 0), 0.1f},
        {"no time", vec3(0, 1, 0), 0.0f},
        {"a time that is not a number", vec3(0, 1, 0), nan},
    };
    for (const auto& c : cases) {
        const vec3 n = TurnGroundNormal(kept, c.target, c.seconds);
        EXPECT_EQ(n.x, kept.x) << c.what;
        EXPECT_EQ(n.y, kept.y) << c.what;
        EXPECT_EQ(n.z, kept.z) << c.what;
    }
    // Nothing kept yet: the target's, or straight up.
    EXPECT_EQ(TurnGroundNormal(vec3(), vec3(0, 2, 0), 0.1f).y, 1.0f);
    EXPECT_EQ(TurnGroundNormal(vec3(), vec3(), 0.1f).y, 1.0f);
}

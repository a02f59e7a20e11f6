// The gaits of an animal: built from the profile for its gender and size, with
// the speed range in which each shows; indexes held in range and no division by
// a top speed of 0.
#include <gtest/gtest.h>

#include "animals/AnimalGaits.h"
#include "data/AnimalResource.h"
#include "tests/animals/AnimalFixture.h"

namespace {

constexpr float kUnits = CAnimalGaits::kKmhToUnits;

}  // namespace

class AnimalGaitsTest : public AnimalFixture {
protected:
    CAnimalResource& Whitetail() {
        return *static_cast<CAnimalResource*>(
            match.GetDatabase()->Find(kProfileAnimals, "Whitetail"));
    }
};

// Whitetail: STOP, WALK 4, TROT 12, STOT 18, GALLOP_SLOW 35, GALLOP_FAST 55 and
// SWIM 3 km/h. SWIM comes last in type order although it is the slowest: the
// gallop stays the top speed and the walking gaits' ranges follow their speeds.
TEST_F(AnimalGaitsTest, TheSampleDeerGaitsAndTheirRanges) {
    CAnimalGaits gaits;
    ASSERT_EQ(gaits.Build(Whitetail(), 0, 1.0f, [](int) { return true; }), CAnimalGaits::kBuilt);
    const float standing = 0.1f * kUnits;
    struct Row {
        int type;
        float speed, low, high;
    } rows[] = {
        {0, 0.0f, 0.0f, standing},
        {1, 4 * kUnits, standing, 8 * kUnits},
        {2, 12 * kUnits, 8 * kUnits, 15 * kUnits},
        {3, 18 * kUnits, 15 * kUnits, 26.5f * kUnits},
        {4, 35 * kUnits, 26.5f * kUnits, 45 * kUnits},
        {5, 55 * kUnits, 45 * kUnits, 55 * kUnits + 100.0f},
        {6, 3 * kUnits, standing, 3 * kUnits + 100.0f},
    };
    ASSERT_EQ(gaits.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gaits.At(i).velocityType, rows[i].type);
        EXPECT_NEAR(gaits.At(i).speed, rows[i].speed, 1e-3f);
        EXPECT_NEAR(gaits.At(i).low, rows[i].low, 1e-3f);
        EXPECT_NEAR(gaits.At(i).high, rows[i].high, 1e-3f);
    }
    EXPECT_NEAR(gaits.GetTopSpeed(), 55 * kUnits, 1e-3f);
    EXPECT_EQ(gaits.FastestIndex(), 5);
    EXPECT_EQ(gaits.IndexOfType(3), 3);
    EXPECT_EQ(gaits.IndexOfType(7), 0);  // no FLY: standing
    EXPECT_EQ(gaits.Clamp(-4), 0);
    EXPECT_EQ(gaits.Clamp(40), 6);
}

TEST_F(AnimalGaitsTest, BuildFailures) {
    CAnimalGaits gaits;
    EXPECT_EQ(gaits.Build(Whitetail(), 0, 1.0f, [](int a) { return a != 1; }),
              CAnimalGaits::kAnimationMissing);  // trot.skl did not load
    AnimalPhysics& physics = const_cast<AnimalPhysics&>(Whitetail().Physics());
    const AnimalPhysics kept = physics;
    for (float& v : physics.Velocity) v = 0.0f;
    EXPECT_EQ(gaits.Build(Whitetail(), 0, 1.0f, [](int a) { return a != 8; }),
              CAnimalGaits::kAnimationMissing);
    EXPECT_EQ(gaits.Build(Whitetail(), 0, 1.0f, [](int) { return true; }), CAnimalGaits::kBuilt);
    EXPECT_EQ(gaits.Count(), 1);  // only STOP, which counts with any velocity
    physics = kept;
}

TEST(AnimalGaits, AStandingOrEmptyListAnswersAStandingGait) {
    CAnimalGaits gaits;
    EXPECT_EQ(gaits.At(3).speed, 0.0f);
    EXPECT_EQ(gaits.GetInverseTopSpeed(), 0.0f);
    CAnimalGait stop;
    gaits.SetGaits({stop}, 0.3f);
    EXPECT_EQ(gaits.GetTopSpeed(), 0.0f);
    EXPECT_EQ(gaits.GetInverseTopSpeed(), 0.0f);
    EXPECT_EQ(gaits.FastestIndex(), 0);
    EXPECT_EQ(gaits.At(5).velocityType, 0);
    CAnimalGait swim;
    swim.velocityType = 6;
    swim.speed = 8.0f;
    gaits.SetGaits({stop, swim}, 0.3f);  // a swimmer: its fastest is its swim
    EXPECT_EQ(gaits.FastestIndex(), 1);
    EXPECT_EQ(gaits.GetTopSpeed(), 8.0f);
}

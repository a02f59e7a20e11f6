// Every test program starts its tests with the program's generators at fixed
// seeds (support/FixedSeeds.h): a test that draws (an agent's first countdown, an
// animal's choice, a weather change) without a fixture that seeds them plays the
// same game whatever the second it starts. Fixtures that seed them again keep
// their own seeds.
#include <gtest/gtest.h>

#include "support/FixedSeeds.h"

namespace {

class CFixedSeedsAtStart : public ::testing::Environment {
public:
    void SetUp() override { fixed_seeds::SeedGeneratorsFixedly(); }
};

[[maybe_unused]] ::testing::Environment* const g_fixedSeedsAtStart =
    ::testing::AddGlobalTestEnvironment(new CFixedSeedsAtStart);

}  // namespace

// Every test program starts each suite of its tests with the program's
// generators at fixed seeds (support/FixedSeeds.h): a test that draws (an
// agent's first countdown, an animal's choice, a weather change) without a
// fixture that seeds them plays the same game whatever the second it starts,
// and a suite plays the same whether its process ran other suites before it
// (ctest runs a few in one process) or not. Fixtures that seed them again keep
// their own seeds.
#include <gtest/gtest.h>

#include "support/FixedSeeds.h"

namespace {

class CFixedSeedsAtEachSuite : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite& /*suite*/) override {
        fixed_seeds::SeedGeneratorsFixedly();
    }
};

[[maybe_unused]] const bool g_fixedSeedsAtEachSuite = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFixedSeedsAtEachSuite);
    return true;
}();

}  // namespace

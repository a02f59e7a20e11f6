// The engine clock: never 0, never backwards, and replaceable by a fake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"

namespace {

double g_fakeNow = 0.0;
double FakeNow() {
    return g_fakeNow;
}

struct FakeClock {
    explicit FakeClock(double start) {
        g_fakeNow = start;
        SetTimeSource(&FakeNow);
    }
    ~FakeClock() { SetTimeSource(nullptr); }
};

TEST(Time, RealClockIsPositiveAndMonotonic) {
    const double a = GetTimeDouble();
    EXPECT_GT(a, 0.0);
    float out = -1.0f;
    const float f = GetTime(&out);
    EXPECT_EQ(f, out);
    EXPECT_GT(f, 0.0f);
    double prev = GetTimeDouble();
    uint64_t prevCounter = QueryPerformanceCounter();
    for (int i = 0; i < 1000; ++i) {
        const double now = GetTimeDouble();
        EXPECT_GE(now, prev);
        prev = now;
        const uint64_t c = QueryPerformanceCounter();
        EXPECT_GE(c, prevCounter);
        prevCounter = c;
    }
    EXPECT_GT(GetTickCount(), 0u);
    EXPECT_EQ(QueryPerformanceFrequency(), 1000000000u);
}

TEST(Time, FakeClockDrivesEveryReading) {
    {
        FakeClock fake(12.5);
        EXPECT_FLOAT_EQ(GetTime(), 12.5f);
        EXPECT_DOUBLE_EQ(GetTimeDouble(), 12.5);
        EXPECT_EQ(GetTickCount(), 12500u);
        EXPECT_EQ(QueryPerformanceCounter(), 12500000000ull);
        g_fakeNow = 13.25;
        EXPECT_EQ(GetTickCount(), 13250u);
        // sleeping does not wait on a fake clock and does not move it
        SleepMilliseconds(3600 * 1000);
        EXPECT_DOUBLE_EQ(GetTimeDouble(), 13.25);
        // the tick count is a 32-bit millisecond counter and wraps
        g_fakeNow = 4294968.5;  // 2^32 ms + 1204 ms
        EXPECT_EQ(GetTickCount(), 1204u);
        // nonsense from a fake clock gives safe readings
        g_fakeNow = -5.0;
        EXPECT_EQ(GetTickCount(), 0u);
        EXPECT_EQ(QueryPerformanceCounter(), 0u);
        g_fakeNow = 1e30;
        EXPECT_EQ(QueryPerformanceCounter(), UINT64_MAX);
        GetTickCount();  // must not overflow
    }
    EXPECT_LT(GetTimeDouble(), 1e6);  // the real clock is back
}

// A stepped clock stands still between sleeps, moves one step per sleep whatever
// the sleep asked for (an hour's sleep returns at once), starts at a whole second
// and hands over to the real clock without going back.
TEST(Time, SteppedClockMovesOnlyWhenTheProgramSleeps) {
    const double before = GetTimeDouble();
    SetClockStep(0.25);
    EXPECT_EQ(GetClockStep(), 0.25);
    const double start = GetTimeDouble();
    EXPECT_GE(start, before);
    EXPECT_EQ(start, std::floor(start));
    EXPECT_EQ(GetTimeDouble(), start);
    SleepMilliseconds(3600 * 1000);
    EXPECT_EQ(GetTimeDouble(), start + 0.25);
    for (int i = 0; i < 7; ++i) SleepMilliseconds(0);
    EXPECT_EQ(GetTimeDouble(), start + 2.0);
    EXPECT_EQ(GetTickCount(), static_cast<uint32_t>((start + 2.0) * 1000.0));
    {
        FakeClock fake(5.0);  // a test's fake clock still comes first
        EXPECT_EQ(GetTimeDouble(), 5.0);
    }
    EXPECT_EQ(GetTimeDouble(), start + 2.0);

    SetClockStep(0.0);
    EXPECT_EQ(GetClockStep(), 0.0);
    const double real = GetTimeDouble();
    EXPECT_GE(real, start + 2.0);
    EXPECT_GE(GetTimeDouble(), real);
    for (double bad : {-1.0, std::nan(""), HUGE_VAL}) {
        SetClockStep(bad);
        EXPECT_EQ(GetClockStep(), 0.0) << bad;
    }
}

// A counted wait (a host waiting for its clients) moves a stepped clock by the
// whole steps that cover it, not by one step: the seconds it counts are the ones
// it waited. On a fake clock it neither waits nor moves it.
TEST(Time, ACountedWaitMovesASteppedClockByTheTimeItWaited) {
    struct Case {
        double step;
        uint32_t ms;
        double moved;
    };
    for (const Case& c :
         {Case{0.02, 200, 0.2}, Case{0.03, 200, 0.21}, Case{0.5, 200, 0.5}, Case{0.02, 0, 0.02}}) {
        SetClockStep(c.step);
        const double start = GetTimeDouble();
        WaitMilliseconds(c.ms);
        EXPECT_NEAR(GetTimeDouble() - start, c.moved, 1e-9) << c.step << " " << c.ms;
        SleepMilliseconds(c.ms);
        EXPECT_NEAR(GetTimeDouble() - start, c.moved + c.step, 1e-9) << "a sleep is one step";
        {
            FakeClock fake(5.0);
            WaitMilliseconds(3600 * 1000);
            EXPECT_EQ(GetTimeDouble(), 5.0);
        }
        SetClockStep(0.0);
    }
}

}  // namespace

#include "engine/core/Time.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Offset added to the real clock so the first reading is never 0: callers use a
// time of 0 to mean "never".
constexpr double kStartOffsetSeconds = 0.001;

// Process start (first use; a static initialiser elsewhere may ask early).
Clock::time_point Start() {
    static const Clock::time_point start = Clock::now();
    return start;
}
[[maybe_unused]] const Clock::time_point g_touchStart = Start();

std::atomic<TimeSourceFn> g_source{nullptr};

// The stepped clock: it reads base + count x step; every sleep adds one to count
// (a counted wait the steps it covers).
// The offset keeps the real clock from going back when it takes over again.
struct SteppedClock {
    bool on = false;
    double base = 0.0;
    double step = 0.0;
    uint64_t count = 0;
    double realOffset = 0.0;
};
std::mutex g_stepMutex;
SteppedClock g_stepped;  // guarded by g_stepMutex
// Whether a stepped clock was ever set: until then the clock is read without the
// lock (the offset is still 0), as most runs read it, many times a frame.
std::atomic<bool> g_steppedEver{false};

double RealNow(const SteppedClock& clock) {
    const std::chrono::duration<double> since = Clock::now() - Start();
    return since.count() + kStartOffsetSeconds + clock.realOffset;
}

double SteppedNow(const SteppedClock& clock) {
    return clock.base + static_cast<double>(clock.count) * clock.step;
}

}  // namespace

double GetTimeDouble() {
    if (TimeSourceFn fake = g_source.load(std::memory_order_acquire))
        return fake();
    if (!g_steppedEver.load(std::memory_order_acquire))
        return RealNow(SteppedClock{});
    std::lock_guard<std::mutex> lock(g_stepMutex);
    return g_stepped.on ? SteppedNow(g_stepped) : RealNow(g_stepped);
}

void SetClockStep(double step) {
    std::lock_guard<std::mutex> lock(g_stepMutex);
    const double now = g_stepped.on ? SteppedNow(g_stepped) : RealNow(g_stepped);
    if (step > 0.0 && std::isfinite(step)) {
        // From the next whole second: every reading of a run then comes out of
        // the same arithmetic, whenever the process started.
        g_stepped.base = std::ceil(now);
        g_stepped.step = step;
        g_stepped.count = 0;
        g_stepped.on = true;
        g_steppedEver.store(true, std::memory_order_release);
        return;
    }
    if (g_stepped.on)
        g_stepped.realOffset += now - RealNow(g_stepped);
    g_stepped.step = 0.0;
    g_stepped.on = false;
}

double GetClockStep() {
    std::lock_guard<std::mutex> lock(g_stepMutex);
    return g_stepped.on ? g_stepped.step : 0.0;
}

float GetTime(float* seconds) {
    const float t = static_cast<float>(GetTimeDouble());
    if (seconds)
        *seconds = t;
    return t;
}

uint32_t GetTickCount() {
    const double t = GetTimeDouble();
    if (!(t > 0.0))
        return 0;
    // A 32-bit count of milliseconds: wraps after about 49 days.
    return static_cast<uint32_t>(std::fmod(std::floor(t * 1000.0), 4294967296.0));
}

uint64_t QueryPerformanceFrequency() {
    return 1000000000ull;
}

uint64_t QueryPerformanceCounter() {
    const double t = GetTimeDouble();
    if (!(t > 0.0))
        return 0;
    if (t >= 1.8e10)
        return UINT64_MAX;  // beyond the counter's range
    return static_cast<uint64_t>(t * 1e9);
}

void SleepMilliseconds(uint32_t ms) {
    // With a fake clock the test owns time; sleeping would only slow it down.
    if (g_source.load(std::memory_order_acquire))
        return;
    if (g_steppedEver.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_stepMutex);
        if (g_stepped.on) {
            ++g_stepped.count;
            return;
        }
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WaitMilliseconds(uint32_t ms) {
    if (g_source.load(std::memory_order_acquire))
        return;
    if (g_steppedEver.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_stepMutex);
        if (g_stepped.on) {
            // Whole steps, at least one, that cover the wait (a hair of rounding
            // error in ms / step does not make one more).
            const double steps = std::ceil(ms / 1000.0 / g_stepped.step - 1e-6);
            g_stepped.count += steps > 1.0 ? static_cast<uint64_t>(steps) : 1u;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetTimeSource(TimeSourceFn fn) {
    g_source.store(fn, std::memory_order_release);
}

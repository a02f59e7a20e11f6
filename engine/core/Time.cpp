#include "engine/core/Time.h"

#include <atomic>
#include <chrono>
#include <cmath>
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

}  // namespace

double GetTimeDouble() {
    if (TimeSourceFn fake = g_source.load(std::memory_order_acquire))
        return fake();
    const std::chrono::duration<double> since = Clock::now() - Start();
    return since.count() + kStartOffsetSeconds;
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
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetTimeSource(TimeSourceFn fn) {
    g_source.store(fn, std::memory_order_release);
}

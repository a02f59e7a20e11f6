#pragma once
// The engine clock. Every time in the engine comes from one monotonic source:
// seconds since the process started, plus a small offset so it never reads 0.
#include <cstdint>

// Current time in seconds; also written to *seconds when given.
float GetTime(float* seconds = nullptr);
// The same clock in double precision.
double GetTimeDouble();
// Milliseconds of the same clock as a 32-bit tick count (wraps after about 49 days).
uint32_t GetTickCount();
// High-resolution counter of the same clock (nanoseconds) and its frequency
// (counts per second, always 1000000000).
uint64_t QueryPerformanceCounter();
uint64_t QueryPerformanceFrequency();
// Sleeps the calling thread; returns at once while a fake clock is installed (the
// test moves its own clock).
void SleepMilliseconds(uint32_t ms);

// Tests install a fake clock: a function answering seconds. nullptr restores the
// real one.
using TimeSourceFn = double (*)();
void SetTimeSource(TimeSourceFn fn);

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
// test moves its own clock), and moves a stepped clock on by one step instead.
void SleepMilliseconds(uint32_t ms);
// A wait that counts the time it waits, for a loop that waits on something outside
// the program (a network peer): it sleeps ms of real time even on a stepped clock,
// which then moves on by the whole steps that cover ms (a free clock moves by
// itself). Returns at once while a fake clock is installed.
void WaitMilliseconds(uint32_t ms);

// A stepped clock makes a run repeatable whatever the machine's speed: from the
// call on, the clock stands still at the next whole second of its reading (so two
// runs read the same numbers) and moves on only when the program sleeps, by `step`
// seconds per sleep, however long the sleep asked for. A frame loop that sleeps
// until its frame is due thus sees frames of whole steps and waits no wall time.
// A step of 0 (or not above 0, or not finite) gives the real clock back, going on
// from where the stepped one stood. A fake clock (SetTimeSource) still comes first.
void SetClockStep(double step);
// The step in force; 0 while the clock runs freely.
double GetClockStep();

// Tests install a fake clock: a function answering seconds. nullptr restores the
// real one.
using TimeSourceFn = double (*)();
void SetTimeSource(TimeSourceFn fn);

#pragma once
// Starting another program or opening a file with its viewer. Nothing is
// started here: the request is written to standard error and answered with a
// failure code, so callers take their "could not launch" branch honestly.
#include <cstdint>
#include <string>

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr intptr_t SE_ERR_FNF = 2;  // the answer: nothing was started

// Answers a value of 32 or less: the program could not be started (here always
// SE_ERR_FNF).
intptr_t ShellExecuteA(void* window, const char* verb, const char* file, const char* parameters,
                       const char* folder, int show);

// The last request, as "verb file parameters" (for tests and diagnostics).
std::string LastShellExecuteRequest();

#pragma once
// Every fuzz target is a function of one program, quarrow_fuzz, built once and
// linked once; fuzz_<name> beside it is a link to that program, which runs the
// target its own name picks. A target's file declares its entry with
//
//   QR_FUZZ_TARGET(listreply) {
//       ... fuzzes data[0 .. size) ...
//       return 0;
//   }
//
// and is listed by that name (fuzz/corpus/<name>/ holds its seeds).
#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Adds a target to the program's list (at start-up, before main).
struct FuzzTargetRegistration {
    FuzzTargetRegistration(const char* name, FuzzEntry entry);
};

#define QR_FUZZ_TARGET(name)                                                          \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                      \
    static const FuzzTargetRegistration g_fuzzTarget_##name(#name, &FuzzOne_##name);  \
    static int FuzzOne_##name(const uint8_t* data, size_t size)

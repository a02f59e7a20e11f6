#pragma once
// Interned strings: every key name and value of the servers is stored once, with
// a reference count, in a table held per thread (500 buckets). Add answers the
// shared copy, Release gives one reference back and frees the text at count 0.
// The table itself is freed by GsStringsFreeIfEmpty (the last browser's free).
#include <cstdint>

// The service's string hash: h = h * 0x9CCF9319 + lower-case(c) over the bytes,
// 32-bit wrap; the result is h mod n (n above 0).
uint32_t GsStringHash(const char* text);
int GsStringHashMod(const char* text, int n);

// The shared copy of text (created with count 1, else its count goes up); null
// for null text or out of memory.
const char* GsStringAdd(const char* text);
// Gives one reference of a shared copy back; null and unknown texts are ignored.
void GsStringRelease(const char* text);
// Distinct texts held by this thread's table (0 without a table).
int GsStringCount();
// The references held on text (0 when it is not interned).
int GsStringRefs(const char* text);
// Frees this thread's table when it holds nothing; true when no table is left.
bool GsStringsFreeIfEmpty();

#pragma once
// Small free functions of the engine: command-line options, text search,
// allocation, checksums and processor checks.
#include <cstddef>
#include <cstdint>
#include <string>

// Finds `option` (case-insensitive) anywhere in `cmdLine`; copies the text after it
// up to the next blank (at most outSize - 1 characters, at most 259) into out.
// Answers non-zero when the option is present. out may be null.
int GetStringParm(const char* cmdLine, const char* option, char* out, int outSize);
// Case-insensitive strstr (ASCII letters): the first place where needle begins
// in haystack; null when absent or when either text is null.
const char* stristr(const char* haystack, const char* needle);
char* stristr(char* haystack, const char* needle);
// Equality of two names without regard to (ASCII) case; false when b is null.
bool EqualNoCase(const std::string& a, const char* b);
// Every allocation of the game goes through these (plain malloc/free, so the
// sanitizers see everything). FastAlloc answers null when memory is short;
// FastAlloc(0) answers a valid unique pointer. FastFree(null) does nothing.
void* FastAlloc(size_t bytes);
void FastFree(void* p);
// The CRC-32 (the zlib one) of size bytes at data, going on from crc (0 to
// start); any size.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
// Processor feature checks: SSE (Katmai) and SSE2 (Willamette). Non-zero when
// present, 0 on other processors.
int CheckKatmaiSupport();
int CheckWillametteSupport();

#pragma once
// Reading a game server's answer to a query into its key table. Binary answers
// (query version 1) and backslash text answers; every read stays inside the
// bytes that arrived.
#include <cstdint>

struct GsServer;

// A binary answer: taken only when its first byte is 0; the type byte and the
// 4-byte request key are skipped (an answer shorter than that holds nothing
// more). A basic answer holds one NUL-terminated value per registered key, in
// order, stored under the key's name; a full answer holds the server's name and
// value pairs up to an empty name, then up to two sections (players, teams) of a
// 16-bit big-endian item count, the key names up to an empty name and each
// item's values, stored as the name followed by the item number. A field longer
// than 100 bytes or one that runs past the end stops the reading.
// Answers the state bits the answer completes (1 basic, 1|2 full), 0 when the
// answer is not taken.
uint8_t GsReadBinaryAnswer(GsServer* server, const uint8_t* data, int length, bool full,
                           const uint8_t* keyIds, int keyCount);

// A text answer: backslash-separated name and value pairs (a leading backslash
// first), stored as keys except "queryid" and "final". Reading stops at the
// first NUL. Answers the state bits it completes (1 basic, 2 full) when the text
// holds the final marker "\final\", else 0 (its keys are kept all the same).
uint8_t GsReadTextAnswer(GsServer* server, const uint8_t* data, int length, bool full);

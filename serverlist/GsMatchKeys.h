#pragma once
// The answers of a hosted match to the service's keys: what the reporting
// callbacks write, taken from the match through the CReportedMatch seam.
#include <cstdint>
#include <string>

class CReportedMatch;
class GsOutBuffer;
class GsKeyBuffer;

// Server key `key` from the match agent's parameters; nothing is written without
// a match agent (the reply then holds an empty value).
void GsWriteServerKey(const CReportedMatch& match, int key, GsOutBuffer* out);
// Player key `key` of the index-th player agent; nothing for a player that does
// not exist.
void GsWritePlayerKey(const CReportedMatch& match, int key, int index, GsOutBuffer* out);
// The keys the game answers: kind 0 server, 1 player, 2 team (none).
void GsListMatchKeys(int kind, GsKeyBuffer* keys);
// Items of a section: the player count for kind 1, else 0.
int GsCountMatchItems(const CReportedMatch& match, int kind);
// The disabled item categories of the mask: "No " and the category name for
// each set bit 0-12, joined by ", "; empty when none.
std::string GsGameVariant(uint32_t disabledItems);

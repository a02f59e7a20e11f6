#pragma once
// Whether a hunter may play: the one judgement every peer makes of every hunter it
// makes, its own and those that arrive from another peer alike (the match's hunter
// host asks it before the hunter is made, whichever listener the program has).
//
// A hunter is legal when the first seven skills, each taken as the hunter plays it
// (held to 0..1, a value that is not a number as 0) times 100 and rounded, plus
// the free points, come to at most 200 (the eighth, Responsibility, is left out:
// the game raises it itself); free points below 0 count as 0, so they never buy
// skill. And every item he lists names an item profile of the database that
// reports itself valid (items are not checked without a database).
#include <cstdint>

class CDatabase;
class CHunterInitData;
struct HunterSkills;

// The most the first seven skills and the free points of a legal hunter come to.
inline constexpr int64_t kMostHunterPoints = 200;

// The first seven skills as played (x 100, rounded) plus the free points (0 when
// below 0).
int64_t HunterPointsHeld(const HunterSkills& skills);
bool IsHunterLegal(const CHunterInitData& hunter, const CDatabase* database);

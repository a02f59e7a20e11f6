#pragma once
// The progression of the player's hunter at the end of a game, written into his
// profile: the trophies the game gave him join the profile's list; a legal
// hunter with trophies gains responsibility (or works a penalty off) and skill
// points (5 a species new to the hunter, 2 a known one, at most two counted: 10,
// 7, 5, 4 or 2); an illegal one gets a penalty (up to 10, kept in the skills'
// spare value). The interface's game-event listener applies it to the selected
// profile when a game finishes.
#include <vector>

#include "agents/TrophyRecord.h"

class CPlayerProfile;

// The penalties an illegal hunter can carry at most.
constexpr int kGameEndMaxPenalty = 10;

// Applies a game's end to the profile's hunter: trophies of the game, and the
// illegal reason of the local hunter (0 legal).
void ApplyGameEnd(CPlayerProfile& profile, const std::vector<TrophyRecord>& trophies,
                  int illegalReason);
// The points ApplyGameEnd adds for the notes (5 or 2 each): the best two.
int SumProgressionNotes(std::vector<int> notes);

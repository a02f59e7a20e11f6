#pragma once
// The results of a game: one entry per hunter, the winners by the match's game
// type, and the order in which the results are shown. The match agent builds them
// when a game ends (CMatchAgent::PostResults).
//
// An entry holds a trophy when its hunter is not out and took a male animal: its
// best trophy is the male trophy with the highest score (the later one on equal
// scores). Game types: 0 "Best_Trophy" (best score), 1 "Most_Points" (total
// score), 2 "First_Trophy" (the kill time of the best trophy: year, month, day,
// hour, minute and second, each compared on its own), 3 none (single-player and
// wildlife: the last entry that holds a trophy wins).
#include <string>
#include <vector>

#include "match/MatchMessage.h"

// The entry of one hunter: out (an infraction) gives {out, 0 taken, -1, -1};
// otherwise Taken counts every trophy and the scores are over the male ones (-1.0
// when there is none).
CMatchResultEntry MakeResultEntry(const CObjectRef& hunter, const std::string& name, int infraction,
                                  const std::vector<TrophyRecord>& trophies);

// Whether the entry holds a trophy (see above).
bool HoldsTrophy(const CMatchResultEntry& entry);

// Marks the winners and answers the result code: 1 one winner, 2 several; with
// none, 0 when the game ended normally (the day or the time ran out), else 3 for
// a game ended by the match (a vote, the first trophy) and 4 for one stopped from
// outside (flag set).
int MarkWinners(std::vector<CMatchResultEntry>& entries, int gameType, int endedNormally, int flag);

// Orders the entries for showing (one exchange pass over every pair).
void OrderResults(std::vector<CMatchResultEntry>& entries, int gameType);

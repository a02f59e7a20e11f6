#pragma once
// The game commands that start, join, search for, begin, enter and end play
// (numbers 9-19 and 35) and those that record and play back, vote, administer a
// hosted match and switch on the cheats (20-34, 36, 37). ExecuteCommand calls them;
// each answers 1 or 0 as ExecuteCommand does.
class CHunterEngine;

int RunMatchSingle(CHunterEngine& match, char* argument);
int RunMatchHost(CHunterEngine& match, char* argument);
int RunSearchStart(CHunterEngine& match, char* argument);
int RunSearchStop(CHunterEngine& match);
int RunConnect(CHunterEngine& match, char* argument);
int RunMatchFinish(CHunterEngine& match);
int RunInitGame(CHunterEngine& match);
int RunFinishGame(CHunterEngine& match);
int RunSpectate(CHunterEngine& match);
int RunEnterGame(CHunterEngine& match);
int RunListResources(CHunterEngine& match);
int RunWildlifeMode(CHunterEngine& match);

int RunRecStart(CHunterEngine& match, const char* argument);
int RunRecStop(CHunterEngine& match);
int RunRecCancel(CHunterEngine& match);
int RunPlayback(CHunterEngine& match, char* argument);
int RunCallvote(CHunterEngine& match, char* argument);
int RunCastVote(CHunterEngine& match, int yes);
int RunChangeMap(CHunterEngine& match, char* argument);
int RunTimeLimit(CHunterEngine& match, const char* argument);
int RunGameType(CHunterEngine& match, const char* argument);
int RunKickOrBan(CHunterEngine& match, const char* argument, int ban);
int RunClearKickedOrBanned(CHunterEngine& match, int banned);
int RunListPlayers(CHunterEngine& match);
int RunCheat(CHunterEngine& match, int cheat);

// The recording path of a RecStart argument: unchanged when it begins with "Rec\"
// or "\Rec\" (any case), else with "Rec\" in front; ".rec" appended when the result
// holds it nowhere (any case). False (out untouched) when the path would not fit
// 259 characters.
bool ComposeRecordingPath(const char* argument, char* out, int size);
// The game type (0 "Best_Trophy", 1 "Most_Points", 2 "First_Trophy") whose name the
// text contains, first in that order, without regard to case; 3 when none.
int FindGameTypeInText(const char* text);

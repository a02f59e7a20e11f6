#pragma once
// The player profile commands (numbers 3-8). ExecuteCommand calls them through
// the command table; each answers 1 or 0 as ExecuteCommand does.
class CHunterEngine;

int RunLoadProfiles(CHunterEngine& match, char* argument);
int RunNewProfile(CHunterEngine& match, char* argument);
int RunSaveProfiles(CHunterEngine& match, char* argument);
int RunDelProfile(CHunterEngine& match, char* argument);
int RunListProfiles(CHunterEngine& match, char* argument);
int RunSelProfile(CHunterEngine& match, char* argument);

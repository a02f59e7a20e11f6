#pragma once
// The game commands that start, join, search for, begin, enter and end play
// (numbers 9-19 and 35, MatchCommands.cpp), those that record and play back and
// switch on the cheats (20-23, 36, 37, AdminCommands.cpp), and those that vote and
// administer a hosted match (24-34, VoteCommands.cpp). ExecuteCommand calls them
// through the command table; each answers 1 or 0 as ExecuteCommand does. Every
// handler takes the argument, whether it uses it or not.
class CHunterEngine;
class CLocalPeer;
class CObjectRef;

int RunMatchSingle(CHunterEngine& match, char* argument);
int RunMatchHost(CHunterEngine& match, char* argument);
int RunSearchStart(CHunterEngine& match, char* argument);
int RunSearchStop(CHunterEngine& match, char* argument);
int RunConnect(CHunterEngine& match, char* argument);
int RunMatchFinish(CHunterEngine& match, char* argument);
int RunInitGame(CHunterEngine& match, char* argument);
int RunFinishGame(CHunterEngine& match, char* argument);
int RunSpectate(CHunterEngine& match, char* argument);
int RunEnterGame(CHunterEngine& match, char* argument);
int RunListResources(CHunterEngine& match, char* argument);
int RunWildlifeMode(CHunterEngine& match, char* argument);

int RunRecStart(CHunterEngine& match, char* argument);
int RunRecStop(CHunterEngine& match, char* argument);
int RunRecCancel(CHunterEngine& match, char* argument);
int RunPlayback(CHunterEngine& match, char* argument);
int RunCallvote(CHunterEngine& match, char* argument);
int RunYes(CHunterEngine& match, char* argument);
int RunNo(CHunterEngine& match, char* argument);
int RunChangeMap(CHunterEngine& match, char* argument);
int RunTimeLimit(CHunterEngine& match, char* argument);
int RunGameType(CHunterEngine& match, char* argument);
int RunKick(CHunterEngine& match, char* argument);
int RunBan(CHunterEngine& match, char* argument);
int RunUnkickAll(CHunterEngine& match, char* argument);
int RunUnbanAll(CHunterEngine& match, char* argument);
int RunListPlayers(CHunterEngine& match, char* argument);
int RunSuperGPS(CHunterEngine& match, char* argument);
int RunNoFearAnimals(CHunterEngine& match, char* argument);

// The box a command shows before the work that holds the main loop (opening a
// server, connecting, starting a game, saving a recording, starting a playback):
// "QR_NoTitleNoButtonMsgBox.sss" with the localized text of `key`, drawn and
// presented at once and closed at the interface's next update. Nothing without
// an interface.
void ShowPleaseWaitBox(const char* key);

// The message of the day of a hosted match: with a selected profile, its host
// parameter "Message of the Day" becomes the text of "motd.txt" (the game data's
// root), cut to 255 characters (a longer file is warned about), or empty when
// there is no such file.
void ReadMessageOfTheDay();
// The player agent a player names: the first whose name equals the text (any
// case), else, for a text "<id>", the first whose reference id the text names.
// Null when none does (or the text is empty).
const CObjectRef* FindPlayerByName(const CLocalPeer& peer, const char* text);

// The recording path of a RecStart argument: unchanged when it begins with "Rec\"
// or "\Rec\" (any case; the leading separator is dropped, the folder is the
// game's own), else with "Rec\" in front; ".rec" appended when the result holds it
// nowhere (any case). False (out untouched) when the path would not fit 259
// characters. Whether it stays inside the folder is the caller's check
// (IsInsideRecordingFolder).
bool ComposeRecordingPath(const char* argument, char* out, int size);
// The same for a Playback argument, which is taken unchanged when it holds "rec\"
// anywhere (any case).
bool ComposePlaybackPath(const char* argument, char* out, int size);
// The game type (0 "Best_Trophy", 1 "Most_Points", 2 "First_Trophy") whose name the
// text contains, first in that order, without regard to case; 3 when none.
int FindGameTypeInText(const char* text);

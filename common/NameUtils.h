#pragma once
// Player-typed names made safe as file names, numbered copies of a taken name,
// and backslash clean-up of paths.
#include <string>

// Names are at most this many characters (a buffer of kNameRoom holds one).
inline constexpr int kMaxNameLength = 47;
inline constexpr int kNameRoom = kMaxNameLength + 1;

// Cuts the text to 47 characters; every control character (bytes 128-255 count
// as control characters) and each of \ / : * ? " + < % > . | becomes "_"; then
// leading and trailing blanks are removed. Changed in place; the text needs room
// for 48 characters only when it is longer. Answers the remaining length (0: no
// usable name is left).
int SanitizeName(char* text);
// The same on a string shorter than 255 characters; a longer string stays as it
// is and answers 0.
int SanitizeNameString(std::string& text);

// The next copy of a name: "Hunter" -> "Hunter(1)", "Hunter(1)" -> "Hunter(2)",
// "Hunter()" -> "Hunter(1)". A text ending with "(" digits ")" (the last "(" and
// the last ")", which ends the text) gets its number plus one; any other text gets
// "(1)" appended. A number too big for the next copy to be counted (beyond the
// int range) counts as no number, so "(1)" is appended. The text is replaced only
// when the result is shorter than 48 characters; answers 1 when it was, 0 when
// not (also for a text of 255 characters or more). The char form needs room for
// 48 characters.
int BumpNameSuffix(char* text);
int BumpNameSuffixString(std::string& text);

// Replaces every pair of backslashes by one, in place, until none is left.
void CollapseDoubleBackslashes(char* path);
void CollapseDoubleBackslashes(std::string& path);

#pragma once
// The small text routines of the text profile format, shared by every section
// reader.
//
// The text is one NUL-terminated buffer. A blank is any byte that, taken as a
// signed 8-bit number, is below 33: control characters, the space and every byte
// from 128 to 255. A line ends at NUL, line feed, carriage return or any other
// control character except the tab. The delimiters are NUL, "=", "{", "}", ";",
// "(" and ")"; a token is a run of characters ending at the first blank or
// delimiter.
//
// Statements inside a section body:
//   Name = value;            value: first non-blank after "=" up to ";", trailing blanks cut
//   Name[index] = value;     index: first non-blank after "[" up to "]", trailing blanks cut
//   Name[i][j] = value;
//   Name(argument);          argument: between "(" and the last ")" before ";", trimmed
// Names match without regard to case. The Match routines never write into the
// text; they answer the position after the statement's ";", or null when the
// statement is not of that shape or names something else.
#include <string>
#include <vector>

namespace profile_text {

constexpr int kMaxNameLength = 127;           // statement names
constexpr int kMaxCallArgumentLength = 4095;  // text between "(" and ";"
constexpr int kMaxSectionNameLength = 1023;

inline bool IsBlank(char c) {
    return static_cast<signed char>(c) < 33;
}
bool IsDelimiter(char c);
bool IsLineEnd(char c);

// First non-blank at or after p, or the terminating NUL.
const char* SkipBlanks(const char* p);
char* SkipBlanks(char* p);
// Cuts blanks off the end of s in place; the first character is never cut.
void TrimTrailingBlanks(char* s);
void TrimTrailingBlanks(std::string& s);
// Both ends trimmed.
std::string Trimmed(const char* begin, const char* end);
// First line end at or after p (the NUL at the latest).
const char* FindLineEnd(const char* p);
// The statement's characters up to and including its ";", but never past the
// end of its line.
void CopyLineForError(std::string& out, const char* statement);
// End of the token that starts at p, or null when the token is empty (p is at
// a blank or a delimiter).
const char* ReadToken(const char* p);
// Position of c at or after p, or null when a delimiter (NUL included) comes first.
const char* FindCharBeforeDelimiter(const char* p, char c);
char* FindCharBeforeDelimiter(char* p, char c);
// First c at or after p, or null at the end of the text.
const char* FindChar(const char* p, char c);
char* FindChar(char* p, char c);
// Last c in the text, or null.
const char* FindLastChar(const char* text, char c);
// Removes "//" comments (up to the line end, which stays) and "/* ... */"
// comments in place, in one pass. Answers true, or false when a "/*" is not closed
// (the text is then unspecified).
bool StripComments(char* text);

const char* MatchVariable(const char* statement, const char* name, std::string& value);
const char* MatchIndexedVariable(const char* statement, const char* name, std::string& value,
                                 std::string& index);
const char* MatchDoubleIndexedVariable(const char* statement, const char* name, std::string& value,
                                       std::string& index1, std::string& index2);
// Also null when the text between "(" and ";" is longer than kMaxCallArgumentLength.
const char* MatchCallArgument(const char* statement, const char* name, std::string& argument);

// "name <separator> value": name trimmed, value = the rest trimmed. separator 0
// means "=". Answers true, or false when the separator is missing or the name empty.
bool SplitAssignment(const char* text, std::string& name, std::string& value, char separator);
// Items separated by "," (or by blanks when blanksSeparate), each converted like
// atof. Empty items are skipped. Answers the count, or -1 when fewer than
// minCount or more than maxCount are given (then nothing past maxCount is stored).
int ParseFloatList(const char* text, float* out, int minCount, int maxCount, bool blanksSeparate);
// Clears items and appends every trimmed item; answers the count. Split at
// commas, every item counts, empty ones too ("a,,b" and "a, b," give three); split
// at blanks, a run of them is one separator and no item is empty. A null text, or
// one that names nothing (blanks and commas alone), gives none.
int SplitValueList(const char* text, std::vector<std::string>& items, bool blanksSeparate);

// atof and atoi as the profiles use them (leading blanks skipped, conversion
// stops at the first character that does not fit, no number gives 0), but
// safe: values beyond the range of the type are clamped to it and "nan" gives 0.
float ToFloat(const char* text);
int ToInt(const char* text);

bool EqualsNoCase(const char* a, const char* b);
bool StartsWithNoCase(const char* text, const char* prefix);
// Index of name in a table of count names (without regard to case), or -1.
int FindName(const char* name, const char* const* names, int count);
// marker followed by the names joined by ", " and "]", as the error markers that
// list the accepted words are written.
std::string MarkerWithNames(const char* marker, const char* const* names, int count);

}  // namespace profile_text

// Other subsystems split list values with the same rule.
using profile_text::SplitValueList;

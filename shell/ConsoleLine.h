#pragma once
// One typed line of the user console or the dedicated-server window.
#include <cstdio>

class CLog;

// Runs `line`: leading blanks, control characters and bytes above 127 are skipped;
// a line that then begins with "/" or "\" runs the command named by the word after
// the slash (case-insensitive), with the text after the first blank as argument
// (null when there is no blank, empty when the blank ends the line); any other line
// is sent as chat (command 1). An unknown word answers ">>> Unknown command!!!" at
// error level. The line's buffer is written into (the word is cut off in place).
void ExecuteConsoleLine(char* line);

// Logs a line read from standard input as typed. A terminal that echoes what is
// typed has shown the line already: when the log's echo goes to a terminal too,
// the line goes to the log's file and buffer without being shown a second time.
// Piped or redirected input is logged and echoed as any other line.
void LogTypedLine(CLog& log, const char* line);

// Whether a line typed on standard input is on the screen already: standard input
// is a terminal that echoes and `echo` (the log's echo stream) is a terminal.
bool TypedLinesAreShown(FILE* echo);

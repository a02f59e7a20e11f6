#pragma once
// One typed line of the user console or the dedicated-server window.

// Runs `line`: leading blanks, control characters and bytes above 127 are skipped;
// a line that then begins with "/" or "\" runs the command named by the word after
// the slash (case-insensitive), with the text after the first blank as argument
// (null when there is no blank, empty when the blank ends the line); any other line
// is sent as chat (command 1). An unknown word answers ">>> Unknown command!!!" at
// error level. The line's buffer is written into (the word is cut off in place).
void ExecuteConsoleLine(char* line);

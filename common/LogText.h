#pragma once
// Access to the engine log's buffer of recent lines, shared with the log's writer:
// read it only between LockLogText and UnlockLogText, which take and release the
// log's own mutex (waiting without limit).
class CLog;
class CTextBuffer;

// The log's text buffer after taking its lock; null for a null log (nothing locked).
CTextBuffer* LockLogText(CLog* log);
void UnlockLogText(CLog* log);

// The level of a buffered line by its three-character tag.
enum LogLineLevel : int {
    LogLineNormal = 0,
    LogLineWarning = 1,
    LogLineError = 2,
    LogLineDebug = 3
};
// "@D@" debug, "@W@" warning, "@E@" error, any other tag normal. A text shorter
// than its tag counts as normal.
LogLineLevel LogLineLevelOf(const char* taggedText);

/*
 * Runs a typed console line as a game command or as chat, and logs typed lines so that a terminal
 * which echoed them does not show them twice.
 */
#include "shell/ConsoleLine.h"

#include <termios.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "common/ProgramContext.h"
#include "shell/GameCommands.h"

void ExecuteConsoleLine(char* line) {
    if (line == nullptr)
        return;
    // Bytes are read unsigned so those above 127 count as skippable rather than negative; a line
    // of only such bytes becomes an empty chat line.
    unsigned char* p = reinterpret_cast<unsigned char*>(line);
    while (*p != 0 && (*p <= ' ' || *p >= 127)) ++p;
    char* start = reinterpret_cast<char*>(p);
    if (*start != '/' && *start != '\\') {
        ExecuteCommand(CmdChat, start);
        return;
    }
    char* word = start + 1;
    char* argument = nullptr;
    char* end = word;
    while (*end != 0 && *end != ' ') ++end;
    // Only a blank ends the word: a tab stays inside it and makes the command lookup fail.
    if (*end == ' ') {
        *end = '\0';
        argument = end + 1;
    }
    const int number = FindGameCommand(word);
    if (number < 0) {
        if (CLog* log = GetGameLog())
            log->Error(">>> Unknown command!!!");
        return;
    }
    ExecuteCommand(number, argument);
}

bool TypedLinesAreShown(FILE* echo) {
    if (echo == nullptr || !isatty(fileno(echo)))
        return false;
    termios mode{};
    return tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

void LogTypedLine(CLog& log, const char* line) {
    FILE* echo = log.GetEcho();
    if (!TypedLinesAreShown(echo)) {
        log.Normal("%s", line);
        return;
    }
    // Held across the three calls so no other thread's line loses its echo.
    log.Lock();
    log.SetEcho(nullptr);
    log.Normal("%s", line);
    log.SetEcho(echo);
    log.Unlock();
}

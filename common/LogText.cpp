/*
 * Thin helpers that lock a log to expose its text buffer, and that classify buffered lines by
 * their leading tag.
 */
#include "common/LogText.h"

#include <cstring>

#include "engine/core/Log.h"

CTextBuffer* LockLogText(CLog* log) {
    if (log == nullptr)
        return nullptr;
    log->Lock();
    return &log->GetTextBuffer();
}

void UnlockLogText(CLog* log) {
    if (log != nullptr)
        log->Unlock();
}

LogLineLevel LogLineLevelOf(const char* text) {
    // The length check comes first, so text[2] is read only when three characters exist.
    if (text == nullptr || std::strlen(text) < 3 || text[0] != '@' || text[2] != '@')
        return LogLineNormal;
    switch (text[1]) {
        case 'D':
            return LogLineDebug;
        case 'W':
            return LogLineWarning;
        case 'E':
            return LogLineError;
        default:
            return LogLineNormal;
    }
}

/*
 * Writes one debug line per interface event to the game log, quoting the name only when a
 * non-empty one is given; without a log nothing is written.
 */
#include "screens/InterfaceTrace.h"

#include "common/ProgramContext.h"
#include "engine/core/Log.h"

void TraceInterface(const char* action, const char* what, const char* name) {
    CLog* log = GetGameLog();
    if (log == nullptr)
        return;
    if (name != nullptr && *name != '\0')
        log->Debug("[ui] %s %s \"%s\"", action, what, name);
    else
        log->Debug("[ui] %s %s", action, what);
}

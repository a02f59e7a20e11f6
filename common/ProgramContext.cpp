/*
 * Defines the one program-wide context and the free accessors that read and write its fields.
 * Every services getter goes through Program().services, so each member it hands out is null until
 * SetEngineServices publishes a block. The log helpers look the log up again on each call and drop
 * the text quietly when there is none.
 */
#include "common/ProgramContext.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Zelvo.h"
#include "engine/core/IndexedText.h"
#include "engine/core/Log.h"

ProgramContext::ProgramContext() = default;
ProgramContext::~ProgramContext() = default;

ProgramContext& Program() {
    // A function-local static is built on the first call, so code that reaches Program() during
    // static start-up still finds it constructed; it then lives until the program exits.
    static ProgramContext context;
    return context;
}

CZelvo* GetEngineHandle() {
    return Program().engine;
}
void SetEngineHandle(CZelvo* engine) {
    Program().engine = engine;
}

CServices* GetEngineServices() {
    return Program().services;
}
void SetEngineServices(CServices* services) {
    Program().services = services;
}

CEngineInterface* GetEngineInterface() {
    CServices* s = Program().services;
    return s ? s->engine : nullptr;
}
CLog* GetGameLog() {
    CServices* s = Program().services;
    return s ? s->log : nullptr;
}
void LogGameError(const char* text) {
    if (CLog* log = GetGameLog())
        log->Error("%s", text);
}
void LogGameErrorFormat(const char* format, ...) {
    CLog* log = GetGameLog();
    if (!log)
        return;
    // The formatted text is cut to CLog::kMaxLine - 1 characters.
    char line[CLog::kMaxLine];
    va_list args;
    va_start(args, format);
    // A formatting error leaves an empty line, and that empty line is still written as an error.
    if (std::vsnprintf(line, sizeof line, format, args) < 0)
        line[0] = 0;
    va_end(args);
    log->Error("%s", line);
}
void LogGameDebug(const char* text) {
    if (CLog* log = GetGameLog())
        log->Debug("%s", text);
}
void LogGameNormal(const char* text) {
    if (CLog* log = GetGameLog())
        log->Normal("%s", text);
}
CDisk* GetGameDisk() {
    CServices* s = Program().services;
    return s ? s->disk : nullptr;
}
CGrfx* GetGameGrfx() {
    CServices* s = Program().services;
    return s ? s->grfx : nullptr;
}
CSndfx* GetGameSndfx() {
    CServices* s = Program().services;
    return s ? s->sndfx : nullptr;
}
CInput* GetGameInput() {
    CServices* s = Program().services;
    return s ? s->input : nullptr;
}

int IsQuitRequested() {
    return Program().quit;
}
void SetQuitFlag(int on) {
    Program().quit = on ? 1 : 0;
}

const char* GetLanguageName() {
    return Program().language;
}
void SetLanguageName(const char* name) {
    std::snprintf(Program().language, sizeof Program().language, "%s", name ? name : "");
}

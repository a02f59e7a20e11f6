/*
 * Holds the shell's program-wide handles, quit flag and language name in file-local statics behind
 * plain getters and setters; the six service getters read members of the published services block
 * and give null while no block is published.
 */
#include "common/AppGlobals.h"

#include <cstdio>

#include "engine/core/Zelvo.h"

namespace {
CZelvo* g_engine = nullptr;
CServices* g_services = nullptr;
int g_quit = 0;
char g_language[260] = "English";
}  // namespace

CZelvo* GetEngineHandle() {
    return g_engine;
}
void SetEngineHandle(CZelvo* engine) {
    g_engine = engine;
}

CServices* GetEngineServices() {
    return g_services;
}
void SetEngineServices(CServices* services) {
    g_services = services;
}

CEngineInterface* GetEngineInterface() {
    return g_services ? g_services->engine : nullptr;
}
CLog* GetGameLog() {
    return g_services ? g_services->log : nullptr;
}
CDisk* GetGameDisk() {
    return g_services ? g_services->disk : nullptr;
}
CGrfx* GetGameGrfx() {
    return g_services ? g_services->grfx : nullptr;
}
CSndfx* GetGameSndfx() {
    return g_services ? g_services->sndfx : nullptr;
}
CInput* GetGameInput() {
    return g_services ? g_services->input : nullptr;
}

int IsQuitRequested() {
    return g_quit;
}
void SetQuitFlag(int on) {
    g_quit = on ? 1 : 0;
}

const char* GetLanguageName() {
    return g_language;
}
void SetLanguageName(const char* name) {
    // A null name stores an empty text, and a name longer than 259 characters is cut to fit the
    // buffer with its terminator.
    std::snprintf(g_language, sizeof g_language, "%s", name ? name : "");
}

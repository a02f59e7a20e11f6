#include "match/HunterEngine.h"

namespace {
CHunterEngine* g_hunterEngine = nullptr;
}  // namespace

CHunterEngine* GetHunterEngine() {
    return g_hunterEngine;
}
void SetHunterEngine(CHunterEngine* engine) {
    g_hunterEngine = engine;
}

CHunterEngine::CHunterEngine() {
    Reset();
}

CHunterEngine::~CHunterEngine() {
    if (g_hunterEngine == this)
        g_hunterEngine = nullptr;
}

void CHunterEngine::Reset() {
    m_localPeer = nullptr;
    m_runMode = RunModeNone;
    m_gameStarted = 0;
    m_recording = 0;
}

int CHunterEngine::SendChat(const char* text) {
    // A chat line leaves through an agent of the local peer: the local player agent,
    // or the match agent on a dedicated server. Agents exist only inside a running
    // match, and this controller starts none yet, so no line can be carried.
    (void)text;
    return 0;
}

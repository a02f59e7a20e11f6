#pragma once
// CHunterEngine: the one match controller. It runs at most one match at a time in
// one of the run modes below, owns the match's local peer, and is where every
// subsystem reaches the running match.
//
// This class holds so far the state that is readable with no match running: the
// run mode (RunModeNone after Reset), the game-started and recording flags and the
// local peer (null without a match). The match starters, the per-frame work and
// the agent accessors extend it.

class CLocalPeer;

enum RunMode : int {
    RunModeSinglePlayer = 0,
    RunModeHost = 1,       // host with a local player
    RunModeDedicated = 2,  // host without a local player
    RunModeClient = 3,
    RunModePlayback = 4,
    RunModeWildlife = 5,
    RunModeNone = 6,  // no match
};

class CHunterEngine {
public:
    CHunterEngine();
    virtual ~CHunterEngine();
    CHunterEngine(const CHunterEngine&) = delete;
    CHunterEngine& operator=(const CHunterEngine&) = delete;

    // Back to no match: no local peer, run mode none, no game, not recording.
    void Reset();

    int GetRunMode() const { return m_runMode; }
    // Non-zero while a level runs in the match.
    int IsGameStarted() const { return m_gameStarted; }
    // Non-zero while the running game is being recorded.
    int IsRecording() const { return m_recording; }
    // The match's local peer; null when no match exists.
    CLocalPeer* GetLocalPeer() const { return m_localPeer; }

    // Sends a chat line of the local player (the match agent's server message on a
    // dedicated server). The text is data, never a format. 0 when no agent of the
    // match can carry it.
    int SendChat(const char* text);

private:
    CLocalPeer* m_localPeer = nullptr;
    int m_runMode = RunModeNone;
    int m_gameStarted = 0;
    int m_recording = 0;
};

// The program's match controller; null before start-up makes it and after shutdown.
CHunterEngine* GetHunterEngine();
void SetHunterEngine(CHunterEngine* engine);

#pragma once
// CMatchServerSearch: the search for servers to join, on the LAN or at one
// address, through the engine's server search; the replies are read as the
// servers' published information.
#include "match/MatchRecords.h"

class CMatchState;

class CMatchServerSearch {
public:
    explicit CMatchServerSearch(CMatchState& state) : m_state(state) {}

    // Forgets a running search without stopping the engine's.
    void Reset() { m_running = 0; }
    // Searches the LAN (null or empty address) or one address (the network port
    // added when it has none). 1 when the search started.
    int Start(const char* address);
    // 1 when a search was running.
    int Stop();
    // The next server found: 1 with entry filled (its address, ping -1).
    int ReadFoundServer(ServerInfoRecord* entry);
    int IsRunning() const { return m_running; }

private:
    CMatchState& m_state;
    int m_running = 0;
};

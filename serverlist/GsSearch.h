#pragma once
// The internet search: lists this game's servers at the Listwell service and
// queries each one. Game command 11 with "Listwell" creates it and refreshes it;
// the shell calls GsSearchThink every frame and takes the found servers from
// the front of the list; command 12 deletes it.
#include <deque>
#include <string>

#include "serverlist/GsBrowser.h"

// One found server, as the join screen lists it.
struct ServerRecord {
    std::string address;  // the server's public IP, dotted
    int port = 0;         // its public port (the query port)
    int ping = 0;         // milliseconds
    std::string hostName;
    std::string version;
    std::string mapName;
    std::string gameType;
    int players = 0;
    int maxPlayers = 0;
    int password = 0;  // 1 when the game needs a password
};

class GsSearch {
public:
    // GsSearchStart: creates the browser for "qrwoned" with the secret key, at
    // most 10 concurrent binary queries. IsCreated tells whether that worked.
    GsSearch();
    // GsSearchStop: frees the browser and the found list.
    ~GsSearch();
    GsSearch(const GsSearch&) = delete;
    GsSearch& operator=(const GsSearch&) = delete;

    bool IsCreated() const { return m_browser != nullptr; }
    // Clears the servers and the found list and asks for a new list (async,
    // disconnecting when complete) of the keys 1, 3, 5, 6, 8, 10, 19 with the
    // filter "gamemode = 'openplaying'". Answers the browser's result (0 when the
    // request went out).
    int GsSearchRefresh();
    // The browser's per-frame work.
    void GsSearchThink();
    // Takes the oldest found server; false when none waits.
    bool TakeFoundServer(ServerRecord* record);
    int FoundCount() const { return static_cast<int>(m_found.size()); }
    int GetState() const { return m_state; }
    GsBrowser* GetBrowser() const { return m_browser.get(); }

private:
    static void OnBrowser(GsBrowser* browser, int reason, GsServer* server, void* user);

    int m_state = -1;
    GsBrowserPtr m_browser;
    std::deque<ServerRecord> m_found;
};

#pragma once
// The engine interface's network server and client objects and the server search.
#include <cstdint>
#include <memory>

#include "engine/net/Client.h"
#include "engine/net/Server.h"
#include "engine/net/ServerSearch.h"

class CLog;

class CNetworkServices {
public:
    // Part of the engine interface object (CEngineInterface); the server, client
    // and search log to the engine's log.
    explicit CNetworkServices(CLog* log);
    virtual ~CNetworkServices();
    CNetworkServices(const CNetworkServices&) = delete;
    CNetworkServices& operator=(const CNetworkServices&) = delete;

    // The network server object (one per engine, never null).
    virtual CServer* GetNetworkServer();
    // The network client object (one per engine, never null).
    virtual CClient* GetNetworkClient();
    // Starts a search for servers (stopping a running one): request.title is the
    // game title, request.address the server to ask ("host:port"), empty to ask
    // the LAN (the broadcast, or the environment's QR_LAN_SEARCH_TARGET "ip:port").
    // Non-zero when the search started.
    virtual int StartServerSearch(const tagServerSearchRequest& request);
    // Stops the search; its pending replies are forgotten.
    virtual void StopServerSearch();
    // The next reply of the running search, each server once: address text
    // ("ip:port", addressRoom bytes), its data (valid until the next call) and
    // length. Non-zero when one was given.
    virtual int NextServerSearchReply(char* address, int addressRoom, const uint8_t** data,
                                      int* length);
    // The search object itself (tests point its LAN target at 127.0.0.1).
    CServerSearch* GetServerSearch() { return m_search.get(); }

private:
    std::unique_ptr<CServer> m_server;
    std::unique_ptr<CClient> m_client;
    std::unique_ptr<CServerSearch> m_search;
};

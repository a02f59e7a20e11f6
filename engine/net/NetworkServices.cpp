#include "engine/net/NetworkServices.h"

#include <cstdlib>

CNetworkServices::CNetworkServices(CLog* log) {
    m_server = std::make_unique<CServer>(log);
    m_client = std::make_unique<CClient>(log);
    m_search = std::make_unique<CServerSearch>(log);
}

CNetworkServices::~CNetworkServices() = default;

CServer* CNetworkServices::GetNetworkServer() {
    return m_server.get();
}

CClient* CNetworkServices::GetNetworkClient() {
    return m_client.get();
}

int CNetworkServices::StartServerSearch(const tagServerSearchRequest& request) {
    // QR_LAN_SEARCH_TARGET ("ip:port") sends the LAN search there instead of the
    // broadcast: tests find a server on 127.0.0.1 on a port of its own.
    if (const char* target = std::getenv("QR_LAN_SEARCH_TARGET"); target && *target)
        m_search->SetLanTarget(target);
    return m_search->Start(request);
}

void CNetworkServices::StopServerSearch() {
    m_search->Stop();
}

int CNetworkServices::NextServerSearchReply(char* address, int addressRoom, const uint8_t** data,
                                            int* length) {
    return m_search->NextReply(address, addressRoom, data, length);
}

#include "engine/net/NetworkServices.h"

#include "engine/core/Zelvo.h"

CNetworkServices::CNetworkServices(CZelvo& engine) : m_zelvo(engine) {
    CLog* log = engine.GetServices()->log;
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
    return m_search->Start(request);
}

void CNetworkServices::StopServerSearch() {
    m_search->Stop();
}

int CNetworkServices::NextServerSearchReply(char* address, int addressRoom, const uint8_t** data,
                                            int* length) {
    return m_search->NextReply(address, addressRoom, data, length);
}

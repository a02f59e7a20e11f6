/*
 * Runs one engine server search at a time and turns each reply into a server information record.
 * Start stops any earlier search before asking the engine for a new one. ReadFoundServer answers
 * only while a search runs, and each call takes the engine's next reply.
 */
#include "match/MatchServerSearch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/EngineInterface.h"
#include "match/MatchState.h"

int CMatchServerSearch::Start(const char* address) {
    Stop();
    CEngineInterface* engine = m_state.Engine();
    if (!engine)
        return 0;
    tagServerSearchRequest request;
    std::snprintf(request.title, sizeof request.title, "%s", m_state.gameTitle.c_str());
    if (address && *address) {
        const int written =
            std::strchr(address, ':')
                ? std::snprintf(request.address, sizeof request.address, "%s", address)
                : std::snprintf(request.address, sizeof request.address, "%s:%d", address,
                                m_state.networkPort);
        // A result as long as the buffer or longer was cut off by snprintf, so the search is
        // refused instead of aimed at a truncated address.
        if (written < 0 || written >= static_cast<int>(sizeof request.address))
            return 0;
    }
    if (!engine->StartServerSearch(request))
        return 0;
    m_running = 1;
    return 1;
}

int CMatchServerSearch::Stop() {
    if (!m_running)
        return 0;
    m_running = 0;
    if (CEngineInterface* engine = m_state.Engine())
        engine->StopServerSearch();
    return 1;
}

int CMatchServerSearch::ReadFoundServer(ServerInfoRecord* entry) {
    CEngineInterface* engine = m_state.Engine();
    if (!m_running || !entry || !engine)
        return 0;
    char address[128] = {};
    const uint8_t* data = nullptr;
    int length = 0;
    if (!engine->NextServerSearchReply(address, sizeof address, &data, &length) || !data ||
        length <= 0)
        return 0;
    // Forces termination in case the engine filled the whole buffer.
    address[sizeof address - 1] = '\0';
    std::vector<uint8_t> reply(data, data + length);
    // The bytes go through ScrambleServerInfoBytes in a copy, so the engine's reply buffer is left
    // as it was.
    ScrambleServerInfoBytes(reply.data(), reply.size());
    ServerInfoRecord info;
    // The record must use exactly the reply's length; a reply that reads shorter or fails is
    // skipped with 0.
    if (info.Read(m_state.gameTitle.c_str(), reply.data(), length) != length)
        return 0;
    info.address = address;
    info.ping = -1;
    *entry = std::move(info);
    return 1;
}

/*
 * Runs the internet search. The constructor creates a browser with the game name and a freshly
 * built secret key, then wipes the key. GsSearchRefresh clears the browser and the found queue and
 * asks for a new list with the basic keys and the filter. GsSearchThink drives the browser each
 * frame. The browser calls OnBrowser, which turns each updated server into a ServerRecord at the
 * back of m_found. TakeFoundServer hands these out from the front, oldest first.
 */
#include "serverlist/GsSearch.h"

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "platform/Sockets.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsService.h"

namespace {

constexpr int kMaxQueries = 10;
constexpr int kBinaryQueries = 1;
constexpr uint8_t kBasicKeys[] = {kGsKeyHostName, kGsKeyGameVersion, kGsKeyMapName,
                                  kGsKeyGameType, kGsKeyNumPlayers,  kGsKeyMaxPlayers,
                                  kGsKeyPassword};
constexpr const char* kFilter = "gamemode = 'openplaying'";
// Found servers kept until the shell takes them.
constexpr size_t kMaxFound = 4096;

// Keys the server lacks become empty text or 0. "ping" comes from the server's ping field rather
// than its key table. Address and port are converted out of network order.
ServerRecord MakeRecord(GsServer* s) {
    ServerRecord r;
    r.address = Sockets::DottedText(s->publicIp);
    r.port = Sockets::PortFromNetwork(s->publicPort);
    r.ping = GsServerGetInt(s, "ping", 0);
    r.hostName = GsServerGetString(s, "hostname", "");
    r.version = GsServerGetString(s, "gamever", "");
    r.mapName = GsServerGetString(s, "mapname", "");
    r.gameType = GsServerGetString(s, "gametype", "");
    r.players = GsServerGetInt(s, "numplayers", 0);
    r.maxPlayers = GsServerGetInt(s, "maxplayers", 0);
    r.password = GsServerGetInt(s, "password", 0);
    return r;
}

}  // namespace

GsSearch::GsSearch() {
    char key[kGsSecretKeyLength + 1];
    GsBuildSecretKey(key);
    m_browser.reset(GsBrowserNew(kGsGameName, kGsGameName, key, 0, kMaxQueries, kBinaryQueries,
                                 OnBrowser, this));
    // The buffer is wiped whether or not GsBrowserNew succeeded, so the key text does not outlive
    // construction.
    GsWipe(key, sizeof key);
}

GsSearch::~GsSearch() = default;

int GsSearch::GsSearchRefresh() {
    // Without a browser, the refresh answers kGsBrowserBadRequest and leaves m_found as it was.
    if (!m_browser)
        return kGsBrowserBadRequest;
    GsBrowserClear(m_browser.get());
    m_found.clear();
    return GsBrowserUpdate(m_browser.get(), true, true, kBasicKeys,
                           static_cast<int>(sizeof kBasicKeys), kFilter);
}

void GsSearch::GsSearchThink() {
    if (m_browser)
        GsBrowserThink(m_browser.get());
}

bool GsSearch::TakeFoundServer(ServerRecord* record) {
    if (m_found.empty())
        return false;
    *record = std::move(m_found.front());
    m_found.pop_front();
    return true;
}

void GsSearch::OnBrowser(GsBrowser* browser, int reason, GsServer* server, void* user) {
    GsSearch* search = static_cast<GsSearch*>(user);
    // Every update appends a new record, with no check for duplicates, so a server updated twice
    // is queued twice. Once kMaxFound records wait, further updates are dropped until the shell
    // takes some.
    if (reason == kGsServerUpdated && server != nullptr) {
        if (search->m_found.size() < kMaxFound)
            search->m_found.push_back(MakeRecord(server));
    } else if (reason == kGsBrowserError) {
        if (CLog* log = GetGameLog())
            log->Warning("Listwell: %s", browser->errorText.c_str());
    }
}

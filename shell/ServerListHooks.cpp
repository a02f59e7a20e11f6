#include "shell/ServerListHooks.h"

#include <memory>
#include <new>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "profile/PlayerProfile.h"
#include "screens/UIManager.h"
#include "screens/menu/JoinScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "serverlist/GsGlue.h"
#include "serverlist/GsSearch.h"
#include "serverlist/ReportedMatch.h"
#include "shell/Application.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"

namespace {

std::unique_ptr<GsSearch> g_search;
std::unique_ptr<GsGlue> g_glue;
const CReportedMatch* g_glueMatch = nullptr;

void DeleteGlue() {
    if (g_glue)
        g_glue->GsReportingShutdown();
    g_glue.reset();
    g_glueMatch = nullptr;
}

// The join page while the main menu shows it and its mode takes servers of this
// source (the internet list, or the match controller's own search); else null.
CServerRowSink* JoinPageFor(bool internet) {
    UIManager* ui = GetUIManager();
    CMainMenuScreen* menu = ui ? ui->GetMainMenu() : nullptr;
    CServerRowSink* page = menu ? menu->GetJoinScreen() : nullptr;
    const CPlayerProfile* profile = GetSelectedProfile();
    if (!page || !profile)
        return nullptr;
    const bool internetMode = GetJoinMode(*profile) == CJoinScreen::kModeInternet;
    return internetMode == internet ? page : nullptr;
}

}  // namespace

void UpdateServerListReporting() {
    CReportedMatch* match = GetReportedMatch();
    if (match == nullptr || !match->IsPublished() || match != g_glueMatch)
        DeleteGlue();
    if (match != nullptr && match->IsPublished() && !g_glue) {
        g_glue.reset(new (std::nothrow) GsGlue(ShowServerListError, *match));
        g_glueMatch = match;
        if (g_glue)
            g_glue->GsReportingInit();
    }
    if (g_glue && g_glue->IsActive())
        g_glue->GsReportingThink();
}

void ShutdownServerList() {
    g_search.reset();
    DeleteGlue();
}

int StartInternetSearch() {
    g_search.reset(new (std::nothrow) GsSearch());
    if (g_search && g_search->IsCreated() && g_search->GsSearchRefresh() == 0)
        return 1;
    g_search.reset();
    return 0;
}

int StopInternetSearch() {
    const int existed = g_search ? 1 : 0;
    g_search.reset();
    return existed;
}

void PollFoundServers() {
    if (g_search) {
        g_search->GsSearchThink();
        ServerRecord record;
        while (g_search && g_search->TakeFoundServer(&record)) {
            if (CLog* log = GetGameLog())
                log->Normal(">>> Found server: \"%s\" at \"%s\", ping = %dms (Listwell result)",
                            record.hostName.c_str(), record.address.c_str(), record.ping);
            if (CServerRowSink* page = JoinPageFor(true))
                page->AddServerRow(record);
        }
    }
    // One server a frame from the match controller's own LAN or address search.
    CHunterEngine* controller = GetHunterEngine();
    ServerInfoRecord found;
    if (controller && controller->ReadFoundServer(&found)) {
        if (CLog* log = GetGameLog())
            log->Normal(">>> Found server: \"%s\" at \"%s\"", found.serverName.c_str(),
                        found.address.c_str());
        if (CServerRowSink* page = JoinPageFor(false)) {
            ServerRecord row;
            row.address = found.address;
            row.ping = found.ping;
            row.hostName = found.serverName;
            row.version = found.version;
            row.mapName = found.levelName;
            row.gameType = found.gameTypeName;
            row.players = found.playerCount;
            row.maxPlayers = found.maxPlayers;
            row.password = found.hasPassword;
            page->AddServerRow(row);
        }
    }
}

void ShowServerListError(int code) {
    // The menus show "QR_ListwellError.sss" with this text; without them (every
    // dedicated server) the operator reads it in the log.
    if (CLog* log = GetGameLog())
        log->Warning("%s", Localize("[Listwell_Error_%d]", code));
}

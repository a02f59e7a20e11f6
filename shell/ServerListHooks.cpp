/*
 * Keeps the server-list reporting glue and the internet search in the shell context and drives
 * them each frame. UpdateServerListReporting rebuilds the glue whenever the reported match changes
 * or stops being published, so at most one glue exists and it is bound to serverGlueMatch.
 * PollFoundServers drains the internet search's results and takes one result of the match
 * controller's search per call. Rows reach the join page only while its mode matches their source.
 * ShowServerListError is the glue's error callback.
 */
#include "shell/ServerListHooks.h"

#include <memory>
#include <string>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "profile/PlayerProfile.h"
#include "screens/MessageBox.h"
#include "screens/UIManager.h"
#include "screens/menu/JoinScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "serverlist/GsGlue.h"
#include "serverlist/GsSearch.h"
#include "shell/Application.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "shell/ShellReportedMatch.h"

namespace {

void DeleteGlue() {
    ShellContext& shell = Shell();
    // Reporting is shut down before the glue is destroyed, so the shutdown runs while the glue
    // still exists; clearing serverGlueMatch lets the next update build a fresh glue.
    if (shell.serverGlue)
        shell.serverGlue->GsReportingShutdown();
    shell.serverGlue.reset();
    shell.serverGlueMatch = nullptr;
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
    std::unique_ptr<GsGlue>& glue = Shell().serverGlue;
    CReportedMatch* match = Shell().reportedMatch.get();
    // The glue is dropped when there is no match, the match is unpublished, or it is not the match
    // the glue was made for. For the same published match nothing happens here, and the next step
    // finds the glue already present.
    if (match == nullptr || !match->IsPublished() || match != Shell().serverGlueMatch)
        DeleteGlue();
    if (match != nullptr && match->IsPublished() && !glue) {
        // The glue is built on *match, and serverGlueMatch records which match that was, so a
        // change of match can be detected.
        glue = std::make_unique<GsGlue>(ShowServerListError, *match);
        Shell().serverGlueMatch = match;
        glue->GsReportingInit();
    }
    // Think runs only while the glue reports itself active; an inactive glue is kept until the
    // match changes or is unpublished.
    if (glue && glue->IsActive())
        glue->GsReportingThink();
}

void ShutdownServerList() {
    Shell().serverSearch.reset();
    DeleteGlue();
}

int StartInternetSearch() {
    std::unique_ptr<GsSearch>& search = Shell().serverSearch;
    // Assigning replaces and destroys any earlier search. A refresh that answers nonzero counts as
    // failure, and the failed search is not kept.
    search = std::make_unique<GsSearch>();
    if (search->IsCreated() && search->GsSearchRefresh() == 0)
        return 1;
    search.reset();
    return 0;
}

int StopInternetSearch() {
    std::unique_ptr<GsSearch>& search = Shell().serverSearch;
    const int existed = search ? 1 : 0;
    search.reset();
    return existed;
}

void PollFoundServers() {
    std::unique_ptr<GsSearch>& search = Shell().serverSearch;
    if (search) {
        search->GsSearchThink();
        ServerRecord record;
        // The pointer is tested before every take, not just once, so the loop ends if the search
        // is deleted during it.
        while (search && search->TakeFoundServer(&record)) {
            if (CLog* log = GetGameLog())
                log->Normal(">>> Found server: \"%s\" at \"%s\", ping = %dms (Listwell result)",
                            record.hostName.c_str(), record.address.c_str(), record.ping);
            // Servers found while the join page is hidden or in the other mode are logged but
            // dropped, not queued.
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
        // The controller's record is copied field by field into the row type the join page takes.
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
    // The text is logged in every copy (a dedicated server's operator reads it
    // there); a player's copy also shows it in its box.
    const std::string text = Localize("[Listwell_Error_%d]", code);
    if (CLog* log = GetGameLog())
        log->Warning("%s", text.c_str());
    // The box needs a UI manager; a copy without one, such as a dedicated server, only logs.
    if (GetUIManager())
        ShowMessageBox("QR_ListwellError.sss", text.c_str(), nullptr, 0, 0.0f);
}

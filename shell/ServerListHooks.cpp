#include "shell/ServerListHooks.h"

#include <memory>
#include <new>

#include "common/ProgramContext.h"
#include "common/Localization.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "serverlist/GsGlue.h"
#include "serverlist/GsSearch.h"
#include "serverlist/ReportedMatch.h"
#include "shell/Application.h"
#include "shell/DedicatedWindow.h"
#include "shell/PlayerProfile.h"

namespace {

std::unique_ptr<GsSearch> g_search;
std::unique_ptr<GsGlue> g_glue;
const CReportedMatch* g_glueMatch = nullptr;
std::unique_ptr<CHostParametersMatch> g_hostParameters;

// The match to report this frame, or null.
CReportedMatch* ReportedMatchOfTheFrame() {
    if (CReportedMatch* match = GetReportedMatch())
        return match;
    CHunterEngine* controller = GetHunterEngine();
    if (controller == nullptr || CHunterEngine::HasMatchStarters() || !IsDedicatedWindowOpen() ||
        DedicatedWindowHostsMatch())
        return nullptr;
    if (!g_hostParameters) {
        const CPlayerProfile* profile = GetSelectedProfile();
        if (profile == nullptr)
            return nullptr;
        g_hostParameters.reset(new (std::nothrow) CHostParametersMatch(
            profile->matchParameters, controller->GetVersion(), controller->GetDatabase()));
    }
    return g_hostParameters.get();
}

void DeleteGlue() {
    if (g_glue)
        g_glue->GsReportingShutdown();
    g_glue.reset();
    g_glueMatch = nullptr;
}

}  // namespace

void UpdateServerListReporting() {
    CReportedMatch* match = ReportedMatchOfTheFrame();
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
    g_hostParameters.reset();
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
    // The match controller's own LAN or address search hands its servers over
    // here too once it exists; the menus' join screen lists them.
    if (!g_search)
        return;
    g_search->GsSearchThink();
    ServerRecord record;
    while (g_search && g_search->TakeFoundServer(&record)) {
        if (CLog* log = GetGameLog())
            log->Normal(">>> Found server: \"%s\" at \"%s\", ping = %dms (Listwell result)",
                        record.hostName.c_str(), record.address.c_str(), record.ping);
    }
}

void ShowServerListError(int code) {
    // The menus show "QR_ListwellError.sss" with this text; without them (every
    // dedicated server) the operator reads it in the log.
    if (CLog* log = GetGameLog())
        log->Warning("%s", Localize("[Listwell_Error_%d]", code));
}

#pragma once
// CShellReportedMatch: the running match as the server-list reporting reads it
// (serverlist/ReportedMatch.h), answered from the match controller: published
// while a host or dedicated server's match agent asks for "Publish in Listwell",
// its parameters record, the local peer's player agents with their scores and
// pings, and the skills of their hunters. Start-up keeps it in
// Shell().reportedMatch; the exit sequence deletes it.
#include "serverlist/ReportedMatch.h"

class CShellReportedMatch : public CReportedMatch {
public:
    bool IsPublished() const override;
    bool IsGameStarted() const override;
    const CMatchResource* GetMatchResource() const override;
    std::string GetVersion() const override;
    CDatabase* GetDatabase() const override;
    int GetPlayerCount() const override;
    bool GetPlayer(int n, ReportedPlayer* player) const override;
};

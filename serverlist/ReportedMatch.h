#pragma once
// The seam between the server-list reporting and the running match.
//
// The reporting glue answers the service's questions (host name, map, players,
// scores, ...) from a CReportedMatch and never reaches into the match controller
// itself. The shell answers it from the running match (CShellReportedMatch in
// shell/ShellReportedMatch.h: the run mode, the match agent's parameters record
// (CMatchResource) and the local peer's player agents) and reports that match;
// tests use stand-ins of their own.
#include <string>

#include "match/MatchResource.h"

class CDatabase;
class CHunterEngine;

// One player agent of the match, as the reporting needs it.
struct ReportedPlayer {
    std::string name;
    float score = 0.0f;
    // Whether the player's hunter profile was found; skillSum is the sum of its
    // eight skill values (each 0..1).
    bool hasHunter = false;
    float skillSum = 0.0f;
    int pingMs = 0;  // the player's round-trip time
};

class CReportedMatch {
public:
    virtual ~CReportedMatch() = default;

    // Whether the match is to be published: run mode 1 (host) or 2 (dedicated)
    // with a match agent whose "Publish in Listwell" parameter is set.
    virtual bool IsPublished() const = 0;
    // Whether a game (a level) runs in the match.
    virtual bool IsGameStarted() const = 0;
    // The match agent's parameters record (parameters and elapsed seconds); null
    // without a match agent.
    virtual const CMatchResource* GetMatchResource() const = 0;
    // The program's version text.
    virtual std::string GetVersion() const = 0;
    // The profile database the level name is looked up in; may be null.
    virtual CDatabase* GetDatabase() const = 0;
    // The local peer's player count.
    virtual int GetPlayerCount() const = 0;
    // The n-th agent of kind Player (8) among the local peer's agents, in the
    // peer's map order; false when there is no such agent.
    virtual bool GetPlayer(int n, ReportedPlayer* player) const = 0;
};

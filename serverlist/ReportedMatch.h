#pragma once
// The seam between the server-list reporting and the running match.
//
// The reporting glue answers the service's questions (host name, map, players,
// scores, ...) from a CReportedMatch and never reaches into the match controller
// itself. The match controller provides the real source: once it hosts matches
// it implements this interface over its run mode, its match agent's parameters
// record (CMatchResource) and its local peer's player agents; the shell keeps it
// (shell/ShellReportedMatch.h) and reports that match. Until then the shell
// reports what it has (CHostParametersMatch below, for a dedicated server that
// runs its window without a match), and tests use stand-ins of their own.
#include <memory>
#include <string>

#include "match/MatchParameters.h"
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

// A hosted match known only by its host parameters: no game running, no
// players, no elapsed time. The shell's stand-in for a dedicated server whose
// match controller cannot host a match yet.
class CHostParametersMatch : public CReportedMatch {
public:
    CHostParametersMatch(const ProfileParameterBlock& hostParameters, std::string version,
                         CDatabase* database);

    bool IsPublished() const override;
    bool IsGameStarted() const override { return false; }
    const CMatchResource* GetMatchResource() const override { return &m_resource; }
    std::string GetVersion() const override { return m_version; }
    CDatabase* GetDatabase() const override { return m_database; }
    int GetPlayerCount() const override { return 0; }
    bool GetPlayer(int, ReportedPlayer*) const override { return false; }

private:
    CMatchResource m_resource;
    std::string m_version;
    CDatabase* m_database;
};

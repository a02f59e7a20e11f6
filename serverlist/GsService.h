#pragma once
// The Listwell service as this game knows it: its game name, the service's
// domain and ports, the names of the masters, the numbered keys and the game's
// secret key.
#include <string>

constexpr const char* kGsGameName = "qrwoned";
// The domain of the service's masters.
constexpr const char* kGsServiceDomain = "listwell.example";
constexpr int kGsMasterPort = 27900;      // UDP: heartbeats and challenges
constexpr int kGsListMasterPort = 28910;  // TCP: the server list
constexpr int kGsReportBasePort = 34567;  // first port tried for reporting
constexpr int kGsGamePort = 23457;        // the hosted match's game port
constexpr int kGsListMasterCount = 20;

// "<game>.master.<domain>".
std::string GsMasterHostName(const char* gameName);
// "<game>.ms<hash mod 20>.<domain>" (hash: GsStringHash).
std::string GsListMasterHostName(const char* gameName);

// The service's numbered keys: 1 "hostname" ... 29 "score_t"; 21-27 are per
// player, 28-29 per team.
enum GsKeyId : int {
    kGsKeyHostName = 1,
    kGsKeyGameName = 2,
    kGsKeyGameVersion = 3,
    kGsKeyHostPort = 4,
    kGsKeyMapName = 5,
    kGsKeyGameType = 6,
    kGsKeyGameVariant = 7,
    kGsKeyNumPlayers = 8,
    kGsKeyNumTeams = 9,
    kGsKeyMaxPlayers = 10,
    kGsKeyGameMode = 11,
    kGsKeyTeamPlay = 12,
    kGsKeyFragLimit = 13,
    kGsKeyTeamFragLimit = 14,
    kGsKeyTimeElapsed = 15,
    kGsKeyTimeLimit = 16,
    kGsKeyRoundTime = 17,
    kGsKeyRoundElapsed = 18,
    kGsKeyPassword = 19,
    kGsKeyGroupId = 20,
    kGsKeyPlayer = 21,
    kGsKeyScore = 22,
    kGsKeySkill = 23,
    kGsKeyPing = 24,
    kGsKeyTeam = 25,
    kGsKeyDeaths = 26,
    kGsKeyPid = 27,
    kGsKeyTeamName = 28,
    kGsKeyTeamScore = 29,
    kGsKeyCount = 30,
};
// The name of key id; null for 0 and ids without a name.
const char* GsKeyName(int id);

// The game's secret key: six printable characters, built into `out` (7 bytes,
// terminated) at run time. Callers build it just before they need it, in a
// buffer of their own, and wipe the buffer after.
constexpr int kGsSecretKeyLength = 6;
void GsBuildSecretKey(char out[kGsSecretKeyLength + 1]);
// Overwrites a buffer that held the key (not optimised away).
void GsWipe(char* buffer, int size);

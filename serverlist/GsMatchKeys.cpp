/*
 * Answers the reporting service's key queries for a hosted match. Server keys come from the match
 * resource's parameter block, plus a few fixed or derived values. Player keys come from
 * ReportedPlayer entries fetched by index. GsListMatchKeys tells the service which keys exist for
 * each kind, and GsCountMatchItems tells it how many items each section has.
 */
#include "serverlist/GsMatchKeys.h"

#include "common/Rounding.h"
#include "data/Database.h"
#include "data/Profile.h"
#include "serverlist/GsBuffers.h"
#include "serverlist/GsService.h"
#include "serverlist/ReportedMatch.h"

namespace {

constexpr const char* kGameMode = "openplaying";

// The level profile's name that the match's level name finds, else the level
// name itself.
std::string MapName(const CReportedMatch& match, const std::string& level) {
    CDatabase* database = match.GetDatabase();
    // Without a database or a matching profile, the level name is reported unchanged.
    CProfile* profile = database ? database->FindByName(level.c_str()) : nullptr;
    return profile ? profile->GetName() : level;
}

}  // namespace

std::string GsGameVariant(uint32_t disabledItems) {
    std::string variant;
    for (int i = 0; i < kItemCategoryCount; ++i) {
        // Bits at or above the category count are ignored. Example: mask 5 sets bits 0 and 2,
        // which gives "No " plus category 0's name, then ", ", then "No " plus category 2's name.
        if (!(disabledItems & (1u << i)))
            continue;
        if (!variant.empty())
            variant += ", ";
        variant += "No ";
        variant += kItemCategoryNames[i];
    }
    return variant;
}

void GsWriteServerKey(const CReportedMatch& match, int key, GsOutBuffer* out) {
    const CMatchResource* resource = match.GetMatchResource();
    // With no match resource, nothing is written for any key.
    if (resource == nullptr)
        return;
    const CMatchParameterBlock& p = resource->parameters;
    switch (key) {
        case kGsKeyHostName:
            return out->AddString(p.Text(kParamServerName).c_str());
        case kGsKeyGameVersion:
            return out->AddString(match.GetVersion().c_str());
        case kGsKeyHostPort:
            return out->AddInt(kGsGamePort);
        case kGsKeyMapName:
            return out->AddString(MapName(match, p.Text(kParamLocation)).c_str());
        case kGsKeyGameType: {
            const uint32_t type = p.Value(kParamGameType);
            // Game types 0-2 index the name table; any other value is reported as an empty string.
            return out->AddString(type < 3 ? kGameTypeNames[type] : "");
        }
        case kGsKeyGameVariant:
            return out->AddString(GsGameVariant(p.Value(kParamDisabledItems)).c_str());
        case kGsKeyNumPlayers:
            return out->AddInt(match.GetPlayerCount());
        case kGsKeyMaxPlayers:
            return out->AddInt(p.Value(kParamMaxPlayers));
        case kGsKeyGameMode:
            return out->AddString(kGameMode);
        case kGsKeyTimeElapsed:
            return out->AddInt(FloatToInt(resource->ElapsedSeconds));
        case kGsKeyTimeLimit:
            return out->AddInt(p.Value(kParamTimeLimit));
        case kGsKeyPassword:
            // Only whether a password is set is reported, as 1 or 0, never its text.
            return out->AddInt(p.Text(kParamPassword).empty() ? 0 : 1);
        default:
            return out->AddString("");
    }
}

void GsWritePlayerKey(const CReportedMatch& match, int key, int index, GsOutBuffer* out) {
    ReportedPlayer player;
    if (!match.GetPlayer(index, &player))
        return out->AddString("");
    switch (key) {
        case kGsKeyPlayer:
            return out->AddString(player.name.c_str());
        case kGsKeyScore:
            // A score of zero or below is reported as 0. Skill is 100 times skillSum when
            // hasHunter is set, else 0; skillSum 0.5 gives 50.
            return out->AddInt(player.score > 0.0f ? FloatToInt(player.score) : 0);
        case kGsKeySkill:
            return out->AddInt(player.hasHunter ? FloatToInt(100.0f * player.skillSum) : 0);
        case kGsKeyPing:
            return out->AddInt(player.pingMs);
        default:
            return out->AddString("");
    }
}

void GsListMatchKeys(int kind, GsKeyBuffer* keys) {
    static const int kServerKeys[] = {
        kGsKeyHostName, kGsKeyGameVersion, kGsKeyHostPort,    kGsKeyMapName,
        kGsKeyGameType, kGsKeyGameVariant, kGsKeyNumPlayers,  kGsKeyMaxPlayers,
        kGsKeyGameMode, kGsKeyTimeLimit,   kGsKeyTimeElapsed, kGsKeyPassword,
    };
    static const int kPlayerKeys[] = {kGsKeyPlayer, kGsKeyScore, kGsKeySkill, kGsKeyPing};
    // Kinds other than 0 and 1, team kind 2 included, add no keys.
    if (kind == 0)
        for (int k : kServerKeys) keys->Add(k);
    else if (kind == 1)
        for (int k : kPlayerKeys) keys->Add(k);
}

int GsCountMatchItems(const CReportedMatch& match, int kind) {
    // Only the player section has items; server and team counts are 0.
    return kind == 1 ? match.GetPlayerCount() : 0;
}

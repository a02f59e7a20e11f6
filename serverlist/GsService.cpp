#include "serverlist/GsService.h"

#include <cstdint>

#include "serverlist/GsStrings.h"

namespace {

const char* const kKeyNames[kGsKeyCount] = {
    "",           "hostname",  "gamename",      "gamever",
    "hostport",   "mapname",   "gametype",      "gamevariant",
    "numplayers", "numteams",  "maxplayers",    "gamemode",
    "teamplay",   "fraglimit", "teamfraglimit", "timeelapsed",
    "timelimit",  "roundtime", "roundelapsed",  "password",
    "groupid",    "player_",   "score_",        "skill_",
    "ping_",      "team_",     "deaths_",       "pid_",
    "team_t",     "score_t",
};

// The key, masked: byte i is the key's byte XOR (the seed + 29 i). The seed is
// read at run time, so the compiler cannot fold the key back into plain bytes.
constexpr uint8_t kMaskedKey[kGsSecretKeyLength] = {0x7c, 0x21, 0x55, 0xf2, 0xf3, 0xc9};
volatile uint8_t g_maskSeed = 0x2D;

}  // namespace

std::string GsMasterHostName(const char* gameName) {
    return std::string(gameName ? gameName : "") + ".master." + kGsServiceDomain;
}

std::string GsListMasterHostName(const char* gameName) {
    const std::string name = gameName ? gameName : "";
    return name + ".ms" + std::to_string(GsStringHashMod(name.c_str(), kGsListMasterCount)) + "." +
           kGsServiceDomain;
}

const char* GsKeyName(int id) {
    if (id <= 0 || id >= kGsKeyCount)
        return nullptr;
    return kKeyNames[id];
}

void GsBuildSecretKey(char out[kGsSecretKeyLength + 1]) {
    const uint8_t seed = g_maskSeed;
    for (int i = 0; i < kGsSecretKeyLength; ++i)
        out[i] = static_cast<char>(kMaskedKey[i] ^ static_cast<uint8_t>(seed + 29 * i));
    out[kGsSecretKeyLength] = '\0';
}

void GsWipe(char* buffer, int size) {
    volatile char* p = buffer;
    for (int i = 0; i < size; ++i) p[i] = 0;
}

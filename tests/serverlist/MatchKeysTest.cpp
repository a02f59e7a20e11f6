// What a hosted match answers to the service's keys, read from a stand-in of the
// match controller's answers.
#include <gtest/gtest.h>

#include <string>

#include "serverlist/GsBuffers.h"
#include "serverlist/GsMatchKeys.h"
#include "serverlist/GsService.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

// Writes one server key of the match into a fresh buffer and reads back its bytes up to the first
// NUL; "<nothing>" stands for a buffer with nothing used, which keeps a key written as an empty
// value apart from a key not written at all.
std::string Server(const CReportedMatch& match, int key) {
    GsOutBuffer out;
    GsWriteServerKey(match, key, &out);
    return out.Used() ? std::string(reinterpret_cast<const char*>(out.Data())) : "<nothing>";
}

// Same as Server for a player key, with index choosing the player.
std::string Player(const CReportedMatch& match, int key, int index) {
    GsOutBuffer out;
    GsWritePlayerKey(match, key, index, &out);
    return out.Used() ? std::string(reinterpret_cast<const char*>(out.Data())) : "<nothing>";
}

TEST(MatchKeys, ServerKeysComeFromTheMatchParameters) {
    sl_test::StandInMatch match;
    match.version = "1.0";
    match.resource.parameters.SetText(kParamPassword, "secret");
    match.resource.parameters.SetValue(kParamGameType, 2);
    match.resource.parameters.SetValue(kParamDisabledItems, (1u << 5) | (1u << 12));
    match.resource.ElapsedSeconds = 61.5f;  // halves round to even
    // Three players make numplayers "3"; game type value 2 reads "First_Trophy", and disabled bits
    // 5 and 12 read "No GPS, No Food".
    match.players.resize(3);
    struct Case {
        int key;
        const char* value;
    };
    // Keys 0 and 200, gamename and numteams are written but empty, unlike the "<nothing>" cases
    // below.
    const Case cases[] = {
        {kGsKeyHostName, "Deer Camp"},
        {kGsKeyGameVersion, "1.0"},
        {kGsKeyHostPort, "23457"},
        {kGsKeyMapName, "Kansas"},
        {kGsKeyGameType, "First_Trophy"},
        {kGsKeyGameVariant, "No GPS, No Food"},
        {kGsKeyNumPlayers, "3"},
        {kGsKeyMaxPlayers, "12"},
        {kGsKeyGameMode, "openplaying"},
        {kGsKeyTimeElapsed, "62"},
        {kGsKeyTimeLimit, "30"},
        {kGsKeyPassword, "1"},
        {kGsKeyGameName, ""},
        {kGsKeyNumTeams, ""},
        {0, ""},
        {200, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Server(match, c.key), c.value) << "key " << c.key;
    // An empty password reads "0", and game type 3 has no name, so it is written empty.
    match.resource.parameters.SetText(kParamPassword, "");
    match.resource.parameters.SetValue(kParamGameType, 3);
    EXPECT_EQ(Server(match, kGsKeyPassword), "0");
    EXPECT_EQ(Server(match, kGsKeyGameType), "");
    // Without a match agent nothing is written.
    match.hasMatchAgent = false;
    EXPECT_EQ(Server(match, kGsKeyHostName), "<nothing>");
    EXPECT_EQ(Server(match, kGsKeyTimeElapsed), "<nothing>");
}

TEST(MatchKeys, TheGameVariantNamesTheDisabledCategories) {
    // Bit 0 names the first category, and each set bit adds "No <category>" in bit order, joined
    // by ", "; 0 gives an empty string. 0xFFFF sets 16 bits but only 13 categories are named.
    EXPECT_EQ(GsGameVariant(0), "");
    EXPECT_EQ(GsGameVariant((1u << 5) | (1u << 12)), "No GPS, No Food");
    EXPECT_EQ(GsGameVariant(1u), "No Rifles");
    EXPECT_EQ(GsGameVariant(0xFFFFu),
              "No Rifles, No Shotguns, No Bows, No Revolvers, No Scopes, No GPS, No "
              "Concealment, No Horse, No ATV, No Scents, No Calls, No Electronic_calls, No Food");
}

TEST(MatchKeys, PlayerKeysOfEachPlayerAgent) {
    sl_test::StandInMatch match;
    // The fields are name, score, a flag, skill and ping: Ann's 12.5 reads "12" and her skill
    // 1.234 reads "123"; Bob's score -3.0 reads "0", and with his flag false his skill reads "0"
    // as well.
    match.players.push_back({"Ann", 12.5f, true, 1.234f, 48});
    match.players.push_back({"Bob", -3.0f, false, 5.0f, 120});
    struct Case {
        int key;
        int index;
        const char* value;
    };
    const Case cases[] = {
        {kGsKeyPlayer, 0, "Ann"},
        {kGsKeyScore, 0, "12"},
        {kGsKeySkill, 0, "123"},
        {kGsKeyPing, 0, "48"},
        {kGsKeyPlayer, 1, "Bob"},
        {kGsKeyScore, 1, "0"},
        {kGsKeySkill, 1, "0"},
        {kGsKeyPing, 1, "120"},
        {kGsKeyTeam, 0, ""},
        // A player beyond the player agents answers empty values for every key.
        {kGsKeyPlayer, 2, ""},
        {kGsKeyScore, 2, ""},
        {kGsKeyPing, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Player(match, c.key, c.index), c.value) << c.key << "/" << c.index;
    // Type 1 counts the two players; types 0 and 2 count nothing.
    EXPECT_EQ(GsCountMatchItems(match, 1), 2);
    EXPECT_EQ(GsCountMatchItems(match, 0), 0);
    EXPECT_EQ(GsCountMatchItems(match, 2), 0);
}

TEST(MatchKeys, KeyListsInTheirOrder) {
    GsKeyBuffer server, player, team;
    GsListMatchKeys(0, &server);
    GsListMatchKeys(1, &player);
    GsListMatchKeys(2, &team);
    // The ids are compared as chars in the listed order, so 16 coming before 15 is part of what is
    // pinned.
    EXPECT_EQ(std::string(server.Ids(), server.Ids() + server.Count()),
              std::string({1, 3, 4, 5, 6, 7, 8, 10, 11, 16, 15, 19}));
    EXPECT_EQ(std::string(player.Ids(), player.Ids() + player.Count()),
              std::string({21, 22, 23, 24}));
    EXPECT_EQ(team.Count(), 0);
}

}  // namespace

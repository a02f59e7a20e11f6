/*
 * Checks how match parameters are parsed from text and moved between blocks. ParseParameterValue
 * turns one option text into a value or a stored text, according to the parameter's kind and its
 * bounds. A block's ParseOptions applies a whole line of -Name:value options and logs each refused
 * option through the published services. Each block kind writes a version byte, an entry count and
 * then its entries, and a reader refuses another kind's version. The copy helpers fill the
 * match-order block from profile and rule blocks by parameter id.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "match/MatchParameters.h"
#include "support/LogLines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Publishes a services block with an in-memory log for the test's duration.
class LogCapture {
public:
    // The log pointer must stay published while code under test may log, so it is set here and
    // cleared in the destructor; because the services block is global, a second capture would
    // replace the first, and either destructor clears it for both.
    LogCapture() {
        m_services.log = &m_log;
        SetEngineServices(&m_services);
    }
    ~LogCapture() { SetEngineServices(nullptr); }
    std::vector<std::string> Lines() { return log_lines::Tagged(m_log); }

private:
    CLog m_log;
    CServices m_services;
};

// For text kinds, min and max bound the text's length, as the empty text that is accepted only
// when min is 0 shows; for other kinds they bound the value.
struct ParseCase {
    const char* text;
    int kind;
    uint32_t min, max;
    // The expected return: 1 when the text is understood, 0 when it is refused.
    int accepted;
    uint32_t value;  // expected value after the call (starts at 77)
    const char* storedText;
};

// An integer outside min..max, a negative one, or one too large to hold is still accepted but
// leaves the value at 77. Season and boolean names must match whole, ignoring case, so "Rutting"
// and "yes" are refused. A game type name is found anywhere in the text, so "xxFirst_Trophyyy"
// gives 2 while the bare fragment "points" is refused.
TEST(ParseParameterValue, ByKind) {
    const ParseCase cases[] = {
        {"My Server", kKindText, 1, 47, 1, 77, "My Server"},
        {"", kKindText, 1, 47, 0, 77, ""},
        {"", kKindText, 0, 32, 1, 77, ""},
        {"rut", kKindSeason, 0, 2, 1, 1, ""},
        {"POST-RUT", kKindSeason, 0, 2, 1, 2, ""},
        {"Rutting", kKindSeason, 0, 2, 0, 77, ""},
        {"Expert", kKindGameplayLevel, 0, 1, 0, 77, ""},
        {"normal", kKindGameplayLevel, 0, 1, 1, 1, ""},
        {"xxFirst_Trophyyy", kKindGameType, 0, 2, 1, 2, ""},
        {"most_points", kKindGameType, 0, 2, 1, 1, ""},
        {"points", kKindGameType, 0, 2, 0, 77, ""},
        {"12", kKindInteger, 1, 16, 1, 12, ""},
        {"40", kKindInteger, 1, 16, 1, 77, ""},  // out of range: unchanged, accepted
        {"-3", kKindInteger, 0, 100, 1, 77, ""},
        {"99999999999999", kKindPercent, 0, 100, 1, 77, ""},
        {"abc", kKindInteger, 0, 100, 0, 77, ""},  // not a number
        {"12x", kKindPercent, 0, 100, 0, 77, ""},
        {"TRUE", kKindBoolean, 0, 1, 1, 1, ""},
        {"false", kKindBoolean, 0, 1, 1, 0, ""},
        {"yes", kKindBoolean, 0, 1, 0, 77, ""},
        {"rif, scope", kKindItemMask, 0, 65535, 1, 0x11, ""},
        {"rif,xyz,scope", kKindItemMask, 0, 65535, 0, 0x01, ""},  // bits before the refusal
        {"", kKindItemMask, 0, 65535, 1, 0, ""},                  // nothing disabled
        {"food,,gps", kKindItemMask, 0, 65535, 1, 0x1020, ""},
        {"Electronic", kKindItemMask, 0, 65535, 1, 0x800, ""},
        {"calls", kKindItemMask, 0, 65535, 1, 0x400,
         ""},  // "Calls" comes before "Electronic_calls"
        {"1", 9, 0, 100, 0, 77, ""},
    };
    // Item masks OR together the bits of comma-separated names: rif is 0x01 and scope 0x10, giving
    // 0x11. An empty field is skipped. A shortened name such as "Electronic" still matches. An
    // unknown name refuses the call but keeps the bits already set, so "rif,xyz,scope" leaves
    // 0x01.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        // No case expects 77 as a parsed result, so starting from it makes any write visible.
        uint32_t value = 77;
        std::string text;
        EXPECT_EQ(ParseParameterValue(c.text, c.kind, &value, &text, c.min, c.max), c.accepted);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.storedText);
    }
}

// Location accepts 255 characters, the most a one-byte length holds, and refuses 256; the refused
// call leaves the 255-character text from the accepted call in place.
TEST(ParseParameterValue, LocationLongerThanAPackableTextIsRefused) {
    uint32_t value = 0;
    std::string text;
    const MatchParameterInfo& loc = kMatchParameters[kParamLocation];
    EXPECT_EQ(ParseParameterValue(std::string(255, 'a').c_str(), loc.kind, &value, &text,
                                  loc.minimum, loc.maximum),
              1);
    EXPECT_EQ(ParseParameterValue(std::string(256, 'a').c_str(), loc.kind, &value, &text,
                                  loc.minimum, loc.maximum),
              0);
    EXPECT_EQ(text.size(), 255u);
}

TEST(ParameterBlockOptions, EdgeCasesOfTheHostParameters) {
    LogCapture log;
    ProfileParameterBlock block;
    // An out-of-range Max_Players still counts as parsed: the call returns 1 and logs nothing, but
    // the default 8 stays.
    EXPECT_EQ(block.ParseOptions("-Max_Players:40 -Season:rut -Game_Type:xFirst_Trophy"), 1);
    EXPECT_EQ(block.Value(kParamMaxPlayers), 8u);
    EXPECT_EQ(block.Value(kParamSeason), 1u);
    EXPECT_EQ(block.Value(kParamGameType), 2u);
    EXPECT_TRUE(log.Lines().empty());

    // One bad option makes ParseOptions return 0 and log one error line that quotes the whole
    // option, yet the options after it are still applied.
    EXPECT_EQ(block.ParseOptions("-Difficulty:Expert -Time_Limit:30 -Disabled_Items:rif,scope"), 0);
    EXPECT_EQ(block.Value(kParamDifficulty), 0u);
    EXPECT_EQ(block.Value(kParamTimeLimit), 30u);  // the other options still apply
    EXPECT_EQ(block.Value(kParamDisabledItems), 0x11u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "@E@>>> Parameter \"-Difficulty:Expert\" could not be parsed!!!");

    // 48 characters is one more than the 47 the server name allows in the parse table, so the
    // default name survives.
    const std::string longServer = "-Server_Name:" + std::string(48, 's');
    EXPECT_EQ(block.ParseOptions(longServer.c_str()), 0);
    EXPECT_EQ(block.Text(kParamServerName), "My Server");
    // An empty value is accepted for the password and stores an empty text.
    EXPECT_EQ(block.ParseOptions("-Password:"), 1);
    EXPECT_EQ(block.Text(kParamPassword), "");
}

TEST(ParameterBlockOptions, AbsentOptionsLeaveEntriesAndLocationIsCappedAt255) {
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, "Kansas");
    const std::string longName(300, 'L');
    // Unlike ParseParameterValue, which refuses a 256-character Location, ParseOptions cuts this
    // 300-character one to 255 and accepts it. Season is absent from the options and keeps its
    // default of 1.
    EXPECT_EQ(rules.ParseOptions(("-Weather:20 -Location:" + longName).c_str()), 1);
    EXPECT_EQ(rules.Text(kParamLocation), std::string(255, 'L'));
    EXPECT_EQ(rules.Value(kParamWeather), 20u);
    EXPECT_EQ(rules.Value(kParamSeason), 1u);
    // Options of parameters the hunt rules do not hold are ignored.
    EXPECT_EQ(rules.ParseOptions("-Max_Players:oops"), 1);
    // The capped Location still packs.
    Bytes buf(1024);
    EXPECT_GT(rules.Write(buf.data(), static_cast<int>(buf.size())), 0);
}

TEST(ParameterBlockWire, DefaultHuntRulesBytes) {
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, "K");
    Bytes buf(64);
    // Entries carry no id; their position gives the parameter. Text kinds are a length byte and
    // characters, and others a four-byte little-endian value.
    const int n = rules.Write(buf.data(), static_cast<int>(buf.size()));
    buf.resize(static_cast<size_t>(n));
    // version 5, 9 entries: Location text, then Season 1, View 100, Trees 100,
    // Difficulty 0, Weather 50, Dangerous 1, Multiplier 10, First hour 6.
    const Bytes expected = {5, 9, 1,  'K', 1, 0, 0, 0, 100, 0, 0,  0, 100, 0, 0, 0, 0, 0,
                            0, 0, 50, 0,   0, 0, 1, 0, 0,   0, 10, 0, 0,   0, 6, 0, 0, 0};
    EXPECT_EQ(buf, expected);
}

TEST(ParameterBlockWire, ProfileBlockStartsWithServerName) {
    ProfileParameterBlock block;
    Bytes buf(1024);
    const int n = block.Write(buf.data(), static_cast<int>(buf.size()));
    ASSERT_GT(n, 12);
    const Bytes head(buf.begin(), buf.begin() + 14);
    // Version 8 and 23 entries, then the default server name after its length 9, then an empty
    // message of the day and an empty Location, each one zero length byte.
    EXPECT_EQ(head, (Bytes{8, 23, 9, 'M', 'y', ' ', 'S', 'e', 'r', 'v', 'e', 'r', 0, 0}));
    // Entry 2 (after the empty message of the day) is the empty Location.
}

TEST(ParameterBlockWire, RoundTripAndRefusals) {
    ProfileParameterBlock block;
    block.SetText(kParamServerName, "Deer Camp");
    block.SetText(kParamLocation, "Data\\World\\Levels\\Kansas\\Profile.txt");
    block.SetValue(kParamDisabledItems, 0x1234);
    block.SetValue(kParamMaxPlayers, 12);
    Bytes buf(2048);
    const int n = block.Write(buf.data(), static_cast<int>(buf.size()));
    ASSERT_GT(n, 0);

    ProfileParameterBlock back;
    EXPECT_EQ(back.Read(buf.data(), n), n);
    EXPECT_TRUE(back == block);

    // Another block kind's version byte is refused, in both directions.
    CMatchParameterBlock match;
    // The match-order block has version 6 and the profile block version 8, so each reader rejects
    // the other's bytes.
    EXPECT_EQ(match.Read(buf.data(), n), -1);
    Bytes matchBytes(2048);
    const int m = match.Write(matchBytes.data(), static_cast<int>(matchBytes.size()));
    EXPECT_EQ(matchBytes[0], 6);
    EXPECT_EQ(back.Read(matchBytes.data(), m), -1);

    // A wrong count, or any entry cut short, refuses the block and changes nothing.
    Bytes badCount(buf.begin(), buf.begin() + n);
    // A count byte other than the block's own entry count is refused even though every byte after
    // it is intact.
    badCount[1] = 22;
    EXPECT_EQ(back.Read(badCount.data(), n), -1);
    ProfileParameterBlock untouched;
    // The same object is tried at every cut and must still equal a default block afterwards, so a
    // failed read leaves no entry half-filled.
    for (int cut = 0; cut < n; ++cut) ASSERT_EQ(untouched.Read(buf.data(), cut), -1) << cut;
    EXPECT_TRUE(untouched == ProfileParameterBlock());
}

TEST(ParameterBlockCopies, ProfileAndRuleBlocksFillTheMatchOrder) {
    ProfileParameterBlock profile;
    profile.SetText(kParamServerName, "Camp");
    profile.SetText(kParamLocation, "Kansas");
    profile.SetValue(kParamFirstDayHour, 9);
    profile.SetValue(kParamAllowVoting, 0);
    CMatchParameterBlock match;
    // CopyTo places each profile entry in the match block at the same parameter id.
    profile.CopyTo(match);
    EXPECT_EQ(match.Entry(kParamServerName).text, "Camp");
    EXPECT_EQ(match.Entry(kParamLocation).text, "Kansas");
    EXPECT_EQ(match.Entry(kParamFirstDayHour).value, 9u);
    EXPECT_EQ(match.Entry(kParamAllowVoting).value, 0u);

    HuntRulesBlock hunt;
    hunt.SetValue(kParamWeather, 5);
    // The single-player copy also sets the game type to kGameTypeSolo, and parameters outside the
    // hunt rules, such as the server name, stay as they were.
    CopySinglePlayerRules(hunt, match);
    EXPECT_EQ(match.Entry(kParamWeather).value, 5u);
    EXPECT_EQ(match.Entry(kParamGameType).value, kGameTypeSolo);
    EXPECT_EQ(match.Entry(kParamServerName).text, "Camp");  // outside the rules: kept

    ObservationRulesBlock watch;
    // Setting game type 0 first shows that the observation copy sets solo itself rather than
    // keeping an earlier value.
    match.SetValue(kParamGameType, 0);
    CopyObservationRules(watch, match);
    EXPECT_EQ(match.Entry(kParamGameType).value, kGameTypeSolo);
}

TEST(ParameterBlockDefaults, TextAndValueDefaultsByKind) {
    CMatchParameterBlock match;
    EXPECT_EQ(match.Entry(kParamServerName).text, "My Server");
    // Text entries hold kDefaultTextValue as their value, and value entries hold an empty text.
    EXPECT_EQ(match.Entry(kParamServerName).value, kDefaultTextValue);
    EXPECT_EQ(match.Entry(kParamMaxPlayers).text, "");
    EXPECT_EQ(match.Entry(kParamMaxPlayers).value, 8u);
    EXPECT_EQ(match.Entry(kParamTimeLimit).value, 15u);
    EXPECT_EQ(match.Entry(kParamDedicatedServer).value, 0u);
}

}  // namespace

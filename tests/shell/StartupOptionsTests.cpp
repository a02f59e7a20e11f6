#include <gtest/gtest.h>

#include "shell/StartupOptions.h"

namespace {

TEST(StartupOptions, Table) {
    struct Case {
        const char* line;
        const char* language;
        int preset;
        bool dedicated, host, logDebugs;
    };
    const Case cases[] = {
        {"", "English", PresetNone, false, false, false},
        {"-Cfg:medium", "English", PresetMedium, false, false, false},
        {"-cfg:LOW", "English", PresetLow, false, false, false},
        {"-Cfg:Ultra -Host", "English", PresetUltra, false, true, false},
        {"-Cfg:Extreme", "English", PresetNone, false, false, false},
        {"-Cfg:", "English", PresetNone, false, false, false},
        {"-Language:German", "English", PresetNone, false, false, false},
        {"-Language:portuguese -LogDebugs", "Portuguese", PresetNone, false, false, true},
        {"-Language:ENGLISH", "English", PresetNone, false, false, false},
        {"-Dedicated_Server:TRUE -Cfg:High", "English", PresetHigh, true, false, false},
        {"-dedicated_server:true", "English", PresetNone, true, false, false},
        {"-Dedicated_Server:FALSE", "English", PresetNone, false, false, false},
    };
    for (const Case& c : cases) {
        const StartupOptions o = ParseStartupOptions(c.line);
        EXPECT_EQ(o.language, c.language) << c.line;
        EXPECT_EQ(o.preset, c.preset) << c.line;
        EXPECT_EQ(o.dedicated, c.dedicated) << c.line;
        EXPECT_EQ(o.host, c.host) << c.line;
        EXPECT_EQ(o.logDebugs, c.logDebugs) << c.line;
        EXPECT_EQ(LogOutputMode(o.logDebugs), c.logDebugs ? 31u : 29u);
    }
}

TEST(StartupOptions, NameAndConnectTakeTheRestOfTheirWord) {
    const StartupOptions o = ParseStartupOptions("-Name:Alice -Connect:10.0.0.7:23457 -Host");
    EXPECT_TRUE(o.selectName);
    EXPECT_EQ(o.name, "Alice");
    EXPECT_TRUE(o.connect);
    EXPECT_EQ(o.connectAddress, "10.0.0.7:23457");
    EXPECT_TRUE(o.host);
    const StartupOptions none = ParseStartupOptions(nullptr);
    EXPECT_FALSE(none.selectName);
    EXPECT_FALSE(none.connect);
}

// An option counts only where an option can begin (the start of the line or
// after a blank), and a flag only when it ends its word.
TEST(StartupOptions, OnlyWholeOptionsCount) {
    struct Case {
        const char* line;
        bool host, logDebugs, dedicated;
        const char* name;
    };
    const Case cases[] = {
        {"-Name:GhostHost", false, false, false, "GhostHost"},
        {"-Name:x-Host", false, false, false, "x-Host"},
        {"-HostX -LogDebugsNow", false, false, false, ""},
        {"-Dedicated_Server:TRUEST", false, false, false, ""},
        {"-Name:Al -host\t-logdebugs", true, true, false, "Al"},
        {"-Name:-Host -LogDebugs -Dedicated_Server:TRUE", false, true, true, "-Host"},
    };
    for (const Case& c : cases) {
        const StartupOptions o = ParseStartupOptions(c.line);
        EXPECT_EQ(o.host, c.host) << c.line;
        EXPECT_EQ(o.logDebugs, c.logDebugs) << c.line;
        EXPECT_EQ(o.dedicated, c.dedicated) << c.line;
        EXPECT_EQ(o.name, c.name) << c.line;
    }
}

TEST(StartupOptions, ValuesThatFallBackToADefaultAreWarnedAboutOnce) {
    const StartupOptions o = ParseStartupOptions("-Cfg:Nope -Language:..\\Klingon -Cfg:Low");
    EXPECT_EQ(o.preset, PresetNone);
    EXPECT_EQ(o.language, "English");
    EXPECT_EQ(o.warnings,
              (std::vector<std::string>{
                  "Unknown language \"..\\Klingon\" in option \"-Language:\": the game runs in "
                  "English.",
                  "Unknown preset \"Nope\" in option \"-Cfg:\": the settings file or the machine "
                  "decides."}));
    EXPECT_TRUE(ParseStartupOptions("-Cfg:High -Language:portuguese").warnings.empty());
}

}  // namespace

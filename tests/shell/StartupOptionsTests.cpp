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

}  // namespace

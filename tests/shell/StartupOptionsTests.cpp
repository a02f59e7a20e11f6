/*
 * Checks ParseStartupOptions, which turns a command-line string into a StartupOptions record
 * holding language, preset, flags, values and a list of warnings. Each test runs a table of lines
 * through it and compares fields. Option names match in any case, and an option counts only as a
 * whole word that begins the line or follows a blank. Unknown or out-of-range values fall back to
 * a default with one warning each, and unknown option words are warned about with the nearest
 * known name. LogOutputMode maps the logDebugs flag to a log output mode.
 */
#include <gtest/gtest.h>

#include "shell/StartupOptions.h"

namespace {

// The table shows that preset names match in any case, and that an unknown or empty preset leaves
// PresetNone. "portuguese" is accepted and becomes "Portuguese", while "German" falls back to
// English. Dedicated_Server turns on for TRUE in any case and stays off for FALSE.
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
        // Checked for every case, so the mode depends on the logDebugs flag alone.
        EXPECT_EQ(LogOutputMode(o.logDebugs), c.logDebugs ? 31u : 29u);
    }
}

// "-InputScript:" with no file is given all the same (start-up then refuses it),
// unlike an option that is not there.
TEST(StartupOptions, AnInputScriptGivenWithOrWithoutAFile) {
    // inputScriptGiven tells "-InputScript:" with an empty file apart from no such option.
    // "-InputScripts:x.txt" is a different word, so nothing is given. A value stops at the next
    // blank, so "-InputScript: -TerminalInput:0" gives an empty file.
    const struct {
        const char* line;
        bool given;
        const char* script;
    } cases[] = {
        {"-Host", false, ""},        {"-InputScript:hunt.txt -Host", true, "hunt.txt"},
        {"-InputScript:", true, ""}, {"-InputScript: -TerminalInput:0", true, ""},
        {"-inputscript:", true, ""}, {"-InputScripts:x.txt", false, ""},
    };
    for (const auto& c : cases) {
        const StartupOptions o = ParseStartupOptions(c.line);
        EXPECT_EQ(o.inputScriptGiven, c.given) << c.line;
        EXPECT_EQ(o.inputScript, c.script) << c.line;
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
    // "Host" inside "GhostHost" or after "x" does not count, because it does not begin after a
    // blank. "-HostX" and "TRUEST" do not end their word. A tab counts as a blank. In the last row
    // "-Host" is the name's value, so host stays off.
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
    // Only the first -Cfg: counts: the later -Cfg:Low does not replace the unknown Nope, so the
    // preset stays PresetNone. The language warning comes before the preset one, although the line
    // names the preset first.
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

// "-Seed:" takes a decimal 0..2147483647 and "-FrameStep:" seconds above 0 up to
// the longest frame (0.1); anything else is warned about and left out.
TEST(StartupOptions, SeedAndFrameStepOfARepeatableRun) {
    struct Case {
        const char* line;
        bool seeded;
        int32_t seed;
        double frameStep;
        size_t warnings;
    };
    // Seeds are taken up to 2147483647, and 2147483648 is one warning. Signs, trailing letters and
    // empty values are refused. A frame step must be above 0 and at most 0.1, and nan, inf and a
    // unit suffix are refused.
    const Case cases[] = {
        {"", false, 0, 0.0, 0},
        {"-Seed:1234 -FrameStep:0.02", true, 1234, 0.02, 0},
        {"-seed:0 -framestep:0.1", true, 0, 0.1, 0},
        {"-Seed:2147483647", true, 2147483647, 0.0, 0},
        {"-Seed:2147483648", false, 0, 0.0, 1},
        {"-Seed:99999999999", false, 0, 0.0, 1},
        {"-Seed:-5", false, 0, 0.0, 1},
        {"-Seed:12x", false, 0, 0.0, 1},
        {"-Seed:", false, 0, 0.0, 1},
        {"-FrameStep:0", false, 0, 0.0, 1},
        {"-FrameStep:-0.02", false, 0, 0.0, 1},
        {"-FrameStep:0.2", false, 0, 0.0, 1},
        {"-FrameStep:nan", false, 0, 0.0, 1},
        {"-FrameStep:inf", false, 0, 0.0, 1},
        {"-FrameStep:0.02s", false, 0, 0.0, 1},
        {"-FrameStep:", false, 0, 0.0, 1},
        // Misspelt names are no options: each is warned about (below).
        {"-Seeds:7 -FrameSteps:0.02", false, 0, 0.0, 2},
    };
    for (const Case& c : cases) {
        const StartupOptions o = ParseStartupOptions(c.line);
        EXPECT_EQ(o.seeded, c.seeded) << c.line;
        EXPECT_EQ(o.seed, c.seed) << c.line;
        EXPECT_DOUBLE_EQ(o.frameStep, c.frameStep) << c.line;
        EXPECT_EQ(o.warnings.size(), c.warnings) << c.line;
    }
    // Each warning quotes the bad value and names the fallback the run uses instead.
    EXPECT_EQ(ParseStartupOptions("-Seed:x1 -FrameStep:1").warnings,
              (std::vector<std::string>{
                  "Unknown seed \"x1\" in option \"-Seed:\": the clock seeds the random numbers.",
                  "Unknown frame step \"1\" in option \"-FrameStep:\": the frames follow the "
                  "clock."}));
}

// A word beginning with '-' that is no option of the program nor of a match is
// warned about by name with the known option nearest to it, and the rest of the
// line still counts.
TEST(StartupOptions, UnknownOptionsAreWarnedWithTheNearestKnownOne) {
    struct Case {
        const char* line;
        const char* warning;  // the one warning, or null for none
    };
    // The suggested option includes the fixed part of its word: "-Dedicated_Sever:TRUE" gets
    // "-Dedicated_Server:TRUE", while "-Host:1" gets the bare flag "-Host". Words not starting
    // with '-', and a lone '-', give no warning.
    const Case cases[] = {
        {"-Sead:5", "-Sead:5 is not an option; the nearest known option is -Seed: (the run "
                    "goes on without it)."},
        {"-rendr", "-rendr is not an option; the nearest known option is -Render (the run goes "
                   "on without it)."},
        {"-Host:1", "-Host:1 is not an option; the nearest known option is -Host (the run goes "
                    "on without it)."},
        {"-Server_Nam:Camp", "-Server_Nam:Camp is not an option; the nearest known option is "
                             "-Server_Name: (the run goes on without it)."},
        {"-Dedicated_Sever:TRUE", "-Dedicated_Sever:TRUE is not an option; the nearest known "
                                  "option is -Dedicated_Server:TRUE (the run goes on without it)."},
        // Every option of the program and every match parameter is known, in any case.
        {"-Render -Headless -Windowed -LOGDEBUGS -host -Name:A -Connect:h:1 -Cfg:Low "
         "-InputScript:s.txt -TerminalInput:0 -NetworkPort:2000 -Seed:1 -FrameStep:0.02 "
         "-Language:English",
         nullptr},
        {"-Dedicated_Server:TRUE -Server_Name:Camp -Max_Players:6 -Password:x "
         "-Publish_in_Listwell:false -Time_Limit:30 -Season:Rut -Dedicated_Server:false",
         nullptr},
        // Words that are not options (a value's blank-separated rest) are left alone.
        {"Camp 5 -", nullptr},
    };
    for (const Case& c : cases) {
        const StartupOptions o = ParseStartupOptions(c.line);
        // The first warning is streamed only when the check fails, and then at least one warning
        // exists.
        if (c.warning == nullptr)
            EXPECT_TRUE(o.warnings.empty()) << c.line << ": " << o.warnings.front();
        else
            EXPECT_EQ(o.warnings, std::vector<std::string>{c.warning}) << c.line;
    }
    // The known options still take effect beside an unknown one.
    const StartupOptions o = ParseStartupOptions("-Sead:5 -Seed:7 -Hots -Host");
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 7);
    EXPECT_TRUE(o.host);
    ASSERT_EQ(o.warnings.size(), 2u);
    EXPECT_EQ(o.warnings[1],
              "-Hots is not an option; the nearest known option is -Host (the run goes on "
              "without it).");
}

}  // namespace

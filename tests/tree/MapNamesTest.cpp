// HACKING.md is the map of the tree: every file, folder, class and code name it
// gives in backticks is one the tree holds, so a renamed or removed file leaves
// no stale pointer behind. Run alone to list what is stale:
//     build/rel/tests/tree_tests --gtest_filter='MapNames.*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempBase.h"
#include "tests/tree/MapNames.h"

using map_names::FindMissingNames;

namespace {

std::string JoinMapLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace

TEST(MapNames, HackingNamesOnlyWhatTheTreeHolds) {
    const std::string root = QR_SOURCE_DIR;
    const std::vector<std::string> missing = FindMissingNames(root, root + "/HACKING.md");
    EXPECT_TRUE(missing.empty()) << "HACKING.md names what the tree does not hold:\n"
                                 << JoinMapLines(missing);
}

// A small tree and a map of it, one named thing a line: each line is reported
// exactly when the tree lacks what it names.
TEST(MapNames, WhatTheTreeLacksIsReportedByLine) {
    struct Case {
        const char* line;
        bool reported;
    };
    const Case cases[] = {
        {"The header `game/Thing.h` and its tail `Thing.h`.", false},
        {"The folder `game/` and `tools/`, and `./game/Thing.h`.", false},
        {"A folder and a file by their tails: `game/` of `tests/game/ThingTest.cpp`, "
         "`game/ThingTest.cpp`.",
         false},
        {"A file that went: `game/Gone.h`.", true},
        {"A folder that went: `extra/`.", true},
        {"A tail that no file ends in: `me/Thing.h`.", true},
        {"A class defined with bases: `CThing`, its call `CThing::DoIt`.", false},
        {"A class defined final, in a longer span: `CFinalThing* x`.", false},
        {"A struct and an alias: `CRecordRow`, `CThingList`.", false},
        {"A class only declared ahead: `CForward`.", true},
        {"A class nowhere: `CGone`.", true},
        {"A member that went: `CThing::Vanished`.", true},
        {"A function and a constant: `DoIt()`, `kThingCount`, `~CThing`.", false},
        {"A constant nowhere: `kGoneCount`.", true},
        {"A word of a script: `main`.", false},
        {"Build output and patterns: `build/rel/tests/x_tests`, `tests/<folder>/`, `*.cpp`.",
         false},
        {"Options and expressions: `-Render`, `-DQR_GONE=ON`, `thing.DoIt().Gone()`.", false},
        {"An acronym is a word, no class: `CRC32`; an extension alone: `.cpp`.", false},
        {"Files by their names: the test `ThingTest`, the script `make_things`.", false},
    };
    TempBase base;
    base.WriteFile("game/Thing.h",
                   "class CForward;\n"
                   "class CThing : public CBase {\n  void DoIt();\n};\n"
                   "class CFinalThing final {};\n"
                   "struct CRecordRow {};\n"
                   "using CThingList = std::vector<CThing>;\n"
                   "constexpr int kThingCount = 2;\n"
                   "uint32_t CRC32(const char* bytes);\n");
    base.WriteFile("tools/make_things.py", "def main():\n    pass\n");
    base.WriteFile("tests/game/ThingTest.cpp", "TEST(Thing, Works) {}\n");
    std::string map = "# A map\n\n";
    std::vector<int> reportedLines;
    int line = 2;
    for (const Case& c : cases) {
        map += std::string(c.line) + "\n";
        ++line;
        if (c.reported)
            reportedLines.push_back(line);
    }
    // Code blocks show code: nothing in them is checked.
    map += "\n```cpp\n`game/Gone.h` CGone\n```\n\n    cmake `extra/` `CGone`\n";
    base.WriteFile("MAP.md", map);

    const std::vector<std::string> missing = FindMissingNames(base.Path(), base.HostPath("MAP.md"));
    std::vector<int> seen;
    for (const std::string& m : missing) seen.push_back(std::stoi(m.substr(m.find(':') + 1)));
    EXPECT_EQ(seen, reportedLines) << JoinMapLines(missing);
}

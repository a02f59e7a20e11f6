/*
 * Tests the include-layer checks of tests/tree/IncludeLayers.h, both on the project's own tree and
 * table (cmake/Layers.txt, under QR_SOURCE_DIR) and on small trees written into a temporary base
 * folder. The tree cases write one quoted include per case, run FindViolations, and compare which
 * "file:line" reports appear with what each case expects. ReadTable must succeed first, since the
 * table decides which folders are scanned and what each may reach. The spelling tests run
 * FindTestIncludeSpellings the same two ways.
 */
#include "tests/tree/IncludeLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/TempBase.h"

using include_layers::FindTestIncludeSpellings;
using include_layers::FindViolations;
using include_layers::ReadTable;
using include_layers::Table;

namespace {

// One report per line, used both as the failure message and as a single string to search; an empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace

TEST(IncludeLayers, TheTreeKeepsItsLayers) {
    Table table;
    std::string error;
    ASSERT_TRUE(ReadTable(std::string(QR_SOURCE_DIR) + "/cmake/Layers.txt", &table, &error))
        << error;
    // FindViolations skips folders the table lacks, so an empty or wrong table would scan nothing
    // and pass; these lines must exist.
    ASSERT_TRUE(table.count("shell") && table.count("engine") && table.count("match"));
    const std::vector<std::string> violations = FindViolations(QR_SOURCE_DIR, table);
    EXPECT_TRUE(violations.empty()) << Join(violations);
}

// The simulation is layered over the agents, lowest first: world, animals, match,
// items. Under the tree's own table each include of a case is reported when it
// reaches a folder above its own and passes when it reaches its own or a lower
// one: a source of each folder holds the includes of its cases, one a line.
TEST(IncludeLayers, TheSimulationLayersReachOnlyDownward) {
    Table table;
    std::string error;
    ASSERT_TRUE(ReadTable(std::string(QR_SOURCE_DIR) + "/cmake/Layers.txt", &table, &error))
        << error;
    struct Case {
        const char* folder;
        const char* header;
        bool reported;
    };
    const Case cases[] = {
        {"agents", "agents/Agent.h", false},       {"agents", "data/Database.h", false},
        {"agents", "match/HunterEngine.h", true},  {"agents", "world/LevelAgent.h", true},
        {"agents", "animals/AnimalAgent.h", true}, {"agents", "items/Item.h", true},
        {"world", "agents/Agent.h", false},        {"world", "world/LevelAgentHost.h", false},
        {"world", "animals/AnimalAgent.h", true},  {"world", "match/AgentFactory.h", true},
        {"world", "match/MatchResource.h", true},  {"world", "items/Item.h", true},
        {"animals", "agents/Agent.h", false},      {"animals", "world/LevelAgentHost.h", false},
        {"animals", "match/HunterEngine.h", true}, {"animals", "items/Item.h", true},
        {"match", "agents/Agent.h", false},        {"match", "world/LevelAgent.h", false},
        {"match", "animals/AnimalAgent.h", false}, {"match", "items/ItemFactory.h", true},
        {"items", "agents/Agent.h", false},        {"items", "world/LevelAgent.h", false},
        {"items", "animals/AnimalAgent.h", false}, {"items", "match/HunterEngine.h", false},
    };
    // Cases of one folder share one file, so the map gathers each file's text before anything is
    // written; expected holds the "file:line" of every case that must be reported.
    std::map<std::string, std::string> sources;
    std::set<std::string> expected;
    for (const Case& c : cases) {
        const std::string file = std::string(c.folder) + "/Includes.cpp";
        std::string& text = sources[file];
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        text += std::string("#include \"") + c.header + "\"\n";
        if (c.reported)
            expected.insert(file + ":" + std::to_string(line));
    }
    TempBase base;
    // Each file sits under a folder named by the real table, so FindViolations scans it as that
    // folder's.
    for (const auto& [file, text] : sources) base.WriteFile(file, text);
    std::set<std::string> reported;
    // Each report is "file:line: text"; cutting at the first ": " leaves "agents/Includes.cpp:3",
    // the form of the expected set.
    for (const std::string& v : FindViolations(base.HostPath(""), table))
        reported.insert(v.substr(0, v.find(": ")));
    EXPECT_EQ(reported, expected);
}

// The engine's groups are layers of their own: the core at the ground, the
// world and gfx on it, the renderer on those three, the network on the core
// alone, and the engine's top (the handle, the interface object) above them
// all. Under the tree's own table each include below is reported when it
// breaks its group's line, and not when the line allows it.
TEST(IncludeLayers, TheEngineGroupsIncludeOnlyDownward) {
    struct Case {
        const char* folder;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/core", "engine/Zelvo.h", false},
        {"engine/core", "engine/EngineInterface.h", false},
        {"engine/core", "engine/world/Level.h", false},
        {"engine/core", "engine/gfx/Grfx.h", false},
        {"engine/core", "engine/render/SceneRenderer.h", false},
        {"engine/core", "engine/net/Server.h", false},
        {"engine/core/detail", "engine/gfx/detail/Image.h", false},
        {"engine/world", "engine/gfx/Grfx.h", false},
        {"engine/world", "engine/render/SceneRenderer.h", false},
        {"engine/world", "engine/net/Server.h", false},
        {"engine/world", "engine/Zelvo.h", false},
        {"engine/gfx", "engine/world/Level.h", false},
        {"engine/gfx", "engine/render/SceneRenderer.h", false},
        {"engine/gfx/detail", "engine/render/detail/Shaders.h", false},
        {"engine/gfx", "engine/net/Client.h", false},
        {"engine/gfx", "engine/ScenePresenter.h", false},
        {"engine/render", "engine/net/Server.h", false},
        {"engine/render", "engine/Zelvo.h", false},
        {"engine/net", "engine/world/Level.h", false},
        {"engine/net", "engine/gfx/Grfx.h", false},
        {"engine/net", "engine/render/SceneRenderer.h", false},
        {"engine/net", "engine/EngineInterface.h", false},
        {"engine/core", "engine/core/Log.h", true},
        {"engine/world", "engine/core/EngineContext.h", true},
        {"engine/gfx", "engine/core/EngineContext.h", true},
        {"engine/render", "engine/world/Level.h", true},
        {"engine/render/detail", "engine/gfx/detail/GlProgram.h", true},
        {"engine/net", "engine/core/Log.h", true},
        {"engine", "engine/render/SceneRenderer.h", true},
        {"engine", "engine/net/NetworkServices.h", true},
        {"platform", "engine/gfx/Grfx.h", true},
        {"shell", "engine/Zelvo.h", true},
    };
    Table table;
    std::string error;
    ASSERT_TRUE(ReadTable(std::string(QR_SOURCE_DIR) + "/cmake/Layers.txt", &table, &error))
        << error;
    TempBase base;
    // Each case gets its own file, Case<i>.cpp, so a report names exactly one case; a detail
    // folder's file is judged by the nearest folder of the table that holds it.
    for (size_t i = 0; i < std::size(cases); ++i)
        base.WriteFile(std::string(cases[i].folder) + "/Case" + std::to_string(i) + ".cpp",
                       std::string("#include \"") + cases[i].include + "\"\n");
    const std::string all = Join(FindViolations(base.HostPath(""), table));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The trailing colon ties the name to the report's "file:line" form.
        const std::string file =
            std::string(cases[i].folder) + "/Case" + std::to_string(i) + ".cpp:";
        // A case is allowed exactly when its file appears nowhere in the joined reports.
        EXPECT_EQ(all.find(file) == std::string::npos, cases[i].allowed)
            << file << " " << cases[i].include << "\n"
            << all;
    }
}

// A small tree with one include of each kind shows what the check reports.
TEST(IncludeLayers, ReportsAnIncludeItsLayerMayNotReach) {
    // common reaches only engine, match and agents share one line, and shell reaches all four;
    // nothing names tests.
    TempBase base;
    base.WriteFile("Layers.txt",
                   "# comment\n"
                   "engine :\n"
                   "common : engine\n"
                   "match agents : engine common\n"
                   "shell : engine common match agents\n");
    // Fine: an engine source may include the engine's internals.
    base.WriteFile("engine/core/Log.cpp", "#include \"engine/core/detail/Buffer.h\"\n");
    // Fine: a header under /detail/ is an internal and may include other internals.
    base.WriteFile("engine/core/detail/Buffer.h", "#include \"engine/gfx/detail/Wave.h\"\n");
    // Reported: a public engine header may not include internals.
    base.WriteFile("engine/core/Log.h", "#include \"engine/core/detail/Buffer.h\"\n");
    base.WriteFile("common/Packing.cpp", "#include \"engine/core/Log.h\"\n#include <vector>\n");
    base.WriteFile("match/Peer.cpp", "#include \"agents/Agent.h\"\n#include \"common/Packing.h\"\n");
    // Fine: match and agents are one layer, so each may include the other.
    base.WriteFile("agents/Agent.cpp", "#include \"match/Peer.h\"\n");
    base.WriteFile("common/Bad.cpp",
                   "#include \"common/Packing.h\"\n#include \"match/Peer.h\"  // upward\n");
    // Blanks around the '#' still make an include line, so this internal, included outside engine,
    // is reported.
    base.WriteFile("shell/Bad.cpp", " #  include \"engine/core/detail/Buffer.h\"\n");
    // No folder of the table holds tests/, so the target is "tests", which shell's line does not
    // reach: reported.
    base.WriteFile("shell/Main.cpp", "#include \"tests/support/TempBase.h\"\n");

    Table table;
    std::string error;
    ASSERT_TRUE(ReadTable(base.HostPath("Layers.txt"), &table, &error)) << error;
    const std::vector<std::string> violations = FindViolations(base.HostPath(""), table);
    ASSERT_EQ(violations.size(), 4u) << Join(violations);
    const std::string all = Join(violations);
    EXPECT_NE(all.find("engine/core/Log.h:1:"), std::string::npos) << all;
    EXPECT_NE(all.find("common/Bad.cpp:2: #include \"match/Peer.h\""), std::string::npos) << all;
    EXPECT_NE(all.find("shell/Bad.cpp:1:"), std::string::npos) << all;
    EXPECT_NE(all.find("shell/Main.cpp:1:"), std::string::npos) << all;
}

TEST(IncludeLayers, RefusesAMalformedTable) {
    TempBase base;
    Table table;
    std::string error;
    // A line without a colon is refused.
    base.WriteFile("NoColon.txt", "engine\n");
    EXPECT_FALSE(ReadTable(base.HostPath("NoColon.txt"), &table, &error));
    // A lower folder must be defined by an earlier line; the error names it.
    base.WriteFile("Unknown.txt", "common : engine\n");
    EXPECT_FALSE(ReadTable(base.HostPath("Unknown.txt"), &table, &error));
    EXPECT_NE(error.find("engine"), std::string::npos);
}

TEST(TestIncludes, TheTestsSpellEachHeaderOneWay) {
    const std::vector<std::string> wrong = FindTestIncludeSpellings(QR_SOURCE_DIR);
    EXPECT_TRUE(wrong.empty()) << Join(wrong);
}

TEST(TestIncludes, ReportsEveryOtherSpelling) {
    TempBase base;
    base.WriteFile("engine/core/Log.h", "");
    base.WriteFile("tests/support/TempBase.h", "");
    // Fine: a header outside tests/ spelled from the project root, and it exists.
    base.WriteFile("tests/engine/WorldFixture.h", "#include \"engine/core/Log.h\"\n");
    base.WriteFile("tests/engine/WorldTest.cpp",
                   "#include \"tests/engine/WorldFixture.h\"\n"  // fine
                   "#include \"support/TempBase.h\"\n"           // fine
                   "#include <vector>\n"
                   "#include \"WorldFixture.h\"\n"            // relative to the folder
                   "#include \"tests/support/TempBase.h\"\n"  // the helpers' other spelling
                   "#include \"engine/core/Missing.h\"\n"     // no such header
                   "#include \"support/Log.h\"\n");           // not a helper
    const std::vector<std::string> wrong = FindTestIncludeSpellings(base.HostPath(""));
    EXPECT_EQ(wrong, (std::vector<std::string>{
                         "tests/engine/WorldTest.cpp:4: #include \"WorldFixture.h\"",
                         "tests/engine/WorldTest.cpp:5: #include \"tests/support/TempBase.h\"",
                         "tests/engine/WorldTest.cpp:6: #include \"engine/core/Missing.h\"",
                         "tests/engine/WorldTest.cpp:7: #include \"support/Log.h\"",
                     }));
}

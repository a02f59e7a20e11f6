#pragma once
// Shared set-up of the world tests: a temporary base folder with a copy of the
// checked-in sample assets (written by tools/make_sample_assets.py), a memory log
// and the engine's disk rooted at "Game".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Disk.h"
#include "engine/world/Level.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "support/TempBase.h"

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : disk("Game"), log(""), world(disk, log) {}

    // Copies Game/Data of the source tree below the temporary base.
    void CopySampleData() { base.CopySampleTree("Data"); }

    // Loads and creates the sample level; fails the test when it cannot.
    CLevel* LoadSampleLevel() {
        CopySampleData();
        const char* name = "Data\\World\\Levels\\Kansas\\Level.ter";
        const int h = world.LoadResource(name);
        EXPECT_GE(h, 0) << LastLogLine();
        const int level = world.CreateLevel(name);
        EXPECT_GE(level, 0) << LastLogLine();
        return world.GetLevel(level);
    }

    // Writes a file below the engine disk's root ("Game").
    void Write(const std::string& path, const std::string& bytes) {
        base.WriteFile("Game\\" + path, bytes);
    }

    std::string LastLogLine() {
        log.Lock();
        std::vector<CTextBuffer::Line> lines;
        log.GetTextBuffer().CopyLinesAfter(0, lines);
        log.Unlock();
        return lines.empty() ? std::string() : lines.back().text;
    }

    TempBase base;
    CDisk disk;
    CLog log;
    CWorldServices world;
};

#pragma once
// A temporary game folder with small models and animations, the engine's world
// (resources and objects) over it, and the log's lines by level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "support/AssetText.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

class ModelSetTest : public ::testing::Test {
protected:
    ModelSetTest() : disk("Game"), log(""), world(disk, log) {
        log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
        using namespace asset_text;
        Write("Data\\buck.j3d", Model({"Root", "Leg", "Head"}, {"blink"}));
        Write("Data\\doe.j3d", Model({"Root", "Leg"}, {"blink"}));
        Write("Data\\fawn.j3d", Model({"Root", "Tail"}));
        Write("Data\\walk.skl", BonesAnimation(10, {"Leg"}));
        Write("Data\\run.skl", BonesAnimation(12, {"Leg", "Head"}));
        Write("Data\\head.skl", BonesAnimation(8, {"Head"}));
        Write("Data\\blink.mtg", MorphAnimation(6, {"blink"}));
        Write("Data\\mark.lay", "layer 1\ntexture \"Data\\mark.tex\"\nsize 3\nend\n");
    }

    void Write(const std::string& path, const std::string& bytes) {
        base.WriteFile("Game\\" + path, bytes);
    }
    // Lines logged at one level ('E', 'W', 'D', 'N') without their tags.
    std::vector<std::string> Lines(char level) { return log_lines::AtLevel(log, level); }
    std::vector<std::string> Errors() { return Lines('E'); }
    void ClearLog() { log_lines::Clear(log); }

    TempBase base;
    CDisk disk;
    CLog log;
    CWorldServices world;
};

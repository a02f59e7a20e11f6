#pragma once
// A small hand-made level written into a temporary base folder and created by the
// real engine: "Data\Levels\Mini\Level.ter" with its height and blend files and a
// tree model, so the world's systems run on a level whose every cell is known.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"
#include "support/TempBase.h"

namespace mini_level {

constexpr const char* kLevelFile = "Data\\Levels\\Mini\\Level.ter";
constexpr const char* kCacheFile = "Data\\Levels\\Mini\\TreeDensity.dat";
constexpr const char* kTreeModel = "Data\\Levels\\Mini\\Tree.j3d";

inline std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// What the level holds: w x h cells of `cell` units, corner heights from height(i, j)
// (kept in 0.25 steps), and further manifest statements (trees, water, objects).
struct Layout {
    int width = 12;
    int height = 8;
    float cell = 20.0f;
    std::function<float(int, int)> cornerHeight = [](int, int) { return 10.0f; };
    std::string statements;
    // Texture layers from 0 up, and the blend byte of layer (1 and up) at a cell.
    std::vector<std::string> layers = {"Grass", "Rock"};
    std::function<int(int layer, int x, int y)> blend = [](int, int, int) { return 0; };
};

// Centre of cell (x, y) of a layout, on the ground plane.
inline float CellCentreX(const Layout& s, int x) {
    return -float(s.width / 2) * s.cell + (float(x) + 0.5f) * s.cell;
}
inline float CellCentreZ(const Layout& s, int y) {
    return -float(s.height / 2) * s.cell + (float(y) + 0.5f) * s.cell;
}

// A tree statement standing in the middle of cell (x, y).
inline std::string TreeAt(const Layout& s, int x, int y) {
    return "tree 0 " + std::to_string(CellCentreX(s, x)) + " " + std::to_string(CellCentreZ(s, y)) +
           " 0 1\n";
}

class World {
public:
    World() : disk("Game"), log(""), world(disk, log) {}

    // Writes the level's files (and the tree model) below the base.
    void Write(const Layout& s) {
        std::string manifest = "ter 1\nname Mini\ngrid " + std::to_string(s.width) + " " +
                               std::to_string(s.height) + " " + std::to_string(s.cell) +
                               "\nheights H.bin 0.25 0\nblend B.bin\n";
        for (size_t i = 0; i < s.layers.size(); ++i)
            manifest += "layer " + std::to_string(i) + " " + s.layers[i] + " t" +
                        std::to_string(i) + ".tex\n";
        manifest +=
            "treetemplate Tree \"" + std::string(kTreeModel) + "\"\n" + s.statements + "end\n";
        std::string heights = "QRHT" + U32(1) + U32(uint32_t(s.width)) + U32(uint32_t(s.height));
        for (int j = 0; j < s.height; ++j)
            for (int i = 0; i < s.width; ++i) {
                const int v = int(std::lround(s.cornerHeight(i, j) / 0.25f));
                heights.push_back(char(v & 0xFF));
                heights.push_back(char(v >> 8));
            }
        uint32_t mask = 0;
        std::string planes;
        for (int layer = 1; layer < int(s.layers.size()); ++layer) {
            mask |= 1u << layer;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) planes.push_back(char(s.blend(layer, x, y)));
        }
        const std::string blend =
            "QRBL" + U32(1) + U32(uint32_t(s.width)) + U32(uint32_t(s.height)) + U32(mask) + planes;
        base.WriteFile("Game\\Data\\Levels\\Mini\\Level.ter", manifest);
        base.WriteFile("Game\\Data\\Levels\\Mini\\H.bin", heights);
        base.WriteFile("Game\\Data\\Levels\\Mini\\B.bin", blend);
        base.WriteFile("Game\\" + std::string(kTreeModel),
                       "j3d 1\nbounds -4 0 -4 4 30 4\nlowest 0\nmesh Trunk\n"
                       "  material Bark -\n  sphere 0 15 0 16\n  box -1 0 -1 1 20 1\nend\n");
    }

    // Loads the level data and creates a level from it; null (with a test failure)
    // when either step fails.
    CLevel* Create(const Layout& s) {
        Write(s);
        return CreateWritten();
    }
    CLevel* CreateWritten() {
        world.Reset();
        if (handle >= 0)
            world.ReleaseResource(handle);
        handle = world.LoadResource(kLevelFile);
        EXPECT_GE(handle, 0) << "the mini level does not load";
        CLevel* level = world.GetLevel(world.CreateLevel(kLevelFile));
        EXPECT_NE(level, nullptr) << "the mini level is not created";
        return level;
    }

    TempBase base;
    CDisk disk;
    CLog log;
    CWorldServices world;
    int handle = -1;
};

}  // namespace mini_level

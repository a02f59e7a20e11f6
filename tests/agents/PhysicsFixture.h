#pragma once
// A physics world on the sample Kansas level: the level's files are copied into a
// temporary base folder, loaded and created through the real engine world, and the
// physics world collides with it. Kansas has a gentle hill (about 17 degrees) around
// (-600, -600), a 45 degree bank rising along +x between x = 400 and x = 600 (for
// z from -200 to 800), a pond around (-400, 600) 30 units deep at its middle, and a
// shed 30 units high over x -95..-65, z -120..-80. Flat ground lies at height 50.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "agents/FPSBody.h"
#include "agents/FPSPhysics.h"
#include "agents/FPSSimpleMover.h"
#include "agents/FPSWalker.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"
#include "support/TempBase.h"

class KansasPhysics {
public:
    KansasPhysics() : disk("Game"), log(""), world(disk, log) { CopyWorldData(); }

    // Loads and creates a level below "Data\World\Levels\<name>\"; null on failure.
    CLevel* CreateLevel(const std::string& name = "Kansas") {
        const std::string file = "Data\\World\\Levels\\" + name + "\\Level.ter";
        if (world.LoadResource(file.c_str()) < 0)
            return nullptr;
        const int handle = world.CreateLevel(file.c_str());
        level = handle < 0 ? nullptr : world.GetLevel(handle);
        physics.SetLevel(level);
        return level;
    }

    // Writes a file below the engine disk's root ("Game").
    void Write(const std::string& path, const std::string& bytes) {
        base.WriteFile("Game\\" + path, bytes);
    }
    std::string Read(const std::string& path) const { return base.ReadFile("Game\\" + path); }

    // A walker standing (its feet on the terrain) at x, z, added to the world.
    CFPSWalker* AddWalker(float x, float z, float heading = 0.0f) {
        auto body = CreateFPSBody(kBodyWalker, &physics);
        auto* walker = static_cast<CFPSWalker*>(body.get());
        walker->SetPosition(vec3(x, Ground(x, z) + walker->GetHeightOffset(), z));
        walker->SetHeading(heading);
        physics.AddNewBody(std::move(body));
        return walker;
    }

    float Ground(float x, float z) const { return physics.GetTerrainHeight(x, z, 0); }

    // Steps one body `frames` times by 1/30 s.
    static void Run(CFPSBody* body, int frames) {
        for (int i = 0; i < frames; ++i)
            body->Step(1.0f / 30.0f);
    }

    TempBase base;
    CDisk disk;
    CLog log;
    CWorldServices world;
    CFPSPhysics physics;
    CLevel* level = nullptr;

private:
    // The level and its objects, and the common effects (water splashes).
    void CopyWorldData() {
        base.CopySampleTree("Data/World");
        base.CopySampleTree("Data/CommonFX");
    }
};

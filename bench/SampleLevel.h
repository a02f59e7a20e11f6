#pragma once
// The sample level "Kansas" of the source tree's Game/ on a world of its own, with
// its level profile (for the ground cover), for the benchmarks that need it.
// Run them from the build folder: the tree is found from this file's path.
#include <cstdio>
#include <memory>
#include <string>

#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/Level.h"
#include "engine/world/WorldServices.h"

struct CSampleLevel {
    static constexpr const char* kLevel = "Data\\World\\Levels\\Kansas\\Level.ter";
    static constexpr const char* kProfile = "Data\\World\\Levels\\Kansas\\Profile.txt";

    CSampleLevel() {
        std::string root = __FILE__;  // <root>/bench/SampleLevel.h
        root = root.substr(0, root.find_last_of('/'));
        root = root.substr(0, root.find_last_of('/'));
        PathResolver::SetBaseFolder(root);
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        ProfileContext context;
        context.log = &log;
        context.disk = disk.get();
        profile = std::make_unique<CLevelResource>(0, context);
        if (world->LoadResource(kLevel) >= 0 && profile->Load(kProfile))
            level = world->GetLevel(world->CreateLevel(kLevel));
        if (!level)
            std::fprintf(stderr, "sample level not found below %s\n", root.c_str());
    }

    CLog log;
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    std::unique_ptr<CLevelResource> profile;
    CLevel* level = nullptr;
};

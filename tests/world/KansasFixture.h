#pragma once
// The real engine (headless) on a copy of the sample data tree in a temporary base
// folder, with the profile database loaded as the game loads it: the world tests'
// way to the sample level "Kansas" and the globals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "support/LogLines.h"
#include "support/RecordSounds.h"
#include "support/TempBase.h"
#include "world/LevelContext.h"

class KansasFixture : public ::testing::Test {
protected:
    static constexpr const char* kProfile = "Data\\World\\Levels\\Kansas\\Profile.txt";
    static constexpr const char* kCache = "Game\\Data\\World\\Levels\\Kansas\\TreeDensity.dat";

    void SetUp() override {
        base.CopySampleTree("Data");
        if (HasFailure())
            return;
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        tagSetupData setup;
        engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, &setup);
        ASSERT_NE(engine, nullptr);
        RecordSounds(*engine);
        services = engine->GetServices();
        services->log->SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                                     CLog::kOutDebug);
        loader = std::make_unique<CEngineResourceLoader>(*services->engine);
        ProfileContext context = ProfileContext::FromServices(*services, loader.get());
        database = std::make_unique<CDatabase>(context);
        ASSERT_EQ(database->LoadAll("QRWONE", nullptr), 1);
        globals = static_cast<CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals));
        kansas = static_cast<CLevelResource*>(database->FindByName(kProfile));
        ASSERT_NE(globals, nullptr);
        ASSERT_NE(kansas, nullptr);
    }

    void TearDown() override {
        database.reset();  // the levels go before the engine
        loader.reset();
        DestroyZelvo(engine);
    }

    // What a single-player match hands the level.
    CLevelContext Context() const {
        CLevelContext c;
        c.world = services->engine;
        c.sound = services->sndfx;
        c.globals = globals;
        c.matchRunning = 1;
        c.runMode = 0;
        return c;
    }

    CLog& Log() { return *services->log; }

    TempBase base;
    CZelvo* engine = nullptr;
    CServices* services = nullptr;
    std::unique_ptr<CEngineResourceLoader> loader;
    std::unique_ptr<CDatabase> database;
    CGlobalsResource* globals = nullptr;
    CLevelResource* kansas = nullptr;
};

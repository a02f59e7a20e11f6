// The global variables profile: prey table, tweaks, level values, markers of
// rejected statements, and the resource loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/GlobalsResource.h"
#include "data/LoadingListener.h"

namespace {

// Every load in this file writes its text to this one path before reading it.
constexpr const char* kGlobalsProfile = "Data\\Globals\\Profile.txt";

// Returns what Load returns: 1 when the text was accepted and 0 when a statement was rejected.
int LoadGlobals(ProfileFixture& f, CGlobalsResource& g, const std::string& text) {
    f.Write(kGlobalsProfile, text);
    return g.Load(kGlobalsProfile);
}

// The two report lines of a statement rejected in a section.
std::vector<std::string> SectionError(const char* section, const std::string& text) {
    // For section "Prey" and text "x", this gives the READING(...) header naming the section and
    // then "-> x".
    return {std::string("READING(") + kGlobalsProfile + "): Error found at section \"" + section + "\":",
            "-> " + text};
}

}  // namespace

TEST(GlobalsResource, PreyGroupsByGameplayLevelAndSeason) {
    ProfileFixture f;
    CGlobalsResource g(0, f.context);
    // Animal names match without regard to case, so "whitetail" updates the Whitetail entry and
    // only two entries exist. Groups sets every gameplay level, and the other keys set one level,
    // for all seasons or for the one indexed.
    ASSERT_EQ(LoadGlobals(f, g,
                          "Prey {\n"
                          "  Prey[Whitetail] = Groups: 2, ExpertGroups: 4;\n"
                          "  Prey[whitetail][Rut] = NormalGroups: 3;\n"
                          "  Prey[Duck] = easygroups:1;\n"
                          "  BagLimitAntlered = 1; BagLimitAntleress = 2;\n"
                          "}"),
              1);
    EXPECT_TRUE(f.Errors().empty());
    ASSERT_EQ(g.GetPrey().size(), 2u);
    EXPECT_EQ(g.GetPrey()[0].animal, "Whitetail");
    // [gameplay level][season]: Normal in the Rut changed, everything else as set.
    const int expected[3][3] = {{2, 2, 2}, {2, 3, 2}, {4, 4, 4}};
    for (int level = 0; level < 3; ++level)
        for (int season = 0; season < 3; ++season)
            EXPECT_EQ(g.GetPreyGroups("WHITETAIL", level, season), expected[level][season])
                << level << "," << season;
    // Duck set only its Easy level, so Normal gives 0; an unknown animal and a level past Expert
    // also give 0.
    EXPECT_EQ(g.GetPreyGroups("Duck", 0, 1), 1);
    EXPECT_EQ(g.GetPreyGroups("Duck", 1, 1), 0);
    EXPECT_EQ(g.GetPreyGroups("Moose", 0, 0), 0);
    EXPECT_EQ(g.GetPreyGroups("Duck", 3, 0), 0);
    EXPECT_EQ(g.GetBagLimitAntlered(), 1);
    EXPECT_EQ(g.GetBagLimitAntlerless(), 2);
}

TEST(GlobalsResource, PreyWithAnUnknownSeasonFailsAfterCreatingTheEntry) {
    ProfileFixture f;
    CGlobalsResource g(0, f.context);
    // The animal entry is made before the season index is checked, so it stays in the table with
    // its groups at 0 even though the load fails.
    EXPECT_EQ(LoadGlobals(f, g, "Prey { Prey[Whitetail][Winter] = Groups: 2; }"), 0);
    EXPECT_EQ(f.Errors(), SectionError("Prey",
                                       "Prey[Whitetail][Winter] = Groups: 2; <- 2nd INDEX MUST BE "
                                       "A SEASON TYPE: [Pre-Rut, Rut, Post-Rut]"));
    ASSERT_EQ(g.GetPrey().size(), 1u);
    EXPECT_EQ(g.GetPreyGroups("Whitetail", 1, 1), 0);
}

TEST(GlobalsResource, TweaksAreCheckedThenSwitchedOff) {
    ProfileFixture f;
    CGlobalsResource g(0, f.context);
    // TRUE is accepted in any case, yet both tweaks read 0 after loading. SetTweak stores any
    // non-zero value as 1.
    ASSERT_EQ(LoadGlobals(f, g, "Tweaks { FrozenAnimals = TRUE; DontRunAI = true; }"), 1);
    EXPECT_EQ(g.GetTweak(CGlobalsResource::kFrozenAnimals), 0);
    EXPECT_EQ(g.GetTweak(CGlobalsResource::kDontRunAI), 0);
    g.SetTweak(CGlobalsResource::kFrozenAnimals, 5);
    EXPECT_EQ(g.GetTweak(CGlobalsResource::kFrozenAnimals), 1);

    CGlobalsResource bad(1, f.context);
    // The log is cleared so that only the second resource's errors are compared.
    f.ClearLog();
    EXPECT_EQ(LoadGlobals(f, bad, "Tweaks { FrozenAnimals = yes; }"), 0);
    EXPECT_EQ(
        f.Errors(),
        SectionError("Tweaks", "FrozenAnimals = yes; <- MUST USE \"TRUE\" OR \"FALSE\" HERE"));
}

TEST(GlobalsResource, RejectedStatementsReportTheirMarkers) {
    struct Case {
        const char* section;
        const char* statement;
        const char* marker;
    };
    const Case cases[] = {
        {"Levels", "CloudFile[FOGGY] = a.j3d;",
         " <- INDEX MUST BE A CLOUD TYPE: [LIGHT1, LIGHT2, MEDIUM1, MEDIUM2, HARD1, HARD2]"},
        {"Levels", "PrecipitationFile[HAIL] = a.par;",
         " <- INDEX MUST BE A WEATHER TYPE: [RAIN, SNOW]"},
        {"Levels", "WindLoopSoundFile[HAIL] = a.wav;",
         " <- INDEX MUST BE A WEATHER TYPE: [RAIN, SNOW]"},
        {"Levels", "ThunderSoundFiles = , ;", " <- AT LEAST ONE SOUND FILENAME IS REQUIRED"},
        {"Levels", "LightningFiles = ;", " <- AT LEAST ONE FILENAME IS REQUIRED"},
        {"Levels", "MinTrainCargoLinks = -1;", " <- VALUE MUST NOT BE NEGATIVE"},
        {"Levels", "MaxTrainCargoLinks = -3;", " <- VALUE MUST NOT BE NEGATIVE"},
        {"Levels", "Frustum = 1;", " <- UNKNOWN VARIABLE"},
        {"AnimalSenses", "SensesFactorGameplay[Hard] = 1;",
         " <- INDEX MUST BE A GAMEPLAY LEVEL: [Easy, Normal, Expert]"},
        {"AnimalHearing", "SoundRadius[WHISPER] = 1;",
         " <- INDEX MUST BE A SOUND TYPE: [SLOW_FOOTSTEP, FAST_FOOTSTEP, FALL, WEAPON_FIRE, "
         "WEAPON_RELOAD, WEAPON_DRY, BOW_FIRE, MOTOR_VEHICLE, BULLET_HIT, ARROW_HIT, "
         "HUNTER_START, BLOW_CALL]"},
        {"AnimalHearing", "SoundSpeed = 0;", " <- VALUE MUST BE GREATER THAN ZERO"},
        {"AnimalVision", "SightHz = -4;", " <- VALUE MUST BE GREATER THAN ZERO"},
        {"AnimalVision", "SightHz = fast;", " <- VALUE MUST BE GREATER THAN ZERO"},
        {"AnimalSmell", "SmellHz = 0;", " <- VALUE MUST BE GREATER THAN ZERO"},
        {"Prey", "BagLimitAntlered = -1;", " <- VALUE MUST NOT BE NEGATIVE"},
        {"Prey", "Prey[Duck] = Groups: -2;", " <- VALUE MUST NOT BE NEGATIVE"},
        {"Prey", "Prey[Duck] = Groups: 1, Herds: 2;",
         " <- UNKNOWN PARAMETER (Herds: 2). AVAILABLE PARAMETERS: [Groups:All groups, "
         "EasyGroups:Easy groups, NormalGroups:Normal groups, ExpertGroups:Expert groups]"},
        {"General", "Preloads = Data\\Nowhere\\*.par;",
         " <- NO ACTUAL FILE FOUND HERE (Data\\Nowhere\\*.par)"},
        {"AnimalBehavior", "BuildPath = 1;", " <- UNKNOWN VARIABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ProfileFixture f;
        CGlobalsResource g(0, f.context);
        // Each statement is loaded alone in its section. A rejected one fails the load, logs the
        // two report lines and keeps its text plus marker as the error text. A non-number such as
        // "fast" gets the same marker as a negative value.
        EXPECT_EQ(LoadGlobals(f, g, std::string(c.section) + " { " + c.statement + " }"), 0);
        EXPECT_EQ(f.Errors(), SectionError(c.section, std::string(c.statement) + c.marker));
        EXPECT_EQ(g.GetErrorText(), std::string(c.statement) + c.marker);
    }
}

TEST(GlobalsResource, CargoRangeIsCheckedOnceBothEndsAreRead) {
    ProfileFixture f;
    CGlobalsResource ok(0, f.context);
    // The range is checked only once both ends are known, so Max may come before Min; equal ends
    // pass.
    ASSERT_EQ(LoadGlobals(f, ok, "Levels { MaxTrainCargoLinks = 5; MinTrainCargoLinks = 5; }"), 1);
    EXPECT_EQ(ok.GetMinTrainCargoLinks(), 5);
    EXPECT_EQ(ok.GetMaxTrainCargoLinks(), 5);

    CGlobalsResource bad(1, f.context);
    // Min 4 is read after Max 2, yet the error is reported at the MaxTrainCargoLinks statement.
    EXPECT_EQ(LoadGlobals(f, bad, "Levels { MaxTrainCargoLinks = 2;\nMinTrainCargoLinks = 4; }"),
              0);
    EXPECT_EQ(f.Errors(), SectionError("Levels",
                                       "MaxTrainCargoLinks = 2; <- MaxTrainCargoLinks MUST NOT BE "
                                       "BELOW MinTrainCargoLinks"));
}

TEST(GlobalsResource, LevelValuesFilesAndSensesAreStored) {
    ProfileFixture f;
    f.Write("Data\\Fx\\a1.par", "x");
    f.Write("Data\\Fx\\a2.par", "x");
    CGlobalsResource g(0, f.context);
    // A Preloads pattern is expanded into the files it matches, here a1 and a2 in that order.
    // Index names match without regard to case (hard2, blow_call, Expert).
    ASSERT_EQ(LoadGlobals(f, g,
                          "General { Preloads = Data\\Fx\\a*.par; }\n"
                          "Levels { FrustumDistance = 450; MinCustomLevelSize = 2.5;\n"
                          "  CloudFile[hard2] = c.j3d; PrecipitationFile[SNOW] = s.par;\n"
                          "  ThunderSoundFiles = t1.wav, t2.wav; RainbowFile = r.j3d; }\n"
                          "AnimalSenses { SensesFactorGameplay[Expert] = 1.4; }\n"
                          "AnimalHearing { SoundRadius[blow_call] = 300; SoundSpeed = 340; }\n"),
              1);
    EXPECT_EQ(g.GetPreloads(), (std::vector<std::string>{"Data\\Fx\\a1.par", "Data\\Fx\\a2.par"}));
    EXPECT_FLOAT_EQ(g.GetLevelValue(CGlobalsResource::kFrustumDistance), 450.0f);
    EXPECT_FLOAT_EQ(g.GetLevelValue(CGlobalsResource::kMinCustomLevelSize), 2.5f);
    EXPECT_EQ(g.GetCloudFile(CGlobalsResource::kCloudHard2), "c.j3d");
    // Index 1 is SNOW, the second weather type in the list [RAIN, SNOW]; index 2 of the senses
    // factor is Expert.
    EXPECT_EQ(g.GetPrecipitationFile(1), "s.par");
    EXPECT_EQ(g.GetThunderSoundFiles(), (std::vector<std::string>{"t1.wav", "t2.wav"}));
    EXPECT_EQ(g.GetRainbowFile(), "r.j3d");
    EXPECT_FLOAT_EQ(g.GetSensesFactorGameplay(2), 1.4f);
    EXPECT_FLOAT_EQ(g.GetSoundRadius(CGlobalsResource::kSoundBlowCall), 300.0f);
    EXPECT_FLOAT_EQ(g.GetSoundSpeed(), 340.0f);
    EXPECT_STREQ(g.GetName(), "Globals");
    EXPECT_EQ(g.GetType(), kProfileGlobals);
}

namespace {

// Records listener calls like Progress in DatabaseTest, but never cancels.
struct ProgressBook : CLoadingListener {
    std::vector<std::string> calls;
    void OnLoadBegin() override { calls.push_back("begin"); }
    void OnLoadProgress(int kind, float fraction) override {
        calls.push_back(std::to_string(kind) + ":" + std::to_string(fraction).substr(0, 4));
    }
    void OnLoadEnd(int ok) override { calls.push_back("end" + std::to_string(ok)); }
};

// Names one file for each cloud, weather and sound slot, plus thunder, lightning, a preload and
// the rainbow: 19 loads in all.
const char* kResourceProfile =
    "General { Preloads = Data\\Fx\\p.par; }\n"
    "Levels {\n"
    "  CloudFile[LIGHT1] = l1; CloudFile[LIGHT2] = l2; CloudFile[MEDIUM1] = m1;\n"
    "  CloudFile[MEDIUM2] = m2; CloudFile[HARD1] = h1; CloudFile[HARD2] = h2;\n"
    "  PrecipitationFile[RAIN] = pr; PrecipitationFile[SNOW] = ps;\n"
    "  WindLoopSoundFile[RAIN] = wr; WindLoopSoundFile[SNOW] = ws;\n"
    "  WindOnTreesLoopSoundFile = wt; CricketsLoopSoundFile = cr; FrogsLoopSoundFile = fr;\n"
    "  RainLoopSoundFile = rn; ThunderSoundFiles = t1, t2; LightningFiles = z1;\n"
    "  RainbowFile = rb; }\n";

}  // namespace

TEST(GlobalsResource, LoadResourcesLoadsEverythingInOrder) {
    ProfileFixture f;
    f.Write("Data\\Fx\\p.par", "x");
    RecordingLoader loader;
    // The loader set in the context receives every resource load, and RecordingLoader keeps the
    // names in call order.
    f.context.resources = &loader;
    CGlobalsResource g(0, f.context);
    ASSERT_EQ(LoadGlobals(f, g, kResourceProfile), 1);
    ProgressBook progress;
    ASSERT_EQ(g.LoadResources(&progress), 1);
    // Clouds, precipitation, wind loops, trees, crickets, frogs, rain, thunder, lightning,
    // preloads, then the rainbow.
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{"l1", "l2", "m1", "m2", "h1", "h2", "pr",
                                                       "ps", "wr", "ws", "wt", "cr", "fr", "rn",
                                                       "t1", "t2", "z1", "Data\\Fx\\p.par", "rb"}));
    // 19 resources: begin, 0.0, one step of 1/19 each, end.
    ASSERT_EQ(progress.calls.size(), 22u);
    EXPECT_EQ(progress.calls.front(), "begin");
    EXPECT_EQ(progress.calls[1], "4:0.00");
    EXPECT_EQ(progress.calls[20], "4:1.00");
    EXPECT_EQ(progress.calls.back(), "end1");
    EXPECT_EQ(g.IsLoaded(), 1);
    // The rainbow is the 19th and last load in the order above.
    EXPECT_EQ(g.GetRainbowHandle(), 19);
    // Once loaded, a second call returns 1 and loads nothing more.
    EXPECT_EQ(g.LoadResources(&progress), 1);  // already loaded: nothing more
    EXPECT_EQ(loader.loaded.size(), 19u);

    // Release frees every loaded resource and resets the handles, so a cloud handle reads -1.
    g.Release();
    EXPECT_EQ(loader.LiveCount(), 0);
    EXPECT_EQ(g.IsLoaded(), 0);
    EXPECT_EQ(g.GetCloudHandle(0), -1);
}

TEST(GlobalsResource, LoadResourcesStopsAtTheFirstFailure) {
    struct Case {
        const char* failing;
        const char* message;
        size_t loadedBefore;
    };
    // loadedBefore is the failing name's place in the load order: "ps" comes after six clouds and
    // "pr", so 7 loads came before it. The failing load itself is not recorded.
    const Case cases[] = {
        {"l1", "*** Could not load cloud \"l1\" defined at global variables!", 0},
        {"ps", "*** Could not load precipitation \"ps\" defined at global variables!", 7},
        {"ws", "*** Could not load wind loop sound \"ws\" defined at global variables!", 9},
        {"wt", "*** Could not load wind on trees loop sound \"wt\" defined at global variables!",
         10},
        {"cr", "*** Could not load crickets loop sound \"cr\" defined at global variables!", 11},
        {"fr", "*** Could not load frogs loop sound \"fr\" defined at global variables!", 12},
        {"rn", "*** Could not load rain loop sound \"rn\" defined at global variables!", 13},
        {"t2", "*** Could not thunder sound file \"t2\" defined at global variables!", 15},
        {"z1", "*** Could not lightning fx file \"z1\" defined at global variables!", 16},
        {"Data\\Fx\\p.par",
         "*** Could not preload file \"Data\\Fx\\p.par\" defined at global "
         "variables!",
         17},
        {"rb", "*** Could not load rainbow file \"rb\" defined at global variables!", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        ProfileFixture f;
        f.Write("Data\\Fx\\p.par", "x");
        RecordingLoader loader;
        loader.failing = {c.failing};
        f.context.resources = &loader;
        CGlobalsResource g(0, f.context);
        ASSERT_EQ(LoadGlobals(f, g, kResourceProfile), 1);
        ProgressBook progress;
        EXPECT_EQ(g.LoadResources(&progress), 0);
        EXPECT_EQ(f.Errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(loader.loaded.size(), c.loadedBefore);
        // A failure releases whatever was already loaded, logs one error and ends the progress
        // with end0.
        EXPECT_EQ(loader.LiveCount(), 0);  // all or nothing
        EXPECT_EQ(g.IsLoaded(), 0);
        EXPECT_EQ(progress.calls.back(), "end0");
    }
}

// The level profile's text: defaults, General statements and their markers,
// train departures, the ground-cover sections, the custom-level rule and the
// level's own files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LevelResource.h"
#include "support/DataTestKit.h"

namespace {

constexpr const char* kPrairieProfile = "Data\\World\\Levels\\Prairie\\Profile.txt";

// Wraps the statements in a single General section, writes that text to the fixture's disk at the
// given path and loads it. It returns Load's result, which these tests expect to be 1 when the
// profile reads and 0 when it does not.
int LoadLevel(ProfileFixture& f, CLevelResource& level, const std::string& general,
              const char* path = kPrairieProfile) {
    f.Write(path, "General {\n" + general + "\n}\n");
    return level.Load(path);
}

}  // namespace

TEST(LevelResource, DefaultsAndGeneralValues) {
    ProfileFixture f;
    // The constructor's first argument becomes the profile's id (GetId returns 3 below). Vehicles
    // already read as all before any Load.
    CLevelResource level(3, f.context);
    EXPECT_EQ(level.GetVehicles(), CLevelResource::kVehiclesAll);
    // The markers accept true and TRUE alike, and lower-case snow and mixed-case footstep and
    // season indices. Footstep[GRASS] appears twice and BreathVisible[Rut] is set twice, so the
    // checks below can show which statement wins.
    ASSERT_EQ(LoadLevel(f, level,
                        "Name = Prairie Creek; Comments = Flat, windy;\n"
                        "FrustumMul = 1.25; WorldCollisionGap = 30;\n"
                        "OfficialMap = true; DontRandomThisMap = TRUE;\n"
                        "Weather = snow;\n"
                        "Footstep[GRASS] = Prairie, Grass; Footstep[wood] = Bridge;\n"
                        "Footstep[GRASS] = ShortGrass;\n"
                        "Prey = Whitetail, Duck;\n"
                        "Seasons = Rut; Seasons = post-rut;\n"
                        "BreathVisible[post-rut] = true; BreathVisible[Rut] = TRUE;\n"
                        "BreathVisible[Rut] = FALSE;\n"
                        "AmbientLoopSoundFile = Data\\a.wav;"),
              1);
    EXPECT_TRUE(f.Errors().empty());
    EXPECT_STREQ(level.GetName(), "Prairie Creek");
    EXPECT_EQ(level.GetComments(), "Flat, windy");
    EXPECT_FLOAT_EQ(level.GetFrustumMul(), 1.25f);
    EXPECT_FLOAT_EQ(level.GetWorldCollisionGap(), 30.0f);
    // 1 because the path is not under a customlevels folder; the CustomLevelsAreNeverOfficial test
    // shows that rule.
    EXPECT_EQ(level.IsOfficialMap(), 1);
    EXPECT_EQ(level.GetDontRandomThisMap(), 1);
    EXPECT_EQ(level.GetForceMaxFrustumDistance(), 0);
    // The expected value for snow is 1, the second of the two weather types the Weather marker
    // lists, [RAIN, SNOW].
    EXPECT_EQ(level.GetWeather(), 1);
    EXPECT_EQ(level.GetVehicles(), CLevelResource::kVehiclesAll);  // no Vehicles statement
    EXPECT_EQ(level.GetFootsteps(CLevelResource::kGroundGrass),
              std::vector<std::string>{"ShortGrass"});  // the later list replaces
    EXPECT_EQ(level.GetFootsteps(CLevelResource::kGroundWood), std::vector<std::string>{"Bridge"});
    EXPECT_TRUE(level.GetFootsteps(CLevelResource::kGroundSand).empty());
    EXPECT_EQ(level.GetPrey(), (std::vector<std::string>{"Whitetail", "Duck"}));
    // The Seasons index follows the marker's order [Pre-Rut, Rut, Post-Rut]. Rut is 1 and post-rut
    // is 2, and Pre-Rut (0) was never listed. The two Seasons statements add to each other, unlike
    // Footstep, where the later list replaces the earlier one.
    EXPECT_FALSE(level.HasSeason(0));
    EXPECT_TRUE(level.HasSeason(1));
    EXPECT_TRUE(level.HasSeason(2));
    // Each season's breath switch as its last statement set it; none unsaid.
    EXPECT_EQ(level.GetBreathVisible(0), 0);
    // Rut was set TRUE and then FALSE, so the last statement gives 0. Indices 3 and -1 are outside
    // the three seasons and still read as 0.
    EXPECT_EQ(level.GetBreathVisible(1), 0);
    EXPECT_EQ(level.GetBreathVisible(2), 1);
    EXPECT_EQ(level.GetBreathVisible(3), 0);
    EXPECT_EQ(level.GetBreathVisible(-1), 0);
    EXPECT_EQ(level.GetAmbientLoopSoundFile(), "Data\\a.wav");
    EXPECT_EQ(level.GetType(), kProfileLevels);
    EXPECT_EQ(level.GetId(), 3);
}

TEST(LevelResource, TrainDeparturesAreDayFractions) {
    ProfileFixture f;
    CLevelResource level(0, f.context);
    // Two statements append, so there are three entries in the order written. Each time is a
    // fraction of the 720 minutes from 6:00 to 18:00.
    ASSERT_EQ(LoadLevel(f, level, "TrainDepartures = 6:00, 17:59; TrainDepartures = 12:30;"), 1);
    ASSERT_EQ(level.GetTrainDepartures().size(), 3u);
    EXPECT_FLOAT_EQ(level.GetTrainDepartures()[0], 0.0f);
    // 17:59 is 11 h 59 min past 6:00, which is 719 minutes, giving 719/720. The 12:30 entry below
    // is 390 minutes past 6:00: 390/720 = 0.5 + 30/720.
    EXPECT_FLOAT_EQ(level.GetTrainDepartures()[1], (11 * 60 + 59) / 720.0f);
    EXPECT_FLOAT_EQ(level.GetTrainDepartures()[2], 0.5f + 30.0f / 720.0f);
}

TEST(LevelResource, RejectedStatementsReportTheirMarkers) {
    struct Case {
        const char* statement;
        const char* marker;
    };
    // The accepted range is 6:00 to 17:59 inclusive, and a minute of 60 or a negative minute is
    // refused too. A time without a colon, such as 1730, is refused with the hh:mm marker even
    // after a good time. A comma-only Prey list counts as empty.
    const Case cases[] = {
        {"TrainDepartures = 18:00;", " <- THE DEPARTURE TIME RANGE IS [6:00, 17:59]"},
        {"TrainDepartures = 5:59;", " <- THE DEPARTURE TIME RANGE IS [6:00, 17:59]"},
        {"TrainDepartures = 7:60;", " <- THE DEPARTURE TIME RANGE IS [6:00, 17:59]"},
        {"TrainDepartures = 7:-1;", " <- THE DEPARTURE TIME RANGE IS [6:00, 17:59]"},
        {"TrainDepartures = 6:00, 1730;",
         " <- A \"hh:mm\" DEPARTURE TIME IS REQUIRED HERE (Ex: 6:00, 15:30, 17:45)"},
        {"TrainDepartures = ;",
         " <- AT LEAST ONE \"hh:mm\" DEPARTURE TIME IS REQUIRED HERE (Ex: 6:00, 15:30, 17:45)"},
        {"Seasons = ;", " <- AT LEAST ONE SEASON IS REQUIRED"},
        {"Prey = , ;", " <- AT LEAST ONE ANIMAL NAME OR TYPE IS REQUIRED"},
        {"OfficialMap = yes;", " <- USE \"TRUE\" OR \"FALSE\"."},
        {"ForceMaxFrustumDistance = 1;", " <- USE \"TRUE\" OR \"FALSE\"."},
        {"Weather = HAIL;", " <- PARAMETERS MUST BE A WEATHER TYPE: [RAIN, SNOW]"},
        {"Vehicles = BIKES;", " <- PARAMETERS MUST BE A VEHICLE TYPE: [ANIMAL, MOTOR, ALL, NONE]"},
        {"Footstep[MUD] = a;",
         " <- INDEX MUST BE A GROUND TYPE: [GRASS, SAND, GRAVEL, ROCK, WATER, SNOW, WOOD]"},
        {"BreathVisible[Winter] = TRUE;",
         " <- INDEX MUST BE A SEASON TYPE: [Pre-Rut, Rut, Post-Rut]"},
        {"BreathVisible[Rut] = 1;", " <- USE \"TRUE\" OR \"FALSE\"."},
        {"Altitude = 3;", " <- UNKNOWN VARIABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // A fresh fixture and profile for each case, so one case's error lines never leak into the
        // next.
        ProfileFixture f;
        CLevelResource level(0, f.context);
        EXPECT_EQ(LoadLevel(f, level, c.statement), 0);
        // A refused General statement gives exactly two lines: a header naming the file and
        // section, then the statement's text followed by its marker.
        const std::vector<std::string> expected = {
            std::string("READING(") + kPrairieProfile + "): Error found at section \"General\":",
            std::string("-> ") + c.statement + c.marker};
        EXPECT_EQ(f.Errors(), expected);
    }
}

TEST(LevelResource, SeasonsKeepWhatWasAddedBeforeAnUnknownOne) {
    ProfileFixture f;
    CLevelResource level(0, f.context);
    // The seasons are applied one by one, so Rut is added before Winter is refused. Load still
    // returns 0, but Rut stays set.
    EXPECT_EQ(LoadLevel(f, level, "Seasons = Rut, Winter;"), 0);
    EXPECT_EQ(f.Errors().back(), "-> Seasons = Rut, Winter; <- UNKNOWN SEASON");
    EXPECT_TRUE(level.HasSeason(1));
    EXPECT_FALSE(level.HasSeason(0));
}

TEST(LevelResource, CustomLevelsAreNeverOfficial) {
    ProfileFixture f;
    // Both profiles share one fixture and so one disk and one log. The 'D' lines checked below
    // therefore come only from the custom level.
    CLevelResource official(0, f.context), custom(1, f.context);
    ASSERT_EQ(LoadLevel(f, official, "Name = A; OfficialMap = TRUE;"), 1);
    EXPECT_EQ(official.IsOfficialMap(), 1);
    const char* customPath = "Data\\World\\Levels\\customlevels\\B\\Profile.txt";
    // The path lies under customlevels, so the stated TRUE is overridden. The load still succeeds,
    // and a single 'D' line names the path.
    ASSERT_EQ(LoadLevel(f, custom, "Name = B; OfficialMap = TRUE;", customPath), 1);
    EXPECT_EQ(custom.IsOfficialMap(), 0);
    EXPECT_EQ(f.Lines('D'),
              std::vector<std::string>{std::string("*** Custom level \"") + customPath +
                                       "\" was flagged as official map!"});
}

TEST(LevelResource, DynamicObjectSectionsAreReadAsTheProfileIs) {
    ProfileFixture f;
    CLevelResource level(0, f.context);
    // The second section name is lower-case, which shows that section names match without regard
    // to case. The kinds are kept in the order of their sections.
    f.Write(kPrairieProfile,
            "General { Name = A; }\n"
            "DynamicObject { Filename = Data\\Grass.j3d; Density = 3; LayerFactor[Grass] = 90; }\n"
            "dynamicobject { Filename = Data\\Bush.j3d; Density = 0.5; LayerFactor[Rock] = 10; "
            "UnderwaterType = ONLY; }\n");
    ASSERT_EQ(level.Load(kPrairieProfile), 1);
    const std::vector<CDynamicObjectProfile>& kinds = level.GetDynamicObjectKinds();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].filename, "Data\\Grass.j3d");
    EXPECT_FLOAT_EQ(kinds[0].density, 3.0f);
    EXPECT_EQ(kinds[1].filename, "Data\\Bush.j3d");
    ASSERT_EQ(kinds[1].layers.size(), 1u);
    EXPECT_EQ(kinds[1].layers[0].name, "Rock");
    EXPECT_EQ(kinds[1].underwater, CDynamicObjectProfile::kUnderwaterOnly);
    // Read again, the profile holds only the new text's kinds.
    f.Write(kPrairieProfile, "General { Name = A; }\n");
    ASSERT_EQ(level.Load(kPrairieProfile), 1);
    EXPECT_TRUE(level.GetDynamicObjectKinds().empty());
}

// A DynamicObject section that does not read fails the level profile and its
// dynamic objects: the section's own reason under the section's error line,
// whether a statement was refused or the section lacks what a kind needs, then
// the level's line naming its terrain file.
TEST(LevelResource, ADynamicObjectSectionThatDoesNotReadFailsTheProfile) {
    // A valid kind body. It is placed in the first section of each case so that the failure can
    // only come from the second section.
    const std::string good = "Filename = Data\\Grass.j3d; Density = 1; LayerFactor[Grass] = 90;";
    const struct {
        std::string body;
        const char* reason;
    } cases[] = {
        {good + " Density = -1;",
         "Density = -1; <- DENSITY MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)"},
        {"Density = 1; LayerFactor[Grass] = 90;", "Dynamic object without a filename!"},
        {"Filename = Data\\Grass.j3d; Density = 1; LayerFactor[Grass] = 0;",
         "Dynamic object without a defined or valid layer factor!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ProfileFixture f;
        CLevelResource level(0, f.context);
        f.Write(kPrairieProfile, "General { Name = A; }\nDynamicObject { " + good +
                                     " }\nDynamicObject {\n" + c.body + "\n}\n");
        EXPECT_EQ(level.Load(kPrairieProfile), 0);
        // Three lines: the section header, the reason after an arrow, then a line naming the
        // terrain file Level.ter from the profile's folder. GetErrorText holds just the reason.
        EXPECT_EQ(f.Errors(),
                  (std::vector<std::string>{
                      std::string("READING(") + kPrairieProfile +
                          "): Error found at section \"DynamicObject\":",
                      std::string("-> ") + c.reason,
                      "*** Could not read dynamic objects from level "
                      "\"Data\\World\\Levels\\Prairie\\Level.ter\"!!!"}));
        EXPECT_EQ(level.GetErrorText(), c.reason);
    }
    // A profile that fails elsewhere says nothing of its dynamic objects.
    ProfileFixture f;
    CLevelResource level(0, f.context);
    // A Weather value the marker does not list fails General. The check below shows the failure's
    // last line does not mention dynamic objects.
    f.Write(kPrairieProfile, "General { Name = A; Weather = FOG; }\nDynamicObject { " + good +
                                 " }\n");
    EXPECT_EQ(level.Load(kPrairieProfile), 0);
    ASSERT_FALSE(f.Errors().empty());
    EXPECT_EQ(f.Errors().back().find("dynamic objects"), std::string::npos) << f.Errors().back();
}

TEST(LevelResource, LoadResourcesLoadsTerrainAndAmbience) {
    ProfileFixture f;
    RecordingLoader loader;
    f.context.resources = &loader;
    CLevelResource level(0, f.context);
    ASSERT_EQ(LoadLevel(f, level, "Name = A; AmbientLoopSoundFile = Data\\amb.wav;"), 1);
    // The loader hands out handles in load order: the terrain file first (1), then the ambient
    // sound (2). Release gives all of them back and resets the level data handle to -1.
    ASSERT_EQ(level.LoadResources(nullptr), 1);
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{"Data\\World\\Levels\\Prairie\\Level.ter",
                                                       "Data\\amb.wav"}));
    EXPECT_EQ(level.GetLevelDataHandle(), 1);
    EXPECT_EQ(level.GetAmbientLoopSoundHandle(), 2);
    level.Release();
    EXPECT_EQ(loader.LiveCount(), 0);
    EXPECT_EQ(level.GetLevelDataHandle(), -1);

    // Only the ambient sound fails now. Because the terrain loads first, a live count of 0 shows
    // that it was released again when the sound failed. The level also reports itself as not
    // loaded.
    loader.failing = {"Data\\amb.wav"};
    EXPECT_EQ(level.LoadResources(nullptr), 0);
    // The error list holds only this line, because the earlier Load and LoadResources logged
    // nothing.
    EXPECT_EQ(f.Errors(), std::vector<std::string>{
                              "*** Could not read ambient loop sound \"Data\\amb.wav\" from level "
                              "\"Data\\World\\Levels\\Prairie\\Level.ter\"!!!"});
    EXPECT_EQ(loader.LiveCount(), 0);
    EXPECT_EQ(level.IsLoaded(), 0);
}

// The sample data tree under Game/ loads into the database without one error,
// and every file its profiles name is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/world/Resources.h"

namespace {

// A temporary base holding a copy of the sample tree (tests never run in the
// source tree).
struct SampleFixture : ProfileFixture {
    // Each fixture copies the sample tree into its own temporary base, so loading never touches
    // the source tree.
    SampleFixture() { base.CopySampleTree(); }
    // Paths are taken relative to Game/ inside that base.
    std::string Text(const char* rel) { return base.ReadFile(std::string("Game/") + rel); }
};

}  // namespace

// LoadAll must answer 1 and leave the error lines empty. Comparing with an empty vector prints any
// stray lines when the test fails.
TEST(SampleData, LoadsWithoutASingleErrorLine) {
    SampleFixture f;
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll("QRWONE", nullptr), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});

    // The first globals profile must really be a CGlobalsResource. Its path is kept in the
    // backslash form the profiles use.
    auto* globals = dynamic_cast<CGlobalsResource*>(db.GetFirstOfKind(kProfileGlobals));
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->GetFilePath(), "Data\\Globals\\Profile.txt");
    auto* kansas = dynamic_cast<CLevelResource*>(db.Find(kProfileLevels, "Kansas"));
    ASSERT_NE(kansas, nullptr);
    // A lookup by file path finds the same object as the lookup by kind and name.
    EXPECT_EQ(db.FindByName("Data\\World\\Levels\\Kansas\\Profile.txt"), kansas);

    EXPECT_EQ(kansas->IsOfficialMap(), 1);
    EXPECT_TRUE(kansas->HasSeason(0) && kansas->HasSeason(1) && kansas->HasSeason(2));
    EXPECT_FALSE(kansas->GetPrey().empty());
    EXPECT_FALSE(kansas->GetTrainDepartures().empty());
    // Its four terrain layers make grass, sand, gravel and rock footsteps (the world
    // tests check that each name is a layer of the level).
    for (int g = CLevelResource::kGroundGrass; g <= CLevelResource::kGroundRock; ++g)
        EXPECT_FALSE(kansas->GetFootsteps(g).empty()) << CLevelResource::kGroundTypeNames[g];
    // Each prey the level lists must have an entry in the globals.
    for (const std::string& animal : kansas->GetPrey())
        EXPECT_NE(globals->FindPrey(animal.c_str()), nullptr) << animal;

    // Values later code divides by or draws ranges from are usable.
    EXPECT_GT(globals->GetSightHz(), 0.0f);
    // A zero rate or speed here would leave later divisions without a usable divisor.
    EXPECT_GT(globals->GetSmellHz(), 0.0f);
    EXPECT_GT(globals->GetSoundSpeed(), 0.0f);
    // A minimum at or below the maximum keeps the range of cargo links non-empty.
    EXPECT_LE(globals->GetMinTrainCargoLinks(), globals->GetMaxTrainCargoLinks());
    // Every tweak in the sample globals is 0.
    for (int t = 0; t < CGlobalsResource::kTweakCount; ++t)
        EXPECT_EQ(globals->GetTweak(static_cast<CGlobalsResource::Tweak>(t)), 0);
}

// The first half reads the raw profile text and builds keys from the class's own name tables.
// Tweak and level value names get " =" appended, and cloud and sound names are wrapped in their
// indexed forms.
TEST(SampleData, GlobalsNameEveryKeyAndEveryFileExists) {
    SampleFixture f;
    const std::string text = f.Text("Data/Globals/Profile.txt");
    std::vector<std::string> keys;
    for (const char* s : CGlobalsResource::kSectionNames) keys.push_back(s);
    for (const char* s : CGlobalsResource::kTweakNames) keys.push_back(std::string(s) + " =");
    for (const char* s : CGlobalsResource::kLevelValueNames) keys.push_back(std::string(s) + " =");
    for (const char* s : CGlobalsResource::kCloudTypeNames)
        keys.push_back(std::string("CloudFile[") + s + "]");
    for (const char* s : CGlobalsResource::kSoundTypeNames)
        keys.push_back(std::string("SoundRadius[") + s + "]");
    for (const char* s : {"Preloads",
                          "BagLimitAntlered",
                          "BagLimitAntleress",
                          "Prey[",
                          "MinTrainCargoLinks",
                          "MaxTrainCargoLinks",
                          "PrecipitationFile[RAIN]",
                          "PrecipitationFile[SNOW]",
                          "WindLoopSoundFile[RAIN]",
                          "WindLoopSoundFile[SNOW]",
                          "WindOnTreesLoopSoundFile",
                          "CricketsLoopSoundFile",
                          "FrogsLoopSoundFile",
                          "RainLoopSoundFile",
                          "ThunderSoundFiles",
                          "LightningFiles",
                          "RainbowFile",
                          "BuildPathLookAheadDist",
                          "SensesFactorMinAnimalSize",
                          "SensesFactorMaxAnimalSize",
                          "SensesFactorMinAttention",
                          "SensesFactorMaxAttention",
                          "SensesFactorGameplay[Easy]",
                          "SensesFactorGameplay[Normal]",
                          "SensesFactorGameplay[Expert]",
                          "SightHz",
                          "SoundSpeed",
                          "CallDistance",
                          "SmellDistance",
                          "SmellRadiusWindInfluence",
                          "SmellHz",
                          "ScentDistance",
                          "HotspotAttractantTimer"})
        keys.push_back(s);
    // find is a plain substring search, so it proves each key appears somewhere in the text, not
    // that it sits in the right section.
    for (const std::string& k : keys) EXPECT_NE(text.find(k), std::string::npos) << k;

    // The globals are loaded on their own, and each file they name is gathered: clouds by type,
    // precipitation and wind loops by weather type, the single loop files, thunder, lightning and
    // preloads.
    CGlobalsResource g(0, f.context);
    ASSERT_EQ(g.Load("Data\\Globals\\Profile.txt"), 1);
    std::vector<std::string> files;
    for (int c = 0; c < CGlobalsResource::kCloudTypeCount; ++c) files.push_back(g.GetCloudFile(c));
    for (int w = 0; w < CGlobalsResource::kWeatherTypeCount; ++w) {
        files.push_back(g.GetPrecipitationFile(w));
        files.push_back(g.GetWindLoopSoundFile(w));
    }
    files.insert(files.end(),
                 {g.GetWindOnTreesLoopSoundFile(), g.GetCricketsLoopSoundFile(),
                  g.GetFrogsLoopSoundFile(), g.GetRainLoopSoundFile(), g.GetRainbowFile()});
    files.insert(files.end(), g.GetThunderSoundFiles().begin(), g.GetThunderSoundFiles().end());
    files.insert(files.end(), g.GetLightningFiles().begin(), g.GetLightningFiles().end());
    // A non-empty preload list keeps the final check from passing on nothing.
    EXPECT_FALSE(g.GetPreloads().empty());
    files.insert(files.end(), g.GetPreloads().begin(), g.GetPreloads().end());
    // The Kansas level adds its ambient loop to the list of files that must exist.
    CLevelResource kansas(1, f.context);
    ASSERT_EQ(kansas.Load("Data\\World\\Levels\\Kansas\\Profile.txt"), 1);
    files.push_back(kansas.GetAmbientLoopSoundFile());
    for (const std::string& file : files) EXPECT_TRUE(f.disk.Exist(file.c_str())) << file;
}

namespace {

// The engine's own resource manager behind the profiles' loader.
class ManagerLoader : public CResourceLoader {
public:
    explicit ManagerLoader(CResourceManager& m) : m_manager(m) {}
    // The manager's handle for the file is returned unchanged to the profile.
    int LoadResource(const char* fileName) override { return m_manager.Load(fileName); }
    void ReleaseResource(int handle) override { m_manager.Release(handle); }

private:
    CResourceManager& m_manager;
};

}  // namespace

// The globals resources load through the engine's resource manager rather than the fixture's
// loader. Releasing the globals must bring the manager's count back to zero.
TEST(SampleData, GlobalsResourcesLoadThroughTheEngine) {
    SampleFixture f;
    CResourceManager manager(f.disk, f.log);
    ManagerLoader loader(manager);
    // This must be set before LoadResources. The loader and manager are declared before g, so both
    // outlive it.
    f.context.resources = &loader;
    CGlobalsResource g(0, f.context);
    ASSERT_EQ(g.Load("Data\\Globals\\Profile.txt"), 1);
    ASSERT_EQ(g.LoadResources(nullptr), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    // More than 15 resources stay loaded until the release.
    EXPECT_GT(manager.Count(), 15);
    g.Release();
    EXPECT_EQ(manager.Count(), 0);
}

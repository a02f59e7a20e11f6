// The level catalog: levels grouped by display name, official levels ahead of
// the custom maps that share their name.
#include <gtest/gtest.h>

#include "data/Database.h"
#include "data/LevelResource.h"
#include "screens/LevelCatalog.h"
#include "support/DataTestKit.h"

namespace {

LevelCatalog::Entry LevelEntry(const char* name, const char* path, int official) {
    LevelCatalog::Entry e;
    e.displayName = name;
    e.profileName = path;
    e.official = official;
    return e;
}

TEST(LevelCatalog, AnOfficialLevelFirstKeepsItsGroupOfficial) {
    LevelCatalog catalog;
    EXPECT_EQ(catalog.AddLevel(LevelEntry("Kansas", "Data\\World\\Levels\\Kansas\\Profile.txt", 1)), 1);
    EXPECT_EQ(catalog.AddLevel(LevelEntry("Kansas", "CustomLevels\\Kansas2\\Profile.txt", 0)), 0);
    EXPECT_EQ(catalog.AddLevel(LevelEntry("Oregon", "CustomLevels\\Oregon\\Profile.txt", 0)), 1);
    catalog.KeepOfficialOnly();
    ASSERT_EQ(catalog.GetGroupCount(), 2);
    EXPECT_EQ(catalog.GetLevelCount(0), 1);
    EXPECT_EQ(catalog.GetLevel(0, 0)->profileName, "Data\\World\\Levels\\Kansas\\Profile.txt");
    EXPECT_EQ(catalog.GetLevelCount(1), 1);
    EXPECT_EQ(catalog.FindGroupByName("Oregon"), 1);
    // The custom map left its group: its profile name is found nowhere.
    EXPECT_EQ(catalog.FindGroupByProfileName("customlevels\\kansas2\\profile.txt"), -1);
    EXPECT_EQ(catalog.FindGroupByProfileName("DATA\\WORLD\\LEVELS\\KANSAS\\PROFILE.TXT"), 0);
}

TEST(LevelCatalog, ACustomLevelFirstKeepsBoth) {
    LevelCatalog catalog;
    catalog.AddLevel(LevelEntry("Kansas", "CustomLevels\\Kansas2\\Profile.txt", 0));
    catalog.AddLevel(LevelEntry("Kansas", "Data\\World\\Levels\\Kansas\\Profile.txt", 1));
    catalog.KeepOfficialOnly();
    ASSERT_EQ(catalog.GetGroupCount(), 1);
    EXPECT_EQ(catalog.GetGroup(0)->official, 0);
    EXPECT_EQ(catalog.GetLevelCount(0), 2);
    EXPECT_EQ(catalog.GetLevel(0, 0)->profileName, "CustomLevels\\Kansas2\\Profile.txt");
}

TEST(LevelCatalog, LookupsOutsideTheCatalogAnswerNothing) {
    LevelCatalog catalog;
    catalog.AddLevel(LevelEntry("Kansas", "k", 1));
    EXPECT_EQ(catalog.FindGroupByName("kansas"), -1);  // display names compare exactly
    EXPECT_EQ(catalog.FindGroupByName("Nowhere"), -1);
    EXPECT_STREQ(catalog.GetGroupName(0), "Kansas");
    EXPECT_EQ(catalog.GetGroupName(1), nullptr);
    EXPECT_EQ(catalog.GetGroupName(-1), nullptr);
    EXPECT_EQ(catalog.GetLevel(0, 1), nullptr);
    EXPECT_EQ(catalog.GetLevelCount(7), 0);
}

// Levels of a database whose display names contain one another: the hunt's
// level is found by its exact name or its profile path, never by a part.
TEST(LevelCatalog, AProfilesLocationPicksTheLevelOfExactlyThatName) {
    ProfileFixture f;
    f.Write("Data\\World\\Levels\\A\\Profile.txt",
            "General { Name = Kansas Custom; OfficialMap = FALSE; }");
    f.Write("Data\\World\\Levels\\B\\Profile.txt", "General { Name = Kansas; OfficialMap = TRUE; }");
    f.Write("Data\\World\\Levels\\C\\Profile.txt", "General { Name = Kansas; OfficialMap = FALSE; }");
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadProfiles(kProfileLevels, {"Data\\World\\Levels"}, nullptr, nullptr), 3);

    const CLevelResource* kansas = FindLevelExactly(db, "kansas");
    ASSERT_NE(kansas, nullptr);
    EXPECT_STREQ(kansas->GetName(), "Kansas");
    const CLevelResource* custom = FindLevelExactly(db, "Kansas Custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_STREQ(custom->GetName(), "Kansas Custom");
    const CLevelResource* byPath = FindLevelExactly(db, custom->GetFilePath());
    EXPECT_EQ(byPath, custom);
    EXPECT_EQ(FindLevelExactly(db, "Kans"), nullptr);
    EXPECT_EQ(FindLevelExactly(db, ""), nullptr);

    // The catalog of the same database: two names, the official Kansas alone in
    // its group.
    LevelCatalog catalog(db);
    ASSERT_EQ(catalog.GetGroupCount(), 2);
    const int group = catalog.FindGroupByName("Kansas");
    ASSERT_GE(group, 0);
    ASSERT_EQ(catalog.GetLevelCount(group), 1);
    EXPECT_EQ(catalog.GetLevel(group, 0)->level, kansas);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
}

}  // namespace

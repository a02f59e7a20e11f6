// Levels found by a part of their name, and the animals a level offers, over a
// database of profiles: the sample tree and a small one with unavailable animals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Database.h"
#include "data/LevelResource.h"
#include "shell/LevelLookup.h"
#include "support/DataTestKit.h"

TEST(LevelLookup, TheSampleLevelOffersItsSpecies) {
    ProfileFixture f;
    f.base.CopySampleTree();
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll("QRWONE", nullptr), 1);

    CLevelResource* kansas = FindLevelByPartialNameSimple(db, "ANSA");
    ASSERT_NE(kansas, nullptr);
    EXPECT_STREQ(kansas->GetName(), "Kansas");
    EXPECT_EQ(FindLevelByPartialNameSimple(db, "Alaska"), nullptr);
    EXPECT_EQ(FindLevelByPartialNameSimple(db, nullptr), nullptr);

    // Prey: Whitetail, Duck, Bird, Fish (the last three are agent kinds).
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(ListLevelAnimals(db, *kansas, names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"Whitetail", "Mallard", "Osprey", "Trout"}));
}

TEST(LevelLookup, OnlyAvailableAnimalsAreListed) {
    ProfileFixture f;
    const auto animal = [&](const char* name, const std::string& general) {
        f.Write(std::string("Data\\Animals\\") + name + "\\Profile.txt",
                std::string("General { Name = ") + name + "; " + general + " }");
    };
    animal("Teal", "Type = Duck; Models[Male] = t.j3d = 100%;");
    animal("Decoy", "Type = Duck;");  // no model
    animal("Wigeon", "Type = duck; Models[Female] = w.j3d = 50%;");
    animal("Moose", "Type = Deer; Models[Male] = m.j3d = 100%;");
    animal("Statue", "Type = Bottle; Models[Male] = s.j3d = 100%;");  // no animal kind
    f.Write("Data\\World\\Levels\\Pond\\Profile.txt",
            "General { Name = Duck Pond; Prey = duck, MOOSE, Decoy, Statue, Yeti, Fish, Teal; }");
    f.Write("Data\\World\\Levels\\Hill\\Profile.txt", "General { Name = Pond Hill; }");
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadProfiles(kProfileAnimals, {"Data\\Animals"}, nullptr, nullptr), 5);
    ASSERT_EQ(db.LoadProfiles(kProfileLevels, {"Data\\World\\Levels"}, nullptr, nullptr), 2);

    CLevelResource* pond = FindLevelByPartialNameSimple(db, "pond");
    ASSERT_NE(pond, nullptr);
    EXPECT_STREQ(pond->GetName(), "Pond Hill");  // the first in the database's order
    std::vector<std::string> names;
    ListLevelAnimals(db, *FindLevelByPartialNameSimple(db, "duck"), names);
    // A kind adds every available animal of it; a name is kept as the level writes it.
    EXPECT_EQ(names, (std::vector<std::string>{"Teal", "Wigeon", "MOOSE", "Teal"}));
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
}

// A part of a display name finds an official level before the others, in any
// letter case and database order, among those that offer the season; when none
// offers it, the first official level that contains the text, whatever its
// seasons; else the level whose path is the text.
TEST(LevelLookup, PartialNamesFindOfficialLevelsFirstWithTheSeasonFallback) {
    ProfileFixture f;
    const auto level = [&](const char* folder, const char* name, const char* official,
                           const char* seasons) {
        f.Write(std::string("Data\\World\\Levels\\") + folder + "\\Profile.txt",
                std::string("General { Name = ") + name + "; OfficialMap = " + official +
                    "; Seasons = " + seasons + "; }");
    };
    level("A", "Creek Custom", "FALSE", "Pre-Rut, Rut, Post-Rut");
    level("B", "Big Creek", "TRUE", "Post-Rut");
    level("C", "Creek Bottom", "TRUE", "Rut");
    level("D", "Dry Creek Fields", "FALSE", "Rut");
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadProfiles(kProfileLevels, {"Data\\World\\Levels"}, nullptr, nullptr), 4);
    struct Case {
        const char* text;
        int season;
        const char* found;  // null: none
    };
    const Case cases[] = {
        {"CREEK", 3, "Big Creek"},             // any season: the first official
        {"creek", 1, "Creek Bottom"},          // the first official offering the Rut
        {"creek", 0, "Creek Custom"},          // no official offers the Pre-Rut
        {"dry creek", 2, "Dry Creek Fields"},  // none offers it: the season falls back
        {"custom", 2, "Creek Custom"},
        {"BOTTOM", 0, "Creek Bottom"},  // only official candidate, wrong season
        {"Alaska", 1, nullptr},
    };
    for (const Case& c : cases) {
        CLevelResource* found = FindLevelByPartialName(db, c.text, c.season);
        if (!c.found) {
            EXPECT_EQ(found, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_STREQ(found->GetName(), c.found) << c.text << " " << c.season;
    }
    // By path, in any case, when no name contains the text.
    CLevelResource* byPath = FindLevelByNameOrPath(db, "data\\world\\levels\\d\\profile.txt", 1);
    ASSERT_NE(byPath, nullptr);
    EXPECT_STREQ(byPath->GetName(), "Dry Creek Fields");
    EXPECT_EQ(FindLevelByNameOrPath(db, "Alaska", 1), nullptr);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
}

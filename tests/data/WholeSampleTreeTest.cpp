// The whole sample tree under Game/: every profile of every kind loads into the
// database, and then every profile's resources load through the engine's own
// resource manager, without one error line; releasing them all leaves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/HunterKit.h"
#include "data/Database.h"

TEST(WholeSampleTree, EveryProfileAndEveryResourceLoadsWithoutAnErrorLine) {
    EngineProfileFixture f;
    f.base.CopySampleTree();

    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll("QRWONE", nullptr), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    EXPECT_EQ(f.Lines('W'), std::vector<std::string>{}) << "every kind folder has its filter file";
    for (int kind = 0; kind < kProfileKindCount; ++kind)
        EXPECT_GT(db.Count(kind), 0) << kProfileKindNames[kind];

    // Kind by kind in the order the game loads them: the hunter before the items,
    // which hand it their animations.
    std::vector<CProfile*> profiles;
    for (CProfile* p = db.GetFirst(); p; p = db.GetNext()) profiles.push_back(p);
    for (int kind : {kProfileGlobals, kProfileLevels, kProfileHunters, kProfileItems,
                     kProfileAnimals})
        for (CProfile* p : profiles) {
            if (p->GetType() == kind) {
                EXPECT_EQ(p->LoadResources(nullptr), 1) << p->GetFilePath();
            }
        }
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    EXPECT_EQ(f.Lines('W'), std::vector<std::string>{});
    EXPECT_GT(f.world.Resources().Count(), 0);

    db.Clear(1);
    EXPECT_EQ(f.world.Resources().Count(), 0);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
}

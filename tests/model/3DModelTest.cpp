// The model set: every animation bound to every model whatever the order of
// adding, duplicates refused, failures leave the set as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/model/ModelSetFixture.h"
#include "model/3DModel.h"
#include "engine/world/Resources.h"

namespace {

using Files = std::vector<std::string>;

// Adds the files in order; all must succeed.
void AddAll(C3DModel& set, const Files& files) {
    // On a negative handle this ASSERT ends only the helper, so the remaining files are skipped
    // but the calling test goes on and reports its own checks; the file name is streamed so the
    // failing one is shown.
    for (const std::string& f : files) ASSERT_GE(set.AddResource(f.c_str()), 0) << f;
}

}  // namespace

// Two models and three animations give 2 × 3 = 6 model-animation pairs, and every order must
// produce all six.
TEST_F(ModelSetTest, EveryAnimationIsBoundToEveryModelInAnyOrder) {
    const Files models = {"Data\\buck.j3d", "Data\\doe.j3d"};
    const Files anims = {"Data\\walk.skl", "Data\\run.skl", "Data\\blink.mtg"};
    // The orders cover all models first, all animations first, a mix, and a reversed mix, so
    // binding must happen both when an animation joins after a model and when a model joins after
    // animations.
    const std::vector<Files> orders = {
        {models[0], models[1], anims[0], anims[1], anims[2]},
        {anims[0], anims[1], anims[2], models[0], models[1]},
        {anims[0], models[0], anims[1], anims[2], models[1]},
        {models[1], anims[2], anims[1], models[0], anims[0]},
    };
    for (const Files& order : orders) {
        // A fresh set for each order keeps one order's bindings from reaching the next; it is
        // destroyed at the end of each pass.
        C3DModel set(&world);
        AddAll(set, order);
        EXPECT_EQ(set.GetBindingCount(), 6);
        for (const std::string& m : models)
            for (const std::string& a : anims) {
                // The table is keyed by the world's resource handles, model first and animation
                // second, not by file names.
                const AnimTranslation* t = set.GetTranslation(world.FindResource(m.c_str()),
                                                              world.FindResource(a.c_str()));
                ASSERT_NE(t, nullptr) << m << " x " << a;
                EXPECT_NE(t->binding, nullptr);
                // The translation must point at the world's own resource object for that animation
                // handle.
                EXPECT_EQ(t->animation, world.GetResource(world.FindResource(a.c_str())));
            }
        // Any object made while binding must already be gone once the adds return.
        EXPECT_EQ(world.GetObjectCount(), 0) << "temporary objects are destroyed";
    }
    // No order may log a single error line.
    EXPECT_EQ(Errors(), Files{});
    // By now every set has gone out of scope, so a zero count shows that destroying a set releases
    // what it added.
    EXPECT_EQ(world.Resources().Count(), 0) << "each set released its resources";
}

// The fixture gives walk.skl the bone Leg and buck.j3d the bones Root, Leg and Head, so the pair
// binds whichever file comes first, giving exactly one binding.
TEST_F(ModelSetTest, WalkBeforeBuckAndBuckBeforeWalkGiveOneBinding) {
    for (bool walkFirst : {true, false}) {
        C3DModel set(&world);
        if (walkFirst)
            AddAll(set, {"Data\\walk.skl", "Data\\buck.j3d"});
        else
            AddAll(set, {"Data\\buck.j3d", "Data\\walk.skl"});
        EXPECT_EQ(set.GetBindingCount(), 1);
        EXPECT_NE(set.GetTranslation(world.FindResource("Data\\buck.j3d"),
                                     world.FindResource("Data\\walk.skl")),
                  nullptr);
    }
}

// The second file in the set has handle before[1], which the reference-count check reads.
TEST_F(ModelSetTest, AFileAlreadyInTheSetIsRefusedWithADebugLineOnly) {
    C3DModel set(&world);
    AddAll(set, {"Data\\buck.j3d", "Data\\walk.skl"});
    const std::vector<int> before = set.GetHandles();
    EXPECT_EQ(set.AddResource("Data\\walk.skl"), -1);
    // A different spelling of the same name still counts as a duplicate.
    EXPECT_EQ(set.AddResource("data\\WALK.skl"), -1) << "names are found without regard to case";
    // A refused add changes neither the handles nor the bindings.
    EXPECT_EQ(set.GetHandles(), before);
    EXPECT_EQ(set.GetBindingCount(), 1);
    EXPECT_EQ(Errors(), Files{});
    const Files debug = Lines('D');
    // Each refused add writes one debug line, and no error line; only the first line's text is
    // checked.
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_EQ(debug[0], "*** Resource \"Data\\walk.skl\" already processed in this 3DModel!!!");
    // The refused adds took no extra reference on the animation already held.
    EXPECT_EQ(world.GetResource(before[1])->GetRefCount(), 1) << "no reference was added";
}

TEST_F(ModelSetTest, LookupsOfPairsNotInTheTableAnswerNull) {
    C3DModel set(&world);
    AddAll(set, {"Data\\buck.j3d", "Data\\walk.skl"});
    const int buck = world.FindResource("Data\\buck.j3d");
    const int walk = world.FindResource("Data\\walk.skl");
    // The animation is in the world but not in the set, so no pair with it exists.
    const int run = world.LoadResource("Data\\run.skl");  // loaded, but never added
    EXPECT_EQ(set.GetTranslation(buck, run), nullptr);
    // Swapped arguments miss, because the model handle must come first.
    EXPECT_EQ(set.GetTranslation(walk, buck), nullptr);
    EXPECT_EQ(set.GetTranslation(12345, walk), nullptr);
    // This test loaded run.skl itself, so it must drop its own reference.
    world.ReleaseResource(run);
}

TEST_F(ModelSetTest, OtherKindsAreKeptButNotBound) {
    C3DModel set(&world);
    // mark.lay is a layer file, neither model nor animation.
    AddAll(set, {"Data\\buck.j3d", "Data\\mark.lay", "Data\\walk.skl"});
    // It still gets a handle, so there are three handles but only buck × walk is bound.
    EXPECT_EQ(set.GetHandles().size(), 3u);
    EXPECT_EQ(set.GetBindingCount(), 1);
    // Release drops the handles and every resource reference, including the one for the layer
    // file.
    set.Release();
    EXPECT_TRUE(set.GetHandles().empty());
    EXPECT_EQ(world.Resources().Count(), 0);
}

// A failed add logs its lines, releases the new resource and frees every binding
// made for it, so the set is exactly as before.
struct FailureCase {
    // Label shown through SCOPED_TRACE when a case fails.
    const char* what;
    // Files added successfully before the failing one.
    Files before;
    // The file whose add must fail.
    const char* file;
    // Error lines that must close the log, in this order.
    Files errors;
};

TEST_F(ModelSetTest, AFailedAddLeavesTheSetAsItWas) {
    // In the fixture head.skl animates only Head, doe.j3d has Root and Leg, and fawn.j3d has no
    // morph targets. So head.skl binds buck but fails on doe, and buck's fresh binding must be
    // freed. In the last case walk binds doe but head then fails, so walk's binding to doe must be
    // freed too.
    const FailureCase cases[] = {
        {"empty name", {"Data\\buck.j3d"}, "", {"*** Can't read resource with null filename!!!"}},
        {"missing file",
         {"Data\\buck.j3d"},
         "Data\\none.skl",
         {"*** Load resource \"Data\\none.skl\" error while adding it to a 3DModel!!!"}},
        {"animation binding nothing of the second model (the first one's binding is freed)",
         {"Data\\buck.j3d", "Data\\doe.j3d", "Data\\walk.skl"},
         "Data\\head.skl",
         {"*** Could not translate bones from \"Data\\head.skl\" to \"Data\\doe.j3d\" in a "
          "3DModel!!!",
          "*** Could not add \"Data\\head.skl\" to a 3DModel!!!"}},
        {"morph target the model lacks",
         {"Data\\fawn.j3d"},
         "Data\\blink.mtg",
         {"*** Could not translate morph target from \"Data\\blink.mtg\" to \"Data\\fawn.j3d\" in "
          "a 3DModel!!!",
          "*** Could not add \"Data\\blink.mtg\" to a 3DModel!!!"}},
        {"model that an animation of the set cannot bind (its partial table is freed)",
         {"Data\\walk.skl", "Data\\head.skl", "Data\\buck.j3d"},
         "Data\\doe.j3d",
         {"*** Could not translate bones from \"Data\\head.skl\" to \"Data\\doe.j3d\" in a "
          "3DModel!!!",
          "*** Could not add \"Data\\doe.j3d\" to a 3DModel!!!"}},
    };
    // The inner block gives each case its own set, which is destroyed before the count is checked
    // again after the block.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            C3DModel set(&world);
            AddAll(set, c.before);
            // This snapshot of the set and the world is what the failed add must leave untouched.
            const std::vector<int> handles = set.GetHandles();
            const int bindings = set.GetBindingCount();
            const int resources = world.Resources().Count();
            // Clearing the log here keeps the lines written by the successful adds out of the
            // check.
            ClearLog();
            EXPECT_EQ(set.AddResource(c.file), -1);
            // The set's own lines close the log (the engine may say why a file
            // did not load before them).
            const std::vector<std::string> errors = Errors();
            // The engine may log its own lines before the set's lines. For "missing file", two
            // error lines would pass if the last one matches the single expected line.
            ASSERT_GE(errors.size(), c.errors.size());
            // Only the tail of the log, as long as c.errors, is compared.
            EXPECT_EQ(Files(errors.end() - static_cast<long>(c.errors.size()), errors.end()),
                      c.errors);
            EXPECT_EQ(set.GetHandles(), handles);
            EXPECT_EQ(set.GetBindingCount(), bindings);
            EXPECT_EQ(world.Resources().Count(), resources) << "the new resource is released";
            EXPECT_EQ(world.GetObjectCount(), 0) << "the temporary object is destroyed";
        }
        // With the set destroyed, no resource may remain in the world.
        EXPECT_EQ(world.Resources().Count(), 0);
    }
}

TEST_F(ModelSetTest, ReleaseFreesEverythingAndTheSetCanBeFilledAgain) {
    C3DModel set(&world);
    const Files files = {"Data\\buck.j3d", "Data\\walk.skl", "Data\\run.skl"};
    AddAll(set, files);
    // Release empties the set but leaves it usable for the second AddAll below.
    set.Release();
    EXPECT_TRUE(set.GetHandles().empty());
    EXPECT_EQ(set.GetBindingCount(), 0);
    EXPECT_EQ(world.Resources().Count(), 0);
    AddAll(set, files);
    // buck has both Leg and Head, so it binds walk and run: two bindings.
    EXPECT_EQ(set.GetBindingCount(), 2);
    // FindHandle ignores case and returns the same handle the world gives for that file.
    EXPECT_EQ(set.FindHandle("DATA\\RUN.SKL"), world.FindResource("Data\\run.skl"));
    // A file the set never added answers -1.
    EXPECT_EQ(set.FindHandle("Data\\head.skl"), -1);
}

TEST_F(ModelSetTest, ASetWithoutAnEngineAddsNothing) {
    // A set built without a world refuses every add.
    C3DModel set;
    EXPECT_EQ(set.AddResource("Data\\buck.j3d"), -1);
    set.SetWorld(&world);
    EXPECT_GE(set.AddResource("Data\\buck.j3d"), 0);
    // Once the set holds resources it keeps its world, and clearing the world is ignored.
    set.SetWorld(nullptr);
    EXPECT_EQ(set.GetWorld(), &world) << "a filled set keeps its engine";
}

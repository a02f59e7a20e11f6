// Loading and releasing an animal profile's engine resources through the real
// engine: models with their animations bound, missing animations only clearing
// their flags, marks and sounds preloaded, skins, and the rollback of a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/AssetText.h"
#include "support/DataTestKit.h"
#include "data/AnimalResource.h"
#include "engine/world/WorldServices.h"

namespace {

using asset_text::Wave;

constexpr const char* kElkProfile = "Data\\Animals\\Elk\\Profile.txt";

// A minimal model with bones Root and Head and a morph named blink_l; the walk track and the morph
// target below refer to those names, so renaming them here breaks the binding the first test
// counts.
const char* const kModel =
    "j3d 1\nbounds -1 0 -1 1 2 1\nbone Root - 0 1 0 0 0 0 1\nbone Head Root 0 1 0 0 0 0 1\n"
    "morph blink_l\nend\n";
// Written out both as walk.skl and as still.skl, so one text gives the male set two skeletal
// animations.
const char* const kWalk = "skl 1\nframes 2\ntrack Head\nkey 0 0 1 0 0 0 0 1\nend\n";
const char* const kBlink = "mtg 1\nframes 2\ntarget blink_l\nkey 0 0\nkey 1 1\nend\n";
// One layer text serves the three mark files and the preload matched by the wildcard.
const char* const kLayer = "layer 1\ntexture \"x.tex\"\nsize 1\nend\n";
const char* const kTga =
    "\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08\xff\xff\xff\xff";  // 1x1, 32 bits

// The engine's resources behind the profile, failing the names listed.
class FailingEngineLoader : public CEngineResourceLoader {
public:
    // The world is taken by reference, so it must outlive the loader.
    explicit FailingEngineLoader(CWorldServices& world) : CEngineResourceLoader(world) {}
    // Names are compared whole and exactly against the file name the loader is asked for.
    std::vector<std::string> failing;
    // A listed name returns -1 before the base loader runs, so nothing for that name is created in
    // the world.
    int LoadResource(const char* fileName) override {
        for (const std::string& f : failing)
            if (f == fileName)
                return -1;
        return CEngineResourceLoader::LoadResource(fileName);
    }
};

// Every file the elk profile names exists on disk. The Female entries have no MorphFolder. The
// male AnimFolder ends in a backslash while MorphFolder and the female AnimFolder do not, so both
// spellings are used. Steps\Deeper\Ignored.wav sits one level below the footstep folder, and the
// first test expects it to be absent from the preloads.
struct AnimalFiles : ProfileFixture {
    // Declared before loader so that it is constructed first; the loader's constructor takes this
    // world.
    CWorldServices world{disk, log};
    FailingEngineLoader loader{world};

    AnimalFiles() {
        // CAnimalResource instances built on this context load through the failing loader, which
        // forwards to the engine.
        context.resources = &loader;
        const std::string e = "Data\\Animals\\Elk\\";
        Write(e + "Bull.j3d", kModel);
        Write(e + "Cow.j3d", kModel);
        Write(e + "Anim\\walk.skl", kWalk);
        Write(e + "Anim\\still.skl", kWalk);
        Write(e + "Anim\\blink_l.mtg", kBlink);
        Write(e + "Marks\\Hoof.lay", kLayer);
        Write(e + "Marks\\Scrape.lay", kLayer);
        Write(e + "Marks\\Scat.lay", kLayer);
        Write(e + "Steps\\WalkGRASS1.wav", Wave());
        Write(e + "Steps\\WalkGRASS2.wav", Wave());
        Write(e + "Steps\\Deeper\\Ignored.wav", Wave());
        Write(e + "Sounds\\Bugle.wav", Wave());
        Write(e + "Pre\\p.lay", kLayer);
        // The explicit length keeps the embedded zero bytes, which the const char* constructor
        // would stop at.
        Write(e + "Male\\Tex\\Skin1.tex", std::string(kTga, 22));
        Write(e + "Male\\Tex\\Skin1_a.tex", std::string(kTga, 22));
        Write(kElkProfile,
              "General { Name = Elk; Type = Deer;\n"
              "  Models[Male] = Data\\Animals\\Elk\\Bull.j3d = 100%;\n"
              "  Models[Female] = Data\\Animals\\Elk\\Cow.j3d = 100%;\n"
              "  AnimFolder[Male] = Data\\Animals\\Elk\\Anim\\; MorphFolder[Male] = "
              "Data\\Animals\\Elk\\Anim;\n"
              "  AnimFolder[Female] = Data\\Animals\\Elk\\Anim;\n"
              "  CustomSoundFiles[Male] = Data\\Animals\\Elk\\Sounds\\Bugle.wav;\n"
              "  Preloads = Data\\Animals\\Elk\\Pre\\*.lay; }\n"
              "Tracks { FootstepMarks = Data\\Animals\\Elk\\Marks\\Hoof.lay;\n"
              "  DroppingFiles = Data\\Animals\\Elk\\Marks\\Scat.lay;\n"
              "  ScrapeMarks = Data\\Animals\\Elk\\Marks\\Scrape.lay;\n"
              "  FootstepSoundsFolder = Data\\Animals\\Elk\\Steps\\; }\n");
    }
};

}  // namespace

TEST(AnimalResources, LoadBindsAnimationsAndReleaseFreesEverything) {
    AnimalFiles f;
    CAnimalResource a(0, f.context);
    ASSERT_EQ(a.Load(kElkProfile), 1);
    // A null argument is accepted; a return of 1 means every resource loaded.
    ASSERT_EQ(a.LoadResources(nullptr), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    EXPECT_EQ(a.IsLoaded(), 1);

    // Each gender's set holds its model and its animations, bound to each other.
    const C3DModel& male = a.GetModel(0);
    // One model and three animations give three bindings. The translation is looked up between the
    // model handle and the first animation handle.
    ASSERT_EQ(male.GetHandles().size(), 4u);  // model, walk, still, blink
    EXPECT_EQ(male.GetBindingCount(), 3);
    EXPECT_NE(male.GetTranslation(male.GetHandles()[0], male.GetHandles()[1]), nullptr);
    // The cow has walk and still but no morph folder, so its set has three handles.
    EXPECT_EQ(a.GetModel(1).GetHandles().size(), 3u);  // no morph folder for cows
    // Gender 2 has no Models entry in the profile, so its set stays empty.
    EXPECT_TRUE(a.GetModel(2).GetHandles().empty());

    // A missing animation only clears its flag.
    EXPECT_TRUE(a.HasAnimation(0, 0));    // WALK
    EXPECT_TRUE(a.HasAnimation(0, 8));    // STOP
    EXPECT_FALSE(a.HasAnimation(0, 22));  // FLY: no fly.skl
    EXPECT_TRUE(a.HasMorphTarget(0, 0));
    EXPECT_FALSE(a.HasMorphTarget(1, 0));
    EXPECT_FALSE(a.HasAnimation(2, 0));

    // Marks, droppings, scrapes, the folder's own footstep sounds, the custom
    // sound and the preloads, in that order.
    std::vector<std::string> names;
    // Handles are turned back into file names through the world, which makes the expected order
    // checkable.
    for (int h : a.GetPreloadHandles()) names.push_back(f.world.GetResource(h)->GetName());
    EXPECT_EQ(
        names,
        (std::vector<std::string>{
            "Data\\Animals\\Elk\\Marks\\Hoof.lay", "Data\\Animals\\Elk\\Marks\\Scat.lay",
            "Data\\Animals\\Elk\\Marks\\Scrape.lay", "Data\\Animals\\Elk\\Steps\\WalkGRASS1.wav",
            "Data\\Animals\\Elk\\Steps\\WalkGRASS2.wav", "Data\\Animals\\Elk\\Sounds\\Bugle.wav",
            "Data\\Animals\\Elk\\Pre\\p.lay"}));
    // The single skin comes from Male\Tex\Skin1.tex, with Skin1_a.tex as its alpha.
    ASSERT_EQ(a.GetSkinCount(), 1);
    EXPECT_GE(a.GetSkin(0)->texture, 0);
    EXPECT_GE(a.GetSkin(0)->alpha, 0);

    // Loading again does nothing.
    const int count = f.world.Resources().Count();
    EXPECT_EQ(a.LoadResources(nullptr), 1);
    EXPECT_EQ(f.world.Resources().Count(), count);

    a.Release();
    EXPECT_EQ(a.IsLoaded(), 0);
    // Zero means every resource in the world belonged to this animal, so Release left none behind.
    EXPECT_EQ(f.world.Resources().Count(), 0);
    // The skin entry survives Release; only its handles go back to -1.
    EXPECT_EQ(a.GetSkin(0)->texture, -1);
    EXPECT_EQ(a.GetSkin(0)->alpha, -1);
    EXPECT_FALSE(a.HasAnimation(0, 0));
    a.Release();  // nothing to do

    // And once more from the start.
    ASSERT_EQ(a.LoadResources(nullptr), 1);
    EXPECT_EQ(f.world.Resources().Count(), count);
}

TEST(AnimalResources, AFailureIsLoggedAndRollsEverythingBack) {
    struct Case {
        const char* failing;
        const char* line;
    };
    // Each case names the one file to fail and the start of the error line. The rest of that line
    // is the profile path followed by "\"!!!", which is appended below.
    const Case cases[] = {
        {"Data\\Animals\\Elk\\Cow.j3d",
         "*** Could not load model \"Data\\Animals\\Elk\\Cow.j3d\" from \""},
        {"Data\\Animals\\Elk\\Anim\\still.skl",
         "*** Could not load animation \"Data\\Animals\\Elk\\Anim\\still.skl\" from \""},
        {"Data\\Animals\\Elk\\Anim\\blink_l.mtg",
         "*** Could not load morph target \"Data\\Animals\\Elk\\Anim\\blink_l.mtg\" from \""},
        {"Data\\Animals\\Elk\\Marks\\Hoof.lay",
         "*** Could not load footstep \"Data\\Animals\\Elk\\Marks\\Hoof.lay\" from \""},
        {"Data\\Animals\\Elk\\Marks\\Scat.lay",
         "*** Could not load scat \"Data\\Animals\\Elk\\Marks\\Scat.lay\" from \""},
        {"Data\\Animals\\Elk\\Marks\\Scrape.lay",
         "*** Could not load scrape mark \"Data\\Animals\\Elk\\Marks\\Scrape.lay\" from \""},
        {"Data\\Animals\\Elk\\Steps\\WalkGRASS2.wav",
         "*** Could not load footstep sound \"Data\\Animals\\Elk\\Steps\\WalkGRASS2.wav\" from \""},
        {"Data\\Animals\\Elk\\Sounds\\Bugle.wav",
         "*** Could not preload custom sound \"Data\\Animals\\Elk\\Sounds\\Bugle.wav\" from \""},
        {"Data\\Animals\\Elk\\Pre\\p.lay",
         "*** Could not preload resource \"Data\\Animals\\Elk\\Pre\\p.lay\" from \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        AnimalFiles f;
        CAnimalResource a(0, f.context);
        ASSERT_EQ(a.Load(kElkProfile), 1);
        // Models and animations need their files changed on disk. Every other resource fails
        // through the loader's name list.
        if (std::string(c.failing).find(".j3d") != std::string::npos ||
            std::string(c.failing).find("Anim") != std::string::npos) {
            // Models and animations load through the engine directly: take the file away.
            std::remove(f.base.HostPath(std::string("Game\\") + c.failing).c_str());
            // A missing animation only clears its flag, so animation and morph target files are
            // put back as unreadable text to force a real failure.
            if (std::string(c.failing).find("Anim") != std::string::npos)
                f.Write(c.failing, "not an animation");
        } else {
            f.loader.failing = {c.failing};
        }
        // Clearing the log leaves only the lines written by LoadResources.
        f.ClearLog();
        EXPECT_EQ(a.LoadResources(nullptr), 0);
        const std::vector<std::string> errors = f.Errors();
        ASSERT_FALSE(errors.empty());
        // Earlier error lines may come before the report; only the last one is checked.
        EXPECT_EQ(errors.back(), std::string(c.line) + kElkProfile + "\"!!!");
        EXPECT_EQ(a.IsLoaded(), 0);
        // A failure rolls back everything: no resource remains in the world, and both the preload
        // list and the male model set are empty.
        EXPECT_EQ(f.world.Resources().Count(), 0);
        EXPECT_TRUE(a.GetPreloadHandles().empty());
        EXPECT_TRUE(a.GetModel(0).GetHandles().empty());
    }
}

TEST(AnimalResources, WithoutAnEngineNothingLoadsAndNothingIsKept) {
    ProfileFixture f;
    RecordingLoader loader;  // resources, but no world for the model sets
    f.context.resources = &loader;
    // The profile names a model and a footstep mark.
    f.Write(kElkProfile, "General { Models[Male] = m.j3d = 100%; }\nTracks { FootstepMarks = h.lay; }");
    CAnimalResource a(0, f.context);
    ASSERT_EQ(a.Load(kElkProfile), 1);
    // The recorder has no world for model sets, so the model fails and the whole load fails.
    EXPECT_EQ(a.LoadResources(nullptr), 0);
    EXPECT_EQ(f.Errors().back(),
              std::string("*** Could not load model \"m.j3d\" from \"") + kElkProfile + "\"!!!");
    // Nothing the recorder created before the failure is still alive.
    EXPECT_EQ(loader.LiveCount(), 0);

    // Without models the marks load through the recorder alone.
    CAnimalResource b(1, f.context);
    // The profile is rewritten after a has already parsed its copy; b reads only the new text.
    f.Write(kElkProfile, "Tracks { FootstepMarks = h.lay; }");
    ASSERT_EQ(b.Load(kElkProfile), 1);
    ASSERT_EQ(b.LoadResources(nullptr), 1);
    // With no model named, the only load is the mark, and it goes to the recorder.
    EXPECT_EQ(loader.loaded, std::vector<std::string>{"h.lay"});
    b.Release();
    EXPECT_EQ(loader.LiveCount(), 0);
}

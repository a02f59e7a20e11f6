// The sample animals under Game/Data/Animals: they load with the rest of the
// sample tree without one error line, every resource they name loads through the
// engine, and their models carry what the animal code looks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "engine/world/Model.h"
#include "engine/world/WorldServices.h"

namespace {

// The fixture copies the whole sample tree and loads straight through the engine, with no failing
// names.
struct SampleAnimals : ProfileFixture {
    CWorldServices world{disk, log};
    CEngineResourceLoader loader{world};

    SampleAnimals() {
        base.CopySampleTree();
        context.resources = &loader;
    }
    // A negative handle means the file was never loaded. The dynamic_cast gives null when the
    // resource is not a CModel.
    const CModel* Model(const std::string& file) {
        const int h = world.FindResource(file.c_str());
        return h < 0 ? nullptr : dynamic_cast<const CModel*>(world.GetResource(h));
    }
};

// Any material whose name contains word, in any mesh, is a match; matching by substring lets
// longer material names pass.
bool HasMaterial(const CModel& model, const char* word) {
    for (const CModelMesh& mesh : model.Meshes())
        for (const CModelMaterial& material : mesh.materials)
            if (material.name.find(word) != std::string::npos)
                return true;
    return false;
}

}  // namespace

TEST(AnimalSampleData, EveryAnimalLoadsWithAllItsResources) {
    SampleAnimals f;
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll("QRWONE", nullptr), 1);
    // Four animal profiles, one for each species checked below.
    ASSERT_EQ(db.Count(kProfileAnimals), 4);
    struct Species {
        const char* name;
        int type;
        // Indices into kAnimalAnimationNames.
        std::vector<int> required;  // animations every model gender must have
        // Indices into Physics().Velocity that must be positive.
        std::vector<int> velocities;
    };
    const Species species[] = {
        {"Whitetail", 4, {8, 0, 2, 4, 5}, {1, 2, 4, 5}},  // STOP, WALK, TROT, GALLOPs
        {"Osprey", 9, {8, 22, 23, 24, 25, 26, 27}, {7}},  // FLY and its falls, FISH
        {"Mallard", 10, {8, 22, 6, 7, 28}, {6, 7}},       // FLY, SWIM, DIVE
        {"Trout", 12, {6, 28}, {6}},                      // SWIM
    };
    for (const Species& s : species) {
        SCOPED_TRACE(s.name);
        auto* animal = dynamic_cast<CAnimalResource*>(db.Find(kProfileAnimals, s.name));
        ASSERT_NE(animal, nullptr);
        EXPECT_EQ(animal->GetAnimalType(), s.type);
        EXPECT_TRUE(animal->IsAvailable());
        ASSERT_EQ(animal->LoadResources(nullptr), 1);
        for (int g = 0; g < 3; ++g) {
            // Genders with no model choices are skipped.
            if (animal->General().Models[g].empty())
                continue;
            for (int a : s.required)
                EXPECT_TRUE(animal->HasAnimation(g, a)) << g << " " << kAnimalAnimationNames[a];
            // Every animation of the set is bound to every model of it.
            const C3DModel& set = animal->GetModel(g);
            // A GetKind() of 1 is counted as a model and every other kind as an animation. One
            // model with five animations must therefore report five bindings.
            int models = 0, animations = 0;
            for (int h : set.GetHandles())
                (f.world.GetResource(h)->GetKind() == 1 ? models : animations)++;
            EXPECT_EQ(set.GetBindingCount(), models * animations);
        }
        for (int v : s.velocities) EXPECT_GT(animal->Physics().Velocity[v], 0.0f) << v;
        for (int g = 0; g < 3; ++g)
            for (const AnimalModelChoice& choice : animal->General().Models[g]) {
                // The model must already be in the world from LoadResources; only a lookup happens
                // here.
                const CModel* model = f.Model(choice.file);
                ASSERT_NE(model, nullptr) << choice.file;
                EXPECT_GE(model->FindHelper("@water"), 0) << choice.file;
                EXPECT_GE(model->Helpers().size(), 2u) << choice.file;  // helper 1: blood drops
                EXPECT_TRUE(HasMaterial(*model, "@Prim_KillZone")) << choice.file;
                EXPECT_TRUE(HasMaterial(*model, "@Sec_KillZone")) << choice.file;
                // Every bone named in any area of the skeleton section must exist in each model.
                for (const auto& area : animal->Skeleton().Bones)
                    for (const std::string& bone : area)
                        EXPECT_GE(model->FindBone(bone.c_str()), 0) << bone;
            }
    }
    // Errors are checked once, after every species has loaded its resources.
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    // Every profile in the database is released, not only the animals, before the world is
    // expected to be empty.
    for (CProfile* p = db.GetFirst(); p; p = db.GetNext()) p->Release();
    EXPECT_EQ(f.world.Resources().Count(), 0);
}

TEST(AnimalSampleData, TheWhitetailIsCompleteInEverySection) {
    SampleAnimals f;
    // Loaded alone, outside the database, so only the whitetail's own resources are in the world.
    CAnimalResource deer(0, f.context);
    ASSERT_EQ(deer.Load("Data\\Animals\\Whitetail\\Profile.txt"), 1);
    ASSERT_EQ(deer.LoadResources(nullptr), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});

    // Skins: two of the buck, one of the doe.
    ASSERT_EQ(deer.GetSkinCount(), 3);
    EXPECT_EQ(deer.GetSkin(0)->texturePath, "Data\\Animals\\Whitetail\\Male\\Tex\\Skin1.tex");
    EXPECT_EQ(deer.GetSkin(0)->alphaPath, "Data\\Animals\\Whitetail\\Male\\Tex\\Skin1_a.tex");
    EXPECT_EQ(deer.GetSkin(2)->texturePath, "Data\\Animals\\Whitetail\\Female\\Tex\\Skin1.tex");
    for (int i = 0; i < 3; ++i) EXPECT_GE(deer.GetSkin(i)->texture, 0);

    // Every gender has a model, its animation and morph folders and the ground gaits.
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(deer.General().Models[g].size(), 1u);
        EXPECT_FALSE(deer.General().AnimFolder[g].empty());
        EXPECT_FALSE(deer.General().MorphFolder[g].empty());
        EXPECT_FALSE(deer.General().AlertSound[g].empty());
        EXPECT_FALSE(deer.General().CustomSoundFiles[g].empty());
        // Animation indices that every gender must have.
        for (int a : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 19, 20, 21, 28})
            EXPECT_TRUE(deer.HasAnimation(g, a)) << g << " " << kAnimalAnimationNames[a];
        // Twelve morph targets for each gender.
        for (int t = 0; t < 12; ++t) EXPECT_TRUE(deer.HasMorphTarget(g, t)) << g << " " << t;
        EXPECT_GT(deer.Size().MaxWeight[g], 0.0f);
        EXPECT_GT(deer.Size().MaxModelScale[g], 0.0f);
    }
    for (int a : {13, 16, 17, 18}) EXPECT_TRUE(deer.HasAnimation(0, a));  // scrape, fights
    // The doe lacks index 16, one of the male-only animations above.
    EXPECT_FALSE(deer.HasAnimation(1, 16));

    // The buck carries the antler helpers on its head; all deer the other helpers.
    const char* models[] = {"Data\\Animals\\Whitetail\\Male\\Buck.j3d",
                            "Data\\Animals\\Whitetail\\Female\\Doe.j3d",
                            "Data\\Animals\\Whitetail\\Fawn\\Fawn.j3d"};
    for (const char* file : models) {
        const CModel* m = f.Model(file);
        ASSERT_NE(m, nullptr) << file;
        for (const char* helper : {"@water", "@breath", "@ass"})
            EXPECT_GE(m->FindHelper(helper), 0) << file << " " << helper;
    }
    const CModel* buck = f.Model(models[0]);
    for (const char* helper : {"@Antler L", "@Antler R"}) {
        const int h = buck->FindHelper(helper);
        ASSERT_GE(h, 0) << helper;
        // Each antler helper hangs on the bone that FindBone("Head") returns.
        EXPECT_EQ(buck->Helpers()[size_t(h)].bone, buck->FindBone("Head"));
    }
    EXPECT_LT(f.Model(models[1])->FindHelper("@Antler L"), 0);

    // Every section has its values.
    EXPECT_EQ(deer.GetAnimalType(), 4);
    EXPECT_EQ(deer.General().IsTrophy, 1);
    EXPECT_FALSE(deer.General().Preloads.empty());
    EXPECT_GT(deer.Senses().Sight, 0.0f);
    for (int s = 0; s < 3; ++s) {
        EXPECT_FALSE(deer.Grouping(s).groups.empty());
        EXPECT_GT(deer.Behavior(s).MaxAlertTime, 0.0f);
        EXPECT_NE(deer.Behavior(s).AvoidWater, 4);
        EXPECT_FALSE(deer.Behavior(s).Fear.empty());
    }
    EXPECT_LT(deer.Behavior(1).MaxAlertTime, deer.Behavior(0).MaxAlertTime);  // the rut's own
    EXPECT_GT(deer.Physics().BodyRadius, 0.0f);
    EXPECT_GT(deer.Animation().FPS[0], 0.0f);
    EXPECT_FALSE(deer.Animation().WoundedAnims.empty());
    EXPECT_FALSE(deer.Skeleton().HeadMoveBones.empty());
    EXPECT_EQ(deer.KillZones().FastDeath[0][0], 0.0f);
    EXPECT_FALSE(deer.Tracks().FootstepFrames[0].empty());
    EXPECT_FALSE(deer.Tracks().DroppingFiles.empty());
    // Three antler levels, each checked for the same ranges.
    for (int level = 0; level < 3; ++level) {
        const AntlerLevelParams& p = deer.GetAntlerParams(level);
        EXPECT_GT(p.MinFinalScoreToAnimalValue, 0.0f);  // bucks carry antlers
        EXPECT_GT(p.MinimumTRecordBook, 0.0f);
        EXPECT_GT(p.Spike, 0.0f);
        EXPECT_LT(p.Spike, 1.0f);
        EXPECT_LE(p.MainBeamScale.min, p.MainBeamScale.max);
        // For each of the five indices, the two values sum to at most 1.
        for (int t = 0; t < 5; ++t) EXPECT_LE(p.CreatePointBoth[t] + p.CreatePointNeither[t], 1.0f);
    }
    EXPECT_FALSE(deer.GetFightSounds().empty());
    // The preloads hold the footstep sounds of the folder: two of each kind and ground.
    EXPECT_GE(deer.GetPreloadHandles().size(), 28u);

    // The antler pieces: spikes, two main beams, tines, a nub, an abnormal point.
    std::vector<std::string> names;
    // Collect order is the order the expected names are listed in.
    for (const AntlerPiece* p : deer.GetAntlerPieces().Collect()) names.push_back(p->baseName);
    EXPECT_EQ(names, (std::vector<std::string>{"f1(2)", "f1", "f1_e1", "f1_g1", "f1_g2(2)", "f1_g2",
                                               "f1_g2_a1", "f1_g3", "f1_g4", "s(2)", "s"}));
    deer.Release();
    // Releasing the deer must empty the world, because nothing else was loaded into it.
    EXPECT_EQ(f.world.Resources().Count(), 0);
}

// A trophy's model dressed as the animal was: a buck's ears turned beside its
// antler, the kill's hits shown as marks (a shotgun's smaller than any other
// weapon's, the newest kept, none for a weapon without an item profile), and a
// model that lacks an ear bone left after the line that names it, without marks
// and without its skin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agents/TrophyRecord.h"
#include "animals/TrophyAntler.h"
#include "data/Database.h"
#include "engine/world/Skeleton.h"
#include "tests/animals/AntlerFixture.h"
#include "world/HitMarksBehavior.h"

namespace {

// The record of the sample Whitetail of a gender at the middle size; a buck
// carries the antler given (built on a head of that size).
TrophyRecord WhitetailTrophy(int gender, const CAntler* antler) {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = gender;
    t.sizeFactor = 0.5f;
    t.antlerType = kAntlerNoAntler;
    if (antler) {
        t.hasAntlers = 1;
        t.antlerData = antler->GetSeed();
        t.gameplayLevel = antler->GetGameplayLevel();
        t.antlerType = static_cast<int32_t>(antler->GetDescription().type);
        t.score = antler->GetDescription().score;
    }
    return t;
}

// Hits by the named weapons, each at a point of its own in the frame of a bone.
std::vector<TrophyHit> HitsBy(const std::vector<std::string>& weapons, int bone) {
    std::vector<TrophyHit> hits;
    for (size_t i = 0; i < weapons.size(); ++i)
        hits.push_back({weapons[i], 0, vec3(0.1f * float(i), 1.5f, -0.5f),
                        Vec3Normalize(vec3(1.0f, -0.2f, 0.1f)), static_cast<uint32_t>(bone)});
    return hits;
}

class TrophyDressingTest : public AntlerTest {
protected:
    void SetUp() override {
        base.WriteFile("Game\\Data\\Weapons\\Shotgun12\\Profile.txt",
                       "General { Name = Shotgun12; Type = Weapon; "
                       "MultiplayerCategory = Shotguns; }\n");
        base.WriteFile(
            "Game\\Data\\Weapons\\Rifle30\\Profile.txt",
            "General { Name = Rifle30; Type = Weapon; MultiplayerCategory = Rifles; }\n");
        ASSERT_EQ(items.LoadProfiles(kProfileItems, {"Data\\Weapons"}, nullptr, nullptr), 2);
        ASSERT_GE(world.LoadResource(kTrophyMarkTexture), 0);
        log_lines::Clear(log);
    }

    // The species' model of a gender, as the trophy room creates it.
    C3DObject* NewModel(int gender) {
        const char* file = whitetail->General().Models[gender].front().file.c_str();
        return world.GetObject(world.CreateObject(file, vec3(40, 3, -20), Mat3Identity()));
    }
    // The model-space frame of a bone of a model as it stands.
    static mat3 BoneFrame(C3DObject& model, const char* bone) {
        vec3 position;
        mat3 frame;
        CSkeletonController* skeleton = model.GetSkeletonController();
        EXPECT_TRUE(skeleton->GetBoneTransform(skeleton->FindBone(bone), &position, &frame))
            << bone;
        return frame;
    }

    CDatabase items{context};
};

void ExpectSameFrame(const mat3& a, const mat3& b, const std::string& what) {
    for (const auto& [x, y] : {std::pair{a.u, b.u}, std::pair{a.v, b.v}, std::pair{a.n, b.n}}) {
        EXPECT_NEAR(x.x, y.x, 1e-4f) << what;
        EXPECT_NEAR(x.y, y.y, 1e-4f) << what;
        EXPECT_NEAR(x.z, y.z, 1e-4f) << what;
    }
}

}  // namespace

// Each hit of a known weapon is a mark on the bone it struck, where it struck; the
// model keeps one fewer than its 20 marks, the newest: 25 pellets leave 19.
TEST_F(TrophyDressingTest, TheHitsOfKnownWeaponsAreMarksAndTheNewestStay) {
    const std::vector<std::string> pellets(25, "Shotgun12");
    const struct {
        const char* what;
        int gender;
        std::vector<std::string> weapons;
        std::vector<int> kept;  // the hits marked, oldest first
        std::vector<float> sizes;
    } cases[] = {
        {"25 pellets of a shotgun",
         0,
         pellets,
         {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         std::vector<float>(19, 0.2f)},
        {"a rifle and a shotgun", 0, {"Rifle30", "shotgun12"}, {0, 1}, {0.4f, 0.2f}},
        {"weapons without an item profile",
         0,
         {"Slingshot", "Rifle30", "", "Scope4x"},
         {1},
         {0.4f}},
        {"a doe's hits", 1, {"Rifle30", "Rifle30"}, {0, 1}, {0.4f, 0.4f}},
        {"a fawn's hit", 2, {"Shotgun12"}, {0}, {0.2f}},
    };
    const int texture = world.FindResource(kTrophyMarkTexture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        C3DObject* model = NewModel(c.gender);
        ASSERT_NE(model, nullptr);
        const int chest = model->GetSkeletonController()->FindBone("Chest");
        ASSERT_GE(chest, 0);
        TrophyRecord trophy = WhitetailTrophy(c.gender, nullptr);
        trophy.hits = HitsBy(c.weapons, chest);
        DressTrophy(world, &items, nullptr, *whitetail, trophy, model, -1, -1);
        const CHitMarksBehavior* marks = GetHitMarks(model);
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->GetCapacity(), 20);
        ASSERT_EQ(model->GetDecalCount(), static_cast<int>(c.kept.size()));
        vec3 base;
        mat3 frame;
        ASSERT_TRUE(marks->GetBaseFrame(chest, &base, &frame));
        for (size_t i = 0; i < c.kept.size(); ++i) {
            const CDecal& decal = *model->GetDecal(static_cast<int>(i));
            const TrophyHit& hit = trophy.hits[static_cast<size_t>(c.kept[i])];
            vec3 point, direction;
            model->GetDecalPlace(decal, &point, &direction);
            EXPECT_LT(Vec3Distance(point, base + Mat3Apply(frame, hit.position)), 1e-3f) << i;
            EXPECT_LT(Vec3Distance(direction, Mat3Apply(frame, hit.direction)), 1e-4f) << i;
            EXPECT_FLOAT_EQ(decal.size, c.sizes[i]) << i;
            EXPECT_EQ(decal.texture, texture) << i;
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A buck's ears: first the left ear's bone, then the right's, turned by the
// species' antler ear pitch (-20) and by its roll (15, mirrored on the right)
// beside an antler with typical points, both by nothing beside a spike or
// without an antler; a doe's ears are left as they were.
TEST_F(TrophyDressingTest, ABucksEarsAreSetBesideItsAntler) {
    mat3 earlier;  // how the ears stood before the dressing
    AnglesDegToUVN(35.0f, 10.0f, 5.0f, &earlier);
    mat3 left, right;
    AnglesDegToUVN(-20.0f, 0.0f, 15.0f, &left);
    AnglesDegToUVN(-20.0f, 0.0f, -15.0f, &right);
    const struct {
        const char* what;
        int gender;
        uint32_t seed;  // of the antler the buck carried, 0 none
        mat3 left, right;
    } cases[] = {
        {"a buck with tines", 0, 1, left, right},
        {"a spike buck", 0, 8, Mat3Identity(), Mat3Identity()},
        {"a buck whose antler was not built", 0, 0, Mat3Identity(), Mat3Identity()},
        {"a doe", 1, 0, earlier, earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAntler carried(&world);
        if (c.seed) {
            ASSERT_EQ(carried.Create(&whitetail->GetAntlerPieces(), NewHead(vec3(), 0.0f, 1.025f),
                                     c.seed, 1),
                      1);
            ASSERT_EQ(carried.GetDescription().typicalPoints > 0, c.seed == 1);
        }
        C3DObject* model = NewModel(c.gender);
        CSkeletonController* skeleton = model->GetSkeletonController();
        skeleton->SetBoneExtraRotation("Ear_L", earlier);
        skeleton->SetBoneExtraRotation("Ear_R", earlier);
        CAntler antler(&world);
        DressTrophy(world, &items, c.seed ? &antler : nullptr, *whitetail,
                    WhitetailTrophy(c.gender, c.seed ? &carried : nullptr), model, -1, -1);
        // The same model with its ears turned by hand.
        C3DObject* expected = NewModel(c.gender);
        expected->GetSkeletonController()->SetBoneExtraRotation("Ear_L", c.left);
        expected->GetSkeletonController()->SetBoneExtraRotation("Ear_R", c.right);
        for (const char* ear : {"Ear_L", "Ear_R"})
            ExpectSameFrame(BoneFrame(*model, ear), BoneFrame(*expected, ear), ear);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// An ear bone that the model lacks ends the dressing at once: the line names the
// model and the bone, and the trophy gets no marks and keeps its own skin. A
// species that names no ear bones sets none and dresses the rest.
TEST_F(TrophyDressingTest, AMissingEarBoneEndsTheDressing) {
    const std::string profile = base.ReadFile("Game\\Data\\Animals\\Whitetail\\Profile.txt");
    const std::string leftEar = "Bones[L_EAR] = Ear_L;", rightEar = "Bones[R_EAR] = Ear_R;";
    ASSERT_NE(profile.find(leftEar), std::string::npos);
    ASSERT_NE(profile.find(rightEar), std::string::npos);
    const std::string buck = whitetail->General().Models[0].front().file;
    const struct {
        const char* what;
        std::string from, to;
        std::vector<std::string> errors;
        int marks;
        bool leftTurned;
    } cases[] = {
        {"no left ear",
         leftEar,
         "Bones[L_EAR] = Lug;",
         {"*** Animal bone not found!!! (" + buck + " -> Lug)"},
         0,
         false},
        {"no right ear",
         rightEar,
         "Bones[R_EAR] = Ear_X, Ear_R;",
         {"*** Animal bone not found!!! (" + buck + " -> Ear_X)"},
         0,
         true},
        {"no ear bones named", leftEar + "\n    " + rightEar, "", {}, 2, false},
    };
    CAntler carried(&world);
    ASSERT_EQ(carried.Create(&whitetail->GetAntlerPieces(), NewHead(vec3(), 0.0f, 1.025f), 1, 1),
              1);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = profile;
        text.replace(text.find(c.from), c.from.size(), c.to);
        const std::string file = "Data\\Animals\\Whitetail\\Ears" + std::to_string(n++) + ".txt";
        base.WriteFile("Game\\" + file, text);
        auto species = LoadSpecies(file.c_str());
        TrophyRecord trophy = WhitetailTrophy(0, &carried);
        trophy.skinIndex = 1;  // another hide than the model's own
        C3DObject* model = NewModel(0);
        trophy.hits = HitsBy({"Rifle30", "Rifle30"}, 0);
        const AnimalSkin* skin = TrophySkin(*species, trophy);
        ASSERT_NE(skin, nullptr);
        const int colour = world.LoadResource(skin->texturePath.c_str());
        const std::string own = model->GetMaterialTexture(0, 0);
        log_lines::Clear(log);
        CAntler antler(&world);
        EXPECT_EQ(DressTrophy(world, &items, &antler, *species, trophy, model, colour, -1), 1)
            << "the antler was built before the ears";
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(model->GetDecalCount(), c.marks);
        EXPECT_EQ(GetHitMarks(model) != nullptr, c.errors.empty());
        EXPECT_EQ(model->GetMaterialTexture(0, 0) == own, !c.errors.empty())
            << model->GetMaterialTexture(0, 0);
        const mat3 ear = BoneFrame(*model, "Ear_L");
        const mat3 rest = BoneFrame(*NewModel(0), "Ear_L");
        EXPECT_EQ(Vec3Distance(ear.v, rest.v) > 1e-3f, c.leftTurned);
    }
}

// A trophy's antler checked again from its record: the record that travelled
// through its bytes rebuilds the antler with the same score; a changed score or
// type is found out, and a record that cannot name an antler is refused. A trophy
// is dressed in the skin its record names, on its hide and its alpha map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "agents/TrophyRecord.h"
#include "animals/TrophyAntler.h"
#include "support/RecordBytes.h"
#include "tests/animals/AntlerFixture.h"

namespace {

// The record of a buck of the sample Whitetail with the antler that was built on
// its head, read back from its bytes.
TrophyRecord RecordOf(const CAntler& antler, float sizeFactor) {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = 0;
    t.modelIndex = 0;
    t.sizeFactor = sizeFactor;
    t.hasAntlers = 1;
    t.antlerData = antler.GetSeed();
    t.gameplayLevel = antler.GetGameplayLevel();
    t.antlerValue = antler.GetDescription().type;
    t.antlerType = static_cast<int32_t>(antler.GetDescription().type);
    t.score = antler.GetDescription().score;
    TrophyRecord read;
    const auto bytes = record_bytes::WriteAll(t);
    EXPECT_EQ(read.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return read;
}

}  // namespace

TEST_F(AntlerTest, ATrophysScoreIsCheckedAgainFromItsRecord) {
    const float sizeFactor = 0.4f;
    const float scale = 0.9f + sizeFactor * (1.15f - 0.9f);  // the sample's male range
    for (uint32_t seed : {1u, 2u, 8u, 77u}) {
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(seed * 10 + level);
            // The buck stood somewhere in the level, turned, at its own scale.
            CAntler carried(&world);
            C3DObject* head = NewHead(vec3(31000.0f, 250.0f, -47000.0f), 211.0f, scale);
            ASSERT_EQ(carried.Create(&whitetail->GetAntlerPieces(), head, seed, level), 1);
            const TrophyRecord trophy = RecordOf(carried, sizeFactor);
            float rebuilt = -1.0f;
            EXPECT_EQ(CheckTrophyAntler(world, *whitetail, trophy, &rebuilt), kTrophyAntlerMatches);
            EXPECT_EQ(rebuilt, trophy.score);

            TrophyRecord inflated = trophy;
            inflated.score += 5.0f;
            EXPECT_EQ(CheckTrophyAntler(world, *whitetail, inflated), kTrophyAntlerDiffers);
            TrophyRecord retyped = trophy;
            retyped.antlerType =
                trophy.antlerType == kAntlerTypical ? kAntlerNonTypical : kAntlerTypical;
            EXPECT_EQ(CheckTrophyAntler(world, *whitetail, retyped), kTrophyAntlerDiffers);
        }
    }
    EXPECT_EQ(world.GetObjectCount(), 4 * 3);  // the bucks' heads: the checks left none
}

// The values a record picks things with come from a file or a peer: each is
// checked before it is used.
TEST_F(AntlerTest, ATrophyThatCannotNameAnAntlerIsRefused) {
    CAntler antler(&world);
    ASSERT_EQ(antler.Create(&whitetail->GetAntlerPieces(), NewHead(vec3(), 0.0f, 0.9f), 4, 1), 1);
    const TrophyRecord good = RecordOf(antler, 0.0f);  // the smallest buck: scale 0.9
    ASSERT_EQ(CheckTrophyAntler(world, *whitetail, good), kTrophyAntlerMatches);
    const struct {
        const char* what;
        void (*change)(TrophyRecord&);
        TrophyAntlerCheck expected;
    } cases[] = {
        {"type 6", [](TrophyRecord& t) { t.antlerType = 6; }, kTrophyAntlerRefused},
        {"type -1", [](TrophyRecord& t) { t.antlerType = -1; }, kTrophyAntlerRefused},
        {"type General", [](TrophyRecord& t) { t.antlerType = 5; }, kTrophyAntlerDiffers},
        {"another species", [](TrophyRecord& t) { t.speciesName = "Mallard"; },
         kTrophyAntlerRefused},
        {"model 1", [](TrophyRecord& t) { t.modelIndex = 1; }, kTrophyAntlerRefused},
        {"model -1", [](TrophyRecord& t) { t.modelIndex = -1; }, kTrophyAntlerRefused},
        {"size 1.5", [](TrophyRecord& t) { t.sizeFactor = 1.5f; }, kTrophyAntlerRefused},
        {"size NaN",
         [](TrophyRecord& t) { t.sizeFactor = std::numeric_limits<float>::quiet_NaN(); },
         kTrophyAntlerRefused},
        {"a doe",
         [](TrophyRecord& t) { t.gender = 1, t.hasAntlers = 0, t.score = 0, t.antlerType = 4; },
         kTrophyAntlerMatches},
        {"a doe with a score", [](TrophyRecord& t) { t.gender = 1, t.hasAntlers = 0; },
         kTrophyAntlerDiffers},
    };
    for (const auto& c : cases) {
        TrophyRecord t = good;
        c.change(t);
        EXPECT_EQ(CheckTrophyAntler(world, *whitetail, t), c.expected) << c.what;
    }
    TrophyRecord unknownType = good;
    unknownType.antlerType = 9;
    CAntler unused(&world);
    EXPECT_EQ(BuildTrophyAntler(unused, *whitetail, unknownType, NewHead()), 0);
}

// The textures of a model's materials, "<material's texture>" by mesh and
// material, joined with blanks.
std::string TrophyMaterialTextures(const C3DObject& model) {
    std::string all;
    for (int mesh = 0; mesh < model.GetMeshCount(); ++mesh)
        for (int m = 0; m < model.GetMaterialCount(mesh); ++m) {
            const char* texture = model.GetMaterialTexture(mesh, m);
            all += std::string(texture ? texture : "-") + " ";
        }
    return all;
}

TEST_F(AntlerTest, ATrophyIsDressedInTheSkinItsRecordNames) {
    // A buck of the middle size: the sample's male range at 0.5, the scale its
    // model stands at to be dressed (dressing leaves the scale as it is).
    CAntler carried(&world);
    ASSERT_EQ(carried.Create(&whitetail->GetAntlerPieces(), NewHead(vec3(), 0.0f, 1.025f), 8, 1),
              1);
    const TrophyRecord buck = RecordOf(carried, 0.5f);
    // The sample Whitetail's skins: the buck's two, then the doe's.
    ASSERT_EQ(whitetail->GetSkinCount(), 3);
    const struct {
        uint32_t skinIndex;
        const char* hide;   // the file the hide's materials end with, null: unchanged
        const char* alpha;  // the same for the alpha map's
    } cases[] = {
        {0, "Male\\Tex\\Skin1.tex", "Male\\Tex\\Skin1_a.tex"},
        {1, "Male\\Tex\\Skin2.tex", "Male\\Tex\\Skin2_a.tex"},
        {3, nullptr, nullptr},           // past the species' skins
        {0xFFFFFFFFu, nullptr, nullptr},  // past the int range: no skin, not skin -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skinIndex);
        TrophyRecord trophy = buck;
        trophy.skinIndex = c.skinIndex;
        const AnimalSkin* skin = TrophySkin(*whitetail, trophy);
        ASSERT_EQ(skin != nullptr, c.hide != nullptr);
        const int colour = skin ? world.LoadResource(skin->texturePath.c_str()) : -1;
        const int alpha = skin ? world.LoadResource(skin->alphaPath.c_str()) : -1;
        C3DObject* model = NewHead(vec3(), 0.0f, TrophyModelScale(*whitetail, trophy));
        const std::string before = TrophyMaterialTextures(*model);
        CAntler antler(&world);
        EXPECT_EQ(DressTrophy(world, nullptr, &antler, *whitetail, trophy, model, colour, alpha),
                  1);
        EXPECT_FLOAT_EQ(model->GetScale(), 1.025f);
        EXPECT_EQ(antler.GetDescription().score, buck.score);
        const std::string after = TrophyMaterialTextures(*model);
        if (c.hide == nullptr) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Hide, belly, hoof, head, nose and muzzle of the sample buck: five take
        // the colour, the belly the alpha map.
        int hides = 0, alphas = 0;
        for (int mesh = 0; mesh < model->GetMeshCount(); ++mesh)
            for (int m = 0; m < model->GetMaterialCount(mesh); ++m) {
                const std::string texture = model->GetMaterialTexture(mesh, m);
                hides += texture.ends_with(c.hide) ? 1 : 0;
                alphas += texture.ends_with(c.alpha) ? 1 : 0;
            }
        EXPECT_EQ(hides, 5) << after;
        EXPECT_EQ(alphas, 1) << after;
    }
    // Without textures the model keeps its own skin.
    TrophyRecord trophy = buck;
    trophy.skinIndex = 1;
    C3DObject* plain = NewHead();
    const std::string own = TrophyMaterialTextures(*plain);
    CAntler antler(&world);
    EXPECT_EQ(DressTrophy(world, nullptr, &antler, *whitetail, trophy, plain, -1, -1), 1);
    EXPECT_EQ(TrophyMaterialTextures(*plain), own);
    EXPECT_NE(own.find("Skin1.tex"), std::string::npos) << own;
}

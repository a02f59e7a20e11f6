// The sample animations only turn the bones of the models that play them: every
// track that names a bone of the model keeps that bone's rest offset from its
// parent at every frame. The hunter's body plays the common animations, the
// taunts and every item's third-person animations; the first-person hands every
// item's first-person ones; the horse her gaits and tail swishes. An animation
// written for another skeleton of the same bone names (the hands' arms sit 3
// units out and 2 forward of their parent, the body's on his shoulders) would
// move the bones off the body.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Model.h"
#include "engine/world/detail/Animation.h"
#include "support/TempBase.h"

namespace {

namespace fs = std::filesystem;

std::string SampleAnimationsRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::unique_ptr<CModel> SampleAnimationsModel(const std::string& relPath) {
    const std::string bytes = SampleAnimationsRead(SampleTreePath(relPath));
    std::string error;
    std::unique_ptr<CModel> model = CModel::Parse(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(model) << relPath << ": " << error;
    return model;
}

// The bones animations below the sample tree whose file name passes the test.
template <class Test>
std::vector<fs::path> SampleAnimationFiles(Test test) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SampleTreePath())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".skl" && test(name))
            files.push_back(entry.path());
    }
    return files;
}

// How many tracks of the files move a bone of the model; each offset that is
// not the bone's rest offset fails the test.
int CheckRestOffsets(const CModel& model, const std::string& modelName,
                     const std::vector<fs::path>& files) {
    int checked = 0;
    for (const fs::path& file : files) {
        const std::string bytes = SampleAnimationsRead(file);
        std::string error;
        const auto anim = CBonesAnimation::Parse(bytes.data(), bytes.size(), &error);
        EXPECT_TRUE(anim) << file << ": " << error;
        if (!anim)
            continue;
        for (int t = 0; t < anim->GetTrackCount(); ++t) {
            const int bone = model.FindBone(anim->GetTrackName(t).c_str());
            if (bone < 0)
                continue;
            ++checked;
            const vec3 rest = model.Bones()[size_t(bone)].position;
            for (int f = 0; f < anim->GetFrameCount(); ++f) {
                const vec3 at = anim->Sample(t, f).position;
                const float off =
                    std::fabs(at.x - rest.x) + std::fabs(at.y - rest.y) + std::fabs(at.z - rest.z);
                if (off > 1e-3f) {
                    ADD_FAILURE() << file.filename() << " moves \"" << anim->GetTrackName(t)
                                  << "\" of " << modelName << " to " << at.x << " " << at.y << " "
                                  << at.z << " at frame " << f << "; its rest offset is " << rest.x
                                  << " " << rest.y << " " << rest.z;
                    break;
                }
            }
        }
    }
    return checked;
}

TEST(SampleAnimations, TheHuntersBodyPlaysAnimationsOfItsOwnSkeleton) {
    const auto common = SampleAnimationFiles([](const std::string&) { return true; });
    std::vector<fs::path> body;
    for (const fs::path& f : common)
        if (f.parent_path() == SampleTreePath("Data/Hunters/Common/Anim") ||
            f.filename().string().rfind("TP_", 0) == 0)
            body.push_back(f);
    ASSERT_GE(body.size(), 20u);
    for (const char* name : {"Data/Hunters/Jim/Jim.j3d", "Data/Hunters/Sarah/Sarah.j3d"}) {
        const auto model = SampleAnimationsModel(name);
        ASSERT_TRUE(model);
        EXPECT_GE(CheckRestOffsets(*model, name, body), 60) << name;
    }
}

TEST(SampleAnimations, TheFirstPersonHandsPlayAnimationsOfTheirOwnSkeleton) {
    const auto hands =
        SampleAnimationFiles([](const std::string& name) { return name.rfind("FP_", 0) == 0; });
    ASSERT_GE(hands.size(), 20u);
    const auto model = SampleAnimationsModel("Data/Hunters/Common/Hands/Hands.j3d");
    ASSERT_TRUE(model);
    EXPECT_GE(CheckRestOffsets(*model, "the hands", hands), int(hands.size()));
}

TEST(SampleAnimations, TheHorsePlaysGaitsOfItsOwnSkeleton) {
    std::vector<fs::path> gaits;
    for (const char* name : {"walk", "run", "turn", "stop", "tail_l", "tail_r"})
        gaits.push_back(SampleTreePath(std::string("Data/Vehicles/Mildred/Anim/") + name + ".skl"));
    const auto model = SampleAnimationsModel("Data/Vehicles/Mildred/Mildred.j3d");
    ASSERT_TRUE(model);
    EXPECT_GE(CheckRestOffsets(*model, "the horse", gaits), 20);
}

// The body carries what is in hand at "@weapon", a point of the right hand (so
// it moves with the hand's bone) within a fist's reach of its wrist.
TEST(SampleAnimations, TheBodyHoldsItsItemInTheRightHand) {
    for (const char* name : {"Data/Hunters/Jim/Jim.j3d", "Data/Hunters/Sarah/Sarah.j3d"}) {
        const auto model = SampleAnimationsModel(name);
        ASSERT_TRUE(model);
        const int helper = model->FindHelper("@weapon");
        const int hand = model->FindBone("Hand_R");
        ASSERT_GE(helper, 0) << name;
        ASSERT_GE(hand, 0) << name;
        const CModelHelper& weapon = model->Helpers()[size_t(helper)];
        EXPECT_EQ(weapon.bone, hand) << name;
        const vec3 wrist = model->Bones()[size_t(hand)].modelPosition;
        // The gun's origin lies 1.3 ahead of the stock's wrist in the fist.
        EXPECT_LT(Vec3Length(weapon.position - wrist), 2.0f) << name;
    }
}

// An item's program plays its first- and third-person animations together:
// each pair has the same frame count.
TEST(SampleAnimations, AnItemsFirstAndThirdPersonAnimationsKeepStep) {
    const auto third =
        SampleAnimationFiles([](const std::string& name) { return name.rfind("TP_", 0) == 0; });
    int pairs = 0;
    for (const fs::path& tp : third) {
        const fs::path fp = tp.parent_path() / ("FP_" + tp.filename().string().substr(3));
        if (!fs::exists(fp))
            continue;
        std::string error;
        const std::string a = SampleAnimationsRead(tp), b = SampleAnimationsRead(fp);
        const auto tpAnim = CBonesAnimation::Parse(a.data(), a.size(), &error);
        const auto fpAnim = CBonesAnimation::Parse(b.data(), b.size(), &error);
        ASSERT_TRUE(tpAnim && fpAnim) << tp << ": " << error;
        EXPECT_EQ(tpAnim->GetFrameCount(), fpAnim->GetFrameCount()) << tp;
        ++pairs;
    }
    EXPECT_GE(pairs, 20);
}

}  // namespace

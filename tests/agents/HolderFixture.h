#pragma once
// The hunter with the item family's own items on the sample level, and real deer
// around it: the fixture of the holder, attractant, optics and map tests. Item
// profiles a test needs besides the samples are written into the copied sample
// tree before the profiles are read (AddItemProfile, in PrepareData).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "animals/AnimalAgent.h"
#include "common/Random.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/detail/WorldGeometry.h"
#include "items/HunterHolderItem.h"
#include "tests/agents/HunterFixture.h"

class HolderFixture : public HunterFixture {
protected:
    static constexpr int kFps = 30;

    void SetUp() override {
        HunterFixture::SetUp();
        if (HasFatalFailure())
            return;
        match->realItems = true;
        GetGlobalRandom().SetSeed(20240);
    }

    // An item profile (its folder below "Data\Items" and its text) added to the copied
    // sample items.
    void AddItemProfile(const std::string& name, const std::string& text) {
        const std::string list = "Game\\Data\\Items\\QRWONE.txt";
        base.WriteFile(list, base.ReadFile(list) + "\r\n" + name + "\r\n");
        base.WriteFile("Game\\Data\\Items\\" + name + "\\Profile.txt", text);
    }
    // Sets a statement of a copied sample profile to a value, whatever the sample
    // gives it ("Sight" to "1": "Sight = 1;").
    void SetStatement(const std::string& file, const std::string& key, const std::string& value) {
        std::string text = base.ReadFile(file);
        const std::string statement = "\n    " + key + " = ";
        const size_t at = text.find(statement);
        ASSERT_NE(at, std::string::npos) << key;
        const size_t from = at + statement.size();
        const size_t end = text.find(';', from);
        ASSERT_NE(end, std::string::npos) << key;
        text.replace(from, end - from, value);
        base.WriteFile(file, text);
    }
    // The sample whitetail's statement set to a value.
    void SetWhitetail(const std::string& key, const std::string& value) {
        SetStatement("Game\\Data\\Animals\\Whitetail\\Profile.txt", key, value);
    }

    // A whitetail (gender 0 buck, 1 doe) at x, z, facing heading, that senses every
    // agent of the match and that every one senses.
    CAnimalAgent* AddDeer(float x, float z, int gender = 0, float heading = 0.0f) {
        auto deer = std::make_unique<CAnimalAgent>(nullptr);
        CAnimalInitData data;
        data.X = x;
        data.Z = z;
        data.Heading = heading;
        data.Name = "Whitetail";
        data.Value1 = gender;
        data.Value2 = 0;
        data.Value3 = 0;
        data.Value4 = 0.5f;
        data.Value5 = 1234;
        const CObjectRef ref(-1, nextIndex++);
        deer->SetRef(ref);
        if (!deer->Init(&data, 1))
            return nullptr;
        CAnimalAgent* kept = deer.get();
        for (auto& [other, agent] : match->agents) {
            kept->SenseTargetAdd(agent.get());
            agent->SenseTargetAdd(kept);
        }
        match->agents[ref] = std::move(deer);
        return kept;
    }
    // Animals neither walk nor turn (their senses still work).
    void FreezeAnimals() { Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1); }
    CGlobalsResource& Globals() {
        return *static_cast<CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals));
    }
    // The hunter's item at an index of its list, as the class the test expects.
    template <class T>
    static T* ItemOf(CHunterAgent* hunter, int index) {
        return dynamic_cast<T*>(hunter->Inventory().GetItem(index));
    }
    // Replays a script and lets `seconds` pass.
    void Play(const std::string& script, float seconds) {
        Script(script);
        Step(static_cast<int>(seconds * kFps + 0.5f));
    }
    void Run(float seconds) { Step(static_cast<int>(seconds * kFps + 0.5f)); }
    // Frames until the condition holds (at most `seconds`); whether it held.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * kFps) && !done(); ++i) Step();
        return done();
    }
    // The feet of a hunter: its body lowered by its eye height.
    static vec3 Feet(const CHunterAgent* hunter) {
        const CFPSBody* body = hunter->GetBody();
        return body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f);
    }
    // Where a bone of a hunter's body model is in the world (with firstPerson, a
    // bone of his arms in the first-person view).
    static vec3 BoneOf(CHunterAgent* hunter, const char* name, bool firstPerson = false) {
        C3DObject* model = firstPerson ? hunter->Models().GetFirstPersonObject()
                                       : hunter->Models().GetThirdPersonObject();
        CSkeletonController* skeleton = model->GetSkeletonController(0);
        vec3 at;
        mat3 turn;
        EXPECT_TRUE(skeleton->GetBoneTransform(skeleton->FindBone(name), &at, &turn)) << name;
        return model->GetWorldAffine().Apply(at);
    }
    // A world point in a holder's frame (x to its right, y up, z ahead), from its
    // place on the ground.
    static vec3 InFrameOf(const vec3& p, CHunterHolderItem* holder) {
        const mat3& frame = holder->GetWorldObject()->GetOrientation();
        const vec3 d = p - holder->GetPosition();
        return vec3(Vec3Dot(d, frame.u), Vec3Dot(d, frame.v), Vec3Dot(d, frame.n));
    }
    // A helper point of a holder's model in the holder's frame.
    static vec3 HelperOf(CHunterHolderItem* holder, const char* name) {
        C3DHelper helper;
        EXPECT_TRUE(holder->GetWorldObject()->GetHelper(name, &helper)) << name;
        return InFrameOf(helper.position, holder);
    }
};

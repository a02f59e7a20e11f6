// The hit marks the holders' objects keep: a placed blind, tripod or tree stand
// and the vehicle (its object and each child) the default capacity of 20, the
// horse none, so a bolt that hits the horse goes at once instead of staying in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/BlindItem.h"
#include "items/VehicleItem.h"
#include "tests/agents/HolderFixture.h"
#include "world/HitMarksBehavior.h"

namespace {

class HolderMarks : public HolderFixture {
protected:
    // The capacity of every hit-marks behaviour on the object and its children,
    // object first; -1 for one that carries none.
    static std::vector<int> Capacities(C3DObject* object) {
        std::vector<int> out;
        const auto capacity = [](const C3DObject* o) {
            const CHitMarksBehavior* marks = GetHitMarks(o);
            return marks ? marks->GetCapacity() : -1;
        };
        out.push_back(capacity(object));
        for (C3DObject* child = object->GetFirstChild(); child; child = object->GetNextChild(child))
            out.push_back(capacity(child));
        return out;
    }
};

}  // namespace

TEST_F(HolderMarks, StructuresAndTheVehicleKeepTwentyMarksTheHorseNone) {
    const struct {
        const char* item;
        float x, z;   // where the hunter stands (the tree stand beside an oak)
        bool placed;  // set up by its use first
        int capacity;
    } cases[] = {
        {"Blind1", kFlatX, kFlatZ, true, CHitMarksBehavior::kDefaultCapacity},
        {"Tripod1", kFlatX + 150.0f, kFlatZ, true, CHitMarksBehavior::kDefaultCapacity},
        {"TreeStand1", 140.0f, 330.0f, true, CHitMarksBehavior::kDefaultCapacity},
        {"ATV", kFlatX + 300.0f, kFlatZ, false, CHitMarksBehavior::kDefaultCapacity},
        {"Mildred", kFlatX + 450.0f, kFlatZ, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CHunterAgent* hunter = AddHunter(c.x, c.z, 0.0f, 1, {c.item});
        ASSERT_NE(hunter, nullptr) << testing::PrintToString(Errors());
        hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
        auto* holder = ItemOf<CHunterHolderItem>(hunter, 0);
        ASSERT_NE(holder, nullptr);
        if (c.placed) {
            Run(0.5f);
            Play("0 press MOUSE_LEFT\n", 0.3f);
        }
        C3DObject* object = holder->GetWorldObject();
        ASSERT_NE(object, nullptr) << "in the world";
        const std::vector<int> capacities = Capacities(object);
        EXPECT_EQ(capacities, std::vector<int>(capacities.size(), c.capacity));
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A bolt that hits the horse is not kept stuck in it: the horse's marks keep
// nothing, so the bolt's object is released at once; the vehicle keeps one.
TEST_F(HolderMarks, ABoltOnTheHorseGoesAtOnceOneOnTheVehicleStays) {
    CWorldServices& world = *services->engine;
    const struct {
        const char* item;
        bool kept;
    } cases[] = {{"Mildred", false}, {"ATV", true}};
    float x = kFlatX;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CHunterAgent* hunter = AddHunter(x, kFlatZ, 0.0f, 1, {c.item});
        x += 150.0f;
        ASSERT_NE(hunter, nullptr) << testing::PrintToString(Errors());
        auto* holder = ItemOf<CVehicleItem>(hunter, 0);
        ASSERT_NE(holder, nullptr);
        CHitMarksBehavior* marks = GetHitMarks(holder->GetWorldObject());
        ASSERT_NE(marks, nullptr);
        const int bolt = world.CreateObject("Data\\Weapons\\Crossbow\\Bolt.j3d",
                                            holder->GetPosition(), mat3());
        ASSERT_GE(bolt, 0);
        marks->AttachObject(bolt);
        EXPECT_EQ(world.GetObject(bolt) != nullptr, c.kept);
        EXPECT_EQ(marks->GetStuckObjects().size(), c.kept ? 1u : 0u);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

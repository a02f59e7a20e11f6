// The states of the food and the electronic call: the food never keeps more piles
// than its record can count and takes a record's piles in place of its own; the
// electronic call is set out, calls by itself, is taken back near it only, and
// travels in its record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "agents/AgentEvents.h"
#include "agents/ItemStateRecord.h"
#include "items/ElectronicCallItem.h"
#include "items/FoodItem.h"
#include "support/RecordBytes.h"
#include "tests/items/ItemFixture.h"

namespace {

using record_bytes::WriteAll;

class FoodAndEmitter : public ItemFixture {
protected:
    void PrepareData() override {
        AddItemProfiles({{"Caller",
                          "General {\n    Name = Caller;\n    Type = ElectronicCall;\n"
                          "    Useable = TRUE;\n    AttractedAnimals = Whitetail;\n"
                          "    Model = Data\\Items\\Grunt_Call\\Call.j3d;\n"
                          "    BlowSounds = Data\\Items\\Grunt_Call\\Sounds\\Grunt1.wav;\n}\n"}});
    }
};

}  // namespace

// The count travels in one byte: the 256th pile is refused, and the record of 255
// piles writes (and reads back) whole.
TEST_F(FoodAndEmitter, FoodKeepsAtMostTheCountItsRecordCarries) {
    auto* food = Make<CFoodItem>("DeerFood");
    ASSERT_NE(food, nullptr);
    for (int i = 0; i < 300; ++i) food->AddPile(vec3(float(i), 50.0f, 0.0f));
    EXPECT_EQ(food->GetPileCount(), CFoodItem::kMaxPiles);
    // Poured by the hunter with the maximum out: no record is even posted.
    hunter->shooter = 1;
    food->Use();
    EXPECT_TRUE(hunter->Records(EventStatusRecord::kItemVectors).empty());
    CFoodStateRecord record;
    food->WriteState(record);
    ASSERT_EQ(record.Entries.size(), 255u);
    EXPECT_EQ(record.Entries[7].First, vec3(7.0f, 50.0f, 0.0f));
    EXPECT_EQ(record.Entries[7].Second, vec3()) << "a pile is its place only";
    const std::vector<uint8_t> bytes = WriteAll(record);
    ASSERT_EQ(bytes.size(), 1u + 24u * 255u);
    CFoodStateRecord back;
    ASSERT_EQ(back.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(back.Entries.size(), 255u);
}

// Reading a record takes its piles in place of those the food had: nothing of the
// old list stays, also when the record has fewer.
TEST_F(FoodAndEmitter, ReadingAFoodStateReplacesThePiles) {
    auto* food = Make<CFoodItem>("DeerFood");
    for (int i = 0; i < 5; ++i) food->AddPile(vec3(float(i), 50.0f, 0.0f));
    CFoodStateRecord record;
    record.Entries = {{vec3(100, 50, 100), vec3(30, 0, 0)}, {vec3(200, 50, 200), vec3(500, 0, 0)}};
    food->ReadState(record);
    ASSERT_EQ(food->GetPileCount(), 2);
    auto it = food->GetPiles().begin();
    EXPECT_EQ(it->second.position, vec3(100, 50, 100));
    EXPECT_EQ((++it)->second.position, vec3(200, 50, 200));
    food->ReadState(CFoodStateRecord());
    EXPECT_EQ(food->GetPileCount(), 0);
    // A peer's pile whose place is not a number is refused; the second vector,
    // which an older copy filled, plays no part.
    const float inf = std::numeric_limits<float>::infinity();
    food->VectorOperation(vec3(inf, 0, 0), vec3());
    food->VectorOperation(vec3(0, std::nanf(""), 0), vec3());
    EXPECT_EQ(food->GetPileCount(), 0);
    food->VectorOperation(vec3(0, 50, 0), vec3(-5, 0, 0));
    EXPECT_EQ(food->GetPileCount(), 1);
}

TEST_F(FoodAndEmitter, TheElectronicCallIsSetOutCallsByItselfAndIsTakenBackNearIt) {
    ASSERT_NE(CreateKansas(), nullptr);
    auto* caller = Make<CElectronicCallItem>("Caller");
    ASSERT_NE(caller, nullptr);
    hunter->position = vec3(0.0f, 67.0f, 200.0f);
    hunter->look = vec3(0.0f, 0.0f, 1.0f);
    caller->Use();
    const auto out = hunter->Records(EventStatusRecord::kItemVectors);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0]->Vector1.z, 200.0f + CElectronicCallItem::kPlaceDistance, 1e-3f);
    EXPECT_NEAR(out[0]->Vector1.y, 50.0f, 0.5f) << "on the ground";
    caller->VectorOperation(out[0]->Vector1, out[0]->Vector2);  // as every copy does
    ASSERT_TRUE(caller->IsActive());
    // It calls at once and then every kCallInterval seconds, from where it stands.
    for (int i = 0; i < 30 * 25; ++i) Step(*caller);
    ASSERT_EQ(hunter->calls.size(), 3u);
    EXPECT_EQ(hunter->calls[0].second, caller->GetDevicePosition());
    EXPECT_EQ(caller->GetFailedCount(), 0);
    // The state record carries it to a new copy.
    CEmitterStateRecord record;
    caller->WriteState(record);
    EXPECT_EQ(record.Active, 1);
    EXPECT_EQ(record.EmitterPosition, caller->GetDevicePosition());
    // Taken back only from near it.
    hunter->posted.clear();
    hunter->position = caller->GetDevicePosition() + vec3(0.0f, 0.0f, 85.0f);
    caller->Use();
    EXPECT_EQ(hunter->messages, std::vector<int>{10});
    hunter->position = caller->GetDevicePosition() + vec3(0.0f, 17.0f, 30.0f);
    caller->Use();
    ASSERT_EQ(hunter->Records(EventStatusRecord::kItemOperation).size(), 1u);
    caller->SecondOperation();
    EXPECT_FALSE(caller->IsActive());
    caller->WriteState(record);
    EXPECT_EQ(WriteAll(record), std::vector<uint8_t>{0});
    // An active record sets it out again.
    CEmitterStateRecord active;
    active.Active = 1;
    active.EmitterPosition = vec3(10, 50, 10);
    active.SecondVector = vec3(0, 0, 1);
    caller->ReadState(active);
    EXPECT_TRUE(caller->IsActive());
    EXPECT_EQ(caller->GetDevicePosition(), vec3(10, 50, 10));
}

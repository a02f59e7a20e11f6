// The rifle scope through the hunter's eyes: aiming from the over-the-shoulder
// camera brings the view to the hunter's own eyes, narrowed by the scope's steps
// with the hands hidden, and back out when the aim comes down; records of another
// peer that name items or levels that are not there change nothing.
#include <gtest/gtest.h>

#include <limits>

#include "agents/AgentEvents.h"
#include "agents/HunterMessages.h"
#include "engine/world/SceneObject.h"
#include "items/ScopeItem.h"
#include "items/WeaponItem.h"
#include "tests/agents/HolderFixture.h"

namespace {

class HunterScope : public HolderFixture {
protected:
    void SetUp() override {
        HolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 1, {"BoltRifle2", "Rifle_Scope_3_9"});
        ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        rifle = ItemOf<CWeaponItem>(hunter, 0);
        scope = ItemOf<CScopeItem>(hunter, 1);
        ASSERT_TRUE(rifle && scope);
        hunter->Camera().SetMode(CHunterCamera::kHunting);  // over the shoulder
        Run(0.6f);                                          // the rifle comes into the hands
    }
    CHunterAgent* hunter = nullptr;
    CWeaponItem* rifle = nullptr;
    CScopeItem* scope = nullptr;
};

}  // namespace

TEST_F(HunterScope, AimingThroughTheScopeTakesTheViewToTheEyesAndNarrowsIt) {
    ASSERT_EQ(scope->GetWeapon(), rifle) << "the scope is on the rifle";
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 60.0f);
    Play("0 press MOUSE_LEFT\n", 0.8f);  // aims in (0.45 s)
    ASSERT_TRUE(rifle->IsFullyAimed());
    // The hunting camera gives way to the eyes, and comes back after.
    EXPECT_EQ(hunter->Camera().GetMode(), CHunterCamera::kFirstPerson);
    EXPECT_EQ(hunter->Camera().GetPendingMode(), CHunterCamera::kHunting);
    // 90 / 3 at full aim; the hands (and the scope's own model) are not shown.
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 30.0f);
    EXPECT_FLOAT_EQ(hunter->Camera().OpticsFactor(), 0.0f);
    EXPECT_FLOAT_EQ(hunter->Models().GetFirstPersonObject()->GetVisibility(), 0.0f);
    // The zoom keys step the scope: 6x and 9x, no further.
    Play("0 press EQUALS\n0.2 press EQUALS\n0.4 press EQUALS\n", 0.6f);
    EXPECT_EQ(scope->GetZoomLevel(), 2);
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 10.0f);
    Play("0 press MINUS\n", 0.2f);
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 15.0f);
    // Down again ("Call Inventory" while aiming takes the aim down).
    Play("0 press I\n", 0.8f);
    EXPECT_EQ(rifle->GetAimAmount(), 0.0f);
    EXPECT_EQ(hunter->Camera().GetMode(), CHunterCamera::kHunting);
    EXPECT_FLOAT_EQ(hunter->GetViewFov(), 60.0f);
    EXPECT_EQ(scope->GetZoomLevel(), 1) << "the step stays for the next aim";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Indexes that come from another peer's records are checked before use.
TEST_F(HunterScope, RecordsNamingItemsThatAreNotThereChangeNothing) {
    CHunterMessages& messages = hunter->Messages();
    auto post = [&](int kind, int hand, int item, int level) {
        auto record = messages.NewRecord(kind);
        record->HandIndex = hand;
        record->ItemIndex = item;
        record->ZoomLevel = level;
        record->Vector1 = vec3(1, 2, 3);
        messages.Post(std::move(record));
    };
    post(EventStatusRecord::kItemVectors, -1, 2, 0);
    post(EventStatusRecord::kItemVectors, -1, -7, 0);
    post(EventStatusRecord::kItemOperation, -1, 99, 0);
    post(EventStatusRecord::kCall, 5, -1, 0);
    post(EventStatusRecord::kZoomIn, 3, -1, 1);
    post(EventStatusRecord::kZoomIn, 0, -1, 255);  // the rifle, a step it has not
    Run(0.1f);
    EXPECT_EQ(scope->GetZoomLevel(), 2) << "held to the last step";
    EXPECT_EQ(hunter->Inventory().GetCurrentIndex(), 0);
}

// Binoculars and the rifle scope: the field of view through each zoom step, the
// steps and their clicks, profiles without steps (a fixed view) or with a step of
// 0, the rangefinder, and the scope mounted on the rifle before it (its view
// follows the rifle's aim and fades while the rifle reloads).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "items/BinocsItem.h"
#include "items/ScopeItem.h"
#include "items/WeaponItem.h"
#include "tests/items/ItemFixture.h"

namespace {

class Optics : public ItemFixture {
protected:
    void PrepareData() override {
        const std::string common =
            "    Type = Binocs;\n    Useable = TRUE;\n    AimSecs = 0.2;\n"
            "    Helper = @weapon;\n    Model = "
            "Data\\Items\\Binoculars_10_25\\Binoculars.j3d;\n}\n";
        AddItemProfiles(
            {{"NoZoom", "General {\n    Name = NoZoom;\n" + common},
             {"ZeroZoom", "General {\n    Name = ZeroZoom;\n    Zoom = 0, 4;\n" + common}});
    }
    // The names of the sounds played since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const tagSoundEvent& e : services->sndfx->GetEvents())
            if (e.kind == tagSoundEvent::kPlay)
                if (const tagSound* sound = services->sndfx->GetSound(e.sound))
                    names.push_back(sound->name);
        services->sndfx->ClearEvents();
        return names;
    }
    // Aims the item in fully.
    void FullyAim(CItem& item) {
        item.SetUseRampFull();
        item.AimIn();
        ASSERT_TRUE(StepUntil(item, [&] { return item.IsFullyAimed(); }));
    }
};

}  // namespace

TEST_F(Optics, TheBinocularsViewThroughEachStepAsATable) {
    auto* binoculars = Make<CBinocsItem>("Binoculars_10_25");
    ASSERT_NE(binoculars, nullptr);
    ASSERT_EQ(binoculars->GetZoomSteps(), (std::vector<float>{10, 15, 20, 25}));
    EXPECT_EQ(binoculars->GetZoomLevel(), 0);
    EXPECT_FLOAT_EQ(binoculars->GetFOV(), 60.0f) << "lowered";
    FullyAim(*binoculars);
    // a x (90 / zoom) + (1 - a) x 60 at full aim: 90 / zoom.
    const struct {
        int level;
        float fov;
        int next, previous;
    } table[] = {{0, 9.0f, 1, -1}, {1, 6.0f, 2, 0}, {2, 4.5f, 3, 1}, {3, 3.6f, -1, 2}};
    for (const auto& row : table) {
        binoculars->SetZoomLevel(row.level);
        EXPECT_EQ(binoculars->GetZoomLevel(), row.level);
        EXPECT_FLOAT_EQ(binoculars->GetFOV(), row.fov) << row.level;
        EXPECT_EQ(binoculars->GetNextZoomLevel(), row.next) << row.level;
        EXPECT_EQ(binoculars->GetPreviousZoomLevel(), row.previous) << row.level;
    }
    // Half way up: half the zoomed view and half the plain one.
    binoculars->AimOut();
    ASSERT_TRUE(StepUntil(*binoculars, [&] { return binoculars->GetAimAmount() <= 0.5f; }));
    const float a = binoculars->GetAimAmount();
    EXPECT_NEAR(binoculars->GetFOV(), a * 3.6f + (1.0f - a) * 60.0f, 1e-4f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(Optics, StepsAreHeldToTheListAndClickUpOrDown) {
    auto* binoculars = Make<CBinocsItem>("Binoculars_10_25");
    ASSERT_NE(binoculars, nullptr);
    Played();
    binoculars->SetZoomLevel(7);
    EXPECT_EQ(binoculars->GetZoomLevel(), 3);
    EXPECT_EQ(Played(), std::vector<std::string>{CBinocsItem::kZoomInSound});
    binoculars->SetZoomLevel(3);
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "the same level clicks nothing";
    binoculars->SetZoomLevel(-3);
    EXPECT_EQ(binoculars->GetZoomLevel(), 0);
    EXPECT_EQ(Played(), std::vector<std::string>{CBinocsItem::kZoomOutSound});
}

// A profile without zoom steps has none: level -1 and the plain 60-degree view,
// raised or not, and no step to take. A step of 0 counts as 1x. Neither reads a
// step that is not there nor divides by 0.
TEST_F(Optics, NoStepsMeanLevelMinusOneAndTheFixedViewAndAZeroStepIsOneTimes) {
    auto* none = Make<CBinocsItem>("NoZoom");
    auto* zero = Make<CBinocsItem>("ZeroZoom", 1);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(none->GetZoomSteps(), std::vector<float>{});
    EXPECT_EQ(none->GetZoomLevel(), -1);
    EXPECT_EQ(none->GetNextZoomLevel(), -1);
    EXPECT_EQ(none->GetPreviousZoomLevel(), -1);
    Played();
    for (int level : {-1, 0, 5, -3}) {
        none->SetZoomLevel(level);
        EXPECT_EQ(none->GetZoomLevel(), -1) << level;
    }
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "no step, no click";
    FullyAim(*none);
    EXPECT_FLOAT_EQ(none->GetFOV(), 60.0f);

    EXPECT_EQ(zero->GetZoomSteps(), (std::vector<float>{1.0f, 4.0f}));
    EXPECT_EQ(Lines('W'),
              std::vector<std::string>{"*** Zoom 0 of item \"ZeroZoom\" is taken as 1x"});
    FullyAim(*zero);
    EXPECT_FLOAT_EQ(zero->GetFOV(), 90.0f);
    zero->SetZoomLevel(1);
    EXPECT_FLOAT_EQ(zero->GetFOV(), 22.5f);
}

TEST_F(Optics, TheRangefinderMeasuresWhatTheHunterLooksAtInWholeMetres) {
    ASSERT_NE(CreateKansas(), nullptr);
    auto* binoculars = Make<CBinocsItem>("Binoculars_10_25");
    ASSERT_NE(binoculars, nullptr);
    const float ground = kansas ? CPlayableLevel::Of(*kansas)->GetTerrainHeight(0, 200, 0) : 0.0f;
    hunter->camera = vec3(0.0f, ground + 17.0f, 200.0f);
    hunter->look = vec3(0.0f, -1.0f, 0.0f);  // at the ground 1.7 m below
    FullyAim(*binoculars);
    ASSERT_TRUE(StepUntil(
        *binoculars, [&] { return binoculars->GetRange() != 0; }, 60));
    EXPECT_EQ(binoculars->GetRange(), 2);
    hunter->look = vec3(0.0f, 1.0f, 0.0f);  // the sky
    ASSERT_TRUE(StepUntil(
        *binoculars, [&] { return binoculars->GetRange() == 0; }, 60));
    // Lowered, the rangefinder rests.
    binoculars->AimOut();
    hunter->look = vec3(0.0f, -1.0f, 0.0f);
    ASSERT_TRUE(StepUntil(*binoculars, [&] { return binoculars->GetAimAmount() == 0.0f; }));
    for (int i = 0; i < 60; ++i) Step(*binoculars);
    EXPECT_EQ(binoculars->GetRange(), 0);
}

TEST_F(Optics, TheScopeMountsOnTheRifleBeforeItAndViewsThroughItsAim) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2", 0);
    auto* scope = Make<CScopeItem>("Rifle_Scope_3_9", 1);
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(scope, nullptr);
    EXPECT_FLOAT_EQ(scope->GetFOV(), 60.0f) << "on no weapon yet";
    ASSERT_EQ(rifle->LinkParts(), 1);
    ASSERT_EQ(scope->GetWeapon(), rifle);
    ASSERT_EQ(rifle->GetScope(), scope);
    EXPECT_STREQ(rifle->GetScopeName(), "Rifle_Scope_3_9");
    // The scope and its mount sit at the rifle's "@scope" point in both views.
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson}) {
        C3DObject* model = rifle->GetLink(view);
        ASSERT_NE(model, nullptr);
        EXPECT_GE(model->FindLinkedObject("Data\\Items\\Rifle_Scope_3_9\\Scope.j3d"), 0) << view;
        EXPECT_GE(model->FindLinkedObject("Data\\Weapons\\BoltRifle2\\ScopeMount.j3d"), 0) << view;
    }
    // Its view is the rifle's aim through its steps: 3x, 6x, 9x.
    EXPECT_FLOAT_EQ(rifle->GetFOV(), 60.0f);
    FullyAim(*rifle);
    EXPECT_FLOAT_EQ(scope->GetAimAmount(), 1.0f);
    const float fovs[3] = {30.0f, 15.0f, 10.0f};
    for (int level = 0; level < 3; ++level) {
        rifle->SetZoomLevel(level);
        EXPECT_EQ(rifle->GetZoomLevel(), level);
        EXPECT_FLOAT_EQ(rifle->GetFOV(), fovs[level]);
    }
    // Reloading, the scope fades out over half a second (in the hunter's own eyes).
    rifle->StartReloadProgram();
    ASSERT_TRUE(rifle->IsReloading());
    for (int i = 0; i < 9; ++i) Step(*scope);
    EXPECT_FLOAT_EQ(scope->GetFade(), 0.4f);
    EXPECT_NEAR(scope->GetAimAmount(), 0.4f * rifle->GetAimAmount(), 1e-5f);
}

// In the hunter's own eyes the scope is hidden while he rides (a horse, a
// vehicle) and shown again once he is off, before he aims.
TEST_F(Optics, TheScopeHidesWhileTheHunterRidesAndShowsWhenHeIsOff) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2", 0);
    auto* scope = Make<CScopeItem>("Rifle_Scope_3_9", 1);
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(scope, nullptr);
    ASSERT_EQ(rifle->LinkParts(), 1);
    C3DObject* hands = rifle->GetLink(CItemOwner::kFirstPerson);
    ASSERT_NE(hands, nullptr);
    C3DObject* shown =
        hands->GetLinkedObject(hands->FindLinkedObject("Data\\Items\\Rifle_Scope_3_9\\Scope.j3d"));
    ASSERT_NE(shown, nullptr);
    hunter->drivable = 1;
    Step(*scope);
    EXPECT_FLOAT_EQ(shown->GetVisibility(), 0.0f) << "riding";
    hunter->drivable = 0;
    Step(*scope);
    EXPECT_FLOAT_EQ(shown->GetVisibility(), 1.0f) << "off again, not aiming";
}

TEST_F(Optics, AScopeOfAnotherClassOrWithoutASupportIsNotMounted) {
    auto* crossbow = Make<CWeaponItem>("Crossbow", 0);
    auto* scope = Make<CScopeItem>("Rifle_Scope_3_9", 1);
    ASSERT_NE(crossbow, nullptr);
    ASSERT_EQ(crossbow->LinkParts(), 1) << "the weapon works without it";
    EXPECT_EQ(scope->GetWeapon(), nullptr);
    EXPECT_EQ(crossbow->GetScope(), nullptr);
    crossbow->SetUseRampFull();
    crossbow->AimIn();
    EXPECT_FLOAT_EQ(scope->GetFOV(), 60.0f);
    EXPECT_FLOAT_EQ(scope->GetAimAmount(), 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{}) << "no message for a scope that does not fit";
}

// Either of the two may go first; the other forgets it.
TEST_F(Optics, TheRifleAndItsScopeForgetEachOtherWhenEitherGoes) {
    auto* rifle = Make<CWeaponItem>("BoltRifle2", 0);
    auto* scope = Make<CScopeItem>("Rifle_Scope_3_9", 1);
    ASSERT_EQ(rifle->LinkParts(), 1);
    ASSERT_EQ(scope->GetWeapon(), rifle);
    hunter->carried.clear();
    items.erase(items.begin());  // the rifle first
    EXPECT_EQ(scope->GetWeapon(), nullptr);
    EXPECT_FLOAT_EQ(scope->GetFOV(), 60.0f);
    Step(*scope);

    rifle = Make<CWeaponItem>("BoltRifle2", 0);
    auto* second = Make<CScopeItem>("Rifle_Scope_3_9", 1);
    hunter->carried = {rifle, second};
    ASSERT_EQ(rifle->LinkParts(), 1);
    ASSERT_EQ(rifle->GetScope(), second);
    items.pop_back();  // now the scope first
    EXPECT_EQ(rifle->GetScope(), nullptr);
    EXPECT_FLOAT_EQ(rifle->GetFOV(), 60.0f);
}

// The sample hunter and item profiles: they load into the database without an
// error line, every item of a new player's equipment is there with a fitting
// type and compiled scripts, and all their resources load through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Database.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/world/Resources.h"
#include "model/3DAnim.h"
#include "tests/data/HunterKit.h"

namespace {

using Lines = std::vector<std::string>;

struct SampleTree : EngineProfileFixture {
    CDatabase db{context};
    SampleTree() { base.CopySampleTree(); }
    CItemResource* Item(const char* name) {
        return static_cast<CItemResource*>(db.Find(kProfileItems, name));
    }
};

// The default equipment of a new player profile and the item type each has.
struct Equipment {
    const char* name;
    const char* type;
};
const Equipment kEquipment[] = {
    {"BoltRifle2", "Weapon"},
    {"Rifle_Scope_3_9", "Scope"},
    {"Crossbow", "Crossbow"},
    {"Binoculars_10_25", "Binocs"},
    {"Scent_Stomper", "Scent"},
    {"DeerFood", "Food"},
    {"Grunt_Call", "Call"},
    {"GPS", "GPS"},
    {"Map", "Map"},
    {"Tripod1", "Tripod"},
    {"Mildred", "Horse"},
};
// The other sample items: the ground blind, the tree stand and the all-terrain vehicle.
const Equipment kOtherSamples[] = {
    {"Blind1", "Blind"},
    {"TreeStand1", "Treestand"},
    {"ATV", "Vehicle"},
};

}  // namespace

TEST(HunterItemSamples, LoadIntoTheDatabaseWithoutAnErrorLine) {
    SampleTree f;
    ASSERT_EQ(f.db.LoadAll("QRWONE", nullptr), 1);
    EXPECT_EQ(f.Errors(), Lines{});

    auto* hunter = static_cast<CHunterResource*>(f.db.GetFirstOfKind(kProfileHunters));
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(f.db.Count(kProfileHunters), 1);
    EXPECT_EQ(hunter->FindModel("Jim"), 0) << "the model of a new player profile";
    EXPECT_GE(hunter->GetModels().size(), 2u);
    ASSERT_EQ(hunter->GetTaunts().size(), 2u);
    EXPECT_FALSE(hunter->GetTaunts()[0].files[1].empty()) << "a right-hand taunt";
    EXPECT_FALSE(hunter->GetTaunts()[1].files[2].empty()) << "a both-hands taunt";
    EXPECT_GT(hunter->GetVelocity(0, 1), 0.0f);

    EXPECT_EQ(f.db.Count(kProfileItems),
              static_cast<int>(std::size(kEquipment) + std::size(kOtherSamples)));
    std::vector<Equipment> samples(std::begin(kEquipment), std::end(kEquipment));
    samples.insert(samples.end(), std::begin(kOtherSamples), std::end(kOtherSamples));
    for (const Equipment& e : samples) {
        SCOPED_TRACE(e.name);
        CItemResource* item = f.Item(e.name);
        ASSERT_NE(item, nullptr);
        ASSERT_GE(item->GetItemType(), 0);
        ASSERT_LT(item->GetItemType(), CItemResource::kItemTypeCount);
        EXPECT_STREQ(CItemResource::kItemTypeNames[item->GetItemType()], e.type);
        EXPECT_FALSE(item->GetString(CItemResource::kModel).empty());
        EXPECT_FALSE(item->GetSounds().empty());
        int scripts = 0;
        for (int s = 0; s < kISLProgramCount; ++s)
            if (const ISLCompiler* c = item->GetScript(s)) {
                EXPECT_EQ(c->IsCompiled(), 1);
                ++scripts;
            }
        EXPECT_GT(scripts, 0);
    }
    CItemResource* rifle = f.Item("BoltRifle2");
    for (int s = 0; s < kISLProgramCount; ++s)
        EXPECT_NE(rifle->GetScript(s), nullptr) << "the rifle fires, reloads and aims by script";
    EXPECT_EQ(rifle->GetMaxLoad(), 5);
}

TEST(HunterItemSamples, EveryResourceLoadsThroughTheEngineAndReleasesCleanly) {
    SampleTree f;
    ASSERT_EQ(f.db.LoadAll("QRWONE", nullptr), 1);
    auto* hunter = static_cast<CHunterResource*>(f.db.GetFirstOfKind(kProfileHunters));
    ASSERT_NE(hunter, nullptr);
    ASSERT_EQ(hunter->LoadResources(nullptr), 1);
    for (const Equipment& e : kEquipment)
        ASSERT_EQ(f.Item(e.name)->LoadResources(nullptr), 1) << e.name;
    for (const Equipment& e : kOtherSamples)
        ASSERT_EQ(f.Item(e.name)->LoadResources(nullptr), 1) << e.name;
    EXPECT_EQ(f.Errors(), Lines{});

    // The footstep frames lie inside their animations.
    C3DAnim third(hunter->GetThirdPersonSet());
    ASSERT_EQ(third.Init(), 1);
    for (int a = 0; a < CHunterResource::kAnimationCount; ++a) {
        const AnimState* s = third.FindAnimationByName(CHunterResource::kAnimationFiles[a]);
        ASSERT_NE(s, nullptr) << CHunterResource::kAnimationFiles[a];
        for (float frame : hunter->GetFootsteps(a)) EXPECT_LT(frame, s->frameCount) << a;
    }
    // Every item animation an item script plays is there in each view it has, with
    // one frame count across the views.
    C3DAnim first(hunter->GetFirstPersonSet());
    ASSERT_EQ(first.Init(), 1);
    for (const Equipment& e : kEquipment) {
        CItemResource* item = f.Item(e.name);
        for (int a = 0; a < CItemResource::kAnimationCount; ++a) {
            int frames = -1;
            for (int view = 0; view < CItemResource::kViewCount; ++view) {
                C3DAnim& set = view < 2 ? first : third;
                const AnimState* s =
                    set.FindAnimationByName(item->GetAnimationPath(view, a).c_str());
                if (!s)
                    continue;
                if (frames < 0)
                    frames = s->frameCount;
                EXPECT_EQ(s->frameCount, frames) << item->GetAnimationPath(view, a);
            }
        }
    }
    // The horse's own gaits are bound to its model.
    CItemResource* horse = f.Item("Mildred");
    C3DAnim gaits(horse->GetModelSet());
    ASSERT_EQ(gaits.Init(), 1);
    EXPECT_NE(gaits.FindAnimationByName("data\\vehicles\\mildred\\anim\\walk.skl"), nullptr);
    EXPECT_NE(gaits.FindAnimationByName("data\\vehicles\\mildred\\anim\\tail_l.skl"), nullptr);

    f.db.Clear(1);  // releases every profile's resources
    EXPECT_EQ(f.world.Resources().Count(), 0);
    EXPECT_EQ(f.Errors(), Lines{});
}

// A weapon's trophy bonus names its kind of weapon (a crossbow's, a bow's...) or
// none: a rifle has none, and never one of the shot's own circumstances (no
// scope, a dangerous animal, a clean kill, a single shot), which the kill record
// judges by itself, so a rifle fired through its scope earns no "Scopeless Shot".
TEST(HunterItemSamples, EachWeaponsTrophyBonusIsTheOneItsKindNamesOrNone) {
    SampleTree f;
    ASSERT_EQ(f.db.LoadAll("QRWONE", nullptr), 1);
    const struct {
        const char* weapon;
        const char* bonus;  // null: none
    } table[] = {{"BoltRifle2", nullptr}, {"Crossbow", "CROSSBOW"}};
    for (const auto& row : table) {
        CItemResource* item = f.Item(row.weapon);
        ASSERT_NE(item, nullptr) << row.weapon;
        const int bonus = item->GetTrophyBonusType();
        if (row.bonus == nullptr)
            EXPECT_EQ(bonus, kTrophyBonusCount) << row.weapon;
        else
            EXPECT_STREQ(bonus < kTrophyBonusCount ? kTrophyBonusNames[bonus] : "none", row.bonus)
                << row.weapon;
    }
    for (CProfile* p = f.db.GetFirst(); p; p = f.db.GetNext()) {
        const auto* item = dynamic_cast<const CItemResource*>(p);
        const int bonus = item ? item->GetTrophyBonusType() : kTrophyBonusCount;
        for (const char* circumstance : {"SCOPELESS", "DANGEROUS", "CLEANKILL", "SINGLESHOT"})
            EXPECT_STRNE(bonus < kTrophyBonusCount ? kTrophyBonusNames[bonus] : "", circumstance)
                << p->GetName();
    }
}

// What a weapon leaves on a shot animal is loaded with the weapon itself (each
// weapon alone in a world of its own): the rifle's bullet a wound (an image
// pressed on the hide), the crossbow's bolt a wound and the bolt itself (a model
// stuck in it).
TEST(HunterItemSamples, EachWeaponsAnimalHitMarksLoadWithIt) {
    const struct {
        const char* weapon;
        std::vector<int> kinds;
    } table[] = {{"BoltRifle2", {kResourceTexture}},
                 {"Crossbow", {kResourceTexture, kResourceModel}}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.weapon);
        SampleTree f;
        ASSERT_EQ(f.db.LoadAll("QRWONE", nullptr), 1);
        ASSERT_EQ(f.db.GetFirstOfKind(kProfileHunters)->LoadResources(nullptr), 1);
        CItemResource* item = f.Item(row.weapon);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->LoadResources(nullptr), 1);
        const std::vector<std::string>& marks = item->GetAnimalHitMarks();
        ASSERT_EQ(marks.size(), row.kinds.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const CResource* mark = f.world.GetResource(f.world.FindResource(marks[i].c_str()));
            ASSERT_NE(mark, nullptr) << marks[i];
            EXPECT_EQ(mark->GetKind(), row.kinds[i]) << marks[i];
        }
        EXPECT_EQ(f.Errors(), Lines{});
    }
}

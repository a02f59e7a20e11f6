// The item profile: its sections, season and script sections, animation paths
// and resources (with the hunter animations it adds to the hunter profile).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/data/HunterKit.h"
#include "data/Database.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"

namespace {

using Lines = std::vector<std::string>;
// The profile path shared by most tests. It is also part of the "READING(...)" prefix of
// section-level errors.
constexpr const char* kRifleProfile = "Data\\Weapons\\Rifle\\Profile.txt";

// Writes the profile, clears the log so only this load's lines are returned, and loads a fresh
// item. It checks Load's result (1 accepted, 0 refused) against `expected` and returns the logged
// error lines.
Lines LoadItemErrors(ProfileFixture& f, const std::string& text, int expected) {
    f.Write(kRifleProfile, text);
    f.ClearLog();
    CItemResource item(0, f.context);
    EXPECT_EQ(item.Load(kRifleProfile), expected) << text;
    return f.Errors();
}

// Builds a section-level error line, prefixed with the profile path, for comparison with logged
// errors.
std::string Reading(const std::string& rest) {
    return std::string("READING(") + kRifleProfile + "): " + rest;
}

}  // namespace

// The type, category, scope class and trophy bonus defaults each equal the number of names in that
// value's error list (18, 13, 3 and 11). So each default is one past the last listed value.
TEST(ItemResource, DefaultsBeforeAnythingIsRead) {
    ProfileFixture f;
    CItemResource item(3, f.context);
    EXPECT_EQ(item.GetItemType(), 18);
    EXPECT_EQ(item.GetMultiplayerCategory(), 13);
    EXPECT_EQ(item.GetScopeClass(), 3);
    EXPECT_EQ(item.GetTrophyBonusType(), 11);
    EXPECT_EQ(item.GetFloat(CItemResource::kInterfaceScale), 1.0f);
    EXPECT_EQ(item.GetFloat(CItemResource::kCost), 0.0f);
    EXPECT_STREQ(item.GetName(), "");
    EXPECT_EQ(item.GetType(), kProfileItems);
    for (int s = 0; s < kISLProgramCount; ++s) EXPECT_EQ(item.GetScript(s), nullptr);
}

// Builds a General section from the name tables, so every float, string and bool key is written
// once. Floats get i + 1, strings "s" + i, and bools alternate between "TRUE" and "false", showing
// that bool words ignore case.
TEST(ItemResource, ReadsEveryKeyOfEverySection) {
    ProfileFixture f;
    // The two files that the Preloads wildcard must expand to, in this order.
    f.Write("Data\\Weapons\\Rifle\\Sounds\\a.wav", "x");
    f.Write("Data\\Weapons\\Rifle\\Sounds\\b.wav", "x");
    std::string text = "General {\n";
    for (int i = 0; i < CItemResource::kFloatFieldCount; ++i)
        text += std::string(CItemResource::kFloatNames[i]) + " = " + std::to_string(i + 1) + ";\n";
    for (int i = 0; i < CItemResource::kStringFieldCount; ++i)
        text += std::string(CItemResource::kStringNames[i]) + " = s" + std::to_string(i) + ";\n";
    for (int i = 0; i < CItemResource::kBoolFieldCount; ++i)
        text += std::string(CItemResource::kBoolNames[i]) + (i % 2 ? " = false;\n" : " = TRUE;\n");
    // Enumerated values match without regard to case and are numbered by their place in the error
    // lists. "treestand" is item type 14, "Electronic_calls" is category 11, "CrossbowScope" is
    // scope class 2 and "longbow" is trophy bonus 9. Sounds is overwritten by its second list,
    // while Zoom lists append to each other.
    text +=
        "Type = treestand; MultiplayerCategory = Electronic_calls; ScopeClass = CrossbowScope;\n"
        "Sounds = x.wav, y.wav; Sounds = z.wav; BlowSounds = b1.wav, b2.wav;\n"
        "Preloads = Data\\Weapons\\Rifle\\Sounds\\*.wav; Zoom = 2, 4, 8; Zoom = 12; }\n"
        "Weapon { MaxRange = 400; SpreadAngle = 0.1; NoiseFXMinTime = 1; NoiseFXMaxTime = 2;\n"
        "NoiseFXStrength = 3; AimUp = 4; Bullet = .270 Win; Projectile = bolt.j3d;\n"
        "ShotsPerFire = 2; MaxLoad = 5; WeaponEnergy[100] = 2300; WeaponEnergy[0] = 2700;\n"
        "WeaponDrop[200] = 0.17; WeaponPenetration[ 300 ] = 0.6; TrophyBonusType = longbow;\n"
        "AnimalHitMarks = a.lay, b.lay; TargetHitMarks = t.lay; }\n"
        "Tracks { FootstepMarks = hoof.lay; FootstepSoundsFolder = Data\\Steps;\n"
        "FootstepFrames[WALK] = 2.6, 3.4, -1.5; DustFXFrames[run] = 7; BreathFXFrames[STOP] = 0;\n"
        "FootstepFrames[WALK] = 9; FootstepSoundsVariations = 3; }\n"
        "Season[Pre-Rut] { Effectiveness = 0.25; }\nseason[post-rut] { Effectiveness = 2; }\n";
    f.Write(kRifleProfile, text);
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(kRifleProfile), 1);
    EXPECT_EQ(f.Errors(), Lines{});
    for (int i = 0; i < CItemResource::kFloatFieldCount; ++i)
        EXPECT_EQ(item.GetFloat(i), static_cast<float>(i + 1)) << CItemResource::kFloatNames[i];
    for (int i = 0; i < CItemResource::kStringFieldCount; ++i)
        EXPECT_EQ(item.GetString(i), "s" + std::to_string(i));
    for (int i = 0; i < CItemResource::kBoolFieldCount; ++i)
        EXPECT_EQ(item.GetBool(i), i % 2 ? 0 : 1);
    // The name is the value of the first string field, "s0".
    EXPECT_STREQ(item.GetName(), "s0");
    EXPECT_EQ(item.GetItemType(), 14);
    EXPECT_EQ(item.GetMultiplayerCategory(), 11);
    EXPECT_EQ(item.GetScopeClass(), 2);
    EXPECT_EQ(item.GetSounds(), Lines{"z.wav"}) << "a later list replaces the earlier";
    EXPECT_EQ(item.GetBlowSounds(), (Lines{"b1.wav", "b2.wav"}));
    EXPECT_EQ(item.GetPreloads(), (Lines{"Data\\Weapons\\Rifle\\Sounds\\a.wav",
                                         "Data\\Weapons\\Rifle\\Sounds\\b.wav"}));
    // Zoom appends: 2, 4, 8 from the first statement, then 12.
    EXPECT_EQ(item.GetZoom(), (std::vector<float>{2, 4, 8, 12}));
    for (int i = 0; i < CItemResource::kWeaponFloatCount; ++i)
        EXPECT_GT(item.GetWeaponFloat(i), 0.0f);
    EXPECT_EQ(item.GetBullet(), ".270 Win");
    EXPECT_EQ(item.GetProjectile(), "bolt.j3d");
    EXPECT_EQ(item.GetShotsPerFire(), 2);
    EXPECT_EQ(item.GetMaxLoad(), 5);
    using P = CItemResource::Points;
    // Points keep their written order (100 before 0) and are not sorted. Blanks inside the
    // brackets, as in "[ 300 ]", are accepted.
    EXPECT_EQ(item.GetPoints(CItemResource::kEnergy), (P{{100.0f, 2300.0f}, {0.0f, 2700.0f}}));
    EXPECT_EQ(item.GetPoints(CItemResource::kDrop), (P{{200.0f, 0.17f}}));
    EXPECT_EQ(item.GetPoints(CItemResource::kPenetration), (P{{300.0f, 0.6f}}));
    EXPECT_EQ(item.GetTrophyBonusType(), 9);
    EXPECT_EQ(item.GetAnimalHitMarks(), (Lines{"a.lay", "b.lay"}));
    EXPECT_EQ(item.GetTargetHitMarks(), Lines{"t.lay"});
    EXPECT_EQ(item.GetFootstepMarks(), Lines{"hoof.lay"});
    EXPECT_EQ(item.GetFootstepSoundsFolder(), "Data\\Steps");
    // Frames round ties to the even neighbour and append across statements. 2.6 gives 3, 3.4 gives
    // 3 and -1.5 gives -2, then the second WALK statement adds 9.
    EXPECT_EQ(item.GetFrames(CItemResource::kFootstepFrames, 0),
              (std::vector<int32_t>{3, 3, -2, 9}));
    // The bracket word picks the list by its place in [WALK, RUN, TURN, STOP]. "run" is 1 and STOP
    // is 3.
    EXPECT_EQ(item.GetFrames(CItemResource::kDustFXFrames, 1), std::vector<int32_t>{7});
    EXPECT_EQ(item.GetFrames(CItemResource::kBreathFXFrames, 3), std::vector<int32_t>{0});
    EXPECT_EQ(item.GetFootstepSoundsVariations(), 3);
    // Season names match without case. Pre-Rut is 0 and Post-Rut is 2, and Rut (1) was not
    // written, so it stays 0.
    EXPECT_EQ(item.GetEffectiveness(0), 0.25f);
    EXPECT_EQ(item.GetEffectiveness(1), 0.0f);
    EXPECT_EQ(item.GetEffectiveness(2), 2.0f);
}

// A section name, one statement for its body, and the quoted error line that statement must
// produce.
struct ItemMarkerCase {
    const char* section;
    const char* body;
    const char* errorLine;
};

// Each case must fail the load with exactly two lines: the section header, then the statement with
// its reason. MaxLoad in General and Cost in Weapon are keys of the other section, so each is an
// unknown variable where it stands. A 17-value frame list is refused with the same message as an
// empty one.
TEST(ItemResource, RejectedStatementsNameTheirReason) {
    const ItemMarkerCase cases[] = {
        {"General", "Type = Spear;",
         "-> Type = Spear; <- VALUE MUST BE AN ITEM TYPE: [Weapon, Binocs, Vehicle, HunterHolder, "
         "Bow, Crossbow, Scope, Scent, Call, Map, Horse, Blind, GPS, Tripod, Treestand, "
         "ElectronicCall, AntlerCall, Food]"},
        {"General", "MultiplayerCategory = Boats;",
         "-> MultiplayerCategory = Boats; <- VALUE MUST BE AN MULTIPLAYER ITEM CATEGORY: [Rifles, "
         "Shotguns, Bows, Revolvers, Scopes, GPS, Concealment, Horse, ATV, Scents, Calls, "
         "Electronic_calls, Food]"},
        {"General", "ScopeClass = Laser;",
         "-> ScopeClass = Laser; <- VALUE MUST BE AN SCOPE CLASS TYPE: [RifleScope, ShotgunScope, "
         "CrossbowScope]"},
        {"General", "Useable = yes;", "-> Useable = yes; <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {"General", "Sounds = ;", "-> Sounds = ; <- AT LEAST ONE SOUND FILENAME IS REQUIRED HERE"},
        {"General", "BlowSounds = , ;",
         "-> BlowSounds = , ; <- AT LEAST ONE BLOW SOUND FILENAME IS REQUIRED HERE"},
        {"General", "Preloads = Data\\None\\*.wav;",
         "-> Preloads = Data\\None\\*.wav; <- NO ACTUAL FILE FOUND HERE (Data\\None\\*.wav)"},
        {"General", "MaxLoad = 3;", "-> MaxLoad = 3; <- UNKNOWN VARIABLE"},
        {"Weapon", "TrophyBonusType = LUCKY;",
         "-> TrophyBonusType = LUCKY; <- VALUE MUST BE A TROPHY BONUS TYPE: [SCOPELESS, DANGEROUS, "
         "CLEANKILL, SINGLESHOT, COMPOUNDBOW, CROSSBOW, SHOTGUN, HANDGUN, RECURVEBOW, LONGBOW, "
         "MUZZLELOADER]"},
        {"Weapon", "AnimalHitMarks = ;",
         "-> AnimalHitMarks = ; <- AT LEAST ONE FILENAME IS REQUIRED"},
        {"Weapon", "TargetHitMarks = ;",
         "-> TargetHitMarks = ; <- AT LEAST ONE FILENAME IS REQUIRED"},
        {"Weapon", "Cost = 3;", "-> Cost = 3; <- UNKNOWN VARIABLE"},
        {"Tracks", "FootstepMarks = ;",
         "-> FootstepMarks = ; <- MUST HAVE AT LEAST ONE FOOTSTEP MARK FILENAME"},
        {"Tracks", "FootstepFrames[GALLOP] = 1;",
         "-> FootstepFrames[GALLOP] = 1; <- INDEX MUST BE AN ANIMATION TYPE: [WALK, RUN, TURN, "
         "STOP]"},
        {"Tracks", "DustFXFrames[RUN] = ;",
         "-> DustFXFrames[RUN] = ; <- AT LEAST ONE FRAME NUMBER IS REQUIRED"},
        {"Tracks", "BreathFXFrames[RUN] = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17;",
         "-> BreathFXFrames[RUN] = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17; <- AT LEAST ONE "
         "FRAME "
         "NUMBER IS REQUIRED"},
    };
    // One fixture serves every case because LoadItemErrors clears the log before each load.
    ProfileFixture f;
    for (const ItemMarkerCase& c : cases) {
        const Lines errors = LoadItemErrors(f, std::string(c.section) + " { " + c.body + " }", 0);
        EXPECT_EQ(errors,
                  (Lines{Reading(std::string("Error found at section \"") + c.section + "\":"),
                         c.errorLine}));
    }
}

// A section is known only as ISL[<program>] or Season[<season>] with a valid name in the brackets.
// Bare keywords, unknown bracket names and empty brackets are all refused. The keywords and the
// bracket names ignore case.
TEST(ItemResource, SectionsThatNameNoScriptOrSeasonAreUnknown) {
    ProfileFixture f;
    for (const char* name : {"ISL", "Season", "ISL[FIRE]", "Season[Winter]", "Wheels", "ISL[]"})
        EXPECT_EQ(LoadItemErrors(f, std::string(name) + " { }", 0),
                  Lines{Reading(std::string("Unknown section \"") + name + "\".")});
    EXPECT_EQ(LoadItemErrors(f, "isl[aim_in] { EndScript(); }\nSEASON[rut] { Effectiveness = 1; }", 1),
              Lines{});
}

// Each ISL section compiles into the script slot of its program index, and each compile writes one
// debug line. Compiler errors are logged first, then the section-level line that fails the load.
TEST(ItemResource, ScriptSectionsCompileOnceEach) {
    ProfileFixture f;
    f.Write(kRifleProfile,
            "ISL[USE] { PlayBones(shoot.skl, 30); Event(FIRE); EndScript(); }\n"
            "ISL[AIM_END] { }");
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(kRifleProfile), 1);
    ASSERT_NE(item.GetScript(0), nullptr);
    EXPECT_EQ(item.GetScript(0)->IsCompiled(), 1);
    EXPECT_EQ(item.GetScript(0)->GetProgramIndex(), 0);
    EXPECT_EQ(item.GetScript(0)->GetInstructionCount(), 3);
    // Each compiled script reports the item that holds it as its owner.
    EXPECT_EQ(item.GetScript(0)->GetOwner(), &item);
    ASSERT_NE(item.GetScript(5), nullptr) << "an empty program is a program";
    EXPECT_EQ(item.GetScript(5)->GetInstructionCount(), 0);
    // No ISL[RELOAD] section was written, so slot 1 stays empty.
    EXPECT_EQ(item.GetScript(1), nullptr);
    EXPECT_EQ(f.Lines('D'),
              (Lines{std::string("-> ISL Compiler v1 / processing \"ISL[USE]\" from \"") + kRifleProfile +
                         "\"...",
                     std::string("-> ISL Compiler v1 / processing \"ISL[AIM_END]\" from \"") +
                         kRifleProfile + "\"..."}));

    // "use" names the same program as "USE", so the second section is a redefinition.
    EXPECT_EQ(LoadItemErrors(f, "ISL[USE] { EndScript(); }\nISL[use] { EndScript(); }", 0),
              Lines{Reading("ISL redefinition \"USE\".")});
    EXPECT_EQ(
        LoadItemErrors(f, "ISL[RELOAD] { Shoot(); }", 0),
        (Lines{"-> Shoot(); <- UNKNOWN COMMAND", Reading("Error while compiling ISL[RELOAD].")}));
    // Both unknown labels are logged before the load fails, as in the compiler's own test.
    EXPECT_EQ(LoadItemErrors(f, "ISL[USE] { Goto(A); Goto(B); }", 0),
              (Lines{"-> COMMAND \"Goto\" CALLING UNKNOWN LABEL \"A\".",
                     "-> COMMAND \"Goto\" CALLING UNKNOWN LABEL \"B\".",
                     Reading("Error while compiling ISL[USE].")}));
}

// Only the first statement of a season section is read, and the rest only draws a warning. A bad
// first statement logs errors but still lets Load return 1, and reading goes on with the next
// section.
TEST(ItemResource, ASeasonSectionReadsOneStatementAndItsErrorDoesNotFailTheLoad) {
    ProfileFixture f;
    f.Write(kRifleProfile, "Season[Rut] { Effectiveness = 0.5; Cost = 3; }");
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(kRifleProfile), 1);
    EXPECT_EQ(item.GetEffectiveness(1), 0.5f);
    // Cost would be 3 if the second statement had been read.
    EXPECT_EQ(item.GetFloat(CItemResource::kCost), 0.0f) << "the second statement is not read";
    EXPECT_EQ(f.Errors(), Lines{});
    EXPECT_EQ(f.Lines('W'),
              Lines{Reading("A season section holds one statement; ignored: Cost = 3;")});

    f.ClearLog();
    f.Write(kRifleProfile, "Season[Rut] { Cost = 3; }\nGeneral { Name = Rifle; }");
    CItemResource bad(0, f.context);
    ASSERT_EQ(bad.Load(kRifleProfile), 1);
    EXPECT_EQ(f.Errors(), (Lines{Reading("Error found at season section."),
                                 "-> Cost = 3; <- UNKNOWN VARIABLE"}));
    EXPECT_STREQ(bad.GetName(), "Rifle") << "reading went on with the next section";
}

// A 65-value Zoom list is dropped whole with one warning, and the earlier value 2 stays.
TEST(ItemResource, AnOverlongZoomListAddsNothing) {
    ProfileFixture f;
    std::string many;
    for (int i = 0; i < 65; ++i) many += (i ? "," : "") + std::to_string(i + 1);
    f.Write(kRifleProfile, "General { Zoom = 2; Zoom = " + many + "; }");
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(kRifleProfile), 1);
    EXPECT_EQ(item.GetZoom(), std::vector<float>{2});
    EXPECT_EQ(f.Lines('W').size(), 1u);
}

// The cases trace the path rule. Views 0 to 3 give the prefixes FP_, FPP_, TP_ and TPP_, and
// animations 0, 6, 7 and 10 give sit, aim, shoot and turn. A folder is joined with exactly one
// backslash whether or not it ends in one, and an empty folder gives the bare name. A view of 4 or
// -1, or an animation of 11, yields 0 and an empty path.
TEST(ItemResource, AnimationPathsAreBoundedAndJoinedWithOneBackslash) {
    ProfileFixture f;
    struct Case {
        const char* folder;
        int view, animation;
        const char* path;
    } const cases[] = {
        {"Hunter\\Anims\\", 0, 6, "Hunter\\Anims\\FP_aim.skl"},
        {"Weapons\\Rifle", 3, 10, "Weapons\\Rifle\\TPP_turn.skl"},
        {"Weapons\\Rifle", 1, 0, "Weapons\\Rifle\\FPP_sit.skl"},
        {"", 2, 7, "TP_shoot.skl"},
        {"Weapons\\Rifle", 4, 0, ""},
        {"Weapons\\Rifle", -1, 0, ""},
        {"Weapons\\Rifle", 0, 11, ""},
    };
    for (const Case& c : cases) {
        f.Write(kRifleProfile, std::string("General { AnimFolder = ") + c.folder + "; }");
        CItemResource item(0, f.context);
        ASSERT_EQ(item.Load(kRifleProfile), 1);
        // Starting from "junk" shows that a failing call still writes an empty string.
        char out[64] = "junk";
        // The buffer overload returns 1 only when a path was produced, and the string overload
        // must give the same text.
        EXPECT_EQ(item.GetAnimationPath(out, sizeof(out), c.view, c.animation), *c.path ? 1 : 0);
        EXPECT_STREQ(out, c.path);
        EXPECT_EQ(item.GetAnimationPath(c.view, c.animation), c.path);
    }
    f.Write(kRifleProfile, "General { AnimFolder = Weapons\\Rifle; }");
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(kRifleProfile), 1);
    // A buffer of sizeof the expected path holds its characters plus the terminator, so it just
    // fits. One byte less makes the call fail and leaves "".
    char exact[sizeof("Weapons\\Rifle\\FP_aim.skl")];
    EXPECT_EQ(item.GetAnimationPath(exact, sizeof(exact), 0, 6), 1);
    char small[sizeof(exact) - 1] = "junk";
    EXPECT_EQ(item.GetAnimationPath(small, sizeof(small), 0, 6), 0);
    EXPECT_STREQ(small, "");
}

// ---------------------------------------------------------------- resources

namespace {

// A complete rifle profile: a model, a model animation folder, a hunter animation folder, one
// sound, one blow sound, one preload, and USE and RELOAD scripts.
constexpr const char* kRifleText =
    "General { Name = Rifle; Type = Weapon; Model = Data\\Weapons\\Rifle\\Rifle.j3d;\n"
    "  ModelAnim = Data\\Weapons\\Rifle\\Model; AnimFolder = Data\\Weapons\\Rifle\\Anim;\n"
    "  Sounds = Data\\Weapons\\Rifle\\Sounds\\Fire.wav; BlowSounds = "
    "Data\\Weapons\\Rifle\\Sounds\\Dry.wav;\n"
    "  Preloads = Data\\Weapons\\Rifle\\Shell.j3d; }\n"
    "ISL[USE] { PlayBones(shoot.skl, 30); Event(FIRE); EndScript(); }\n"
    "ISL[RELOAD] { EndScript(); }\n";

// A database over the engine fixture's context. `hunter` and `item` stay null until LoadHunter and
// LoadItem find them.
struct ItemLoaded : EngineProfileFixture {
    CDatabase db{context};
    CHunterResource* hunter = nullptr;
    CItemResource* item = nullptr;

    // The model has bones Root and Bolt, and both model animations track Bolt. The first-person
    // hunter animations track only Arm_R, while the third-person ones also track Leg. Two skins
    // and two waves complete the assets.
    void WriteRifle() {
        using namespace asset_text;
        Write("Data\\Weapons\\Rifle\\Rifle.j3d", Model({"Root", "Bolt"}));
        Write("Data\\Weapons\\Rifle\\Shell.j3d", Model({"Root"}));
        Write("Data\\Weapons\\Rifle\\Model\\bolt.skl", BonesAnimation(5, {"Bolt"}));
        Write("Data\\Weapons\\Rifle\\Model\\cycle.skl", BonesAnimation(7, {"Bolt"}));
        for (const char* a : {"FP_aim", "FP_shoot", "FPP_aim"})
            Write(std::string("Data\\Weapons\\Rifle\\Anim\\") + a + ".skl",
                  BonesAnimation(16, {"Arm_R"}));
        for (const char* a : {"TP_aim", "TP_shoot", "TPP_reload"})
            Write(std::string("Data\\Weapons\\Rifle\\Anim\\") + a + ".skl",
                  BonesAnimation(16, {"Arm_R", "Leg"}));
        Write("Data\\Weapons\\Rifle\\Tex\\Skin1.tex", Texture());
        Write("Data\\Weapons\\Rifle\\Tex\\Skin2.tex", Texture());
        Write("Data\\Weapons\\Rifle\\Sounds\\Fire.wav", Wave());
        Write("Data\\Weapons\\Rifle\\Sounds\\Dry.wav", Wave());
        Write(kRifleProfile, kRifleText);
    }
    void LoadHunter() {
        WriteHunterAssets();
        Write("Data\\Hunters\\Profile.txt", HunterProfileText());
        // Loading profiles reads the text only; the tests call LoadResources separately.
        ASSERT_EQ(db.LoadProfiles(kProfileHunters, {"Data\\Hunters"}, nullptr, nullptr), 1);
        hunter = static_cast<CHunterResource*>(db.GetFirstOfKind(kProfileHunters));
    }
    void LoadItem() {
        ASSERT_EQ(db.LoadProfiles(kProfileItems, {"Data\\Weapons"}, nullptr, nullptr), 1);
        // The profile says "Rifle", yet the lowercase lookup finds it.
        item = static_cast<CItemResource*>(db.Find(kProfileItems, "rifle"));
        ASSERT_NE(item, nullptr);
    }
    // Flattens everything a load produces into one list: the item's model set, its handles and
    // skins, the hunter's first- and third-person sets, and the world's resource count. "|"
    // separates the groups, so two snapshots compare both content and order.
    std::vector<std::string> Snapshot() {
        std::vector<std::string> s = Names(item->GetModelSet());
        s.push_back("|");
        for (int h : item->GetHandles()) s.push_back(NameOf(h));
        for (int h : item->GetSkins()) s.push_back(NameOf(h));
        s.push_back("|");
        for (const std::string& n : Names(hunter->GetFirstPersonSet())) s.push_back(n);
        s.push_back("|");
        for (const std::string& n : Names(hunter->GetThirdPersonSet())) s.push_back(n);
        s.push_back(std::to_string(world.Resources().Count()));
        return s;
    }
};

}  // namespace

// Without a hunter profile, LoadResources refuses with one error and loads nothing. Once the
// hunter and its resources are loaded, the same item loads and links that hunter.
TEST(ItemResources, NeedAHunterProfileAndCanBeRetried) {
    ItemLoaded f;
    f.WriteRifle();
    f.LoadItem();
    EXPECT_EQ(f.item->LoadResources(nullptr), 0);
    EXPECT_EQ(f.Errors(), Lines{std::string("*** Could not load data from item \"") + kRifleProfile +
                                "\". A hunter profile must be read first!!!"});
    EXPECT_EQ(f.item->IsLoaded(), 0);
    EXPECT_EQ(f.world.Resources().Count(), 0);

    f.LoadHunter();
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    EXPECT_EQ(f.item->LoadResources(nullptr), 1);
    EXPECT_EQ(f.item->GetHunter(), f.hunter);
}

// Load, release and load again must give an identical snapshot. The model set holds the model and
// the two model-folder animations, whose names, like ModelAnim itself, come back lowercased, with
// one binding per animation.
TEST(ItemResources, LoadReleaseLoadEndsInTheSameState) {
    ItemLoaded f;
    f.WriteRifle();
    f.LoadHunter();
    f.LoadItem();
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    const int hunterResources = f.world.Resources().Count();
    ASSERT_EQ(f.item->LoadResources(nullptr), 1);
    EXPECT_EQ(f.Errors(), Lines{});
    const std::vector<std::string> first = f.Snapshot();

    EXPECT_EQ(f.Names(f.item->GetModelSet()),
              (Lines{"Data\\Weapons\\Rifle\\Rifle.j3d", "data\\weapons\\rifle\\model\\bolt.skl",
                     "data\\weapons\\rifle\\model\\cycle.skl"}));
    EXPECT_EQ(f.item->GetString(CItemResource::kModelAnim), "data\\weapons\\rifle\\model");
    EXPECT_EQ(f.item->GetModelSet().GetBindingCount(), 2);
    EXPECT_EQ(f.item->GetHandles().size(), 3u);
    EXPECT_EQ(f.item->GetSkins().size(), 2u);
    // The hunter animations went to the hunter's sets, bound to its models.
    EXPECT_EQ(
        f.Names(f.hunter->GetFirstPersonSet()),
        (Lines{"Data\\Hunters\\Common\\Hands\\Hands.j3d", "Data\\Weapons\\Rifle\\Anim\\FP_aim.skl",
               "Data\\Weapons\\Rifle\\Anim\\FP_shoot.skl",
               "Data\\Weapons\\Rifle\\Anim\\FPP_aim.skl"}));
    const Lines third = f.Names(f.hunter->GetThirdPersonSet());
    EXPECT_EQ(
        Lines(third.end() - 3, third.end()),
        (Lines{"Data\\Weapons\\Rifle\\Anim\\TP_aim.skl", "Data\\Weapons\\Rifle\\Anim\\TP_shoot.skl",
               "Data\\Weapons\\Rifle\\Anim\\TPP_reload.skl"}));

    f.item->Release();
    EXPECT_EQ(f.item->IsLoaded(), 0);
    EXPECT_TRUE(f.item->GetHandles().empty());
    EXPECT_TRUE(f.item->GetSkins().empty());
    EXPECT_TRUE(f.item->GetModelSet().GetHandles().empty());
    // Six resources stay after release: the three first-person and three third-person animation
    // files that WriteRifle wrote.
    EXPECT_EQ(f.world.Resources().Count(), hunterResources + 6)
        << "the hunter animations stay in the hunter's sets";
    ASSERT_EQ(f.item->LoadResources(nullptr), 1);
    EXPECT_EQ(f.Snapshot(), first);
    EXPECT_EQ(f.Errors(), Lines{});
}

// Release and a failed LoadResources both keep the compiled scripts, including the same script
// object. Only ReleaseAndReset drops them.
TEST(ItemResources, ReleasingKeepsTheCompiledScripts) {
    ItemLoaded f;
    f.WriteRifle();
    f.LoadHunter();
    f.LoadItem();
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    ASSERT_EQ(f.item->LoadResources(nullptr), 1);
    const ISLCompiler* use = f.item->GetScript(0);
    f.item->Release();
    ASSERT_EQ(f.item->GetScript(0), use);
    EXPECT_EQ(use->IsCompiled(), 1);
    EXPECT_EQ(use->GetInstructionCount(), 3);

    // A failed load releases too, and keeps them as well.
    std::remove(f.base.HostPath("Game\\Data\\Weapons\\Rifle\\Sounds\\Dry.wav").c_str());
    EXPECT_EQ(f.item->LoadResources(nullptr), 0);
    ASSERT_NE(f.item->GetScript(1), nullptr);
    EXPECT_EQ(f.item->GetScript(1)->IsCompiled(), 1);

    // Only a reset forgets them.
    f.item->ReleaseAndReset();
    EXPECT_EQ(f.item->GetScript(0), nullptr);
}

// When the hunter is released, its sets lose the item's animations. Reloading the hunter under a
// still-loaded item must restore them, so the snapshot matches again.
TEST(ItemResources, AHunterReloadedUnderALoadedItemGetsItsAnimationsBack) {
    ItemLoaded f;
    f.WriteRifle();
    f.LoadHunter();
    f.LoadItem();
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    ASSERT_EQ(f.item->LoadResources(nullptr), 1);
    const std::vector<std::string> loaded = f.Snapshot();
    f.hunter->Release();
    EXPECT_EQ(f.Names(f.hunter->GetFirstPersonSet()), Lines{});
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    EXPECT_EQ(f.Snapshot(), loaded);
    EXPECT_EQ(f.Errors(), Lines{});
}

// Each case removes one file, or overwrites it when `contents` is set, so the item's load fails.
// The last error must name the file, the item must not count as loaded, and the resource count
// must return to its value before the attempt. The overwritten animation tracks "Nothing", which
// is no bone of the model.
TEST(ItemResources, EveryFailureReleasesWhatWasLoaded) {
    struct Case {
        const char* what;
        const char* file;      // removed, or
        const char* contents;  // written over it when not null
        const char* error;
    } const cases[] = {
        {"sound", "Data\\Weapons\\Rifle\\Sounds\\Fire.wav", nullptr,
         "*** Could not preload sound \"Data\\Weapons\\Rifle\\Sounds\\Fire.wav\" from "
         "\"Data\\Weapons\\Rifle\\Profile.txt\"!!!"},
        {"blow sound", "Data\\Weapons\\Rifle\\Sounds\\Dry.wav", nullptr,
         "*** Could not preload blow sound \"Data\\Weapons\\Rifle\\Sounds\\Dry.wav\" from "
         "\"Data\\Weapons\\Rifle\\Profile.txt\"!!!"},
        {"preload", "Data\\Weapons\\Rifle\\Shell.j3d", nullptr,
         "*** Could not preload resource \"Data\\Weapons\\Rifle\\Shell.j3d\" from "
         "\"Data\\Weapons\\Rifle\\Profile.txt\"!!!"},
        {"model", "Data\\Weapons\\Rifle\\Rifle.j3d", nullptr,
         "*** Could not load model \"Data\\Weapons\\Rifle\\Rifle.j3d\" from "
         "\"Data\\Weapons\\Rifle\\Profile.txt\"!!!"},
        {"model animation", "Data\\Weapons\\Rifle\\Model\\cycle.skl",
         "skl 1\nframes 3\ntrack Nothing\nkey 0 0 0 0 0 0 0 1\nend\n",
         "*** Could not load animation \"data\\weapons\\rifle\\model\\cycle.skl\\*.skl\" from "
         "\"Data\\Weapons\\Rifle\\Profile.txt\"!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemLoaded f;
        f.WriteRifle();
        f.LoadHunter();
        f.LoadItem();
        ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
        // Taken after the hunter's load, so anything the item added must be gone afterwards.
        const int before = f.world.Resources().Count();
        if (c.contents)
            f.Write(c.file, c.contents);
        else
            ASSERT_EQ(std::remove(f.base.HostPath(std::string("Game\\") + c.file).c_str()), 0);
        f.ClearLog();
        EXPECT_EQ(f.item->LoadResources(nullptr), 0);
        const Lines errors = f.Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), c.error);
        EXPECT_EQ(f.item->IsLoaded(), 0);
        EXPECT_EQ(f.world.Resources().Count(), before);
        EXPECT_TRUE(f.item->GetModelSet().GetHandles().empty());
    }
}

// Skin numbers start at 1, and each number may use either "Skin<n>" or the item's name
// ("Rifle<n>"). Counting stops at the first number with neither file. Skin1 plus Rifle2 gives 2
// and Skin4 is never reached, while Skin2 alone gives 0.
TEST(ItemResources, SkinsFollowEitherNamingScheme) {
    struct Case {
        Lines files;
        size_t skins;
    } const cases[] = {
        {{"Tex\\Skin1.tex", "Tex\\Skin2.tex"}, 2},
        {{"Tex\\Rifle1.tex"}, 1},
        {{"Tex\\Skin1.tex", "Tex\\Rifle2.tex", "Tex\\Skin4.tex"}, 2},
        {{"Tex\\Skin2.tex"}, 0},
    };
    for (const Case& c : cases) {
        ItemLoaded f;
        f.WriteRifle();
        // The default skins written by WriteRifle are removed first, so only the case's files
        // exist.
        for (const char* s : {"Skin1", "Skin2"})
            std::remove(
                f.base.HostPath(std::string("Game\\Data\\Weapons\\Rifle\\Tex\\") + s + ".tex")
                    .c_str());
        for (const std::string& file : c.files)
            f.Write("Data\\Weapons\\Rifle\\" + file, asset_text::Texture());
        f.LoadHunter();
        f.LoadItem();
        ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
        ASSERT_EQ(f.item->LoadResources(nullptr), 1);
        EXPECT_EQ(f.item->GetSkins().size(), c.skins) << c.files[0];
        EXPECT_EQ(f.Errors(), Lines{}) << "missing skins are looked for without error lines";
    }
}

// An item loaded before the hunter's resources leaves the hunter's first-person set empty. The
// hunter's later load must then take in the hands plus the item's three first-person animations.
TEST(ItemResources, AnItemLoadedBeforeTheHunterResourcesGivesItsAnimationsLater) {
    ItemLoaded f;
    f.WriteRifle();
    f.LoadHunter();
    f.LoadItem();
    ASSERT_EQ(f.item->LoadResources(nullptr), 1);
    EXPECT_TRUE(f.hunter->GetFirstPersonSet().GetHandles().empty());
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    EXPECT_EQ(f.Names(f.hunter->GetFirstPersonSet()).size(), 4u) << "the hands and three animations";
    EXPECT_EQ(f.Errors(), Lines{});
}

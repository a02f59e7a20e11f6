// The animal profile's text: every section and its values, the season sections
// in file order, the markers of rejected statements with their exact lines, and
// the skins and antler pieces found beside the profile.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/AnimalResource.h"

namespace {

// Every profile here is written to this path, which each logged error line also names.
constexpr const char* kPath = "Data\\Animals\\Elk\\Profile.txt";

// Writes the text to kPath and returns Load's answer, which the tests expect to be 1 when the
// profile loads and 0 after any rejected statement.
int LoadAnimal(ProfileFixture& f, CAnimalResource& animal, const std::string& text) {
    f.Write(kPath, text);
    return animal.Load(kPath);
}

// The two lines of a rejected statement.
std::vector<std::string> SectionError(const std::string& section, const std::string& line) {
    return {std::string("READING(") + kPath + "): Error found at section \"" + section + "\":",
            "-> " + line};
}

// These lists are the name tables the markers print; a name's position is its index in the parsed
// data, such as DIE_WATER as FPS[28] or dusk as time 3.
const char* const kGenders = "[Male, Female, Fawn]";
const char* const kAnimations =
    "[WALK, TROT, GALLOP_SLOW, GALLOP_FAST, GALLOP_JUMP, STOT, SWIM, DIVE, STOP, LAY, LAY_STOP, "
    "EAT, DRINK, SCRAPE, SCRATCH_RIGHT_EAR, SCRATCH_LEFT_EAR, FIGHT_SIDE, FIGHT_FORWARD, "
    "FIGHT_BACKWARD, DIE_PRI, DIE_SEC, DIE_OUT, FLY, GLIDE, FISH, FLY_DIE, FLY_FALL, FLY_GROUND, "
    "DIE_WATER]";
const char* const kAgentKinds =
    "[Base, Movable, Hunter, Animal, Deer, Spectator, Level, Match, Player, Bird, Duck, Train, "
    "Fish, Bottle, Car]";
const char* const kVelocities = "[STOP, WALK, TROT, STOT, GALLOP_SLOW, GALLOP_FAST, SWIM, FLY]";
const char* const kTimes = "[dawn, morn, noon, dusk]";

}  // namespace

// Before any Load the resource holds its id and the animals profile type, an empty name, and
// preset antler chances per level; it has no skins and is not available.
TEST(AnimalResource, DefaultsBeforeAnyProfile) {
    ProfileFixture f;
    CAnimalResource a(7, f.context);
    EXPECT_EQ(a.GetType(), kProfileAnimals);
    EXPECT_EQ(a.GetId(), 7);
    EXPECT_STREQ(a.GetName(), "");
    EXPECT_EQ(a.GetAnimalType(), 15);
    EXPECT_EQ(a.Behavior(0).AvoidWater, 4);
    for (int level = 0; level < 3; ++level) {
        const AntlerLevelParams& p = a.GetAntlerParams(level);
        EXPECT_EQ(p.CreatePointNeither[4], 1.0f);
        EXPECT_EQ(p.CreatePointBoth[0], 0.0f);
        EXPECT_EQ(p.AbnormalNeither, 1.0f);
        EXPECT_EQ(p.EPointsNeither, 1.0f);
        EXPECT_EQ(p.Spike, 0.0f);
    }
    EXPECT_EQ(a.GetSkin(0), nullptr);
    EXPECT_FALSE(a.IsAvailable());
}

TEST(AnimalResource, EverySectionStoresItsValues) {
    ProfileFixture f;
    // Two files for the Preloads wildcard to find; their contents do not matter.
    f.Write("Data\\Pre\\a.tga", "x");
    f.Write("Data\\Pre\\b.tga", "x");
    CAnimalResource a(0, f.context);
    // Load answers 1 and logs nothing, though the text mixes name cases, spacing around "=" and a
    // percentage written without "%".
    ASSERT_EQ(
        LoadAnimal(
            f, a,
            "General {\n"
            "  Name = Elk; Type = deer; IsTrophy = TRUE; IllegalKill = false; Dangerous = TRUE;\n"
            "  Models[Male] = Bull.j3d = 60%, Bull2.j3d=40%;\n"
            "  Models[male] = Bull3.j3d = 100;\n"
            "  AnimFolder[Female] = Data\\Elk\\Cow\\Anim; MorphFolder[Fawn] = Data\\Elk\\M;\n"
            "  AlertSound[Male] = Bugle.wav;\n"
            "  CustomSoundFiles[Male] = a.wav, b.wav; CustomSoundFiles[Male] = c.wav;\n"
            "  Preloads = Data\\Pre\\*.tga;\n"
            "}\n"
            "Size { Weight[Male] = 200, 400; ModelScale[Fawn] = 0.5, 0.75; }\n"
            "Senses { ViewAngle = 300; Sight = 1.5; Smell = 2; Hearing = 3; }\n"
            "Grouping { Group[Herd][Female] = 2, 6; GroupChance[herd] = 40; Radius[Fawn] = 3;\n"
            "  MinWaterHeightAllowed = -1; MinWaterHeightDesired = 0.5; CreateOnWater = TRUE; }\n"
            "Behavior { SightFleeDistance = 11; LayMaxDuration = 99; AlertTailUp = TRUE;\n"
            "  Fear = Hunter, Wolf; AvoidWater = escaping;\n"
            "  ChangeMoveDirMinTime[ALERT] = 1.5; ChangeMoveDirMaxTime[attacking] = 9;\n"
            "  NoiseBehaviorSpeed[DIVE] = 0.25; MovingAmount[dusk][Fawn] = trot: 2, FLY:3;\n"
            "  EatTime = noon; }\n"
            "Physics { Velocity[GALLOP_FAST] = 60; MaxObstacleHeight = 0.7;\n"
            "  AlignToGround = TRUE; HeightAdjust[Female] = -0.1; }\n"
            "Animation { FPS[DIE_WATER] = 12; UseGallopJump = TRUE;\n"
            "  WoundedAnimBone[TROT][REAR_LEFT] = Leg_BL, 4;\n"
            "  WoundedAnimInfo[TROT] = 18, 0.25; WoundedAnimInfo[WALK] = 20, 0.5; }\n"
            "Skeleton { AntlerEarRoll = 15; Bones[TAIL] = T1, T2; SpineMoveBones = S;\n"
            "  TailMoveRollFactors = 0.5, 0.5; SpineMoveYawFactors = 1; }\n"
            "KillZones { SlowDeath[Fawn][OUT] = 7.5; SlowDeathMaxSecs = 60; }\n"
            "Tracks { FootstepMarks = m.lay; DroppingFiles = d1.j3d, d2.j3d; ScrapeMarks = s.lay;\n"
            "  FootstepSoundsFolder = Data\\Steps; FootstepFrames[WALK] = 2.5, 3.5, 7.4;\n"
            "  DustFXFrames[WALK] = 1; BreathFrames[STOP] = 10; MaxDropMinutes = 240; }\n"
            "Antlers { OthersScale[Expert] = -10%, 20%; MaxRotation[Normal] = 12;\n"
            "  MainBoth[Normal] = 95%; CreatePointNeither[3][Normal] = 20; }\n"
            "Fight { Sounds = f1.wav, f2.wav; }\n"),
        1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});

    const AnimalGeneral& g = a.General();
    EXPECT_STREQ(a.GetName(), "Elk");
    // "deer" matches Deer without regard to case and stores its position in the agent kind list,
    // 4.
    EXPECT_EQ(a.GetAnimalType(), 4);
    EXPECT_EQ(g.IsTrophy, 1);
    EXPECT_EQ(g.IllegalKill, 0);
    EXPECT_EQ(g.Dangerous, 1);
    ASSERT_EQ(g.Models[0].size(), 3u);  // a later statement appends
    EXPECT_EQ(g.Models[0][0].file, "Bull.j3d");
    EXPECT_FLOAT_EQ(g.Models[0][0].probability, 0.6f);
    EXPECT_EQ(g.Models[0][1].file, "Bull2.j3d");
    EXPECT_FLOAT_EQ(g.Models[0][1].probability, 0.4f);
    EXPECT_FLOAT_EQ(g.Models[0][2].probability, 1.0f);  // the "%" may be left out
    EXPECT_EQ(g.AnimFolder[1], "Data\\Elk\\Cow\\Anim");
    EXPECT_EQ(g.MorphFolder[2], "Data\\Elk\\M");
    EXPECT_EQ(g.AlertSound[0], "Bugle.wav");
    EXPECT_EQ(g.CustomSoundFiles[0], std::vector<std::string>{"c.wav"});  // replaced
    // The wildcard expands to the files that exist, here a.tga and then b.tga.
    EXPECT_EQ(g.Preloads, (std::vector<std::string>{"Data\\Pre\\a.tga", "Data\\Pre\\b.tga"}));
    // True after this load, unlike the freshly built resource in the first test.
    EXPECT_TRUE(a.IsAvailable());

    // Each Weight and ModelScale pair is split into min and max for its gender, Fawn being index
    // 2.
    EXPECT_EQ(a.Size().MinWeight[0], 200.0f);
    EXPECT_EQ(a.Size().MaxWeight[0], 400.0f);
    EXPECT_EQ(a.Size().MinModelScale[2], 0.5f);
    EXPECT_EQ(a.Size().MaxModelScale[2], 0.75f);
    EXPECT_EQ(a.Senses().ViewAngle, 300.0f);
    EXPECT_EQ(a.Senses().Hearing, 3.0f);

    // An unbracketed Grouping or Behavior section writes all three seasons, so each holds the same
    // values.
    for (int season = 0; season < 3; ++season) {
        const SeasonGrouping& grouping = a.Grouping(season);
        ASSERT_EQ(grouping.groups.size(), 1u);  // "herd" finds "Herd"
        EXPECT_EQ(grouping.groups[0].name, "Herd");
        EXPECT_EQ(grouping.groups[0].chance, 40.0f);  // as written
        EXPECT_EQ(grouping.groups[0].minCount[1], 2);
        EXPECT_EQ(grouping.groups[0].maxCount[1], 6);
        EXPECT_EQ(grouping.Radius[2], 3.0f);
        EXPECT_EQ(grouping.MinWaterHeightAllowed, -1.0f);
        EXPECT_EQ(grouping.MinWaterHeightDesired, 0.5f);
        EXPECT_EQ(grouping.CreateOnWater, 1);

        const SeasonBehavior& b = a.Behavior(season);
        EXPECT_EQ(b.SightFleeDistance, 11.0f);
        EXPECT_EQ(b.LayMaxDuration, 99.0f);
        EXPECT_EQ(b.AlertTailUp, 1);
        EXPECT_EQ(b.Fear, (std::vector<std::string>{"Hunter", "Wolf"}));
        // "escaping" matches ESCAPING, index 2 of the avoid-water names, without regard to case.
        EXPECT_EQ(b.AvoidWater, 2);
        // Conscience ALERT is index 1 and ATTACKING 3; DIVE is 26, the last of the noise commands.
        EXPECT_EQ(b.ChangeMoveDirMinTime[1], 1.5f);
        EXPECT_EQ(b.ChangeMoveDirMaxTime[3], 9.0f);
        EXPECT_EQ(b.NoiseBehaviorSpeed[26], 0.25f);
        EXPECT_EQ(b.MovingAmount[3][2][2], 2.0f);  // dusk, Fawn, TROT
        EXPECT_EQ(b.MovingAmount[3][2][7], 3.0f);  // FLY
        // Velocities not named in the row stay 0.
        EXPECT_EQ(b.MovingAmount[3][2][1], 0.0f);
        // EatTime holds a flag per time of day; only noon, index 2, is set.
        EXPECT_EQ(b.EatTime[2], 1);
        EXPECT_EQ(b.EatTime[0] + b.EatTime[1] + b.EatTime[3], 0);
    }

    EXPECT_EQ(a.Physics().Velocity[5], 60.0f);
    EXPECT_EQ(a.Physics().MaxObstacleHeight, 0.7f);
    EXPECT_EQ(a.Physics().AlignToGround, 1);
    EXPECT_EQ(a.Physics().HeightAdjust[1], -0.1f);

    EXPECT_EQ(a.Animation().FPS[28], 12.0f);
    EXPECT_EQ(a.Animation().UseGallopJump, 1);
    const auto& wounded = a.Animation().WoundedAnims;
    // The WoundedAnimBone statement for TROT made the first entry before WoundedAnimInfo filled
    // it, and WALK came second; REAR_LEFT is bone slot 2, and slots not named keep frame -1.
    ASSERT_EQ(wounded.size(), 2u);
    EXPECT_EQ(wounded[0].animation, 1);  // TROT, made by the bone statement
    EXPECT_EQ(wounded[0].frameCount, 18.0f);
    EXPECT_EQ(wounded[0].bias, 0.25f);
    EXPECT_EQ(wounded[0].boneName[2], "Leg_BL");
    EXPECT_EQ(wounded[0].boneFrame[2], 4.0f);
    EXPECT_EQ(wounded[0].boneFrame[0], -1.0f);
    EXPECT_EQ(wounded[1].animation, 0);

    EXPECT_EQ(a.Skeleton().AntlerEarRoll, 15.0f);
    // TAIL is index 12 of the skeleton areas.
    EXPECT_EQ(a.Skeleton().Bones[12], (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(a.Skeleton().SpineMoveBones, std::vector<std::string>{"S"});
    EXPECT_EQ(a.Skeleton().TailMoveRollFactors, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(a.Skeleton().SpineMoveYawFactors, std::vector<float>{1.0f});

    // OUT is the third kill zone, so [Fawn][OUT] is [2][2].
    EXPECT_EQ(a.KillZones().SlowDeath[2][2], 7.5f);
    EXPECT_EQ(a.KillZones().SlowDeathMaxSecs, 60.0f);

    const AnimalTracks& t = a.Tracks();
    EXPECT_EQ(t.FootstepMarks, std::vector<std::string>{"m.lay"});
    EXPECT_EQ(t.DroppingFiles, (std::vector<std::string>{"d1.j3d", "d2.j3d"}));
    EXPECT_EQ(t.ScrapeMarks, std::vector<std::string>{"s.lay"});
    EXPECT_EQ(t.FootstepSoundsFolder, "Data\\Steps");
    EXPECT_EQ(t.FootstepFrames[0], (std::vector<int32_t>{2, 4, 7}));  // ties go to even
    EXPECT_EQ(t.DustFXFrames[0], std::vector<int32_t>{1});
    // BreathFrames[STOP] lands at 8, STOP's place in the animation list rather than the velocity
    // list.
    EXPECT_EQ(t.BreathFrames[8], std::vector<int32_t>{10});
    EXPECT_EQ(t.MaxDropMinutes, 240);

    // Antler levels are Easy 0, Normal 1 and Expert 2; percent scales are divided by 100 with
    // their sign kept, and a level left unnamed keeps 0.
    EXPECT_FLOAT_EQ(a.GetAntlerParams(2).OthersScale.min, -0.1f);
    EXPECT_FLOAT_EQ(a.GetAntlerParams(2).OthersScale.max, 0.2f);
    EXPECT_EQ(a.GetAntlerParams(1).MaxRotation, 12.0f);
    EXPECT_FLOAT_EQ(a.GetAntlerParams(1).MainBoth, 0.95f);
    // Tines 1 to 5 fill slots 0 to 4, and 20 written without "%" still reads as 0.2.
    EXPECT_FLOAT_EQ(a.GetAntlerParams(1).CreatePointNeither[2], 0.2f);
    EXPECT_EQ(a.GetAntlerParams(0).MaxRotation, 0.0f);
    EXPECT_EQ(a.GetFightSounds(), (std::vector<std::string>{"f1.wav", "f2.wav"}));

    // A path joins the gender's folder with a file name picked by the index, animation 8 giving
    // still.skl and morph 0 blink_l.mtg; a gender with no folder, gender 3 and morph 21 all give
    // an empty string.
    EXPECT_EQ(a.GetAnimationPath(1, 8), "Data\\Elk\\Cow\\Anim\\still.skl");
    EXPECT_EQ(a.GetMorphTargetPath(2, 0), "Data\\Elk\\M\\blink_l.mtg");
    EXPECT_EQ(a.GetAnimationPath(0, 0), "");  // no folder for the males
    EXPECT_EQ(a.GetAnimationPath(3, 0), "");
    EXPECT_EQ(a.GetMorphTargetPath(2, 21), "");
}

// Season sections apply in file order, and section names match without regard to case. Rut is
// season 1 and post-rut season 2.
TEST(AnimalResource, SeasonSectionsApplyInFileOrder) {
    ProfileFixture f;
    CAnimalResource a(0, f.context);
    ASSERT_EQ(LoadAnimal(f, a,
                         "Behavior { MaxAlertTime = 20; LayTime = morn, noon; }\n"
                         "Behavior[Rut] { MaxAlertTime = 5; LayTime = dawn, dusk; }\n"
                         "behavior[post-rut] { MinAlertTime = 1; }\n"
                         "Grouping[Pre-Rut] { Radius[Male] = 9; }\n"
                         "Grouping { Radius[Male] = 4; }\n"),
              1);
    EXPECT_EQ(a.Behavior(0).MaxAlertTime, 20.0f);
    EXPECT_EQ(a.Behavior(1).MaxAlertTime, 5.0f);
    EXPECT_EQ(a.Behavior(2).MaxAlertTime, 20.0f);
    EXPECT_EQ(a.Behavior(2).MinAlertTime, 1.0f);
    // A field no section sets stays 0.
    EXPECT_EQ(a.Behavior(0).MinAlertTime, 0.0f);
    // LayTime holds one flag per time of day: Rut keeps dawn and dusk, the other seasons morn and
    // noon from the plain section.
    const int32_t rut[4] = {1, 0, 0, 1}, others[4] = {0, 1, 1, 0};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(a.Behavior(1).LayTime[t], rut[t]) << t;
        EXPECT_EQ(a.Behavior(0).LayTime[t], others[t]) << t;
        EXPECT_EQ(a.Behavior(2).LayTime[t], others[t]) << t;
    }
    // The plain section came later, so it wins for every season.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(a.Grouping(s).Radius[0], 4.0f);
}

// The edge cases of the first five sections, with the exact lines logged.
TEST(AnimalResource, EdgeCasesOfIdentityGroupingAndBehavior) {
    // Each case loads in its own fixture: no expected errors means Load must answer 1, otherwise 0
    // with exactly these lines, and check, when set, reads the result.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;  // empty: the profile loads
        std::function<void(const CAnimalResource&)> check;
    };
    const std::vector<Case> cases = {
        {"moving amount of one velocity type",
         "Behavior { MovingAmount[noon][Male] = WALK: 0.5; }",
         {},
         [](const CAnimalResource& a) {
             // One pair fills only WALK, index 1, of the noon Male row in every season; the other
             // seven velocities stay 0.
             for (int s = 0; s < 3; ++s)
                 for (int v = 0; v < 8; ++v)
                     EXPECT_EQ(a.Behavior(s).MovingAmount[2][0][v], v == 1 ? 0.5f : 0.0f);
         }},
        {"a moving amount replaces the whole row",
         "Behavior { MovingAmount[noon][Male] = WALK: 0.5, TROT: 1; "
         "MovingAmount[noon][Male] = STOP: 2; }",
         {},
         [](const CAnimalResource& a) {
             // The second statement clears the row before writing STOP, so WALK and TROT from the
             // first are gone.
             EXPECT_EQ(a.Behavior(0).MovingAmount[2][0][0], 2.0f);
             EXPECT_EQ(a.Behavior(0).MovingAmount[2][0][1], 0.0f);
             EXPECT_EQ(a.Behavior(0).MovingAmount[2][0][2], 0.0f);
         }},
        {"no velocity name directly before a colon",
         "Behavior { MovingAmount[noon][Male] = TROTTING: 1; }",
         SectionError("Behavior", std::string("MovingAmount[noon][Male] = TROTTING: 1; <- EACH "
                                              "VALUE MUST BE \"VELOCITY TYPE: AMOUNT\": ") +
                                      kVelocities),
         nullptr},
        {"a model of 0%", "General { Models[Male] = buck.j3d = 0%; }",
         SectionError("General",
                      "Models[Male] = buck.j3d = 0%; <- MODEL PROBABILITY IS INVALID "
                      "OR ZERO, THE VALID RANGE IS (0%%, 100%%]"),
         nullptr},
        {"two models",
         "General { Models[Male] = buck.j3d = 60%, buck2.j3d = 40%; }",
         {},
         [](const CAnimalResource& a) {
             ASSERT_EQ(a.General().Models[0].size(), 2u);
             EXPECT_FLOAT_EQ(a.General().Models[0][0].probability, 0.6f);
             EXPECT_FLOAT_EQ(a.General().Models[0][1].probability, 0.4f);
         }},
        {"group counts rounded to the nearest",
         "Grouping { Group[Small][Fawn] = 0, 1.6; }",
         {},
         [](const CAnimalResource& a) {
             // Counts round to the nearest whole number, 1.6 giving 2, and a group with no
             // GroupChance keeps chance 0.
             for (int s = 0; s < 3; ++s) {
                 ASSERT_EQ(a.Grouping(s).groups.size(), 1u);
                 EXPECT_EQ(a.Grouping(s).groups[0].minCount[2], 0);
                 EXPECT_EQ(a.Grouping(s).groups[0].maxCount[2], 2);
                 EXPECT_EQ(a.Grouping(s).groups[0].chance, 0.0f);
             }
         }},
        {"type named without regard to case",
         "General { Type = animal; }",
         {},
         [](const CAnimalResource& a) { EXPECT_EQ(a.GetAnimalType(), 3); }},
        {"type that is no agent kind", "General { Type = Elk; }",
         SectionError("General",
                      std::string("Type = Elk; <- TYPE MUST BE AN AGENT TYPE: ") + kAgentKinds),
         nullptr},
        {"a lone ; ends the body",
         "General { ; Name = Lost; Bogus = 1; }",
         {},
         [](const CAnimalResource& a) { EXPECT_STREQ(a.GetName(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFixture f;
        CAnimalResource a(0, f.context);
        EXPECT_EQ(LoadAnimal(f, a, c.text), c.errors.empty() ? 1 : 0);
        // Markers are compared exactly as logged, doubled percent signs included.
        EXPECT_EQ(f.Errors(), c.errors);
        if (c.check)
            c.check(a);
    }
}

// The edge cases of the other seven sections and the load.
TEST(AnimalResource, EdgeCasesOfBodyAntlersAndLoading) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;
        std::function<void(const CAnimalResource&)> check;
    };
    const std::vector<Case> cases = {
        {"season sections without regard to case",
         "Grouping[Post-Rut] { Radius[Male] = 1; } grouping[post-rut] { Radius[Female] = 2; }",
         {},
         [](const CAnimalResource& a) {
             // Both post-rut sections reach season 2, the second adding Female without undoing
             // Male; season 1 stays untouched.
             EXPECT_EQ(a.Grouping(2).Radius[0], 1.0f);
             EXPECT_EQ(a.Grouping(2).Radius[1], 2.0f);
             EXPECT_EQ(a.Grouping(1).Radius[0], 0.0f);
         }},
        {"a season that does not exist",
         "Grouping[Winter] { Radius[Male] = 1; }",
         {std::string("READING(") + kPath + "): Unknown section \"Grouping[Winter]\"."},
         nullptr},
        {"percent values of one level",
         "Antlers { Spike[Easy] = 25%; MinimumTRecordBook[Easy] = 140; }",
         {},
         [](const CAnimalResource& a) {
             // Spike's 25% is divided by 100, while MinimumTRecordBook keeps 140 as written;
             // Normal keeps 0.
             EXPECT_FLOAT_EQ(a.GetAntlerParams(0).Spike, 0.25f);
             EXPECT_EQ(a.GetAntlerParams(0).MinimumTRecordBook, 140.0f);
             EXPECT_EQ(a.GetAntlerParams(1).Spike, 0.0f);
         }},
        {"a sixth tine", "Antlers { CreatePointBoth[6][Easy] = 50; }",
         SectionError("Antlers",
                      "CreatePointBoth[6][Easy] = 50; <- INAVALID ANTLER TINE, MUST "
                      "STAY BETWEEN 1 and 5"),
         nullptr},
        {"tine chances are always percentages",
         "Antlers { CreatePointBoth[5][Expert] = 50; CreatePointNeither[1][Easy] = 2%; }",
         {},
         [](const CAnimalResource& a) {
             // Tine 5 is slot 4; 50 and 2% read as 0.5 and 0.02.
             EXPECT_FLOAT_EQ(a.GetAntlerParams(2).CreatePointBoth[4], 0.5f);
             EXPECT_FLOAT_EQ(a.GetAntlerParams(0).CreatePointNeither[0], 0.02f);
         }},
        {"ALWAYS and NEVER",
         "KillZones { FastDeath[Male][PRI] = ALWAYS; FastDeath[Male][SEC] = 3; "
         "SlowDeath[female][out] = never; }",
         {},
         [](const CAnimalResource& a) {
             // ALWAYS stores 0 and NEVER stores FLT_MAX, equal to the literal 3.4028235e38f;
             // gender and zone names match without regard to case.
             EXPECT_EQ(a.KillZones().FastDeath[0][0], 0.0f);
             EXPECT_EQ(a.KillZones().FastDeath[0][1], 3.0f);
             EXPECT_EQ(a.KillZones().SlowDeath[1][2], FLT_MAX);
             EXPECT_EQ(a.KillZones().SlowDeath[1][2], 3.4028235e38f);
         }},
        {"factor lists grow",
         "Skeleton { HeadMovePitchFactors = 0.5; HeadMovePitchFactors = 0.25; }",
         {},
         [](const CAnimalResource& a) {
             // A repeated factor statement appends rather than replaces.
             EXPECT_EQ(a.Skeleton().HeadMovePitchFactors, (std::vector<float>{0.5f, 0.25f}));
         }},
        {"scales divided by 100",
         "Antlers { MainBeamScale[Normal] = -10%, 20%; }",
         {},
         [](const CAnimalResource& a) {
             EXPECT_FLOAT_EQ(a.GetAntlerParams(1).MainBeamScale.min, -0.1f);
             EXPECT_FLOAT_EQ(a.GetAntlerParams(1).MainBeamScale.max, 0.2f);
         }},
        {"a missing \"{\"",
         "Fight Sounds = a.wav; }",
         {std::string("READING(") + kPath + "): Missing \"{\" to open section \"Fight\"."},
         nullptr},
        {"a missing \"}\"",
         "Fight { Sounds = a.wav;",
         {std::string("READING(") + kPath + "): Missing \"}\" to close section \"Fight\"."},
         nullptr},
        {"an open comment",
         "Fight { /* Sounds = a.wav; }",
         {std::string("READING(") + kPath + "): Syntax error on comments!"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFixture f;
        CAnimalResource a(0, f.context);
        EXPECT_EQ(LoadAnimal(f, a, c.text), c.errors.empty() ? 1 : 0);
        // Structural problems log a single line naming the file, unlike the two-line statement
        // errors.
        EXPECT_EQ(f.Errors(), c.errors);
        if (c.check)
            c.check(a);
    }
}

TEST(AnimalResource, RejectedStatementsReportTheirMarkers) {
    struct Case {
        const char* section;
        const char* statement;
        std::string marker;
    };
    // Single-index statements share this gender marker; statements with two indices say "1st" or
    // "2nd INDEX" instead.
    const std::string gender = std::string(" <- INDEX MUST BE AN ANIMAL GENDER: ") + kGenders;
    // A model needs "file = percentage", with the percentage in (0, 100] and nan refused. A
    // Weight, scale or group pair must not have its min above its max. Hard is no gameplay level,
    // and Grouping[Rut] does not know Group. Seventeen frame numbers draw the same marker as none.
    const std::vector<Case> cases = {
        {"General", "IsTrophy = yes;", " <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {"General", "Models[Doe] = a.j3d = 10%;", gender},
        {"General", "Models[Male] = ,;", " <- MUST HAVE AT LEAST ONE MODEL"},
        {"General", "Models[Male] = buck.j3d;",
         " <- MUST BE \"FILENAME EQUALS TO PERCENTAGE\", LIKE \"AnimalFilename.j3d = 100%%\"."},
        {"General", "Models[Male] = = 50%;",
         " <- MUST BE \"FILENAME EQUALS TO PERCENTAGE\", LIKE \"AnimalFilename.j3d = 100%%\"."},
        {"General", "Models[Male] = a.j3d = 101%;",
         " <- MODEL PROBABILITY IS INVALID OR ZERO, THE VALID RANGE IS (0%%, 100%%]"},
        {"General", "Models[Male] = a.j3d = nan%;",
         " <- MODEL PROBABILITY IS INVALID OR ZERO, THE VALID RANGE IS (0%%, 100%%]"},
        {"General", "AnimFolder[Buck] = A;", gender},
        {"General", "CustomSoundFiles[Male] = ;", " <- MUST HAVE AT LEAST ONE SOUND FILENAME"},
        {"General", "Preloads = Data\\Nothing\\*.wav;",
         " <- NO ACTUAL FILE FOUND HERE (Data\\Nothing\\*.wav)"},
        {"General", "Colour = brown;", " <- UNKNOWN VARIABLE"},
        {"Size", "Weight[Male] = 50;",
         " <- MUST BE MINIMAL WEIGHT AND MAXIMUM WEIGHT, LIKE \"50, 100\""},
        {"Size", "Weight[Male] = 100, 50;",
         " <- MINIMAL WEIGHT GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
        {"Size", "ModelScale[Male] = 1, 2, 3;",
         " <- MUST BE MINIMAL MODEL SCALE AND MAXIMUM MODEL SCALE, LIKE \"0.75, 1\""},
        {"Size", "ModelScale[Male] = 1.2, 0.8;",
         " <- MINIMAL MODEL SCALE GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
        {"Size", "Weight[It] = 1, 2;", gender},
        {"Senses", "Taste = 1;", " <- UNKNOWN VARIABLE"},
        {"Grouping", "Group[A][Calf] = 1, 2;",
         std::string(" <- 2nd INDEX MUST BE AN ANIMAL GENDER: ") + kGenders},
        {"Grouping", "Group[A][Male] = 1;",
         " <- MUST BE MINIMAL ANIMALS AND MAXIMUM ANIMALS, LIKE \"1, 3\""},
        {"Grouping", "Group[A][Male] = 3, 1;",
         " <- MINIMAL ANIMALS GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
        {"Grouping", "Radius[Calf] = 3;", gender},
        {"Grouping", "CreateOnWater = maybe;", " <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {"Grouping[Rut]", "Group[A] = 1, 2;", " <- UNKNOWN VARIABLE"},
        {"Behavior", "Fear = ;", " <- MUST HAVE AT LEAST ONE AGENT NAME"},
        {"Behavior", "AvoidWater = SOMETIMES;",
         " <- INDEX MUST BE AN AVOID WATER TYPE: [ALWAYS, NEVER, ESCAPING, NOT_ESCAPING]"},
        {"Behavior", "ChangeMoveDirMinTime[CALM] = 1;",
         " <- INDEX MUST BE AN ANIMAL CONSCIENCE STATUS: [UNAWARE, ALERT, FLEEING, ATTACKING]"},
        {"Behavior", "NoiseBehaviorSpeed[SNEEZE] = 1;",
         " <- INDEX MUST BE AN ANIMAL NOISE COMMAND TYPE: [HEAD_NOISE_YAW, HEAD_NOISE_PITCH, "
         "USE_HEAD_NOISE, EAR_RIGHT, EAR_LEFT, TAIL_ROLL, LICK, LICK_DIR, RUMINATE, BLINK, "
         "BLINK_SYNC, GALLOP_JUMP, SCRAPE, SCRAPE_COUNT, SCRATCH_EAR, SCRATCH_EAR_DIR, SMELL, "
         "SMELL_TIME, EAT, EAT_COUNT, DRINK, DRINK_COUNT, LAY, LAY_TIME, EMIT_CUSTOM_SOUND, GLIDE, "
         "DIVE]"},
        {"Behavior", "MovingAmount[night][Male] = WALK: 1;",
         std::string(" <- 1st INDEX MUST BE A TIME OF DAY: ") + kTimes},
        {"Behavior", "MovingAmount[noon][Calf] = WALK: 1;",
         std::string(" <- 2nd INDEX MUST BE AN ANIMAL GENDER: ") + kGenders},
        {"Behavior", "MovingAmount[noon][Male] = ;",
         " <- MUST HAVE AT LEAST ONE \"VELOCITY TYPE: AMOUNT\""},
        {"Behavior", "MovingAmount[noon][Male] = WALK 1;",
         std::string(" <- EACH VALUE MUST BE \"VELOCITY TYPE: AMOUNT\": ") + kVelocities},
        {"Behavior", "LayTime = ;",
         std::string(" <- MUST HAVE AT LEAST ONE TIME OF DAY: ") + kTimes},
        {"Behavior", "EatTime = noon, night;",
         std::string(" <- EACH VALUE MUST BE A TIME OF DAY: ") + kTimes},
        {"Behavior[Pre-Rut]", "AlertTailUp = 1;", " <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {"Physics", "Velocity[RUN] = 3;",
         std::string(" <- INDEX MUST BE A VELOCITY TYPE: ") + kVelocities},
        {"Physics", "HeightAdjust[X] = 3;", gender},
        {"Physics", "AlwaysOnGround = on;", " <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {"Animation", "FPS[JOG] = 3;",
         std::string(" <- INDEX MUST BE AN ANIMATION TYPE: ") + kAnimations},
        {"Animation", "WoundedAnimInfo[JOG] = 3, 0.5;",
         std::string(" <- INDEX MUST BE AN ANIMAL ANIMATION TYPE: ") + kAnimations},
        {"Animation", "WoundedAnimInfo[WALK] = 3;",
         " <- MUST CONTAIN A NUMBER OF FRAMES AND A BIAS VALUE"},
        {"Animation", "WoundedAnimBone[JOG][FRONT_LEFT] = Leg, 3;",
         std::string(" <- 1st INDEX MUST BE AN ANIMAL ANIMATION TYPE: ") + kAnimations},
        {"Animation", "WoundedAnimBone[WALK][MIDDLE] = Leg, 3;",
         " <- 2nd INDEX MUST BE AN ANIMAL WOUNDED ANIMATION TYPE: [FRONT_LEFT, FRONT_RIGHT, "
         "REAR_LEFT, REAR_RIGHT]"},
        {"Animation", "WoundedAnimBone[WALK][FRONT_LEFT] = Leg;",
         " <- MUST CONTAIN A BONE NAME AND A FRAME NUMBER"},
        {"Skeleton", "Bones[HORN] = Head;",
         " <- INDEX MUST BE A SKELETON AREA: [HEAD, NECK, LUNGS, ABDOMEN, LFRONT_LEG, RFRONT_LEG, "
         "LBACK_LEG, RBACK_LEG, HINDQUARTERS, SPINE, L_EAR, R_EAR, TAIL, SHOT_IGNORE]"},
        {"Skeleton", "Bones[HEAD] = ;", " <- MUST HAVE AT LEAST ONE BONE"},
        {"Skeleton", "TailMoveBones = ;", " <- MUST HAVE AT LEAST ONE BONE"},
        {"Skeleton", "TailMovePitchFactors = ;", " <- MUST HAVE AT LEAST ONE PITCH FACTOR"},
        {"Skeleton", "SpineMoveYawFactors = ;", " <- MUST HAVE AT LEAST ONE YAW FACTOR"},
        {"Skeleton", "HeadMoveRollFactors = ;", " <- MUST HAVE AT LEAST ONE ROLL FACTOR"},
        {"KillZones", "FastDeath[Bull][PRI] = 1;",
         std::string(" <- 1st INDEX MUST BE AN ANIMAL GENDER TYPE: ") + kGenders},
        {"KillZones", "SlowDeath[Male][HEAD] = 1;",
         " <- 2nd INDEX MUST BE A KILLZONE TYPE: [PRI, SEC, OUT]"},
        {"Tracks", "FootstepMarks = ;", " <- MUST HAVE AT LEAST ONE FOOTSTEP MARK FILENAME"},
        {"Tracks", "DroppingFiles = ;", " <- MUST HAVE AT LEAST ONE DROPPINGS FILENAME"},
        {"Tracks", "ScrapeMarks = ;", " <- MUST HAVE AT LEAST ONE SCRAPE FILENAME"},
        {"Tracks", "FootstepFrames[WALK] = ;", " <- AT LEAST ONE FRAME NUMBER IS REQUIRED"},
        {"Tracks", "BreathFrames[WALK] = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17;",
         " <- AT LEAST ONE FRAME NUMBER IS REQUIRED"},
        {"Tracks", "DustFXFrames[JOG] = 1;",
         std::string(" <- INDEX MUST BE AN ANIMATION TYPE: ") + kAnimations},
        {"Antlers", "TinesScale[Easy] = 10%;",
         " <- MUST BE MINIMUM/MAXIMUM SCALES, LIKE \"-10%%, 20%%\""},
        {"Antlers", "TinesScale[Easy] = 20%, 10%;",
         " <- MINIMAL SCALE GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
        {"Antlers", "TinesScale[Hard] = 1, 2;", " <- INVALID GAMEPLAY LEVEL"},
        {"Antlers", "Spike[Hard] = 1;", " <- INVALID GAMEPLAY LEVEL"},
        {"Antlers", "CreatePointNeither[0][Easy] = 1;",
         " <- INAVALID ANTLER TINE, MUST STAY BETWEEN 1 and 5"},
        {"Antlers", "CreatePointNeither[2][Hard] = 1;", " <- INVALID GAMEPLAY LEVEL"},
        {"Antlers", "Spike = 1;", " <- UNKNOWN VARIABLE"},
        {"Fight", "Sounds = ;", " <- MUST HAVE AT LEAST ONE SOUND FILENAME"},
        {"Fight", "Music = a.wav;", " <- UNKNOWN VARIABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ProfileFixture f;
        CAnimalResource a(0, f.context);
        // The statement is indented on its own line, yet the expected "-> " line holds only the
        // statement itself.
        EXPECT_EQ(LoadAnimal(f, a, std::string(c.section) + " {\n  " + c.statement + "\n}\n"), 0);
        EXPECT_EQ(f.Errors(), SectionError(c.section, c.statement + c.marker));
    }
}

// Skins are taken as Skin<n>.tex with Skin<n>_a.tex in a gender's Tex folder. Male stops at Skin2,
// which lacks its alpha file, so Skin3 is never reached, and Fawn's pair is not taken.
TEST(AnimalResource, SkinsStopAtTheFirstMissingPairAndFawnsHaveNone) {
    ProfileFixture f;
    const std::string folder = "Data\\Animals\\Elk\\";
    for (const char* file :
         {"Male\\Tex\\Skin1.tex", "Male\\Tex\\Skin1_a.tex", "Male\\Tex\\Skin2.tex",
          "Male\\Tex\\Skin3.tex", "Male\\Tex\\Skin3_a.tex", "Female\\Tex\\Skin1.tex",
          "Female\\Tex\\Skin1_a.tex", "Fawn\\Tex\\Skin1.tex", "Fawn\\Tex\\Skin1_a.tex"})
        f.Write(folder + file, "tga");
    CAnimalResource a(0, f.context);
    ASSERT_EQ(LoadAnimal(f, a, "General { Name = Elk; }"), 1);
    ASSERT_EQ(a.GetSkinCount(), 2);
    EXPECT_EQ(a.GetSkin(0)->texturePath, folder + "Male\\Tex\\Skin1.tex");
    EXPECT_EQ(a.GetSkin(0)->alphaPath, folder + "Male\\Tex\\Skin1_a.tex");
    EXPECT_EQ(a.GetSkin(1)->texturePath, folder + "Female\\Tex\\Skin1.tex");
    // Load fills the paths; the texture field reads -1.
    EXPECT_EQ(a.GetSkin(1)->texture, -1);
    EXPECT_EQ(a.GetSkin(2), nullptr);
    // An index out of range, negative included, gives nullptr.
    EXPECT_EQ(a.GetSkin(-1), nullptr);
}

TEST(AnimalResource, AntlerPiecesComeFromTheAntlersFolder) {
    ProfileFixture f;
    const std::string antlers = "Data\\Animals\\Elk\\Antlers\\";
    for (const char* file : {"f1.j3d", "f1_g1.j3d", "f1_g1(2).j3d", "s.j3d", "x1.j3d", "f9_g1.j3d",
                             "Old\\f2.j3d", "notes.txt"})
        f.Write(antlers + file, "j3d 1");
    CAnimalResource a(0, f.context);
    ASSERT_EQ(LoadAnimal(f, a, "General { Name = Elk; }"), 1);
    const CAntlerPieceSet& pieces = a.GetAntlerPieces();
    // The set points back to the resource that holds it.
    EXPECT_EQ(pieces.GetProfile(), &a);
    // Collect's order is checked as well, the "(2)" copy coming before the plain f1_g1.
    std::vector<std::string> names;
    for (const AntlerPiece* p : pieces.Collect()) names.push_back(p->baseName);
    // "x1" has no type letter, "f9_g1" no parent; only the folder's own files count.
    EXPECT_EQ(names, (std::vector<std::string>{"f1", "f1_g1(2)", "f1_g1", "s"}));

    // Reading another profile empties the set first.
    f.Write("Data\\Animals\\Moose\\Profile.txt", "General { Name = Moose; }");
    // The Moose folder holds no antler files, so once the set is emptied it stays at 0.
    ASSERT_EQ(a.Load("Data\\Animals\\Moose\\Profile.txt"), 1);
    EXPECT_EQ(a.GetAntlerPieces().Count(), 0);
}

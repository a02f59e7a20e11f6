// The hunter profile: its sections and checks, the merging of later hunter
// files, and its all-or-nothing resource loading.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/data/HunterKit.h"
#include "data/Database.h"
#include "data/HunterResource.h"

namespace {

using Lines = std::vector<std::string>;
// Every test here writes and reads this one profile path, and the READING(...) header of each
// error or warning names it back.
constexpr const char* kHunterProfile = "Data\\Hunters\\Profile.txt";

// Reads text as the hunter profile; the error lines it logged.
Lines LoadErrors(ProfileFixture& f, const std::string& text, int expected) {
    // The log is cleared after writing and before reading, so the returned lines hold only what
    // this one Load reported; that is what lets one fixture serve every case in a loop.
    f.Write(kHunterProfile, text);
    f.ClearLog();
    // Built outside any database with id 0, so the profile's own checks run without the merge
    // behaviour that LoadProfiles adds.
    CHunterResource h(0, f.context);
    EXPECT_EQ(h.Load(kHunterProfile), expected) << text;
    return f.Errors();
}

}  // namespace

// Each general key gets i + 1 and each skill key i + 20, so every read-back value is distinct and
// a swapped or shifted table entry fails its own expectation.
TEST(HunterResource, ReadsEveryKeyOfEverySection) {
    ProfileFixture f;
    // The Preloads wildcard must match at least one real file while the text is read, or the load
    // fails with NO ACTUAL FILE FOUND.
    f.Write("Data\\Hunters\\Common\\Sounds\\a.wav", "x");
    std::string text = "General {\n";
    for (int i = 0; i < CHunterResource::kGeneralValueCount; ++i)
        text += std::string(CHunterResource::kGeneralValueNames[i]) + " = " +
                std::to_string(i + 1) + ";\n";
    text +=
        "MaxWaterHeight[Crouch] = 0.6; Preloads = Data\\Hunters\\Common\\Sounds\\*.wav; }\nSkills "
        "{\n";
    for (int i = 0; i < CHunterResource::kSkillValueCount; ++i)
        text += std::string(CHunterResource::kSkillValueNames[i]) + " = " + std::to_string(i + 20) +
                ";\n";
    // Index names are matched without regard to case (crouch, PRONE, scopeless, left_hand,
    // female).
    text +=
        "SightRadiusFast[Stand] = 150; SightRadiusSlow[crouch] = 60; SightRadiusStop[PRONE] = 12; "
        "}\n"
        "Animation { PlayStopAtSpeed = 0.15; FPS[CrouchToProne] = 24; Footsteps[Prone] = 6, 18; }\n"
        "Physics { Acceleration = 12; Velocity[Crouch][Run] = 5; EyesHeight[Prone] = 0.35; }\n"
        "Model { Name = Jim; File = Data\\Hunters\\Jim\\Jim.j3d; Gender = female; }\n"
        "Bonus { TrophyBonusScore[MUZZLELOADER] = 20; TrophyBonusScore[scopeless] = -3; }\n"
        "Taunt { Name = Wave; Anim[RIGHT_HAND] = wave.skl; Anim[left_hand] = wave_l.skl; }\n";
    f.Write(kHunterProfile, text);
    CHunterResource h(0, f.context);
    ASSERT_EQ(h.Load(kHunterProfile), 1);
    EXPECT_EQ(f.Errors(), Lines{});
    EXPECT_EQ(h.IsValid(), 1);
    EXPECT_STREQ(h.GetName(), "Hunter");
    EXPECT_EQ(h.GetType(), kProfileHunters);
    for (int i = 0; i < CHunterResource::kGeneralValueCount; ++i)
        EXPECT_EQ(h.GetGeneralValue(i), static_cast<float>(i + 1)) << i;
    for (int i = 0; i < CHunterResource::kSkillValueCount; ++i)
        EXPECT_EQ(h.GetSkillValue(i), static_cast<float>(i + 20)) << i;
    // Crouch is the second hunting position [Stand, Crouch, Prone], so it reads back at index 1.
    EXPECT_FLOAT_EQ(h.GetMaxWaterHeight(1), 0.6f);
    EXPECT_EQ(h.GetPreloads(), Lines{"Data\\Hunters\\Common\\Sounds\\a.wav"});
    EXPECT_EQ(h.GetSightRadius(0, 0), 150.0f);
    EXPECT_EQ(h.GetSightRadius(1, 1), 60.0f);
    EXPECT_EQ(h.GetSightRadius(2, 2), 12.0f);
    EXPECT_FLOAT_EQ(h.GetPlayStopAtSpeed(), 0.15f);
    // CrouchToProne is the eighth animation type in [Walk, Run, Crouch, Stop, Turn, CrouchStop,
    // Prone, CrouchToProne], hence index 7; Prone is index 6 for the footsteps below.
    EXPECT_EQ(h.GetFPS(7), 24.0f);
    EXPECT_EQ(h.GetFootsteps(6), (std::vector<float>{6, 18}));
    EXPECT_EQ(h.GetAcceleration(), 12.0f);
    EXPECT_EQ(h.GetVelocity(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(h.GetEyesHeight(2), 0.35f);
    ASSERT_EQ(h.GetModels().size(), 1u);
    EXPECT_EQ(h.GetModels()[0].name, "Jim");
    EXPECT_EQ(h.GetModels()[0].file, "Data\\Hunters\\Jim\\Jim.j3d");
    // Gender female reads back as 1.
    EXPECT_EQ(h.GetModels()[0].gender, 1);
    // Before LoadResources a model holds no engine handle, marked -1.
    EXPECT_EQ(h.GetModels()[0].model, -1);
    // MUZZLELOADER is the last of the eleven trophy bonus types, index 10; SCOPELESS is the first,
    // index 0, and a score may be negative.
    EXPECT_EQ(h.GetTrophyBonusScore(10), 20);
    EXPECT_EQ(h.GetTrophyBonusScore(0), -3);
    ASSERT_EQ(h.GetTaunts().size(), 1u);
    // A bare taunt file name is placed under Data\Hunters\Common\Anim; LEFT_HAND, RIGHT_HAND and
    // BOTH_HANDS fill files[0], [1] and [2], and a slot never named stays empty.
    EXPECT_EQ(h.GetTaunts()[0].files[1], "Data\\Hunters\\Common\\Anim\\wave.skl");
    EXPECT_EQ(h.GetTaunts()[0].files[0], "Data\\Hunters\\Common\\Anim\\wave_l.skl");
    EXPECT_EQ(h.GetTaunts()[0].files[2], "");
    // Model lookup ignores case and answers -1 for an unknown name.
    EXPECT_EQ(h.FindModel("JIM"), 0);
    EXPECT_EQ(h.FindModel("Bob"), -1);
}

TEST(HunterResource, FrictionAndHeightAdjustOfThePhysicsSection) {
    ProfileFixture f;
    f.Write(kHunterProfile, "Physics { Acceleration = 1; }");
    CHunterResource h(0, f.context);
    ASSERT_EQ(h.Load(kHunterProfile), 1);
    // A Physics section that names neither key leaves Friction at 6 and HeightAdjust at 0.
    EXPECT_EQ(h.GetFriction(), 6.0f) << "the body's own default";
    EXPECT_EQ(h.GetHeightAdjust(), 0.0f);
    f.Write(kHunterProfile, "Physics { Friction = 4.5; HeightAdjust = -0.2; }");
    CHunterResource g(0, f.context);
    ASSERT_EQ(g.Load(kHunterProfile), 1);
    EXPECT_FLOAT_EQ(g.GetFriction(), 4.5f);
    EXPECT_FLOAT_EQ(g.GetHeightAdjust(), -0.2f);
}

// One rejected statement: the section it is wrapped in, the statement itself, and the marker line
// expected back, with the statement between "->" and "<-" followed by the reason.
struct MarkerCase {
    const char* section;
    const char* body;
    const char* errorLine;  // the "-> ..." line
};

// Each case is a file of one section holding only the bad statement; Load must return 0 and log
// exactly two lines, the header naming file and section, then the marker line. The taunt cases
// show the order the Taunt section needs: Name before any Anim, at least one Anim before the next
// Name, and each hand slot set once.
TEST(HunterResource, RejectedStatementsNameTheirReason) {
    const MarkerCase cases[] = {
        {"General", "MaxWaterHeight[Swim] = 1;",
         "-> MaxWaterHeight[Swim] = 1; <- 1st INDEX MUST BE A HUNTING POSITION TYPE: [Stand, "
         "Crouch, "
         "Prone]"},
        {"General", "Preloads = Data\\Nothing\\*.wav;",
         "-> Preloads = Data\\Nothing\\*.wav; <- NO ACTUAL FILE FOUND HERE (Data\\Nothing\\*.wav)"},
        {"Skills", "SightRadiusFast[Swim] = 1;",
         "-> SightRadiusFast[Swim] = 1; <- INDEX MUST BE A HUNTING POSITION TYPE: [Stand, Crouch, "
         "Prone]"},
        {"Skills", "Speed = 3;", "-> Speed = 3; <- UNKNOWN VARIABLE"},
        {"Animation", "FPS[Jump] = 30;",
         "-> FPS[Jump] = 30; <- INDEX MUST BE AN ANIMATION TYPE: [Walk, Run, Crouch, Stop, Turn, "
         "CrouchStop, Prone, CrouchToProne]"},
        {"Animation", "Footsteps[Walk] = ;",
         "-> Footsteps[Walk] = ; <- AT LEAST ONE FRAME NUMBER IS REQUIRED"},
        {"Physics", "Velocity[Crouch][Sprint] = 3;",
         "-> Velocity[Crouch][Sprint] = 3; <- 2nd INDEX MUST BE A HUNTER SPEED TYPE: [Walk, Run]"},
        {"Physics", "Velocity[Swim][Run] = 3;",
         "-> Velocity[Swim][Run] = 3; <- 1st INDEX MUST BE A HUNTING POSITION TYPE: [Stand, "
         "Crouch, "
         "Prone]"},
        {"Physics", "EyesHeight[Swim] = 1;",
         "-> EyesHeight[Swim] = 1; <- 1st INDEX MUST BE A HUNTING POSITION TYPE: [Stand, Crouch, "
         "Prone]"},
        {"Model", "Gender = Other;",
         "-> Gender = Other; <- VALUE MUST BE A GENDER: [Male, Female]"},
        {"Bonus", "TrophyBonusScore[LUCKY] = 5;",
         "-> TrophyBonusScore[LUCKY] = 5; <- INDEX MUST BE A TROPHY BONUS TYPE: [SCOPELESS, "
         "DANGEROUS, "
         "CLEANKILL, SINGLESHOT, COMPOUNDBOW, CROSSBOW, SHOTGUN, HANDGUN, RECURVEBOW, LONGBOW, "
         "MUZZLELOADER]"},
        {"Taunt", "Anim[LEFT_HAND] = a.skl;",
         "-> Anim[LEFT_HAND] = a.skl; <- TAUNT TYPE IS EMPTY, SHOULD DEFINE NAME FIRST"},
        {"Taunt", "Name = First; Name = Second;",
         "-> Name = Second; <- EMPTY TAUNT, AN ANIMATION FILENAME SHOULD BE DEFINED FOR TAUNT: "
         "First"},
        {"Taunt", "Name = A; Anim[RIGHT_HAND] = a.skl; Anim[RIGHT_HAND] = b.skl;",
         "-> Anim[RIGHT_HAND] = b.skl; <- DUPLICATED ANIMATION FOR TAUNT"},
        {"Taunt", "Name = A; Anim[FOOT] = a.skl;",
         "-> Anim[FOOT] = a.skl; <- INDEX MUST BE A TAUNT TYPE: [LEFT_HAND, RIGHT_HAND, "
         "BOTH_HANDS]"},
    };
    // One fixture for all cases; LoadErrors rewrites the file and clears the log each time.
    ProfileFixture f;
    for (const MarkerCase& c : cases) {
        const Lines errors =
            LoadErrors(f, std::string(c.section) + " {\n    " + c.body + "\n}\n", 0);
        EXPECT_EQ(errors, (Lines{std::string("READING(") + kHunterProfile + "): Error found at section \"" +
                                     c.section + "\":",
                                 c.errorLine}));
    }
}

// Footsteps statements for the same animation append to its list (Walk and walk both land in index
// 0). A list of 33 frames exceeds the limit of 32, so that statement adds nothing and logs a
// warning rather than an error, and the load still succeeds.
TEST(HunterResource, FootstepListsAppendAndAnOverlongListAddsNothing) {
    ProfileFixture f;
    std::string many;
    for (int i = 0; i < 33; ++i) many += (i ? ", " : "") + std::to_string(i);
    f.Write(kHunterProfile,
            "Animation { Footsteps[Walk] = 3, 15; Footsteps[walk] = 20;\n"
            "Footsteps[Run] = " +
                many + "; }");
    CHunterResource h(0, f.context);
    ASSERT_EQ(h.Load(kHunterProfile), 1);
    EXPECT_EQ(h.GetFootsteps(0), (std::vector<float>{3, 15, 20}));
    EXPECT_TRUE(h.GetFootsteps(1).empty());
    EXPECT_EQ(f.Errors(), Lines{});
    const Lines warnings = f.Lines('W');
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 is a prefix test: the warning continues with the rest of the 33
    // numbers.
    EXPECT_EQ(
        warnings[0].rfind("READING(Data\\Hunters\\Profile.txt): More than 32 footstep frames, "
                          "the statement adds none: Footsteps[Run] = 0, 1, 2",
                          0),
        0u)
        << warnings[0];
}

// Two profile files under Data\Hunters: LoadProfiles counts 2 files read, but only the first
// becomes a profile, and the second is merged into it. The merged file appends its models and
// taunts and overrides Friction.
TEST(HunterResource, LaterHunterFilesMergeIntoTheKeptOne) {
    ProfileFixture f;
    CDatabase db(f.context);
    f.Write(
        "Data\\Hunters\\Profile.txt",
        "Model { Name = Jim; File = a.j3d; }\nTaunt { Name = Wave; Anim[RIGHT_HAND] = w.skl; }");
    f.Write("Data\\Hunters\\Zed\\Profile.txt",
            "Model { Name = Sarah; File = b.j3d; }\nPhysics { Friction = 3; }\n"
            "Taunt { Name = Cheer; Anim[BOTH_HANDS] = c.skl; }");
    EXPECT_EQ(db.LoadProfiles(kProfileHunters, {"Data\\Hunters"}, nullptr, nullptr), 2);
    EXPECT_EQ(db.Count(kProfileHunters), 1);
    // Only the kept profile took an id, so the next free id is still 1.
    EXPECT_EQ(db.GetNextId(), 1) << "the merged file uses no id";
    auto* kept = static_cast<CHunterResource*>(db.GetFirstOfKind(kProfileHunters));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetKept(), kept);
    EXPECT_EQ(kept->GetFilePath(), "Data\\Hunters\\Profile.txt");
    ASSERT_EQ(kept->GetModels().size(), 2u);
    EXPECT_EQ(kept->FindModel("sarah"), 1);
    EXPECT_EQ(kept->GetTaunts().size(), 2u);
    EXPECT_EQ(kept->GetFriction(), 3.0f);
    EXPECT_EQ(db.IsEnumerating(), 0) << "the walk for the kept profile was ended";
    EXPECT_EQ(f.Errors(), Lines{});
}

// A failed merge makes LoadProfiles return -1, and the error header names the merged file rather
// than the kept one.
TEST(HunterResource, AnErrorInAMergedFileIsReportedUnderThatFile) {
    ProfileFixture f;
    CDatabase db(f.context);
    f.Write("Data\\Hunters\\Profile.txt", "Model { Name = Jim; File = a.j3d; }");
    f.Write("Data\\Hunters\\Zed\\Profile.txt", "Model { Gender = Robot; }");
    EXPECT_EQ(db.LoadProfiles(kProfileHunters, {"Data\\Hunters"}, nullptr, nullptr), -1);
    EXPECT_EQ(f.Errors(),
              (Lines{"READING(Data\\Hunters\\Zed\\Profile.txt): Error found at section \"Model\":",
                     "-> Gender = Robot; <- VALUE MUST BE A GENDER: [Male, Female]"}));
}

// ---------------------------------------------------------------- resources

namespace {

// Loads the sample hunter assets and a profile into a database whose loader is the engine's,
// leaving the single hunter profile in hunter.
struct HunterLoaded : EngineProfileFixture {
    CDatabase db{context};
    CHunterResource* hunter = nullptr;

    // Defaults to the two-model, two-taunt profile; tests pass their own text to change which
    // files are named.
    void Load(const std::string& text = HunterProfileText()) {
        WriteHunterAssets();
        Write(kHunterProfile, text);
        ASSERT_EQ(db.LoadProfiles(kProfileHunters, {"Data\\Hunters"}, nullptr, nullptr), 1);
        hunter = static_cast<CHunterResource*>(db.GetFirstOfKind(kProfileHunters));
        ASSERT_NE(hunter, nullptr);
    }
    // Everything the hunter holds of the engine, by name.
    std::vector<std::string> Snapshot() {
        std::vector<std::string> s = Names(hunter->GetThirdPersonSet());
        s.push_back("|");
        for (const std::string& n : Names(hunter->GetFirstPersonSet())) s.push_back(n);
        s.push_back("|");
        for (int h : hunter->GetPreloadHandles()) s.push_back(NameOf(h));
        for (int h : hunter->GetAnimationHandles()) s.push_back(NameOf(h));
        for (const auto& m : hunter->GetModels()) {
            s.push_back(NameOf(m.model));
            for (int skin : m.skins) s.push_back(NameOf(skin));
        }
        for (const auto& t : hunter->GetTaunts())
            for (int h : t.handles) s.push_back(NameOf(h));
        s.push_back(NameOf(hunter->GetHandsModel()));
        s.push_back(std::to_string(hunter->GetThirdPersonSet().GetBindingCount()));
        s.push_back(std::to_string(hunter->GetFirstPersonSet().GetBindingCount()));
        s.push_back(std::to_string(world.Resources().Count()));
        return s;
    }
    // The state that both Release and a failed LoadResources must return to: the world's resource
    // count at 0 and every handle the hunter keeps back at -1.
    void ExpectNothingLoaded() {
        EXPECT_EQ(hunter->IsLoaded(), 0);
        EXPECT_EQ(world.Resources().Count(), 0);
        EXPECT_TRUE(hunter->GetThirdPersonSet().GetHandles().empty());
        EXPECT_TRUE(hunter->GetFirstPersonSet().GetHandles().empty());
        EXPECT_TRUE(hunter->GetPreloadHandles().empty());
        EXPECT_TRUE(hunter->GetAnimationHandles().empty());
        EXPECT_EQ(hunter->GetHandsModel(), -1);
        for (const auto& m : hunter->GetModels()) {
            EXPECT_EQ(m.model, -1);
            for (int skin : m.skins) EXPECT_EQ(skin, -1);
        }
        for (const auto& t : hunter->GetTaunts())
            for (int h : t.handles) EXPECT_EQ(h, -1);
    }
};

}  // namespace

TEST(HunterResources, LoadReleaseLoadEndsInTheSameState) {
    HunterLoaded f;
    f.Load();
    ProgressLog progress;
    ASSERT_EQ(f.hunter->LoadResources(&progress), 1);
    EXPECT_EQ(f.Errors(), Lines{});
    // Progress fractions are logged rounded to tenths, all of kind 0, between one begin and one
    // end.
    EXPECT_EQ(progress.calls, (Lines{"begin", "0:0", "0:3", "0:6", "0:8", "0:10", "end 1"}));
    EXPECT_EQ(f.hunter->LoadResources(nullptr), 1) << "already loaded";
    const std::vector<std::string> first = f.Snapshot();

    // Two models, eight animations, two taunts: 2 x 10 bindings; the hands alone.
    EXPECT_EQ(f.Names(f.hunter->GetThirdPersonSet()).size(), 12u);
    EXPECT_EQ(f.hunter->GetThirdPersonSet().GetBindingCount(), 20);
    EXPECT_EQ(f.Names(f.hunter->GetFirstPersonSet()),
              Lines{"Data\\Hunters\\Common\\Hands\\Hands.j3d"});
    const auto& jim = f.hunter->GetModels()[0];
    const auto& sarah = f.hunter->GetModels()[1];
    // Jim's skins come from his own folder (Jim1 to Jim3, so skins[2] is Jim3), Sarah's from the
    // generic Skin names.
    EXPECT_EQ(f.NameOf(jim.skins[2]), "Data\\Hunters\\Jim\\Tex\\Jim3.tex");
    EXPECT_EQ(f.NameOf(sarah.skins[0]), "Data\\Hunters\\Sarah\\Tex\\Skin1.tex");
    // The Preloads wildcard matched Breath.wav and Tired.wav.
    EXPECT_EQ(f.hunter->GetPreloadHandles().size(), 2u);
    // Animation handles follow the animation type order, so index 7 is the crouch-to-crawl file.
    EXPECT_EQ(f.NameOf(f.hunter->GetAnimationHandles()[7]),
              "Data\\Hunters\\Common\\Anim\\crouch_to_crawl.skl");
    // Taunt 1 is Cheer, whose only animation is in the BOTH_HANDS slot, index 2.
    EXPECT_EQ(f.NameOf(f.hunter->GetTaunts()[1].handles[2]),
              "Data\\Hunters\\Common\\Anim\\cheer.skl");

    f.hunter->Release();
    f.ExpectNothingLoaded();
    f.hunter->Release();  // nothing to do
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    // Load, release and load again must yield the same names in the same order and the same
    // counts.
    EXPECT_EQ(f.Snapshot(), first);
    EXPECT_EQ(f.Errors(), Lines{});
}

TEST(HunterResources, AMissingSkinRollsEverythingBack) {
    HunterLoaded f;
    f.Load();
    // Host paths put the data tree under Game, so this removes the file the profile names.
    std::remove(f.base.HostPath("Game\\Data\\Hunters\\Sarah\\Tex\\Skin2.tex").c_str());
    ProgressLog progress;
    EXPECT_EQ(f.hunter->LoadResources(&progress), 0);
    EXPECT_EQ(f.Errors(),
              Lines{"*** Could not load model skin \"Data\\Hunters\\Sarah\\Tex\\Skin2.tex\" from "
                    "hunter!!!"});
    // Progress stops after 0.3 and the end call reports 0.
    EXPECT_EQ(progress.calls, (Lines{"begin", "0:0", "0:3", "end 0"}));
    f.ExpectNothingLoaded();

    // Fixed on disk, the next attempt loads.
    f.Write("Data\\Hunters\\Sarah\\Tex\\Skin2.tex", asset_text::Texture());
    EXPECT_EQ(f.hunter->LoadResources(nullptr), 1);
}

// One missing file per stage: preloads, a hunter model, a common animation, a taunt animation and
// the hands model. Each case uses a fresh fixture so no rollback depends on an earlier one.
TEST(HunterResources, EveryFailureRollsEverythingBack) {
    struct Case {
        const char* missing;
        const char* error;
    } const cases[] = {
        {"Data\\Hunters\\Common\\Sounds\\Tired.wav",
         "*** Could not preload resource \"Data\\Hunters\\Common\\Sounds\\Tired.wav\" from "
         "\"Data\\Hunters\\Profile.txt\"!!!"},
        {"Data\\Hunters\\Sarah\\Sarah.j3d",
         "*** Could not load model \"Data\\Hunters\\Sarah\\Sarah.j3d\" from "
         "\"Data\\Hunters\\Profile.txt\"!!!"},
        {"Data\\Hunters\\Common\\Anim\\turn.skl",
         "*** Could not load animation \"Data\\Hunters\\Common\\Anim\\turn.skl\" from "
         "\"Data\\Hunters\\Profile.txt\"!!!"},
        {"Data\\Hunters\\Common\\Anim\\cheer.skl",
         "*** Could not load taunt animation \"Data\\Hunters\\Common\\Anim\\cheer.skl\" from "
         "\"Data\\Hunters\\Profile.txt\"!!!"},
        {"Data\\Hunters\\Common\\Hands\\Hands.j3d",
         "*** Could not load model \"Data\\Hunters\\Common\\Hands\\Hands.j3d\" from "
         "\"Data\\Hunters\\Profile.txt\"!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        HunterLoaded f;
        f.Load();  // the preloads are found while the file is read
        // Asserting the removal returned 0 ensures the file was there, so the failure really comes
        // from this case.
        ASSERT_EQ(std::remove(f.base.HostPath(std::string("Game\\") + c.missing).c_str()), 0);
        f.ClearLog();
        EXPECT_EQ(f.hunter->LoadResources(nullptr), 0);
        const Lines errors = f.Errors();
        ASSERT_FALSE(errors.empty());
        // Only the last error line is checked, since lines before it may come from the engine's
        // own loading.
        EXPECT_EQ(errors.back(), c.error);
        f.ExpectNothingLoaded();
    }
}

// Two models name the same file, and a taunt names walk.skl, which is also the first common
// animation.
TEST(HunterResources, FilesNamedTwiceAreLoadedOnce) {
    HunterLoaded f;
    f.Load(
        "Model { Name = Jim; File = Data\\Hunters\\Jim\\Jim.j3d; }\n"
        "Model { Name = Jimmy; File = Data\\Hunters\\Jim\\Jim.j3d; }\n"
        "Taunt { Name = Walkabout; Anim[RIGHT_HAND] = walk.skl; }");
    ASSERT_EQ(f.hunter->LoadResources(nullptr), 1);
    EXPECT_EQ(f.Errors(), Lines{});
    const auto& models = f.hunter->GetModels();
    ASSERT_EQ(models.size(), 2u);
    // The shared file is loaded once and both models hold the same handle; likewise the taunt's
    // right-hand slot and animation index 0.
    EXPECT_EQ(models[0].model, models[1].model);
    EXPECT_EQ(f.hunter->GetTaunts()[0].handles[1], f.hunter->GetAnimationHandles()[0])
        << "the taunt shares the walk animation";
    f.hunter->Release();
    // Releasing must free the shared resources too, leaving the world empty.
    EXPECT_EQ(f.world.Resources().Count(), 0);
}

// The hunter's footsteps on the sample level: the sound of the ground under its feet
// at the frames the profile gives, what the animals hear, the foot marks, and a
// dedicated server that only lets the animals hear.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "agents/HunterAnimator.h"
#include "agents/HunterFootsteps.h"
#include "agents/HunterMotion.h"
#include "common/Random.h"
#include "tests/agents/HunterFixture.h"
#include "world/GroundMarks.h"

namespace {


// regex_match must match the whole name, case-insensitively, so a pattern needs a leading .* or
// the full path.
int CountMatching(const std::vector<std::string>& names, const std::string& pattern) {
    const std::regex re(pattern, std::regex::icase);
    return static_cast<int>(std::count_if(
        names.begin(), names.end(), [&](const std::string& n) { return std::regex_match(n, re); }));
}

}  // namespace

// Adds a hunter that has walked in and a count of the level's ground marks.
class HunterFootsteps : public HunterFixture {
protected:
    // A hunter with the best tracking (its own marks then show most often) walking
    // along +z on the grass of the clearing.
    CHunterAgent* Walker(int stanceKeys = 0) {
        CHunterInitData data = HunterData(kFlatX, 100.0f, 0.0f, {}, "Jim");
        data.Skills.skills[HunterSkills::kTracking] = 1.0f;
        CHunterAgent* hunter = AddHunter(data, 1);
        EXPECT_NE(hunter, nullptr);
        // Seeded after the hunter is added, so the draws during the two settling seconds repeat.
        GetGlobalRandom().SetSeed(1234);
        // Presses C at 0 s and again at 0.5 s; the crawl test expects the hunter to be prone
        // afterwards.
        if (stanceKeys)
            Script("0 press C\n0.5 press C\n");
        // Two seconds (60 frames) let the hunter settle and the stance script finish before the
        // test starts.
        Step(2 * kFps);
        return hunter;
    }
    int Marks() { return match->levelAgent->GetGroundMarks()->GetCount(); }
};

TEST_F(HunterFootsteps, AWalkPlaysTheGrassAtItsAnimationsFootstepFrames) {
    CHunterAgent* hunter = Walker();
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter->Animator().GetFootstepCount(), 0) << "standing still makes no steps";
    // Sounds played while settling are counted here and cut off below.
    const size_t soundsBefore = PlayedSounds().size();
    const int marksBefore = Marks();
    Script("0 down W\n2 up W\n");
    bool heard = false;
    for (int f = 0; f < 2 * kFps; ++f) {
        // The footstep count before each frame shows whether that frame put a foot down; only then
        // are the emitted sounds checked for a slow footstep.
        const int steps = hunter->Animator().GetFootstepCount();
        Step(1);
        if (hunter->Animator().GetFootstepCount() > steps)
            heard = heard || std::any_of(hunter->EmittedSounds().begin(),
                                         hunter->EmittedSounds().end(), [](const CSoundEvent& e) {
                                             return e.Sound == CGlobalsResource::kSoundSlowFootstep;
                                         });
    }
    std::vector<std::string> sounds = PlayedSounds();
    // Leaves only the sounds played during the walk.
    sounds.erase(sounds.begin(), sounds.begin() + static_cast<long>(soundsBefore));
    // The walk (16 frames) runs at its 30 frames per second at walking speed and puts
    // a foot down at frames 3 and 11: about 3.75 steps a second.
    const int steps =
        CountMatching(sounds, R"(Data\\Hunters\\Common\\Footsteps\\WalkGRASS[1-4]\.wav)");
    // Two seconds at about 3.75 steps a second is about 7.5 steps, so 6 to 8 allows for the start
    // and stop.
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 8);
    // Equal counts mean every sound played during the walk was a grass step.
    EXPECT_EQ(steps, static_cast<int>(sounds.size())) << "nothing else played";
    EXPECT_EQ(steps, hunter->Animator().GetFootstepCount());
    EXPECT_TRUE(heard) << "the animals hear each step";
    EXPECT_GT(Marks(), marksBefore);
}

TEST_F(HunterFootsteps, ACrawlPlaysItsOwnStepsAndLeavesNoMarks) {
    CHunterAgent* hunter = Walker(1);
    ASSERT_NE(hunter, nullptr);
    ASSERT_EQ(hunter->Motion().GetStance(), CHunterAgent::kProne);
    const int marksBefore = Marks();
    Script("0 down W\n4 up W\n");
    Step(4 * kFps);
    // Any folder is accepted; only the Prone grass files count, and no Walk file may play.
    EXPECT_GE(CountMatching(PlayedSounds(), R"(.*\\ProneGRASS[1-4]\.wav)"), 2);
    EXPECT_EQ(CountMatching(PlayedSounds(), R"(.*\\Walk.*)"), 0);
    EXPECT_EQ(Marks(), marksBefore);
}

TEST_F(HunterFootsteps, ADedicatedServerOnlyLetsTheAnimalsHear) {
    match->runMode = RunModeDedicated;
    CHunterAgent* hunter = Walker();
    ASSERT_NE(hunter, nullptr);
    const int marksBefore = Marks();
    const size_t soundsBefore = PlayedSounds().size();
    // Played by hand with loudness 20; the emitted event must keep that loudness.
    EXPECT_EQ(hunter->Footsteps().PlayFootstep("Walk", 4, 1, 0, 20.0f), 1);
    ASSERT_FALSE(hunter->EmittedSounds().empty());
    const CSoundEvent& heard = hunter->EmittedSounds().back();
    EXPECT_EQ(heard.Sound, CGlobalsResource::kSoundSlowFootstep);
    EXPECT_FLOAT_EQ(heard.Loudness, 20.0f);  // no stealth
    // The direct call plays nothing for a listener and leaves no mark.
    EXPECT_EQ(PlayedSounds().size(), soundsBefore);
    EXPECT_EQ(Marks(), marksBefore);
    // A server that sees nothing still steps: the animation's footsteps reach the
    // animals though nobody looks at the hunter.
    Script("0 down W\n2 up W\n");
    Step(2 * kFps);
    // The walk runs with the hunter unseen, yet the animation still counts at least 6 steps.
    EXPECT_FALSE(hunter->IsVisible());
    EXPECT_GE(hunter->Animator().GetFootstepCount(), 6);
}

TEST_F(HunterFootsteps, TheGroundNamesTheSound) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    CHunterFootsteps& steps = hunter->Footsteps();
    // The terrain height at the origin, used for both the ground-type check and the height with
    // nothing under the feet.
    const float ground = match->physics.GetTerrainHeight(0.0f, 0.0f, 0);
    EXPECT_EQ(steps.GroundTypeAt(vec3(0.0f, ground, 0.0f)), 2) << "the road is gravel";
    EXPECT_EQ(
        steps.GroundTypeAt(vec3(0.0f, match->physics.GetTerrainHeight(0.0f, 200.0f, 0), 200.0f)),
        0);
    EXPECT_EQ(steps.GroundTypeAt(
                  vec3(-400.0f, match->physics.GetTerrainHeight(-400.0f, 530.0f, 0), 530.0f)),
              4)
        << "in the pond";
    // 50 units above the terrain there is no ground, so the type is kNoGround.
    EXPECT_EQ(steps.GroundTypeAt(vec3(0.0f, ground + 50.0f, 0.0f)), CHunterFootsteps::kNoGround)
        << "nothing under the feet";
    struct {
        const char* property;
        int ground;
    } properties[] = {{"Wood", 6}, {"gravel road", 2}, {"SNOWY ROCK", 3}, {"metal", 0}, {"", 0}};
    for (const auto& p : properties)
        EXPECT_EQ(CHunterFootsteps::GroundFromProperty(p.property), p.ground) << p.property;
    char file[260];
    // Kind "Run", ground 5 and number 3 make RunSNOW3.wav; with ground -1 the ground part is left
    // out.
    CHunterFootsteps::FileName(file, sizeof(file), "Run", 5, 3);
    EXPECT_STREQ(file, "Data\\Hunters\\Common\\Footsteps\\RunSNOW3.wav");
    CHunterFootsteps::FileName(file, sizeof(file), "Wings", -1, 1);
    EXPECT_STREQ(file, "Data\\Hunters\\Common\\Footsteps\\Wings1.wav");
}

TEST_F(HunterFootsteps, AModelWithoutAPosedBoneSaysSoEachFrameItIsSeenAndStepsSilently) {
    // Sarah's model with its right upper arm renamed.
    std::string model = base.ReadFile("Game\\Data\\Hunters\\Sarah\\Sarah.j3d");
    // Replaces all 12 characters of the quoted name, quotes included, so the model no longer names
    // "R UpperArm" and the loop stops.
    for (size_t at; (at = model.find("\"R UpperArm\"")) != std::string::npos;)
        model.replace(at, 12, "R_UpperArm");
    base.WriteFile("Game\\Data\\Hunters\\Sarah\\Sarah.j3d", model);
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f, 1, {}, "Sarah");
    ASSERT_NE(hunter, nullptr);
    // The camera sits above and behind, looking slightly down along +z, so the hunter is in view.
    services->engine->SetCameraPosition(vec3(kFlatX, 80.0f, 40.0f));
    mat3 look;
    CreateUVNFromVector(&look, vec3(0.0f, -0.2f, 1.0f));
    services->engine->SetCameraOrientation(look);
    Step(kFps);
    // The one second of standing is cleared from the log, so only the walking second's errors are
    // counted.
    log_lines::Clear(*services->log);
    Script("0 down W\n1 up W\n");
    Step(kFps);
    ASSERT_TRUE(hunter->IsVisible());
    const std::vector<std::string> errors = Errors();
    // One error for each of the 30 frames the hunter is seen.
    EXPECT_EQ(static_cast<int>(errors.size()), kFps);
    EXPECT_EQ(errors.front(),
              "*** Hunter bone not found!!! (Data\\Hunters\\Sarah\\Sarah.j3d -> R UpperArm)");
    // Without the bone, no footstep is counted at all.
    EXPECT_EQ(hunter->Animator().GetFootstepCount(), 0);
}

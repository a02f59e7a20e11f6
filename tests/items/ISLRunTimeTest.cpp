// The item script run time, command by command, on small programs compiled from
// text and run against the test hunter's models and the sample rifle's animations.
#include <gtest/gtest.h>

#include <cmath>

#include "data/ISLCompiler.h"
#include "engine/world/SceneObject.h"
#include "items/ISLObject.h"
#include "items/ISLRunTime.h"
#include "tests/items/ItemFixture.h"

namespace {

using Texts = std::vector<std::string>;
// Zeroed values for the three script variables. Index 0 is CURRENT_BULLETS, 1 is MAX_BULLETS and 2
// is AIM_FX, as the Increase and Decrease cases below bear out.
constexpr float kNoVariables[3] = {0.0f, 0.0f, 0.0f};

// Each test compiles its own small programs, and the compilers and run-times built for it live in
// the fixture until the test ends.
class RunTime : public ItemFixture {
protected:
    // A run-time of the program compiled from text, for the rifle in the test
    // hunter's hands.
    ISLRunTime& Program(const std::string& text) {
        // Both are held behind unique_ptr in vectors, so the reference handed back stays valid
        // when later calls grow the vectors, and a test can hold several run-times at once.
        programs.push_back(std::make_unique<ISLCompiler>());
        // Compile answers 1 on success. A failure is reported with the program text, and the
        // run-time is still built, so the test goes on.
        EXPECT_EQ(programs.back()->Compile(0, text.c_str(), &Log()), 1) << text;
        // The run-time gets the hunter's two animation sets and two models (indices 0 and 1) and
        // the rifle's model file.
        runs.push_back(std::make_unique<ISLRunTime>(
            programs.back().get(), Profile("BoltRifle2"), hunter->GetAnimations(0),
            hunter->GetAnimations(1), hunter->GetModel(0), hunter->GetModel(1),
            "Data\\Weapons\\BoltRifle2\\BoltRifle2.j3d"));
        return *runs.back();
    }
    // Starts it and runs it once; the run's result.
    int StartAndRun(ISLRunTime& run, const float variables[3] = kNoVariables) {
        // Start answers 0 when it accepts the variables. Run then goes on until the program waits,
        // ends or fails, and its result code is what the tests compare.
        EXPECT_EQ(run.Start(variables), 0);
        return run.Run(&events, nullptr);
    }
    // The hunter's controllers advance (the run-time only sets frames and speeds).
    void Animate(float seconds) {
        // Steps of 1/30 s run while the summed time stays below `seconds`: 0.25 gives eight steps,
        // since 7/30 is still below it and 8/30 is not. Float rounding can shift the last step.
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) {
            hunter->Animate(1.0f / 30.0f);
            World().UpdateScene(1.0f / 30.0f);
        }
    }
    // The rifle's animation state in one view, found by its file name, to compare with what the
    // run-time's channels point at.
    AnimState* Rifle(int view, const char* file) {
        return hunter->Animation(*Profile("BoltRifle2"), view, file);
    }

    std::vector<std::unique_ptr<ISLCompiler>> programs;
    std::vector<std::unique_ptr<ISLRunTime>> runs;
    // Run fills this list afresh each time; the cases below compare it after each run and never
    // clear it.
    std::vector<int> events;
};

}  // namespace

TEST_F(RunTime, ResultTextsAndTheStatesAroundARun) {
    EXPECT_STREQ(ISLRunTime::GetResultText(0), "Success!");
    EXPECT_STREQ(ISLRunTime::GetResultText(10), "Program not previously compiled.");
    EXPECT_STREQ(ISLRunTime::GetResultText(13), "Could not eject object.");

    // This compiler never compiled anything, so Start refuses with kProgramNotCompiled and the
    // run-time stays stopped; Run then answers kProgramNotRunning instead of running.
    ISLCompiler never;  // not compiled
    ISLRunTime uncompiled(&never, nullptr, nullptr, nullptr, nullptr, nullptr, "");
    EXPECT_EQ(uncompiled.Start(kNoVariables), ISLRunTime::kProgramNotCompiled);
    EXPECT_FALSE(uncompiled.IsRunning());
    EXPECT_EQ(uncompiled.Run(&events, nullptr), ISLRunTime::kProgramNotRunning);

    // An empty program compiles and Start answers 0, yet nothing runs, so a successful Start does
    // not imply IsRunning.
    ISLRunTime& empty = Program("");
    EXPECT_EQ(empty.Start(kNoVariables), 0);
    EXPECT_FALSE(empty.IsRunning()) << "a program without instructions does not start";
    EXPECT_EQ(empty.Run(&events, nullptr), ISLRunTime::kProgramNotRunning);
}

TEST_F(RunTime, AProgramThatNeverWaitsIsCutAtTheStepLimit) {
    // Increase and Goto alternate with no wait, so only the step limit stops the loop.
    ISLRunTime& loop = Program("Top:\nIncrease(CURRENT_BULLETS);\nGoto(Top);");
    // The run is cut with kInfiniteLoop rather than hanging, and the program is stopped
    // afterwards.
    EXPECT_EQ(StartAndRun(loop), ISLRunTime::kInfiniteLoop);
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(ISLRunTime::kStepLimit, 256);
    EXPECT_EQ(loop.GetVariable(0), 128.0f) << "256 instructions, every second one an Increase";
    // Once cut, the program stays stopped until a new Start.
    EXPECT_EQ(loop.Run(&events, nullptr), ISLRunTime::kProgramNotRunning);
}

// Each case runs to its end in one Run. The event codes traced here are FIRE 0, DRY_FIRE 1,
// NEW_BULLET 2, ALL_BULLETS 3 and USE_BULLET 4, and lower-case fire gives FIRE too. IfNotVarGoto
// jumps on zero and IfVarGoto on non-zero, so 0.25 jumps past NO_BULLETS. The Load case goes from
// 2 to 5: event, 3; event, 4; event, 5; then equal, so there are three NEW_BULLET events and no
// further jump.
TEST_F(RunTime, EventsVariablesAndJumps) {
    struct Case {
        const char* program;
        float variables[3];
        std::vector<int> events;
        float after[3];
    } cases[] = {
        {"Event(FIRE); Event(USE_BULLET); Event(fire);", {5, 5, 0}, {0, 4, 0}, {5, 5, 0}},
        {"Increase(CURRENT_BULLETS); Decrease(MAX_BULLETS); Decrease(AIM_FX);",
         {1, 5, 0.5f},
         {},
         {2, 4, -0.5f}},
        {"IfNotVarGoto(CURRENT_BULLETS, Dry); Event(FIRE); EndScript();\nDry:\nEvent(DRY_FIRE);",
         {0, 5, 0},
         {1},
         {0, 5, 0}},
        {"IfNotVarGoto(CURRENT_BULLETS, Dry); Event(FIRE); EndScript();\nDry:\nEvent(DRY_FIRE);",
         {3, 5, 0},
         {0},
         {3, 5, 0}},
        {"IfVarGoto(AIM_FX, Aimed); Event(NO_BULLETS);\nAimed:\nEvent(ALL_BULLETS);",
         {0, 0, 0.25f},
         {3},
         {0, 0, 0.25f}},
        {"IfVarsEqualGoto(CURRENT_BULLETS, MAX_BULLETS, Full); Event(NEW_BULLET);\nFull:",
         {5, 5, 0},
         {},
         {5, 5, 0}},
        {"IfVarsEqualGoto(CURRENT_BULLETS, MAX_BULLETS, Full); Event(NEW_BULLET);\nFull:",
         {4, 5, 0},
         {2},
         {4, 5, 0}},
        {"Load:\nEvent(NEW_BULLET); Increase(CURRENT_BULLETS);\n"
         "IfVarsNotEqualGoto(CURRENT_BULLETS, MAX_BULLETS, Load);",
         {2, 5, 0},
         {2, 2, 2},
         {5, 5, 0}},
        {"Goto(End); Event(FIRE);\nEnd:", {0, 0, 0}, {}, {0, 0, 0}},
        {"Event(FIRE); EndScript(); Event(DRY_FIRE);", {0, 0, 0}, {0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // A fresh run-time for each case, so no variables or position carry over.
        ISLRunTime& run = Program(c.program);
        EXPECT_EQ(StartAndRun(run, c.variables), 0);
        EXPECT_FALSE(run.IsRunning()) << "nothing waits: the program ends in its first run";
        EXPECT_EQ(events, c.events);
        // Increase and Decrease step by one, on a fraction too: AIM_FX 0.5 becomes -0.5.
        for (int v = 0; v < 3; ++v) EXPECT_EQ(run.GetVariable(v), c.after[v]) << v;
    }
}

TEST_F(RunTime, PlayBonesStartsTheItemsAnimationInEveryViewItHas) {
    // The upper-case Shoot.SKL finds shoot.skl, and the speed factor of 1.5 times the script's 20
    // gives the speed of 30 checked below.
    ISLRunTime& run = Program("PlayBones(Shoot.SKL, 20); WaitBonesFrame(15); Event(FIRE);");
    run.SetSpeedFactor(1.5f);
    EXPECT_EQ(StartAndRun(run), 0);
    EXPECT_TRUE(run.IsRunning()) << "waiting for frame 15";
    // There is one channel per view the rifle has animations for, and the current animation is the
    // last channel's, view 2.
    ASSERT_EQ(run.GetChannels().size(), 2u) << "the rifle has first- and third-person views";
    EXPECT_EQ(run.GetChannels()[0].view, 0);
    EXPECT_EQ(run.GetChannels()[1].view, 2);
    AnimState* first = Rifle(0, "shoot.skl");
    EXPECT_EQ(run.GetChannelAnimation(0), first);
    EXPECT_EQ(run.GetCurrentAnimation(), Rifle(2, "shoot.skl"));
    EXPECT_EQ(first->mode, kAnimPlay);
    EXPECT_FLOAT_EQ(first->speed, 30.0f);
    EXPECT_EQ(run.GetWaitFrame(), 15);

    Animate(0.25f);  // 7.5 frames: still waiting
    // Run answers 0 while it keeps waiting, and no event has been posted yet.
    EXPECT_EQ(run.Run(&events, nullptr), 0);
    EXPECT_TRUE(events.empty());
    Animate(0.5f);  // past 15: the wait is over
    EXPECT_EQ(run.Run(&events, nullptr), 0);
    EXPECT_EQ(events, std::vector<int>{0});
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(first->mode, kAnimStopped) << "a program that ends stops its channels at frame 0";
    EXPECT_EQ(first->position, 0.0f);
    EXPECT_EQ(Errors(), Texts{});
}

// Every failure stops the program. Only the unknown fire.skl writes an error line; use.skl fails
// with the same code without one. aim.skl has frames 0 to 9, so 10 and -1 are out of range, while
// 9 passes the range check and PlaySyncJ3D then fails on the missing x.j3d. Commands that need a
// playing animation fail before any PlayBones.
TEST_F(RunTime, BonesCommandsAnswerTheirFailures) {
    struct Case {
        const char* program;
        int result;
        const char* line;  // the error line, "" for none
    } cases[] = {
        {"PlayBones(fire.skl, 30);", ISLRunTime::kUnknownBonesAnimation,
         "*** ISL Run-time error: Unknown bones animation name \"fire.skl\" in \"BoltRifle2\"!!!"},
        {"PlayBones(use.skl, 30);", ISLRunTime::kUnknownBonesAnimation, ""},
        {"WaitBonesFrame(3);", ISLRunTime::kBonesAnimationNotPlaying, ""},
        {"SetBonesFrame(3);", ISLRunTime::kBonesAnimationNotPlaying, ""},
        {"PlaySyncBones(AIM_FX);", ISLRunTime::kBonesAnimationNotPlaying, ""},
        {"PlaySyncJ3D(x.j3d, 0, 1);", ISLRunTime::kBonesAnimationNotPlaying, ""},
        {"PlayBones(aim.skl, 30); WaitBonesFrame(10);", ISLRunTime::kBonesFrameOutOfRange, ""},
        {"PlayBones(aim.skl, 30); WaitBonesFrame(-1);", ISLRunTime::kBonesFrameOutOfRange, ""},
        {"PlayBones(aim.skl, 30); SetBonesFrame(10);", ISLRunTime::kBonesFrameOutOfRange, ""},
        {"PlayBones(aim.skl, 30); PlaySyncJ3D(x.j3d, 0, 10);", ISLRunTime::kBonesFrameOutOfRange,
         ""},
        {"PlayBones(aim.skl, 30); PlaySyncJ3D(x.j3d, 0, 9);", ISLRunTime::kJ3DAnimationNotFound,
         ""},
        {"SetJ3DFrame(x.j3d, 2);", ISLRunTime::kJ3DAnimationNotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // The log is cleared for each case, so Errors shows only this program's lines.
        ClearLog();
        ISLRunTime& run = Program(c.program);
        EXPECT_EQ(StartAndRun(run), c.result);
        EXPECT_FALSE(run.IsRunning());
        // An empty expected line means no error may be logged at all.
        EXPECT_EQ(Errors(), *c.line ? Texts{c.line} : Texts{});
    }
}

TEST_F(RunTime, FramesFromScriptsAndSyncVariablesStayInsideTheAnimation) {
    AnimState* aim = Rifle(0, "aim.skl");
    // SetBonesFrame puts every channel at frame 5, and the wait for 9 keeps the program running so
    // the frame can be read.
    ISLRunTime& set = Program("PlayBones(aim.skl, 30); SetBonesFrame(5); WaitBonesFrame(9);");
    EXPECT_EQ(StartAndRun(set), 0);
    EXPECT_EQ(aim->position, 5.0f);
    EXPECT_EQ(Rifle(2, "aim.skl")->position, 5.0f) << "every channel";

    // The sync variable sets the frame to its value times the last frame, 9: AIM_FX 0.5 gives 4.5.
    // Values above 1, such as CURRENT_BULLETS 5, stop at 9, negatives stop at 0, and NaN also
    // gives 0.
    struct Case {
        int variable;
        float value;
        float frame;
    } cases[] = {
        {2, 0.5f, 4.5f}, {2, 1.0f, 9.0f}, {0, 5.0f, 9.0f}, {2, -2.0f, 0.0f}, {2, NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // kISLVariableNames turns the variable's index into its script name.
        ISLRunTime& sync = Program(std::string("PlayBones(aim.skl, 30); PlaySyncBones(") +
                                   kISLVariableNames[c.variable] +
                                   "); WaitBonesFrame(9); WaitBonesFrame(0, TRUE);");
        float variables[3] = {0, 0, 0};
        variables[c.variable] = c.value;
        EXPECT_EQ(StartAndRun(sync, variables), 0);
        EXPECT_EQ(aim->position, c.frame);
        EXPECT_EQ(aim->speed, 0.0f) << "the variable drives the frame";
        EXPECT_EQ(sync.GetSyncVariable(), c.variable);
    }
    // A new PlayBones leaves the sync: the variable drives the new animation's
    // frame too, and the wait ends when the variable takes it there. A new start
    // of the program ends the sync.
    ISLRunTime& again = Program(
        "PlayBones(aim.skl, 30); PlaySyncBones(AIM_FX);"
        "PlayBones(shoot.skl, 30); WaitBonesFrame(15); Event(FIRE);");
    const float half[3] = {0, 0, 0.5f};
    EXPECT_EQ(StartAndRun(again, half), 0);
    EXPECT_EQ(again.GetSyncVariable(), 2);
    AnimState* shoot = Rifle(0, "shoot.skl");
    // With AIM_FX 0.5 the shoot animation sits half way to its last frame, and with speed 0 it
    // stays short of 15.
    const float middle = 0.5f * float(shoot->frameCount - 1);
    EXPECT_EQ(shoot->position, middle);
    EXPECT_EQ(shoot->speed, 0.0f);
    EXPECT_TRUE(again.IsRunning()) << "the variable holds it short of frame 15";
    // A second of animation does not move it, since the speed is 0; only the variable can.
    Animate(1.0f);
    EXPECT_EQ(again.Run(&events, nullptr), 0);
    EXPECT_TRUE(events.empty());
    const float full[3] = {0, 0, 1.0f};
    // SetContext hands the run-time new variables. AIM_FX 1.0 puts the frame at the end, past 15,
    // so the wait ends and FIRE (0) follows.
    again.SetContext(full);
    EXPECT_EQ(again.Run(&events, nullptr), 0);
    EXPECT_EQ(events, std::vector<int>{0});
    EXPECT_FALSE(again.IsRunning());
    // Starting again clears the sync, which then reads -1.
    EXPECT_EQ(again.Start(half), 0);
    EXPECT_EQ(again.GetSyncVariable(), -1);
}

// With TRUE the wait counts down: AIM_FX 1.0 puts aim at 9, and 0.5 puts it at 4.5, still above 0.
// At 0 it reaches frame 0, so NO_BULLETS (5) is posted and the program ends.
TEST_F(RunTime, WaitingBackwardsAndAnAnimationThatStopsEndTheWait) {
    AnimState* aim = Rifle(0, "aim.skl");
    ISLRunTime& back = Program(
        "PlayBones(aim.skl, 30); PlaySyncBones(AIM_FX);"
        "WaitBonesFrame(0, TRUE); Event(NO_BULLETS);");
    const float aimed[3] = {0, 0, 1.0f};
    EXPECT_EQ(StartAndRun(back, aimed), 0);
    EXPECT_TRUE(back.IsRunning());
    EXPECT_EQ(aim->position, 9.0f);
    const float halfway[3] = {0, 0, 0.5f};
    back.SetContext(halfway);
    EXPECT_EQ(back.Run(&events, nullptr), 0);
    EXPECT_TRUE(back.IsRunning());
    const float out[3] = {0, 0, 0.0f};
    back.SetContext(out);
    EXPECT_EQ(back.Run(&events, nullptr), 0);
    EXPECT_EQ(events, std::vector<int>{5});
    EXPECT_FALSE(back.IsRunning());

    // Without a sync, an animation that has played out ends a wait it never reached.
    ISLRunTime& stop = Program("PlayBones(aim.skl, 30); WaitBonesFrame(9); Event(FIRE);");
    EXPECT_EQ(StartAndRun(stop), 0);
    // Forcing the animation to stopped at frame 3, below the awaited 9, ends the wait all the same
    // and lets FIRE through.
    stop.GetCurrentAnimation()->mode = kAnimStopped;
    stop.GetCurrentAnimation()->position = 3.0f;
    EXPECT_EQ(stop.Run(&events, nullptr), 0);
    EXPECT_EQ(events, std::vector<int>{0});
}

TEST_F(RunTime, LinkAndUnlinkObjectsAtHelperPoints) {
    const std::string shell = "Data\\Weapons\\BoltRifle2\\Shell.j3d";
    C3DObject* hands = hunter->GetModel(0);
    C3DObject* body = hunter->GetModel(1);
    // Linking puts the shell into both the hands and the body model, at their @weapon points.
    ISLRunTime& link = Program("LinkObject(" + shell + ", @weapon);");
    EXPECT_EQ(StartAndRun(link), 0);
    EXPECT_GE(hands->FindLinkedObject(shell.c_str()), 0);
    EXPECT_GE(body->FindLinkedObject(shell.c_str()), 0);
    ISLRunTime& unlink = Program("UnlinkObject(" + shell + ");");
    EXPECT_EQ(StartAndRun(unlink), 0);
    EXPECT_LT(hands->FindLinkedObject(shell.c_str()), 0);
    EXPECT_LT(body->FindLinkedObject(shell.c_str()), 0);
    // A second unlink of the same object fails, but with TRUE as the extra argument the same call
    // answers 0.
    EXPECT_EQ(StartAndRun(unlink), ISLRunTime::kCouldNotUnlinkObject);
    EXPECT_EQ(StartAndRun(Program("UnlinkObject(" + shell + ", TRUE);")), 0);

    // With TRUE as the fourth argument, a missing helper is passed over without error. A missing
    // target helper, a file that is not loaded and @back as the source helper all fail with
    // kCouldNotLinkObject and name the first-person object. The @scope case shows that the target
    // helper is still checked when the fifth argument is TRUE.
    struct Case {
        std::string program;
        int result;
        Texts errors;
    } cases[] = {
        {"LinkObject(" + shell + ", @nowhere);",
         ISLRunTime::kCouldNotLinkObject,
         {"*** ISL Run-time error: Helper \"@nowhere\" to link \"" + shell +
          "\" not found in 1st person object of \"BoltRifle2\"!!!"}},
        {"LinkObject(" + shell + ", @nowhere, , TRUE);", 0, {}},
        {"LinkObject(" + shell + ", @weapon, @nowhere);",
         ISLRunTime::kCouldNotLinkObject,
         {"*** ISL Run-time error: Target helper \"@nowhere\" to link \"" + shell +
          "\" not found in 1st person object of \"BoltRifle2\"!!!"}},
        {"LinkObject(Data\\Missing.j3d, @weapon);",
         ISLRunTime::kCouldNotLinkObject,
         {"*** ISL Run-time error: Error linking object \"Data\\Missing.j3d\" to \"BoltRifle2\". "
          "Maybe this file isn't preloaded!!!"}},
        {"LinkObject(" + shell + ", @scope, @back, FALSE, TRUE);",
         ISLRunTime::kCouldNotLinkObject,
         {"*** ISL Run-time error: Target helper \"@back\" to link \"" + shell +
          "\" not found in 1st person object of \"BoltRifle2\"!!!"}},
        {"LinkObject(" + shell + ", @back);",
         ISLRunTime::kCouldNotLinkObject,
         {"*** ISL Run-time error: Helper \"@back\" to link \"" + shell +
          "\" not found in 1st person object of \"BoltRifle2\"!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ClearLog();
        EXPECT_EQ(StartAndRun(Program(c.program)), c.result);
        Texts errors;
        // Lines the engine writes when it loads a resource are dropped, so only the run-time's own
        // errors are compared.
        for (const std::string& e : Errors())
            if (e.rfind("*** Resource", 0) != 0)  // the engine's own loading line
                errors.push_back(e);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(RunTime, SoundsAndEjectedObjects) {
    // PlaySound takes one or two files and answers 0; a file that cannot be played answers
    // kCouldNotPlaySound.
    EXPECT_EQ(StartAndRun(Program("PlaySound(Data\\Weapons\\BoltRifle2\\Sounds\\Bolt.wav);")), 0);
    EXPECT_EQ(StartAndRun(Program("PlaySound(Data\\Weapons\\BoltRifle2\\Sounds\\Fire1.wav, "
                                  "Data\\Weapons\\BoltRifle2\\Sounds\\Fire2.wav);")),
              0);
    EXPECT_EQ(StartAndRun(Program("PlaySound(Data\\Nothing.wav);")),
              ISLRunTime::kCouldNotPlaySound);

    const std::string eject =
        "EjectObject(Data\\Weapons\\BoltRifle2\\Shell.j3d, @eject, Shell, 0.3, 1.2, 0.0);";
    ClearLog();
    // Before the rifle is linked, the @eject point is not found, so ejecting fails and logs why.
    EXPECT_EQ(StartAndRun(Program(eject)), ISLRunTime::kCouldNotEjectObject);
    EXPECT_EQ(Errors(), Texts{"*** ISL Run-time error: Helper \"@eject\" to eject "
                              "\"Data\\Weapons\\BoltRifle2\\Shell.j3d\" not found in object of "
                              "\"BoltRifle2\"!!!"});
    // With the rifle linked into the hands its "@eject" point is there.
    const int objects = World().GetObjectCount();
    ASSERT_EQ(StartAndRun(Program(
                  "LinkObject(Data\\Weapons\\BoltRifle2\\BoltRifle2.j3d, @weapon);" + eject)),
              0);
    // Three new objects: the rifle linked into the hands and the body, plus the ejected shell.
    EXPECT_EQ(World().GetObjectCount(), objects + 2 + 1) << "two links and the shell";
    std::vector<C3DObject*> all;
    World().CollectObjects(0, &all);
    // The shell is the last object collected, and its behaviour is a CISLObject that carries its
    // flight.
    auto* shell = dynamic_cast<CISLObject*>(all.back()->GetBehavior());
    ASSERT_NE(shell, nullptr);
    EXPECT_GT(shell->GetVelocity().y, 0.0f) << "thrown up";
    // After its kEjectedSeconds plus a margin the shell is gone, while the two links stay.
    Animate(CISLObject::kEjectedSeconds + 0.5f);
    EXPECT_EQ(World().GetObjectCount(), objects + 2) << "the shell is gone after its time";
}

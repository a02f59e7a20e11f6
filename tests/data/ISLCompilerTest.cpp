// The item script compiler: every compile message exactly, the programs it
// accepts with their instruction lists, and its handling of the text's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/ISLCompiler.h"
#include "engine/core/Log.h"

namespace {

using Lines = std::vector<std::string>;

// Compiles one text and keeps the error lines it logged.
struct Compiled {
    ISLCompiler compiler;
    int result = 0;
    Lines errors;

    // Each instance compiles once in its constructor. The compiler stays in the object so tests
    // can inspect its instructions, labels and state afterwards. Program 0 is the default, and the
    // later tests show it is a valid index.
    explicit Compiled(const std::string& text, int program = 0) {
        CLog log("");
        // All four output modes are enabled, so a message of any kind lands in the buffer. A
        // non-error message would then fail the "@E@" check below instead of going unseen.
        log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
        // The compiler reads the program index, the text and the log. `result` is 1 on success and
        // 0 on refusal, as the tests below expect.
        result = compiler.Compile(program, text.c_str(), &log);
        std::vector<CTextBuffer::Line> all;
        // The buffer is read under the log's lock. CopyLinesAfter(0, ...) copies every line
        // written since the log was created.
        log.Lock();
        log.GetTextBuffer().CopyLinesAfter(0, all);
        log.Unlock();
        for (const auto& l : all) {
            // Each buffered line begins with a three-character kind tag. Only errors ("@E@") are
            // allowed, and the tag is cut off so the cases can list the bare message text.
            EXPECT_EQ(l.text.substr(0, 3), "@E@")
                << "every compile message is an error: " << l.text;
            errors.push_back(l.text.substr(3));
        }
    }
    // Renders each instruction in order through ISLCompiler::Describe. A whole program can then be
    // compared as text, and an empty program gives an empty list.
    Lines Program() const {
        Lines out;
        for (int i = 0; i < compiler.GetInstructionCount(); ++i)
            out.push_back(ISLCompiler::Describe(compiler.GetInstruction(i)));
        return out;
    }
};

// The script text and the exact error lines it must log, in the order logged.
struct MessageCase {
    const char* text;
    Lines lines;
};

}  // namespace

// Every case must be refused, log exactly its lines and leave no compiled state behind. In the
// unknown-label case, "A" is defined, so only B, C and b are reported. "b" is reported even though
// labels ignore case, because neither "B" nor "b" exists.
TEST(ISLCompiler, EveryCompileMessageReadsExactly) {
    const MessageCase cases[] = {
        {"Event(SHOOT);",
         {"-> Event(SHOOT); <- UNKNOWN EVENT NAMED \"SHOOT\".",
          "-> AVAILABLE EVENTS: FIRE, DRY_FIRE, NEW_BULLET, ALL_BULLETS, USE_BULLET, NO_BULLETS",
          "-> Command usage: Event(event);"}},
        {"Increase(BULLETS);",
         {"-> Increase(BULLETS); <- UNKNOWN VARIABLE NAMED \"BULLETS\".",
          "-> AVAILABLE VARIABLES: CURRENT_BULLETS, MAX_BULLETS, AIM_FX",
          "-> Command usage: Increase(variable);"}},
        {"WaitBonesFrame(10, yes);",
         {"-> WaitBonesFrame(10, yes); <- UNKNOWN BOOLEAN VALUE \"yes\". MUST BE \"TRUE\" OR "
          "\"FALSE\".",
          "-> Command usage: WaitBonesFrame(integer, bool (optional));"}},
        {"EndScript(now);",
         {"-> EndScript(now); <- TOO MANY PARAMETERS IN THIS COMMAND",
          "-> Command usage: EndScript();"}},
        {"PlayBones(Fire);",
         {"-> PlayBones(Fire); <- MISSING PARAMETERS IN THIS COMMAND",
          "-> Command usage: PlayBones(string, float);"}},
        {"LinkObject(a.j3d);",
         {"-> LinkObject(a.j3d); <- MISSING PARAMETERS IN THIS COMMAND",
          "-> Command usage: LinkObject(string, string, string (optional), bool (optional), bool "
          "(optional));"}},
        {"PlaySyncJ3D(a, 1, 2, TRUE, b, c);",
         {"-> PlaySyncJ3D(a, 1, 2, TRUE, b, c); <- TOO MANY PARAMETERS IN THIS COMMAND",
          "-> Command usage: PlaySyncJ3D(string, integer, integer, bool (optional), string "
          "(optional));"}},
        {"Shoot(1);", {"-> Shoot(1); <- UNKNOWN COMMAND"}},
        {"Goto(End);", {"-> COMMAND \"Goto\" CALLING UNKNOWN LABEL \"End\"."}},
        // Every label without a definition is reported, in order.
        {"Goto(A);\nIfVarGoto(AIM_FX, B);\nA:\nIfVarsEqualGoto(CURRENT_BULLETS, MAX_BULLETS, C);\n"
         "IfNotVarGoto(AIM_FX, b);",
         {"-> COMMAND \"IfVarGoto\" CALLING UNKNOWN LABEL \"B\".",
          "-> COMMAND \"IfVarsEqualGoto\" CALLING UNKNOWN LABEL \"C\".",
          "-> COMMAND \"IfNotVarGoto\" CALLING UNKNOWN LABEL \"b\"."}},
        // A failed statement ends the compilation: nothing after it is read.
        {"Event(FIRE);\nEvent(SHOOT);\nShoot(1);\nGoto(Nowhere);",
         {"-> Event(SHOOT); <- UNKNOWN EVENT NAMED \"SHOOT\".",
          "-> AVAILABLE EVENTS: FIRE, DRY_FIRE, NEW_BULLET, ALL_BULLETS, USE_BULLET, NO_BULLETS",
          "-> Command usage: Event(event);"}},
        // The statement is quoted up to its line end when no ";" comes first.
        {"Fire the gun\nEvent(FIRE);", {"-> Fire the gun <- UNKNOWN COMMAND"}},
        {"PlayBones(\n  shoot.skl);",
         {"-> PlayBones( <- MISSING PARAMETERS IN THIS COMMAND",
          "-> Command usage: PlayBones(string, float);"}},
        // A command needs "(", ";" and a ")" between them.
        {"PlayBones shoot.skl, 30;", {"-> PlayBones shoot.skl, 30; <- UNKNOWN COMMAND"}},
        {"Event(FIRE", {"-> Event(FIRE <- UNKNOWN COMMAND"}},
        {"Event(FIRE;", {"-> Event(FIRE; <- UNKNOWN COMMAND"}},
        {"Event x(FIRE);", {"-> Event x(FIRE); <- UNKNOWN COMMAND"}},
        // A statement that begins with a delimiter is no command (it does not end
        // the program silently).
        {"Event(FIRE);\n;\nEvent(DRY_FIRE);", {"-> ; <- UNKNOWN COMMAND"}},
        {"(FIRE);", {"-> (FIRE); <- UNKNOWN COMMAND"}},
        {"= 3;", {"-> = 3; <- UNKNOWN COMMAND"}},
        {"Event(FIRE); ) Event(FIRE);", {"-> ) Event(FIRE); <- UNKNOWN COMMAND"}},
        {"{ Event(FIRE); }", {"-> { Event(FIRE); <- UNKNOWN COMMAND"}},
        // Bytes above 127 are no blanks: a word holding them names no command.
        {"Event\xC2\xA0(FIRE);", {"-> Event\xC2\xA0(FIRE); <- UNKNOWN COMMAND"}},
        // An argument text of blanks only holds no values.
        {"Event(   );",
         {"-> Event(   ); <- MISSING PARAMETERS IN THIS COMMAND",
          "-> Command usage: Event(event);"}},
        {"SetJ3DFrame(a,,);",
         {"-> SetJ3DFrame(a,,); <- TOO MANY PARAMETERS IN THIS COMMAND",
          "-> Command usage: SetJ3DFrame(string, float);"}},
    };
    for (const MessageCase& c : cases) {
        // Index 1 is a valid program, so every refusal here comes from the text and not from the
        // index check.
        Compiled r(c.text, 1);
        EXPECT_EQ(r.result, 0) << c.text;
        EXPECT_EQ(r.errors, c.lines) << c.text;
        EXPECT_EQ(r.compiler.IsCompiled(), 0);
        // After a refusal the program index is kISLProgramCount, which the valid indices stay
        // below (the script loop in the item tests runs up to it).
        EXPECT_EQ(r.compiler.GetProgramIndex(), kISLProgramCount);
        // Instructions compiled before the failing statement, such as the first Event(FIRE) in the
        // "nothing after it is read" case, are discarded.
        EXPECT_EQ(r.compiler.GetInstructionCount(), 0) << "a failed compile keeps no half program";
    }
}

// A text that must compile, and the Describe output of each instruction it yields.
struct ProgramCase {
    const char* text;
    Lines program;
};

// Several cases trace the compiler's rules. "End:" after two instructions resolves to @2, which
// equals the instruction count and so means the end. "-7.9" reads as integer -7 because reading
// stops at '.'. "99999999999" saturates to 2147483647. "0x10" gives float 0 because only the
// leading "0" is decimal. "1e999" saturates to the largest float, 3.40282347e+38. In the
// all-commands case, L follows eleven instructions and so resolves to @11.
TEST(ISLCompiler, AcceptedProgramsAndTheirInstructions) {
    const ProgramCase cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"playbones(Fire, 0.5);", {"PlayBones(string \"Fire\", float 0.5)"}},
        {"Event(fire);\nevent(No_Bullets);", {"Event(event FIRE)", "Event(event NO_BULLETS)"}},
        {"  PlaySound ( a.wav ,  b c.wav ) ;", {"PlaySound(string \"a.wav\", string \"b c.wav\")"}},
        {"WaitBonesFrame(10);\nWaitBonesFrame(11, true);\nWaitBonesFrame(12, False);",
         {"WaitBonesFrame(integer 10)", "WaitBonesFrame(integer 11, bool TRUE)",
          "WaitBonesFrame(integer 12, bool FALSE)"}},
        {"Top:\nIncrease(CURRENT_BULLETS);\nGoto(Top);",
         {"Increase(variable CURRENT_BULLETS)", "Goto(label \"Top\"@0)"}},
        // A label at the end stands for the end of the program.
        {"Goto(End);\nEvent(FIRE);\nEnd:", {"Goto(label \"End\"@2)", "Event(event FIRE)"}},
        // Labels match without regard to case; the first definition wins.
        {"a:\nEvent(FIRE);\nA:\nGoto(a);", {"Event(event FIRE)", "Goto(label \"a\"@0)"}},
        {"My Label :\nGoto( My Label );", {"Goto(label \"My Label\"@0)"}},
        // The character after a terminator is skipped: a doubled ";" ends one
        // statement. The first letter of a statement right after one is not.
        {"Event(FIRE);;\nEvent(DRY_FIRE);;", {"Event(event FIRE)", "Event(event DRY_FIRE)"}},
        {"Top:;Event(FIRE);;Goto(Top);", {"Event(event FIRE)", "Goto(label \"Top\"@0)"}},
        {"Loop:Goto(Loop);Event(FIRE);EndScript();",
         {"Goto(label \"Loop\"@0)", "Event(event FIRE)", "EndScript()"}},
        {"EndScript();EndScript( );", {"EndScript()", "EndScript()"}},
        // Arguments run to the last ")" before the first ";".
        {"PlaySound(a(b).wav);", {"PlaySound(string \"a(b).wav\")"}},
        {"EjectObject(shell.j3d, , Shell, 1, -2.5, 3e2);",
         {"EjectObject(string \"shell.j3d\", string \"\", string \"Shell\", float 1, float -2.5, "
          "float 300)"}},
        {"PlaySound(Caf\xC3\xA9.wav);", {"PlaySound(string \"Caf\xC3\xA9.wav\")"}},
        // Numbers: decimal only, text after the number ignored, no number 0,
        // saturated at the type's range.
        {"SetBonesFrame(12abc);\nSetBonesFrame(abc);\nSetBonesFrame(-7.9);\n"
         "SetBonesFrame(99999999999);\nSetBonesFrame(-99999999999);\nSetBonesFrame(+5);",
         {"SetBonesFrame(integer 12)", "SetBonesFrame(integer 0)", "SetBonesFrame(integer -7)",
          "SetBonesFrame(integer 2147483647)", "SetBonesFrame(integer -2147483648)",
          "SetBonesFrame(integer 5)"}},
        {"SetJ3DFrame(x, 1e999);\nSetJ3DFrame(x, -1e999);\nSetJ3DFrame(x, 0x10);\n"
         "SetJ3DFrame(x, nan);\nSetJ3DFrame(x, inf);\nSetJ3DFrame(x, .5e1x);\nSetJ3DFrame(x, 7.);",
         {"SetJ3DFrame(string \"x\", float 3.40282347e+38)",
          "SetJ3DFrame(string \"x\", float -3.40282347e+38)", "SetJ3DFrame(string \"x\", float 0)",
          "SetJ3DFrame(string \"x\", float 0)", "SetJ3DFrame(string \"x\", float 0)",
          "SetJ3DFrame(string \"x\", float 5)", "SetJ3DFrame(string \"x\", float 7)"}},
        // Every command once.
        {"PlayBones(shoot.skl, "
         "30);\nPlaySyncBones(AIM_FX);\nWaitBonesFrame(3);\nSetBonesFrame(4);\n"
         "LinkObject(a.j3d, @weapon, @target, TRUE, FALSE);\nUnlinkObject(a.j3d);\n"
         "PlaySound(a.wav, b.wav, c.wav, d.wav);\nPlaySyncJ3D(bolt, 1, 9, TRUE, "
         "x);\nEvent(NEW_BULLET);\n"
         "Decrease(MAX_BULLETS);\nIncrease(CURRENT_BULLETS);\nL:\nIfNotVarGoto(AIM_FX, L);\n"
         "IfVarGoto(AIM_FX, L);\nGoto(L);\nEndScript();\nIfVarsEqualGoto(CURRENT_BULLETS, "
         "MAX_BULLETS, L);\n"
         "IfVarsNotEqualGoto(MAX_BULLETS, AIM_FX, L);\nSetJ3DFrame(bolt, 2.5);\n"
         "EjectObject(s.j3d, @eject, Shell, 0.1, 0.2, 0.3);",
         {"PlayBones(string \"shoot.skl\", float 30)", "PlaySyncBones(variable AIM_FX)",
          "WaitBonesFrame(integer 3)", "SetBonesFrame(integer 4)",
          "LinkObject(string \"a.j3d\", string \"@weapon\", string \"@target\", bool TRUE, bool "
          "FALSE)",
          "UnlinkObject(string \"a.j3d\")",
          "PlaySound(string \"a.wav\", string \"b.wav\", string \"c.wav\", string \"d.wav\")",
          "PlaySyncJ3D(string \"bolt\", integer 1, integer 9, bool TRUE, string \"x\")",
          "Event(event NEW_BULLET)", "Decrease(variable MAX_BULLETS)",
          "Increase(variable CURRENT_BULLETS)", "IfNotVarGoto(variable AIM_FX, label \"L\"@11)",
          "IfVarGoto(variable AIM_FX, label \"L\"@11)", "Goto(label \"L\"@11)", "EndScript()",
          "IfVarsEqualGoto(variable CURRENT_BULLETS, variable MAX_BULLETS, label \"L\"@11)",
          "IfVarsNotEqualGoto(variable MAX_BULLETS, variable AIM_FX, label \"L\"@11)",
          "SetJ3DFrame(string \"bolt\", float 2.5)",
          "EjectObject(string \"s.j3d\", string \"@eject\", string \"Shell\", float 0.100000001, "
          "float 0.200000003, float 0.300000012)"}},
    };
    for (const ProgramCase& c : cases) {
        // Program index 4 must be reported back unchanged by GetProgramIndex after success.
        Compiled r(c.text, 4);
        // On failure, the first logged error is printed next to the text to show why it was
        // refused.
        ASSERT_EQ(r.result, 1) << c.text << "\n" << (r.errors.empty() ? "" : r.errors[0]);
        EXPECT_EQ(r.errors, Lines{});
        EXPECT_EQ(r.Program(), c.program) << c.text;
        EXPECT_EQ(r.compiler.IsCompiled(), 1);
        EXPECT_EQ(r.compiler.GetProgramIndex(), 4);

        // The canonical text compiles to the same program.
        Compiled again(r.compiler.ToText(), 4);
        ASSERT_EQ(again.result, 1) << r.compiler.ToText();
        EXPECT_EQ(again.Program(), c.program) << r.compiler.ToText();
    }
}

// Reads the typed parameter objects directly instead of through Describe. AIM_FX has value 2
// because variables are numbered in the order the error message lists them: CURRENT_BULLETS 0,
// MAX_BULLETS 1, AIM_FX 2.
TEST(ISLCompiler, ParametersHoldTheirKindsAndValues) {
    Compiled r("L:\nIfVarsEqualGoto(CURRENT_BULLETS, AIM_FX, L);\nWaitBonesFrame(7, TRUE);");
    ASSERT_EQ(r.result, 1);
    const ISLInstruction& jump = r.compiler.GetInstruction(0);
    EXPECT_EQ(jump.command, kISLCmdIfVarsEqualGoto);
    ASSERT_EQ(jump.GetParameterCount(), 3);
    EXPECT_EQ(jump.GetParameter(0)->GetKind(), kISLVariable);
    // The casts depend on the parameter kinds that the command's usage fixes. Parameter 0's kind
    // is checked above, and parameter 1 has the same kind.
    EXPECT_EQ(static_cast<const ISLVariableParameter*>(jump.GetParameter(1))->value, 2);
    const auto* label = static_cast<const ISLLabelParameter*>(jump.GetParameter(2));
    EXPECT_EQ(label->GetKind(), kISLLabel);
    // L is defined before any instruction, so it targets instruction 0.
    EXPECT_EQ(label->instruction, 0);
    // Asking past the parameter count yields nullptr rather than an object.
    EXPECT_EQ(jump.GetParameter(3), nullptr);
    const ISLInstruction& wait = r.compiler.GetInstruction(1);
    EXPECT_EQ(static_cast<const ISLIntegerParameter*>(wait.GetParameter(0))->value, 7);
    // A bool parameter written as TRUE is stored as 1.
    EXPECT_EQ(static_cast<const ISLBoolParameter*>(wait.GetParameter(1))->value, 1);
    ASSERT_EQ(r.compiler.GetLabelCount(), 1);
    EXPECT_EQ(r.compiler.GetLabel(0).name, "L");
}

// Each Compile replaces the previous program, and a refused compile leaves nothing compiled. Reset
// restores the fresh state, with index 6 and no instructions or labels.
TEST(ISLCompiler, CompileStartsOverAndResetForgetsTheProgram) {
    ISLCompiler c;
    EXPECT_EQ(c.IsCompiled(), 0);
    EXPECT_EQ(c.GetProgramIndex(), 6);
    ASSERT_EQ(c.Compile(2, "Event(FIRE);\nEvent(FIRE);", nullptr), 1);
    EXPECT_EQ(c.GetInstructionCount(), 2);
    // The count of 1, not 3, shows the two instructions of the first compile were dropped. The
    // label count of 1 comes from "A:".
    ASSERT_EQ(c.Compile(3, "A:\nEndScript();", nullptr), 1);
    EXPECT_EQ(c.GetInstructionCount(), 1);
    EXPECT_EQ(c.GetLabelCount(), 1);
    EXPECT_EQ(c.GetProgramIndex(), 3);
    // With a null log nothing is written, yet the result is still 0 and IsCompiled falls to 0.
    EXPECT_EQ(c.Compile(3, "Nonsense;", nullptr), 0) << "no log: silent, still refused";
    EXPECT_EQ(c.IsCompiled(), 0);
    ASSERT_EQ(c.Compile(0, "EndScript();", nullptr), 1);
    c.Reset();
    EXPECT_EQ(c.GetInstructionCount(), 0);
    EXPECT_EQ(c.GetLabelCount(), 0);
    EXPECT_EQ(c.IsCompiled(), 0);
    EXPECT_EQ(c.GetProgramIndex(), 6);
    // A null text pointer compiles as an empty program instead of being refused.
    EXPECT_EQ(c.Compile(0, nullptr, nullptr), 1) << "no text is an empty program";
}

TEST(ISLCompiler, AProgramIndexOutsideTheSixIsRefused) {
    // -1, 6 and 100 each log a single line with the index and the six valid names. The order of
    // the names fixes their indices: USE 0 up to AIM_END 5.
    for (int index : {-1, 6, 100}) {
        Compiled r("EndScript();", index);
        EXPECT_EQ(r.result, 0);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0],
                  "-> ISL PROGRAM INDEX " + std::to_string(index) +
                      " IS NOT ONE OF: USE, RELOAD, AIM_IN, AIM_OUT, AIM_START, AIM_END");
    }
}

// Each text is copied into a heap buffer of strlen + 1 bytes. Any read after the terminating zero
// leaves the allocation, so a scan that overruns shows up under a memory checker.
TEST(ISLCompiler, ScanningStopsAtTheEndOfTheText) {
    // Texts that end right at a terminator, in buffers of exactly their size, so a
    // read past the end shows under the address sanitizer.
    for (const char* text :
         {"Event(FIRE);", "Loop:", "EndScript();Loop:", "Event(FIRE);\n", "A:;", "Event(FIRE);;"}) {
        const size_t n = std::strlen(text);
        std::unique_ptr<char[]> exact(new char[n + 1]);
        std::memcpy(exact.get(), text, n + 1);
        ISLCompiler c;
        // With no log, only the result shows the compile succeeded.
        EXPECT_EQ(c.Compile(0, exact.get(), nullptr), 1) << text;
    }
}

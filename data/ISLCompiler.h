#pragma once
// The item script compiler: turns the text of one "ISL[...]" section of an item
// profile into a program of instructions (a command number and its parameters)
// with bound jump labels, which the item script run time executes.
//
// Source: statements, blanks between them.
//   Command(arg, arg, ...);   the name without regard to case; the arguments are
//                             the text between "(" and the last ")" before the
//                             first ";", split at every "," and trimmed
//   Name:                     a label for the instruction that follows it
// Compile messages go to the log at error level, each statement quoted up to its
// ";" (or its line end). See ISLCompiler.cpp for how blanks, numbers and the
// statement boundaries are read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ISLParameter.h"

class CLog;
class CItemResource;

enum ISLCommand : int32_t {
    kISLCmdPlayBones = 0,
    kISLCmdPlaySyncBones,
    kISLCmdWaitBonesFrame,
    kISLCmdSetBonesFrame,
    kISLCmdLinkObject,
    kISLCmdUnlinkObject,
    kISLCmdPlaySound,
    kISLCmdPlaySyncJ3D,
    kISLCmdEvent,
    kISLCmdDecrease,
    kISLCmdIncrease,
    kISLCmdIfNotVarGoto,
    kISLCmdIfVarGoto,
    kISLCmdGoto,
    kISLCmdEndScript,
    kISLCmdIfVarsEqualGoto,
    kISLCmdIfVarsNotEqualGoto,
    kISLCmdSetJ3DFrame,
    kISLCmdEjectObject,
};
inline constexpr int kISLCommandCount = 19;

// One command of the language: its name and parameter kinds; only trailing
// parameters are optional.
struct ISLCommandInfo {
    static constexpr int kMaxParameters = 6;
    const char* name;
    int count;
    int kinds[kMaxParameters];
    bool optional[kMaxParameters];
};
// The 19 commands, by ISLCommand.
extern const ISLCommandInfo kISLCommandTable[kISLCommandCount];

// The six programs an item may have, by program index: "USE", "RELOAD",
// "AIM_IN", "AIM_OUT", "AIM_START", "AIM_END".
inline constexpr int kISLProgramCount = 6;
extern const char* const kISLProgramNames[kISLProgramCount];
inline constexpr int kISLCompilerVersion = 1;

struct ISLInstruction {
    int32_t command = 0;
    std::vector<std::unique_ptr<ISLParameter>> parameters;

    int GetParameterCount() const { return static_cast<int>(parameters.size()); }
    const ISLParameter* GetParameter(int i) const;
};

struct ISLLabel {
    std::string name;
    int32_t instruction = 0;
};

class ISLCompiler {
public:
    // owner: the item profile that holds the program (may be null).
    explicit ISLCompiler(const CItemResource* owner = nullptr);
    ~ISLCompiler();
    ISLCompiler(const ISLCompiler&) = delete;
    ISLCompiler& operator=(const ISLCompiler&) = delete;

    // Compiles a whole NUL-terminated text as program programIndex (0..5);
    // true on success. Always starts with Reset; a failure leaves the
    // compiler reset (not compiled). log may be null (no messages).
    bool Compile(int programIndex, const char* text, CLog* log);
    // Deletes every instruction and label; program index 6, not compiled.
    void Reset();

    int IsCompiled() const { return m_compiled; }
    int GetProgramIndex() const { return m_programIndex; }
    int GetInstructionCount() const { return static_cast<int>(m_instructions.size()); }
    const ISLInstruction& GetInstruction(int i) const {
        return m_instructions[static_cast<size_t>(i)];
    }
    int GetLabelCount() const { return static_cast<int>(m_labels.size()); }
    const ISLLabel& GetLabel(int i) const { return m_labels[static_cast<size_t>(i)]; }
    const CItemResource* GetOwner() const { return m_owner; }

    // The program written back as source text in one canonical form (labels on
    // their own lines, one command a line, canonical names and numbers);
    // compiling it gives the same program.
    std::string ToText() const;
    // One instruction as "Name(kind value, ...)", for messages and tests.
    static std::string Describe(const ISLInstruction& instruction);

private:
    // Compiles the statement at p; sets *next to where scanning goes on.
    bool CompileStatement(const char* p, const char** next, CLog* log);
    bool CompileCommand(int command, const std::string& statement, const char* args,
                        const char* argsEnd, CLog* log);
    bool BindLabels(CLog* log);

    const CItemResource* m_owner;
    int32_t m_programIndex = kISLProgramCount;
    int32_t m_compiled = 0;
    std::vector<ISLInstruction> m_instructions;
    std::vector<ISLLabel> m_labels;
};

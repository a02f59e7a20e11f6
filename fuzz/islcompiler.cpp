// Feeds the item script compiler two kinds of source from each input: the bytes
// themselves, and a program the bytes steer through the language's grammar
// (command names in any case, right and wrong argument counts and kinds, labels,
// stray delimiters), which reaches deep into the command checks far more often
// than random text does. Item scripts come from profile files, custom ones too.
//
// Checked on every compiled program: the labels are bound inside the program,
// and its canonical text compiles to the same program.
#include "data/ISLCompiler.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_islcompiler {

namespace {

std::vector<std::string> Describe(const ISLCompiler& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.GetInstructionCount(); ++i)
        out.push_back(ISLCompiler::Describe(c.GetInstruction(i)));
    return out;
}

void Check(const std::string& text, CLog& log) {
    ISLCompiler compiler;
    if (!compiler.Compile(0, text.c_str(), &log))
        return;
    for (int i = 0; i < compiler.GetInstructionCount(); ++i) {
        const ISLInstruction& in = compiler.GetInstruction(i);
        for (int p = 0; p < in.GetParameterCount(); ++p) {
            const ISLParameter* parameter = in.GetParameter(p);
            if (parameter->GetKind() != kISLLabel)
                continue;
            const int target = static_cast<const ISLLabelParameter*>(parameter)->instruction;
            if (target < 0 || target > compiler.GetInstructionCount())
                std::abort();
        }
    }
    ISLCompiler again;
    if (!again.Compile(0, compiler.ToText().c_str(), &log) || Describe(again) != Describe(compiler))
        std::abort();
}

// Reads the input a byte at a time (0 after its end).
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
    template <size_t N>
    const char* Pick(const char* const (&words)[N]) {
        return words[Next() % N];
    }
};

const char* const kValues[] = {
    "FIRE",
    "dry_fire",
    "NO_BULLETS",
    "SHOOT",
    "CURRENT_BULLETS",
    "aim_fx",
    "BULLETS",
    "TRUE",
    "false",
    "yes",
    "0",
    "-12",
    "2.5",
    "1e999",
    "-1e-999",
    "0x1f",
    "nan",
    "abc",
    "99999999999",
    "",
    "  ",
    "a.wav",
    "Data\\Weapons\\Rifle\\Fire.wav",
    "@weapon",
    "L0",
    "l1",
    "L2",
    "Top",
    "a(b)",
    "\xC3\xA9",
    "x y",
};
const char* const kLabels[] = {"L0", "L1", "l2", "Top", "My Label", "end", ""};
const char* const kGaps[] = {"", " ", "\n", "\t", "\r\n", "  \n  "};
const char* const kJunk[] = {";", "(", ")", "=", "{", "}", ":", ",", "Unknown(1);", "Goto"};

std::string Grammar(Bytes& in) {
    std::string out;
    while (in.More()) {
        const uint8_t choice = in.Next() % 10;
        if (choice < 6) {
            std::string name = kISLCommandTable[in.Next() % kISLCommandCount].name;
            const uint8_t caseBits = in.Next();
            for (size_t i = 0; i < name.size(); ++i)
                if (((caseBits >> (i % 8)) & 1) &&
                    std::isalpha(static_cast<unsigned char>(name[i])))
                    name[i] = static_cast<char>(name[i] ^ 0x20);
            out += name;
            out += in.Pick(kGaps);
            out += "(";
            const int count = in.Next() % 8;
            for (int a = 0; a < count; ++a) {
                if (a)
                    out += ",";
                out += in.Pick(kGaps);
                out += in.Pick(kValues);
            }
            out += ")";
            if (in.Next() % 8)
                out += ";";
        } else if (choice < 8) {
            out += in.Pick(kLabels);
            out += ":";
        } else if (choice == 8) {
            out += in.Pick(kJunk);
        } else {
            out += static_cast<char>(in.Next());
        }
        out += in.Pick(kGaps);
    }
    return out;
}

}  // namespace

QR_FUZZ_TARGET(islcompiler) {
    static CLog log("");
    Check(std::string(reinterpret_cast<const char*>(data), size), log);
    Bytes in{data, size};
    Check(Grammar(in), log);
    return 0;
}

}  // namespace fuzz_islcompiler

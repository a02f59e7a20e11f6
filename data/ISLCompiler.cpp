#include "data/ISLCompiler.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "data/ProfileText.h"
#include "engine/core/Log.h"

// How the compiler reads its text:
// - Blanks are the bytes 0..32 (controls and the space). Bytes 128..255 are
//   ordinary characters: they stay in names and arguments (a file name may hold
//   them) and a command or label word holding them names nothing, so it is
//   reported rather than silently cut.
// - Delimiters are "=", "{", "}", ";", "(", ")" and the end of the text. A
//   statement that begins with one is an UNKNOWN COMMAND (it does not end the
//   program silently).
// - A command is its name, optional blanks and "(": other text between the name
//   and the "(" makes the statement no command. The arguments are the text
//   between the "(" and the last ")" before the first ";". An argument text of
//   blanks only (or none) gives no values.
// - Numbers: a float is read from the decimal number at the start of the value
//   (sign, digits, point, exponent), an integer from its sign and digits; text
//   after the number is ignored and a value that starts with no number gives 0.
//   Values beyond the type's range saturate to its largest (or most negative)
//   value.
// - After a statement's ";" or a label's ":" the next character is skipped (so a
//   doubled ";" ends one statement), unless it begins the next statement's word:
//   skipping that would cut the statement's first letter. The end of the text
//   ends the program there.
// - Messages quote the statement from its first character up to its ";" when
//   that comes before the end of its line (a control character other than the
//   tab), else up to the line end.

const char* const kISLParameterKindNames[kISLParameterKindCount] = {
    "string", "float", "integer", "event", "variable", "label", "bool"};
const char* const kISLEventNames[kISLEventCount] = {"FIRE",        "DRY_FIRE",   "NEW_BULLET",
                                                    "ALL_BULLETS", "USE_BULLET", "NO_BULLETS"};
const char* const kISLVariableNames[kISLVariableCount] = {"CURRENT_BULLETS", "MAX_BULLETS",
                                                          "AIM_FX"};
const char* const kISLProgramNames[kISLProgramCount] = {"USE",     "RELOAD",    "AIM_IN",
                                                        "AIM_OUT", "AIM_START", "AIM_END"};

namespace {
constexpr int S = kISLString, F = kISLFloat, I = kISLInteger, E = kISLEvent, V = kISLVariable,
              L = kISLLabel, B = kISLBool;
constexpr bool o = true, r = false;
}  // namespace

const ISLCommandInfo kISLCommandTable[kISLCommandCount] = {
    {"PlayBones", 2, {S, F}, {r, r}},
    {"PlaySyncBones", 1, {V}, {r}},
    {"WaitBonesFrame", 2, {I, B}, {r, o}},
    {"SetBonesFrame", 1, {I}, {r}},
    {"LinkObject", 5, {S, S, S, B, B}, {r, r, o, o, o}},
    {"UnlinkObject", 2, {S, B}, {r, o}},
    {"PlaySound", 4, {S, S, S, S}, {r, o, o, o}},
    {"PlaySyncJ3D", 5, {S, I, I, B, S}, {r, r, r, o, o}},
    {"Event", 1, {E}, {r}},
    {"Decrease", 1, {V}, {r}},
    {"Increase", 1, {V}, {r}},
    {"IfNotVarGoto", 2, {V, L}, {r, r}},
    {"IfVarGoto", 2, {V, L}, {r, r}},
    {"Goto", 1, {L}, {r}},
    {"EndScript", 0, {}, {}},
    {"IfVarsEqualGoto", 3, {V, V, L}, {r, r, r}},
    {"IfVarsNotEqualGoto", 3, {V, V, L}, {r, r, r}},
    {"SetJ3DFrame", 2, {S, F}, {r, r}},
    {"EjectObject", 6, {S, S, S, F, F, F}, {r, r, r, r, r, r}},
};

namespace {

bool IslIsBlank(char c) {
    return static_cast<unsigned char>(c) < 33;
}

// The delimiters and line ends are those of the text profiles; only the blank
// differs (see above).
using profile_text::IsDelimiter;
using profile_text::IsLineEnd;

const char* IslSkipBlanks(const char* p) {
    while (*p && IslIsBlank(*p)) ++p;
    return p;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const char* a, size_t length, const char* b) {
    for (size_t i = 0; i < length; ++i, ++b)
        if (!*b || Lower(a[i]) != Lower(*b))
            return false;
    return *b == 0;
}

bool EqualsNoCase(const std::string& a, const char* b) {
    return EqualsNoCase(a.data(), a.size(), b);
}

std::string LowerCopy(const std::string& s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string IslTrimmed(const char* begin, const char* end) {
    while (begin < end && IslIsBlank(*begin)) ++begin;
    while (end > begin && IslIsBlank(end[-1])) --end;
    return std::string(begin, end);
}

// The statement as the messages quote it.
std::string StatementText(const char* p) {
    const char* e = p;
    while (!IsLineEnd(*e) && *e != ';') ++e;
    if (*e == ';')
        ++e;
    return std::string(p, e);
}

// Where scanning goes on after a terminator: past the next character when it is
// a blank or a delimiter (a second ";"), at it when it begins a word; never past
// the end of the text.
const char* After(const char* terminator) {
    const char* p = terminator + 1;
    if (*p && (IslIsBlank(*p) || IsDelimiter(*p)))
        ++p;
    return p;
}

float ParseFloat(const std::string& text) {
    // Only the decimal form: sign, digits, optional point and digits, optional
    // exponent. Everything else (hex, "inf", "nan") reads no number.
    const char* s = text.c_str();
    const char* p = s;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    bool any = p > digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (*p >= '0' && *p <= '9') ++p;
        any = any || p > frac;
    }
    if (!any)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    const std::string number(s, p);
    errno = 0;
    const float v = std::strtof(number.c_str(), nullptr);
    if (std::isinf(v))
        return v > 0 ? FLT_MAX : -FLT_MAX;
    return std::isnan(v) ? 0.0f : v;
}

int32_t ParseInteger(const std::string& text) {
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > limit)
            v = limit;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

int FindName(const std::string& value, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (EqualsNoCase(value, names[i]))
            return i;
    return -1;
}

std::string JoinNames(const char* const* names, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ", ";
        out += names[i];
    }
    return out;
}

std::string UsageLine(const ISLCommandInfo& c) {
    std::string out = "-> Command usage: ";
    out += c.name;
    out += "(";
    for (int i = 0; i < c.count; ++i) {
        if (i)
            out += ", ";
        out += kISLParameterKindNames[c.kinds[i]];
        if (c.optional[i])
            out += " (optional)";
    }
    out += ");";
    return out;
}

void Emit(CLog* log, const std::string& line) {
    if (log)
        log->Error("%s", line.c_str());
}

std::string FloatText(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(v));
    return buffer;
}

std::string ParameterValue(const ISLParameter& p) {
    switch (p.GetKind()) {
        case kISLString:
            return static_cast<const ISLStringParameter&>(p).value;
        case kISLFloat:
            return FloatText(static_cast<const ISLFloatParameter&>(p).value);
        case kISLInteger:
            return std::to_string(static_cast<const ISLIntegerParameter&>(p).value);
        case kISLEvent:
            return kISLEventNames[static_cast<const ISLEventParameter&>(p).value];
        case kISLVariable:
            return kISLVariableNames[static_cast<const ISLVariableParameter&>(p).value];
        case kISLLabel:
            return static_cast<const ISLLabelParameter&>(p).name;
        case kISLBool:
            return static_cast<const ISLBoolParameter&>(p).value ? "TRUE" : "FALSE";
        default:
            return std::string();
    }
}

}  // namespace

const ISLParameter* ISLInstruction::GetParameter(int i) const {
    return i >= 0 && i < GetParameterCount() ? parameters[static_cast<size_t>(i)].get() : nullptr;
}

ISLCompiler::ISLCompiler(const CItemResource* owner) : m_owner(owner) {
    Reset();
}

ISLCompiler::~ISLCompiler() = default;

void ISLCompiler::Reset() {
    m_instructions.clear();
    m_labels.clear();
    m_programIndex = kISLProgramCount;
    m_compiled = 0;
}

bool ISLCompiler::Compile(int programIndex, const char* text, CLog* log) {
    Reset();
    if (programIndex < 0 || programIndex >= kISLProgramCount) {
        Emit(log, "-> ISL PROGRAM INDEX " + std::to_string(programIndex) +
                      " IS NOT ONE OF: " + JoinNames(kISLProgramNames, kISLProgramCount));
        return false;
    }
    const char* p = text ? text : "";
    for (;;) {
        p = IslSkipBlanks(p);
        if (!*p)
            break;
        const char* next = nullptr;
        if (!CompileStatement(p, &next, log)) {
            Reset();
            return false;
        }
        p = next;
    }
    if (!BindLabels(log)) {
        Reset();
        return false;
    }
    m_programIndex = programIndex;
    m_compiled = 1;
    return true;
}

bool ISLCompiler::CompileStatement(const char* p, const char** next, CLog* log) {
    const char* wordEnd = p;
    while (*wordEnd && !IslIsBlank(*wordEnd) && !IsDelimiter(*wordEnd)) ++wordEnd;
    if (wordEnd > p) {
        const size_t length = static_cast<size_t>(wordEnd - p);
        for (int c = 0; c < kISLCommandCount; ++c) {
            if (!EqualsNoCase(p, length, kISLCommandTable[c].name))
                continue;
            const char* open = IslSkipBlanks(wordEnd);
            if (*open != '(')
                break;
            const char* semicolon = open + 1;
            while (*semicolon && *semicolon != ';') ++semicolon;
            if (!*semicolon)
                break;
            const char* close = semicolon;
            while (close > open && *close != ')') --close;
            if (close == open)
                break;
            if (!CompileCommand(c, StatementText(p), open + 1, close, log))
                return false;
            *next = After(semicolon);
            return true;
        }
        // Not a command: a label when a ":" comes before any delimiter.
        const char* colon = p;
        while (!IsDelimiter(*colon) && *colon != ':') ++colon;
        if (*colon == ':') {
            ISLLabel label;
            label.name = IslTrimmed(p, colon);
            label.instruction = GetInstructionCount();
            m_labels.push_back(std::move(label));
            *next = After(colon);
            return true;
        }
    }
    Emit(log, "-> " + StatementText(p) + " <- UNKNOWN COMMAND");
    return false;
}

namespace {

// The comma-separated arguments between "(" and ")", each trimmed; none when the
// text between them is blank.
std::vector<std::string> SplitArguments(const char* args, const char* argsEnd) {
    std::vector<std::string> values;
    if (IslTrimmed(args, argsEnd).empty())
        return values;
    const char* start = args;
    for (const char* q = args;; ++q) {
        if (q == argsEnd || *q == ',') {
            values.push_back(IslTrimmed(start, q));
            if (q == argsEnd)
                break;
            start = q + 1;
        }
    }
    return values;
}

// One parameter of a command from its text. Null with `error` (and `more` when
// there is a list to show) when the text names no value of its kind; null with
// no error for a kind it does not know.
std::unique_ptr<ISLParameter> MakeParameter(int kind, const std::string& v,
                                            const std::string& statement, std::string& error,
                                            std::string& more) {
    switch (kind) {
        case kISLString:
            return std::make_unique<ISLStringParameter>(v);
        case kISLFloat:
            return std::make_unique<ISLFloatParameter>(ParseFloat(v));
        case kISLInteger:
            return std::make_unique<ISLIntegerParameter>(ParseInteger(v));
        case kISLEvent: {
            const int e = FindName(v, kISLEventNames, kISLEventCount);
            if (e >= 0)
                return std::make_unique<ISLEventParameter>(e);
            error = "-> " + statement + " <- UNKNOWN EVENT NAMED \"" + v + "\".";
            more = "-> AVAILABLE EVENTS: " + JoinNames(kISLEventNames, kISLEventCount);
            return nullptr;
        }
        case kISLVariable: {
            const int n = FindName(v, kISLVariableNames, kISLVariableCount);
            if (n >= 0)
                return std::make_unique<ISLVariableParameter>(n);
            error = "-> " + statement + " <- UNKNOWN VARIABLE NAMED \"" + v + "\".";
            more = "-> AVAILABLE VARIABLES: " + JoinNames(kISLVariableNames, kISLVariableCount);
            return nullptr;
        }
        case kISLLabel:
            return std::make_unique<ISLLabelParameter>(v);
        case kISLBool:
            if (EqualsNoCase(v, "TRUE"))
                return std::make_unique<ISLBoolParameter>(1);
            if (EqualsNoCase(v, "FALSE"))
                return std::make_unique<ISLBoolParameter>(0);
            error = "-> " + statement + " <- UNKNOWN BOOLEAN VALUE \"" + v +
                    "\". MUST BE \"TRUE\" OR \"FALSE\".";
            return nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

bool ISLCompiler::CompileCommand(int command, const std::string& statement, const char* args,
                                 const char* argsEnd, CLog* log) {
    const ISLCommandInfo& info = kISLCommandTable[command];
    const std::vector<std::string> values = SplitArguments(args, argsEnd);
    ISLInstruction instruction;
    instruction.command = command;
    int required = 0;
    auto fail = [&](const std::string& message, const std::string& more = std::string()) {
        Emit(log, message);
        if (!more.empty())
            Emit(log, more);
        Emit(log, UsageLine(info));
        return false;
    };
    for (int k = 0; k < info.count; ++k) {
        if (!info.optional[k])
            ++required;
        if (static_cast<size_t>(k) >= values.size())
            continue;
        std::string error, more;
        std::unique_ptr<ISLParameter> parameter =
            MakeParameter(info.kinds[k], values[static_cast<size_t>(k)], statement, error, more);
        if (!parameter)
            return error.empty() ? false : fail(error, more);  // an unknown kind has no message
        instruction.parameters.push_back(std::move(parameter));
    }
    if (values.size() > static_cast<size_t>(info.count))
        return fail("-> " + statement + " <- TOO MANY PARAMETERS IN THIS COMMAND");
    if (values.size() < static_cast<size_t>(required))
        return fail("-> " + statement + " <- MISSING PARAMETERS IN THIS COMMAND");
    m_instructions.push_back(std::move(instruction));
    return true;
}

bool ISLCompiler::BindLabels(CLog* log) {
    std::unordered_map<std::string, int32_t> first;  // lower-case name -> instruction
    for (const ISLLabel& label : m_labels) first.emplace(LowerCopy(label.name), label.instruction);
    bool ok = true;
    for (ISLInstruction& instruction : m_instructions) {
        for (auto& parameter : instruction.parameters) {
            if (parameter->GetKind() != kISLLabel)
                continue;
            auto& label = static_cast<ISLLabelParameter&>(*parameter);
            auto it = first.find(LowerCopy(label.name));
            if (it != first.end()) {
                label.instruction = it->second;
                continue;
            }
            Emit(log, std::string("-> COMMAND \"") + kISLCommandTable[instruction.command].name +
                          "\" CALLING UNKNOWN LABEL \"" + label.name + "\".");
            ok = false;
        }
    }
    return ok;
}

std::string ISLCompiler::Describe(const ISLInstruction& instruction) {
    std::string out = kISLCommandTable[instruction.command].name;
    out += "(";
    for (size_t i = 0; i < instruction.parameters.size(); ++i) {
        const ISLParameter& p = *instruction.parameters[i];
        if (i)
            out += ", ";
        out += kISLParameterKindNames[p.GetKind()];
        out += " ";
        if (p.GetKind() == kISLString || p.GetKind() == kISLLabel)
            out += "\"" + ParameterValue(p) + "\"";
        else
            out += ParameterValue(p);
        if (p.GetKind() == kISLLabel)
            out += "@" + std::to_string(static_cast<const ISLLabelParameter&>(p).instruction);
    }
    out += ")";
    return out;
}

std::string ISLCompiler::ToText() const {
    std::string out;
    size_t label = 0;
    auto labelsAt = [&](int index) {
        for (; label < m_labels.size() && m_labels[label].instruction == index; ++label)
            out += m_labels[label].name + ":\n";
    };
    for (int i = 0; i < GetInstructionCount(); ++i) {
        labelsAt(i);
        const ISLInstruction& instruction = m_instructions[static_cast<size_t>(i)];
        out += kISLCommandTable[instruction.command].name;
        out += "(";
        for (size_t k = 0; k < instruction.parameters.size(); ++k) {
            if (k)
                out += ", ";
            out += ParameterValue(*instruction.parameters[k]);
        }
        out += ");\n";
    }
    labelsAt(GetInstructionCount());
    return out;
}

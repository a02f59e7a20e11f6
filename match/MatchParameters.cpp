/*
 * Describes the 23 match parameters (name, kind, default, bounds), turns option text into values
 * by kind, and stores values in parameter blocks. A block's layout maps each entry to a parameter
 * number: the match layout in order, the profile layout permuted, the two rules layouts holding
 * parameters 0..8. Getters and setters go through EntryOf, and the copy functions move entries
 * into a match block, whose entry index equals the parameter number.
 */
#include "match/MatchParameters.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Util.h"
#include "common/ProgramContext.h"
#include "common/Packing.h"

namespace {

constexpr uint32_t kNoValue = kDefaultTextValue;

bool IsTextKind(int kind) {
    return kind == kKindText || kind == kKindLevelName;
}

bool EqualNoCase(const char* a, const char* b) {
    // True only when both strings end together, so "Rut" does not equal "Rutx"; letters compare
    // without case.
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Index of the first name equal to text (case-insensitive), -1 when none.
int FindEqualName(const char* text, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (EqualNoCase(text, names[i]))
            return i;
    return -1;
}

// A whole decimal integer with an optional sign; saturates far outside the
// 32-bit range so that it simply counts as out of range.
bool ParseDecimal(const char* text, int64_t* out) {
    const char* p = text;
    bool negative = false;
    // A leading sign is optional; a text that is empty or only a sign has no first digit and
    // fails.
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    int64_t v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Digits stop adding once v reaches 2^40, so v stays far below the int64 limit yet well
        // above any 32-bit bound, and "99999999999999999999" fails the range check.
        if (v < (int64_t{1} << 40))
            v = v * 10 + (*p - '0');
    }
    // Anything after the digits, as in "12a", rejects the whole text.
    if (*p != 0)
        return false;
    *out = negative ? -v : v;
    return true;
}

bool ParseItemMask(const char* text, uint32_t* value) {
    uint32_t mask = 0;
    bool ok = true;
    const char* p = text;
    // Pieces between commas are trimmed; "Rifles,,Bows" skips the empty piece and sets the bits of
    // Rifles (0) and Bows (2).
    while (ok) {
        const char* end = std::strchr(p, ',');
        const char* stop = end ? end : p + std::strlen(p);
        const char* a = p;
        const char* b = stop;
        while (a < b && std::isspace(static_cast<unsigned char>(*a))) ++a;
        while (b > a && std::isspace(static_cast<unsigned char>(b[-1]))) --b;
        if (a < b) {  // an empty piece names nothing and is skipped
            const std::string piece(a, b);
            int found = -1;
            // The first category in table order for which stristr matches the piece wins, so an
            // earlier name is taken when several fit.
            for (int i = 0; i < kItemCategoryCount && found < 0; ++i)
                if (stristr(kItemCategoryNames[i], piece.c_str()))
                    found = i;
            // An unknown piece ends the loop after this piece; the mask found so far is still
            // stored, but the result is false.
            if (found < 0)
                ok = false;
            else
                SetBit(&mask, found);
        }
        if (!end)
            break;
        p = end + 1;
    }
    *value = mask;
    return ok;
}

const int kMatchOrder[23] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// The profile block holds all 23 parameters, starting with Server Name (9) and Message of the Day
// (10).
const int kProfileOrder[23] = {9,  10, 0, 1,  2, 3, 4,  11, 12, 13, 14, 15,
                               16, 5,  6, 17, 7, 8, 18, 19, 20, 21, 22};
const int kRulesOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Each layout gives a version, an entry count and the order mapping entries to parameters.
const ParameterBlockLayout kMatchLayout{CMatchParameterBlock::kVersion, 23, kMatchOrder};
const ParameterBlockLayout kProfileLayout{ProfileParameterBlock::kVersion, 23, kProfileOrder};
const ParameterBlockLayout kHuntLayout{HuntRulesBlock::kVersion, 9, kRulesOrder};
const ParameterBlockLayout kObservationLayout{ObservationRulesBlock::kVersion, 9, kRulesOrder};

// A namespace-scope empty string so Text can return a reference that stays valid for a parameter
// the block lacks.
const std::string kEmpty;

void CopyRules(const CParameterBlock& rules, CMatchParameterBlock& match) {
    for (int i = 0; i < rules.Count(); ++i) {
        const int p = rules.ParameterOf(i);
        if (p < 0 || p >= kMatchParameterCount)
            continue;
        // Match entries are indexed by parameter number directly, which holds because the match
        // layout is in order.
        match.Entry(p) = rules.Entry(i);
    }
    // Rules always force the solo game type, whatever the match held.
    match.SetValue(kParamGameType, kGameTypeSolo);
}

}  // namespace

bool IsItemCategoryDisabled(int32_t category, uint32_t disabledItems) {
    // A set bit marks a category disabled; a category outside 0..12 is never disabled.
    return category >= 0 && category < kItemCategoryCount && !IsBitClear(disabledItems, category);
}

uint32_t DisabledItemsInForce(const CMatchParameterBlock& match) {
    const uint32_t gameType = match.Value(kParamGameType);
    // Only game types from 1 through kGameTypeSolo apply the mask; any other type disables
    // nothing.
    return gameType >= 1 && gameType <= kGameTypeSolo ? match.Value(kParamDisabledItems) : 0;
}

// Columns: name, kind, default text, default value, minimum, maximum. For the two text kinds the
// bounds are string lengths, as Server Name's 1..47 characters.
const std::array<MatchParameterInfo, kMatchParameterCount> kMatchParameters = {{
    {"Location", kKindLevelName, "", kNoValue, 1, kMaxLocationLength},
    {"Season", kKindSeason, "", 1, 0, 2},
    {"View Distance", kKindPercent, "", 100, 0, 100},
    {"Tree Density", kKindPercent, "", 100, 0, 100},
    {"Difficulty", kKindGameplayLevel, "", 0, 0, 1},
    {"Weather", kKindInteger, "", 50, 0, 100},
    {"Dangerous Animals", kKindBoolean, "", 1, 0, 1},
    {"Time Multiplier", kKindInteger, "", 10, 1, 25},
    {"First Day Hour", kKindInteger, "", 6, 6, 17},
    {"Server Name", kKindText, "My Server", kNoValue, 1, 47},
    {"Message of the Day", kKindText, "", kNoValue, 0, 254},
    {"Password", kKindText, "", kNoValue, 0, 32},
    {"Game Type", kKindGameType, "", 1, 0, 2},
    {"Disabled Items", kKindItemMask, "", 0, 0, 65535},
    {"Max Players", kKindInteger, "", 8, 1, 16},
    {"Random Maps", kKindBoolean, "", 1, 0, 1},
    {"Random Only Official Maps", kKindBoolean, "", 1, 0, 1},
    {"Time Limit", kKindInteger, "", 15, 0, 1000},
    {"Show Hunters in GPS", kKindBoolean, "", 1, 0, 1},
    {"Publish in Listwell", kKindBoolean, "", 1, 0, 1},
    {"Dedicated Server", kKindBoolean, "", 0, 0, 1},
    {"Auto kick People Shooters", kKindBoolean, "", 1, 0, 1},
    {"Allow Voting", kKindBoolean, "", 1, 0, 1},
}};

const char* const kSeasonNames[3] = {"Pre-Rut", "Rut", "Post-Rut"};
const char* const kGameplayLevelNames[3] = {"Easy", "Normal", "Expert"};
const char* const kGameTypeNames[3] = {"Best_Trophy", "Most_Points", "First_Trophy"};
const char* const kItemCategoryNames[kItemCategoryCount] = {
    "Rifles", "Shotguns", "Bows",   "Revolvers", "Scopes",           "GPS", "Concealment",
    "Horse",  "ATV",      "Scents", "Calls",     "Electronic_calls", "Food"};

int ParseParameterValue(const char* text, int kind, uint32_t* value, std::string* textOut,
                        uint32_t minimum, uint32_t maximum) {
    // Any null argument fails at once with 0.
    if (!text || !value || !textOut)
        return 0;
    switch (kind) {
        case kKindText:
        case kKindLevelName: {
            const size_t len = std::strlen(text);
            // Text kinds are bounded by length: a Password of 33 characters fails.
            if (len < minimum || len > maximum)
                return 0;
            *textOut = text;
            return 1;
        }
        case kKindSeason:
        case kKindGameplayLevel: {
            const char* const* names = kind == kKindSeason ? kSeasonNames : kGameplayLevelNames;
            // Season and gameplay level need the whole name in any case; its index is the value,
            // as "rut" gives 1, and it must lie within the bounds.
            const int i = FindEqualName(text, names, 3);
            if (i < 0 || static_cast<uint32_t>(i) < minimum || static_cast<uint32_t>(i) > maximum)
                return 0;
            *value = static_cast<uint32_t>(i);
            return 1;
        }
        case kKindGameType: {
            for (int i = 0; i < 3; ++i) {
                // Game type is found with stristr on the text against each name in order, and the
                // first name that matches decides.
                if (!stristr(text, kGameTypeNames[i]))
                    continue;
                if (static_cast<uint32_t>(i) < minimum || static_cast<uint32_t>(i) > maximum)
                    return 0;
                *value = static_cast<uint32_t>(i);
                return 1;
            }
            return 0;
        }
        case kKindInteger:
        case kKindPercent: {
            int64_t v = 0;
            if (!ParseDecimal(text, &v))
                return 0;
            if (v >= static_cast<int64_t>(minimum) && v <= static_cast<int64_t>(maximum))
                *value = static_cast<uint32_t>(v);
            return 1;
        }
        case kKindBoolean:
            // Only "true" or "false" in any case; "1" or "yes" fails.
            if (EqualNoCase(text, "true")) {
                *value = 1;
                return 1;
            }
            if (EqualNoCase(text, "false")) {
                *value = 0;
                return 1;
            }
            return 0;
        case kKindItemMask:
            return ParseItemMask(text, value) ? 1 : 0;
        default:
            return 0;
    }
}

CParameterBlock::CParameterBlock(const ParameterBlockLayout& layout) : m_layout(&layout) {
    // Layouts are namespace-scope constants, so the stored pointer stays valid for every block.
    SetDefaults();
}

int CParameterBlock::ParameterOf(int entry) const {
    // An entry outside the block gives -1, never a table read.
    if (entry < 0 || entry >= Count())
        return -1;
    return m_layout->parameterOf[entry];
}

int CParameterBlock::EntryOf(int parameter) const {
    // Linear search; a rules block has no entry for parameters above 8, so their getters answer
    // empty or 0 and setters do nothing.
    for (int i = 0; i < Count(); ++i)
        if (m_layout->parameterOf[i] == parameter)
            return i;
    return -1;
}

const std::string& CParameterBlock::Text(int parameter) const {
    const int i = EntryOf(parameter);
    return i < 0 ? kEmpty : Entry(i).text;
}

uint32_t CParameterBlock::Value(int parameter) const {
    const int i = EntryOf(parameter);
    return i < 0 ? 0 : Entry(i).value;
}

void CParameterBlock::SetText(int parameter, const std::string& text) {
    const int i = EntryOf(parameter);
    if (i >= 0)
        Entry(i).text = text;
}

void CParameterBlock::SetValue(int parameter, uint32_t value) {
    const int i = EntryOf(parameter);
    if (i >= 0)
        Entry(i).value = value;
}

void CParameterBlock::SetDefaults() {
    // Every entry is cleared first, then each entry in the layout takes its parameter's defaults
    // from the table.
    for (auto& e : m_entries) e = ParameterEntry{};
    for (int i = 0; i < Count(); ++i) {
        const MatchParameterInfo& info = kMatchParameters[static_cast<size_t>(ParameterOf(i))];
        Entry(i).text = info.defaultText;
        Entry(i).value = info.defaultValue;
    }
}

bool CParameterBlock::IsTextEntry(int i) const {
    const int parameter = ParameterOf(i);
    return parameter >= 0 && IsTextKind(kMatchParameters[static_cast<size_t>(parameter)].kind);
}

int CParameterBlock::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CParameterBlock::Read(const uint8_t* buffer, int room) {
    return ReadWholeFields(*this, buffer, room);
}

int CParameterBlock::ParseOptions(const char* text) {
    if (!text)
        return 1;
    int result = 1;
    for (int i = 0; i < Count(); ++i) {
        const MatchParameterInfo& info = kMatchParameters[static_cast<size_t>(ParameterOf(i))];
        // Option names use underscores for spaces, as "-Max_Players:".
        std::string option = std::string("-") + info.name + ":";
        for (char& c : option)
            if (c == ' ')
                c = '_';
        // A value of at most 255 characters: longer texts could not be packed.
        char value[256];
        // An absent option leaves its entry as it was.
        if (!GetStringParm(text, option.c_str(), value, sizeof value))
            continue;
        ParameterEntry& e = Entry(i);
        if (!ParseParameterValue(value, info.kind, &e.value, &e.text, info.minimum, info.maximum)) {
            if (CLog* log = GetGameLog())
                log->Error(">>> Parameter \"%s%s\" could not be parsed!!!", option.c_str(), value);
            // A failure is logged and marks the result, but the remaining parameters are still
            // parsed.
            result = 0;
        }
    }
    return result;
}

bool CParameterBlock::operator==(const CParameterBlock& other) const {
    // Blocks of different layouts never compare equal, even with equal values.
    if (m_layout != other.m_layout)
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!(Entry(i) == other.Entry(i)))
            return false;
    return true;
}

CMatchParameterBlock::CMatchParameterBlock() : CParameterBlock(kMatchLayout) {}
ProfileParameterBlock::ProfileParameterBlock() : CParameterBlock(kProfileLayout) {}
HuntRulesBlock::HuntRulesBlock() : CParameterBlock(kHuntLayout) {}
ObservationRulesBlock::ObservationRulesBlock() : CParameterBlock(kObservationLayout) {}

void ProfileParameterBlock::CopyTo(CMatchParameterBlock& match) const {
    for (int i = 0; i < Count(); ++i) {
        const int p = ParameterOf(i);
        if (p < 0 || p >= kMatchParameterCount)
            continue;
        // Profile entries land at their parameter number in the match block, undoing the profile
        // order.
        match.Entry(p) = Entry(i);
    }
}

void CopySinglePlayerRules(const HuntRulesBlock& rules, CMatchParameterBlock& match) {
    CopyRules(rules, match);
}

void CopyObservationRules(const ObservationRulesBlock& rules, CMatchParameterBlock& match) {
    CopyRules(rules, match);
}

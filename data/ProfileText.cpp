/*
 * Implements the shared tokenizing routines of the profile reader over NUL-terminated buffers:
 * classifying bytes, skipping and trimming blanks, searching, stripping comments, matching
 * statements, splitting lists and converting numbers with clamping. The statement matchers are
 * layered. MatchName checks the name and that it ends there. MatchIndex and MatchAssignedValue
 * then consume the "[...]" and "= ...;" parts, and the public matchers write their outputs only
 * after every part has matched. No state is kept between calls.
 */
#include "data/ProfileText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace profile_text {

namespace {

// Only ASCII A to Z are folded; bytes above 127 compare as they are, so case-insensitive matching
// covers ASCII letters only.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the text at p with name, without regard to case. On a match answers
// the position after the name, else null. The name must end there: the next
// character is a blank, a delimiter or one of the extra characters given.
const char* MatchName(const char* p, const char* name, const char* allowedAfter) {
    const size_t n = std::strlen(name);
    // An empty name, or one longer than kMaxNameLength (127), never matches any text.
    if (n == 0 || n > static_cast<size_t>(kMaxNameLength))
        return nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == 0 || Lower(p[i]) != Lower(name[i]))
            return nullptr;
    }
    const char after = p[n];
    // With name "Speed", the text "Speed[2]" matches when allowedAfter is "[" but fails with ""
    // because '[' is not a delimiter; "SpeedMax" fails either way.
    if (IsBlank(after) || IsDelimiter(after) || std::strchr(allowedAfter, after))
        return p + n;
    return nullptr;
}

// "[ index ]" at p (after blanks); answers the position after "]" or null.
const char* MatchIndex(const char* p, std::string& index) {
    p = SkipBlanks(p);
    if (*p != '[')
        return nullptr;
    const char* begin = SkipBlanks(p + 1);
    const char* close = begin;
    while (*close && *close != ']' && *close != ';') ++close;
    if (*close != ']')
        return nullptr;
    // "[ 2 ]" yields "2"; "[]" yields an empty index, which is still a match.
    index = Trimmed(begin, close);
    return close + 1;
}

// "= value ;" at p (after blanks); answers the position after ";" or null.
const char* MatchAssignedValue(const char* p, std::string& value) {
    p = SkipBlanks(p);
    if (*p != '=')
        return nullptr;
    const char* begin = SkipBlanks(p + 1);
    // The value runs to the first ';' anywhere after "=", across lines and braces, so a value can
    // never contain a ';'.
    const char* semi = FindChar(begin, ';');
    if (!semi)
        return nullptr;
    value = Trimmed(begin, semi);
    return semi + 1;
}

// One item of a list split on "," or on blanks.
const char* NextItem(const char* p, bool blanksSeparate, const char** itemEnd) {
    const char* q = p;
    if (blanksSeparate) {
        while (*q && !IsBlank(*q)) ++q;
    } else {
        while (*q && *q != ',') ++q;
    }
    *itemEnd = q;
    // At the last item this answers the NUL itself rather than a position past it, so the caller's
    // loop stops without reading beyond the text.
    return *q ? q + 1 : q;
}

}  // namespace

bool IsDelimiter(char c) {
    switch (c) {
        case 0:
        case '=':
        case '{':
        case '}':
        case ';':
        case '(':
        case ')':
            return true;
        default:
            return false;
    }
}

bool IsLineEnd(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Line feed (10) and carriage return (13) end a line and the tab (9) does not; bytes from 128
    // up are blanks but never line ends.
    return u < 32 && u != '\t';
}

const char* SkipBlanks(const char* p) {
    while (*p && IsBlank(*p)) ++p;
    return p;
}

char* SkipBlanks(char* p) {
    while (*p && IsBlank(*p)) ++p;
    return p;
}

void TrimTrailingBlanks(char* s) {
    size_t n = std::strlen(s);
    while (n > 1 && IsBlank(s[n - 1])) s[--n] = 0;
}

void TrimTrailingBlanks(std::string& s) {
    size_t n = s.size();
    while (n > 1 && IsBlank(s[n - 1])) --n;
    s.resize(n);
}

std::string Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return std::string(begin, static_cast<size_t>(end - begin));
}

const char* FindLineEnd(const char* p) {
    while (*p && !IsLineEnd(*p)) ++p;
    return p;
}

void CopyLineForError(std::string& out, const char* statement) {
    const char* p = statement;
    while (*p && !IsLineEnd(*p) && *p != ';') ++p;
    if (*p == ';')
        ++p;
    out.assign(statement, static_cast<size_t>(p - statement));
}

const char* ReadToken(const char* p) {
    const char* q = p;
    while (!IsBlank(*q) && !IsDelimiter(*q)) ++q;
    return q == p ? nullptr : q;
}

const char* FindCharBeforeDelimiter(const char* p, char c) {
    for (;; ++p) {
        // c is tested before the delimiter check, so a delimiter such as ';' can itself be
        // searched for.
        if (*p == c)
            return p;
        if (IsDelimiter(*p))
            return nullptr;
    }
}

char* FindCharBeforeDelimiter(char* p, char c) {
    return const_cast<char*>(FindCharBeforeDelimiter(static_cast<const char*>(p), c));
}

const char* FindChar(const char* p, char c) {
    for (; *p; ++p)
        if (*p == c)
            return p;
    return nullptr;
}

char* FindChar(char* p, char c) {
    return const_cast<char*>(FindChar(static_cast<const char*>(p), c));
}

const char* FindLastChar(const char* text, char c) {
    const char* last = nullptr;
    for (; *text; ++text)
        if (*text == c)
            last = text;
    return last;
}

bool StripComments(char* text) {
    // One pass with a read and a write position: each comment is skipped over
    // instead of moving the rest of the text down once per comment.
    const char* r = text;
    char* w = text;
    while (*r) {
        if (r[0] == '/' && r[1] == '/') {
            r += 2;
            while (*r && *r != '\n' && *r != '\r') ++r;  // the line end itself stays
        } else if (r[0] == '/' && r[1] == '*') {
            // A plain scan: strstr under the sanitizers measures the whole rest of
            // the text at every call.
            const char* close = r + 2;
            while (*close && !(close[0] == '*' && close[1] == '/')) ++close;
            if (!*close)
                return false;
            r = close + 2;
        } else {
            *w++ = *r++;
        }
    }
    *w = 0;
    return true;
}

const char* MatchVariable(const char* statement, const char* name, std::string& value) {
    // Passing "" means "Name[1] = x" does not match a plain variable, because '[' may not follow
    // the name.
    const char* p = MatchName(statement, name, "");
    if (!p)
        return nullptr;
    return MatchAssignedValue(p, value);
}

const char* MatchIndexedVariable(const char* statement, const char* name, std::string& value,
                                 std::string& index) {
    const char* p = MatchName(statement, name, "[");
    if (!p)
        return nullptr;
    // The parts are parsed into temporaries so the caller's strings stay untouched when a later
    // part fails.
    std::string idx;
    p = MatchIndex(p, idx);
    if (!p)
        return nullptr;
    std::string val;
    p = MatchAssignedValue(p, val);
    if (!p)
        return nullptr;
    index = std::move(idx);
    value = std::move(val);
    return p;
}

const char* MatchDoubleIndexedVariable(const char* statement, const char* name, std::string& value,
                                       std::string& index1, std::string& index2) {
    const char* p = MatchName(statement, name, "[");
    if (!p)
        return nullptr;
    std::string i1, i2, val;
    p = MatchIndex(p, i1);
    if (!p)
        return nullptr;
    p = MatchIndex(p, i2);
    if (!p)
        return nullptr;
    p = MatchAssignedValue(p, val);
    if (!p)
        return nullptr;
    index1 = std::move(i1);
    index2 = std::move(i2);
    value = std::move(val);
    return p;
}

const char* MatchCallArgument(const char* statement, const char* name, std::string& argument) {
    const char* p = MatchName(statement, name, "");
    if (!p)
        return nullptr;
    p = SkipBlanks(p);
    if (*p != '(')
        return nullptr;
    const char* open = p;
    const char* semi = FindChar(open + 1, ';');
    if (!semi)
        return nullptr;
    // The limit counts everything from just after "(" to ";", including the ")" and anything after
    // it.
    if (semi - (open + 1) > kMaxCallArgumentLength)
        return nullptr;
    const char* close = nullptr;
    // The last ')' is taken, so an argument may contain parentheses: "Call(f(x));" gives "f(x)".
    for (const char* q = open + 1; q < semi; ++q)
        if (*q == ')')
            close = q;
    if (!close)
        return nullptr;
    argument = Trimmed(open + 1, close);
    return semi + 1;
}

bool SplitAssignment(const char* text, std::string& name, std::string& value, char separator) {
    if (!text)
        return false;
    if (separator == 0)
        separator = '=';
    // Only the first separator splits, so "a=b=c" gives name "a" and value "b=c".
    const char* sep = std::strchr(text, separator);
    if (!sep)
        return false;
    std::string n = Trimmed(text, sep);
    if (n.empty())
        return false;
    name = std::move(n);
    value = Trimmed(sep + 1, sep + 1 + std::strlen(sep + 1));
    return true;
}

int ParseFloatList(const char* text, float* out, int minCount, int maxCount, bool blanksSeparate) {
    if (!text)
        return minCount > 0 ? -1 : 0;
    int count = 0;
    const char* p = text;
    while (*p) {
        const char* end = nullptr;
        const char* next = NextItem(p, blanksSeparate, &end);
        const std::string item = Trimmed(p, end);
        p = next;
        if (item.empty())
            continue;
        // The limit is checked before storing, so out needs room for maxCount floats; one more
        // item answers -1 with the first maxCount already written.
        if (count >= maxCount)
            return -1;
        out[count++] = ToFloat(item.c_str());
    }
    return count < minCount ? -1 : count;
}

int SplitValueList(const char* text, std::vector<std::string>& items, bool blanksSeparate) {
    items.clear();
    if (!text)
        return 0;
    bool named = false;
    const char* p = text;
    for (;;) {
        const char* end = nullptr;
        const char* next = NextItem(p, blanksSeparate, &end);
        std::string item = Trimmed(p, end);
        // named records whether any item at all was non-empty, which decides whether the list is
        // cleared at the end.
        named = named || !item.empty();
        // Between two commas, or before or after one, an item is there even when
        // it is empty; a run of blanks is one separator.
        if (!blanksSeparate || !item.empty())
            items.push_back(std::move(item));
        // The test is on end, not next: for "a,b," the item after the final comma ends at the NUL
        // and is still pushed, giving three items.
        if (*end == '\0')
            break;
        p = next;
    }
    // A list that names nothing at all (blanks and commas alone) is empty.
    if (!named)
        items.clear();
    return static_cast<int>(items.size());
}

float ToFloat(const char* text) {
    if (!text)
        return 0.0f;
    // Infinity and overflow come back from strtod as huge values and are clamped below, so "1e40"
    // gives FLT_MAX.
    const double d = std::strtod(text, nullptr);
    if (std::isnan(d))
        return 0.0f;
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(d);
}

int ToInt(const char* text) {
    if (!text)
        return 0;
    // strtoll saturates at the long long range, and that result is then clamped to int:
    // "3000000000" gives INT_MAX.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b))
            return false;
    // The strings are equal only when both end together, so "Rut" does not equal "Rutx".
    return *a == *b;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    // An empty prefix always matches.
    for (; *prefix; ++text, ++prefix)
        if (*text == 0 || Lower(*text) != Lower(*prefix))
            return false;
    return true;
}

int FindName(const char* name, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (EqualsNoCase(name, names[i]))
            return i;
    return -1;
}

std::string MarkerWithNames(const char* marker, const char* const* names, int count) {
    std::string s = marker;
    for (int i = 0; i < count; ++i) {
        s += names[i];
        // With the marker " <- " and the names RAIN and SNOW, the result is " <- RAIN, SNOW]";
        // with no names it is the marker alone, with no closing bracket.
        s += (i + 1 < count) ? ", " : "]";
    }
    return s;
}

}  // namespace profile_text

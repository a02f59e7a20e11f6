/*
 * Turns the raw command line into a StartupOptions record. ParseStartupOptions asks
 * FindStartupOption for each option in turn, each search scanning the whole line on its own. It
 * hands the found values to the Read helpers, which check them and append a warning when they fall
 * back. WarnUnknownOptions then checks every '-' word against the known list and suggests the
 * option nearest by edit distance on lowercased keys. All warnings share one vector: value
 * warnings first, in the fixed order of the checks, then unknown words in command-line order.
 */
#include "shell/StartupOptions.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "match/MatchParameters.h"
#include "shell/FrameClock.h"

namespace {

// Longest value FindStartupOption copies; the rest of a longer word is dropped, so a long path
// arrives cut short with no warning.
constexpr size_t kMaxValue = 259;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The preset named by `value`, or PresetNone after a warning.
int ReadPreset(const std::string& value, std::vector<std::string>& warnings) {
    // Walks the presets as consecutive ints and compares each name without regard to case, so
    // "high" and "HIGH" both match.
    for (int level = PresetLow; level <= PresetUltra; ++level)
        if (strcasecmp(value.c_str(), GetPresetName(level)) == 0)
            return level;
    warnings.push_back("Unknown preset \"" + value +
                       "\" in option \"-Cfg:\": the settings file or the machine decides.");
    return PresetNone;
}

// Returns the canonical spelling, not the input: "PORTUGUESE" yields "Portuguese", and "english"
// in any case passes without a warning.
std::string ReadLanguage(const std::string& value, std::vector<std::string>& warnings) {
    if (strcasecmp(value.c_str(), "Portuguese") == 0)
        return "Portuguese";
    if (strcasecmp(value.c_str(), "English") != 0)
        warnings.push_back("Unknown language \"" + value +
                           "\" in option \"-Language:\": the game runs in English.");
    return "English";
}

// A number in decimal digits only, at most max: false for anything else.
bool ReadDecimal(const std::string& value, int64_t max, int64_t* out) {
    // The limit is checked after every digit, so n stays small. For a max of 65535, "70000" fails
    // at its fifth digit. Leading zeros are accepted.
    int64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        if (n > max)
            return false;
    }
    *out = n;
    return !value.empty();
}

// A UDP port 1..65535, or 0 (the game's own) after a warning.
int ReadPort(const std::string& value, std::vector<std::string>& warnings) {
    int64_t port = 0;
    // Port 0 passes ReadDecimal but is refused here, because 0 is the result that means the game's
    // own port. "0" and "65536" both warn and return 0.
    if (ReadDecimal(value, 65535, &port) && port >= 1)
        return static_cast<int>(port);
    warnings.push_back("Unknown port \"" + value +
                       "\" in option \"-NetworkPort:\": the game uses its own, 23457.");
    return 0;
}

// A seed 0..2147483647 in decimal digits; false after a warning.
bool ReadSeed(const std::string& value, int32_t* seed, std::vector<std::string>& warnings) {
    int64_t n = 0;
    // The ten-character limit refuses padded values such as "00000000001". "2147483648" has ten
    // digits, so ReadDecimal's maximum stops it instead.
    if (value.size() <= 10 && ReadDecimal(value, INT32_MAX, &n)) {
        *seed = static_cast<int32_t>(n);
        return true;
    }
    warnings.push_back("Unknown seed \"" + value +
                       "\" in option \"-Seed:\": the clock seeds the random numbers.");
    return false;
}

// A frame step in seconds, above 0 and at most kMaxFrameSeconds; 0 after a warning.
double ReadFrameStep(const std::string& value, std::vector<std::string>& warnings) {
    char* end = nullptr;
    // strtod is skipped for an empty value, which leaves end null, and the test below then fails.
    // end must reach the terminator, so "0.02s" fails; "inf", "nan", "0" and negatives fail the
    // other tests.
    const double step = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(step) && step > 0.0 && step <= kMaxFrameSeconds)
        return step;
    warnings.push_back("Unknown frame step \"" + value +
                       "\" in option \"-FrameStep:\": the frames follow the clock.");
    return 0.0;
}

// The options the program knows: its own (a value option ends with ':') and the
// match parameters, which a hosted match reads from the same command line.
std::vector<std::string> KnownStartupOptions() {
    std::vector<std::string> known = {
        "-Language:",  "-LogDebugs",    "-Dedicated_Server:TRUE", "-Connect:",
        "-Host",       "-Name:",        "-Cfg:",                  "-InputScript:",
        "-Render",     "-TerminalInput:", "-Headless",            "-Windowed",
        "-NetworkPort:", "-Seed:",      "-FrameStep:"};
    // Each match parameter becomes a value option with its spaces turned into underscores, so a
    // parameter named "Server Name" is matched as "-Server_Name:".
    for (const MatchParameterInfo& parameter : kMatchParameters) {
        std::string option = std::string("-") + parameter.name + ":";
        for (char& c : option)
            if (c == ' ')
                c = '_';
        known.push_back(option);
    }
    return known;
}

bool IsKnownOptionWord(const std::string& word, const std::vector<std::string>& known) {
    for (const std::string& option : known) {
        // A value option matches as a prefix, so "-Seed:abc" counts as known here and ReadSeed
        // warns about it instead. "-Dedicated_Server:TRUE" ends in 'E', so it must match whole,
        // and "-Dedicated_Server:FALSE" is unknown.
        const bool valueOption = option.back() == ':';
        if (valueOption ? strncasecmp(word.c_str(), option.c_str(), option.size()) == 0
                        : strcasecmp(word.c_str(), option.c_str()) == 0)
            return true;
    }
    return false;
}

// What a word is compared by: its name up to and including its ':' (the value
// does not count), or the whole word.
std::string OptionKeyOf(const std::string& word) {
    const size_t colon = word.find(':');
    // Cutting after the colon compares a mistyped name without its value: "-Sead:5" becomes
    // "-sead:", one edit from "-seed:".
    std::string key = colon == std::string::npos ? word : word.substr(0, colon + 1);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Edits (insert, delete, replace) from one text to the other.
size_t OptionEditDistance(const std::string& a, const std::string& b) {
    // Single-row Levenshtein: row holds the previous row, and each cell's old value is saved as
    // the next cell's diagonal. For "ab" to "b" the row goes 0,1 then 1,1 then 2,1, so the answer
    // is 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NearestOption(const std::string& word, const std::vector<std::string>& known) {
    const std::string key = OptionKeyOf(word);
    std::string nearest;
    size_t best = SIZE_MAX;
    for (const std::string& option : known) {
        // "-Dedicated_Server:TRUE" is compared by its name like a value option.
        const size_t distance = OptionEditDistance(key, OptionKeyOf(option));
        // Strict less-than keeps the earliest option on a tie, so the known list's order decides.
        // The list is never empty, so some option is always returned.
        if (distance < best) {
            best = distance;
            nearest = option;
        }
    }
    return nearest;
}

// One warning per word that begins with '-' and is no known option.
void WarnUnknownOptions(const char* line, std::vector<std::string>& warnings) {
    const std::vector<std::string> known = KnownStartupOptions();
    const char* p = line;
    while (*p) {
        while (*p && IsBlank(*p)) ++p;
        const char* start = p;
        while (*p && !IsBlank(*p)) ++p;
        const std::string word(start, p);
        // A lone '-' and words not starting with '-' are passed over. So is the empty word left
        // after trailing blanks, and the outer loop then ends.
        if (word.size() < 2 || word[0] != '-' || IsKnownOptionWord(word, known))
            continue;
        warnings.push_back(word + " is not an option; the nearest known option is " +
                           NearestOption(word, known) + " (the run goes on without it).");
    }
}

}  // namespace

bool FindStartupOption(const char* commandLine, const char* option, std::string* value) {
    if (commandLine == nullptr || option == nullptr || *option == '\0')
        return false;
    const size_t length = std::strlen(option);
    // A flag found running into a longer word ("-Hostile") does not end the search, so a later
    // "-Host" still counts. A value option takes its first occurrence at once.
    for (const char* p = commandLine; *p; ++p) {
        if (p != commandLine && !IsBlank(p[-1]))
            continue;
        if (strncasecmp(p, option, length) != 0)
            continue;
        const char* after = p + length;
        if (value == nullptr) {
            if (*after == '\0' || IsBlank(*after))
                return true;
            continue;
        }
        // Cleared first so an earlier option's value never carries over; "-Connect:" alone yields
        // true with an empty value.
        value->clear();
        while (*after && !IsBlank(*after) && value->size() < kMaxValue) value->push_back(*after++);
        return true;
    }
    return false;
}

StartupOptions ParseStartupOptions(const char* commandLine) {
    StartupOptions options;
    const char* line = commandLine ? commandLine : "";
    std::string value;
    if (FindStartupOption(line, "-Language:", &value))
        options.language = ReadLanguage(value, options.warnings);
    options.logDebugs = FindStartupOption(line, "-LogDebugs", nullptr);
    options.dedicated = FindStartupOption(line, "-Dedicated_Server:TRUE", nullptr);
    if (FindStartupOption(line, "-Connect:", &value)) {
        options.connect = true;
        options.connectAddress = value;
    }
    options.host = FindStartupOption(line, "-Host", nullptr);
    if (FindStartupOption(line, "-Name:", &value)) {
        options.selectName = true;
        options.name = value;
    }
    if (FindStartupOption(line, "-Cfg:", &value))
        options.preset = ReadPreset(value, options.warnings);
    if (FindStartupOption(line, "-InputScript:", &value)) {
        options.inputScriptGiven = true;
        options.inputScript = value;
    }
    options.render = FindStartupOption(line, "-Render", nullptr);
    // Any value other than exactly "0" or "1" is dropped without a warning and leaves -1.
    if (FindStartupOption(line, "-TerminalInput:", &value) && (value == "0" || value == "1"))
        options.terminalInput = value == "1" ? 1 : 0;
    options.headless = FindStartupOption(line, "-Headless", nullptr);
    options.windowed = FindStartupOption(line, "-Windowed", nullptr);
    if (FindStartupOption(line, "-NetworkPort:", &value))
        options.networkPort = ReadPort(value, options.warnings);
    if (FindStartupOption(line, "-Seed:", &value))
        options.seeded = ReadSeed(value, &options.seed, options.warnings);
    if (FindStartupOption(line, "-FrameStep:", &value))
        options.frameStep = ReadFrameStep(value, options.warnings);
    WarnUnknownOptions(line, options.warnings);
    return options;
}

unsigned LogOutputMode(bool logDebugs) {
    return logDebugs ? 31u : 29u;
}

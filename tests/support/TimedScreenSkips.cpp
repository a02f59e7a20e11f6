/*
 * Builds the input script that takes a program past its timed screens and reads its output for the
 * closing screen. SkipMoment picks when the splash Escape goes in from the program's arguments.
 * SkippingScript parses the test's script, then prefixes that Escape, shifts every timed line by
 * the moment, and appends a wait for the closing cue and a second Escape. AnnouncesClosingScreen
 * tells the harness when to send that cue.
 */
#include "support/TimedScreenSkips.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/gfx/HeadlessFrontEnd.h"

namespace timed_screens {

namespace {

constexpr double kUnsteppedSkipMoment = 0.1;
// After the cue: the closing screen's first frame counts its keys as held.
constexpr double kClosingKeyDelay = 0.1;

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Seconds(double seconds) {
    char text[32];
    // Nine significant digits print 0.1 as "0.1" and 1.25 as "1.25", without trailing zeros.
    std::snprintf(text, sizeof text, "%.9g", seconds);
    return text;
}

// The line with its time moved by `moment` (blank lines and comments as they
// are); *last is raised to the new time.
std::string MovedLine(const std::string& line, double moment, double* last) {
    // Blank lines and comments pass unchanged and do not raise *last.
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#')
        return line;
    char* end = nullptr;
    // The script already parsed, so each line starts with a time; the rest is kept verbatim: "2
    // press A" with moment 0.1 becomes "2.1 press A" and raises *last to 2.1.
    const double time = std::strtod(line.c_str() + start, &end);
    const double moved = time + moment;
    *last = std::max(*last, moved);
    return Seconds(moved) + std::string(end);
}

}  // namespace

double SkipMoment(const std::vector<std::string>& arguments) {
    static const std::string kStep = "-framestep:";
    for (const std::string& argument : arguments)
        if (LowerCase(argument).rfind(kStep, 0) == 0) {
            const double step = std::strtod(argument.c_str() + kStep.size(), nullptr);
            if (step > 0.0 && std::isfinite(step))
                return step;
        }
    return kUnsteppedSkipMoment;
}

std::optional<std::string> SkippingScript(const std::string& testScript, double moment) {
    std::vector<tagScriptEvent> events;
    std::string error;
    if (!ParseInputScript(testScript, &events, &error))
        return std::nullopt;
    std::string script = "# The test harness's player: Escape skips the start-up splashes,\n"
                         "# the test's own script follows from the moment it did.\n" +
                         Seconds(moment) + " press Escape\n";
    // Starting at `moment`, an empty test script waits for the cue right after the skip.
    double last = moment;
    std::istringstream lines(testScript);
    for (std::string line; std::getline(lines, line);) script += MovedLine(line, moment, &last) + "\n";
    script += "# Escape again once the closing screen shows.\n";
    // With last at 2.1, the wait stands at 2.1 and the second Escape at 2.2.
    script += Seconds(last) + " wait " + kClosingCue + "\n";
    script += Seconds(last + kClosingKeyDelay) + " press Escape\n";
    return script;
}

bool AnnouncesClosingScreen(const std::string& line) {
    if (line == kClosingScreenTrace)
        return true;
    // The first word before a blank, folded to lower case: "/Quit now" gives "/quit"; a line
    // without a blank is taken whole.
    const std::string word = LowerCase(line.substr(0, line.find(' ')));
    return word == "/quit" || word == "\\quit";
}

}  // namespace timed_screens

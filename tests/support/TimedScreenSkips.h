#pragma once
// How the tests' player gets past the timed screens of a player's copy (the
// start-up splashes and the closing screen), as a player does: Escape in the
// publisher's splash, which skips both splashes, and Escape in the closing
// screen once it shows. CGameProcess gives a program of the game these keys in
// its input script. A script the test gives is kept, every time in it moved by
// the moment the splash is skipped: the main loop's first input frame falls at
// that moment (on a stepped clock exactly: the black frames after a skip take
// no step), so the test's events come in the frames they came in before the
// splashes showed.
#include <optional>
#include <string>
#include <vector>

namespace timed_screens {

// The line the harness types once the closing screen shows or is about to; the
// script's last "wait" takes it, so it never reaches the console.
inline constexpr const char* kClosingCue = "~the closing screen shows~";

// The interface's trace (with "-LogDebugs") as the closing screen opens, as a key
// or a close request ends it, and as it ends after its time.
inline constexpr const char* kClosingScreenTrace = "[ui] opened timed screen \"IDD_QR_CLOSING\"";
inline constexpr const char* kClosingScreenSkipped = "[ui] skipped timed screen \"IDD_QR_CLOSING\"";
inline constexpr const char* kClosingScreenClosed = "[ui] closed timed screen \"IDD_QR_CLOSING\"";

// The moment the splash is skipped: the frame step a "-FrameStep:" argument
// gives (the splash's second frame), else a tenth of a second.
double SkipMoment(const std::vector<std::string>& arguments);

// The input script that skips: Escape at `moment`, the test's script (its text;
// empty for none) with its times moved by `moment`, then a wait for kClosingCue
// and Escape a tenth of a second after it. Nothing when the test's script does
// not parse: the program is to refuse it as the test wrote it.
std::optional<std::string> SkippingScript(const std::string& testScript, double moment);

// Whether a line of the program's output tells that its closing screen shows or
// is about to: the console's echo of a quit command ("/Quit", "\quit now"), or
// the interface's trace of the closing screen (with "-LogDebugs").
bool AnnouncesClosingScreen(const std::string& line);

}  // namespace timed_screens

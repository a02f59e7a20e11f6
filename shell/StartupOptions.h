#pragma once
// The command-line options of the game, compared without regard to case. An
// option counts only as a whole option: at the start of the command line or after
// a blank, and a flag must end at a blank or the end of the line ("-Name:GhostHost"
// holds no "-Host"). A value option takes the rest of its word as its value; the
// first occurrence counts.
//   -Language:<name>        "English" (default; any unknown name) or "Portuguese"
//   -LogDebugs              debug lines in the log (output mode 31 instead of 29)
//   -Dedicated_Server:TRUE  dedicated server: no console, no menus, no splash screens
//   -Connect:<address>      join that server once start-up is done
//   -Host                   host a match (with a local player) at start
//   -Name:<profile>         select the player profile of that name
//   -Cfg:<preset>           "Low", "Medium", "High" or "Ultra"; any other value none
//   -InputScript:<path>     the engine front-end's input script (one that cannot
//                           be used, or the option naming no file, ends start-up)
//   -TerminalInput:0|1      whether standard input is read (read unless 0)
//   -Headless               no window and no sound device, even with a display
//                           (a dedicated server never opens them; without a
//                           display a player's copy runs headless too)
//   -Windowed               a window of the video mode's size instead of the
//                           full screen
//   -NetworkPort:<port>     the UDP port a hosted match serves on and a join
//                           uses for an address without one (default 23457)
//   -Seed:<n>               seeds the program's random generators with n
//                           (0..2147483647) instead of the clock: the match
//                           seed, the animal groups and the hunter's start repeat
//   -Render                 a player's copy draws its 3D scenes (headless: an
//                           offscreen OpenGL context on the software driver) under
//                           the interface, so screenshots show the world
//   -FrameStep:<seconds>    the engine clock moves by this fixed step (above 0, at
//                           most 0.1) whenever the program waits for its next
//                           frame, instead of with the wall clock: the frame times
//                           and the input script's times no longer depend on the
//                           machine's speed (and the run waits for nothing)
// A value that falls back to a default (an unknown "-Cfg:", "-Language:",
// "-NetworkPort:", "-Seed:" or "-FrameStep:") is kept as a warning text for the log,
// and so is every word beginning with '-' that is neither one of these options nor
// a match parameter's ("-Server_Name:", "-Password:", ...), with the known option
// nearest to it ("-Sead:5 is not an option; the nearest known option is -Seed: ...").
#include <cstdint>
#include <string>
#include <vector>

#include "common/GameSettings.h"

struct StartupOptions {
    std::string language = "English";
    bool logDebugs = false;
    bool dedicated = false;
    bool connect = false;
    std::string connectAddress;
    bool host = false;
    bool selectName = false;
    std::string name;
    int preset = PresetNone;  // PresetLow .. PresetUltra, or PresetNone
    std::string inputScript;  // empty for none
    bool inputScriptGiven = false;  // "-InputScript:" given, with a file or without
    int terminalInput = -1;   // 0, 1, or -1 when not given
    bool headless = false;
    bool windowed = false;
    int networkPort = 0;      // 1..65535, or 0 when not given
    bool seeded = false;      // "-Seed:" given with a good value
    int32_t seed = 0;
    double frameStep = 0.0;  // seconds, or 0 for the wall clock
    bool render = false;     // "-Render" given
    // One warning per option value that fell back to its default.
    std::vector<std::string> warnings;
};

StartupOptions ParseStartupOptions(const char* commandLine);

// Looks for `option` as a whole option in the command line (see above). With
// `value` the option is a value option and the rest of its word (at most 259
// characters) is copied there; without it the option is a flag that must end its
// word.
bool FindStartupOption(const char* commandLine, const char* option, std::string* value);

// The log output mask for the debug-log flag: 31 with debug lines, else 29.
unsigned LogOutputMode(bool logDebugs);

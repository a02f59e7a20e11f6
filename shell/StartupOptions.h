#pragma once
// The command-line options of the game, read anywhere in the command line without
// regard to case; each takes the rest of its word as its value.
//   -Language:<name>        "English" (default; any unknown name) or "Portuguese"
//   -LogDebugs              debug lines in the log (output mode 31 instead of 29)
//   -Dedicated_Server:TRUE  dedicated server: no console, no menus, no splash screens
//   -Connect:<address>      join that server once start-up is done
//   -Host                   host a match (with a local player) at start
//   -Name:<profile>         select the player profile of that name
//   -Cfg:<preset>           "Low", "Medium", "High" or "Ultra"; any other value none
#include <string>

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
};

StartupOptions ParseStartupOptions(const char* commandLine);

// The log output mask for the debug-log flag: 31 with debug lines, else 29.
unsigned LogOutputMode(bool logDebugs);

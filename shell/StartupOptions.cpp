#include "shell/StartupOptions.h"

#include <strings.h>

#include "engine/core/Util.h"

StartupOptions ParseStartupOptions(const char* commandLine) {
    StartupOptions options;
    const char* line = commandLine ? commandLine : "";
    char value[260] = {};

    if (GetStringParm(line, "-Language:", value, sizeof value)) {
        if (strcasecmp(value, "Portuguese") == 0)
            options.language = "Portuguese";
        else
            options.language = "English";
    }
    options.logDebugs = GetStringParm(line, "-LogDebugs", nullptr, 0) != 0;
    options.dedicated = GetStringParm(line, "-Dedicated_Server:TRUE", nullptr, 0) != 0;
    if (GetStringParm(line, "-Connect:", value, sizeof value)) {
        options.connect = true;
        options.connectAddress = value;
    }
    options.host = GetStringParm(line, "-Host", nullptr, 0) != 0;
    if (GetStringParm(line, "-Name:", value, sizeof value)) {
        options.selectName = true;
        options.name = value;
    }
    if (GetStringParm(line, "-Cfg:", value, sizeof value)) {
        for (int level = PresetLow; level <= PresetUltra; ++level)
            if (strcasecmp(value, GetPresetName(level)) == 0) {
                options.preset = level;
                break;
            }
    }
    return options;
}

unsigned LogOutputMode(bool logDebugs) {
    return logDebugs ? 31u : 29u;
}

// The program's entry: the command line is the arguments joined by blanks, as the
// game reads its options from one line. A closed output (the game's output piped
// into a program that has ended) must not kill the game before it saves: SIGPIPE
// is ignored, and a failed write is only a lost line.
#include <csignal>
#include <string>

#include "engine/core/SanitizerDefaults.h"
#include "shell/Application.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return QuarrowMain(commandLine.c_str());
}

// The program's entry: the command line is the arguments joined by blanks, as the
// game reads its options from one line.
#include <string>

#include "shell/Application.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return QuarrowMain(commandLine.c_str());
}

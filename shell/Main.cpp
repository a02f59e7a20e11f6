// The program's entry: the command line is the arguments joined by blanks, as the
// game reads its options from one line. A closed output (the game's output piped
// into a program that has ended) must not kill the game before it saves: SIGPIPE
// is ignored, and a failed write is only a lost line.
#include <csignal>
#include <string>

#include "shell/Application.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QR_LEAK_CHECKED 1
#endif

#ifdef QR_LEAK_CHECKED
// The leak checker of a sanitized build looks at the whole process: the desktop
// bus library the window system loads keeps a buffer it never frees, which is
// not the game's to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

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

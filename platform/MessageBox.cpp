/*
 * Prints a box as one line, "[caption] kind text", and for the question button sets reads a
 * one-line answer. MessageBoxA binds the streams to stderr and stdin and decides whether to ask
 * from isatty on both.
 */
#include "platform/MessageBox.h"

#include <unistd.h>

#include <cctype>

namespace {

// Reads one answer line; true when it starts with one of the given letters.
bool ReadChoice(FILE* in, char letter) {
    char line[64];
    if (!std::fgets(line, sizeof(line), in))
        return false;
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    return std::tolower(static_cast<unsigned char>(*p)) == letter;
}

}  // namespace

int MessageBoxOn(FILE* out, FILE* in, bool interactive, const char* text, const char* caption,
                 unsigned type) {
    // The low nibble selects the buttons and the next nibble the icon; for example, 0x34 is Yes/No
    // with a warning icon.
    const unsigned buttons = type & 0xF;
    if (out) {
        const char* kind = "";
        switch (type & 0xF0) {
            case MB_ICONERROR:
                kind = "error: ";
                break;
            case MB_ICONWARNING:
                kind = "warning: ";
                break;
            default:
                break;
        }
        std::fprintf(out, "[%s] %s%s\n", caption ? caption : "", kind, text ? text : "");
    }
    // Asking needs both streams, because the prompt goes to out and the answer comes from in.
    const bool ask = interactive && in && out;
    switch (buttons) {
        case MB_YESNO:
        // Yes/No/Cancel is asked as Yes/No, so this case never returns IDCANCEL.
        case MB_YESNOCANCEL:
            if (!ask)
                return IDNO;
            std::fprintf(out, "[y/N] ");
            std::fflush(out);
            return ReadChoice(in, 'y') ? IDYES : IDNO;
        case MB_OKCANCEL:
            if (!ask)
                return IDCANCEL;
            std::fprintf(out, "[o(k)/C(ancel)] ");
            std::fflush(out);
            return ReadChoice(in, 'o') ? IDOK : IDCANCEL;
        // MB_OK and unknown button sets are acknowledged with IDOK without asking.
        default:
            if (out)
                std::fflush(out);
            return IDOK;
    }
}

int MessageBoxA(void* /*window*/, const char* text, const char* caption, unsigned type) {
    const bool interactive = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
    return MessageBoxOn(stderr, stdin, interactive, text, caption, type);
}

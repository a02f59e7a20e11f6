/*
 * Records each launch request under a mutex for LastShellExecuteRequest and prints it with its
 * folder to standard error. It starts nothing and always answers SE_ERR_FNF.
 */
#include "platform/ShellExecute.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_last;
}  // namespace

intptr_t ShellExecuteA(void* /*window*/, const char* verb, const char* file, const char* parameters,
                       const char* folder, int /*show*/) {
    // Example: verb "open" and file "a.txt" with no parameters give "open a.txt". Null texts count
    // as empty.
    std::string request = std::string(verb ? verb : "") + " " + (file ? file : "");
    if (parameters && *parameters)
        request += std::string(" ") + parameters;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_last = request;
    }
    std::fprintf(stderr, "Not started (no program launching on this platform): %s%s%s\n",
                 request.c_str(), folder && *folder ? " in " : "", folder ? folder : "");
    return SE_ERR_FNF;
}

std::string LastShellExecuteRequest() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

#pragma once
// The processor time another program has used, for the benchmarks that run the
// real program and measure what it spends.
#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <string>

// Nanoseconds every thread of the process has run so far (0 when it is gone).
inline uint64_t ProcessRunNanoseconds(pid_t pid) {
    uint64_t total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        uint64_t ns = 0;
        if (in >> ns)
            total += ns;
    }
    closedir(dir);
    return total;
}

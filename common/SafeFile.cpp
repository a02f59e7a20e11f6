#include "common/SafeFile.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Disk.h"

int WriteFileReplacing(CDisk& disk, const char* path, const void* data, size_t size) {
    if (!path || (!data && size > 0))
        return 0;
    const std::string target = disk.HostPath(path, true);
    if (target.empty())
        return 0;
    const std::string temp = target + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return 0;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;  // on disk before it replaces the old file
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok ? 1 : 0;
}

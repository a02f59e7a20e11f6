/*
 * Writes a file through a temporary sibling. WriteFileReplacing resolves a disk path to a host
 * path and hands it to WriteHostFileReplacing. That function checks the target with
 * NotRegularReason, writes and flushes the temporary file, closes it and renames it over the
 * target. Any failing step removes the temporary file and reports its reason through the fail
 * helper, which answers 0.
 */
#include "common/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Disk.h"
#include "engine/core/RegularFile.h"

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    // write may store fewer bytes than asked, so the loop moves past what was written. An
    // interrupted call is retried; a zero or failing write answers false.
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string TemporaryPathOf(const std::string& path) {
    return path + ".tmp";
}

int WriteFileReplacing(CDisk& disk, const char* path, const void* data, size_t size,
                       std::string* error) {
    std::string why = "the path is refused";
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return 0;
    };
    if (!path || (!data && size > 0))
        return fail(why);
    const std::string target = disk.HostPath(path, true);
    if (target.empty())
        return fail(why);
    return WriteHostFileReplacing(target, data, size, error);
}

int WriteHostFileReplacing(const std::string& target, const void* data, size_t size,
                           std::string* error) {
    std::string why = "the path is refused";
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return 0;
    };
    if (target.empty() || (!data && size > 0))
        return fail(why);
    if (std::string reason = NotRegularReason(target); !reason.empty())
        return fail(reason);
    const std::string temp = TemporaryPathOf(target);
    const int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, &why);
    if (fd < 0)
        return fail(why);
    // A size of 0 skips writing and leaves an empty file. This is the only case where null data
    // passes the check above.
    bool ok = size == 0 || WriteAll(fd, data, size);
    ok = ok && fsync(fd) == 0;  // on disk before it replaces the old file
    if (!ok)
        why = std::strerror(errno);
    // A failed close counts only when nothing failed before it, so the reason for the first
    // failure is the one kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        std::remove(temp.c_str());
        return fail(why);
    }
    return 1;
}

#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr const char* kNotRegular = "it is not a regular file";
}  // namespace

std::string NotRegularReason(const std::string& host) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return kNotRegular;
    return {};
}

int OpenRegularFile(const std::string& host, int flags, std::string* error) {
    std::string why = NotRegularReason(host);
    int fd = -1;
    if (why.empty()) {
        // Without blocking: the check above and the open are not one step, and a
        // FIFO put there in between must not hang the open.
        fd = open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat st;
        if (fd < 0)
            why = std::strerror(errno);
        else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            why = kNotRegular;
    }
    if (!why.empty()) {
        if (fd >= 0)
            close(fd);
        if (error)
            *error = why;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

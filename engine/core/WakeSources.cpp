#include "engine/core/WakeSources.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

std::mutex g_wakeMutex;
std::vector<int> g_wakeDescriptors;  // guarded by g_wakeMutex
// The self-pipe a post writes one byte into; made once, kept to the end.
std::atomic<int> g_wakeRead{-1};
std::atomic<int> g_wakeWrite{-1};
std::once_flag g_wakePipeOnce;

void MakeWakePipe() {
    std::call_once(g_wakePipeOnce, [] {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        g_wakeRead.store(fds[0]);
        g_wakeWrite.store(fds[1]);
    });
}

void DrainWakePipe(int fd) {
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

namespace WakeSources {

void AddDescriptor(int fd) {
    if (fd < 0)
        return;
    MakeWakePipe();
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (std::find(g_wakeDescriptors.begin(), g_wakeDescriptors.end(), fd) == g_wakeDescriptors.end())
        g_wakeDescriptors.push_back(fd);
}

void RemoveDescriptor(int fd) {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    g_wakeDescriptors.erase(std::remove(g_wakeDescriptors.begin(), g_wakeDescriptors.end(), fd),
                            g_wakeDescriptors.end());
}

void Prepare() {
    MakeWakePipe();
}

void Post() {
    // Only a write: nothing here may take a lock or allocate (signal handlers).
    const int fd = g_wakeWrite.load();
    if (fd >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // a full pipe wakes anyway
        errno = saved;
    }
}

bool Wait(uint32_t timeoutMs, int extra) {
    MakeWakePipe();
    std::vector<pollfd> fds;
    const int wake = g_wakeRead.load();
    if (wake >= 0)
        fds.push_back({wake, POLLIN, 0});
    if (extra >= 0)
        fds.push_back({extra, POLLIN, 0});
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        for (int fd : g_wakeDescriptors) fds.push_back({fd, POLLIN, 0});
    }
    const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, 1u << 30));
    const int r = poll(fds.data(), fds.size(), timeout);
    if (r <= 0)
        return r < 0;  // a signal ends the wait too
    for (const pollfd& p : fds) {
        if (p.fd == wake && (p.revents & POLLIN))
            DrainWakePipe(wake);
        // A descriptor closed without being removed is dropped, so it cannot
        // end every wait at once from now on.
        if (p.revents & POLLNVAL)
            RemoveDescriptor(p.fd);
    }
    return true;
}

}  // namespace WakeSources
